// The simulator's commands without a window: layout switches, tools, Cut,
// the status bar, Calculate on the sample network and the lump chart's data.
#include "zemo/commands.h"
#include "zemo/coupling.h"
#include "zemo/simfiles.h"
#include "zemo/testing/samplenet.h"

#include "Feedback.h"
#include "kalmor/filesizelimit.h"
#include "kalmor/format.h"
#include "kalmor/textfile.h"
#include "kalmor/testsupport.h"
#include "project.h"
#include "runnames.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <algorithm>
#include <vector>

using namespace zemo;
namespace fs = std::filesystem;

namespace {

// The window as the commands see it: what was asked of it, in order.
class FakeWindow : public CalculateWindow {
public:
    void hourglass(bool on) override { calls.push_back(on ? "hourglass on" : "hourglass off"); }
    void closeChart() override { calls.push_back("close chart"); }
    void save() override
    {
        calls.push_back("save " + doc->OpenName);
        if (WriteSimFile(*doc) == 0)
            doc->bFileDirty = false;
    }
    void refusePath(const std::string& path) override { calls.push_back("refuse " + path); }
    void refuseOutput(const std::string& message) override { calls.push_back("refuse output " + message); }
    void status(const StatusShow& show) override
    {
        calls.push_back("status " + show.message.value_or("?"));
        cel = show.cel.value_or(-1);
    }
    void openChart(const LumpChart& c) override
    {
        calls.push_back("chart");
        chart = c;
    }
    void enableEllipses(bool on) override { calls.push_back(on ? "enable 150" : "grey 150"); }
    void redraw() override { calls.push_back("redraw"); }
    void listingLoaded() override { calls.push_back("listing"); }
    void progress(const std::string& text) override { calls.push_back("progress " + text); }
    bool ask(const std::string& question, const std::string& title) override
    {
        calls.push_back("ask " + title + ": " + question);
        return false;
    }
    void runFailed(const std::string& text) override
    {
        calls.push_back("failed " + text);
        // What the views and the text view hold while the box is up.
        ellipsesBehindBox = doc->bValEllip;
        for (const THEODOLITE& t : doc->theoList)
            ellipsesBehindBox = ellipsesBehindBox || t.A[0] != 0.0;
        for (const OBJECTPOINT& p : doc->pointList)
            ellipsesBehindBox = ellipsesBehindBox || p.A[0] != 0.0;
        listingBehindBox = doc->fileBuffer;
    }

    zemoMDIClient* doc = nullptr;
    std::vector<std::string> calls;
    int cel = -1;
    std::optional<LumpChart> chart;
    bool ellipsesBehindBox = true;
    std::vector<char> listingBehindBox;
};

class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.mapDrives({'D'});
        net = zemo::testing::buildSampleNetwork(doc);
        doc.OpenName = "D:\\NET.SIM";
        ASSERT_EQ(WriteSimFile(doc), 0);
        w.doc = &doc;
    }
    int count(const std::string& call) const
    {
        int n = 0;
        for (const auto& c : w.calls)
            n += c == call;
        return n;
    }

    testsupport::Sandbox box;
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
    zemoMDIClient doc;
    zemo::testing::SampleNet net{};
    FakeWindow w;
};

} // namespace

