// The mouse in the simulator's plan and side views, through synthesised Qt
// mouse events: placing objects, measuring between them, dragging, double
// clicks, and the tools holding the mouse in the active view.
#include "QtTestApp.h"
#include "framefixture.h"
#include "zemocommands.h"
#include "zemoframe.h"
#include "zemoviews.h"

#include "zemo/editing/mouse.h"
#include "zemo/testing/recordingcanvas.h"
#include "formdriver.h"

#include <QAction>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace zemo;
using zemo::testing::Frame;
using zemo::testing::Modals;
namespace fs = std::filesystem;
using zemo::formtest::runModal;
namespace formtest = zemo::formtest;

class Views : public Frame {
protected:
    TZEMOWindow& view(int v) { return *client().graphicView(v); }
    QWidget* viewport(int v) { return view(v).viewport(); }

    // The view maximised and active, its scroll bars set from the document.
    void show(int v)
    {
        client().child[v]->showMaximized();
        client().setActiveSubWindow(client().child[v]);
        QCoreApplication::processEvents();
        client().UpdateViews();
    }
    // Scrolled so that the logical pixel (h, v) lies inside the client area.
    void scrollTo(int v, int h, int vert)
    {
        TZEMOWindow& w = view(v);
        w.horizontalScrollBar()->setValue(std::max(0, h - w.viewport()->width() / 2));
        w.verticalScrollBar()->setValue(std::max(0, vert - w.viewport()->height() / 2));
    }
    // The client point of a logical pixel of view `v`.
    QPoint pixel(int v, int h, int vert)
    {
        return {h - view(v).horizontalScrollBar()->value(), vert - view(v).verticalScrollBar()->value()};
    }
    QPoint at(int v, const COMMON& r) { return pixel(v, r.hcoord[v], r.vcoord[v]); }

    void send(int v, QEvent::Type type, QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        const bool move = type == QEvent::MouseMove;
        const Qt::MouseButton button = move ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(p), QPointF(viewport(v)->mapToGlobal(p)), button, held, keys);
        QApplication::sendEvent(viewport(v), &e);
    }
    void press(int v, QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        send(v, QEvent::MouseButtonPress, p, keys);
    }
    void release(int v, QPoint p) { send(v, QEvent::MouseButtonRelease, p); }
    void move(int v, QPoint p) { send(v, QEvent::MouseMove, p); }
    void click(int v, QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        press(v, p, keys);
        release(v, p);
    }
    void doubleClick(int v, QPoint p)
    {
        click(v, p);
        send(v, QEvent::MouseButtonDblClick, p);
        release(v, p);
    }

    // A new document drawn at 4 pixels a unit (10 units a centimetre on a
    // screen of 40 pixels a centimetre), its plan view shown.
    void newNetwork()
    {
        newDocument();
        doc().SetScaleFactors({1000, 800, 250, 200});
        doc().SetWindowParms();
        show(kPlanView);
    }
    // Objects `right` units from the left limit and `down` units below the
    // top one, in the part of the plan view shown unscrolled.
    int theo(const char* name, double right, double down)
    {
        const int i = doc().NewTheo(name, "", 1, ++theos_, doc().xMin + right, doc().yMax - down, 0,
                                    0, 0, 0, 0);
        doc().ProcessSimData();
        return i;
    }
    int point(const char* name, double right, double down)
    {
        const int i = doc().NewPoint(name, "", doc().xMin + right, doc().yMax - down, 0, 0);
        doc().ProcessSimData();
        return i;
    }
    THEODOLITE& T(int i) { return doc().theoList[static_cast<size_t>(i)]; }
    OBJECTPOINT& P(int i) { return doc().pointList[static_cast<size_t>(i)]; }
    bool grabbed(int v) { return QWidget::mouseGrabber() == viewport(v); }

    // The targets of one kind of a theodolite's observations.
    template <class List>
    static std::vector<int> targets(const List& list, int count)
    {
        std::vector<int> t;
        for (int i = 0; i < count; ++i)
            t.push_back(list[static_cast<size_t>(i)].target);
        return t;
    }

    // The first live point of the sample, scrolled into the plan view.
    int samplePoint()
    {
        open("D:\\SIM\\NET.SIM");
        EXPECT_TRUE(doc().bFileOpen);
        show(kPlanView);
        for (int i = 0; i < doc().nMaxPoints; ++i)
            if (doc().livePoint(i)) {
                scrollTo(kPlanView, P(i).hcoord[0], P(i).vcoord[0]);
                return i;
            }
        ADD_FAILURE() << "the sample has no point";
        return 0;
    }

