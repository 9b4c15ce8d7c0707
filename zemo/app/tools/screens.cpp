// Draws the simulator's frame with the sample network into a PNG file for
// the documentation:
//   zemo_screens SAMPLE_HOME OUT_DIR
// SAMPLE_HOME is a tree laid out by samples/install.sh.
#include "zemoframe.h"
#include "zemoviews.h"

#include "kalmor/screenshot.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    std::string home, out;
    if (!plat::sampleTreeArgs(argc, argv, "zemo_screens", home, out))
        return 2;
    QApplication app(argc, argv);
    plat::ScreenshotSession session;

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