TEST_F(Commands, LayoutSwitchesFollowTheirCheckMarks)
{
    const struct {
        int command;
        bool zemoMDIClient::*member;
    } cases[] = {{144, &zemoMDIClient::bObject},   {145, &zemoMDIClient::bName},
                 {146, &zemoMDIClient::bCollimate}, {147, &zemoMDIClient::bDirect},
                 {148, &zemoMDIClient::bDistance},  {149, &zemoMDIClient::bHeight},
                 {150, &zemoMDIClient::bEllipse},   {152, &zemoMDIClient::bAbbreviate}};
    for (const auto& c : cases) {
        zemoMDIClient d;
        const bool before = d.*c.member;
        EXPECT_EQ(ToggleLayout(d, c.command), !before) << c.command;
        EXPECT_EQ(d.*c.member, !before);
        EXPECT_TRUE(d.bFileDirty);
        EXPECT_EQ(ToggleLayout(d, c.command), before);   // twice: as it was, still changed
        EXPECT_EQ(d.*c.member, before);
        EXPECT_TRUE(d.bFileDirty);
    }
    EXPECT_FALSE(ToggleLayout(doc, 151).has_value());
    EXPECT_FALSE(doc.bFileDirty);

    // The window bars do not mark the document changed.
    EXPECT_EQ(ToggleBar(doc, cmTools), false);
    EXPECT_EQ(ToggleBar(doc, cmTools), true);
    EXPECT_EQ(ToggleBar(doc, cmStatus), false);
    EXPECT_FALSE(doc.bFileDirty);
}

TEST_F(Commands, ToolsNeedAUsableViewButAlwaysClearTheSelection)
{
    const struct {
        int command, gMode;
        ToolCursor cursor;
        bool measuring;
    } cases[] = {{161, 3, ToolCursor::Theo, false},   {162, 2, ToolCursor::Point, false},
                 {163, 4, ToolCursor::SBar, false},   {183, 6, ToolCursor::Direct, true},
                 {184, 7, ToolCursor::Dist, true},    {190, 9, ToolCursor::DirDis, true},
                 {185, 8, ToolCursor::Height, true}};
    auto& point = doc.pointList[std::size_t(net.point4)];
    const std::array<Canvas*, 3> none{};
    for (const auto& c : cases) {
        doc.gMode = 1;
        doc.SourcesMarked = true;
        doc.selectType = selPoint;
        doc.index = net.point4;
        point.flags |= kObjSelected;
        // Every view minimised: only the selection goes.
        EXPECT_FALSE(ChooseTool(doc, c.command, none, false).has_value());
        EXPECT_EQ(doc.selectType, selNothing);
        EXPECT_FALSE(point.selected());
        EXPECT_EQ(doc.gMode, 1);
        EXPECT_TRUE(doc.SourcesMarked);
        // An active view, the text view too.
        doc.selectType = selPoint;
        point.flags |= kObjSelected;
        const auto tool = ChooseTool(doc, c.command, none, true);
        EXPECT_FALSE(point.selected());
        ASSERT_TRUE(tool.has_value()) << c.command;
        EXPECT_EQ(tool->cursor, c.cursor);
        EXPECT_EQ(doc.gMode, c.gMode);
        EXPECT_EQ(doc.selectType, selNothing);
        EXPECT_EQ(doc.SourcesMarked, !c.measuring) << c.command;
    }
}

