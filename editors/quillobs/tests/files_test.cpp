// Opening, matching against the master file, the names of versions, and the
// files the saves write.
#include "quillobsTestSupport.h"

#include "quillobsgrid.h"

#include "runinput.h"

#include <algorithm>
#include <sys/stat.h>

using namespace qbtest;
using namespace quillobs;

namespace {

struct Counts {
    int h, z, s, hgt;
};

void expectCounts(const PointEntry& p, Counts c)
{
    EXPECT_EQ(p.CountH, c.h) << p.Name;
    EXPECT_EQ(p.CountZ, c.z) << p.Name;
    EXPECT_EQ(p.CountS, c.s) << p.Name;
    EXPECT_EQ(p.CountHgt, c.hgt) << p.Name;
}

std::vector<std::string> names(const std::vector<AngleEntry>& l)
{
    std::vector<std::string> out;
    for (const auto& a : l)
        out.push_back(a.Station + "-" + a.Target);
    return out;
}

class Open : public QuillobsTest {
protected:
    frmquillobsState form;
};

} // namespace

TEST_F(Open, TheMasterInputFileWithItsMasterHasEverythingTheFileHoldsSwitchedOn)
{
    network();
    form.Form_Load(Folder + "NET.INP");
    ASSERT_TRUE(form.loaded);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(form.MasterFileName, "NET.ORG");
    EXPECT_EQ(form.InputFileName, "NET.INP");
    EXPECT_EQ(form.lblFileNameTitle, "Input File = D:\\JOBS\\NET.INP");
    EXPECT_EQ(form.lblFileVersionTitle, "Version = Master");
    EXPECT_EQ(form.Project, "Net");
    EXPECT_EQ(form.Task, "Epoch 1");

    const Lists& l = form.lists;
    ASSERT_EQ(l.Stations.size(), 3u);
    ASSERT_EQ(l.Points.size(), 3u);
    ASSERT_EQ(l.Trackers.size(), 2u);
    ASSERT_EQ(l.Totals.size(), 1u);
    ASSERT_EQ(l.Distances.size(), 1u);
    ASSERT_EQ(l.Heights.size(), 2u);
    // The angle-only total-station observation B-R, which the master lacks,
    // is kept after the master's records.
    EXPECT_EQ(names(l.Angles), (std::vector<std::string>{"C-Q", "B-R"}));
    for (const auto& s : l.Stations)
        EXPECT_TRUE(s.Selected) << s.Name;
    EXPECT_FALSE(l.Stations[2].HasCoordinates);
    EXPECT_EQ(l.Points[2].Kind, 0);
    EXPECT_EQ(l.Points[0].Kind, 3);
    for (const auto& e : l.Trackers)
        EXPECT_TRUE(e.HOn && e.ZOn && e.SOn && e.StationOn && e.TargetOn);
    EXPECT_TRUE(l.Totals[0].HOn && l.Totals[0].ZOn && l.Totals[0].SOn);
    EXPECT_DOUBLE_EQ(l.Totals[0].HWeight, 12.5);
    EXPECT_DOUBLE_EQ(l.Trackers[1].HAngle, 50.001);
    EXPECT_DOUBLE_EQ(l.Trackers[1].SDist, 53.8517);
    // The zenith angle the master marks as never observed is off.
    EXPECT_TRUE(l.Angles[0].HOn);
    EXPECT_FALSE(l.Angles[0].ZOn);
    EXPECT_TRUE(l.Angles[1].HOn && l.Angles[1].ZOn);
    EXPECT_TRUE(l.Heights[0].On && l.Heights[0].BacksightOn && l.Heights[0].ForesightOn);

    expectCounts(l.Points[0], {3, 3, 3, 2});   // P: two trackers, the total; heights A-P and P-Q
    expectCounts(l.Points[1], {1, 0, 0, 1});   // Q: C-Q's direction; P-Q
    expectCounts(l.Points[2], {1, 1, 1, 0});   // R: B-R's angles, C-R's distance
}

