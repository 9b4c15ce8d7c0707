#include "sorel.h"
#include "sorelstate.h"
#include "inpfile.h"

#include "Feedback.h"
#include "formats/listing.h"
#include "project.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <dlfcn.h>

#include "kalmor/filesizelimit.h"

namespace fs = std::filesystem;

namespace {

struct Point {
    const char* name;
    double x, y, z;
};

// An error-free 3-D network: three fixed stations, each sighting every
// target with a direction (clockwise from the second axis, orientation 0), a
// zenith angle and a slope distance, computed here from the true
// coordinates. The targets start 2 cm off.
const Point kStations[] = {{"S1", 1000, 1000, 100}, {"S2", 1060, 1000, 101}, {"S3", 1030, 1050, 99.5}};
const Point kTargets[] = {{"T1", 1010.123, 1020.456, 102.5}, {"T2", 1045.5, 1012.25, 98.75},
                          {"T3", 1025.75, 1035.125, 104.0}, {"T4", 1052.0, 1040.5, 100.25},
                          {"T5", 1005.5, 1045.0, 97.5}};

using inpfile::num;
using inpfile::pad;

// How the file gives the heights: the targets' 2 cm off like their plane
// coordinates (a 3-D run estimates them), true (a plane run holds them),
// every point at the height 100, or the targets without any coordinates
// (their approximate values to be computed, as the input builder leaves the
// points it has no coordinates for).
enum class Heights { Off, True, Flat, None };

void writeNetwork(const std::string& path, Heights heights = Heights::Off)
{
    const auto height = [heights](const Point& p) { return heights == Heights::Flat ? 100.0 : p.z; };
    const double heightOff = heights == Heights::Off ? 0.02 : 0.0;
    std::ostringstream o;
    o << "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE\r\n\r\n  PROJECT = Test\r\n     TASK = Driver\r\n"
         "     DATE = now\r\n\r\nLISTING = STATS\r\n\r\nTheodolite Stations\r\n";
    const std::string sigmas = "                1.00E+03       1.00E+03       1.00E+03\r\n";
    for (const Point& s : kStations)
        o << pad(s.name, 9) << num(s.x, 14) << " " << num(s.y, 14) << " " << num(height(s), 14) << "\r\n" << sigmas;
    o << "END\r\nObject Points\r\n";
    for (const Point& t : kTargets)
        if (heights == Heights::None)
            o << t.name << "\r\n\r\n";
        else
            o << pad(t.name, 9) << num(t.x + 0.02, 14) << " " << num(t.y - 0.02, 14) << " "
              << num(height(t) + heightOff, 14) << "\r\n"
              << sigmas;
    o << "END\r\nDistances \r\n";
    for (const Point& s : kStations)
        for (const Point& t : kTargets)
            o << inpfile::distanceLine(s.name, t.name, t.x - s.x, t.y - s.y, height(t) - height(s), 0.0002);
    o << "END\r\nHeight differences\r\nEND\r\nObservations\r\n";
    for (const Point& s : kStations)
        for (const Point& t : kTargets)
            o << inpfile::sightingLine(s.name, t.name, t.x - s.x, t.y - s.y, height(t) - height(s), 0.0003);
    o << "END\r\nControl Information\r\nFixed Coordinates\r\n";
    for (const Point& s : kStations)
        o << pad(s.name, 8) << num(s.x, 12) << num(s.y, 12) << num(height(s), 12) << " 0.00000 0.00000 0.00000\r\n";
    o << "END\r\nRelative error point pairs\r\nEND\r\n";
    std::ofstream(path, std::ios::binary) << o.str();
}

std::string readAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The target rows of the listing's final results: a name and `dim`
// numbers. They follow the station blocks; the first other line after them
// ends the section.
std::map<std::string, std::vector<double>> finalTargets(const std::string& listingPath, int dim)
{
    std::map<std::string, std::vector<double>> found;
    const std::string listing = readAll(listingPath);
    const size_t at = listing.find("Final results");
    if (at == std::string::npos)
        return found;
    std::istringstream rows(listing.substr(at));
    for (std::string line; std::getline(rows, line);) {
        std::istringstream t(line);
        std::string name;
        std::vector<double> x(dim);
        bool ok = static_cast<bool>(t >> name);
        for (double& v : x)
            ok = ok && static_cast<bool>(t >> v);
        std::string more;
        if (ok && !(t >> more))
            found[name] = x;
        else if (!found.empty())
            break;
    }
    return found;
}

class sorel_Driver : public testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        inp = (dir / "net.INP").string();
        writeNetwork(inp);
    }
    void TearDown() override
    {
        sorel_stop();
    }

    bool idle() const { return !sorel::currentProject() && !sorel::currentFeedback(); }

    testsupport::ScratchDir scratch{"sorel"};
    testsupport::WorkingDir cwd{scratch.path()};   // the libraries' fixed-name reports land here
    fs::path dir;
    std::string inp;
    RecordingFeedback rec;   // questions are answered no
    ScopedFeedbackHandler scope{&rec};
};

} // namespace