TEST_F(Commands, CutRemovesWhatTheSelectionStandsFor)
{
    // A collimation each way, a second theodolite-to-point distance, and
    // two point-to-point distances and a height between Point1 and Point2.
    auto& t0 = doc.theoList[std::size_t(net.theo0)];
    auto& t1 = doc.theoList[std::size_t(net.theo1)];
    t0.flags |= kObjSelected;
    doc.NewCollimate(nullptr, 0, net.theo1);
    t0.flags &= std::uint8_t(~kObjSelected);
    t1.flags |= kObjSelected;
    doc.NewCollimate(nullptr, 0, net.theo0);
    t1.flags &= std::uint8_t(~kObjSelected);
    auto& p1 = doc.pointList[std::size_t(net.point1)];
    p1.flags |= kObjSelected;
    doc.NewDistance(nullptr, 0, net.point2);
    doc.NewHeight(nullptr, 0, net.point2);
    p1.flags &= std::uint8_t(~kObjSelected);
    CONNECT4 again = doc.distList[0];
    doc.distList.push_back(again);
    ++doc.nMaxDists;
    ++doc.nNumDists;
    ASSERT_EQ(t0.thCount(), 1);
    ASSERT_EQ(t1.thCount(), 1);
    ASSERT_EQ(doc.nNumDists, 2);

    // The selection as the views leave it: both ends in every member.
    auto cut = [&](int type, int a, int b) {
        doc.selectType = type;
        doc.index = doc.stationA = doc.station = doc.targetA = a;
        doc.stationB = doc.target = doc.targetB = b;
        CutSelection(doc);
    };
    cut(selCollimate, net.theo0, net.theo1);
    EXPECT_EQ(t0.thCount(), 0);
    EXPECT_EQ(t1.thCount(), 0);
    EXPECT_TRUE(doc.bFileDirty);
    cut(selPtDistance, net.point1, net.point2);
    EXPECT_EQ(doc.nNumDists, 0);
    EXPECT_EQ(doc.nNumHeights, 1);   // a height difference is another kind
    cut(selPtDirect, net.theo0, net.point3);
    EXPECT_EQ(t0.ptCount(), 3);
    EXPECT_EQ(t1.ptCount(), 4);

    // A point: its sightings, distances and height differences everywhere.
    cut(selPoint, net.point2, -1);
    EXPECT_FALSE(doc.livePoint(net.point2));
    EXPECT_EQ(t0.ptCount(), 2);
    EXPECT_EQ(t1.ptCount(), 3);
    EXPECT_EQ(t0.dsCount(), 0);
    EXPECT_EQ(doc.nNumHeights, 0);

    EXPECT_TRUE(CutEnabled(doc));
    StatBarMessage(doc, "");
    EXPECT_FALSE(CutEnabled(doc));   // item 121 greyed afterwards
    // Nothing selected: no record changes, the document still changed.
    doc.bFileDirty = false;
    CutSelection(doc);
    EXPECT_TRUE(doc.bFileDirty);
    EXPECT_EQ(t1.ptCount(), 3);
}

TEST_F(Commands, StatusBarTextsAndCels)
{
    auto& p = doc.pointList[std::size_t(net.point4)];
    doc.selectType = selPoint;
    doc.index = net.point4;
    p.xReal = 5.12345;
    StatusShow s = StatBarSelect(doc, true);   // dragged: live coordinates, cel kept
    EXPECT_EQ(s.message, "         Point4   (    5.123,    5.000,    3.000 )");
    EXPECT_FALSE(s.cel.has_value());
    s = StatBarSelect(doc, false);
    EXPECT_EQ(s.cel, 1);

    const struct {
        int type, a, b;
        const char* text;
        int cel;
    } cases[] = {
        {selCollimate, net.theo0, net.theo1, "          Theo1_0   --  Theo1_1 ", 3},
        {selPtDirect, net.theo0, net.point1, "          Theo1_0   --  Point1  ", 4},
        {selSBDirect, net.theo1, net.sbar1, "          Theo1_1   --  SBar1   ", 4},
        {selDistance, net.theo0, net.point2, "          Theo1_0   --  Point2  ", 5},
        {selPtDistance, net.point1, net.point2, "          Point1    --  Point2  ", 5},
        {selHeight, net.theo0, net.point3, "          Theo1_0   --  Point3  ", 6},
        {selPtHeight, net.point3, net.point4, "          Point3    --  Point4  ", 6},
    };
    for (const auto& c : cases) {
        doc.selectType = c.type;
        doc.stationA = doc.station = c.a;
        doc.targetA = c.a;
        doc.stationB = doc.target = doc.targetB = c.b;
        s = StatBarSelect(doc, true);
        EXPECT_EQ(s.message, c.text) << c.type;
        EXPECT_EQ(s.cel, c.cel) << c.type;
    }
    doc.selectType = selNothing;
    s = StatBarSelect(doc, false);
    EXPECT_FALSE(s.message.has_value());
    EXPECT_FALSE(s.cel.has_value());

    doc.selectType = selTheo;
    s = StatBarMessage(doc, "Tarn returns 0");
    EXPECT_EQ(s.message, "Tarn returns 0");
    EXPECT_EQ(s.cel, celNothing);
    EXPECT_EQ(doc.selectType, selNothing);
    EXPECT_EQ(StatBarDebug("12, 34").box, "12, 34");
}