TEST_F(Open, AVersionSwitchesOnWhatItHolds)
{
    network();
    form.Form_Load(Folder + "NET_v01.INP");
    ASSERT_TRUE(form.loaded);
    EXPECT_EQ(form.lblFileNameTitle, "Input File = D:\\JOBS\\NET.INP");
    EXPECT_EQ(form.lblFileVersionTitle, "Version = 01");
    const Lists& l = form.lists;
    EXPECT_TRUE(l.Stations[0].Selected);
    EXPECT_FALSE(l.Stations[2].Selected);   // C
    // B-P keeps only its distance: the master's total-station record is credited.
    EXPECT_TRUE(l.Totals[0].SOn);
    EXPECT_FALSE(l.Totals[0].HOn || l.Totals[0].ZOn);
    // C-R and C-Q, which the version leaves out with C, are shown off; a
    // master that keeps no state of their parts ("OUT" records: one of an
    // earlier build) cannot say whether the user had switched them off
    // before C, so they stay off when C comes back.
    EXPECT_FALSE(l.Distances[0].SOn);
    EXPECT_FALSE(l.Distances[0].StationOn);
    EXPECT_FALSE(CellAt(l, GridKind::Distance, 1, 3).on);
    EXPECT_FALSE(l.Angles[0].HOn);
    EXPECT_FALSE(l.Angles[0].ZOn);
    EXPECT_TRUE(l.Angles[0].ZNever);
    EXPECT_FALSE(CellAt(l, GridKind::Angle, 1, 3).on || CellAt(l, GridKind::Angle, 1, 6).on);
    expectCounts(l.Points[0], {2, 2, 3, 2});
    expectCounts(l.Points[1], {0, 0, 0, 1});
    expectCounts(l.Points[2], {1, 1, 0, 0});
}

TEST_F(Open, WithoutAMasterTheAnswerDecidesWhetherOneIsWritten)
{
    write("NET.INP", kNetInp);
    ui.script = {"No"};
    form.Form_Load(Folder + "NET.INP");
    ASSERT_TRUE(form.loaded);
    EXPECT_EQ(ui.count("msgbox", "Master copy of D:\\JOBS\\NET.INP does not exist.  Create master copy?"), 1u);
    EXPECT_FALSE(exists("NET.ORG"));
    EXPECT_FALSE(exists("NET.VER"));
    // Read from the input file alone: the second tracker sight of the pair
    // takes the pair's second line of angles.
    EXPECT_EQ(form.lists.Trackers.size(), 2u);
    EXPECT_TRUE(form.lists.Trackers[0].HOn);
    EXPECT_TRUE(form.lists.Trackers[1].HOn);
    EXPECT_DOUBLE_EQ(form.lists.Trackers[1].HAngle, 50.001);

    ui.script = {"Yes"};
    form.Form_Load(Folder + "NET.INP");
    ASSERT_TRUE(exists("NET.ORG"));
    EXPECT_EQ(read("NET.VER"), crlf({"[Stations]", "[Points]", "[Tracker]", "[Total]", "[Angle]", "[Distance]",
                                    "[Height]", "[Gyro]"}));
    // The master written reads back as the same lists.
    Lists master;
    std::string p, t;
    ASSERT_TRUE(ReadMasterFile(Folder, "NET.ORG", p, t, master));
    EXPECT_EQ(p, "Net");
    EXPECT_EQ(master.Stations.size(), 3u);
    EXPECT_EQ(master.Trackers.size(), 2u);
    EXPECT_EQ(names(master.Angles), (std::vector<std::string>{"B-R", "C-Q"}));
    // The input's negative sigma is a part switched off, which the master
    // made from it keeps as observed: it can be switched on again.
    EXPECT_DOUBLE_EQ(master.Angles[1].ZWeight, 0.001);
    EXPECT_FALSE(master.Angles[1].ZNever);
    EXPECT_DOUBLE_EQ(master.Totals[0].HWeight, 12.5);
}

TEST_F(Open, AMasterLineWithTheWrongNumberOfFieldsIsLeftOutAndReported)
{
    network();
    std::vector<std::string> org = kNetOrg;
    org.insert(org.begin() + 14, "TRK A          Q          50.00000  0.00030  99.00000");
    write("NET.ORG", org);
    ui.script = {"OK"};
    form.Form_Load(Folder + "NET.INP");
    EXPECT_EQ(ui.count("msgbox", "File D:\\JOBS\\NET.ORG, line 15: a TRK record with 6 fields is left out."), 1u);
    EXPECT_EQ(form.lists.Trackers.size(), 2u);
    EXPECT_TRUE(form.loaded);
}

TEST_F(Open, AReaderFailureLeavesNothingToSave)
{
    // The master exists but the opened file does not: the "Debug" box.
    write("NET.ORG", kNetOrg);
    ui.script = {"OK", "OK"};
    form.Form_Load(Folder + "NET_v09.INP");
    EXPECT_EQ(ui.count("msgbox", "File D:\\JOBS\\NET_v09.INP does not exist!"), 1u);
    EXPECT_EQ(ui.shown.back().title, "Debug");
    EXPECT_FALSE(form.loaded);
    EXPECT_FALSE(form.cmdSave_Click());
    EXPECT_FALSE(form.cmdSaveNew_Click([](const auto&) { return std::string("Version 03"); }));
    EXPECT_FALSE(exists("NET_v03.INP"));
}