TEST_F(sorel_Driver, StartFailuresReturnTheirCodeAndHoldNothing)
{
    struct Case {
        const char* what;
        std::string path;
        int code;
        std::string out;    // on the standard output
    };
    // The five kinds of malformed input files, made from a good one.
    const std::string good = readAll(inp);
    auto variant = [&](const std::string& name, const std::string& from, const std::string& to) {
        std::string text = good;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << name;
        text.replace(at, from.size(), to);
        std::ofstream((dir / name).string(), std::ios::binary) << text;
        return (dir / name).string();
    };
    auto truncated = [&]() {
        std::string text = good.substr(0, good.rfind("\r\n", good.size() / 2) + 2);
        std::ofstream((dir / "cut.INP").string(), std::ios::binary) << text;
        return (dir / "cut.INP").string();
    };
    fs::copy_file(inp, dir / "blocked.INP");
    fs::create_directory(dir / "blocked.out");   // the listing cannot be opened
    fs::copy_file(inp, dir / (std::string(252, 'n') + ".I"));
    fs::copy_file(inp, dir / "badpar.INP");
    std::ofstream(dir / "badpar.PAR") << "Itermax x\r\n";
    const std::vector<Case> cases = {
        {"missing file", (dir / "none.INP").string(), -1, "get_size failed\n"},
        {"truncated file", truncated(), -1, "cut.INP ends at line"},
        {"missing END", variant("noend.INP", "END\r\nObject Points", "Object Points"), -1,
         "noend.INP, line 16: expected END of section \"Theodolite Stations\""},
        {"letter in a number", variant("letter.INP", "1000.00000", "1OOO.00000"), -1,
         "letter.INP, line 10: expected a number (coordinate of S1), found \"1OOO.00000\""},
        {"over-long name", variant("long.INP", "\r\nT1 ", "\r\nTARGET0001"), -1,
         "long.INP, line 18: expected point name of at most 8 characters, found \"TARGET0001\""},
        {"fixed line with too few values", variant("fixed.INP", " 0.00000 0.00000 0.00000\r\nEND", " 0.00000\r\nEND"),
         -1, "fixed.INP, line 69: expected 3 values and 3 marks after the name S3"},
        {"malformed parameters", (dir / "badpar.INP").string(), -1, "badpar.PAR, line 1: expected a number"},
        {"listing cannot be opened", (dir / "blocked.INP").string(), -2, "projectalloc failed\n"},
        // An input of 254 bytes whose listing name (256 bytes) the file system refuses.
        {"listing name the file system refuses", (dir / (std::string(252, 'n') + ".I")).string(), -2,
         "projectalloc failed\n"},
    };
    for (const Case& c : cases) {
        std::vector<char> path(c.path.begin(), c.path.end());
        path.push_back('\0');
        testing::internal::CaptureStdout();
        int code = sorel_start(path.data());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_NE(out.find(c.out), std::string::npos) << c.what << ": " << out;
        if (c.code == -1) {
            EXPECT_NE(out.find("get_size failed\n"), std::string::npos) << c.what;
        }
        // The reader's own messages reach the user through the sink too.
        if (c.out.rfind(" failed\n") == std::string::npos) {
            EXPECT_TRUE(rec.saw(c.out)) << c.what;
        }
        EXPECT_TRUE(idle()) << c.what;
        sorel_stop();   // nothing to release
        EXPECT_TRUE(idle()) << c.what;
    }
    EXPECT_TRUE(rec.saw("projectalloc: Cannot open"));
    // The file system's refusal reaches the user in one sentence naming the file.
    EXPECT_TRUE(rec.saw("Program stops in projectalloc: cannot write " +
                        (dir / (std::string(252, 'n') + ".out")).string() + ": File name too long"));
}