private:
    int theos_ = -1;
};

TEST_F(Views, APointPlacedInTheSideViewTakesItsDepthFromTheDefaults)
{
    newNetwork();
    show(kSideView);
    doc().yDef = 100;
    frame().command(cmPoint);
    EXPECT_TRUE(grabbed(kSideView));
    // The pixel under (120.5, 30.25): whole at 4 pixels a unit.
    const double h = (120.5 - doc().hBase[kSideView]) * doc().hObjScale[kSideView];
    const double v = (doc().vBase[kSideView] - 30.25) * doc().vObjScale[kSideView];
    ASSERT_EQ(h, std::trunc(h));
    ASSERT_EQ(v, std::trunc(v));
    scrollTo(kSideView, int(h), int(v));
    const QPoint p = pixel(kSideView, int(h), int(v));
    ASSERT_TRUE(viewport(kSideView)->rect().contains(p));

    click(kSideView, p);
    ASSERT_EQ(doc().nNumPoints, 1);
    EXPECT_STREQ(P(0).name, "Point1");
    EXPECT_EQ(P(0).xReal, 120.5);
    EXPECT_EQ(P(0).yReal, 100);
    EXPECT_EQ(P(0).zReal, 30.25);
    // The tool ended: the mouse is free and the arrow back.
    EXPECT_EQ(doc().gMode, editing::modeSelect);
    EXPECT_FALSE(grabbed(kSideView));
    EXPECT_EQ(client().commands->activeCursor(), editing::curArrow);

    // The pointer box shows the network coordinates under the pointer.
    move(kSideView, p);
    EXPECT_EQ(frame().textBox(), "120, 30");
}

TEST_F(Views, ShiftKeepsThePointToolAndTheBorderStripEndsItShiftOrNot)
{
    newNetwork();
    const int h = int((50 - doc().hBase[0]) * doc().hObjScale[0]);
    const int v = int((doc().vBase[0] - 50) * doc().vObjScale[0]);
    scrollTo(kPlanView, h, v);
    frame().command(cmPoint);
    click(kPlanView, pixel(kPlanView, h, v), Qt::ShiftModifier);
    EXPECT_EQ(doc().nNumPoints, 1);
    EXPECT_EQ(doc().gMode, editing::modePlacePoint);
    EXPECT_TRUE(grabbed(kPlanView));
    // A command given meanwhile frees the mouse; the tool stays.
    frame().command(cmNames);
    EXPECT_FALSE(grabbed(kPlanView));
    EXPECT_EQ(doc().gMode, editing::modePlacePoint);

    view(kPlanView).horizontalScrollBar()->setValue(0);
    view(kPlanView).verticalScrollBar()->setValue(0);
    // In the left border, beside the drawing.
    const QPoint border(doc().hBordPix / 2, doc().vBordPix + 40);
    for (Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers()}) {
        frame().command(cmPoint);
        click(kPlanView, border, keys);
        EXPECT_EQ(doc().nNumPoints, 1) << keys;
        EXPECT_EQ(doc().gMode, editing::modeSelect) << keys;
        EXPECT_FALSE(grabbed(kPlanView)) << keys;
    }
}

