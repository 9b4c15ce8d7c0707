// boilray: LTD sightings folded to face left and averaged per target.
#include "reduction/testsupport.h"
#include "kalmor/filekinds.h"

#include <fstream>
#include "basboilray.h"

using namespace redtest;

namespace {

class boilray_Reduce : public DriveTest {
protected:
    void run()
    {
        red::RunBoilray("");
    }
};

TEST_F(boilray_Reduce, FixtureSurveyGivesOneMeanPerTargetAndFile)
{
    copyFixture(KALMOR_TEST_DATA, "");
    ui.script = {"OK", "OK", "OK"};
    run();
    // TK5.LTD: line 1 is a title (reported), line 2 is never read as a sighting.
    // P01: FL (50, 95), FR (250.002, 305.004) folds to (50.002, 94.996):
    //      means 50.001, 94.998, distance (10.001 + 10.003) / 2 = 10.002.
    // P02: FR (150, 300) -> (350, 100); FL (350.002, 100.002): 350.001, 100.001, 5.001.
    // P03: FL horizontal 0 -> 400.
    // P04: FL 399.999, FR 200.003 -> 0.003: averaged across the zero
    //      direction, 0.001 (not 200.001); zenith (98 + 98) / 2, distance 20.001.
    // P5 has no name after its first three characters: reported, left out.
    // P06: FR (-150, 250): -150 + 400 >= 200 -> -150 + 200 = 50, zenith 150.
    // P07: FR (-250, 250): -250 + 400 < 200 -> -250 + 600 = 350.
    // P08: FL -10 -> 390.
    // LTDSTATION1.LTD: line 1 is a sighting; P01 (100, 100) and FR
    // (300.004, 299.998) -> (100.004, 100.002): 100.002, 100.001, 2.001.
    const std::string expected = crlf({
        "TK5      P01        50.00100  94.99800   10.00200",
        "TK5      P02       350.00100 100.00100    5.00100",
        "TK5      P03       400.00000 100.00000    7.00000",
        "TK5      P04         0.00100  98.00000   20.00100",
        "TK5      P06        50.00000 150.00000    8.00000",
        "TK5      P07       350.00000 150.00000    9.00000",
        "TK5      P08       390.00000 100.00000    1.00000",
        "LTDSTATION1 P01    100.00200 100.00100    2.00100",
    });
    EXPECT_EQ(readBytes(drive / "S3" / "TRACK.RES"), expected);
    // The file's note comes once the file is done, after the means.
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[0].text,
              "Sighting P5 in file T:\\S3\\TK5.LTD has no target name after its first three characters.  Left out.");
    EXPECT_EQ(ui.shown[1].title, "Format Problem");
    EXPECT_EQ(ui.shown[1].text,
              "Possible format problem in file T:\\S3\\TK5.LTD, line 1.  Could be header or blank line.");
    // The station of 11 characters is written, and named for the field file.
    EXPECT_EQ(ui.shown[2].title, "Names Too Long");
    EXPECT_EQ(ui.shown[2].text, "Names longer than 8 characters in file T:\\S3\\LTDSTATION1.LTD, which the adjustment "
                                "can not hold: LTDSTATION1.  The input builder will refuse them: shorten them in the "
                                "field file and reduce it again.");
}

// A parameter file naming the instrument's own file as the result: the
// sightings stay as they were and nothing is written.
TEST_F(boilray_Reduce, AParameterFileNamingADataFileAsResultIsRefused)
{
    copyFixture(KALMOR_TEST_DATA, "");
    const std::string raw = readBytes(drive / "S3" / "TK5.LTD");
    writeBytes(drive / "KALMOR" / "PARAM" / "TRAK.PRM", crlf({"T:\\S3\\", "T:\\S3\\SRV3.IDX", "T:\\S3\\TK5.LTD"}));
    ui.script = {"OK"};
    run();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Param File Error");
    EXPECT_EQ(ui.shown[0].text,
              "Result file T:\\S3\\TK5.LTD would replace the data file T:\\S3\\TK5.LTD.  Can not continue.");
    EXPECT_EQ(readBytes(drive / "S3" / "TK5.LTD"), raw);
    EXPECT_FALSE(fs::exists(drive / "S3" / "TRACK.RES"));
}

