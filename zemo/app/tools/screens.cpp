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
    frame.resize(1024, 768);
    frame.show();
    zemo::zemoClientWindow& client = frame.client();
    if (!client.OpenSIMFile("D:\\KALMOR\\SIM\\NET.SIM")) {
        std::fprintf(stderr, "zemo_screens: the sample project cannot be opened\n");
        return 1;
    }
    // The four views side by side.
    for (QMdiSubWindow* w : client.subWindowList())
        w->showNormal();
    client.tileSubWindows();
    client.setActiveSubWindow(client.child[0]);
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents();
    // Each graphic view scrolled to the middle of the network's objects.
    const zemo::zemoMDIClient& doc = client.doc;
    for (zemo::TZEMOWindow* v : frame.findChildren<zemo::TZEMOWindow*>()) {
        long h = 0, vv = 0, n = 0;
        for (const auto& t : doc.theoList)
            if (t.live()) { h += t.hcoord[v->view]; vv += t.vcoord[v->view]; ++n; }
        for (const auto& pt : doc.pointList)
            if (pt.live()) { h += pt.hcoord[v->view]; vv += pt.vcoord[v->view]; ++n; }
        if (n == 0)
            continue;
        v->horizontalScrollBar()->setValue(int(h / n) - v->viewport()->width() / 2);
        v->verticalScrollBar()->setValue(int(vv / n) - v->viewport()->height() / 2);
    }
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents();

    client.doc.bFileDirty = false;
    return plat::saveFramedShot(frame, out + "/zemo.png") ? 0 : 1;
}