TEST_F(Views, DirectionToolSightsFromTheMarkedTheodolites)
{
    newNetwork();
    const int a = theo("A", 20, 10), b = theo("B", 60, 10), c = theo("C", 20, 40);
    const int p = point("P", 50, 30);
    frame().command(cmDirection);
    click(kPlanView, at(0, T(a)));
    EXPECT_TRUE(T(a).selected());
    click(kPlanView, at(0, T(b)));
    EXPECT_EQ(targets(T(a).thList, T(a).thCount()), std::vector<int>{b});
    EXPECT_TRUE(doc().bCollimate);
    EXPECT_TRUE(frame().menuAction(cmCollimations)->isChecked());
    click(kPlanView, at(0, P(p)));
    EXPECT_EQ(targets(T(a).ptList, T(a).ptCount()), std::vector<int>{p});

    click(kPlanView, at(0, T(c)), Qt::ShiftModifier);
    click(kPlanView, at(0, P(p)));
    EXPECT_EQ(targets(T(a).ptList, T(a).ptCount()), std::vector<int>{p});
    EXPECT_EQ(targets(T(c).ptList, T(c).ptCount()), std::vector<int>{p});
    EXPECT_EQ(T(b).ptCount(), 0);
    EXPECT_TRUE(doc().bFileDirty);
    EXPECT_TRUE(grabbed(kPlanView));

    // A click outside the view ends the tool and takes the marks away.
    click(kPlanView, QPoint(-30, -30));
    EXPECT_EQ(doc().gMode, editing::modeSelect);
    EXPECT_FALSE(grabbed(kPlanView));
    EXPECT_FALSE(T(a).selected());
    EXPECT_FALSE(T(c).selected());
}

TEST_F(Views, DistanceAndHeightToolsTakeShiftAndCtrl)
{
    newNetwork();
    const int a = theo("A", 20, 10);
    const int q = point("Q", 60, 10), p = point("P", 50, 30);

    // A and Q marked, then P: a distance from each.
    frame().command(cmDistance);
    click(kPlanView, at(0, T(a)));
    click(kPlanView, at(0, P(q)), Qt::ShiftModifier);
    click(kPlanView, at(0, P(p)));
    EXPECT_EQ(targets(T(a).dsList, T(a).dsCount()), std::vector<int>{p});
    ASSERT_EQ(doc().nNumDists, 1);
    EXPECT_EQ(doc().distList[0].source, q);
    EXPECT_EQ(doc().distList[0].target, p);
    EXPECT_TRUE(frame().menuAction(cmDistances)->isChecked());

    // Ctrl+click on P instead: P the only source, nothing measured.
    struct Case {
        int command;
        int dists, heights;
    };
    for (const Case& k : {Case{cmDistance, 1, 0}, Case{cmHeightDiff, 1, 0}}) {
        frame().command(k.command);
        click(kPlanView, at(0, T(a)));
        click(kPlanView, at(0, P(q)), Qt::ShiftModifier);
        click(kPlanView, at(0, P(p)), Qt::ControlModifier);
        EXPECT_FALSE(T(a).selected()) << k.command;
        EXPECT_FALSE(P(q).selected()) << k.command;
        EXPECT_TRUE(P(p).selected()) << k.command;
        EXPECT_EQ(doc().nNumDists, k.dists) << k.command;
        EXPECT_EQ(doc().nNumHeights + T(a).hdCount(), k.heights) << k.command;
        EXPECT_EQ(doc().gMode, ToolOf(k.command)->gMode) << k.command;
    }
}

TEST_F(Views, DirectionAndDistanceToolMakesBothInOneClick)
{
    newNetwork();
    const int a = theo("A", 20, 10);
    const int p = point("P", 50, 30);
    frame().command(cmDirDist);
    click(kPlanView, at(0, T(a)));
    click(kPlanView, at(0, P(p)));
    EXPECT_EQ(targets(T(a).ptList, T(a).ptCount()), std::vector<int>{p});
    EXPECT_EQ(targets(T(a).dsList, T(a).dsCount()), std::vector<int>{p});
    EXPECT_TRUE(frame().menuAction(cmDirections)->isChecked());
    EXPECT_TRUE(frame().menuAction(cmDistances)->isChecked());
    // The new lines were drawn in place; a full repaint takes over.
    EXPECT_FALSE(view(kPlanView).overlay().empty());
    client().UpdateViews();
    EXPECT_TRUE(view(kPlanView).overlay().empty());
}

