// boilarc: direction files of a survey index reduced to REDIR.RES and ZENITH.RES.
#include "reduction/testsupport.h"
#include "basboilarc.h"
#include "basGeneral.h"
#include "kalmor/ini.h"
#include "kalmor/locales.h"
#include "kalmor/process.h"

using namespace redtest;

namespace {

std::string pad(const std::string& name) { return name + std::string(14 - name.size(), ' '); }

class boilarc_Reduce : public DriveTest {
protected:
    // The whole program without its window.
    void run(const std::string& argument = {})
    {
        red::RunBoilarc(argument);
    }
    // A survey folder T:\S\ of generated direction files, listed in its index.
    void survey(const std::vector<DirSpec>& files)
    {
        std::vector<std::string> idx{"\\S", " "};
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string base = "F" + std::to_string(i + 1);
            writeBytes(drive / "S" / (base + ".DIR"), crlf(dirLines(files[i])));
            idx.push_back(base + std::string(9 - base.size(), ' ') + "DIR");
        }
        writeBytes(drive / "S" / "SRV1.IDX", crlf(idx));
        writeBytes(drive / "KALMOR" / "PARAM" / "DIRECT.PRM",
                   crlf({"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\REDIR.RES", "T:\\S\\ZENITH.RES"}));
    }
    std::string result(const std::string& name) { return readBytes(drive / "S" / name); }
    std::string result1(const std::string& folder, const std::string& name) { return readBytes(drive / folder / name); }
};

// Worked out from the fixture's mean lines: values rounded to five decimals
// and right-aligned in columns 15 to 23; a 14-character name is followed by
// one blank. The four-set file st4 (listed in lower case) is read as sets 1
// to 3, "MORE" and set 4, so its means are the lines after the separator.
const std::string kRedir = crlf({"ST1",
                                 pad("A") + "  0.00000",              // 0
                                 pad("B") + " 12.30000",              // 12.3
                                 "BACKSIGHT_PT01 345.67891",          // 345.678912
                                 "QUIT", "ST4",
                                 pad("C") + " 50.12346",              // 50.123456
                                 pad("D") + "250.40000",              // 250.4
                                 "QUIT", "ST3",
                                 pad("E") + "  0.00001",              // 0.00001
                                 pad("F") + "400.00000",              // 399.999996
                                 "QUIT"});
const std::string kZenith = crlf({"ST1",
                                  pad("A") + "100.12330",             // 100.1233
                                  pad("B") + " 99.87654",             // 99.87654321
                                  "BACKSIGHT_PT01 101.00000",         // 101.000004
                                  "QUIT", "ST4",
                                  pad("C") + " 98.76543",             // 98.765432
                                  pad("D") + "101.20000",             // 101.2
                                  "QUIT", "ST3",
                                  pad("E") + "  0.00000",             // no vertical readings
                                  pad("F") + "  0.00000",
                                  "QUIT"});

TEST_F(boilarc_Reduce, FixtureSurveyGivesLineParallelResultFiles)
{
    copyFixture(KALMOR_TEST_DATA, "");
    ui.script = {"OK", "OK"};
    run();
    EXPECT_EQ(readBytes(drive / "S1" / "REDIR.RES"), kRedir);
    EXPECT_EQ(readBytes(drive / "S1" / "ZENITH.RES"), kZenith);
    ASSERT_EQ(ui.shown.size(), 2u);
    // A name the adjustment can not hold is written, and named where it can
    // be mended: the line of the file where the name stands.
    EXPECT_EQ(ui.shown[0].title, "Names Too Long");
    EXPECT_EQ(ui.shown[0].text,
              "Names longer than 8 characters in file T:\\S1\\ST1.DIR, which the adjustment can not hold: "
              "BACKSIGHT_PT01 (line 14).  The input builder will refuse them: shorten them in the "
              "field file and reduce it again.");
    EXPECT_EQ(ui.shown[1].title, "No Zenith Angles");
    EXPECT_NE(ui.shown[1].text.find("T:\\S1\\ST3.DIR"), std::string::npos);
}

// The reduction parameter file as the reduction screen writes it: lines 1
// and 2 the folder and its index, then by the kind of `<EXT>_Param`.
std::vector<std::string> screenParamLines(const std::string& folder, const std::string& index,
                                          const std::vector<std::string>& param,
                                          const std::vector<std::string>& reduce)
{
    std::vector<std::string> lines{folder, folder + index};
    if (param[1] == "ANGLE") {
        lines.push_back(folder + reduce[2]);
        lines.push_back(folder + reduce[3]);
    } else if (param[1] == "TOTAL") {
        lines.push_back(folder + reduce[2]);
    }
    return lines;
}

