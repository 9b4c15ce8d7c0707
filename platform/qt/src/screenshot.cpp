/*
 * Helpers for screen-capture tools. sampleTreeArgs requires exactly two arguments and points
 * KALMOR_WINDIR at the sample home's windows folder. saveFramedShot grabs a widget and saves it
 * inside a drawn frame that carries its title.
 */
#include "kalmor/screenshot.h"

#include "kalmor/paths.h"
#include "kalmor/qtplat.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace plat {

bool sampleTreeArgs(int argc, char** argv, const char* tool, std::string& home, std::string& out)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SAMPLE_HOME OUT_DIR\n", tool);
        return false;
    }
    home = argv[1];
    out = argv[2];
    ::setenv("KALMOR_WINDIR", (home + "/windows").c_str(), 1);
    return true;
}

ScreenshotSession::ScreenshotSession()
{
    reloadDrives();
}

bool saveFramedShot(QWidget& w, const std::string& file)
{
    const QPixmap inside = w.grab();
    const int bar = 26;
    // The picture has a 26-pixel title bar on top and a one-pixel border on the left, right and
    // bottom, so a 300 x 200 widget gives a 302 x 227 picture.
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
    return shot.save(fileNameToQ(file));
}

} // namespace plat
