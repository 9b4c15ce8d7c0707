// Calculate, Update Measurements, the lump results chart and the status
// bar's texts, driven through the simulator's windows (offscreen, scripted
// answers). The ellipses and the listing are checked against an error
// propagation computed here, without the adjustment build.
#include "framefixture.h"
#include "zemocanvas.h"
#include "zemochart.h"
#include "zemocommands.h"
#include "zemo/coupling.h"
#include "zemo/simfiles.h"
#include "zemo/testing/propagated.h"
#include "zemo/testing/recordingcanvas.h"
#include "zemo/testing/samplenet.h"
#include "zemo/views.h"

#include "Feedback.h"
#include "kalmor/filesizelimit.h"
#include "kalmor/testsupport.h"
#include "runnames.h"
#include "project.h"
#include "tarn.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zemo;
using testsupport::readBytes;
using testsupport::writeBytes;
using zemo::testing::Propagated;
using zemo::testing::RecordingCanvas;

// Radians to gons with pi written as 3.1415927, and back, as the simulator
// stores and draws orientations.
constexpr double kToGon = 200 / 3.1415927;
constexpr double kToRad = 3.1415927 * 0.005;

// The network as a run is handed it, filled into a project of its own whose
// listing goes to a scratch folder, not beside the user's project.
struct HandedOver {
    explicit HandedOver(zemoMDIClient& doc) : p(&sink, (dir.path() / "check.sim").c_str()) { filled = SimFill(doc, p); }
    testsupport::ScratchDir dir{"zemo-calc"};
    Feedback sink;
    project p;
    int filled = -1;
};

// An ellipse as the views draw it, written out here: the b axis, the a
// axis, then 25 lines from the end of the a axis round the points at every
// 15 degrees; every coordinate truncated.
std::vector<std::string> ellipseLines(int h, int v, double a, double b, double phi, double sx, double sy)
{
    auto at = [&](double dh, double dv) {
        return RecordingCanvas::xy(int(std::trunc(h + dh * sx)), int(std::trunc(v + dv * sy)));
    };
    std::vector<std::string> lines;
    lines.push_back("line " + at(b * std::sin(phi), b * std::cos(phi)) + " " +
                    at(b * std::sin(phi + 3.1415927), b * std::cos(phi + 3.1415927)));
    const std::string aEnd = at(a * std::sin(phi + 1.5707963), a * std::cos(phi + 1.5707963));
    lines.push_back("line " + at(a * std::sin(phi + 4.712389), a * std::cos(phi + 4.712389)) + " " + aEnd);
    std::string from = aEnd;
    for (int k = 0; k <= 24; ++k) {
        const double c = std::sin((k + 6) % 24 * std::numbers::pi / 12), s = std::sin(k % 24 * std::numbers::pi / 12);
        const std::string to =
            at(a * std::cos(phi) * c + b * std::sin(phi) * s, -a * std::sin(phi) * c + b * std::cos(phi) * s);
        lines.push_back("line " + from + " " + to);
        from = to;
    }
    return lines;
}

bool holdsInOrder(const std::vector<std::string>& ops, const std::vector<std::string>& run)
{
    return std::search(ops.begin(), ops.end(), run.begin(), run.end()) != ops.end();
}

// A lump of three free points, L1 to L3 (lump 2), sighted at epoch 1 by the
// two theodolites of the sample and at epoch 2 by two more, which also
// sight the sample's points at that epoch.
void addLumpSeenAtTwoEpochs(zemoMDIClient& doc)
{
    std::vector<int> before, points;
    for (int i = 0; i < doc.nMaxTheos; ++i)
        if (doc.liveTheo(i))
            before.push_back(i);
    for (int i = 0; i < doc.nMaxPoints; ++i)
        if (doc.livePoint(i))
            points.push_back(i);
    auto select = [&](const std::vector<int>& theos) {
        for (int i = 0; i < doc.nMaxTheos; ++i) {
            auto& flags = doc.theoList[std::size_t(i)].flags;
            if (std::find(theos.begin(), theos.end(), i) != theos.end())
                flags |= kObjSelected;
            else
                flags &= std::uint8_t(~kObjSelected);
        }
    };
    doc.bLumps = true;
    doc.cur_lump_index = 2;
    const std::vector<int> lump = {doc.NewPoint("L1", "L1", 3, 4, 1, 0), doc.NewPoint("L2", "L2", 7, 4, 2, 0),
                                   doc.NewPoint("L3", "L3", 5, 7, 0.5, 0)};
    doc.cur_lump_index = 0;
    const std::vector<int> later = {doc.NewTheo("Theo1_2", "T12", 1, 2, 0, 12, 1.5, 0, 0, 0, 0),
                                    doc.NewTheo("Theo1_3", "T13", 1, 3, 10, 12, 1.5, 0, 0, 0, 0)};
    select(before);
    doc.cur_epoch_index = 1;
    for (int p : lump)
        doc.NewPtDirect(nullptr, 0, p);
    select(later);
    doc.cur_epoch_index = 2;
    for (int p : lump)
        doc.NewPtDirect(nullptr, 0, p);
    for (int p : points)
        doc.NewPtDirect(nullptr, 0, p);
    doc.cur_epoch_index = 0;
    select({});
}