TEST_F(boilarc_Reduce, ParameterFileTheScreenWritesFromTheShippedKindsReduces)
{
    const std::string ini = std::string(KALMOR_DIST_DIR) + "/system/kd_datatype.ini";
    auto tokens = [&](const std::string& key) {
        std::vector<std::string> f;
        Tokenize(f, plat::iniRead(ini, "File Types", key));
        return f;
    };
    // The tracker kinds give the three lines their programs read.
    for (const char* ext : {"TRK", "LTD"}) {
        const auto param = tokens(std::string(ext) + "_Param");
        ASSERT_GE(param.size(), 3u) << ext;
        EXPECT_EQ(param[1], "TOTAL") << ext;
        EXPECT_EQ(param[2], "TRAK.PRM") << ext;
        EXPECT_EQ(screenParamLines("T:\\S\\", "SRV1.IDX", param, tokens(std::string(ext) + "_Reduce")).size(), 3u);
    }
    const auto param = tokens("DIR_Param"), reduce = tokens("DIR_Reduce");
    ASSERT_GE(param.size(), 3u);
    ASSERT_GE(reduce.size(), 4u);
    copyFixture(KALMOR_TEST_DATA, "");
    fs::remove(drive / "KALMOR" / "PARAM" / "DIRECT.PRM");
    writeBytes(drive / "KALMOR" / "PARAM" / param[2], crlf(screenParamLines("T:\\S1\\", "SRV1.IDX", param, reduce)));
    ui.script = {"OK", "OK"};
    run();   // no argument, as the screen starts it
    EXPECT_EQ(readBytes(drive / "S1" / "REDIR.RES"), kRedir);
    EXPECT_EQ(readBytes(drive / "S1" / "ZENITH.RES"), kZenith);
    EXPECT_EQ(shown("Param File Error"), 0u);
}

TEST_F(boilarc_Reduce, ZenithFileFollowsAnyFileWithVerticalReadings)
{
    // F1 horizontal only, F2 with vertical readings: the zenith file is still
    // written, with 0 for F1. Generated means: target k 10 k + 0.5, vertical
    // 100 + k / 10. Names of 15 characters keep one blank before the value.
    DirSpec f1{"S1", {"A", "LONGTARGETNAME15"}, 1, false};
    DirSpec f2{"S2", {"C"}, 2, true};
    survey({f1, f2});
    ui.script = {"OK", "OK"};
    run();
    EXPECT_EQ(result("REDIR.RES"), crlf({"S1", pad("A") + " 10.50000", "LONGTARGETNAME15  20.50000", "QUIT",
                                         "S2", pad("C") + " 10.50000", "QUIT"}));
    EXPECT_EQ(result("ZENITH.RES"), crlf({"S1", pad("A") + "  0.00000", "LONGTARGETNAME15   0.00000", "QUIT",
                                          "S2", pad("C") + "100.10000", "QUIT"}));
    EXPECT_EQ(shown("No Zenith Angles"), 1u);
    EXPECT_EQ(shown("Names Too Long"), 1u);
}

