#include "kalmor/screenshot.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace plat {

bool saveFramedShot(QWidget& w, const std::string& file)
{
    const QPixmap inside = w.grab();
    const int bar = 26;
    QPixmap shot(inside.width() + 2, inside.height() + bar + 1);
    shot.fill(QColor(16, 48, 112));
    QPainter p(&shot);
    QFont f = w.font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 0, shot.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft, w.windowTitle());
    p.drawPixmap(1, bar, inside);
    p.end();
    return shot.save(QString::fromStdString(file));
}

} // namespace plat