TEST_F(Open, AFileThatEndsInsideASectionIsRefusedNamingTheLine)
{
    std::vector<std::string> cut(kNetInp.begin(), kNetInp.begin() + 30);   // inside the distances
    write("NET.INP", cut);
    write("NET.ORG", kNetOrg);
    ui.script = {"OK", "OK"};
    form.Form_Load(Folder + "NET.INP");
    EXPECT_FALSE(form.loaded);
    EXPECT_EQ(ui.count("msgbox", "The input file D:\\JOBS\\NET.INP cannot be opened in the editor"), 1u);
    EXPECT_EQ(ui.count("msgbox", "ends at line 30"), 1u);
}

// Each "OUT" record gives its parts' states to the one record of its names
// and values (the second of two tracker sights of one pair; trailing blanks
// aside); one of no record's values, or of states its record has not as
// many parts for, gives none; a zenith angle never observed stays off.
TEST_F(Open, EachLeftOutRecordGivesItsStatesToItsOwnRecord)
{
    std::vector<std::string> org = kNetOrg;
    org.insert(org.end() - 1,
               {"OUT 010 TRK A          P          50.00100  0.00030  99.00100   0.00040     53.85170   0.00010  ",
                "OUT 111 TRK A          P          50.00200  0.00030  99.00100   0.00040     53.85170   0.00010",
                "out 11 ANG C          Q          20.00000  100.00000 0.00030 -0.00100",
                "OUT 11 DST C          R              25.00000   0.00200",
                "OUT 1 HGT P          Q              1.00000     0.00020"});
    write("NET.ORG", org);
    Lists l;
    std::string p, t;
    ASSERT_TRUE(ReadMasterFile(Folder, "NET.ORG", p, t, l));
    ASSERT_EQ(l.Trackers.size(), 2u);
    EXPECT_FALSE(l.Trackers[0].HOn || l.Trackers[0].ZOn || l.Trackers[0].SOn);
    EXPECT_FALSE(l.Trackers[1].HOn);
    EXPECT_TRUE(l.Trackers[1].ZOn);
    EXPECT_FALSE(l.Trackers[1].SOn);
    EXPECT_FALSE(l.Totals[0].HOn || l.Totals[0].ZOn || l.Totals[0].SOn);
    ASSERT_EQ(l.Angles.size(), 1u);
    EXPECT_TRUE(l.Angles[0].HOn);
    EXPECT_FALSE(l.Angles[0].ZOn);
    EXPECT_TRUE(l.Angles[0].ZNever);
    EXPECT_FALSE(l.Distances[0].SOn);
    EXPECT_FALSE(l.Heights[0].On);
    EXPECT_TRUE(l.Heights[1].On);
}

