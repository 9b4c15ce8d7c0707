// boilbeam: TRK (with .ANG and .DST), ZXY and DHZ files into the tracker result file.
#include "reduction/testsupport.h"
#include "kalmor/filekinds.h"

#include <fstream>
#include "basboilbeam.h"

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

using namespace redtest;

namespace {

class boilbeam_Reduce : public DriveTest {
protected:
    void run(const std::string& argument = {})
    {
        red::RunBoilbeam(argument);
    }
};

TEST_F(boilbeam_Reduce, FixtureSurveyGivesTheTrackerResultFile)
{
    copyFixture(KALMOR_TEST_DATA, "");
    ui.script = {"OK", "OK", "OK", "OK", "OK"};
    run();
    // The names the adjustment can not hold are written, and named per file
    // in a box of their own.
    std::vector<std::string> tooLong;
    for (auto box = ui.shown.begin(); box != ui.shown.end();)
        if (box->title == "Names Too Long") {
            tooLong.push_back(box->text);
            box = ui.shown.erase(box);
        } else {
            ++box;
        }
    const std::string refused =
        ".  The input builder will refuse them: shorten them in the field file and reduce it again.";
    EXPECT_EQ(tooLong, (std::vector<std::string>{
                           "Names longer than 8 characters in file T:\\S2\\TRACKERSTN.ZXY, which the adjustment can "
                           "not hold: TRACKERSTN" +
                               refused,
                           "Names longer than 8 characters in file T:\\S2\\STATION09.DHZ, which the adjustment can "
                           "not hold: STATION09, TARGETNAME10 (line 3)" +
                               refused}));
    // Columns 1, 10, 20, 30, 40; angles "##0.00000" in 9, distances
    // "###0.00000" in 10. A station of 9 or more characters or a target of 10
    // or more is followed by one blank.
    // ZXY (fields z, x, y): T1 (3, 4, 0): distance 5, zenith acos(0) = 100,
    // direction 2 atan(1/3) = 0.6435011 rad = 40.96655 gon; T2 (-3, -4, 0)
    // the opposite point, 40.96655 + 200 = 240.96655; T3 on the negative x
    // axis 200; T4 / T5 straight up / down: zenith 0 / 200, direction 0;
    // T6 at the origin is skipped; T7 (1, 1, sqrt 2): distance 2, zenith
    // acos(sqrt 2 / 2) = 50, direction 50.
    const std::string expected = crlf({
        "TK1      T1         12.50000  99.80000   10.50000",
        "TK1      T2        312.25000 101.37500   20.01250",
        "TRACKERSTN T1       40.96655 100.00000    5.00000",
        "TRACKERSTN T2      240.96655 100.00000    5.00000",
        "TRACKERSTN T3      200.00000 100.00000    2.00000",
        "TRACKERSTN T4        0.00000   0.00000    5.00000",
        "TRACKERSTN T5        0.00000 200.00000    5.00000",
        "TRACKERSTN T7       50.00000  50.00000    2.00000",
        "STATION09 T7        12.50000  99.80000   20.12300",
        "STATION09 TARGETNAME10 400.00000   0.50000 1234.50000",   // 399.999996 rounds up
    });
    EXPECT_EQ(readBytes(drive / "S2" / "TRACK.RES"), expected);
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[0].title, "Format Problem");
    // The message names the entry's own file, and its angle file for the
    // line: the title line 1 of P1.ANG.
    EXPECT_EQ(ui.shown[0].text,
              "Possible format problem in file T:\\S2\\P1.TRK, line 1 of P1.ANG.  Could be header or blank line.");
    EXPECT_EQ(ui.shown[1].title, "Point Skipped");
    EXPECT_EQ(ui.shown[1].text,
              "Point T6 in file T:\\S2\\TRACKERSTN.ZXY lies at the tracker's origin.  Point skipped.");
    EXPECT_EQ(ui.shown[2].text,
              "Possible format problem in file T:\\S2\\STATION09.DHZ, line 1.  Could be header or blank line.");
}