// What the chart window shows.
struct ChartShown {
    QStringList elements;
    std::vector<std::vector<double>> bars;   // per series, per element
    QStringList titles;
    QChartView* view = nullptr;
};

ChartShown shown(TChartForm& form)
{
    ChartShown c;
    c.view = form.findChild<QChartView*>("101");
    if (!c.view || c.view->chart()->series().size() != 1)
        return c;
    auto* series = qobject_cast<QBarSeries*>(c.view->chart()->series().front());
    for (QBarSet* set : series->barSets()) {
        c.bars.emplace_back();
        for (int i = 0; i < set->count(); ++i)
            c.bars.back().push_back(set->at(i));
    }
    for (QAbstractAxis* axis : series->attachedAxes())
        if (auto* elements = qobject_cast<QBarCategoryAxis*>(axis))
            c.elements = elements->categories();
    c.titles = form.titleText().split(QLatin1Char('\n'));
    return c;
}

class Calc : public zemo::testing::Frame {
protected:
    void openSample()
    {
        open("D:\\SIM\\NET.SIM");
        ASSERT_TRUE(doc().bFileOpen);
    }
    TChartForm* chart() { return qobject_cast<TChartForm*>(client().commands->chart()); }
    // Chart windows still about, open or not yet gone.
    int chartWindows() { return int(client().findChildren<TChartForm*>().size()); }

    std::vector<std::string> drawing(int view)
    {
        RecordingCanvas dc;
        PaintView(dc, doc(), view);
        return dc.ops;
    }
    // The text view's `maxLines` lines, each ended by a line feed.
    std::string listing()
    {
        std::string text;
        const char* line = doc().fileBuffer.data();
        for (int i = 0; i < doc().maxLines; ++i, line += std::strlen(line) + 1)
            text += std::string(line) + "\n";
        return text;
    }

    // The cel the status bar's picture shows, or -1.
    int shownCel()
    {
        const auto labels = frame().statusBar()->findChildren<QLabel*>();
        if (labels.empty())
            return -1;
        const QImage picture = labels.front()->pixmap().toImage();
        const QPixmap strip = ZemoPixmap(kStatusStrip);
        const int w = strip.width() / kStatusCels;
        for (int cel = 0; cel < kStatusCels; ++cel)
            if (strip.copy(w * cel, 0, w, strip.height()).toImage() == picture)
                return cel;
        return -1;
    }
    int pointNamed(const char* name)
    {
        for (int i = 0; i < doc().nMaxPoints; ++i)
            if (doc().livePoint(i) && std::string(doc().pointList[std::size_t(i)].name) == name)
                return i;
        return -1;
    }

    RecordingFeedback said;
    ScopedFeedbackHandler sink{&said};
};

} // namespace

