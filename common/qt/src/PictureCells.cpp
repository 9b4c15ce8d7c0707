/*
 * Helpers for pictures in table cells: a delegate that draws a cell's picture centred over the
 * usual painting, a loader for picture files below the application path, a label laid on a table's
 * corner button, and a drawn tick or cross icon with a short word beside it.
 */
#include "PictureCells.h"

#include "basGeneral.h"
#include "kalmor/qtplat.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QTableView>

namespace picturecells {

void CentredPicture::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(p, option, index);
    const QPixmap pic = index.data(kPictureRole).value<QPixmap>();
    if (pic.isNull())
        return;
    // A picture larger than the cell is squeezed into a rect no bigger than the cell; e.g. a 40x40
    // picture in a 30x20 cell is drawn into a 30x20 rect centred on the cell.
    const QSize s = pic.size().boundedTo(option.rect.size());
    p->drawPixmap(QRect(option.rect.center() - QPoint(s.width() / 2, s.height() / 2), s), pic);
}

QPixmap picture(const std::string& relative)
{
    try {
        // Any exception while building the path gives a null pixmap, which the delegate skips.
        return QPixmap(plat::pathToQ(AppPath() + relative));
    } catch (...) {
        return {};
    }
}

QLabel* cornerLabel(QTableView* grid)
{
    auto* corner = grid->findChild<QAbstractButton*>();
    // Without a corner button the label sits on the table itself.
    auto* label = new QLabel(corner ? static_cast<QWidget*>(corner) : grid);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QIcon buttonPicture(bool tick, const QString& word)
{
    QPixmap pm(57, 33);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(tick ? QColor(0, 150, 0) : QColor(200, 0, 0), 3);
    p.setPen(pen);
    if (tick) {
        p.drawPolyline(QPolygon({{6, 16}, {11, 23}, {20, 8}}));
    } else {
        p.drawLine(5, 9, 15, 23);
        p.drawLine(15, 9, 5, 23);
    }
    p.setPen(Qt::black);
    QFont f = p.font();
    // Words of up to three characters get 13-pixel text and longer ones 10 pixels, in the 37-pixel
    // space right of the mark.
    f.setPixelSize(word.size() <= 3 ? 13 : 10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(20, 0, 37, 33), Qt::AlignCenter, word);
    return QIcon(pm);
}

} // namespace picturecells