// A user who is not root reduces a survey in a folder everybody may write
// to, where another user left a file under the result's name (his plain,
// 0666 or set-ID file, or his link): the system refuses the result, and
// the error routine's box names the result file and whose it is, not a
// disk error. His file stays as it was.
TEST_F(boilbeam_Reduce, HisFileUnderTheResultsNameIsNamedInTheRefusal)
{
    copyFixture(KALMOR_TEST_DATA, "");
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((drive / "S2").c_str(), 01777), 0);
    const fs::path result = drive / "S2" / "TRACK.RES";
    const fs::path hisTarget = drive / "his.RES";
    writeBytes(hisTarget, "his results\r\n");
    struct Case {
        const char* what;
        mode_t mode;   // 0: his link
    } cases[] = {{"his plain file", 0644}, {"his 0666 file", 0666}, {"his set-ID file", 06755}, {"his link", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testsupport::plantAnotherUsers(result, "his results\r\n", c.mode, hisTarget));
        const std::string said = testsupport::runAsThirdUser([&] {
            ui.shown.clear();
            ui.script = {"OK", "OK", "OK", "OK", "OK", "OK"};
            run();
            std::string out;
            for (const auto& box : ui.shown)
                if (box.title == "Program Error")
                    out += box.text + "\n";
            return out;
        });
        const std::string kind = c.mode ? "file" : "link";
        EXPECT_EQ(said.rfind("Error : 70\r\n\r\nDescription : file T:\\S2\\TRACK.RES: another user's " + kind +
                                 " (nobody's): only that user or an administrator may replace it\r\n\r\nSource : ",
                             0),
                  0u)
            << said;
        if (c.mode)
            EXPECT_EQ(readBytes(result), "his results\r\n");
        else
            EXPECT_TRUE(fs::is_symlink(result));
        EXPECT_EQ(readBytes(hisTarget), "his results\r\n");
    }
}

TEST_F(boilbeam_Reduce, BadValuesAreLeftOutWithOneNotePerFile)
{
    // S9.DHZ of the survey holds 1e999 (infinity), 1e400 and a negative
    // zenith angle and distance: nothing is left to write.
    copyRepro("nonfinite");
    writeBytes(drive / "S2" / "TRACK.RES", "KEEP");
    ui.script = {"OK"};
    run();
    EXPECT_EQ(readBytes(drive / "S2" / "TRACK.RES"), "KEEP");
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(shown("Format Problem"), 1u);

    // Every reader: a good line stands beside garbled, absurd and negative ones.
    writeBytes(drive / "S" / "SRV1.IDX", crlf({"\\S", " ", "D        DHZ", "Z        ZXY", "P1       TRK"}));
    writeBytes(drive / "S" / "D.DHZ", crlf({"G 10 100 5", "B1 3OO.004 100 5", "B2 abc 100 5", "B3 10 -1 5",
                                            "B4 10 100 -5", "B5 10 100 12345.5"}));
    writeBytes(drive / "S" / "Z.ZXY", crlf({"G 3 4 0", "B1 3 4x 0", "B2 1e999 0 0", "B3 9000 9000 0"}));
    writeBytes(drive / "S" / "P1.ANG", crlf({"TK1 G 10 100", "TK1 B1 1e9 100", "TK1 B2 10 100"}));
    writeBytes(drive / "S" / "P1.DST", crlf({"TK1 G 5", "TK1 B1 5", "TK1 B2 nan"}));
    writeBytes(drive / "KALMOR" / "PARAM" / "TRAK.PRM", crlf({"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TRACK.RES"}));
    ui.shown.clear();
    ui.script = {"OK", "OK", "OK"};
    run();
    EXPECT_EQ(readBytes(drive / "S" / "TRACK.RES"), crlf({
        "D        G          10.00000 100.00000    5.00000",
        "Z        G          40.96655 100.00000    5.00000",   // as the fixture's T1
        "TK1      G          10.00000 100.00000    5.00000",
    }));
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_NE(ui.shown[0].text.find("D.DHZ"), std::string::npos);
    EXPECT_NE(ui.shown[1].text.find("Z.ZXY"), std::string::npos);
    EXPECT_NE(ui.shown[2].text.find("P1.TRK"), std::string::npos);
    // Each names its first bad line and every point or sighting left out;
    // a TRK entry's lines are those of its angle file.
    // What stood at that line where a number belongs is quoted as written.
    EXPECT_EQ(ui.shown[0].text, "Possible format problem in file T:\\S\\D.DHZ, line 2.  Found \"3OO.004\" where a "
                                "number was expected.  Left out: point B1, point B2, point B3, point B4, point B5.");
    EXPECT_EQ(ui.shown[1].text, "Possible format problem in file T:\\S\\Z.ZXY, line 2.  Found \"4x\" where a number "
                                "was expected.  Left out: point B1, point B2, point B3.");
    EXPECT_EQ(ui.shown[2].text, "Possible format problem in file T:\\S\\P1.TRK, line 2 of P1.ANG.  Found \"1e9\", a "
                                "number too large for its column.  Left out: sighting B1, sighting B2.");
}