TEST_F(Views, DraggingAPointWithoutAutoRecalculationGreysTheEllipses)
{
    const int i = samplePoint();
    doc().bRecalc = false;
    doc().bValEllip = true;
    const QPoint from = at(0, P(i)), to = from + QPoint(6, -4);
    const double z = P(i).zReal;
    press(kPlanView, from);
    EXPECT_TRUE(grabbed(kPlanView));
    EXPECT_TRUE(frame().menuAction(cmCut)->isEnabled());
    move(kPlanView, to);
    // The status bar follows the point while it moves.
    char live[96];
    std::snprintf(live, sizeof live, "     %10s   ( %8.3lf, %8.3lf, %8.3lf )", P(i).name, P(i).xReal,
                  P(i).yReal, P(i).zReal);
    EXPECT_EQ(frame().message().toStdString(), live);
    release(kPlanView, to);

    EXPECT_FALSE(grabbed(kPlanView));
    EXPECT_EQ(at(0, P(i)), to);
    EXPECT_EQ(P(i).zReal, z);
    EXPECT_FALSE(doc().bValEllip);
    EXPECT_TRUE(doc().bFileDirty);
    EXPECT_FALSE(frame().menuAction(cmEllipses)->isEnabled());
    // It stays greyed across other commands until a calculation.
    frame().command(cmNames);
    EXPECT_FALSE(frame().menuAction(cmEllipses)->isEnabled());
    frame().command(cmCalculate);
    EXPECT_TRUE(frame().menuAction(cmEllipses)->isEnabled());
}

TEST_F(Views, DraggingAPointWithAutoRecalculationCalculates)
{
    const int i = samplePoint();
    doc().bRecalc = true;
    const QPoint from = at(0, P(i)), to = from + QPoint(-5, 3);
    press(kPlanView, from);
    move(kPlanView, to);
    release(kPlanView, to);
    EXPECT_EQ(frame().message().left(13), "Tarn returns ");
    EXPECT_TRUE(doc().bValFile);
    EXPECT_TRUE(doc().bValEllip);
}

TEST_F(Views, AReleaseAtTheSamePixelChangesNothing)
{
    const int i = samplePoint();
    doc().bRecalc = true;
    doc().bValEllip = true;
    const QPoint p = at(0, P(i));
    press(kPlanView, p);
    move(kPlanView, p + QPoint(3, 3));
    move(kPlanView, p);
    release(kPlanView, p);
    EXPECT_EQ(at(0, P(i)), p);
    EXPECT_TRUE(doc().bValEllip);
    EXPECT_FALSE(doc().bValFile);   // no calculation ran
    EXPECT_NE(frame().message().left(13), "Tarn returns ");
}

TEST_F(Views, ADragCannotLeaveTheDrawingArea)
{
    newNetwork();
    const int p = point("P", 30, 30);
    view(kPlanView).horizontalScrollBar()->setValue(0);
    view(kPlanView).verticalScrollBar()->setValue(0);
    ASSERT_TRUE(viewport(0)->rect().contains(at(0, P(p))));
    // Towards the top left: the point stops at the limits' corner.
    press(kPlanView, at(0, P(p)));
    move(kPlanView, QPoint(-200, -300));
    release(kPlanView, QPoint(-200, -300));
    EXPECT_NEAR(P(p).xReal, doc().xMin, 1e-9);
    EXPECT_NEAR(P(p).yReal, doc().yMax, 1e-9);
    // Far out the other way: it stays in the visible part of the drawing.
    press(kPlanView, at(0, P(p)));
    move(kPlanView, QPoint(5000, 5000));
    release(kPlanView, QPoint(5000, 5000));
    EXPECT_TRUE(viewport(0)->rect().contains(at(0, P(p))));
    EXPECT_GE(P(p).xReal, doc().xMin);
    EXPECT_LE(P(p).xReal, doc().xMax);
    EXPECT_GE(P(p).yReal, doc().yMin);
    EXPECT_LE(P(p).yReal, doc().yMax);
}

TEST_F(Views, DoubleClickOnEmptySpaceOpensNothingOnAPointItsDialog)
{
    newNetwork();
    const int p = point("P", 50, 30);
    view(kPlanView).horizontalScrollBar()->setValue(0);
    view(kPlanView).verticalScrollBar()->setValue(0);
    const size_t shown = ui.shown.size();
    doubleClick(kPlanView, at(0, P(p)) + QPoint(40, 40));
    EXPECT_EQ(ui.shown.size(), shown);

    {
        Modals m({{"Point Info", "cancel"}});
        doubleClick(kPlanView, at(0, P(p)));
        EXPECT_EQ(m.seen, (std::vector<QString>{"Point Info"}));
    }
    // Afterwards the selection is gone.
    EXPECT_EQ(doc().selectType, selNothing);
    EXPECT_FALSE(P(p).selected());
    EXPECT_EQ(frame().message(), "");
    EXPECT_FALSE(frame().menuAction(cmCut)->isEnabled());
}