TEST_F(Commands, DisplaysOkRedrawsAndMarksChangedProjectsDoesNot)
{
    const ScreenMetrics screen{1920, 1080, 500, 280};
    const struct {
        int command;
        bool ok, redraw, dirty;
    } cases[] = {{cmDisplay, true, true, true}, {cmDisplay, false, false, false}, {cmProject, true, false, false},
                 {cmParameters, true, false, false}, {cmSetupTheos, true, false, false}, {cmStdDevs, true, false, true},
                 {cmAdjustment, true, false, true}};
    for (const auto& c : cases) {
        doc.bFileDirty = false;
        EXPECT_EQ(AfterDialog(doc, c.command, c.ok, screen), c.redraw) << c.command;
        EXPECT_EQ(doc.bFileDirty, c.dirty) << c.command;
    }
    EXPECT_GT(doc.hObjScale[0], 0.0);
}

TEST_F(Commands, CalculateOnTheSampleNetwork)
{
    doc.bValEllip = false;
    const auto code = Calculate(doc, w);
    ASSERT_EQ(code, 0);
    // The run's messages come as progress while the hourglass is on; no box.
    std::vector<std::string> steps, progress;
    for (const std::string& c : w.calls)
        (c.rfind("progress ", 0) == 0 ? progress : steps).push_back(c);
    EXPECT_EQ(steps, (std::vector<std::string>{"hourglass on", "close chart", "hourglass off", "status Tarn returns 0",
                                               "enable 150", "redraw", "listing"}));
    const auto at = [&](const std::string& c) { return std::find(w.calls.begin(), w.calls.end(), c) - w.calls.begin(); };
    ASSERT_LT(at("progress Start resolution..."), at("progress Start inversion..."));
    EXPECT_LT(at("progress Start inversion..."), at("hourglass off"));
    EXPECT_TRUE(rec.saw("Start inversion..."));   // the handler installed before hears it too
    EXPECT_EQ(w.cel, celNothing);
    EXPECT_FALSE(w.chart.has_value());
    // The ellipses are the run's (the coupling's own test checks them
    // against an independent propagation); the listing is the new one.
    for (int t : {net.theo0, net.theo1})
        for (int v = 0; v < 3; ++v)
            EXPECT_GT(doc.theoList[std::size_t(t)].A[v], 0.0);
    EXPECT_GT(doc.pointList[std::size_t(net.point4)].A[0], 0.0);
    EXPECT_TRUE(doc.bValEllip);
    EXPECT_TRUE(doc.bValFile);
    EXPECT_GT(doc.maxLines, 10);
    const std::string all(doc.fileBuffer.begin(), doc.fileBuffer.end());
    EXPECT_NE(all.find("Standard point confidence ellipse"), std::string::npos);
    EXPECT_FALSE(doc.bFileDirty);

    // Update Measurements alone: the hourglass and nothing else.
    w.calls.clear();
    Simulate(doc, w);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"hourglass on", "hourglass off"}));
    EXPECT_FALSE(doc.bFileDirty);
}

// A project far down a long path (over 300 characters, blanks, dots and
// parentheses in its folders) is saved, calculated and listed like any.
TEST_F(Commands, CalculateFromADeepFolder)
{
    const fs::path deep = testsupport::makeDeepFolder(box.drive('D'), box.drive('D').string().size() + 300);
    doc.OpenName = plat::toDriveForm((deep / "NET.SIM").string());
    ASSERT_GT(doc.OpenName.size(), 300u);
    ASSERT_EQ(WriteSimFile(doc), 0);
    ASSERT_TRUE(fs::exists(deep / "NET.SIM"));
    EXPECT_EQ(Calculate(doc, w), 0) << (w.calls.empty() ? "" : w.calls.front());
    EXPECT_TRUE(doc.bValEllip);
    EXPECT_TRUE(fs::exists(deep / "NET.out") || fs::exists(deep / "NET.OUT"));
}

