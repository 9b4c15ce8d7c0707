// Draws the simulator's frame with the sample network into a PNG file for
// the documentation:
//   zemo_screens SAMPLE_HOME OUT_DIR
// SAMPLE_HOME is a tree laid out by samples/install.sh.
#include "zemoframe.h"
#include "zemoviews.h"

#include "kalmor/screenshot.h"

#include <QScrollBar>
#include "zemoviews.h"

#include "kalmor/paths.h"
#include "kalmor/ui.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zemo_screens SAMPLE_HOME OUT_DIR\n");
        return 2;
    }
    const std::string home = argv[1], out = argv[2];
    ::setenv("KALMOR_WINDIR", (home + "/windows").c_str(), 1);
    QApplication app(argc, argv);
    plat::ScriptedUi ui;   // nothing may ask anything here
    plat::ScopedUi scoped(&ui);
    plat::reloadDrives();

    zemo::zemoApp theApp;
    theApp.CreateMainWindow();
    zemo::zemoDecoratedMDIFrame& frame = *theApp.MainWindow();
    frame.resize(1200, 900);
    frame.show();
    zemo::zemoClientWindow& client = frame.client();
    if (!client.OpenSIMFile("D:\\KALMOR\\SIM\\NET.SIM")) {
        std::fprintf(stderr, "zemo_screens: the sample project cannot be opened\n");
        return 1;
    }
    // The sample opens tiled with its network in sight; the ellipses come
    // with a calculation.
    frame.command(zemo::cmCalculate);
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents();

    client.doc.bFileDirty = false;
    return plat::saveFramedShot(frame, out + "/zemo.png") ? 0 : 1;
}