TEST_F(Calc, TheSampleGetsTheIndependentEllipsesAndItsNewListing)
{
    // A listing of an earlier run whose name differs only in case.
    writeBytes(sim / "NET.OUT", "an earlier listing\r\n");
    openSample();
    ASSERT_TRUE(doc().bValFile);
    ASSERT_EQ(doc().maxLines, 1);
    doc().bEllipse = true;
    frame().command(cmCalculate);
    EXPECT_EQ(frame().message(), "Tarn returns 0");
    EXPECT_EQ(chart(), nullptr);
    EXPECT_EQ(chartWindows(), 0);
    EXPECT_FALSE(doc().bFileDirty);

    HandedOver run(doc());
    ASSERT_EQ(run.filled, 0);
    const auto want = zemo::testing::propagate(run.p);
    ASSERT_FALSE(want.empty());
    const std::vector<std::string> plan = drawing(kPlanView);
    int drawn = 0;
    auto check = [&](const COMMON& rec, const std::string& name) {
        ASSERT_EQ(want.count(name), 1u) << name;
        const Propagated& o = want.at(name);
        for (int v = 0; v < 3; ++v) {
            const auto& e = o.ellipse[std::size_t(v)];
            const std::string tag = name + " view " + std::to_string(v);
            EXPECT_NEAR(rec.A[v], e.major, 1e-8 * e.major) << tag;
            EXPECT_NEAR(rec.B[v], e.minor, 1e-8 * e.minor) << tag;
            EXPECT_NEAR(rec.phi[v], e.phi * kToGon, 1e-7) << tag;
        }
        const auto& e = o.ellipse[0];
        if (e.major == 0.0)
            return;
        ++drawn;
        // The direction reads clockwise; the steps turn counter-clockwise.
        EXPECT_TRUE(holdsInOrder(plan, ellipseLines(rec.hcoord[0], rec.vcoord[0], e.major, e.minor,
                                                    -e.phi * kToGon * kToRad, doc().hEllScale, doc().vEllScale)))
            << name;
    };
    for (int i = 0; i < doc().nMaxTheos; ++i)
        if (doc().liveTheo(i))
            check(doc().theoList[std::size_t(i)], StationLabel(doc().theoList[std::size_t(i)]));
    for (int i = 0; i < doc().nMaxPoints; ++i)
        if (doc().livePoint(i))
            check(doc().pointList[std::size_t(i)], doc().pointList[std::size_t(i)].name);
    EXPECT_EQ(drawn, 3);   // the two theodolites and the free point

    // The text view holds the listing the run wrote, line for line.
    std::string file;
    for (const auto& entry : fs::directory_iterator(sim))
        if (entry.path().filename() == "NET.out")
            file = readBytes(entry.path());
    ASSERT_FALSE(file.empty());
    file.erase(std::remove(file.begin(), file.end(), '\r'), file.end());
    const std::string text = listing();
    EXPECT_EQ(text, file);
    EXPECT_EQ(text.find("an earlier listing"), std::string::npos);

    // Its statistics: every station's and target's standard deviations and
    // plan ellipse, in the order handed over.
    std::string stats = "Standard deviations (sigma a posteriori    1.000)\nStandard point confidence ellipse\n\n";
    auto add = [&](const char* name) {
        const Propagated& o = want.at(name);
        char lines[200];
        std::snprintf(lines, sizeof lines, "%s%15.6lf%15.6lf%15.6lf\n%8s%15.6lf%15.6lf%10.1lf\n\n", name, o.sd[0],
                      o.sd[1], o.sd[2], "", o.ellipse[0].major, o.ellipse[0].minor,
                      o.ellipse[0].phi * 200 / std::numbers::pi);
        stats += lines;
    };
    for (int i = 0; i < run.p.maxsta; ++i)
        add(run.p.sta[i].nam);
    for (int j = 0; j < run.p.maxtar; ++j)
        add(run.p.tar[j].nam);
    EXPECT_NE(text.find(stats), std::string::npos) << stats << "\n----\n" << text;
}