// A master the reading cannot take is refused naming the file and why,
// never with a run-time error naming no file; neither file changes.
TEST_F(Open, AnUnreadableMasterIsRefusedNamingTheFileAndWhy)
{
    std::string binary("\x7f"
                       "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0\x10\x10\0\0\0\0\0\0",
                       32);
    const struct {
        const char* what;
        std::string bytes;
        std::string why;
    } cases[] = {
        {"empty", "", "it is empty (0 bytes)"},
        {"binary", binary + "\n" + binary, "line 1 holds a byte that is no text (code 2)"},
        {"cut in its header", crlf({"DOLN   8 H V N   -   ORIENTATION DATA CAPTURE", "", "  PROJECT = Net"}),
         "it ends at line 3, inside its header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("NET.INP", kNetInp);
        writeBytes(native("NET.ORG"), c.bytes);
        const std::string input = read("NET.INP");
        ui.shown.clear();
        ui.script = {"OK", "OK"};
        form.Form_Load(Folder + "NET.INP");
        EXPECT_FALSE(form.loaded);
        ASSERT_FALSE(ui.shown.empty());
        EXPECT_EQ(ui.shown[0].title, "Master File Error");
        EXPECT_EQ(ui.shown[0].text,
                  "The master copy D:\\JOBS\\NET.ORG cannot be read: " + c.why + ".  Neither file is changed.");
        EXPECT_EQ(ui.count("msgbox", "Error : "), 0u);
        EXPECT_EQ(read("NET.ORG"), c.bytes);
        EXPECT_EQ(read("NET.INP"), input);
    }
}

TEST(QuillobsNames, TheMasterAndVersionNamesComeFromTheBaseName)
{
    struct Case {
        const char* file;
        const char* master;
        const char* input;
        const char* version;
    };
    const Case cases[] = {
        {"NET.INP", "NET.ORG", "NET.INP", "Master"},
        {"NET_v07.INP", "NET.ORG", "NET.INP", "07"},
        {"net_V02.inp", "net.ORG", "net.INP", "02"},
        {"MY_VAULT.INP", "MY_VAULT.ORG", "MY_VAULT.INP", "Master"},   // no two digits: no version
        {"NET_v1.INP", "NET_v1.ORG", "NET_v1.INP", "Master"},
        {"NOEXT", "NOEXT.ORG", "NOEXT", "Master"},
        {"NET.OLD.INP", "NET.ORG", "NET.OLD.INP", "Master"},
    };
    for (const Case& c : cases) {
        const FileNames n = NamesFor(c.file);
        EXPECT_EQ(n.MasterFileName, c.master) << c.file;
        EXPECT_EQ(n.InputFileName, c.input) << c.file;
        EXPECT_EQ(n.Version, c.version) << c.file;
    }
    EXPECT_EQ(VersionNameFor("NET.INP", "03"), "NET_v03.INP");
    EXPECT_EQ(VersionNameFor("net.inp", "04"), "net_v04.inp");
    EXPECT_EQ(VersionNameFor("NOEXT", "05"), "NOEXT_v05");
    EXPECT_EQ(VersionFileNameFor("NET_v05.INP"), "NET_v05.VER");
    EXPECT_EQ(VersionFileNameFor("NOEXT"), "NOEXT.VER");
}

TEST_F(QuillobsTest, TheVersionDialogOffersTheFreeNumbers)
{
    network();
    for (const char* v : {"NET_v02.INP", "NET_v05.INP", "NET_v00.INP"})
        write(v, kNetV01);
    std::vector<std::string> expected = {"Master", "Version 03", "Version 04"};
    for (int v = 6; v <= 99; ++v)
        expected.push_back("Version " + std::string(v < 10 ? "0" : "") + std::to_string(v));
    EXPECT_EQ(VersionChoices(Folder, "NET.INP"), expected);
    EXPECT_EQ(versionList(Folder, "NET.INP"),
              (std::vector<std::string>{"Master", "Version 01", "Version 02", "Version 05"}));
    // Without the master input file "Master" is not offered.
    EXPECT_EQ(VersionChoices(Folder, "OTHER.INP").front(), "Version 01");
    for (int v = 1; v <= 99; ++v)
        write("NET_v" + std::string(v < 10 ? "0" : "") + std::to_string(v) + ".INP", {"x"});
    EXPECT_EQ(VersionChoices(Folder, "NET.INP"), std::vector<std::string>{"Master"});
    fs::remove(native("NET.INP"));
    EXPECT_TRUE(VersionChoices(Folder, "NET.INP").empty());
}

// The editor offers the numbers the runner's list does not show, by the one
// list: a name's characters are its own, never a pattern ("N?T" has no
// version because "NXT_v01.INP" exists), and a version of either letter
// case counts.
TEST_F(QuillobsTest, TheVersionDialogAndTheRunnerShareOneList)
{
    for (const char* v : {"N?T.INP", "NXT_v01.INP", "N?T_V02.INP", "N?T_v03.inp"})
        write(v, kNetV01);
    EXPECT_EQ(versionList(Folder, "N?T.INP"), (std::vector<std::string>{"Master", "Version 02", "Version 03"}));
    const std::vector<std::string> choices = VersionChoices(Folder, "N?T.INP");
    ASSERT_GE(choices.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(choices.begin(), choices.begin() + 3),
              (std::vector<std::string>{"Master", "Version 01", "Version 04"}));
    EXPECT_EQ(choices.size(), 1u + 97u);
}

namespace {

class Save : public QuillobsTest {
protected:
    void SetUp() override
    {
        QuillobsTest::SetUp();
        network();
        form.SaveDate = "01/02/2027";
        form.Form_Load(Folder + "NET.INP");
        ASSERT_TRUE(form.loaded);
    }
    // Station C and point Q off (no questions: they are switched off), the
    // first tracker's zenith angle and the total-station direction off.
    void switchSome()
    {
        form.DblClick(GridKind::Stations, 3, 3, 2);
        form.DblClick(GridKind::Points, 2, 2, 2);
        form.DblClick(GridKind::Tracker, 1, 1, 6);
        form.DblClick(GridKind::Total, 1, 1, 3);
        ASSERT_TRUE(ui.shown.empty());
    }
    frmquillobsState form;
};

} // namespace

TEST_F(Save, SaveNewWritesTheVersionAndItsVersionFileInTheirLayouts)
{
    switchSome();
    ui.script = {"OK"};
    std::vector<std::string> offered;
    EXPECT_TRUE(form.cmdSaveNew_Click([&](const std::vector<std::string>& c) {
        offered = c;
        return std::string("Version 03");
    }));
    EXPECT_EQ(offered.at(1), "Version 02");   // 01 exists
    EXPECT_EQ(ui.count("msgbox", "Changes to input file D:\\JOBS\\NET_v03.INP are complete."), 1u);
    EXPECT_EQ(read("NET_v03.INP"), crlf(kExpectedV03Inp));
    EXPECT_EQ(read("NET_v03.VER"), crlf(kExpectedV03Ver));

    // The adjustment reads the version: the switched-off angles are not used,
    // the fixed marks of A and P are kept.
    const runinput::InputFile f =
        runinput::parseInputFile("NET_v03.INP", runinput::readTextLines(native("NET_v03.INP").string()));
    EXPECT_EQ(f.stations.size(), 2u);
    EXPECT_EQ(f.points.size(), 2u);
    EXPECT_EQ(f.distances.size(), 3u);
    ASSERT_EQ(f.heights.size(), 1u);
    ASSERT_EQ(f.observations.size(), 4u);
    EXPECT_LT(f.observations[0].szenith, 0);
    EXPECT_GT(f.observations[0].sdirection, 0);
    EXPECT_GT(f.observations[1].sdirection, 0);
    EXPECT_DOUBLE_EQ(f.observations[2].sdirection, -12.5);
    ASSERT_EQ(f.fixed.size(), 2u);
    EXPECT_EQ(f.fixed[0].name, "A");
    EXPECT_TRUE(f.fixed[0].hasRotation);
    EXPECT_EQ(f.fixed[1].name, "P");

    // Opened again, the version shows the same switches: each of the two
    // tracker sights of A-P takes its own record of the master.
    frmquillobsState again;
    again.Form_Load(Folder + "NET_v03.INP");
    ASSERT_TRUE(again.loaded);
    EXPECT_FALSE(again.lists.Stations[2].Selected);
    EXPECT_FALSE(again.lists.Points[1].Selected);
    EXPECT_FALSE(again.lists.Totals[0].HOn);
    EXPECT_TRUE(again.lists.Totals[0].ZOn && again.lists.Totals[0].SOn);
    EXPECT_TRUE(again.lists.Angles[1].HOn);   // B-R, still kept
    EXPECT_FALSE(again.lists.Trackers[0].ZOn);
    EXPECT_TRUE(again.lists.Trackers[1].HOn && again.lists.Trackers[1].ZOn && again.lists.Trackers[1].SOn);
}

// A direction switched off that only the input holds (B-R, which the
// master lacks) is kept in the master, so that the next opening can switch
// it on again; the master is written only once the save's lines read back,
// and a save the read-back refuses writes neither file.
TEST_F(Save, WhatTheMasterLacksIsKeptThereOnlyWhenTheSaveGoesThrough)
{
    auto br = [](const Lists& l) {
        for (size_t i = 0; i < l.Angles.size(); ++i)
            if (l.Angles[i].Station == "B" && l.Angles[i].Target == "R")
                return static_cast<int>(i + 1);
        return 0;
    };
    const int row = br(form.lists);
    ASSERT_GT(row, 0);
    form.DblClick(GridKind::Angle, row, row, 3);
    ASSERT_FALSE(form.lists.Angles[static_cast<size_t>(row - 1)].HOn);
    const std::string org = read("NET.ORG"), inp = read("NET.INP");
    ASSERT_EQ(org.find("ANG B          R"), std::string::npos);
    // A coordinate no line of the run input can hold: the read-back refuses.
    const double z = form.lists.Points[0].Z;
    form.lists.Points[0].Z = 1e9;
    ui.script = {"Yes", "OK"};
    EXPECT_FALSE(form.cmdSave_Click());
    EXPECT_EQ(ui.shown.back().title, "Input File Not Saved");
    EXPECT_EQ(read("NET.ORG"), org);
    EXPECT_EQ(read("NET.INP"), inp);

    form.lists.Points[0].Z = z;
    ui.script = {"Yes", "OK"};
    ASSERT_TRUE(form.cmdSave_Click());
    EXPECT_NE(read("NET.ORG").find("ANG B          R          80.00000  101.00000 0.00030 0.00040"), std::string::npos);
    EXPECT_NE(read("NET.INP").find("B         R          80.00000  101.00000 -0.00030 0.00040"), std::string::npos);
    frmquillobsState again;
    again.Form_Load(Folder + "NET.INP");
    ASSERT_TRUE(again.loaded);
    const int back = br(again.lists);
    ASSERT_GT(back, 0);
    EXPECT_FALSE(again.lists.Angles[static_cast<size_t>(back - 1)].HOn);
    again.DblClick(GridKind::Angle, back, back, 3);
    EXPECT_TRUE(again.lists.Angles[static_cast<size_t>(back - 1)].HOn);
}

// The master another user owns, in a folder everybody may write to: the
// save that must write it anew (station C off) is refused naming the
// master and whose file it is, writes nothing, says nothing is complete,
// and leaves the editor open with the user's changes.
TEST_F(Open, ASaveWhoseMasterCannotBeWrittenWritesNothingAndKeepsTheChanges)
{
    network();
    ASSERT_EQ(::chmod(box.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(native("").c_str(), 01777), 0);
    ASSERT_EQ(::chmod(native("NET.INP").c_str(), 0666), 0);
    ASSERT_TRUE(testsupport::giveToAnotherUser(native("NET.ORG")));
    const std::string org = read("NET.ORG"), inp = read("NET.INP");
    const std::string said = testsupport::runAsThirdUser([&] {
        ui.shown.clear();
        ui.script = {};
        frmquillobsState f;
        f.Form_Load(Folder + "NET.INP");
        if (!f.loaded)
            return std::string("not loaded");
        f.DblClick(GridKind::Stations, 3, 3, 2);
        ui.script = {"Yes", "OK"};
        std::string out = f.cmdSave_Click() ? "saved" : "not saved";
        out += f.HasChanges() ? ", changes kept" : ", changes lost";
        for (const auto& shown : ui.shown)
            out += "\n" + shown.title + "|" + shown.text;
        return out;
    });
    EXPECT_EQ(said.rfind("not saved, changes kept\nAre You Sure|", 0), 0u) << said;
    EXPECT_NE(said.find("Program Error|Error : 70"), std::string::npos) << said;
    EXPECT_NE(said.find("file D:\\JOBS\\NET.ORG: another user's file"), std::string::npos) << said;
    EXPECT_EQ(said.find("are complete"), std::string::npos) << said;
    EXPECT_EQ(read("NET.ORG"), org);
    EXPECT_EQ(read("NET.INP"), inp);
}

TEST_F(Save, SaveAsksFirstAndWritesTheOpenedFile)
{
    ui.script = {"No"};
    EXPECT_FALSE(form.cmdSave_Click());
    EXPECT_EQ(read("NET.INP"), crlf(kNetInp));
    ui.script = {"Yes", "OK"};
    EXPECT_TRUE(form.cmdSave_Click());
    EXPECT_EQ(ui.shown.back().title, "Changes Complete");
    EXPECT_EQ(read("NET.VER"), crlf({"[Stations]", "[Points]", "[Tracker]", "[Total]", "[Angle]", "[Distance]",
                                    "[Height]", "[Gyro]"}));
    // Everything is written back in the file's order; only the date
    // changes, though the master lacks B-R.
    std::vector<std::string> expected = kNetInp;
    expected[4] = "     DATE = 01/02/2027";
    EXPECT_EQ(read("NET.INP"), crlf(expected));
}

TEST_F(Save, SaveNewMasterAsksBeforeOverwritingTheMasterInputFile)
{
    switchSome();
    // No: the master input file stays as it was.
    ui.script = {"No"};
    EXPECT_FALSE(form.cmdSaveNew_Click([](const auto&) { return std::string("Master"); }));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Are You Sure");
    EXPECT_EQ(ui.shown[0].text, "Are you sure?  This will overwrite the master input file D:\\JOBS\\NET.INP.");
    EXPECT_EQ(read("NET.INP"), crlf(kNetInp));
    // Yes: it is written.
    ui.script = {"Yes", "OK"};
    EXPECT_TRUE(form.cmdSaveNew_Click([](const auto&) { return std::string("Master"); }));
    EXPECT_NE(read("NET.INP"), crlf(kNetInp));
    EXPECT_EQ(ui.count("msgbox", "Changes to input file D:\\JOBS\\NET.INP are complete."), 1u);
}

TEST_F(Save, CancelInTheDialogWritesNothingAndAFailedWriteKeepsTheEditorOpen)
{
    EXPECT_FALSE(form.cmdSaveNew_Click([](const auto&) { return std::string(); }));
    EXPECT_FALSE(exists("NET_v02.INP"));
    // Version 02 cannot be written: a folder has its name.
    fs::create_directories(native("NET_v02.INP"));
    ui.script = {"OK"};
    EXPECT_FALSE(form.cmdSaveNew_Click([](const auto&) { return std::string("Version 02"); }));
    EXPECT_EQ(ui.shown.back().title, "Program Error");
    EXPECT_EQ(ui.count("msgbox", "basquillobs-WriteInputFile"), 1u);
    EXPECT_EQ(ui.count("msgbox", "are complete"), 0u);
    EXPECT_FALSE(exists("NET_v02.VER"));
    EXPECT_TRUE(fs::is_directory(native("NET_v02.INP")));
}

TEST(QuillobsWriter, LongNamesAreRefusedAndAHeightFromAStationFollowsItsEnds)
{
    testsupport::Sandbox box{"quillobs"};
    box.mapDrives({'D'});
    fs::create_directories(box.drive('D') / "JOBS");
    Lists l;
    auto station = [&](const std::string& name, bool coords) {
        StationEntry s;
        s.Name = name;
        s.Selected = true;
        s.HasCoordinates = coords;
        s.Z = 1234567.891;
        l.Stations.push_back(s);
    };
    auto point = [&](const std::string& name) {
        PointEntry p;
        p.Name = name;
        p.Selected = true;
        p.Kind = 3;
        p.X = -5.5;
        l.Points.push_back(p);
    };
    station("STATION09", true);     // 9 characters: fills its room
    station("STATION010", true);    // 10: past the coordinates' column
    station("STATION0011", false);
    point("POINT0009");
    point("POINT00010");
    point("POINT000011");
    TrackerEntry k;
    k.Station = "STATION010";
    k.Target = "POINT000011";
    k.HAngle = 12;
    k.ZAngle = 99;
    k.HWeight = 12.5;
    k.ZWeight = 0.5;
    k.SDist = 10;
    k.SWeight = 0.001;
    k.HOn = k.ZOn = k.SOn = true;
    l.Trackers.push_back(k);
    HeightEntry h;
    h.Backsight = "STATION0011";
    h.Foresight = "POINT00010";
    h.HgtDiff = -1.25;
    h.HgtWeight = 0.0002;
    h.On = true;
    l.Heights.push_back(h);
    // The run reads names of 8 characters: the save is refused, naming
    // what the run would not read back, and nothing is written.
    plat::ScriptedUi ui;
    plat::ScopedUi scoped{&ui};
    ui.script = {"OK"};
    EXPECT_FALSE(WriteInputFile("D:\\JOBS\\", "LONG.INP", "P", "T", l));
    EXPECT_FALSE(fs::exists(box.drive('D') / "JOBS" / "LONG.INP"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Input File Not Saved");
    EXPECT_NE(ui.shown[0].text.find("of at most 8 characters"), std::string::npos) << ui.shown[0].text;
    // Switched off, its station takes it out of the file and into the version file.
    l.Stations[2].Selected = false;
    const std::vector<std::string> ver = VersionFileLines(l);
    EXPECT_NE(std::find(ver.begin(), ver.end(), "STATION0011 POINT00010"), ver.end());
    const std::vector<std::string> inp = InputFileLines("P", "T", l, {}, "d");
    const auto heading = std::find(inp.begin(), inp.end(), "Height differences");
    ASSERT_NE(heading, inp.end());
    EXPECT_EQ(*(heading + 1), "END");
}

TEST(QuillobsWriter, EmptyListsGiveTheBareLayouts)
{
    const Lists l;
    const std::vector<std::string> inp = InputFileLines("Net", "T", l, {}, "12/12/2026");
    EXPECT_EQ(inp.size(), 23u);
    EXPECT_EQ(inp[2], "  PROJECT = Net");
    EXPECT_EQ(MasterFileLines("Net", "T", l, "12/12/2026").size(), 9u);
    EXPECT_EQ(VersionFileLines(l).size(), 8u);
}

TEST(QuillobsReader, StationRotationsCaseAndHeaderValues)
{
    testsupport::Sandbox box{"quillobs"};
    box.mapDrives({'D'});
    fs::create_directories(box.drive('D') / "JOBS");
    // Names in their columns as the run reads them, in their own letter case.
    testsupport::writeBytes(box.drive('D') / "JOBS" / "R.INP", crlf({"title",
                                                                     "",
                                                                     "  project =  Two  blanks",
                                                                     "TASK=X",
                                                                     "     task = T",
                                                                     "date = d",
                                                                     "listing = stats",
                                                                     "",
                                                                     "Theodolite Stations",
                                                                     "s1       10.0 20.0 30.0 1.1 2.2 3.3",
                                                                     "",
                                                                     "END",
                                                                     "Object Points",
                                                                     "p1",
                                                                     "",
                                                                     "end",
                                                                     "Distances ",
                                                                     "s1        p1       5 0.1",
                                                                     "end",
                                                                     "Height differences",
                                                                     "end",
                                                                     "Observations",
                                                                     "s1        p1       1 2 3 4",
                                                                     "s1        x9       1 2 3 4",
                                                                     "end",
                                                                     "Control Information",
                                                                     "Fixed Coordinates",
                                                                     "NOBODY   1 2 3 0 0 0",
                                                                     "end",
                                                                     "Relative error point pairs",
                                                                     "END"}));
    Lists l;
    std::string p, t;
    Kept kept;
    ASSERT_TRUE(ReadInputFile("D:\\JOBS\\", "R.INP", p, t, l, &kept));
    EXPECT_EQ(p, " Two  blanks");   // one blank after "=" is dropped, the rest kept
    EXPECT_EQ(t, "T");
    ASSERT_EQ(l.Stations.size(), 1u);
    EXPECT_EQ(l.Stations[0].Name, "s1");
    EXPECT_DOUBLE_EQ(l.Stations[0].Roll, 1.1);
    EXPECT_DOUBLE_EQ(l.Stations[0].Pitch, 2.2);
    EXPECT_DOUBLE_EQ(l.Stations[0].Yaw, 3.3);
    EXPECT_EQ(l.Totals.size(), 1u);   // a distance and an observation line
    ASSERT_EQ(l.Angles.size(), 1u);
    EXPECT_EQ(l.Angles[0].Target, "x9");
    ASSERT_EQ(kept.fixed.size(), 1u);
    EXPECT_EQ(kept.fixed[0].lines, std::vector<std::string>{"NOBODY   1 2 3 0 0 0"});
}

namespace {

// An input file as the input builder writes it: `points` targets in a strip,
// the first `sighted` of them sighted from their stations with direction,
// zenith angle and distance, so every sight is a total-station observation.
std::vector<std::string> stripInput(int stations, int points, int sighted)
{
    char b[160];
    std::vector<std::string> l(kNetInp.begin(), kNetInp.begin() + 8);
    l.push_back("Theodolite Stations");
    for (int s = 0; s < stations; ++s) {
        std::snprintf(b, sizeof b, "%-9s%14.5f %14.5f %14.5f", ("S" + std::to_string(s)).c_str(), 10.0 * s, 0.0, 1.5);
        l.insert(l.end(), {b, "                1.00E+03       1.00E+03       1.00E+03"});
    }
    l.push_back("END");
    l.push_back("Object Points");
    for (int p = 0; p < points; ++p)
        l.insert(l.end(), {"T" + std::to_string(p), ""});
    l.insert(l.end(), {"END", "Distances "});
    const int per = (sighted + stations - 1) / stations;
    for (int p = 0; p < sighted; ++p) {
        std::snprintf(b, sizeof b, "%-10s%-10s%13.5f%10.5f", ("S" + std::to_string(p / per)).c_str(),
                      ("T" + std::to_string(p)).c_str(), 3.0 + (p % 7) * 0.125, 0.001);
        l.push_back(b);
    }
    l.insert(l.end(), {"END", "Height differences", "END", "Observations"});
    for (int p = 0; p < sighted; ++p) {
        std::snprintf(b, sizeof b, "%-10s%-10s%9.5f  %9.5f %7.5f%8.5f", ("S" + std::to_string(p / per)).c_str(),
                      ("T" + std::to_string(p)).c_str(), (p % 400) * 0.99, 100.0 + (p % 11) * 0.01, 0.0003, 0.0004);
        l.push_back(b);
    }
    l.insert(l.end(), {"END", "Control Information", "Fixed Coordinates", "END", "Relative error point pairs", "END"});
    return l;
}

} // namespace

// The lists were once capped at 32,767 records, a limit of old list
// controls that no file carries: a file of more opens whole, and saved
// without an edit it keeps every line but the date.
TEST_F(QuillobsTest, AFileOfMoreThan32767RecordsOpensWholeAndSavesBackUnchanged)
{
    const int points = 33000, sighted = 2000;
    std::vector<std::string> inp = stripInput(40, points, sighted);
    write("BIG.INP", inp);
    frmquillobsState form;
    form.SaveDate = "01/02/2027";
    ui.script = {"Yes"};   // a master is written
    form.Form_Load(Folder + "BIG.INP");
    ASSERT_TRUE(form.loaded);
    ASSERT_EQ(form.lists.Points.size(), size_t(points));
    ASSERT_EQ(form.lists.Totals.size(), size_t(sighted));
    EXPECT_EQ(form.lists.Stations.size(), 40u);
    // A sighted target is counted once for each of the three parts.
    const PointEntry& last = form.lists.Points[sighted - 1];
    EXPECT_EQ(last.CountH + last.CountZ + last.CountS, 3);
    EXPECT_EQ(form.lists.Points[sighted].CountS, 0);

    ui.script = {"Yes", "OK"};
    ASSERT_TRUE(form.cmdSave_Click());
    inp[4] = "     DATE = 01/02/2027";
    EXPECT_TRUE(read("BIG.INP") == crlf(inp));

    // Opened again with its master, nothing is switched off.
    frmquillobsState again;
    again.Form_Load(Folder + "BIG.INP");
    ASSERT_TRUE(again.loaded);
    EXPECT_EQ(again.lists.Points.size(), size_t(points));
    EXPECT_EQ(again.lists.Totals.size(), size_t(sighted));
    EXPECT_TRUE(std::all_of(again.lists.Totals.begin(), again.lists.Totals.end(),
                            [](const TotalEntry& e) { return e.HOn && e.ZOn && e.SOn && e.StationOn && e.TargetOn; }));
}