TEST_F(boilarc_Reduce, StaleZenithFileGoesWhenNoFileHasVerticalReadings)
{
    survey({DirSpec{"S1", {"A"}, 3, false}});
    writeBytes(drive / "S" / "ZENITH.RES", crlf({"OLD", "X 1.0", "QUIT"}));
    run();
    EXPECT_EQ(result("REDIR.RES"), crlf({"S1", pad("A") + " 10.50000", "QUIT"}));
    EXPECT_FALSE(fs::exists(drive / "S" / "ZENITH.RES"));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(boilarc_Reduce, FilesWithoutUsableSetsAreReportedAndLeftOut)
{
    DirSpec quit{"SQ", {"A", "B"}, 2, true, true};
    DirSpec good{"SG", {"G"}, 1, true};
    DirSpec uncounted{"SU", {"U"}, 1, true};
    survey({quit, good, uncounted});
    // One line less makes F3's length fit no rule.
    auto lines = dirLines(uncounted);
    lines.erase(lines.end() - 2);
    writeBytes(drive / "S" / "F3.DIR", crlf(lines));
    ui.script = {"OK", "OK"};
    run();
    EXPECT_EQ(result("REDIR.RES"), crlf({"SG", pad("G") + " 10.50000", "QUIT"}));
    EXPECT_EQ(result("ZENITH.RES"), crlf({"SG", pad("G") + "100.10000", "QUIT"}));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(shown("Format Problem"), 2u);
    EXPECT_NE(ui.shown[0].text.find("F1.DIR"), std::string::npos);
    EXPECT_NE(ui.shown[1].text.find("F3.DIR"), std::string::npos);
}

TEST_F(boilarc_Reduce, NonFiniteAndNegativeMeansAreLeftOutWithOneNote)
{
    // Means 1e999 (infinity) for A and -7e300 for B once went into the
    // results as "Infinity" and a 300-digit figure; BACKSIGHT_PT01 stands.
    copyRepro("nonfinite");
    ui.script = {"OK", "OK"};
    run("T:\\KALMOR\\PARAM\\DIRECT.PRM");
    EXPECT_EQ(result1("S1", "REDIR.RES"), crlf({"ST1", "BACKSIGHT_PT01 345.67891", "QUIT"}));
    EXPECT_EQ(result1("S1", "ZENITH.RES"), crlf({"ST1", "BACKSIGHT_PT01 101.00000", "QUIT"}));
    ASSERT_EQ(ui.shown.size(), 2u);
    // The means of A and B stand on lines 37 and 38 of the file; the first
    // is quoted as the file holds it, in small letters.
    EXPECT_EQ(ui.shown[0].text, "Possible format problem in file T:\\S1\\ST1.DIR, line 37.  Found \"1e999\" where a "
                                "number was expected.  Left out: target A, target B.");
    EXPECT_EQ(ui.shown[1].text,
              "Names longer than 8 characters in file T:\\S1\\ST1.DIR, which the adjustment can not hold: "
              "BACKSIGHT_PT01 (line 14).  The input builder will refuse them: shorten them in the "
              "field file and reduce it again.");
}

TEST_F(boilarc_Reduce, GarbledReadingsLeaveTheirTargetOut)
{
    // "12.3OO" (letters O) in a reading of B, "abc" for C's mean: both targets
    // go, A stays, and the file is noted once.
    DirSpec d{"S1", {"A", "B", "C"}, 1, true};
    survey({d});
    auto lines = dirLines(d);
    const size_t firstSet = 11 + 3 + 1;   // header, names, "END"
    lines[firstSet + 3] = "12.3OO 100.2";   // B's direct reading in set 1
    // From the end: time, separator, index line, three differences, then C's mean.
    lines[lines.size() - 7] = "abc 100.3";
    writeBytes(drive / "S" / "F1.DIR", crlf(lines));
    ui.script = {"OK"};
    run();
    EXPECT_EQ(result("REDIR.RES"), crlf({"S1", pad("A") + " 10.50000", "QUIT"}));
    EXPECT_EQ(result("ZENITH.RES"), crlf({"S1", pad("A") + "100.10000", "QUIT"}));
    EXPECT_EQ(shown("Format Problem"), 1u);
    ASSERT_EQ(ui.shown.size(), 1u);
    // The box names the first garbled line (B's reading) with what stands
    // there, and both targets.
    EXPECT_EQ(ui.shown[0].text, "Possible format problem in file T:\\S\\F1.DIR, line " +
                                    std::to_string(firstSet + 3 + 1) +
                                    ".  Found \"12.3OO\" where a number was expected.  Left out: target B, target C.");
}

TEST_F(boilarc_Reduce, MeansTheResultColumnsCanNotHoldAreLeftOutOfBothFiles)
{
    // A's mean direction 1000 is ten characters as "1000.00000", B's mean
    // zenith angle -0.5 has a sign the zenith column does not take; C's
    // -99.99999 fills the direction column and stays.
    DirSpec d{"S1", {"A", "B", "C"}, 1, true};
    survey({d});
    auto lines = dirLines(d);
    // From the end: time, separator, index line, three differences, then
    // the means of C, B and A.
    const size_t meanA = lines.size() - 9;
    lines[meanA] = "1000 100.1";
    lines[meanA + 1] = "20.5 -0.5";
    lines[meanA + 2] = "-99.99999 100.3";
    writeBytes(drive / "S" / "F1.DIR", crlf(lines));
    ui.script = {"OK"};
    run();
    EXPECT_EQ(result("REDIR.RES"), crlf({"S1", pad("C") + "-99.99999", "QUIT"}));
    EXPECT_EQ(result("ZENITH.RES"), crlf({"S1", pad("C") + "100.30000", "QUIT"}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Possible format problem in file T:\\S\\F1.DIR, line " + std::to_string(meanA + 1) +
                                    ".  Found a mean that does not fit its result column.  Left out: target A, "
                                    "target B.");
}

TEST_F(boilarc_Reduce, IndexWithoutDirectionFilesChangesNothing)
{
    writeBytes(drive / "S" / "SRV1.IDX", crlf({"\\S", " ", "P1       TRK", "P2       LTD"}));
    writeBytes(drive / "S" / "REDIR.RES", "KEEP");
    writeBytes(drive / "KALMOR" / "PARAM" / "DIRECT.PRM",
               crlf({"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\REDIR.RES", "T:\\S\\ZENITH.RES"}));
    run("T:\\KALMOR\\PARAM\\DIRECT.PRM");
    EXPECT_EQ(result("REDIR.RES"), "KEEP");
    EXPECT_TRUE(ui.shown.empty());

    // Without the index the scan reports under its own name; still nothing changes.
    fs::remove(drive / "S" / "SRV1.IDX");
    ui.script = {"OK"};
    run();
    EXPECT_EQ(result("REDIR.RES"), "KEEP");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("basboilarc-GetDirObs"), std::string::npos) << ui.shown[0].text;
}

TEST_F(boilarc_Reduce, AMissingDirectionFileIsNamedAndTheScanGoesOn)
{
    DirSpec d{"S1", {"A"}, 1, true};
    DirSpec e{"S2", {"B"}, 1, true};
    survey({d, e});
    fs::remove(drive / "S" / "F1.DIR");
    ui.script = {"OK"};
    run();
    EXPECT_EQ(result("REDIR.RES"), crlf({"S2", pad("B") + " 10.50000", "QUIT"}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("File not found: T:\\S\\F1.DIR"), std::string::npos) << ui.shown[0].text;
    EXPECT_NE(ui.shown[0].text.find("basscribarc-ReadDirFile"), std::string::npos) << ui.shown[0].text;
}

TEST_F(boilarc_Reduce, WriterErrorNamesItsProcedure)
{
    std::vector<red::DirObsRec> obs(2);
    obs[1].Station = "S";
    obs[1].Target = "A";
    ui.script = {"Cancel"};
    red::WriteDirResFile(obs, 1, "T:\\NOPE\\", "REDIR.RES", "ZENITH.RES");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("basboilarc-WriteDirResFile"), std::string::npos) << ui.shown[0].text;
}

TEST_F(boilarc_Reduce, ProgramStartedByAParentFindsTheDefaultParameterFile)
{
    const std::string program = std::string(KALMOR_DIST_DIR) + "/Programs/boilarc";
    ASSERT_TRUE(fs::exists(program)) << program << " is missing: the test depends on the program's build";
    copyFixture(KALMOR_TEST_DATA, "");
    // The parent made T: current; the child inherits it and starts without an
    // argument. Its answers: the box for a missing animation clip (when the
    // clips are not installed) and the zenith note.
    const fs::path script = root / "script.txt", transcript = root / "transcript.txt";
    // The fixture's long name and its file without vertical readings; a
    // missing clip would add its own box.
    writeBytes(script,
               fs::exists(std::string(KALMOR_DIST_DIR) + "/graphics/reducetot.avi") ? "OK\nOK\n" : "OK\nOK\nOK\n");
    ::setenv("KALMOR_UI_SCRIPT", script.c_str(), 1);
    ::setenv("KALMOR_UI_TRANSCRIPT", transcript.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    plat::setCurrentDrive('T');
    const int rc = plat::runAndWait(program, {});
    ::unsetenv("KALMOR_UI_SCRIPT");
    ::unsetenv("KALMOR_UI_TRANSCRIPT");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(readBytes(drive / "S1" / "REDIR.RES"), kRedir) << readBytes(transcript);
    EXPECT_EQ(readBytes(drive / "S1" / "ZENITH.RES"), kZenith);
    EXPECT_EQ(readBytes(transcript).find("Param File"), std::string::npos);
}

// The program as a user starts it on a desktop in another language: the
// results are the C locale's, byte for byte.
TEST_F(boilarc_Reduce, EveryDesktopLanguageGivesTheSameResults)
{
    const std::string program = std::string(KALMOR_DIST_DIR) + "/Programs/boilarc";
    ASSERT_TRUE(fs::exists(program)) << program << " is missing: the test depends on the program's build";
    const fs::path script = root / "script.txt", transcript = root / "transcript.txt";
    ::setenv("KALMOR_UI_SCRIPT", script.c_str(), 1);
    ::setenv("KALMOR_UI_TRANSCRIPT", transcript.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    plat::setCurrentDrive('T');
    for (const std::string language : {"C", "de_DE.UTF-8", "tr_TR.UTF-8"}) {
        copyFixture(KALMOR_TEST_DATA, "");
        fs::remove(drive / "S1" / "REDIR.RES");
        fs::remove(drive / "S1" / "ZENITH.RES");
        writeBytes(script,
                   fs::exists(std::string(KALMOR_DIST_DIR) + "/graphics/reducetot.avi") ? "OK\nOK\n" : "OK\nOK\nOK\n");
        std::vector<std::pair<std::string, std::string>> env;
        try {
            env = testsupport::desktopEnvironment(language);
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        for (const auto& [name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
        const int rc = plat::runAndWait(program, {});
        for (const auto& [name, value] : env)
            ::unsetenv(name.c_str());
        EXPECT_EQ(rc, 0) << language;
        EXPECT_EQ(readBytes(drive / "S1" / "REDIR.RES"), kRedir) << language << "\n" << readBytes(transcript);
        EXPECT_EQ(readBytes(drive / "S1" / "ZENITH.RES"), kZenith) << language;
    }
    ::unsetenv("KALMOR_UI_SCRIPT");
    ::unsetenv("KALMOR_UI_TRANSCRIPT");
}

} // namespace

// A direction file names a target by the first word of its line: points
// named with a blank ("L 01 SZYNA", "R 02 SZYNA") read "L" and "R". Sights
// of one name with different readings are different points the layout could
// not name apart: the reduction names them (file, set, name, lines) and
// passes none on, so no later program takes them for one point. A name
// listed twice is told the same way, the layout having no closing sight.
TEST_F(boilarc_Reduce, OneNameSightedWithDifferentReadingsIsNamedAndLeftOut)
{
    struct Case {
        std::vector<std::string> targets;
        std::string kept;    // REDIR.RES's target lines (the means: 10k + 0.5)
        std::string named;   // what the box names
    } cases[] = {
        {{"L 01 SZYNA", "L 02 SZYNA", "R 01 SZYNA", "R 02 SZYNA", "T1"},
         pad("T1") + " 50.50000",
         "set 1, target L (lines 12, 13); set 1, target R (lines 14, 15)"},
        {{"A", "B", "A"}, pad("B") + " 20.50000", "set 1, target A (lines 12, 14)"},
    };
    for (const Case& c : cases) {
        survey({DirSpec{"S1", c.targets, 2, true}});
        ui.shown.clear();
        ui.script = {"OK"};
        run();
        EXPECT_EQ(result("REDIR.RES"), crlf({"S1", c.kept, "QUIT"})) << c.named;
        ASSERT_EQ(ui.shown.size(), 1u) << c.named;
        EXPECT_EQ(ui.shown[0].title, "Target Named Twice");
        EXPECT_EQ(ui.shown[0].text.rfind("Direction file T:\\S\\F1.DIR sights one name more than once with "
                                         "different readings: " +
                                             c.named + ".  A name with a blank?",
                                         0),
                  0u)
            << ui.shown[0].text;
    }
}

// A name listed twice with the same readings in every set and the same
// means is one point written twice: passed on as before, without a word.
TEST_F(boilarc_Reduce, OneNameWithTheSameReadingsTwiceIsPassedOnAsBefore)
{
    const DirSpec d{"S1", {"A", "B", "A"}, 2, true};
    survey({d});
    auto lines = dirLines(d);
    const size_t n = 3, firstSet = 11 + n + 1;
    for (size_t s = 0; s < 2; ++s)
        for (size_t k = 0; k < 3; ++k)
            lines[firstSet + s * 3 * n + 2 * 3 + k] = lines[firstSet + s * 3 * n + k];
    const size_t means = firstSet + 2 * 3 * n + 3;   // after the separator and the two error lines
    lines[means + 2] = lines[means];
    writeBytes(drive / "S" / "F1.DIR", crlf(lines));
    run();
    EXPECT_EQ(result("REDIR.RES"),
              crlf({"S1", pad("A") + " 10.50000", pad("B") + " 20.50000", pad("A") + " 10.50000", "QUIT"}));
    EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;
}