// A listing that cannot be written whole fails the run, at whatever stage
// the disk fills: the driver says where and why and reports no "finished".
TEST_F(sorel_Driver, ListingThatCannotBeWrittenWholeFailsTheRun)
{
    std::ofstream(dir / "net.PAR") << "Itermax       10\r\nValstop       0.00001\r\nDimension     3\r\n";
    std::vector<char> path(inp.begin(), inp.end());
    path.push_back('\0');
    const std::string listing = (dir / "net.out").string();
    struct Case {
        int method;
        const char* label;
        double room;   // the part of the whole listing that fits
    };
    const Case cases[] = {
        {1, "tarnL2tot", 0.02}, {1, "tarnL2tot", 0.5}, {1, "tarnL2tot", 0.999},
        {0, "tarnL2sol", 0.5},  {0, "tarnL2sol", 0.999}, {-1, "tarnL1", 0.999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " with room for " + std::to_string(c.room));
        ASSERT_EQ(sorel_start(path.data()), 0);
        ASSERT_EQ(sorel_go(c.method), 0);
        sorel_stop();
        const std::uintmax_t whole = fs::file_size(listing);
        const auto room = static_cast<rlim_t>(static_cast<double>(whole) * c.room);
        ASSERT_LT(room, whole);
        rec.messages.clear();
        int start = 0, go = 0;
        {
            FileSizeLimit full(room);
            start = sorel_start(path.data());
            if (start == 0) {
                go = sorel_go(c.method);
                sorel_stop();
            }
        }
        EXPECT_TRUE(start != 0 || go != 0);
        EXPECT_TRUE(rec.saw(": cannot write " + listing + ": " + std::strerror(EFBIG)));
        EXPECT_TRUE(rec.saw("Program stops in "));
        EXPECT_FALSE(rec.saw(std::string(c.label) + " finished"));
        EXPECT_LE(fs::file_size(listing), room);
        EXPECT_TRUE(idle());
    }
}

// A link planted where the listing goes is not followed: the file it points
// to keeps its bytes, and the run does not start.
TEST_F(sorel_Driver, LinkInPlaceOfTheListingIsNotFollowed)
{
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim, std::ios::binary) << "someone else's file\n";
    fs::create_symlink(victim, dir / "net.out");
    std::vector<char> path(inp.begin(), inp.end());
    path.push_back('\0');
    testing::internal::CaptureStdout();
    EXPECT_EQ(sorel_start(path.data()), -2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(readAll(victim.string()), "someone else's file\n");
    EXPECT_TRUE(fs::is_symlink(dir / "net.out"));
    EXPECT_TRUE(idle());
}

TEST_F(sorel_Driver, StopWithNothingHeldAndTwiceInARowDoesNothing)
{
    sorel_stop();
    EXPECT_TRUE(idle());
    testing::internal::CaptureStdout();
    EXPECT_EQ(sorel_go(0), -3);   // nothing started: refused, not a crash
    EXPECT_NE(testing::internal::GetCapturedStdout().find("sorel_go: no run started"), std::string::npos);
    std::vector<char> path(inp.begin(), inp.end());
    path.push_back('\0');
    ASSERT_EQ(sorel_start(path.data()), 0);
    EXPECT_FALSE(idle());
    sorel_stop();
    EXPECT_TRUE(idle());
    sorel_stop();
    EXPECT_TRUE(idle());
    // A new run starts cleanly after them.
    ASSERT_EQ(sorel_start(path.data()), 0);
}

TEST_F(sorel_Driver, StartWhileLoadedClosesTheHeldRunFirst)
{
    std::string second = (dir / "second.INP").string();
    writeNetwork(second);
    std::vector<char> a(inp.begin(), inp.end()), b(second.begin(), second.end());
    a.push_back('\0');
    b.push_back('\0');
    ASSERT_EQ(sorel_start(a.data()), 0);
    ASSERT_EQ(sorel_start(b.data()), 0);
    // The first listing is complete (closed) while the second run is held.
    std::string first = (dir / "net.out").string();
    EXPECT_EQ(readAll(first).rfind("\n\nFile: " + first + "\n", 0), 0u);
    EXPECT_EQ(sorel::currentProject()->filename, (dir / "second.out").string());
}