TEST_F(Calc, ANetworkWithoutObservationsReturnsMinusTwoAndShowsNoEllipses)
{
    newDocument();
    doc().NewTheo("T", "T", 1, 0, 0, 0, 0, 0, 0, 0, 0);
    const int p = doc().NewPoint("P", "P", 5, 5, 0, 0);
    auto& point = doc().pointList[std::size_t(p)];
    // The ellipses of an earlier run, shown.
    for (int v = 0; v < 3; ++v) {
        point.A[v] = 0.25 + v;
        point.B[v] = 0.125;
        point.phi[v] = 30;
    }
    doc().bValEllip = true;
    doc().bEllipse = true;
    ui.script = {"D:\\SIM\\BARE"};
    frame().command(cmSaveAsFile);
    ASSERT_FALSE(doc().bFileDirty);
    writeBytes(sim / "BARE.out", "an earlier listing\r\n");
    const auto ellipseDrawn = [&] {
        // An ellipse is 27 lines from the point's place; nothing else draws
        // that many lines here.
        RecordingCanvas dc;
        PaintView(dc, doc(), kPlanView);
        return std::count_if(dc.ops.begin(), dc.ops.end(),
                             [](const std::string& op) { return op.rfind("line ", 0) == 0; }) >= 27;
    };
    ASSERT_TRUE(ellipseDrawn());

    // The failure is the one box of the run, and it says why.
    ui.script = {"OK"};
    frame().command(cmCalculate);
    EXPECT_TRUE(ui.script.empty());
    EXPECT_EQ(ui.count("msgbox", "fill_tarn: Stop in verif"), 1u);
    EXPECT_EQ(frame().message(), "Tarn returns -2: not calculated, no ellipses");
    EXPECT_TRUE(said.saw("fill_tarn: Stop in verif"));
    // Nothing of the earlier run stays to be read as this network's.
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(point.A[v], 0.0);
        EXPECT_EQ(point.B[v], 0.0);
        EXPECT_EQ(point.phi[v], 0.0);
    }
    EXPECT_FALSE(doc().bValEllip);
    EXPECT_FALSE(ellipseDrawn());
    EXPECT_FALSE(frame().menuAction(cmEllipses)->isEnabled());
    EXPECT_EQ(listing().find("an earlier listing"), std::string::npos);
    EXPECT_EQ(chart(), nullptr);
    EXPECT_FALSE(doc().bFileDirty);
}

// A disk that fills while the run writes its listing, at any point of it, on
// the sample and on a network with a lump seen at two epochs (whose run
// writes more): the run failed, in its box and on the status bar, and no
// ellipses are shown, not even those of the run before.
TEST_F(Calc, AListingThatCannotBeWrittenWholeIsAFailedRun)
{
    openSample();
    for (const bool lumps : {false, true}) {
        SCOPED_TRACE(lumps ? "lump network" : "sample");
        if (lumps)
            addLumpSeenAtTwoEpochs(doc());
        doc().bEllipse = true;
        doc().bAutosave = false;
        frame().command(cmCalculate);
        ASSERT_EQ(frame().message(), "Tarn returns 0");
        fs::path listing;
        for (const auto& entry : fs::directory_iterator(sim))
            if (entry.path().filename() == "NET.out")
                listing = entry.path();
        ASSERT_FALSE(listing.empty());
        const std::uintmax_t whole = fs::file_size(listing);
        for (const std::uintmax_t room : {std::uintmax_t{0}, whole / 3, whole * 9 / 10, whole - 1}) {
            SCOPED_TRACE("room for " + std::to_string(room) + " of " + std::to_string(whole) + " bytes");
            frame().command(cmCalculate);
            ASSERT_EQ(frame().message(), "Tarn returns 0");
            ASSERT_TRUE(doc().bValEllip);
            ui.shown.clear();
            ui.script = {"OK"};
            {
                FileSizeLimit full(room);
                frame().command(cmCalculate);
            }
            EXPECT_TRUE(ui.script.empty());
            EXPECT_EQ(ui.count("msgbox", ": cannot write " + listing.string() + ": " + std::strerror(EFBIG)), 1u);
            const std::string message = frame().message().toStdString();
            EXPECT_EQ(message.rfind("Tarn returns -", 0), 0u) << message;
            EXPECT_NE(message.find(": not calculated, no ellipses"), std::string::npos) << message;
            EXPECT_FALSE(doc().bValEllip);
            EXPECT_FALSE(frame().menuAction(cmEllipses)->isEnabled());
            for (int i = 0; i < doc().nMaxTheos; ++i) {
                if (doc().liveTheo(i)) {
                    EXPECT_EQ(doc().theoList[std::size_t(i)].A[0], 0.0) << i;
                }
            }
            for (int i = 0; i < doc().nMaxPoints; ++i) {
                if (doc().livePoint(i)) {
                    EXPECT_EQ(doc().pointList[std::size_t(i)].A[0], 0.0) << i;
                }
            }
            EXPECT_LE(fs::file_size(listing), room);
        }
    }
}