// Esc in the dialog of a double-clicked point or sighting: the selection
// is gone, and so is its magenta in every view, at once.
TEST_F(Views, EscInADoubleClickedDialogRepaintsTheSelectionAway)
{
    newNetwork();
    const int t = theo("T", 20, 20);
    const int p = point("P", 60, 40);
    T(t).flags |= kObjSelected;
    doc().NewPtDirect(nullptr, kPlanView, p);
    T(t).flags &= static_cast<std::uint8_t>(~kObjSelected);
    ASSERT_EQ(T(t).ptCount(), 1);
    doc().bDirect = true;   // sightings drawn
    for (int v = 0; v < 3; ++v)
        client().child[v]->showNormal();
    frame().command(cmTile);
    for (int v = 0; v < 3; ++v) {
        view(v).horizontalScrollBar()->setValue(0);
        view(v).verticalScrollBar()->setValue(0);
    }
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    settle();

    // The paints each view gets.
    struct Paints : QObject {
        std::array<int, 3> count{};
        std::array<QWidget*, 3> viewports{};
        bool eventFilter(QObject* o, QEvent* e) override
        {
            for (size_t v = 0; v < 3; ++v)
                count[v] += o == viewports[v] && e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    for (int v = 0; v < 3; ++v) {
        paints.viewports[size_t(v)] = viewport(v);
        viewport(v)->installEventFilter(&paints);
    }
    const auto magenta = [&](int v) {
        const QImage img = viewport(v)->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y) == QColor(255, 0, 255);
        return n;
    };
    const struct {
        const char* what;
        QPoint at;
    } cases[] = {
        {"point", at(0, P(p))},
        {"sighting", (at(0, T(t)) + at(0, P(p))) / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int dialogs = 0, magentaWhileOpen = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            settle();
            ++dialogs;
            magentaWhileOpen = magenta(0);
            paints.count = {};
            pressKey(w, Qt::Key_Escape);
        });
        poll.start(5);
        doubleClick(kPlanView, c.at);
        poll.stop();
        settle();
        ASSERT_EQ(dialogs, 1);
        EXPECT_GT(magentaWhileOpen, 0);   // drawn selected while its dialog is open
        EXPECT_EQ(doc().selectType, selNothing);
        EXPECT_FALSE(frame().menuAction(cmCut)->isEnabled());
        // Each view was painted again, and shows no selection.
        for (int v = 0; v < 3; ++v) {
            EXPECT_GT(paints.count[size_t(v)], 0) << "view " << v;
            EXPECT_EQ(magenta(v), 0) << "view " << v;
        }
    }
}

TEST_F(Views, AToolNeedsAShownActiveViewAndTheTextViewHoldsTheMouseForIt)
{
    // A new document's views are all minimised: only the selection goes.
    newDocument();
    const int p = point("P", 50, 30);
    doc().selectType = selPoint;
    doc().index = p;
    frame().command(cmTheodolite);
    EXPECT_EQ(doc().gMode, editing::modeSelect);
    EXPECT_EQ(doc().selectType, selNothing);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    client().child[kTextView]->showMaximized();
    client().setActiveSubWindow(client().child[kTextView]);
    frame().command(cmPoint);
    EXPECT_EQ(doc().gMode, editing::modePlacePoint);
    QWidget* text = client().textView()->viewport();
    EXPECT_EQ(QWidget::mouseGrabber(), text);
    // The text view cannot place a point: its click ends the tool.
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(text->mapToGlobal(QPoint(10, 10))),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text, &e);
    EXPECT_EQ(doc().gMode, editing::modeSelect);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(client().commands->activeCursor(), editing::curArrow);
    EXPECT_EQ(doc().nNumPoints, 1);
}