TEST_F(sorel_Driver, ListingNamesFollowTheRunBase)
{
    struct Case {
        std::string input, listing;   // relative to the test folder
    };
    fs::create_directory(dir / "old.data");
    const std::vector<Case> cases = {
        {"plain", "plain.out"},
        {"a.b.INP", "a.out"},
        {"old.data/net.INP", "old.data/net.out"},
    };
    for (const Case& c : cases) {
        std::string in = (dir / c.input).string();
        writeNetwork(in);
        std::vector<char> path(in.begin(), in.end());
        path.push_back('\0');
        ASSERT_EQ(sorel_start(path.data()), 0) << c.input;
        sorel_stop();
        std::string listing = (dir / c.listing).string();
        ASSERT_TRUE(fs::exists(listing)) << c.input;
        EXPECT_EQ(readAll(listing).rfind("\n\nFile: " + listing + "\n", 0), 0u) << c.input;
    }
}

// The listing is a Latin-1 file like every file the suite writes: its
// "File:" line names a folder the system names in UTF-8 ("Vermessungsbüro")
// in Latin-1 too, one byte a letter, so the listing window shows it right.
TEST_F(sorel_Driver, ListingNamesItsFileInLatin1)
{
    const fs::path folder = dir / "Vermessungsb\xc3\xbcro \xc3\x84nderung";
    fs::create_directory(folder);
    const std::string in = (folder / "net.INP").string();
    writeNetwork(in);
    std::vector<char> path(in.begin(), in.end());
    path.push_back('\0');
    ASSERT_EQ(sorel_start(path.data()), 0);
    sorel_stop();
    const std::string listing = (folder / "net.out").string();
    const std::string latin1 = dir.string() + "/Vermessungsb\xfcro \xc4nderung/net.out";
    EXPECT_EQ(readAll(listing).rfind("\n\nFile: " + latin1 + "\n", 0), 0u) << readAll(listing).substr(0, 200);
}

// A survey tree lies wherever its user keeps it: a run from a folder over
// 300 characters deep, with blanks, dots and parentheses in its names, reads
// its input and parameter file and writes its listing beside them.
TEST_F(sorel_Driver, RunFromADeepFolderAdjustsAndListsBesideItsInput)
{
    const fs::path deep = testsupport::makeDeepFolder(dir);
    ASSERT_GT(deep.string().size(), 300u);
    const std::string in = (deep / "net.INP").string();
    writeNetwork(in);
    std::ofstream(deep / "net.PAR") << "Itermax       10\r\nValstop       0.00001\r\nDimension     3\r\n";
    std::vector<char> path(in.begin(), in.end());
    path.push_back('\0');
    ASSERT_EQ(sorel_start(path.data()), 0);
    ASSERT_EQ(sorel_go(1), 0);
    sorel_stop();
    EXPECT_TRUE(rec.saw("tarnL2tot finished"));
    const std::string listing = (deep / "net.out").string();
    EXPECT_EQ(readAll(listing).rfind("\n\nFile: " + listing + "\n", 0), 0u);
    std::map<std::string, std::vector<double>> found = finalTargets(listing, 3);
    ASSERT_FALSE(found.empty()) << "no final results";
    for (const Point& p : kTargets) {
        ASSERT_TRUE(found.count(p.name)) << p.name;
        EXPECT_NEAR(found[p.name][2], p.z, 5e-5) << p.name;
    }
}

TEST_F(sorel_Driver, ListingThatWouldReplaceAFileTheRunReadsIsRefusedFirst)
{
    // "NET.out" as input once had its listing written over it, and the run
    // said it succeeded. Any letter case of the extension, and a parameter
    // file reached through a link named like the listing, are refused too.
    fs::create_directory(dir / "link");
    writeNetwork((dir / "link" / "LNK.INP").string());
    std::ofstream(dir / "link" / "LNK.PAR", std::ios::binary) << "Itermax 5\r\n";
    fs::create_symlink("LNK.PAR", dir / "link" / "LNK.out");
    struct Case {
        std::string input, replaced;
    } cases[] = {
        {"NET.out", "NET.out"},
        {"net.OUT", "net.OUT"},
        {"link/LNK.INP", "link/LNK.PAR"},
    };
    for (const Case& c : cases) {
        const std::string in = (dir / c.input).string();
        if (!fs::exists(in))
            writeNetwork(in);
        const std::string before = readAll(in), parBefore = readAll((dir / "link" / "LNK.PAR").string());
        std::vector<char> path(in.begin(), in.end());
        path.push_back('\0');
        testing::internal::CaptureStdout();
        EXPECT_EQ(sorel_start(path.data()), -2) << c.input;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("would replace " + (dir / c.replaced).string() + ", which the run reads"),
                  std::string::npos) << out;
        EXPECT_NE(out.find("projectalloc failed"), std::string::npos) << out;
        EXPECT_EQ(readAll(in), before) << c.input;
        EXPECT_EQ(readAll((dir / "link" / "LNK.PAR").string()), parBefore);
        EXPECT_TRUE(idle());
    }
}