// The listing's "File:" line names its file as the main program's runner's
// does: a folder the one-byte listing can spell as it stands, one whose name
// holds Polish or Cyrillic letters by the drive form, never with "?" for them.
TEST_F(Commands, TheListingNamesItsFileAsTheRunnersDoes)
{
    struct Case {
        const char* folder;   // the drive's root, UTF-8 as the system names it
        bool driveForm;
    } cases[] = {
        {"Vermessungsb\xc3\xbcro \xc3\x84nderung", false},
        {"Pracownia Geodezyjna \xc5\x81\xc3\xb3"
         "d\xc5\xba \xd0\x96",
         true},
    };
    for (const Case& c : cases) {
        const fs::path drive = box.root() / c.folder;
        fs::create_directories(drive / "SIM");
        box.mapDrives({'D'}, "E=" + drive.string() + "\r\n");
        doc.OpenName = "E:\\SIM\\NET.SIM";
        ASSERT_EQ(WriteSimFile(doc), 0);
        ASSERT_EQ(Calculate(doc, w), 0) << c.folder;
        const fs::path listing = drive / "SIM" / "NET.out";
        const std::string expected = c.driveForm ? "E:\\SIM\\NET.out" : plat::utf8ToLatin1(listing.string());
        std::string named;
        for (const std::string& l : plat::readLines(listing.string()))
            if (l.rfind("File: ", 0) == 0) {
                named = l.substr(6);
                break;
            }
        EXPECT_EQ(named, expected) << c.folder;
        EXPECT_EQ(named.find('?'), std::string::npos) << named;
        // What the text view holds is the listing as written.
        const std::string all(doc.fileBuffer.begin(), doc.fileBuffer.end());
        EXPECT_NE(all.find("File: " + expected), std::string::npos) << c.folder;
    }
}

TEST_F(Commands, FailedRunClearsTheEllipsesOfTheRunBeforeAndSaysSo)
{
    zemoMDIClient bare;
    bare.CreateMemory();
    const int t = bare.NewTheo("T", "T", 1, 0, 0, 0, 0, 0, 0, 0, 0);
    const int p = bare.NewPoint("P", "P", 5, 5, 0, 0);
    // Ellipses of an earlier run of another network.
    for (COMMON* rec : {static_cast<COMMON*>(&bare.theoList[std::size_t(t)]),
                        static_cast<COMMON*>(&bare.pointList[std::size_t(p)])})
        for (int v = 0; v < 3; ++v) {
            rec->A[v] = 0.25;
            rec->B[v] = 0.125;
            rec->phi[v] = 30;
        }
    bare.bValEllip = true;
    // And its listing in the text view.
    const std::string earlier = "listing of the earlier run";
    bare.fileBuffer.assign(earlier.begin(), earlier.end());
    bare.bValFile = true;
    bare.OpenName = "D:\\BARE.SIM";
    ASSERT_EQ(WriteSimFile(bare), 0);
    w.doc = &bare;
    EXPECT_EQ(Calculate(bare, w), -2);
    EXPECT_EQ(count("status Tarn returns -2: not calculated, no ellipses"), 1);
    // A failure is a box that says why.
    const auto failed = std::find_if(w.calls.begin(), w.calls.end(),
                                     [](const std::string& c) { return c.rfind("failed ", 0) == 0; });
    ASSERT_NE(failed, w.calls.end());
    EXPECT_NE(failed->find("fill_tarn: Stop in verif"), std::string::npos) << *failed;
    EXPECT_EQ(failed->substr(failed->size() - 15), "Tarn returns -2");
    // Nothing of the earlier run is left to be read as this network's.
    EXPECT_EQ(count("enable 150"), 0);
    EXPECT_EQ(count("grey 150"), 1);
    EXPECT_FALSE(bare.bValEllip);
    for (const COMMON* rec : {static_cast<const COMMON*>(&bare.theoList[std::size_t(t)]),
                              static_cast<const COMMON*>(&bare.pointList[std::size_t(p)])})
        for (int v = 0; v < 3; ++v) {
            EXPECT_EQ(rec->A[v], 0.0);
            EXPECT_EQ(rec->B[v], 0.0);
            EXPECT_EQ(rec->phi[v], 0.0);
        }
    EXPECT_FALSE(w.chart.has_value());
    EXPECT_TRUE(rec.saw("fill_tarn: Stop in verif"));
    EXPECT_TRUE(bare.bValFile);   // this run's listing, which says why
    EXPECT_FALSE(bare.bFileDirty);
    // While the box is up the views and the text view show this run, not
    // the one before: redrawn without ellipses, the listing replaced.
    EXPECT_FALSE(w.ellipsesBehindBox);
    EXPECT_EQ(w.listingBehindBox, bare.fileBuffer);
    EXPECT_EQ(std::string(bare.fileBuffer.begin(), bare.fileBuffer.end()).find(earlier), std::string::npos);
    const auto at = [&](const std::string& call) {
        return std::find(w.calls.begin(), w.calls.end(), call) - w.calls.begin();
    };
    EXPECT_LT(at("grey 150"), failed - w.calls.begin());
    EXPECT_LT(at("redraw"), failed - w.calls.begin());
    EXPECT_LT(at("listing"), failed - w.calls.begin());

    // A network that calculates again gets ellipses and the switch back.
    w.calls.clear();
    w.doc = &doc;
    ASSERT_EQ(Calculate(doc, w), 0);
    EXPECT_EQ(count("enable 150"), 1);
    EXPECT_TRUE(doc.bValEllip);
}

