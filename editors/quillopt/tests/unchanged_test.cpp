// OK with nothing changed leaves every run as it was: the editor opened on
// the suite's own inputs (the sample, free networks with and without a
// parameter file, plane inputs, the simulator's exports with held,
// weighted and free stations and points, the builder's grid network with
// weighted control) and OK pressed at once, the run reads the same records
// and settings and gives the same results; the input file keeps its bytes.
#include "quilloptTestSupport.h"

#include "basquillopt.h"
#include "input.h"
#include "project.h"
#include "runinput.h"
#include "sorel.h"

#include "Feedback.h"

#include <cmath>
#include <cstdio>
#include <functional>

using namespace qotest;
using namespace quillopt;

namespace {

const fs::path kData = fs::path(KALMOR_TEST_DATA);
const fs::path kNet1 = fs::path(KALMOR_SAMPLES) / "tree/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/NET1";
const fs::path kKept = fs::path(KALMOR_QUILLOBS_KEPT);

std::string g(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, " %.17g", v);
    return b;
}

// Every setting and editing record the run takes from the two files, as
// the driver fills the project (sizing, records, fixed values, datum and
// ties), as text.
std::string runRecords(const fs::path& inputPath)
{
    const std::string path = inputPath.string();
    Feedback fb;
    project p(&fb, path.c_str());
    input r(&p);
    if (r.get_size() != 0)
        return "refused by get_size";
    if (p.projectalloc(r.nsta, r.ntar, r.ndist, r.ndifh, r.ndir1, r.ndir2, r.ntie, r.npair, r.ncam, r.nimag, r.naz,
                       r.ngps) != 0 ||
        r.get_edit() != 0 || r.modif_edit() != 0)
        return "refused";
    std::string s = "dim " + std::to_string(p.dim) + " itermax " + std::to_string(p.itermax) + " valstop" +
                    g(p.valstop) + " earth " + std::to_string(p.earth.typ) + g(p.earth.r) + g(p.earth.xO[0]) +
                    g(p.earth.xO[1]) + g(p.earth.xO[2]) + g(p.earth.hO) + " reduction " + std::to_string(p.ired_dist) +
                    "\n";
    for (int i = 0; i < p.maxsta; ++i) {
        const edit_sta& e = p.sta[i];
        s += std::string("STA ") + e.nam + " " + std::to_string(e.typ) + " " + std::to_string(e.sel) + " " +
             std::to_string(e.ilevel);
        for (int k = 0; k < 6; ++k)
            s += g(e.x[k]) + g(e.sx[k]) + " " + std::to_string(e.d[k]);
        s += "\n";
    }
    for (int i = 0; i < p.maxtar; ++i) {
        const edit_tar& e = p.tar[i];
        s += std::string("TAR ") + e.nam + " " + std::to_string(e.sel);
        for (int k = 0; k < 3; ++k)
            s += g(e.x[k]) + g(e.sx[k]) + " " + std::to_string(e.d[k]);
        s += "\n";
    }
    for (int i = 0; i < p.maxtie; ++i) {
        s += "TIE " + std::to_string(p.tie[i].typ);
        for (int k = 0; k < 3; ++k)
            s += " " + std::to_string(p.tie[i].d[k]);
        s += "\n";
    }
    return s;
}

double numberAfter(const std::string& listing, const std::string& key)
{
    const size_t at = listing.find(key);
    return at == std::string::npos ? std::nan("") : std::strtod(listing.c_str() + at + key.size(), nullptr);
}

// The run's figures: its degrees of freedom, sigma a posteriori and final
// coordinates as the listing prints them.
struct Results {
    bool ran = false;
    double freedom = 0, s0 = 0;
    std::string final;
};