// A project saved under its listing's name (Save As stores NET.out as
// NET.OUT) is refused before anything is written, whether it was named
// before Calculate or by its autosave.
TEST_F(Calc, AProjectNamedAsItsListingIsNeverReplacedByIt)
{
    // A project file that came named NET.out.
    fs::copy_file(sim / "NET.SIM", sim / "NET.out");
    const std::string sample = readBytes(sim / "NET.out");
    open("D:\\SIM\\NET.out");
    ASSERT_TRUE(doc().bFileOpen);
    ui.script = {"OK"};
    frame().command(cmCalculate);
    EXPECT_TRUE(ui.script.empty());
    EXPECT_EQ(ui.count("msgbox", replacesInputMessage("listing", "D:\\SIM\\NET.out", doc().OpenName)), 1u)
        << doc().OpenName;
    EXPECT_EQ(readBytes(sim / "NET.out"), sample);
    frame().command(cmFileClose);
    fs::remove(sim / "NET.out");

    newDocument();
    zemo::testing::buildSampleNetwork(doc());
    ui.script = {"D:\\SIM\\NET.out"};
    frame().command(cmSaveAsFile);
    ASSERT_EQ(doc().OpenName, "D:\\SIM\\NET.OUT");
    ASSERT_FALSE(doc().bFileDirty);
    const std::string saved = readBytes(sim / "NET.OUT");
    const std::string refusal = replacesInputMessage("listing", "D:\\SIM\\NET.out", "D:\\SIM\\NET.OUT");
    const size_t said = ui.count("msgbox", refusal);
    ui.script = {"OK"};
    frame().command(cmCalculate);
    EXPECT_TRUE(ui.script.empty());
    EXPECT_EQ(ui.count("msgbox", refusal), said + 1);
    EXPECT_EQ(readBytes(sim / "NET.OUT"), saved);
    EXPECT_FALSE(fs::exists(sim / "NET.out"));
    EXPECT_NE(frame().message().left(12), "Tarn returns");

    frame().command(cmFileClose);
    newDocument();
    zemo::testing::buildSampleNetwork(doc());
    doc().bAutosave = true;
    ui.script = {"D:\\SIM\\AUDIT.OUT", "OK"};
    frame().command(cmCalculate);
    EXPECT_TRUE(ui.script.empty());
    EXPECT_EQ(ui.count("msgbox", replacesInputMessage("listing", "D:\\SIM\\AUDIT.out", "D:\\SIM\\AUDIT.OUT")), 1u);
    // What the autosave wrote is the project, and it stays so.
    zemoMDIClient reread;
    reread.CreateMemory();
    reread.OpenName = "D:\\SIM\\AUDIT.OUT";
    EXPECT_TRUE(ReadSimFile(reread));
    EXPECT_EQ(reread.nNumPoints, doc().nNumPoints);
}

TEST_F(Calc, AutosaveAsksForTheNameFirstAndTheRunUsesIt)
{
    newDocument();
    zemo::testing::buildSampleNetwork(doc());
    doc().bAutosave = true;
    ASSERT_TRUE(doc().bFileDirty);
    const size_t before = ui.shown.size();
    ui.script = {"D:\\SIM\\PLAN"};
    frame().command(cmCalculate);
    ASSERT_GT(ui.shown.size(), before);
    EXPECT_EQ(ui.shown[before].kind, "file");
    EXPECT_EQ(ui.shown.size(), before + 1);
    EXPECT_EQ(doc().OpenName, "D:\\SIM\\PLAN.SIM");
    EXPECT_EQ(frame().message(), "Tarn returns 0");
    EXPECT_FALSE(doc().bFileDirty);

    // The project was saved before the run: its file has no ellipses yet,
    // the document has.
    zemoMDIClient saved;
    saved.OpenName = doc().OpenName;
    ASSERT_TRUE(ReadSimFile(saved));
    EXPECT_GT(doc().theoList[0].A[0], 0.0);
    EXPECT_EQ(saved.theoList[0].A[0], 0.0);
    // The listing is the run's on the chosen name.
    EXPECT_TRUE(fs::exists(sim / "PLAN.out"));
    ASSERT_TRUE(doc().bValFile);
    EXPECT_NE(listing().find("/SIM/PLAN.out"), std::string::npos);
}

