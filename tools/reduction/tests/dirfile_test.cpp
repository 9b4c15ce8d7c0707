// The direction file reader on files built from rules (see DirSpec).
#include "reduction/testsupport.h"
#include "kalmor/filekinds.h"

#include <fstream>
#include "reduction/dirfile.h"

using namespace redtest;
using red::DirFileRec;
using red::ReadDirFile;

namespace {

class reduction_DirFile : public DriveTest {
protected:
    int read(const std::vector<std::string>& lines, DirFileRec& rec)
    {
        writeBytes(drive / "D" / "X.DIR", crlf(lines));
        return ReadDirFile("T:\\D\\", "X.DIR", rec);
    }
};

TEST_F(reduction_DirFile, SetCountFollowsTheLineCountAfterEnd)
{
    // Three targets: 5n+6 = 21 lines give one set, 9n+6 = 33 two, 13n+6 = 45
    // three, 17n+7 = 58 four; 57 lines fit no rule.
    for (int sets = 1; sets <= 4; ++sets) {
        DirSpec d;
        d.sets = sets;
        auto lines = dirLines(d);
        const size_t after = lines.size() - 15;   // 11 header, 3 targets, "END"
        EXPECT_EQ(after, std::vector<size_t>({21, 33, 45, 58})[sets - 1]);
        DirFileRec rec;
        EXPECT_EQ(read(lines, rec), 3);
        EXPECT_EQ(rec.SetCount, sets);
        EXPECT_EQ(rec.HasMore, sets == 4);
        EXPECT_FALSE(rec.EndsAtQuit);
        // The means and the last set's differences land where the rules put them.
        for (int k = 1; k <= 3; ++k) {
            EXPECT_DOUBLE_EQ(rec.HzTargets[k].ReducedAllSets, 10 * k + 0.5);
            EXPECT_DOUBLE_EQ(rec.VzTargets[k].ReducedAllSets, 100 + k / 10.0);
            EXPECT_DOUBLE_EQ(rec.HzTargets[k].DifferBySet[sets], sets + k / 10.0);
            EXPECT_DOUBLE_EQ(rec.VzTargets[k].DifferBySet[sets], -(sets + k / 10.0));
            EXPECT_DOUBLE_EQ(rec.HzTargets[k].Direct[sets], 100 * sets + k + 0.1);
            EXPECT_DOUBLE_EQ(rec.HzTargets[k].Reverse[sets], 100 * sets + k + 200.1);
            EXPECT_DOUBLE_EQ(rec.VzTargets[k].ReducedBySet[sets], 100 + k / 10.0 + sets / 1000.0);
        }
        EXPECT_DOUBLE_EQ(rec.IndexDeviation, 1.5);
        EXPECT_EQ(rec.EndTime, "09:02");
    }
    DirSpec d;
    d.sets = 4;
    auto lines = dirLines(d);
    lines.erase(lines.end() - 2);   // 57 lines after "END"
    DirFileRec rec;
    EXPECT_EQ(read(lines, rec), 3);
    EXPECT_EQ(rec.SetCount, 0);
}

TEST_F(reduction_DirFile, FourSetFileReadsMoreBlockIntoTheFourthSet)
{
    DirSpec d;
    d.sets = 4;
    d.targets = {"P1", "P2"};
    DirFileRec rec;
    ASSERT_EQ(read(dirLines(d), rec), 2);
    EXPECT_TRUE(rec.HasMore);
    for (int s = 1; s <= 4; ++s)
        for (int k = 1; k <= 2; ++k) {
            EXPECT_DOUBLE_EQ(rec.HzTargets[k].Direct[s], 100 * s + k + 0.1) << s << " " << k;
            EXPECT_DOUBLE_EQ(rec.HzTargets[k].ReducedBySet[s], 10 * k + s / 1000.0);
            EXPECT_DOUBLE_EQ(rec.VzTargets[k].Direct[s], 100 + k / 10.0 + s / 1000.0);
            EXPECT_DOUBLE_EQ(rec.HzTargets[k].DifferBySet[s], s + k / 10.0);
        }
    EXPECT_DOUBLE_EQ(rec.MseOneSetHz, 0.3);
    EXPECT_DOUBLE_EQ(rec.MseAllSetsV, 0.25);
}

TEST_F(reduction_DirFile, HeaderTargetsAndKeywords)
{
    DirSpec d;
    d.targets = {"P12 BACKSIGHT", "P13 A B", "P14"};
    auto lines = dirLines(d);
    lines[14] = "end";   // closes the list in any case
    DirFileRec rec;
    ASSERT_EQ(read(lines, rec), 3);
    EXPECT_EQ(rec.ObsDate, "12.03.98");
    EXPECT_EQ(rec.Station, "S");
    EXPECT_DOUBLE_EQ(rec.GrossErrorSigma, 0.5);
    EXPECT_DOUBLE_EQ(rec.IterationSigma, 0.2);
    EXPECT_EQ(rec.Wind, "CALM");
    EXPECT_EQ(rec.HzTargets[1].Name, "P12");
    EXPECT_EQ(rec.HzTargets[1].Code, "BACKSIGHT");
    EXPECT_EQ(rec.VzTargets[1].Code, "BACKSIGHT");
    EXPECT_EQ(rec.HzTargets[2].Name, "P13");
    EXPECT_EQ(rec.HzTargets[2].Code, "");
    EXPECT_EQ(rec.HzTargets[3].Name, "P14");

    // "more" and "quit" in lower case are no keywords: a lower-case "quit"
    // separator is read past, so the means are still taken.
    lines = dirLines(d);
    lines[14 + 1 + 18] = "quit";
    ASSERT_EQ(read(lines, rec), 3);
    EXPECT_FALSE(rec.EndsAtQuit);
    EXPECT_DOUBLE_EQ(rec.HzTargets[3].ReducedAllSets, 30.5);
}

TEST_F(reduction_DirFile, HorizontalOnlyFileLeavesVerticalFieldsAlone)
{
    DirSpec d;
    d.zenith = false;
    DirFileRec rec;
    rec.MseOneSetV = 7;
    rec.MseAllSetsV = 8;
    rec.IndexDeviation = 9;
    ASSERT_EQ(read(dirLines(d), rec), 3);
    EXPECT_FALSE(rec.HasZenith);
    EXPECT_TRUE(rec.VzTargets.empty());
    EXPECT_DOUBLE_EQ(rec.MseOneSetV, 7);
    EXPECT_DOUBLE_EQ(rec.MseAllSetsV, 8);
    EXPECT_DOUBLE_EQ(rec.IndexDeviation, 9);
    EXPECT_DOUBLE_EQ(rec.MseOneSetHz, 0.3);
    EXPECT_DOUBLE_EQ(rec.HzTargets[2].ReducedAllSets, 20.5);
}

TEST_F(reduction_DirFile, QuitSeparatorEndsTheFileWithoutMeans)
{
    DirSpec d;
    d.quit = true;
    DirFileRec rec;
    rec.MseOneSetHz = 4;
    rec.EndTime = "EARLIER";
    rec.HzTargets.assign(4, red::DirTargetRec{});
    rec.HzTargets[1].ReducedAllSets = 123;   // a previous file's mean
    // 2 sets of 3 targets and "QUIT": 19 lines after "END" still count two sets.
    ASSERT_EQ(read(dirLines(d), rec), 3);
    EXPECT_EQ(rec.SetCount, 2);
    EXPECT_DOUBLE_EQ(rec.HzTargets[3].Direct[2], 203.1);
    EXPECT_TRUE(rec.EndsAtQuit);
    EXPECT_DOUBLE_EQ(rec.HzTargets[1].ReducedAllSets, 0);
    EXPECT_DOUBLE_EQ(rec.VzTargets[1].ReducedAllSets, 0);
    EXPECT_DOUBLE_EQ(rec.HzTargets[1].DifferBySet[1], 0);
    EXPECT_DOUBLE_EQ(rec.MseOneSetHz, 4);
    EXPECT_EQ(rec.EndTime, "EARLIER");

    // Two sets of five targets and "QUIT" make 31 lines, which is also 5n + 6:
    // the file is still read as two sets ending at "QUIT", not as one set
    // whose means would be taken from the readings of the second.
    d.targets = {"A", "B", "C", "D", "E"};
    ASSERT_EQ(read(dirLines(d), rec), 5);
    EXPECT_EQ(rec.SetCount, 2);
    EXPECT_TRUE(rec.EndsAtQuit);
    EXPECT_DOUBLE_EQ(rec.HzTargets[5].Direct[2], 205.1);
    EXPECT_DOUBLE_EQ(rec.HzTargets[1].ReducedAllSets, 0);
}

// A file larger than any field file (here a sparse one, a single line of
// NUL bytes) is refused before it is read, naming it.
TEST_F(reduction_DirFile, AFileLargerThanAnyFieldFileIsRefusedNamingIt)
{
    fs::create_directories(drive / "D");
    writeOversizedFieldFile(drive / "D" / "BIG.DIR");
    ui.script = {"OK"};
    DirFileRec rec;
    EXPECT_EQ(ReadDirFile("T:\\D\\", "BIG.DIR", rec), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("file T:\\D\\BIG.DIR: larger than any field file of the suite (more than 64 "
                                    "MB), not a file to read"),
              std::string::npos)
        << ui.shown[0].text;
}

TEST_F(reduction_DirFile, ErrorsGoToTheErrorRoutineAndGiveZero)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;   // empty: no file
        const char* answer;
    };
    auto shortFile = dirLines(DirSpec{});
    shortFile.resize(20);   // ends inside the sets
    std::vector<std::string> noTargets(11, "H");
    noTargets.push_back("END");
    noTargets.push_back("1 2");
    for (const Case& c : {Case{"missing file", {}, "OK"}, Case{"end of file inside the sets", shortFile, "Cancel"},
                          Case{"no target lines", noTargets, "OK"}}) {
        ui.shown.clear();
        ui.script.push_back(c.answer);
        DirFileRec rec;
        fs::create_directories(drive / "D");
        if (c.lines.empty())
            EXPECT_EQ(ReadDirFile("T:\\D\\", "NONE.DIR", rec), 0) << c.what;
        else
            EXPECT_EQ(read(c.lines, rec), 0) << c.what;
        ASSERT_EQ(ui.shown.size(), 1u) << c.what;
        EXPECT_EQ(ui.shown[0].title, "Program Error");
        EXPECT_NE(ui.shown[0].text.find("basscribarc-ReadDirFile"), std::string::npos) << ui.shown[0].text;
    }
}

} // namespace