TEST(ViewOverlay, PaintsWhatWasDrawnInPlaceInOrder)
{
    const auto draw = [](Canvas& dc) {
        dc.setPen({kRed, PenStyle::Dot});
        dc.line(1, 2, 30, 40);
        dc.rectangle(5, 6, 7, 8);
        {
            const PenScope blue(dc, {kBlue, PenStyle::Solid});
            dc.dot(10, 11, 14, 15, kBlack, kYellow);
        }
        dc.text(3, 4, "P1", TextAlign::BaselineLeft);
        dc.picture(20, 21, 306, 307);
    };
    zemo::testing::RecordingCanvas direct, replayed;
    direct.setPen({});   // the replay starts from the default pen
    draw(direct);
    ViewOverlay overlay;
    draw(overlay);
    overlay.replay(replayed);
    replayed.ops.pop_back();   // the replay gives the canvas its pen back
    EXPECT_EQ(replayed.ops, direct.ops);
    overlay.clear();
    EXPECT_TRUE(overlay.empty());
}

} // namespace

// The whole road by mouse: two theodolites and four points placed, three
// points fixed in "Point Info" (each at a height of its own), directions
// from both theodolites to every point, Calculate: the theodolites and the
// free point get ellipses, the fixed points none.
TEST_F(Views, ANetworkPlacedMeasuredAndFixedByMouseCalculatesItsEllipses)
{
    newNetwork();
    auto clickAt = [&](double right, double down, Qt::KeyboardModifiers keys) {
        const int h = int((doc().xMin + right - doc().hBase[0]) * doc().hObjScale[0]);
        const int v = int((doc().vBase[0] - (doc().yMax - down)) * doc().vObjScale[0]);
        scrollTo(kPlanView, h, v);
        click(kPlanView, pixel(kPlanView, h, v), keys);
    };
    frame().command(cmTheodolite);
    clickAt(20, 20, Qt::ShiftModifier);
    clickAt(80, 20, Qt::NoModifier);
    frame().command(cmPoint);
    const double pts[4][2] = {{25, 60}, {50, 75}, {75, 60}, {50, 45}};
    for (int i = 0; i < 4; ++i)
        clickAt(pts[i][0], pts[i][1], i < 3 ? Qt::ShiftModifier : Qt::NoModifier);
    ASSERT_EQ(doc().nNumTheos, 2);
    ASSERT_EQ(doc().nNumPoints, 4);
    EXPECT_EQ(doc().gMode, editing::modeSelect);

    // Points 1 to 3 fixed, each given a height; point 4 stays free.
    const char* heights[3] = {"5", "2", "8"};
    for (int i = 0; i < 3; ++i) {
        scrollTo(kPlanView, P(i).hcoord[0], P(i).vcoord[0]);
        bool seen = false;
        std::string title;
        runModal([&] { doubleClick(kPlanView, at(0, P(i))); return true; },
                 [&](QDialog& d) {
                     formtest::type(d, 684, heights[i]);
                     for (int radio : {686, 690, 694})
                         formtest::click(d, radio);
                     formtest::click(d, "ok");
                 },
                 seen, title);
        ASSERT_TRUE(seen) << i;
        EXPECT_EQ(title, "Point Info");
        EXPECT_EQ(P(i).zReal, std::stod(heights[i]));
    }

    // Both theodolites marked, then every point sighted.
    frame().command(cmDirection);
    scrollTo(kPlanView, T(0).hcoord[0], T(0).vcoord[0]);
    click(kPlanView, at(0, T(0)));
    scrollTo(kPlanView, T(1).hcoord[0], T(1).vcoord[0]);
    click(kPlanView, at(0, T(1)), Qt::ShiftModifier);
    for (int i = 0; i < 4; ++i) {
        scrollTo(kPlanView, P(i).hcoord[0], P(i).vcoord[0]);
        click(kPlanView, at(0, P(i)));
    }
    for (int t = 0; t < 2; ++t)
        EXPECT_EQ(targets(T(t).ptList, T(t).ptCount()), (std::vector<int>{0, 1, 2, 3})) << t;

    // Never saved, the network runs under its plain name: the listing goes
    // to the working folder.
    testsupport::WorkingDir here(sim);
    frame().command(cmCalculate);
    EXPECT_EQ(frame().message(), "Tarn returns 0");
    EXPECT_TRUE(fs::exists(sim / "UNTITLED.out"));
    ASSERT_TRUE(doc().bValEllip);
    for (int t = 0; t < 2; ++t)
        EXPECT_GT(T(t).A[0], 0) << t;
    EXPECT_GT(P(3).A[0], 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(P(i).A[0], 0) << i;
}
