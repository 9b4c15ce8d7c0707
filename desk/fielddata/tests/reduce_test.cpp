// The reduction set-up: parameter files, indicators, tabs and the run's refusals.
#include "fieldFixture.h"

#include "kalmor/paths.h"

#include "EpochRule.h"

using namespace fieldtest;

namespace {

std::vector<std::string> tok(const std::string& line)
{
    std::vector<std::string> t;
    Tokenize(t, line);
    return t;
}

std::string crlfLines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

class ReduceSetup : public FieldTest {
protected:
    std::string F;
    fs::path dir, param;
    void SetUp() override
    {
        FieldTest::SetUp();
        F = folderD("S");
        dir = driveD / "S";
        param = driveD / "LOCAL" / "PARAM";
    }
};

TEST_F(ReduceSetup, ParameterFilesOfEveryKind)
{
    ASSERT_EQ(gParamPath, "D:\\LOCAL\\PARAM\\");
    ASSERT_EQ(gCalibPath, "D:\\KALMOR\\CALIB\\");
    const std::string C = "D:\\KALMOR\\CALIB\\EDM\\E1\\";
    struct Case {
        std::string param, reduce, calib, epoch, file;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        // The kind may be written in lower case: the fields are upper case.
        {"angle direct.prm", "P.EXE REDIR.RES ZENITH.RES", "", "none", "DIRECT.PRM",
         {"D:\\S\\", "D:\\S\\SRV1.IDX", "D:\\S\\REDIR.RES", "D:\\S\\ZENITH.RES"}},
        {"DISTANCE DIST.PRM CAL1.DAT CAL2.DAT", "P.EXE R1.RES R2.RES R3.RES", "EDM", "E1", "DIST.PRM",
         {"D:\\S\\", "D:\\S\\SRV1.IDX", "D:\\S\\CAL1.DAT", "D:\\S\\BM.DAT", C + "CAL2.DAT", "D:\\S\\LEVRED.LST",
          "D:\\S\\HEIGHTS.DAT", C + "CAL1.DAT", "D:\\S\\R1.RES", "D:\\S\\R2.RES", "D:\\S\\R3.RES", C + "CAL2.DAT"}},
        // No calibration type: the folder is the calibration path, "\", "none", "\".
        {"LEVEL LEV.PRM A.CAL B.CAL", "P.EXE L1.RES L2.RES", "", "none", "LEV.PRM",
         {"D:\\S\\", "D:\\S\\SRV1.IDX", "D:\\S\\L1.RES", "D:\\S\\L2.RES", "D:\\S\\INVLEVEL.IVL",
          "D:\\KALMOR\\CALIB\\\\none\\", "D:\\KALMOR\\CALIB\\\\none\\A.CAL", "D:\\KALMOR\\CALIB\\\\none\\B.CAL"}},
        {"TOTAL TRAK.PRM", "P.EXE TRAK.RES", "", "none", "TRAK.PRM",
         {"D:\\S\\", "D:\\S\\SRV1.IDX", "D:\\S\\TRAK.RES"}},
        {"OTHER OTHER.PRM X Y", "P.EXE A.RES B.RES", "EDM", "E1", "OTHER.PRM", {"D:\\S\\", "D:\\S\\SRV1.IDX"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        // A longer file of the same name is replaced, never appended to.
        spit(param / c.file, std::string(400, 'x'));
        EXPECT_EQ(desk::WriteParamFile(F, tok(c.param), tok(c.reduce), "SRV1.IDX", c.calib, c.epoch),
                  "D:\\LOCAL\\PARAM\\" + c.file);
        EXPECT_EQ(slurp(param / c.file), crlfLines(c.lines));
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ReduceSetup, DistanceCopiesTheSampleHeightsFileOnlyWhenTheFolderHasNone)
{
    const fs::path sample = fs::path(plat::appPathNative()) / "samples" / "temp" / "HEIGHTS.DAT";
    ASSERT_TRUE(fs::exists(sample)) << sample;
    const auto P = tok("DISTANCE DIST.PRM A B"), R = tok("P.EXE R1 R2 R3");
    EXPECT_FALSE(desk::WriteParamFile(F, P, R, "I.IDX", "", "none").empty());
    EXPECT_TRUE(fs::exists(dir / "HEIGHTS.DAT"));
    EXPECT_EQ(slurp(dir / "HEIGHTS.DAT"), slurp(sample));
    spit(dir / "HEIGHTS.DAT", "OWN");
    EXPECT_FALSE(desk::WriteParamFile(F, P, R, "I.IDX", "", "none").empty());
    EXPECT_EQ(slurp(dir / "HEIGHTS.DAT"), "OWN");
}

TEST_F(ReduceSetup, AMissingFieldEndsTheWriteThroughTheErrorRoutine)
{
    // DISTANCE with two reduction fields: line 10 fails, and the error
    // routine's only answer ends the write before anything is written.
    ui.script = {"OK"};
    EXPECT_EQ(desk::WriteParamFile(F, tok("DISTANCE D.PRM A B"), tok("P.EXE R1"), "I.IDX", "", "none"), "");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("basReduce-WriteParamFile"), std::string::npos) << ui.shown[0].text;
    EXPECT_FALSE(fs::exists(param / "D.PRM"));
    // No file name at all.
    ui.script = {"OK"};
    EXPECT_EQ(desk::WriteParamFile(F, tok("ANGLE"), tok("P.EXE R1 R2"), "I.IDX", "", "none"), "");
}

TEST_F(ReduceSetup, Indicators)
{
    const std::string list = "P.EXE REDIR.RES ZENITH.RES";
    auto data = [&](const std::string& ext, const std::string& unnamed = {}) {
        return desk::DataIconSetup(F, ext, unnamed);
    };
    auto result = [&](const std::string& unnamed = {}) { return desk::ReduceIconSetup(F, list, "DIR", unnamed); };

    // Data: an empty A.DIR is none; a non-empty one is; so is a numbered file on every tab.
    spit(dir / "A.DIR", "");
    EXPECT_EQ(data("DIR"), desk::kIconNo);
    spit(dir / "A.DIR", "x");
    EXPECT_EQ(data("DIR"), desk::kIconYes);
    EXPECT_EQ(data("TC2"), desk::kIconNo);
    spit(dir / "B.001", "x");
    EXPECT_EQ(data("TC2"), desk::kIconYes);
    fs::remove(dir / "B.001");
    spit(dir / "X.LOG", "x");
    EXPECT_EQ(data("TC2", "LOG"), desk::kIconYes);
    // An extension of four characters never matches the last four of a name.
    spit(dir / "T.ABCD", "x");
    EXPECT_EQ(data("ABCD"), desk::kIconNo);
    fs::remove(dir / "T.ABCD");

    // Results: none yet.
    auto none = result();
    EXPECT_EQ(none.icon, desk::kIconNo);
    EXPECT_FALSE(none.buttons);
    EXPECT_TRUE(none.results.empty());
    // Only whole result names count: P.EXE and DIR.RES are no results.
    spit(dir / "P.EXE", "x");
    spit(dir / "DIR.RES", "x");
    EXPECT_EQ(result().icon, desk::kIconNo);
    // An empty result file is neither a result nor listed.
    spit(dir / "REDIR.RES", "");
    EXPECT_EQ(result().icon, desk::kIconNo);
    // DIR.RES holds the extension: it would count as data from here on.
    fs::remove(dir / "DIR.RES");

    // Current results: data of the same second as the first result is not later.
    spit(dir / "REDIR.RES", "r");
    spit(dir / "ZENITH.RES", "z");
    stamp(dir / "A.DIR", 100);
    stamp(dir / "X.LOG", 0);
    stamp(dir / "REDIR.RES", 100);
    stamp(dir / "ZENITH.RES", 200);   // a later result file does not make the results stale
    auto current = result("LOG");
    EXPECT_EQ(current.icon, desk::kIconYes);
    EXPECT_TRUE(current.buttons);
    EXPECT_EQ(current.results, (std::vector<std::string>{"REDIR.RES", "ZENITH.RES"}));
    // The list follows the key's order and never names the program.
    EXPECT_EQ(desk::SetupListBox(F, "P.EXE ZENITH.RES REDIR.RES"),
              (std::vector<std::string>{"ZENITH.RES", "REDIR.RES"}));

    // A data file one second later: stale. An unnamed extension's file too.
    stamp(dir / "A.DIR", 101);
    EXPECT_EQ(result().icon, desk::kIconStale);
    stamp(dir / "A.DIR", 50);
    EXPECT_EQ(result("LOG").icon, desk::kIconYes);
    stamp(dir / "X.LOG", 150);
    EXPECT_EQ(result("LOG").icon, desk::kIconStale);
    EXPECT_EQ(result().icon, desk::kIconYes);   // LOG is not unnamed here
}

TEST_F(ReduceSetup, InitReduceNeedsAnIndexWithEntriesWhenTheKeySaysSo)
{
    datatypes("[DIRECT]\r\nExtension=DIR\r\n[File Types]\r\nDIR_SrvIdx=True\r\n");
    std::string index;
    // No index, the user agrees: it is made and filled with the folder's DIR files.
    spit(dir / "B.DIR", "x");
    spit(dir / "A.DIR", "x");
    ui.script = {"Yes"};
    EXPECT_TRUE(desk::InitReduce(F, index, "DIRECT", "DIR"));
    EXPECT_EQ(index, "SRV.IDX");
    std::vector<SurveyIdxRec> recs;
    ASSERT_EQ(ReadSurveyIdxFile(recs, F, "SRV.IDX"), 2);
    EXPECT_EQ(recs[1].Name, "A");
    EXPECT_EQ(recs[2].Type, "DIR");

    // An empty index: refused.
    WriteSrvNew(F, "SRV.IDX");
    ui.shown.clear();
    ui.script = {"OK"};
    EXPECT_FALSE(desk::InitReduce(F, index, "DIRECT", "DIR"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "No Files Exist");
    EXPECT_EQ(ui.shown[0].text, "No files exist in SRV.IDX file.  Cannot continue");

    // No index and the user declines: the run ends.
    fs::remove(dir / "SRV.IDX");
    ui.shown.clear();
    ui.script = {"No"};
    EXPECT_FALSE(desk::InitReduce(F, index, "DIRECT", "DIR"));
    EXPECT_EQ(ui.shown.size(), 1u);

    // Without the key an empty index is no obstacle.
    datatypes("[DIRECT]\r\nExtension=DIR\r\n");
    WriteSrvNew(F, "SRV.IDX");
    EXPECT_TRUE(desk::InitReduce(F, index, "DIRECT", "DIR"));
}

TEST_F(ReduceSetup, DataTypeOfAFolderPrefersAWholeFolderName)
{
    std::vector<DataTypeRec> types(4);
    types[1] = {"ANGLE", {"", "ANG"}, 1};
    types[2] = {"EMPTY", {""}, 0};
    types[3] = {"TRIANGLE", {"", "TRI"}, 1};
    auto type = [&](const std::string& path) { return desk::FolderDataType(types, 3, path); };
    EXPECT_EQ(type("D:\\KALMOR\\R\\L\\TRIANGLE\\SRV001\\"), 3);
    EXPECT_EQ(type("D:\\KALMOR\\R\\L\\ANGLE\\SRV001\\"), 1);
    EXPECT_EQ(type("D:\\KALMOR\\TRIANGLES\\L\\X\\SRV001\\"), 1);   // no whole name: the first substring
    EXPECT_EQ(type("D:\\KALMOR\\R\\L\\EMPTY\\SRV001\\"), -1);      // a type without extensions is passed over
    EXPECT_EQ(type("D:\\KALMOR\\R\\L\\angle\\SRV001\\"), -1);      // letter case counts
}

class ReduceScreen : public ReduceSetup {
protected:
    void SetUp() override
    {
        ReduceSetup::SetUp();
        F = folderD("KALMOR/R/L/DIRECT/SRV001");
        dir = driveD / "KALMOR" / "R" / "L" / "DIRECT" / "SRV001";
        WriteSrvNew(F, "SRV001.IDX");
        UpdateSrvIdx(F, "SRV001.IDX", "A", "DIR", "A", "12/01/2026");
        spit(dir / "A.DIR", "x");
    }

    // The first tab reduced on a screen freshly set to the folder, its one
    // box answered.
    void reduceFirstTab()
    {
        desk::ReduceForm form;
        form.SetDirectory(F);
        ui.shown.clear();
        ui.script = {"OK"};
        form.Reduce(0);
    }
};

TEST_F(ReduceScreen, EpochsComeFromThePathFileTheCalibrationTreeWrites)
{
    datatypes("[Data Types]\r\nEpochs=DIRECT\r\n[DIRECT]\r\nExtension=DIR\r\nDIR_Name=Directions\r\n"
              "DIR_Calib=THEO\r\nDIR_Reduce=boilarc.exe REDIR.RES ZENITH.RES\r\n");
    // The calibration folder is not called CALIB: its tree keeps INSTR.PTH.
    gCalibPath = "D:\\KALMOR\\INSTR\\";
    ASSERT_EQ(CalibListName(), "INSTR");
    spit(driveD / "KALMOR" / "INIT" / "INSTR.PTH", " *       INSTR     THEO      E7\r\n");
    spit(driveD / "KALMOR" / "INIT" / "CALIB.PTH", " *       CALIB     THEO      OLD\r\n");
    desk::ReduceForm form;
    form.Load();
    form.SetDirectory(F);
    ASSERT_EQ(form.tabs.size(), 1u);
    EXPECT_EQ(form.tabs[0].epochs, (std::vector<std::string>{"none", "E7"}));
}

TEST_F(ReduceScreen, TabsOfTheNamedExtensionsWithTheirSectionsAndEpochs)
{
    datatypes("[Data Types]\r\nEpochs=DIRECT\r\n[DIRECT]\r\nExtension=DIR TC2 LOG\r\n"
              "DIR_Name=Directions\r\nDIR_Calib=THEO\r\nDIR_Reduce=boilarc.exe REDIR.RES ZENITH.RES\r\n"
              "DIR_RedTip=Reduce directions\r\nTC2_Calib=WRONG\r\n"
              "[File Types]\r\nDIR_Name=Not this\r\nTC2_Name=Distances\r\nTC2_Calib=EDM\r\n"
              "TC2_Reduce=dist.exe D.RES\r\n");
    spit(driveD / "KALMOR" / "INIT" / "CALIB.PTH",
         " *       CALIB     THEO      E2\r\n *       CALIB     EDM       X1\r\n *       CALIB     THEO      E1\r\n");
    desk::ReduceForm form;
    form.Load();
    form.SetDirectory(F);
    ASSERT_EQ(form.tabs.size(), 2u);
    EXPECT_EQ(form.TabSection, "DIRECT");
    EXPECT_EQ(form.UnnamedExtensions, "LOG");
    const auto& dirTab = form.tabs[0];
    EXPECT_EQ(dirTab.name, "Directions");
    EXPECT_EQ(dirTab.reduce, "boilarc.exe REDIR.RES ZENITH.RES");
    EXPECT_EQ(dirTab.redTip, "Reduce directions");
    // Epochs in the sorted order of the path file, the last one selected.
    EXPECT_EQ(dirTab.epochs, (std::vector<std::string>{"none", "E1", "E2"}));
    EXPECT_EQ(dirTab.epoch, 2);
    EXPECT_EQ(dirTab.dataIcon, desk::kIconYes);
    const auto& tc2 = form.tabs[1];
    EXPECT_EQ(tc2.name, "Distances");
    EXPECT_EQ(tc2.calib, "EDM");   // from the section the name was found in
    EXPECT_EQ(tc2.reduce, "dist.exe D.RES");
    EXPECT_EQ(tc2.epochs, (std::vector<std::string>{"none", "X1"}));
    EXPECT_EQ(tc2.redTip, "");

    // A change of folder rebuilds the tabs once.
    form.SetDirectory(F);
    EXPECT_EQ(form.tabs.size(), 2u);
    EXPECT_EQ(form.tabs[0].epochs.size(), 3u);
    EXPECT_TRUE(ui.shown.empty());

    // A folder of no data type: "Critical Error", and the commands do nothing.
    ui.script = {"OK"};
    form.SetDirectory(folderD("KALMOR/R/L/OTHER/SRV001"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Critical Error");
    EXPECT_EQ(ui.shown[0].text, "Problem with number of Tabs.  Phone home.");
    EXPECT_TRUE(form.critical);
    form.Reduce(0);
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST_F(ReduceScreen, AMissingProgramIsFoundBeforeAnyResultIsDeleted)
{
    datatypes("[Data Types]\r\nEpochs=DIRECT\r\n[DIRECT]\r\nExtension=DIR\r\n[File Types]\r\nDIR_Name=Directions\r\n"
              "DIR_Reduce=nosuchprogram.exe REDIR.RES ZENITH.RES\r\nDIR_Param=ANGLE DIRECT.PRM\r\n");
    spit(dir / "REDIR.RES", "OLD");
    desk::ReduceForm form;
    form.SetDirectory(F);
    ui.script = {"OK"};
    form.Reduce(0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "EXE Not Found");
    EXPECT_EQ(ui.shown[0].text, "Reduction exe NOSUCHPROGRAM.EXE does not exist.  Can not continue.");
    EXPECT_EQ(slurp(dir / "REDIR.RES"), "OLD");
    EXPECT_FALSE(fs::exists(param / "DIRECT.PRM"));

    // An empty reduction key is refused the same way.
    datatypes("[Data Types]\r\nEpochs=DIRECT\r\n[DIRECT]\r\nExtension=DIR\r\n[File Types]\r\nDIR_Name=Directions\r\n"
              "DIR_Param=ANGLE DIRECT.PRM\r\n");
    form.SetDirectory(F);
    ui.shown.clear();
    ui.script = {"OK"};
    form.Reduce(0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "EXE Not Found");
    EXPECT_EQ(slurp(dir / "REDIR.RES"), "OLD");
}

TEST_F(ReduceScreen, AMissingDataFileOfTheTabIsNamedBeforeAnyResultIsDeleted)
{
    datatypes("[Data Types]\r\nEpochs=DIRECT\r\n[DIRECT]\r\nExtension=DIR\r\n[File Types]\r\nDIR_Name=Directions\r\n"
              "DIR_Reduce=nosuchprogram.exe REDIR.RES ZENITH.RES\r\nDIR_Param=ANGLE DIRECT.PRM\r\n");
    struct Case {
        std::string name, type;   // the entry added to the index, its file not made
        std::string title, text;  // the one box the run shows
    };
    const std::vector<Case> cases = {
        {"B", "DIR", "Data File Not Found",
         "Data file " + F + "B.DIR named in SRV001.IDX does not exist.  Can not continue."},
        // A file of another tab is not this run's business.
        {"C", "TC2", "EXE Not Found", "Reduction exe NOSUCHPROGRAM.EXE does not exist.  Can not continue."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + "." + c.type);
        WriteSrvNew(F, "SRV001.IDX");
        UpdateSrvIdx(F, "SRV001.IDX", "A", "DIR", "A", "12/01/2026");
        UpdateSrvIdx(F, "SRV001.IDX", c.name, c.type, c.name, "12/01/2026");
        spit(dir / "REDIR.RES", "OLD");
        spit(dir / "ZENITH.RES", "OLD");
        reduceFirstTab();
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, c.title);
        EXPECT_EQ(ui.shown[0].text, c.text);
        EXPECT_EQ(slurp(dir / "REDIR.RES"), "OLD");
        EXPECT_EQ(slurp(dir / "ZENITH.RES"), "OLD");
        EXPECT_FALSE(fs::exists(param / "DIRECT.PRM"));
    }
}

TEST_F(ReduceScreen, NamesLeadingOutOfTheirFolderAreRefusedNamingTheKey)
{
    struct Case {
        std::string key, value, named;
    };
    const std::vector<Case> cases = {{"DIR_Reduce", "boilarc.exe ..\\X.RES", "..\\X.RES"},
                                     {"DIR_Reduce", "../boilarc REDIR.RES", "../BOILARC"},
                                     {"DIR_Param", "ANGLE ..\\..\\DIRECT.PRM", "..\\..\\DIRECT.PRM"},
                                     {"DIR_Param", "DISTANCE D.PRM A C:\\CAL", "C:\\CAL"}};
    spit(dir / "REDIR.RES", "OLD");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The data type's own key overrides the sound one of [File Types].
        datatypes("[Data Types]\r\nEpochs=DIRECT\r\n[DIRECT]\r\nExtension=DIR\r\nDIR_Name=Directions\r\n" + c.key +
                  "=" + c.value + "\r\n[File Types]\r\nDIR_Reduce=boilarc.exe REDIR.RES\r\n"
                  "DIR_Param=ANGLE DIRECT.PRM\r\n");
        reduceFirstTab();
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "Invalid File Name");
        EXPECT_EQ(ui.shown[0].text.rfind(c.key + " names " + c.named + ",", 0), 0u) << ui.shown[0].text;
        EXPECT_EQ(slurp(dir / "REDIR.RES"), "OLD");
        EXPECT_FALSE(fs::exists(param / "DIRECT.PRM"));
    }
}

// A folder chosen by hand for a reduction, from the reduction screen and
// from the upload screen: only an epoch's SRV folder is taken; another is
// refused with the rule before a survey index could be offered in it.
TEST_F(ReduceScreen, AFolderChosenByHandOutsideAnEpochIsRefusedWithTheRule)
{
    datatypes("[Data Types]\r\nEpochs=DIRECT\r\n[DIRECT]\r\nExtension=DIR\r\nDIR_Name=Directions\r\n");
    struct Case {
        const char* folder;
        bool taken;
    };
    const Case cases[] = {{"KALMOR/R/L/DIRECT/EP2609", false},
                          {"KALMOR/R/L/DIRECT", false},
                          {"KALMOR/R/L/DIRECT/EP2609/SRVX", true},
                          {"KALMOR/R/L/DIRECT/srv002", true}};
    gPathType = 2;
    const std::string manual = ReadINI("kd_kalmor.ini", "Last Path", "Manual");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string chosen = folderD(c.folder);
        for (const char* screen : {"reduction", "upload"}) {
            SCOPED_TRACE(screen);
            WriteINI("kd_kalmor.ini", "Last Path", "Manual", manual);
            ui.shown.clear();
            ui.script = {chosen, "OK"};
            std::string shown;
            if (std::string(screen) == "reduction") {
                desk::ReduceForm form;
                form.SetDirectory(F);
                EXPECT_FALSE(form.ChangeDir());
                shown = form.lblSelectedDirectory;
            } else {
                desk::UploadMenu up;
                std::string folder;
                shown = up.Reduce(folder) == desk::UploadMenu::Next::Reduce ? folder : F;
            }
            EXPECT_EQ(shown, c.taken ? chosen : F);
            EXPECT_EQ(ReadINI("kd_kalmor.ini", "Last Path", "Manual"), c.taken ? chosen : manual);
            EXPECT_EQ(ui.count("msgbox", "must contain the data to be reduced"), c.taken ? 0u : 1u);
            if (!c.taken) {
                EXPECT_EQ(ui.shown.back().text, "The directory selected must contain the data to be reduced: " +
                                                    chosen + " is no epoch.  " + epochrule::Rule() +
                                                    ".  Please correct.");
            }
        }
    }
}

} // namespace