TEST_F(boilbeam_Reduce, DistanceFileMustMatchTheAngleRecords)
{
    struct Case {
        const char* what;
        std::vector<std::string> dst;
        int records;
    };
    const std::vector<std::string> ang{"TK1 T1 10 100", "TK1 T2 20 100"};
    for (const Case& c : {Case{"matching", {"TK1 T1 5", "TK1 T2 6", ""}, 2},
                          Case{"other target", {"TK1 T1 5", "TK1 TX 6"}, 0},
                          Case{"other station", {"TK9 T1 5", "TK1 T2 6"}, 0},
                          Case{"short", {"TK1 T1 5"}, 0},
                          Case{"extra line", {"TK1 T1 5", "TK1 T2 6", "TK1 T3 7"}, 0}}) {
        ui.shown.clear();
        writeBytes(drive / "S" / "P1.ANG", crlf(ang));
        writeBytes(drive / "S" / "P1.DST", crlf(c.dst));
        if (c.records == 0)
            ui.script.push_back("OK");
        std::vector<red::TrkObsRec> recs;
        EXPECT_EQ(red::ReadTrkFile("T:\\S\\", "P1.TRK", recs, "ANG", "DST"), c.records) << c.what;
        if (c.records == 0) {
            ASSERT_EQ(ui.shown.size(), 1u) << c.what;
            EXPECT_EQ(ui.shown[0].title, "Name Mismatch");
            EXPECT_EQ(ui.shown[0].text, "Names in P1.ANG do not match P1.DST.  Can not read");
        } else {
            EXPECT_TRUE(ui.shown.empty());
            EXPECT_DOUBLE_EQ(recs[2].Distance, 6);
            EXPECT_DOUBLE_EQ(recs[2].Horizontal, 20);
        }
    }
}

