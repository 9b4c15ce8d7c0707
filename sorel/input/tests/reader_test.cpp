#include "input.h"
#include "project.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class input_Reader : public testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        inp = (dir / "bridge.INP").string();
        fs::copy_file(KALMOR_RUNINPUT_DATA "/bridge.INP", inp, fs::copy_options::overwrite_existing);
    }

    void writePar(const std::string& text) { std::ofstream(dir / "bridge.PAR") << text; }

    // Replaces the lines [from, to) of the input file (0-based) by `lines`.
    void editInput(size_t from, size_t to, const std::vector<std::string>& lines)
    {
        std::vector<std::string> all;
        std::ifstream f(inp);
        for (std::string l; std::getline(f, l);)
            all.push_back(l);
        all.erase(all.begin() + static_cast<long>(from), all.begin() + static_cast<long>(to));
        all.insert(all.begin() + static_cast<long>(from), lines.begin(), lines.end());
        std::ofstream o(inp);
        for (auto& l : all)
            o << l << "\n";
    }

    // The driver's sequence up to modif_edit.
    void load(project& p)
    {
        input r(&p);
        ASSERT_EQ(r.get_size(), 0);
        ASSERT_EQ(p.projectalloc(r.nsta, r.ntar, r.ndist, r.ndifh, r.ndir1, r.ndir2, r.ntie, r.npair, r.ncam,
                                 r.nimag, r.naz, r.ngps),
                  0);
        ASSERT_EQ(r.get_edit(), 0);
        ASSERT_EQ(r.modif_edit(), 0);
    }

    testsupport::ScratchDir scratch{"input-reader"};
    fs::path dir;
    std::string inp;
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
    Feedback fb;
};

} // namespace

TEST_F(input_Reader, CountsComeInTheReadersOrder)
{
    writePar("Tacheo\r\nDef2\r\nEnd\r\n");
    project p(&fb, inp.c_str());
    input r(&p);
    ASSERT_EQ(r.get_size(), 0);
    // stations, targets, distances, height differences, directions (2),
    // ties, cameras, images, point pairs, azimuths, GPS baselines
    const int* counts = &r.nsta;
    const int expected[12] = {2, 2, 2, 1, 2, 2, 2, 0, 0, 1, 0, 0};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(counts[k], expected[k]) << k;
    EXPECT_EQ(r.inputpath(), inp);
}

TEST_F(input_Reader, FillsRecordsCodesAndSettings)
{
    writePar("Itermax       12\r\nValstop       0.000001\r\nDimension     3\r\n"
             "Model\r\ncoord         2\r\nradius        6372508.025\r\nx1O           1\r\nx2O           2\r\n"
             "x3O           3\r\nhO            65.986\r\nEnd\r\nTacheo\r\nDef2\r\nEnd\r\n");
    project p(&fb, inp.c_str());
    load(p);

    EXPECT_EQ(p.itermax, 12);
    EXPECT_DOUBLE_EQ(p.valstop, 1e-6);
    EXPECT_EQ(p.dim, 3);
    EXPECT_EQ(p.earth.typ, 2);
    EXPECT_DOUBLE_EQ(p.earth.r, 6372508.025);
    EXPECT_DOUBLE_EQ(p.earth.xO[1], 2.0);
    EXPECT_DOUBLE_EQ(p.earth.hO, 65.986);

    // S1: known, first two coordinates fixed; levelled, so roll held (its
    // free mark keeps that), pitch weighted by its mark, yaw fixed.
    const edit_sta& s1 = p.sta[0];
    EXPECT_STREQ(s1.nam, "S1");
    EXPECT_EQ(s1.sel, 1);
    const int sd[6] = {4, 4, 1, 4, 3, 4};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(s1.d[k], sd[k]) << k;
    EXPECT_DOUBLE_EQ(s1.x[4], 0.25);
    EXPECT_DOUBLE_EQ(s1.sx[4], 0.002);
    EXPECT_DOUBLE_EQ(s1.x[5], 1.5);
    EXPECT_EQ(s1.ilevel, 1);   // reads zenith angles, no tracker, earth model given
    // S2: no coordinates; its tracker distance leaves it unlevelled, its
    // tilt estimated.
    EXPECT_EQ(p.sta[1].sel, 2);
    EXPECT_EQ(p.sta[1].ilevel, 0);
    EXPECT_EQ(p.sta[1].d[3], 1);
    EXPECT_EQ(p.sta[1].d[4], 1);
    // Both measure distances and share nothing but their own scale (Def2).
    ASSERT_EQ(p.maxtie, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(p.sta[i].typ, 2);
        EXPECT_EQ(p.alldist[i].sel, 2);
        EXPECT_EQ(p.tie[i].nsta, 1);
        EXPECT_EQ(p.tie[i].ista[0], i);
        EXPECT_EQ(p.tie[i].d[0], 4);
        EXPECT_EQ(p.tie[i].d[1], 1);
        EXPECT_EQ(p.tie[i].d[2], 4);
        EXPECT_DOUBLE_EQ(p.tie[i].x[1], 1.0);
    }

    // P1 weighted in its first coordinate, fixed in its third.
    const edit_tar& p1 = p.tar[0];
    EXPECT_EQ(p1.sel, 1);
    EXPECT_EQ(p1.d[0], 3);
    EXPECT_DOUBLE_EQ(p1.sx[0], 0.01);
    EXPECT_EQ(p1.d[1], 1);
    EXPECT_EQ(p1.d[2], 4);
    EXPECT_EQ(p.tar[1].sel, 2);

    EXPECT_EQ(p.alldifh[0].sel, 3);
    EXPECT_DOUBLE_EQ(p.alldifh[0].val, -0.25);
    // The second direction is switched off (negative sigma); its zenith angle
    // stays, paired by index.
    EXPECT_EQ(p.alldir1[0].sel, 4);
    EXPECT_EQ(p.alldir1[1].sel, -4);
    EXPECT_DOUBLE_EQ(p.alldir1[1].sval, 0.0003);
    EXPECT_EQ(p.alldir2[1].sel, 5);
    EXPECT_STREQ(p.alldir2[1].nam2, "P2");
    EXPECT_DOUBLE_EQ(p.alldir2[1].val, 100.25);
    EXPECT_STREQ(p.pair[0].nam1, "P1");
    EXPECT_STREQ(p.pair[0].nam2, "P2");
}