Results adjust(const fs::path& input, const std::string& listingName)
{
    std::string path = input.string();
    Results r;
    r.ran = sorel_start(path.data()) == 0 && sorel_go(0) == 0;
    sorel_stop();
    const fs::path out = input.parent_path() / listingName;
    const std::string listing = fs::exists(out) ? testsupport::readBytes(out) : "";
    r.freedom = numberAfter(listing, "degree of freedom =");
    r.s0 = numberAfter(listing, "sig a posteriori  =");
    const size_t from = listing.find("Final results"), to = listing.find("degree of freedom", from);
    if (from != std::string::npos && to != std::string::npos)
        r.final = listing.substr(from, to - from);
    return r;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class Unchanged : public QuilloptTest {
protected:
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
};

struct Case {
    const char* what;
    // The input file's bytes and the parameter file's (none: no file).
    std::function<std::string()> input;
    std::function<std::optional<std::string>()> par;
    // The sigma a posteriori the run gave, where it quotes one.
    double s0 = 0;
    int dimension = 0;   // the run's, where the case is about it
};

std::string bytes(const fs::path& p)
{
    return testsupport::readBytes(p);
}

} // namespace

TEST_F(Unchanged, OkWithNothingChangedLeavesTheRunAsItWas)
{
    const std::string datumBlock =
        crlf({"Itermax       10", "Valstop       0.00001", "Dimension     3", "Not in Datum", "C1         1 1 1",
              "c2         0 0 1", "C1         0 0 0", "P1         1 0 0", "NOWHERE    1 1 1", "End"});
    auto weighted = [] {
        // Two control points weighted, one fixed in height alone, one free.
        std::string t = bytes(kData / "unchanged/GLEISH.INP");
        t = replaced(t, "FP1      2611002.31250 1267301.12880 431.20315 0.00000 0.00000 0.00000",
                     "FP1      2611002.31250 1267301.12880 431.20315 0.005 0.005 0.010");
        t = replaced(t, "FP3      2611605.22410 1267565.33820 433.40180 0.00000 0.00000 0.00000",
                     "FP3      2611605.22410 1267565.33820 433.40180 0.00500 0.00500 0.01000");
        t = replaced(t, "FP4      2611148.77630 1267648.91740 436.11790 0.00000 0.00000 0.00000",
                     "FP4      2611148.77630 1267648.91740 436.11790 9.99999 9.99999 0.00000");
        return t;
    };
    const std::optional<std::string> none;
    const Case cases[] = {
        {"the sample NET1, a free network", [] { return bytes(kNet1 / "NET.INP"); },
         [] { return bytes(kNet1 / "NET.PAR"); }, 1.158322},
        {"a free network without a parameter file", [] { return bytes(kNet1 / "NET.INP"); }, [&] { return none; }},
        {"a free network with a datum block", [] { return bytes(kNet1 / "NET.INP"); },
         [&] { return std::optional(datumBlock); }},
        {"a Model block without radius, origin or its height", [] { return bytes(kNet1 / "NET.INP"); },
         [] {
             return std::optional(crlf({"Itermax       10", "Valstop       0.00001", "Model", "coord 1", "End"}));
         }},
        {"a plane input whose parameter file names no dimension", [] { return bytes(kData / "unchanged/HW10E.INP"); },
         [] { return bytes(kData / "unchanged/HW10E.PAR"); }, 0.682262, 2},
        {"the simulator's export: held, weighted and free", [] { return bytes(kKept / "ZNV.INP"); },
         [] { return bytes(kKept / "ZNV.PAR"); }},
        {"the simulator's plane export without a parameter file",
         [] { return bytes(kData / "unchanged/SIMPLANE.INP"); }, [&] { return none; }, 0, 2},
        {"the simulator's export of a grid without a parameter file",
         [] { return bytes(kData / "unchanged/ZN12-W2.INP"); }, [&] { return none; }},
        {"the builder's grid network with weighted control", weighted, [] { return bytes(kData / "grid/GLEIS.PAR"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(native(""));
        fs::create_directories(native(""));
        const std::string inp = c.input();
        testsupport::writeBytes(native("NET.INP"), inp);
        const std::optional<std::string> par = c.par();
        if (par)
            testsupport::writeBytes(native("NET.PAR"), *par);

        const std::string recordsBefore = runRecords(native("NET.INP"));
        const Results before = adjust(native("NET.INP"), "NET.out");
        ASSERT_TRUE(before.ran) << recordsBefore;
        if (c.s0 != 0) {
            EXPECT_NEAR(before.s0, c.s0, 0.5e-6);
        }
        if (c.dimension != 0) {
            EXPECT_NE(recordsBefore.find("dim " + std::to_string(c.dimension) + " "), std::string::npos);
        }

        frmquilloptState f;
        f.Form_Load(Folder + "NET.INP");
        ASSERT_TRUE(f.loaded);
        EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;
        EXPECT_FALSE(f.HasChanges());
        ASSERT_TRUE(f.cmdOk_Click());
        EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;

        // The input file as it stood; the run reads the same and gives the same.
        EXPECT_EQ(read("NET.INP"), inp);
        EXPECT_EQ(runRecords(native("NET.INP")), recordsBefore) << read("NET.PAR");
        const Results after = adjust(native("NET.INP"), "NET.out");
        EXPECT_TRUE(after.ran) << read("NET.PAR");
        EXPECT_EQ(after.freedom, before.freedom);
        EXPECT_EQ(after.s0, before.s0);
        EXPECT_EQ(after.final, before.final);

        // Opened again, the editor shows what it showed.
        frmquilloptState again;
        again.Form_Load(Folder + "NET.INP");
        EXPECT_EQ(again.lists, f.lists);
        EXPECT_EQ(again.controls, f.controls);
        ui.shown.clear();
    }
}

namespace {

DatumStationEntry& stationNamed(Lists& l, const std::string& name)
{
    for (DatumStationEntry& s : l.Stations)
        if (s.Name == name)
            return s;
    throw std::runtime_error("no station " + name);
}

DatumPointEntry& pointNamed(Lists& l, const std::string& name)
{
    for (DatumPointEntry& p : l.Points)
        if (p.Name == name)
            return p;
    throw std::runtime_error("no point " + name);
}

// What the lists hold: each name's marks and the sigmas of its marked
// values.
std::string holding(const Lists& l)
{
    std::string s;
    auto add = [&](const std::string& name, const bool* flag, const double* sigma, int n) {
        s += name;
        for (int k = 0; k < n; ++k)
            s += flag[k] ? g(sigma[k]) : " -";
        s += "\n";
    };
    for (const DatumStationEntry& e : l.Stations)
        add(e.Name, e.Flag.data(), e.Sigma.data(), 6);
    for (const DatumPointEntry& e : l.Points)
        add(e.Name, e.Flag.data(), e.Sigma.data(), 3);
    return s;
}

} // namespace

// A station or point whose marks change is written anew, where its first
// line stood, in the file's own layout: the simulator's with the angles
// and their sigmas in gons about axes 1, 2, 3, the builder's with its
// numbers; a weighted value keeps its sigma. Every other line keeps its
// bytes, and a mark cleared and set again changes nothing.
TEST_F(Unchanged, AChangedLineIsWrittenInTheFilesOwnLayoutWithItsWeights)
{
    auto weightedGrid = [] {
        std::string t = bytes(kData / "unchanged/GLEISH.INP");
        t = replaced(t, "FP1      2611002.31250 1267301.12880 431.20315 0.00000 0.00000 0.00000",
                     "FP1      2611002.31250 1267301.12880 431.20315 0.005 0.005 0.010");
        return replaced(t, "FP3      2611605.22410 1267565.33820 433.40180 0.00000 0.00000 0.00000",
                        "FP3      2611605.22410 1267565.33820 433.40180 0.00500 0.00500 0.01000");
    };
    struct Case {
        const char* what;
        std::function<std::string()> input;
        std::function<void(Lists&)> change;
        // Lines of the file that give way, and the lines in their place.
        std::vector<std::string> before, after;
    };
    const Case cases[] = {
        {"the simulator's weighted station, its X freed",
         [] { return bytes(kKept / "ZNV.INP"); },
         [](Lists& l) { stationNamed(l, "77 4").Flag[kX] = false; },
         {"77 4     2600150.00000 1199870.00000   160.00000 0.10000 0.10000 0.10000",
          "77 4         0.00000     0.00000    60.00000 0.00000 0.00000 9.99999"},
         // The free angle about axis 3 keeps the line's own 60 gon, not the
         // entry's 0.94248 rad (60.00014 gon) the run starts from.
         {"77 4     2600150.00000 1199870.00000   160.00000 0.10000 9.99999 0.10000",
          "77 4         0.00000     0.00000    60.00000 0.00000 0.00000 9.99999"}},
        {"the simulator's weighted orientation, its roll fixed",
         [] { return bytes(kData / "unchanged/ZN12-W2.INP"); },
         [](Lists& l) { stationNamed(l, "4 4").Flag[kRoll] = true; },
         {"4 4      500200.00000 4300390.00000   701.20000 9.99999 9.99999 9.99999",
          "4 4          0.00000     0.00000  -372.80000 9.99999 9.99999 0.00010"},
         {"4 4      500200.00000 4300390.00000   701.20000 9.99999 9.99999 9.99999",
          "4 4          0.00000     0.00000  -372.80000 0.00000 9.99999 0.00010"}},
        {"the simulator's free point, newly fixed",
         [] { return bytes(kKept / "ZNV.INP"); },
         [](Lists& l) {
             pointNamed(l, "K5").Flag = {true, true, true};
         },
         {"END\r\nRelative error point pairs"},
         {"K5          45.00000    38.00000    24.50000 0.00000 0.00000 0.00000\r\nEND\r\nRelative error point pairs"}},
        {"the builder's weighted point, its Y freed, another cleared and set again",
         weightedGrid,
         [](Lists& l) {
             pointNamed(l, "FP1").Flag[kY] = false;
             pointNamed(l, "FP3").Flag[kZ] = false;
             pointNamed(l, "FP3").Flag[kZ] = true;
         },
         {"FP1      2611002.31250 1267301.12880 431.20315 0.005 0.005 0.010"},
         // The builder's columns: the first value from column 9 after the
         // name's 8, the others ending in 32 and 44 or one blank after the
         // value before.
         {"FP1     2611002.31250 1267301.12880 431.20315 0.00500 0.00500 9.99999"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string inp = c.input();
        testsupport::writeBytes(native("NET.INP"), inp);
        fs::remove(native("NET.PAR"));
        frmquilloptState f;
        f.Form_Load(Folder + "NET.INP");
        ASSERT_TRUE(f.loaded);
        c.change(f.lists);
        ASSERT_TRUE(f.cmdOk_Click());
        EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;
        std::string want = inp;
        for (size_t k = 0; k < c.before.size(); ++k)
            want = replaced(want, c.before[k], c.after[k]);
        EXPECT_EQ(read("NET.INP"), want);
        // Opened again, the editor shows the marks and weights it wrote.
        frmquilloptState again;
        again.Form_Load(Folder + "NET.INP");
        EXPECT_EQ(holding(again.lists), holding(f.lists));
    }
}

// A fixed line the editor could not write back as the run reads it, were
// its station or point changed, is refused when the file is opened, naming
// the file and the line; the files stay as they are. One it can write back
// opens.
TEST_F(Unchanged, AFixedLineItCouldNotWriteBackIsRefusedAtOpening)
{
    struct Case {
        const char* what;
        std::vector<std::string> fixed;
        int line;   // the line named; 0 opens
    };
    const Case cases[] = {
        {"a held value with six decimals", {"P1         150.123456 -250.00000 11.00000 0 0 0"}, 31},
        {"a held angle with six decimals",
         {"S1         100.00000   200.00000    10.50000 9.99999 9.99999 9.99999",
          "S1           0.000001     0.00000     0.00000 9.99999 9.99999 0.00000"},
         31},
        {"a second point after a kept one",
         {"P1         150.12345  -250.00000    11.00000 0.00000 0.00000 0.00000",
          "P2           1.0000001     2.00000     3.00000 0.1 0.1 0.1"},
         32},
        {"a weighted mark and values of five decimals", {"P1       150.12345 -250 11 0.005 0.005 0.010"}, 0},
        {"a free value with six decimals, which the run passes over",
         {"P1         150.123456 -250.00000 11.00000 9.99999 0 0"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("NET.INP", inputLines(c.fixed));
        const std::string inp = read("NET.INP");
        frmquilloptState f;
        ui.script = {"OK"};
        f.Form_Load(Folder + "NET.INP");
        if (c.line == 0) {
            EXPECT_TRUE(f.loaded);
            EXPECT_TRUE(ui.shown.empty());
            ui.script.clear();
            continue;
        }
        EXPECT_FALSE(f.loaded);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "Input File Error");
        EXPECT_NE(ui.shown[0].text.find("input: file D:\\JOBS\\NET.INP line " + std::to_string(c.line) + ": "),
                  std::string::npos)
            << ui.shown[0].text;
        EXPECT_FALSE(f.cmdOk_Click() && exists("NET.PAR"));
        EXPECT_EQ(read("NET.INP"), inp);
        ui.shown.clear();
    }
}

// Ticking a hold keeps the value the station's or point's fixed line gives,
// as written: the simulator's orientation in gons, a builder's known
// coordinates, never the entry's value the run starts a free one from (the
// simulator's radians to five decimals, -139.99969 gon for -140). The file
// after OK is the file with the line's mark changed by hand, and its run
// (with the parameter file OK wrote) is the run of that file (without one).
TEST_F(Unchanged, AHoldKeepsTheValueTheFilesLineGives)
{
    // This build's export of the simulator's ZN12-W2.SIM, and the same with
    // station "9 9" freed about its three axes, as a user may leave it.
    const std::string sim = bytes(kData / "holds/ZN12-W2.INP");
    const std::string nineFree = "9 9         -1.30000     0.70000  -312.41235 9.99999 9.99999 9.99999";
    const std::string simFreed =
        replaced(sim, "9 9         -1.30000     0.70000  -312.41235 0.00000 0.00000 0.00000", nineFree);
    // The builder's grid network, FP4 held in height alone by a line whose
    // known position is not the entry's approximate one.
    const std::string fp4 = "FP4      2611148.80000 1267648.90000 436.11790 9.99999 9.99999 0.00000";
    const std::string builder = replaced(bytes(kData / "unchanged/GLEISH.INP"),
                                         "FP4      2611148.77630 1267648.91740 436.11790 0.00000 0.00000 0.00000", fp4);
    auto tick = [](const char* name, std::vector<int> columns) {
        return [name, columns](Lists& l) {
            for (DatumStationEntry& s : l.Stations)
                if (s.Name == name)
                    for (int k : columns)
                        s.Flag[k] = true;
            for (DatumPointEntry& p : l.Points)
                if (p.Name == name)
                    for (int k : columns)
                        p.Flag[k] = true;
        };
    };
    struct Case {
        const char* what;
        std::string input;
        std::function<void(Lists&)> change;
        std::string line, byHand;   // the line, and as the user would edit it
    };
    const Case cases[] = {
        {"the simulator's station 2 0, Fix Yaw", sim, tick("2 0", {kYaw}),
         "2 0          0.00000     0.00000  -140.00000 9.99999 9.99999 9.99999",
         "2 0          0.00000     0.00000  -140.00000 9.99999 9.99999 0.00000"},
        {"the simulator's freed station 9 9, Fix Roll", simFreed, tick("9 9", {kRoll}), nineFree,
         "9 9         -1.30000     0.70000  -312.41235 0.00000 9.99999 9.99999"},
        {"the simulator's freed station 9 9, Fix Pitch", simFreed, tick("9 9", {kPitch}), nineFree,
         "9 9         -1.30000     0.70000  -312.41235 9.99999 0.00000 9.99999"},
        {"the simulator's freed station 9 9, Fix Yaw", simFreed, tick("9 9", {kYaw}), nineFree,
         "9 9         -1.30000     0.70000  -312.41235 9.99999 9.99999 0.00000"},
        {"the simulator's station 7 1, its coordinates Fixed", sim, tick("7 1", {kZ, kX, kY}),
         "7 1      500240.00000 4300200.00000   680.00000 9.99999 9.99999 9.99999",
         "7 1      500240.00000 4300200.00000   680.00000 0.00000 0.00000 0.00000"},
        {"the simulator's point HAUS 9, Fix Z and X", sim, tick("HAUS 9", {kZ, kX}),
         "HAUS 9   500310.00000 4300360.00000   705.40000 9.99999 9.99999 0.00000",
         "HAUS 9   500310.00000 4300360.00000   705.40000 0.00000 0.00000 0.00000"},
        // Written anew in the builder's columns, as every changed line is.
        {"the builder's point FP4, Fix Z and X", builder, tick("FP4", {kZ, kX}), fp4,
         "FP4     2611148.80000 1267648.90000 436.11790 0.00000 0.00000 0.00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(native(""));
        fs::create_directories(native(""));
        const std::string byHand = replaced(c.input, c.line + "\r\n", c.byHand + "\r\n");
        testsupport::writeBytes(native("HAND.INP"), byHand);
        testsupport::writeBytes(native("NET.INP"), c.input);

        frmquilloptState f;
        f.Form_Load(Folder + "NET.INP");
        ASSERT_TRUE(f.loaded);
        ASSERT_FALSE(f.controls.optFree);
        c.change(f.lists);
        ASSERT_TRUE(f.cmdOk_Click());
        EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;
        EXPECT_EQ(read("NET.INP"), byHand);

        const Results edited = adjust(native("NET.INP"), "NET.out");
        const Results hand = adjust(native("HAND.INP"), "HAND.out");
        ASSERT_TRUE(hand.ran);
        EXPECT_TRUE(edited.ran);
        EXPECT_EQ(edited.freedom, hand.freedom);
        EXPECT_EQ(edited.s0, hand.s0);
        EXPECT_EQ(edited.final, hand.final);
        ui.shown.clear();
    }
}

// A free value a line gives with more decimals than the line is written
// with cannot be held as written: OK refuses, naming the file's line, the
// point and the column, and writes nothing.
TEST_F(Unchanged, AHoldOfAValueWithMoreDecimalsThanItsLineIsRefused)
{
    struct Case {
        const char* what;
        std::vector<std::string> fixed;
        int column;
        const char* said;
    };
    const Case cases[] = {
        {"a point's Z",
         {"P1         150.123456 -250.00000 11.00000 9.99999 0 0"},
         kZ,
         "The Z value of point P1 that line 31 of D:\\JOBS\\NET.INP gives has more decimals than its fixed line is "
         "written with: held, it would move.  Give it five decimals there to hold it.  Nothing was saved."},
        {"a station's yaw",
         {"S1         100.00000   200.00000    10.50000 0.00000 0.00000 0.00000",
          "S1           0.300001     0.20000     0.10000 9.99999 9.99999 9.99999"},
         kYaw,
         "The Yaw value of station S1 that line 32 of D:\\JOBS\\NET.INP gives has more decimals than its fixed line "
         "is written with: held, it would move.  Give it five decimals there to hold it.  Nothing was saved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = inputLines(c.fixed);
        lines[9] = "S1            100.00000      200.00000       10.50000 0.10000 0.20000 0.30000";
        write("NET.INP", lines);
        fs::remove(native("NET.PAR"));
        const std::string inp = read("NET.INP");
        frmquilloptState f;
        f.Form_Load(Folder + "NET.INP");
        ASSERT_TRUE(f.loaded);
        ASSERT_TRUE(ui.shown.empty()) << ui.shown[0].text;
        if (c.column == kYaw)
            f.lists.Stations[0].Flag[kYaw] = true;
        else
            f.lists.Points[0].Flag[c.column] = true;
        ui.script = {"OK"};
        EXPECT_FALSE(f.cmdOk_Click());
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, kValueBeyondTitle);
        EXPECT_EQ(ui.shown[0].text, c.said);
        EXPECT_EQ(read("NET.INP"), inp);
        EXPECT_FALSE(exists("NET.PAR"));
        ui.shown.clear();
    }
}