TEST_F(sorel_Driver, MethodsStoreTheirRunModeAndReportTheirLabel)
{
    struct Case {
        int method, istat;
        const char* label;
        const char* missing;   // the solvers not built yet refuse with this
    };
    const Case cases[] = {
        {0, 0, "tarnL2sol", nullptr},
        {1, 1, "tarnL2tot", nullptr},
        {-2, -2, "tarnL2err", nullptr},
        {-1, -1, "tarnL1", nullptr},
        {7, 1, "jordan tot", nullptr},
        {8, -2, "jordan err", nullptr},
    };
    std::vector<char> path(inp.begin(), inp.end());
    path.push_back('\0');
    ASSERT_EQ(sorel_start(path.data()), 0);
    for (const Case& c : cases) {
        rec.messages.clear();
        EXPECT_EQ(sorel_go(c.method), 0) << c.method;
        EXPECT_EQ(sorel::currentProject()->istat, c.istat) << c.method;
        const result* r = sorel::currentProject()->runresults;
        ASSERT_NE(r, nullptr) << c.method;
        if (c.missing) {
            EXPECT_TRUE(rec.saw(c.missing)) << c.method;
            EXPECT_TRUE(rec.saw(std::string(c.label) + " failed")) << c.method;
            EXPECT_EQ(r->ntheo + r->nobj, 0) << c.method << ": nothing handed back as adjusted";
        } else {
            EXPECT_TRUE(rec.saw(std::string(c.label) + " finished")) << c.method;
            EXPECT_EQ(r->nobj, 5) << c.method;
        }
    }
}

TEST_F(sorel_Driver, InvalidMethodStartsTheEngineThenReturnsMinus9)
{
    std::vector<char> path(inp.begin(), inp.end());
    path.push_back('\0');
    ASSERT_EQ(sorel_start(path.data()), 0);
    EXPECT_EQ(sorel_go(2), -9);
    EXPECT_EQ(sorel::currentProject()->istat, 2);
    EXPECT_TRUE(rec.saw("Valid choices are -2,-1,0,1,7,8"));
    EXPECT_FALSE(rec.saw("tarnstart failed"));
    // The driver is still loaded: a valid method runs on the same project.
    EXPECT_EQ(sorel_go(0), 0);
}

// Final results hold the true coordinates (the file's five decimals limit
// them to 0.05 mm), with statistics and without.
TEST_F(sorel_Driver, ErrorFreeNetworkAdjustsToItsTrueCoordinates)
{
    // The run settings as the parameter editor writes them.
    std::ofstream(dir / "net.PAR") << "Itermax       10\r\nValstop       0.00001\r\nDimension     3\r\n";
    for (int method : {0, 1}) {
        std::vector<char> path(inp.begin(), inp.end());
        path.push_back('\0');
        rec.messages.clear();
        ASSERT_EQ(sorel_start(path.data()), 0);
        ASSERT_EQ(sorel_go(method), 0);
        sorel_stop();
        EXPECT_TRUE(rec.saw(method == 0 ? "tarnL2sol finished" : "tarnL2tot finished"));
        std::map<std::string, std::vector<double>> found = finalTargets((dir / "net.out").string(), 3);
        ASSERT_FALSE(found.empty()) << "method " << method << ": no final results";
        for (const Point& p : kTargets) {
            ASSERT_TRUE(found.count(p.name)) << p.name;
            EXPECT_NEAR(found[p.name][0], p.x, 5e-5) << p.name;
            EXPECT_NEAR(found[p.name][1], p.y, 5e-5) << p.name;
            EXPECT_NEAR(found[p.name][2], p.z, 5e-5) << p.name;
        }
    }
}

