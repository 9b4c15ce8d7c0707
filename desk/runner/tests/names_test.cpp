// Run-file names, Browse, the banner's lines and the version viewer's file
// reading.
#include "runnerFixture.h"

using namespace runnertest;

namespace {

TEST(RunnerNames, FilesOfARunShareTheBaseOfTheFileName)
{
    struct Case {
        std::string input, par, out, v03;
    };
    // Each case reads across as input, .PAR, .OUT and version 03 names. The base ends at the file
    // name's first dot, so "NET.X.INP" gives "NET.PAR", while VersionOf puts "_v03" at that same
    // dot to give "NET_v03.X.INP". A name with no dot takes the extension whole.
    const Case cases[] = {
        {"D:\\A\\NET.INP", "D:\\A\\NET.PAR", "D:\\A\\NET.OUT", "D:\\A\\NET_v03.INP"},
        // A dot in a folder stays in the folder.
        {"D:\\A.1\\ADJUST\\NET.INP", "D:\\A.1\\ADJUST\\NET.PAR", "D:\\A.1\\ADJUST\\NET.OUT",
         "D:\\A.1\\ADJUST\\NET_v03.INP"},
        {"D:\\A\\NET", "D:\\A\\NET.PAR", "D:\\A\\NET.OUT", "D:\\A\\NET_v03"},
        {"D:\\A\\NET.X.INP", "D:\\A\\NET.PAR", "D:\\A\\NET.OUT", "D:\\A\\NET_v03.X.INP"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desk::RunFile(c.input, "PAR"), c.par) << c.input;
        EXPECT_EQ(desk::RunFile(c.input, "OUT"), c.out) << c.input;
        EXPECT_EQ(desk::VersionOf(c.input, "03"), c.v03) << c.input;
    }
    std::string nn;
    // VersionNumber takes the digits after "Version " only when they are written together;
    // "Master" and split digits return false.
    EXPECT_TRUE(desk::VersionNumber("Version 03", nn));
    EXPECT_EQ(nn, "03");
    EXPECT_FALSE(desk::VersionNumber("Master", nn));
    EXPECT_FALSE(desk::VersionNumber("Version 0 3", nn));
}

TEST(RunnerNames, OnlyABaseEndingInUnderscoreVAndTwoDigitsIsAVersion)
{
    // Each pair is a version name and the master it maps to. The "v" may be either case, the
    // master's base keeps its case, and the master always ends in ".INP", even for an ".ORG"
    // version.
    const std::pair<const char*, const char*> versions[] = {
        {"NET_v02.INP", "NET.INP"}, {"net_V10.inp", "net.INP"}, {"A_B_v99.ORG", "A_B.INP"}};
    for (const auto& [name, master] : versions) {
        std::string m;
        EXPECT_TRUE(desk::IsVersionName(name, &m)) << name;
        EXPECT_EQ(m, master);
    }
    // These are rejected: a plain underscore, letters or a single digit after "_v", a character
    // between the digits and the dot, a name with no suffix, and a bare "_v".
    for (const char* name : {"MY_VALLEY.INP", "NET_vAB.INP", "NET_v2.INP", "NET.INP", "NET_v02X.INP", "_v"})
        EXPECT_FALSE(desk::IsVersionName(name)) << name;
}

TEST_F(RunnerTest, BrowseSelectsTheMasterOfAVersionOrMasterFile)
{
    // The files exist in the fixture's adjust folder, which the dialog sees as D:\SURV\ADJUST\.
    // LONE.ORG has no LONE.INP beside it, and GONE_v01.INP has no GONE.INP master.
    spit(adjust / "NET_v02.INP", "x\r\n");
    spit(adjust / "MY_VALLEY.INP", "x\r\n");
    spit(adjust / "LONE.ORG", "x\r\n");
    spit(adjust / "GONE_v01.INP", "x\r\n");
    struct Case {
        std::string chosen, input, box;
    };
    const std::string d = "D:\\SURV\\ADJUST\\";
    // Each case is the file picked in the dialog, the input box that results, and the first
    // message box, if any. An empty pick leaves everything unchanged.
    const Case cases[] = {
        {d + "NET_v02.INP", d + "NET.INP", ""},
        {d + "MY_VALLEY.INP", d + "MY_VALLEY.INP", ""},
        {d + "NET.INP", d + "NET.INP", ""},
        {d + "LONE.ORG", "",
         "Input File Error|No *.INP file exists for this master file " + d + "LONE.ORG.  Please correct."},
        {d + "GONE_v01.INP", "",
         "Input File Error|No *.INP master file exists for this version file " + d + "GONE_v01.INP.  Please correct."},
        {"", "", ""},   // cancelled
    };
    for (const Case& c : cases) {
        desk::TarnForm form;
        form.Load();
        ui.shown.clear();
        // The script answers dialogs in order: first the file picked, then "OK" for an error box
        // when one is expected.
        ui.script = {c.chosen};
        if (!c.box.empty())
            ui.script.push_back("OK");
        form.Browse();
        EXPECT_EQ(form.txtInput, c.input) << c.chosen;
        const auto shown = boxes();
        EXPECT_EQ(shown.empty() ? "" : shown[0], c.box) << c.chosen;
        // A successful pick resets the version list to "Master" at index 0 and saves the folder,
        // with its trailing backslash, as the Last Path.
        if (!c.input.empty()) {
            EXPECT_EQ(form.versionIndex, 0);
            EXPECT_EQ(form.versions.at(0), "Master");
            EXPECT_EQ(ReadINI("kd_kalmor.ini", "Last Path", "Kalmor"), d);
        }
    }
}

TEST_F(RunnerTest, BrowseListsInputAndMasterFilesFirstAndStartsInTheInputsFolder)
{
    desk::TarnForm form;
    form.Load();
    form.txtInput = "D:\\SURV\\ADJUST\\NET.INP";
    ui.shown.clear();
    // An empty answer cancels the dialog, so only the dialog's own arguments are checked.
    ui.script = {""};
    form.Browse();
    // The check uses ASSERT so that back() below is known to be that one file dialog.
    ASSERT_EQ(ui.count("file"), 1u);
    // The detail shows the title, the folder of the current input, an empty default name, then the
    // filter label and pattern pairs.
    EXPECT_EQ(ui.shown.back().detail,
              "Open|D:\\SURV\\ADJUST\\||Input Files (*.INP)|*.inp|Master Files (*.ORG)|*.org|All Files (*.*)|*.*");
}

TEST_F(RunnerTest, InputBoxStatesFollowTheFile)
{
    desk::TarnForm form;
    form.Load();
    // With no input loaded, Dbs is offered while Xyz and Acad are not.
    EXPECT_FALSE(form.exportEntry(desk::Export::Xyz).enabled);
    EXPECT_TRUE(form.exportEntry(desk::Export::Dbs).enabled);
    EXPECT_FALSE(form.exportEntry(desk::Export::Acad).enabled);
    // The listing NET.OUT must exist for the Zemo export to be enabled after SetInput.
    spit(adjust / "NET.OUT", "x\r\n");
    form.SetInput(input);
    EXPECT_TRUE(form.chkInputFile.enabled && form.cmbVersionEnabled && form.cmdViewVersionEnabled);
    EXPECT_TRUE(form.chkParFile.enabled);
    EXPECT_TRUE(form.parRed);
    EXPECT_TRUE(form.exportEntry(desk::Export::Zemo).enabled);
    // Both are checked here so that clearing the input shows Xyz losing its check while Dbs keeps
    // its.
    form.exportEntry(desk::Export::Xyz).checked = form.exportEntry(desk::Export::Dbs).checked = true;
    // Emptying keeps the export entries; a missing file disables three.
    form.SetInput("");
    EXPECT_TRUE(form.exportEntry(desk::Export::Zemo).enabled);
    EXPECT_FALSE(form.exportEntry(desk::Export::Xyz).checked);
    EXPECT_TRUE(form.exportEntry(desk::Export::Dbs).checked);
    EXPECT_EQ(form.lblPar, "");
    // The path names a file that does not exist, so the entries tied to the file are disabled.
    form.SetInput("D:\\SURV\\ADJUST\\NONE.INP");
    EXPECT_FALSE(form.exportEntry(desk::Export::Zemo).enabled);
    EXPECT_FALSE(form.chkInputFile.enabled);
    EXPECT_TRUE(form.chkParFile.enabled);   // stays as a version choice left it
    // Without a listing an export ends before it asks for anything.
    EXPECT_EQ(form.ExportFile(desk::Export::Dbs), -1);
    EXPECT_TRUE(ui.shown.empty());
}

TEST(RunnerBanner, LettersAndRulesKeepTheirWidths)
{
    // The arguments are project, task, run date and run time. The result is 24 lines: letter rows
    // 1–10, rules, blank lines of one space, and the date and time lines.
    const auto b = desk::BannerLines(" P", " T", "12/12/2026", "20:00:00");
    ASSERT_EQ(b.size(), 24u);
    const std::string rule = "  " + std::string(50, '_');
    for (int i : {11, 14, 23})
        EXPECT_EQ(b[static_cast<size_t>(i)], rule);
    for (int i : {0, 12, 15, 17, 19, 21})
        EXPECT_EQ(b[static_cast<size_t>(i)], " ");
    EXPECT_EQ(b[20], "  Run Date = 12/12/2026");
    EXPECT_EQ(b[22], "  Run Time = 20:00:00");
    const std::string letters = "TARN";
    for (int row = 1; row <= 10; ++row) {
        const std::string& l = b[static_cast<size_t>(row)];
        ASSERT_EQ(l.size(), 52u) << row;
        for (size_t c = 0; c < l.size(); ++c) {
            // The first two columns get cell 9, so they must be blank. After them each letter has
            // a 13-column cell of 11 stroke columns and a 2-column gap. For example, column 15
            // falls in cell 1, column 0, an 'A'; column 26 falls in cell 1, column 11, a gap. A
            // 52-character row leaves the last cell without its gap.
            const size_t cell = c < 2 ? 9 : (c - 2) / 13, inCell = c < 2 ? 99 : (c - 2) % 13;
            const char expected = cell < 4 && inCell < 11 ? letters[cell] : ' ';
            EXPECT_TRUE(l[c] == ' ' || l[c] == expected) << "row " << row << " column " << c;
        }
    }
    // Top bar of the T and curved top of the A: 11 and 7 strokes.
    EXPECT_EQ(b[1].substr(2, 11), std::string(11, 'T'));
    EXPECT_EQ(b[1].substr(15, 11), "  AAAAAAA  ");
    EXPECT_EQ(b[2].substr(15, 11), " AAAAAAAAA ");
}

TEST_F(RunnerTest, ProjectAndTaskComeFromTheHeader)
{
    struct Case {
        std::string text, project, task;
    };
    // The value is everything after "=", leading space kept, and the key may be in lower case.
    // "PROJECT=x" with no space before "=" is not read, but "TASK =y" is. With two PROJECT lines
    // the later one wins and the TASK after them stays empty. An empty file gives both empty.
    const Case cases[] = {
        {"T\r\n\r\n  PROJECT = NET1\r\n TASK = ALIGN\r\n", " NET1", " ALIGN"},
        {"T\r\nproject = x\r\n", " x", ""},
        {"T\r\nPROJECT=x\r\nTASK =y\r\n", "", "y"},
        {"T\r\nPROJECT = a\r\nPROJECT = b\r\nTASK = c\r\n", " b", ""},
        {"T\r\n", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        spit(adjust / "H.INP", c.text);
        std::string project, task;
        desk::ReadProjectTask("D:\\SURV\\ADJUST\\H.INP", project, task);
        EXPECT_EQ(project, c.project) << c.text;
        EXPECT_EQ(task, c.task) << c.text;
    }
}

TEST_F(RunnerTest, ViewerShowsTheVersionFileBySection)
{
    // The master's version file has all eight section headers and no entries.
    spit(adjust / "NET.VER", "[Stations]\r\n[Points]\r\n[Tracker]\r\n[Total]\r\n[Angle]\r\n[Distance]\r\n[Height]\r\n"
                             "[Gyro]\r\n");
    spit(adjust / "NET_v03.INP", "x\r\n");
    // Entries fall under the section header above them. The last line has no line end and is still
    // read.
    spit(adjust / "NET_v03.VER", "[Stations]\r\nS2\r\n[Points]\r\nP1\r\nP7\r\n[Tracker]\r\n[Total]\r\n"
                                 "S1        P3        All\r\n[Angle]\r\n[Distance]\r\n[Height]\r\n[Gyro]\r\nS1 G9");
    desk::OpenInputForm viewer;
    viewer.Load();
    // The version text is set before the directory, so the list built from NET_v03.INP can select
    // it, at index 1.
    viewer.SetVersion("Version 03");
    viewer.SetDirectory(input);
    EXPECT_EQ(viewer.lblPath, "D:\\SURV\\ADJUST\\");
    EXPECT_EQ(viewer.lblMaster, "NET.INP");
    EXPECT_EQ(viewer.versions, (std::vector<std::string>{"Master", "Version 03"}));
    EXPECT_EQ(viewer.versionIndex, 1);
    // The lists follow the section order: 0 Stations, 1 Points, 3 Total, 7 Gyro.
    EXPECT_EQ(viewer.lists[0], std::vector<std::string>{"S2"});
    EXPECT_EQ(viewer.lists[1], (std::vector<std::string>{"P1", "P7"}));
    EXPECT_EQ(viewer.lists[3], std::vector<std::string>{"S1        P3        All"});
    EXPECT_EQ(viewer.lists[7], std::vector<std::string>{"S1 G9"});
    viewer.SelectVersion(0);   // the master's file: eight empty lists
    for (const auto& l : viewer.lists)
        EXPECT_TRUE(l.empty());

    // A text no entry matches selects nothing; a missing file is said.
    desk::OpenInputForm other;
    // This form skips Load, and its version text matches no entry in the list.
    other.SetVersion("Version 07");
    other.SetDirectory(input);
    EXPECT_EQ(other.versionIndex, -1);
    // Removing NET_v03.VER makes selecting index 1 show the not-found box; the scripted "OK"
    // answers it.
    fs::remove(adjust / "NET_v03.VER");
    ui.script = {"OK"};
    other.SelectVersion(1);
    EXPECT_EQ(boxes().at(0), "Version File Not Found|Version file does not exists.  Can not display version "
                             "differences.");
    EXPECT_TRUE(other.lists[0].empty());

    // A file that ends early shows the sections read.
    spit(adjust / "CUT.VER", "[Stations]\r\nS1\r\n[Points]\r\nP1\r\n");
    // The file stops after Points, so the later sections come back empty.
    const auto cut = desk::ReadVersionFile("D:\\SURV\\ADJUST\\", "CUT.VER");
    EXPECT_EQ(cut[1], std::vector<std::string>{"P1"});
    EXPECT_TRUE(cut[2].empty());
    // A one-digit version is padded to two digits, and "Master" gives the plain base name.
    EXPECT_EQ(desk::VersionFileName("NET1.INP", "Version 3"), "NET1_v03.VER");
    EXPECT_EQ(desk::VersionFileName("NET1.INP", "Master"), "NET1.VER");
}

} // namespace

namespace {

TEST_F(RunnerTest, HomeKeepsAFolderTypedInTheInputBoxOnly)
{
    // The old Last Path shows whether Home wrote anything.
    WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", "D:\\OLD\\");
    desk::TarnForm form;
    form.Load();
    form.SetInput(input);
    form.Home();   // an input file is no folder
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Last Path", "Kalmor"), "D:\\OLD\\");
    // The typed folder has no trailing backslash; the path Home saves gains one.
    form.SetInput("D:\\SURV\\ADJUST");
    form.Home();
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Last Path", "Kalmor"), "D:\\SURV\\ADJUST\\");
}

} // namespace