TEST_F(input_Reader, FreeNetworkTakesPointsOutOfTheDatum)
{
    editInput(33, 36, {});   // no fixed lines
    writePar("Not in Datum\r\nP1         1 0 1\r\ns2         0 1 0\r\nGHOST      1 1 1\r\nEnd\r\n");
    project p(&fb, inp.c_str());
    load(p);
    const int td[3] = {2, 1, 2}, sd[3] = {1, 2, 1};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p.tar[0].d[k], td[k]) << k;
        EXPECT_EQ(p.sta[1].d[k], sd[k]) << k;
    }
    EXPECT_EQ(p.maxtie, 0);
    EXPECT_EQ(p.sta[0].typ, 1);
    // Without an earth model S1 keeps parallel verticals, its tilt still held.
    EXPECT_EQ(p.sta[0].ilevel, 0);
    EXPECT_EQ(p.sta[0].d[3], 4);
    EXPECT_EQ(p.sta[0].d[4], 4);
    EXPECT_EQ(p.alldist[0].sel, 1);
}

// A station's orientation counts as given when its entry has angles or a
// control line holds or weights its third angle; a position alone (the
// point database's) leaves it to be computed.
TEST_F(input_Reader, AStationsOrientationIsGivenByItsAnglesOrTheirThirdHeld)
{
    struct Case {
        const char* what;
        std::vector<std::pair<size_t, std::vector<std::string>>> edits;   // line replaced, its new lines
        int s1;
    };
    const std::string position = "S1         100.00000   200.00000    10.50000 0.00000 0.00000 9.99999";
    const std::vector<Case> cases = {
        {"the third angle fixed", {}, 1},
        {"the third angle weighted",
         {{34, {"S1           1.50000     0.25000     0.12500 9.99999 0.00200 0.00100"}}},
         1},
        {"a tilt weighted, the third angle free",
         {{34, {"S1           1.50000     0.25000     0.12500 9.99999 0.00200 9.99999"}}},
         0},
        {"a position alone", {{34, {}}}, 0},
        {"angles in the entry",
         {{9, {"S1            100.00000      200.00000       10.50000 0.0 0.0 1.5"}}, {34, {}}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // From the last line up, so the earlier lines keep their places.
        for (auto e = c.edits.rbegin(); e != c.edits.rend(); ++e)
            editInput(e->first, e->first + 1, e->second);
        writePar("Dimension     3\r\n");
        project p(&fb, inp.c_str());
        load(p);
        EXPECT_EQ(p.sta[0].irot, c.s1);
        EXPECT_EQ(p.sta[1].irot, 0);   // no coordinates
    }
}

TEST_F(input_Reader, MalformedFilesAreReportedThroughTheSinkAndStandardOutput)
{
    struct Case {
        const char* what;
        std::vector<std::string> inpLines;   // replaces line 21 when not empty
        std::string par;
        std::string fragment;
    };
    const std::vector<Case> cases = {
        {"letter in the input", {"S1        P1               7O.71234   0.00100"}, "",
         "bridge.INP, line 22: expected a number (distance S1-P1), found \"7O.71234\""},
        {"parameter block without End", {}, "Itermax 5\r\nModel\r\ncoord 1\r\n",
         "bridge.PAR ends at line 3: expected End of the \"Model\" block"},
    };
    for (const Case& c : cases) {
        SetUp();
        if (!c.inpLines.empty())
            editInput(21, 22, c.inpLines);
        if (!c.par.empty())
            writePar(c.par);
        rec.messages.clear();
        project p(&fb, inp.c_str());
        input r(&p);
        testing::internal::CaptureStdout();
        EXPECT_LT(r.get_size(), 0) << c.what;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(rec.saw(c.fragment)) << c.what;
        EXPECT_NE(out.find(c.fragment), std::string::npos) << c.what << ": " << out;
        fs::remove(dir / "bridge.PAR");
    }
}

TEST_F(input_Reader, StationsOfASetShareOneConstant)
{
    writePar("Tacheo\r\nSet\r\n  ID      G1\r\n  offset  i\r\n  k       u\r\n  Station s1\r\n"
             "  Station S2\r\n  Station NOSUCH\r\nEnd\r\nEnd\r\n");
    project p(&fb, inp.c_str());
    load(p);
    ASSERT_EQ(p.maxtie, 1);
    const edit_tie& t = p.tie[0];
    EXPECT_STREQ(t.readerblock, "G1");
    EXPECT_EQ(t.typ, 0);
    EXPECT_EQ(t.d[0], 1);   // the additive constant, shared
    EXPECT_EQ(t.d[1], 4);
    EXPECT_EQ(t.d[2], 4);
    ASSERT_EQ(t.nsta, 2);
    EXPECT_EQ(t.ista[0], 0);
    EXPECT_EQ(t.ista[1], 1);
    EXPECT_EQ(p.sta[0].typ, 2);
    EXPECT_EQ(p.sta[1].typ, 2);
    EXPECT_EQ(p.alldist[0].sel, 2);
    EXPECT_EQ(p.alldist[1].sel, 2);
}

TEST_F(input_Reader, FixedLinesInUpperCaseFindLowerCaseNames)
{
    // The parameter editor writes the fixed lines' names in upper case.
    editInput(9, 10, {"s1            100.00000      200.00000       10.50000"});
    editInput(15, 16, {"p1            150.12345     -250.00000       11.00000"});
    project p(&fb, inp.c_str());
    load(p);
    const int sd[6] = {4, 4, 1, 1, 3, 4}, td[3] = {3, 1, 4};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(p.sta[0].d[k], sd[k]) << k;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(p.tar[0].d[k], td[k]) << k;
}

TEST(input_ParFile, BesideTheInputByTheRunBase)
{
    EXPECT_EQ(runinput::parFilePath("/nowhere/old.data/net.INP"), "/nowhere/old.data/net.PAR");
    EXPECT_EQ(runinput::parFilePath("/nowhere/net_v02.INP"), "/nowhere/net_v02.PAR");
}

// A lower-case name that is a link leading nowhere is still the parameter
// file beside the input: the reading then names it, never takes defaults.
TEST(input_ParFile, ALinkLeadingNowhereIsStillTheParameterFile)
{
    testsupport::ScratchDir dir;
    std::filesystem::create_symlink(dir / "none.par", dir / "net.par");
    EXPECT_EQ(runinput::parFilePath((dir / "net.INP").string()), (dir / "net.par").string());
}

// The input file may give its dimension (a "Dimension" line of its header)
// and the parameter file its own: the parameter file's is the run's, and
// where the two differ the run says so before anything is adjusted.
TEST_F(input_Reader, AnInputAndParametersOfOtherDimensionsAreSaidBeforeTheRun)
{
    const struct {
        int input, par, run;
        bool said;
    } cases[] = {
        {0, 0, 3, false}, {2, 0, 2, false}, {0, 2, 2, false}, {2, 2, 2, false}, {2, 3, 3, true}, {3, 1, 1, true},
    };
    const std::string original = testsupport::readBytes(inp);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.input) + " " + std::to_string(c.par));
        std::ofstream(inp, std::ios::binary) << original;
        fs::remove(dir / "bridge.PAR");
        if (c.input != 0)
            editInput(1, 1, {"Dimension    " + std::to_string(c.input)});
        if (c.par != 0)
            writePar("Dimension     " + std::to_string(c.par) + "\r\n");
        rec.messages.clear();
        project p(&fb, inp.c_str());
        load(p);
        EXPECT_EQ(p.dim, c.run);
        const std::string said = "input: the input file " + inp + " is of " + std::to_string(c.input) +
                                 " dimensions, its parameter file " + (dir / "bridge.PAR").string() + " of " +
                                 std::to_string(c.par) + ": the run takes the parameter file's " +
                                 std::to_string(c.par) + " dimensions";
        EXPECT_EQ(rec.saw(said), c.said) << testing::PrintToString(rec.messages);
    }
}