TEST_F(Calc, UpdateMeasurementsAloneChangesNoViewAndLeavesTheDocumentUnchanged)
{
    openSample();
    doc().bEllipse = true;
    frame().command(cmCalculate);
    ASSERT_EQ(frame().message(), "Tarn returns 0");
    frame().setMessage("before");
    std::array<std::vector<std::string>, 3> before;
    for (int v = 0; v < 3; ++v)
        before[std::size_t(v)] = drawing(v);
    const std::string text = listing();

    frame().command(cmUpdate);
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(drawing(v), before[std::size_t(v)]) << v;
    EXPECT_FALSE(doc().bFileDirty);
    EXPECT_EQ(frame().windowTitle(), "ZEMO - D:\\SIM\\NET.SIM");
    EXPECT_EQ(frame().message(), "before");
    EXPECT_TRUE(doc().bValFile);
    EXPECT_EQ(listing(), text);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Calc, ALumpSeenAtTwoEpochsOpensTheChartUntilTheNextRun)
{
    openSample();
    addLumpSeenAtTwoEpochs(doc());
    frame().command(cmCalculate);
    ASSERT_EQ(frame().message(), "Tarn returns 0");
    QPointer<TChartForm> first = chart();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());

    // The run's own sigmas, from a second run on the same network.
    HandedOver again(doc());
    ASSERT_EQ(again.filled, 0);
    tarn* t = new tarn(&again.p);
    ASSERT_EQ(t->tarnstart(), 0);
    ASSERT_EQ(t->tarnL2err(), 0);
    delete t;
    ASSERT_NE(again.p.runresults, nullptr);
    const result& r = *again.p.runresults;
    ASSERT_EQ(r.nlumptrans, 1);
    const double sd[7] = {r.lsdt1[0], r.lsdt2[0], r.lsdt3[0], r.lsdr1[0], r.lsdr2[0], r.lsdr3[0], r.lsdm[0]};
    const double largest[3] = {std::max({sd[0], sd[1], sd[2]}), std::max({sd[3], sd[4], sd[5]}), sd[6]};

    // One element: lump 2 at its second epoch against its first, the
    // reference; every group over its largest.
    const ChartShown c = shown(*first);
    EXPECT_EQ(c.elements, QStringList{"L2 T2-1"});
    ASSERT_EQ(c.bars.size(), 7u);
    for (std::size_t s = 0; s < 7; ++s) {
        ASSERT_EQ(c.bars[s].size(), 1u);
        EXPECT_EQ(c.bars[s][0], float(sd[s] / largest[s < 3 ? 0 : s < 6 ? 1 : 2])) << s;
    }
    for (std::size_t g : {0u, 3u}) {
        EXPECT_EQ(std::max({c.bars[g][0], c.bars[g + 1][0], c.bars[g + 2][0]}), 1.0) << g;
    }
    EXPECT_EQ(c.bars[6][0], 1.0);
    char maxima[96];
    std::snprintf(maxima, sizeof maxima, "%.1le,%.1le,%.1le", largest[0], largest[1], largest[2]);
    EXPECT_EQ(c.titles, (QStringList{"t1,t2,t3,r1,r2,r3,k", maxima, "", "D:\\SIM\\NET.SIM"}));

    // The buttons turn the chart itself.
    auto* plus = first->findChild<QPushButton*>("102");
    auto* minus = first->findChild<QPushButton*>("103");
    ASSERT_TRUE(plus && minus && c.view);
    plus->click();
    EXPECT_EQ(c.view->transform(), QTransform().rotate(45));
    for (int i = 0; i < 7; ++i)
        plus->click();
    EXPECT_EQ(first->RotateAngle, 0);
    EXPECT_TRUE(c.view->transform().isIdentity());
    minus->click();
    EXPECT_EQ(first->RotateAngle, 315);
    EXPECT_EQ(c.view->transform(), QTransform().rotate(315));

    // The next run closes it and opens its own; a run without lump
    // transformations closes it and opens none.
    frame().command(cmCalculate);
    EXPECT_TRUE(first.isNull());
    QPointer<TChartForm> second = chart();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(shown(*second).elements, QStringList{"L2 T2-1"});
    doc().bLumps = false;
    frame().command(cmCalculate);
    EXPECT_EQ(frame().message(), "Tarn returns 0");
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(chart(), nullptr);
    EXPECT_EQ(chartWindows(), 0);
}