// The run's work arrays, name indexes and reports are had afresh for each
// run: a second run of the same file in the same process, after another
// method's run, writes the same listing byte for byte.
TEST_F(sorel_Driver, SecondRunInOneProcessWritesTheSameListing)
{
    std::ofstream(dir / "net.PAR") << "Itermax       10\r\nValstop       0.00001\r\nDimension     3\r\n";
    std::vector<char> path(inp.begin(), inp.end());
    path.push_back('\0');
    auto run = [&](int method) {
        EXPECT_EQ(sorel_start(path.data()), 0);
        EXPECT_EQ(sorel_go(method), 0);
        sorel_stop();
        return readAll((dir / "net.out").string());
    };
    std::map<int, std::string> first;
    for (int method : {0, 1, -2, -1})
        first[method] = run(method);
    for (int method : {1, -2, 0, -1}) {
        SCOPED_TRACE(method);
        const std::string again = run(method);
        ASSERT_FALSE(again.empty());
        EXPECT_EQ(again, first[method]);
    }
    EXPECT_NE(first[1].find("\n\ndistance residuals\n"), std::string::npos);
}

// The same file by Gauss-Jordan elimination (7) and by the profile solver
// (1): the same final coordinates and standard deviations, with every
// statistics section; 8 gives the deviations of -2.
TEST_F(sorel_Driver, GaussJordanRunGivesTheProfileSolversResults)
{
    std::ofstream(dir / "net.PAR") << "Itermax       10\r\nValstop       0.00001\r\nDimension     3\r\n";
    std::vector<char> path(inp.begin(), inp.end());
    path.push_back('\0');
    struct Run {
        std::map<std::string, std::vector<double>> targets;
        std::string listing;
        std::vector<double> sx;
    };
    auto run = [&](int method) {
        rec.messages.clear();
        EXPECT_EQ(sorel_start(path.data()), 0);
        EXPECT_EQ(sorel_go(method), 0);
        Run r;
        const result* res = sorel::currentProject()->runresults;
        for (int i = 0; res && i < res->ntheo + res->nobj; ++i)
            r.sx.insert(r.sx.end(), {res->sx1[i], res->sx2[i], res->sx3[i]});
        sorel_stop();
        r.targets = finalTargets((dir / "net.out").string(), 3);
        r.listing = readAll((dir / "net.out").string());
        return r;
    };
    for (auto [profile, jordan, label] : {std::tuple{1, 7, "jordan tot"}, std::tuple{-2, 8, "jordan err"}}) {
        SCOPED_TRACE(label);
        const Run want = run(profile);
        const Run got = run(jordan);
        EXPECT_TRUE(rec.saw(std::string(label) + " finished"));
        EXPECT_NE(got.listing.find("Gauss Jordan solution"), std::string::npos);
        if (profile == 1) {
            EXPECT_NE(got.listing.find("Final results after "), std::string::npos);
            ASSERT_EQ(got.targets.size(), std::size(kTargets));
            for (const auto& [name, x] : want.targets)
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(got.targets.at(name)[k], x[k], 1.5e-6) << name;
            for (const char* section : {"\nsig a posteriori  =", "\n\ndistance residuals\n",
                                        "\nhistogram of all observations residuals\n"})
                EXPECT_NE(got.listing.find(section), std::string::npos) << section;
        }
        EXPECT_NE(got.listing.find("\nStandard deviations (sigma a posteriori"), std::string::npos);
        ASSERT_EQ(got.sx.size(), want.sx.size());
        for (size_t i = 0; i < want.sx.size(); ++i)
            EXPECT_NEAR(got.sx[i], want.sx[i], 1e-9 * want.sx[i] + 1e-15) << i;
    }
}