TEST_F(boilray_Reduce, HugeReadingEndsAtOnceWithTheFilesFormatNote)
{
    // A horizontal reading of 1e300 once made the wrap toward the group's
    // first reading loop for ever. P00 (1, 100, 2) stands; the FR sighting of
    // P01 (300, 299.998) folds to (100, 100.002); its FL twin is left out.
    // The reading is quoted as the file holds it, in small letters.
    copyRepro("ltd-huge-reading");
    ui.script = {"OK"};
    run();
    EXPECT_EQ(readBytes(drive / "S3" / "TRACK.RES"), crlf({
        "TK5      P00         1.00000 100.00000    2.00000",
        "TK5      P01       100.00000 100.00200    2.00200",
    }));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Possible format problem in file T:\\S3\\TK5.LTD, line 3.  Found \"1e300\", a number "
                                "too large for its column.  Left out: sighting FL_P01.");
}

TEST_F(boilray_Reduce, GarbledNumbersAreReportedOnceAndLeftOutOfTheMeans)
{
    // FR_P01 "3OO.004" (letters O) once read as 3 and FR_P02 "x y z" as 0;
    // each mean is now its FL sighting alone. The title line "LTD" and the
    // garbled lines make one note for the file.
    copyRepro("garbled");
    ui.script = {"OK"};
    run();
    EXPECT_EQ(readBytes(drive / "S3" / "TRACK.RES"), crlf({
        "TK5      P01       100.00000 100.00000    2.00000",
        "TK5      P02        50.00000 100.00000    4.00000",
    }));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Format Problem");
    // The title on line 1 (nothing lost), the garbled sightings on lines 4
    // and 6, the first of them quoted.
    EXPECT_EQ(ui.shown[0].text, "Possible format problem in file T:\\S3\\TK5.LTD, line 1.  Could be header or blank "
                                "line.  Further on: line 4, \"3OO.004\" where a number was expected.  Left out: "
                                "sighting FR_P01, sighting FR_P02.");
}

// A target name of 9 characters after the face prefix: the adjustment holds
// 8, so the reduction names it for the field file (and still writes it; the
// input builder refuses it); one of 8 passes without a word.
TEST_F(boilray_Reduce, ATargetNameTheAdjustmentCanNotHoldIsNamed)
{
    copyRepro("garbled");
    writeBytes(drive / "S3" / "TK5.LTD",
               crlf({"LTD", "header", "FL_PILLAR009 100 100 2", "FR_PILLAR009 300 300 2", "FL_PILLAR08 50 100 4"}));
    ui.script = {"OK", "OK"};
    run();
    EXPECT_EQ(readBytes(drive / "S3" / "TRACK.RES"), crlf({
                                                         "TK5      PILLAR009 100.00000 100.00000    2.00000",
                                                         "TK5      PILLAR08   50.00000 100.00000    4.00000",
                                                     }));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].title, "Format Problem");   // the title line
    EXPECT_EQ(ui.shown[1].title, "Names Too Long");
    EXPECT_EQ(ui.shown[1].text, "Names longer than 8 characters in file T:\\S3\\TK5.LTD, which the adjustment can not "
                                "hold: PILLAR009 (line 3).  The input builder will refuse them: shorten them in the "
                                "field file and reduce it again.");
}

TEST(boilray_Fold, WrapTowardTheFirstReadingTakesWholeTurnsAtOnce)
{
    // Readings far from the first one of their group, given directly: the
    // mean of 10 and 10 + k turns is 10 whatever k (the old loop needed k steps).
    for (double turns : {1.0, -3.0, 1e6, 1e12}) {
        std::vector<red::TrkObsRec> raw(3), means;
        raw[1] = {"S", "FL_P1", 10, 100, 5};
        raw[2] = {"S", "FL_P1", 10 + 400 * turns, 100, 5};
        ASSERT_EQ(red::MeanLTDObs(raw, 2, means), 1) << turns;
        EXPECT_NEAR(means[1].Horizontal, 10, 1e-3) << turns;
    }
}