// A listing that would replace a file the run reads (the project saved as
// NET.out, in any letter case, or a link to it) is refused before anything
// is written, in the run driver's words; the files stay as they were.
TEST_F(Commands, AListingThatWouldReplaceTheProjectIsRefused)
{
    const fs::path d = box.drive('D');
    const struct {
        std::string project;   // the project's name on D:
        std::string link;      // a link made to it first, or ""
        std::string listing;   // the listing the run would write
        std::string replaced;  // the input named, or "" when the run goes ahead
    } cases[] = {
        {"NET.out", "", "D:\\NET.out", "D:\\NET.out"},
        {"NET.OUT", "", "D:\\NET.out", "D:\\NET.OUT"},
        {"PROJ.SIM", "PROJ.out", "D:\\PROJ.out", "D:\\PROJ.SIM"},
        {"NET.SIM", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        for (const auto& e : fs::directory_iterator(d))
            fs::remove(e.path());
        doc.OpenName = "D:\\" + c.project;
        ASSERT_EQ(WriteSimFile(doc), 0);
        if (!c.link.empty())
            fs::create_symlink(d / c.project, d / c.link);
        const std::string before = testsupport::readBytes(d / c.project);
        doc.bAutosave = true;
        doc.bFileDirty = true;
        w.calls.clear();
        const auto code = Calculate(doc, w);
        if (c.replaced.empty()) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(count("status Tarn returns 0"), 1);
            continue;
        }
        EXPECT_FALSE(code.has_value());
        EXPECT_EQ(w.calls, (std::vector<std::string>{
                               "refuse output " + replacesInputMessage("listing", c.listing, c.replaced)}));
        EXPECT_EQ(testsupport::readBytes(d / c.project), before);
        EXPECT_TRUE(doc.bFileDirty);   // not saved either: nothing was written
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(d))
            ++files;
        EXPECT_EQ(files, c.link.empty() ? 1u : 2u);
    }
}