TEST_F(Calc, TheChartShowsEachGroupOverItsLargest)
{
    openSample();
    int lindx = 2, ltime = 1, lref = 0;
    double t1 = 0.002, t2 = 0.004, t3 = 0.001, zero = 0.0;
    result r{};
    r.nlumptrans = 1;
    r.lindx = &lindx;
    r.ltime = &ltime;
    r.lref = &lref;
    r.lsdt1 = &t1;
    r.lsdt2 = &t2;
    r.lsdt3 = &t3;
    r.lsdr1 = r.lsdr2 = r.lsdr3 = r.lsdm = &zero;
    client().commands->openChart(LumpChartOf(r, doc().OpenName));
    ASSERT_NE(chart(), nullptr);
    const ChartShown c = shown(*chart());
    EXPECT_EQ(c.elements, QStringList{"L2 T1-0"});
    const std::vector<std::vector<double>> bars = {{0.5}, {1.0}, {0.25}, {0.0}, {0.0}, {0.0}, {0.0}};
    EXPECT_EQ(c.bars, bars);
    ASSERT_GE(c.titles.size(), 2);
    EXPECT_EQ(c.titles[1], "4.0e-03,0.0e+00,0.0e+00");
}

TEST_F(Calc, TheStatusBarShowsTheSelectionAndForgetsItForAMessage)
{
    openSample();
    const int p4 = pointNamed("Point4"), p2 = pointNamed("Point2");
    ASSERT_GE(p4, 0);
    ASSERT_GE(p2, 0);
    int theo0 = -1, theo1 = -1;
    for (int i = 0; i < doc().nMaxTheos; ++i)
        if (doc().liveTheo(i))
            (theo0 < 0 ? theo0 : theo1) = i;
    ASSERT_GE(theo1, 0);
    zemoCommands& bar = *client().commands;

    // A point picked, then dragged: its live coordinates, the point's cel kept.
    doc().selectType = selPoint;
    doc().index = p4;
    frame().statusBar()->showMessage("a hint");
    bar.StatBarSelect(false);
    EXPECT_EQ(frame().message(), "         Point4   (    5.000,    5.000,    3.000 )");
    EXPECT_EQ(shownCel(), 1);
    EXPECT_TRUE(frame().statusBar()->currentMessage().isEmpty());
    bar.StatBarMessage("other");
    ASSERT_EQ(shownCel(), kStatusNeutralCel);
    doc().selectType = selPoint;
    doc().index = p4;
    bar.StatBarSelect(false);
    auto& point = doc().pointList[std::size_t(p4)];
    point.xReal = 5.12345;
    point.yReal = -12.3456;
    point.zReal = 1234.5;
    bar.StatBarSelect(true);
    EXPECT_EQ(frame().message(), "         Point4   (    5.123,  -12.346, 1234.500 )");
    EXPECT_EQ(shownCel(), 1);

    // Connections: the two names and the kind's cel.
    const struct {
        int type, from, to;
        const char* text;
        int cel;
    } cases[] = {
        {selPtDirect, theo1, p4, "          Theo1_1   --  Point4  ", 4},
        {selDistance, theo0, p2, "          Theo1_0   --  Point2  ", 5},
        {selPtDistance, p2, p4, "          Point2    --  Point4  ", 5},
    };
    for (const auto& c : cases) {
        doc().selectType = c.type;
        doc().station = doc().targetA = c.from;
        doc().target = doc().targetB = c.to;
        bar.StatBarSelect(true);
        EXPECT_EQ(frame().message(), c.text) << c.type;
        EXPECT_EQ(shownCel(), c.cel) << c.type;
    }

    bar.StatBarMessage("Tarn returns 0");
    EXPECT_EQ(frame().message(), "Tarn returns 0");
    EXPECT_EQ(shownCel(), 7);
    EXPECT_EQ(doc().selectType, selNothing);
    bar.StatBarDebug("12, 34");
    EXPECT_EQ(frame().textBox(), "12, 34");
    EXPECT_EQ(frame().message(), "Tarn returns 0");
}