// A target sighted twice from one station and never measured to has no
// range: the check of the observations counts enough of them, the
// elimination finds no pivot. The run fails with the reason in the listing
// and hands back no number that is not one.
TEST_F(sorel_Driver, SingularNetworkByGaussJordanFailsWithItsReason)
{
    std::string text = readAll(inp);
    const std::string sigmas = "                1.00E+03       1.00E+03       1.00E+03\r\n";
    text.insert(text.find("END\r\nDistances"), pad("T9", 9) + num(1020.0, 14) + " " + num(1060.0, 14) + " " +
                                                   num(100.0, 14) + "\r\n" + sigmas);
    const std::string sight = pad("S1", 10) + pad("T9", 10) + num(20.0, 9) + "  " + num(99.0, 9) + " " +
                              num(0.0003, 7) + num(0.0003, 8) + "\r\n";
    text.insert(text.find("END\r\nControl Information"), sight + sight);
    std::ofstream(inp, std::ios::binary) << text;
    std::ofstream(dir / "net.PAR") << "Itermax       10\r\nValstop       0.00001\r\nDimension     3\r\n";
    std::vector<char> path(inp.begin(), inp.end());
    path.push_back('\0');
    ASSERT_EQ(sorel_start(path.data()), 0);
    EXPECT_EQ(sorel_go(7), 0);
    EXPECT_TRUE(rec.saw("jordan tot failed"));
    EXPECT_FALSE(rec.saw("jordan tot finished"));
    const result* r = sorel::currentProject()->runresults;
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < r->ntheo + r->nobj; ++i)
        for (double v : {r->x1[i], r->x2[i], r->x3[i]})
            EXPECT_TRUE(std::isfinite(v)) << i;
    sorel_stop();
    const std::string listing = readAll((dir / "net.out").string());
    EXPECT_NE(listing.find("GaussJordan: singular normal matrix, coordinate"), std::string::npos);
    EXPECT_EQ(listing.find("Final results"), std::string::npos);
    EXPECT_EQ(listing.find("nan"), std::string::npos);
}

// A plane run from a file: the file's slope distances are reduced to the
// horizontal by the heights of their ends, so the plane coordinates come out
// true whether the heights vary or not.
TEST_F(sorel_Driver, ErrorFreePlaneRunFromAFileAdjustsToItsTruePlaneCoordinates)
{
    for (Heights heights : {Heights::True, Heights::Flat}) {
        SCOPED_TRACE(heights == Heights::Flat ? "all at one height" : "heights vary");
        writeNetwork(inp, heights);
        std::ofstream(dir / "net.PAR") << "Itermax       10\r\nValstop       0.00001\r\nDimension     2\r\n";
        std::vector<char> path(inp.begin(), inp.end());
        path.push_back('\0');
        rec.messages.clear();
        ASSERT_EQ(sorel_start(path.data()), 0);
        EXPECT_EQ(sorel::currentProject()->ired_dist, red_plain);
        ASSERT_EQ(sorel_go(1), 0);
        const result r = *sorel::currentProject()->runresults;
        const double s0post = r.s0post;
        sorel_stop();
        EXPECT_TRUE(rec.saw("tarnL2tot finished"));
        std::map<std::string, std::vector<double>> found = finalTargets((dir / "net.out").string(), 2);
        for (const Point& p : kTargets) {
            ASSERT_TRUE(found.count(p.name)) << p.name;
            EXPECT_NEAR(found[p.name][0], p.x, 1e-5) << p.name;
            EXPECT_NEAR(found[p.name][1], p.y, 1e-5) << p.name;
        }
        // The file's five decimals are a few hundredths of the sigmas.
        EXPECT_LT(s0post, 0.2);
    }
}

// A plane run reduces the file's slope distances to the horizontal by the
// heights of their ends. Targets without coordinates have no height to
// reduce by (their approximate values are computed in the plane): the run is
// refused before it adjusts, naming them, instead of reducing by heights of
// 0 and reporting a success far off.
TEST_F(sorel_Driver, PlaneRunOfPointsWithoutHeightsIsRefusedNamingThem)
{
    writeNetwork(inp, Heights::None);
    std::ofstream(dir / "net.PAR") << "Itermax       10\r\nValstop       0.00001\r\nDimension     2\r\n";
    std::vector<char> path(inp.begin(), inp.end());
    path.push_back('\0');
    ASSERT_EQ(sorel_start(path.data()), 0);
    EXPECT_EQ(sorel_go(1), -3);
    EXPECT_FALSE(rec.saw("tarnL2tot finished"));
    EXPECT_TRUE(rec.saw("tarnstart failed with code -1"));
    const std::string refusal = "verif: the plane run reduces its distances to the horizontal by the heights of "
                                "their ends; without a height: T1 T2 T3 T4 T5. Give them heights, or run in 3 "
                                "dimensions";
    EXPECT_TRUE(rec.saw(refusal)) << testing::PrintToString(rec.messages);
    sorel_stop();
    const std::string listing = readAll((dir / "net.out").string());
    EXPECT_NE(listing.find(refusal + "\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Final results"), std::string::npos);
    EXPECT_EQ(listing.find("red_dist:"), std::string::npos);

    // The same file in 3-D estimates the heights: it runs.
    std::ofstream(dir / "net.PAR") << "Itermax       10\r\nValstop       0.00001\r\nDimension     3\r\n";
    rec.messages.clear();
    ASSERT_EQ(sorel_start(path.data()), 0);
    EXPECT_EQ(sorel_go(1), 0);
    EXPECT_TRUE(rec.saw("tarnL2tot finished"));
}