// A run whose files could not be written whole has not calculated: on a disk
// that fills at any point of the listing or of a report, or with a report
// the run cannot open, Calculate says the run failed and why, and shows no
// ellipses (not even those of the run before).
TEST_F(Commands, ARunWhoseFilesCannotBeWrittenFails)
{
    const fs::path d = box.drive('D');
    const fs::path listing = d / "NET.out", stationList = d / "interplus.sta", report = d / "interplus.cov";
    // A station list beside the project asks the run for the stations'
    // covariance block, a report of its own.
    std::string stations;
    for (int t : {net.theo0, net.theo1})
        stations += StationLabel(doc.theoList[std::size_t(t)]) + "\n";
    ASSERT_EQ(Calculate(doc, w), 0);
    const std::uintmax_t whole = fs::file_size(listing);
    ASSERT_GT(whole, 1000u);
    testsupport::writeBytes(stationList, stations);
    ASSERT_EQ(Calculate(doc, w), 0);
    const std::uintmax_t reportWhole = fs::file_size(report);
    // The report's cut must come after the whole listing.
    ASSERT_GT(reportWhole, fs::file_size(listing) + 1);
    fs::remove(stationList);
    fs::remove(report);

    enum class Planted { Nothing, Folder, Link };
    struct Case {
        std::string what;
        std::string stations;          // the station list beside the project, or ""
        std::optional<rlim_t> room;    // bytes any file may take
        Planted planted;               // in the report's place
        fs::path file;                 // the file the failure names
        int error;                     // and its reason
    };
    const fs::path victim = d / "victim.txt";
    std::vector<Case> cases;
    for (const double part : {0.0, 0.02, 0.5, 0.9, 0.999}) {
        const auto room = static_cast<rlim_t>(static_cast<double>(whole) * part);
        cases.push_back({"listing cut at " + std::to_string(room) + " of " + std::to_string(whole), "", room,
                         Planted::Nothing, listing, EFBIG});
    }
    cases.push_back({"listing cut one byte short", "", whole - 1, Planted::Nothing, listing, EFBIG});
    cases.push_back({"report cut one byte short", stations, reportWhole - 1, Planted::Nothing, report, EFBIG});
    cases.push_back({"folder in the report's place", stations, std::nullopt, Planted::Folder, report, EISDIR});
    cases.push_back({"link in the report's place", stations, std::nullopt, Planted::Link, report, ELOOP});
    // A list of one station: the listing's last line, written as the
    // statistics end, says two are needed.
    const std::string one = StationLabel(doc.theoList[std::size_t(net.theo0)]) + "\n";
    testsupport::writeBytes(stationList, one);
    ASSERT_EQ(Calculate(doc, w), 0);
    const std::uintmax_t withLastLine = fs::file_size(listing);
    ASSERT_GT(withLastLine, whole);
    fs::remove(stationList);
    cases.push_back({"listing cut in its last line", one, withLastLine - 1, Planted::Nothing, listing, EFBIG});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ellipses of the run before are there to be wrongly kept.
        ASSERT_EQ(Calculate(doc, w), 0);
        ASSERT_TRUE(doc.bValEllip);
        if (!c.stations.empty())
            testsupport::writeBytes(stationList, c.stations);
        testsupport::writeBytes(victim, "someone else's file\n");
        if (c.planted == Planted::Folder)
            fs::create_directory(report);
        if (c.planted == Planted::Link)
            fs::create_symlink(victim, report);
        w.calls.clear();
        rec.messages.clear();
        std::optional<int> code;
        {
            std::optional<FileSizeLimit> full;
            if (c.room)
                full.emplace(*c.room);
            code = Calculate(doc, w);
        }
        ASSERT_TRUE(code.has_value());
        EXPECT_NE(*code, 0);
        EXPECT_EQ(count("status Tarn returns " + std::to_string(*code) + ": not calculated, no ellipses"), 1);
        EXPECT_EQ(count("status Tarn returns 0"), 0);
        const auto failed = std::find_if(w.calls.begin(), w.calls.end(),
                                         [](const std::string& call) { return call.rfind("failed ", 0) == 0; });
        ASSERT_NE(failed, w.calls.end());
        EXPECT_NE(failed->find("Program stops in "), std::string::npos) << *failed;
        EXPECT_NE(failed->find(": cannot write " + c.file.string() + ": " + std::strerror(c.error)),
                  std::string::npos)
            << *failed;
        EXPECT_EQ(count("enable 150"), 0);
        EXPECT_EQ(count("grey 150"), 1);
        EXPECT_FALSE(doc.bValEllip);
        for (int t : {net.theo0, net.theo1})
            for (int v = 0; v < 3; ++v)
                EXPECT_EQ(doc.theoList[std::size_t(t)].A[v], 0.0);
        EXPECT_EQ(doc.pointList[std::size_t(net.point4)].A[0], 0.0);
        if (c.room) {
            EXPECT_LE(fs::file_size(c.file), *c.room);
        }
        EXPECT_EQ(testsupport::readBytes(victim), "someone else's file\n");
        fs::remove(stationList);
        fs::remove(report);
    }
}