TEST_F(boilray_Reduce, MissingFileGoesToTheErrorRoutineAndTheScanGoesOn)
{
    // The single sighting of G.LTD (line 1; line 2 is dropped) is written.
    writeBytes(drive / "S" / "SRV1.IDX", crlf({"\\S", " ", "M        LTD", "G        LTD"}));
    writeBytes(drive / "S" / "G.LTD", crlf({"FL_P1 10 100 2", "TITLE"}));
    writeBytes(drive / "KALMOR" / "PARAM" / "TRAK.PRM", crlf({"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TRACK.RES"}));
    ui.script = {"OK"};
    run();
    EXPECT_EQ(readBytes(drive / "S" / "TRACK.RES"), crlf({"G        P1         10.00000 100.00000    2.00000"}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("basboilray-ReadLTDFile"), std::string::npos) << ui.shown[0].text;
    // The box names the file, so the user knows what to put back.
    EXPECT_NE(ui.shown[0].text.find("File not found: T:\\S\\M.LTD"), std::string::npos) << ui.shown[0].text;
}

// A file that ends where its second line (never a sighting) should be:
// the box says which file and which line, not the number alone.
TEST_F(boilray_Reduce, AFileEndingBeforeItsSecondLineIsNamed)
{
    writeBytes(drive / "S" / "SRV1.IDX", crlf({"\\S", " ", "G        LTD"}));
    writeBytes(drive / "S" / "G.LTD", crlf({"FL_P1 10 100 2"}));
    writeBytes(drive / "KALMOR" / "PARAM" / "TRAK.PRM", crlf({"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TRACK.RES"}));
    ui.script = {"Cancel"};
    run();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("Error : 62\r\n\r\nInput past end of file: T:\\S\\G.LTD, line 2\r\n\r\n"),
              std::string::npos)
        << ui.shown[0].text;
    EXPECT_NE(ui.shown[0].text.find("basboilray-ReadLTDFile"), std::string::npos) << ui.shown[0].text;
}

// A file larger than any field file is refused before it is read, naming
// it; the scan goes on.
TEST_F(boilray_Reduce, AFileLargerThanAnyFieldFileIsRefusedNamingIt)
{
    writeBytes(drive / "S" / "SRV1.IDX", crlf({"\\S", " ", "BIG      LTD", "G        LTD"}));
    writeOversizedFieldFile(drive / "S" / "BIG.LTD");
    writeBytes(drive / "S" / "G.LTD", crlf({"FL_P1 10 100 2", "TITLE"}));
    writeBytes(drive / "KALMOR" / "PARAM" / "TRAK.PRM", crlf({"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TRACK.RES"}));
    ui.script = {"OK"};
    run();
    EXPECT_EQ(readBytes(drive / "S" / "TRACK.RES"), crlf({"G        P1         10.00000 100.00000    2.00000"}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("file T:\\S\\BIG.LTD: larger than any field file of the suite (more than 64 "
                                    "MB), not a file to read"),
              std::string::npos)
        << ui.shown[0].text;
}

class boilray_Write : public DriveTest {};

TEST_F(boilray_Write, WriterErrorsNameTheirProcedure)
{
    std::vector<red::TrkObsRec> obs(2);
    obs[1].Station = "S";
    obs[1].Target = "T";
    struct Case {
        std::function<void()> write;
        const char* source;
    };
    for (const Case& c : {Case{[&] { red::WriteTrkResFile(obs, 1, "T:\\NOPE\\", "TRACK.RES"); },
                               "basWrite-WriteTrkResFile"},
                          Case{[&] { red::WriteLTDResFile(obs, 1, "T:\\NOPE\\", "TRACK.RES"); },
                               "basboilray-WriteLTDResFile"}}) {
        ui.shown.clear();
        ui.script = {"Cancel"};
        c.write();
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "Program Error");
        EXPECT_NE(ui.shown[0].text.find(c.source), std::string::npos) << ui.shown[0].text;
    }
}

TEST(boilray_Fold, FaceRightSightingsFoldToFaceLeft)
{
    struct Case {
        double h, v, fh, fv;
    };
    for (const Case& c : {Case{250, 300, 50, 100},      // V > 200, H >= 200: H - 200
                          Case{200, 201, 0, 199},
                          Case{150, 300, 350, 100},     // 0 < H < 200: H + 200
                          Case{0, 300, 200, 100},       // H <= 0, H + 400 >= 200: H + 200
                          Case{-200, 300, 0, 100},
                          Case{-250, 300, 350, 100},    // H + 400 < 200: H + 600
                          Case{120, 200, 120, 200},     // V <= 200: face left as it is
                          Case{0, 100, 400, 100},       // H <= 0: H + 400
                          Case{-30, 100, 370, 100}}) {
        double fh, fv;
        red::FoldFace(c.h, c.v, fh, fv);
        EXPECT_DOUBLE_EQ(fh, c.fh) << c.h << " " << c.v;
        EXPECT_DOUBLE_EQ(fv, c.fv) << c.h << " " << c.v;
    }
}

} // namespace