TEST_F(boilbeam_Reduce, MissingFilesGoToTheErrorRoutineAndTheScanGoesOn)
{
    // Each missing file is one error box under its reader's name; the entry
    // gives nothing and the good DHZ entry after them is still written.
    writeBytes(drive / "S" / "SRV1.IDX", crlf({"\\S", " ", "P1       TRK", "Z1       ZXY", "D1       DHZ",
                                              "D2       DHZ"}));
    writeBytes(drive / "S" / "D2.DHZ", crlf({"T1 1 2 3"}));
    writeBytes(drive / "KALMOR" / "PARAM" / "TRAK.PRM", crlf({"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TRACK.RES"}));
    ui.script = {"OK", "OK", "OK"};
    run();
    EXPECT_EQ(readBytes(drive / "S" / "TRACK.RES"), crlf({"D2       T1          1.00000   2.00000    3.00000"}));
    ASSERT_EQ(ui.shown.size(), 3u);
    const char* sources[] = {"basboilbeam-ReadTrkFile", "basboilbeam-ReadZxyFile", "basboilbeam-ReadDhzFile"};
    // Each box names the file it could not open (for a TRK entry its angle file).
    const char* files[] = {"T:\\S\\P1.ANG", "T:\\S\\Z1.ZXY", "T:\\S\\D1.DHZ"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ui.shown[i].title, "Program Error");
        EXPECT_NE(ui.shown[i].text.find(sources[i]), std::string::npos) << ui.shown[i].text;
        EXPECT_NE(ui.shown[i].text.find(std::string("File not found: ") + files[i]), std::string::npos)
            << ui.shown[i].text;
    }

    // Without its index the scan itself reports and nothing is written.
    fs::remove(drive / "S" / "SRV1.IDX");
    fs::remove(drive / "S" / "TRACK.RES");
    ui.shown.clear();
    ui.script = {"OK"};
    run();
    EXPECT_FALSE(fs::exists(drive / "S" / "TRACK.RES"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("basboilbeam-GetTrkObs"), std::string::npos) << ui.shown[0].text;
}

// A file larger than any field file is refused before it is read, naming
// it; the scan goes on.
TEST_F(boilbeam_Reduce, AFileLargerThanAnyFieldFileIsRefusedNamingIt)
{
    writeBytes(drive / "S" / "SRV1.IDX", crlf({"\\S", " ", "D1       DHZ", "D2       DHZ"}));
    writeOversizedFieldFile(drive / "S" / "D1.DHZ");
    writeBytes(drive / "S" / "D2.DHZ", crlf({"T1 1 2 3"}));
    writeBytes(drive / "KALMOR" / "PARAM" / "TRAK.PRM", crlf({"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TRACK.RES"}));
    ui.script = {"OK"};
    run();
    EXPECT_EQ(readBytes(drive / "S" / "TRACK.RES"), crlf({"D2       T1          1.00000   2.00000    3.00000"}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("file T:\\S\\D1.DHZ: larger than any field file of the suite (more than 64 "
                                    "MB), not a file to read"),
              std::string::npos)
        << ui.shown[0].text;
}

TEST(boilbeam_Angles, ArcCosAgreesWithTheLibraryAndHoldsAtTheEnds)
{
    for (double x : {-1.0, -0.999999, -0.5, 0.0, 0.3, 0.7071067811865476, 0.999999, 1.0})
        EXPECT_NEAR(red::ArcCos(x), std::acos(x), 1e-12) << x;
    EXPECT_DOUBLE_EQ(red::ArcCos(1.0000000000000002), 0);
}

TEST(boilbeam_Angles, DirectionInEveryQuadrant)
{
    // (z, x): the direction is measured from +x towards +z.
    struct Case {
        double z, x, horizontal;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 50}, Case{1, 0, 100}, Case{1, -1, 150}, Case{0, -1, 200},
                          Case{-1, -1, 250}, Case{-1, 0, 300}, Case{-1, 1, 350}, Case{1e-9, -1, 200}}) {
        double h, v, d;
        ASSERT_TRUE(red::ZxyAngles(c.z, c.x, 0, h, v, d));
        EXPECT_NEAR(h, c.horizontal, 1e-6) << c.z << " " << c.x;
        EXPECT_NEAR(v, 100, 1e-12);
        EXPECT_NEAR(d, std::sqrt(c.z * c.z + c.x * c.x), 1e-12);
    }
    double h, v, d;
    EXPECT_FALSE(red::ZxyAngles(0, 0, 0, h, v, d));
    EXPECT_FALSE(red::ZxyAngles(1e308, 1e308, 1e308, h, v, d));
}

} // namespace