TEST(RunFailure, TheLastEightMessagesThenTheCode)
{
    const struct {
        std::vector<std::string> said;
        int code;
        std::string text;
    } cases[] = {
        {{}, -1, "Tarn returns -1"},
        {{"a", "b"}, -3, "a\r\nb\r\nTarn returns -3"},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, -4,
         "3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\nTarn returns -4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunFailureText(c.said, c.code), c.text);
}

TEST_F(Commands, AutosaveComesBeforeTheRunAndLongPathsAreRefused)
{
    doc.bAutosave = true;
    doc.bFileDirty = true;
    ASSERT_EQ(Calculate(doc, w), 0);
    ASSERT_GE(w.calls.size(), 3u);
    EXPECT_EQ(w.calls[2], "save D:\\NET.SIM");
    EXPECT_FALSE(doc.bFileDirty);

    w.calls.clear();
    // A name over the file system's 255 bytes; a long path is no refusal.
    doc.OpenName = "D:\\" + std::string(300, 'A') + ".SIM";
    EXPECT_FALSE(Calculate(doc, w).has_value());
    EXPECT_EQ(w.calls, (std::vector<std::string>{"refuse " + doc.OpenName}));
}

TEST(LumpChart, LabelsSeriesAndTitles)
{
    int lindx[2] = {2, 3}, ltime[2] = {1, 2}, lref[2] = {0, 0};
    double t1[2] = {0.002, 0.001}, t2[2] = {0.004, 0.002}, t3[2] = {0.001, 0.0};
    double zero[2] = {0.0, 0.0}, m[2] = {3e-6, 6e-6};
    result r{};
    r.nlumptrans = 2;
    r.lindx = lindx;
    r.ltime = ltime;
    r.lref = lref;
    r.lsdt1 = t1;
    r.lsdt2 = t2;
    r.lsdt3 = t3;
    r.lsdr1 = r.lsdr2 = r.lsdr3 = zero;
    r.lsdm = m;
    const LumpChart c = LumpChartOf(r, "D:\\NET.SIM");
    EXPECT_EQ(c.labels, (std::vector<std::string>{"L2 T1-0", "L3 T2-0"}));
    EXPECT_EQ(c.series[0], (std::vector<float>{0.5f, 0.25f}));
    EXPECT_EQ(c.series[1], (std::vector<float>{1.0f, 0.5f}));
    EXPECT_EQ(c.series[2], (std::vector<float>{0.25f, 0.0f}));
    EXPECT_EQ(c.series[3], (std::vector<float>{0.0f, 0.0f}));   // largest 0 divides by 1
    EXPECT_EQ(c.series[6], (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(c.titles[0], "t1,t2,t3,r1,r2,r3,k");
    EXPECT_EQ(c.titles[1], "4.0e-03,0.0e+00,6.0e-06");
    EXPECT_EQ(c.titles[2], "");
    EXPECT_EQ(c.titles[3], "D:\\NET.SIM");
}

TEST(LumpChart, RotationGoesRoundIn45DegreeSteps)
{
    int a = 0;
    for (int k = 0; k < 8; ++k) {
        a = RotatePlus(a);
        EXPECT_EQ(a, (k + 1) * 45 % 360);
    }
    EXPECT_EQ(a, 0);
    EXPECT_EQ(RotateMinus(0), 315);
    EXPECT_EQ(RotateMinus(45), 0);
}
