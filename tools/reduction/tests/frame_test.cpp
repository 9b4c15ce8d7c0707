// The reduction program frame: parameter file, index scan and run.
#include "reduction/testsupport.h"
#include "reduction/frame.h"

using namespace redtest;

namespace {

const red::ReductionProgram kArc{"basboilarc", "\\KALMOR\\PARAM\\DIRECT.PRM", 4};
const red::ReductionProgram kBeam{"basboilbeam", "\\KALMOR\\PARAM\\TRAK.PRM", 3};

class reduction_Frame : public DriveTest {
protected:
    // Runs the frame with hooks that record what happened.
    void run(const red::ReductionProgram& spec, const std::string& argument, int scanResult = 1)
    {
        red::FrameHooks h;
        h.loadForm = [&]() -> red::Progress* {
            ++loads;
            return &progress;
        };
        h.unloadForm = [&] { ++unloads; };
        h.scan = [&](const red::ParamInfo& p, red::Progress&) {
            info = p;
            ++scans;
            return scanResult;
        };
        h.write = [&](const red::ParamInfo&) { ++writes; };
        red::RunReduction(spec, argument, h);
    }
    void param(const std::string& name, const std::vector<std::string>& lines)
    {
        writeBytes(drive / "KALMOR" / "PARAM" / name, crlf(lines));
    }

    RecordingProgress progress;
    red::ParamInfo info;
    int loads = 0, unloads = 0, scans = 0, writes = 0;
};

TEST_F(reduction_Frame, DefaultParameterFileMissingIsReported)
{
    ui.script = {"OK"};
    run(kArc, "");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Param File Not Found");
    EXPECT_EQ(ui.shown[0].text, "Param file \\KALMOR\\PARAM\\DIRECT.PRM does not exist.  Cannot continue.");
    EXPECT_EQ(loads + scans + writes, 0);
}

TEST_F(reduction_Frame, DefaultParameterFileOnTheCurrentDriveIsRead)
{
    // Line 2 names another folder: only its file name counts.
    param("DIRECT.PRM", {"E:\\OTHER\\", "D:\\SURVEY\\S1\\SRV01.IDX", "D:\\SURVEY\\S1\\REDIR.RES",
                         "D:\\SURVEY\\S1\\ZENITH.RES"});
    run(kArc, "");
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(info.dataFolder, "E:\\OTHER\\");
    EXPECT_EQ(info.indexName, "SRV01.IDX");
    EXPECT_EQ(info.result1, "REDIR.RES");
    EXPECT_EQ(info.result2, "ZENITH.RES");
    EXPECT_EQ(progress.captions.back(), "E:\\OTHER\\REDIR.RES");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(writes, 1);
}

TEST_F(reduction_Frame, ThreeLineParameterFileFailsOnlyForFourLines)
{
    param("TRAK.PRM", {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TRACK.RES"});
    ui.script = {"Cancel", "OK"};
    run(kArc, "T:\\KALMOR\\PARAM\\TRAK.PRM");
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("basboilarc-GetParamInfo"), std::string::npos);
    EXPECT_EQ(ui.shown[1].title, "Param File Error");
    EXPECT_EQ(ui.shown[1].text,
              "Problem reading param file T:\\KALMOR\\PARAM\\TRAK.PRM.  Can not continue.");
    EXPECT_EQ(scans, 0);

    ui.shown.clear();
    run(kBeam, "T:\\KALMOR\\PARAM\\TRAK.PRM");
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(info.result1, "TRACK.RES");
    EXPECT_EQ(writes, 1);
}

TEST_F(reduction_Frame, ParameterFileNamedByItsNativePath)
{
    param("TRAK.PRM", {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TRACK.RES"});
    run(kBeam, (drive / "KALMOR" / "PARAM" / "TRAK.PRM").string());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(info.dataFolder, "T:\\S\\");
    EXPECT_EQ(writes, 1);
}

TEST_F(reduction_Frame, NothingCollectedWritesNothing)
{
    param("TRAK.PRM", {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TRACK.RES"});
    run(kBeam, "", 0);
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(unloads, 1);   // the form is gone before the program ends
}

class reduction_Scan : public DriveTest {
protected:
    void SetUp() override
    {
        DriveTest::SetUp();
        writeBytes(drive / "S" / "SRV1.IDX",
                   crlf({"\\S", " ", "p12      dir       p12                 12/01/2026",
                         "P13      TC2       P13                 12/01/2026",
                         "P14      DIR       P14                 12/01/2026"}));
    }
    std::vector<std::string> read;
    int reader(const std::string& name, const std::string& type)
    {
        read.push_back(name + "/" + type);
        return 2;
    }
};

TEST_F(reduction_Scan, ProgramEntriesAreReadInIndexOrder)
{
    struct Case {
        bool typesOnly;
        int maximum;
        std::vector<int> values;
        std::vector<std::string> captions;
    };
    for (const Case& c : {Case{true, 2, {1, 2}, {"T:\\S\\P12.DIR", "T:\\S\\P14.DIR"}},
                          Case{false, 3, {1, 2, 3}, {"T:\\S\\P12.DIR", "T:\\S\\P13.TC2", "T:\\S\\P14.DIR"}}}) {
        read.clear();
        RecordingProgress p;
        red::IndexScanRules spec{"basboilarc", "GetDirObs", {"DIR"}, c.typesOnly, true};
        const int total = red::ScanIndex(spec, "T:\\S\\", "SRV1.IDX", p,
                                         [&](const std::string& n, const std::string& t) { return reader(n, t); });
        EXPECT_EQ(total, 4);
        EXPECT_EQ(read, (std::vector<std::string>{"P12.DIR/DIR", "P14.DIR/DIR"}));
        EXPECT_EQ(p.maximum, c.maximum);
        EXPECT_EQ(p.values, c.values);
        EXPECT_EQ(p.captions, c.captions);
    }
}

TEST_F(reduction_Scan, MissingIndexGoesToTheErrorRoutine)
{
    ui.script = {"OK"};
    RecordingProgress p;
    red::IndexScanRules spec{"basboilray", "GetLTDObs", {"LTD"}, false, false};
    EXPECT_EQ(red::ScanIndex(spec, "T:\\S\\", "SRV9.IDX", p,
                             [&](const std::string& n, const std::string& t) { return reader(n, t); }),
              0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("basboilray-GetLTDObs"), std::string::npos);
}

} // namespace