// A distance shorter than the height difference of its ends has no
// horizontal length: a blunder the run stops on, naming it, rather than a
// note beside coordinates adjusted to a length of 0.
TEST_F(sorel_Driver, PlaneRunStopsOnADistanceShorterThanItsHeightDifference)
{
    writeNetwork(inp, Heights::True);
    std::string text = readAll(inp);
    // S1 to T3 rises 4 m.
    const std::string line = inpfile::distanceLine("S1", "T3", 25.75, 35.125, 4.0, 0.0002);
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    // Weighted loosely, so that the blunder alone does not keep the run from
    // converging.
    text.replace(at, line.size(), pad("S1", 10) + pad("T3", 10) + num(3.5, 13) + num(1.0, 10) + "\r\n");
    std::ofstream(inp, std::ios::binary) << text;
    std::ofstream(dir / "net.PAR") << "Itermax       10\r\nValstop       0.00001\r\nDimension     2\r\n";
    std::vector<char> path(inp.begin(), inp.end());
    path.push_back('\0');
    for (int method : {0, 1, -1, 7}) {
        SCOPED_TRACE(testing::Message() << "method " << method);
        rec.messages.clear();
        ASSERT_EQ(sorel_start(path.data()), 0);
        EXPECT_EQ(sorel_go(method), 0);
        const listing::RunMethod* run = listing::findRunMethod(method);
        ASSERT_NE(run, nullptr);
        EXPECT_TRUE(rec.saw(listing::verdict(*run, false))) << testing::PrintToString(rec.messages);
        EXPECT_FALSE(rec.saw(listing::verdict(*run, true)));
        const std::string stop = "Program stops in red_dist: distance S1 T3 shorter than its height difference";
        EXPECT_TRUE(rec.saw(stop)) << testing::PrintToString(rec.messages);
        sorel_stop();
        const std::string listing = readAll((dir / "net.out").string());
        EXPECT_NE(listing.find("\n" + stop + "\n"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("Final results"), std::string::npos);
    }
}

TEST_F(sorel_Driver, SolutionThatDoesNotConvergeIsReportedButReturnsZero)
{
    // The targets start 2 cm off: one iteration cannot meet the stop value.
    std::ofstream(dir / "net.PAR") << "Itermax       1\r\nValstop       0.00001\r\n";
    std::vector<char> path(inp.begin(), inp.end());
    path.push_back('\0');
    ASSERT_EQ(sorel_start(path.data()), 0);
    EXPECT_EQ(sorel_go(1), 0);
    EXPECT_TRUE(rec.saw("tarnL2tot failed"));
    EXPECT_FALSE(rec.saw("tarnL2tot finished"));
}

TEST_F(sorel_Driver, ObservationsOfUnknownPointsAreLeftToTheEngine)
{
    std::string text = readAll(inp);
    const std::string obs = "END\r\nControl Information";
    size_t at = text.find(obs);
    ASSERT_NE(at, std::string::npos);
    text.insert(at, pad("S1", 10) + pad("GHOST", 10) + num(12.5, 9) + "  " + num(99.5, 9) + " " + num(0.0003, 7) +
                        num(0.0003, 8) + "\r\n");
    std::ofstream(inp, std::ios::binary) << text;
    std::vector<char> path(inp.begin(), inp.end());
    path.push_back('\0');
    ASSERT_EQ(sorel_start(path.data()), 0);
    EXPECT_EQ(sorel_go(0), 0);
    EXPECT_TRUE(rec.saw("tarnL2sol finished"));
}

TEST(sorel_Exports, TheMainProgramFindsTheThreeCallsByName)
{
    void* lib = dlopen(KALMOR_DIST_DIR "/libkalmor-sorel.so", RTLD_NOW);
    ASSERT_NE(lib, nullptr) << dlerror();
    EXPECT_NE(dlsym(lib, "sorel_start"), nullptr);
    EXPECT_NE(dlsym(lib, "sorel_go"), nullptr);
    EXPECT_NE(dlsym(lib, "sorel_stop"), nullptr);
    dlclose(lib);
}
