// As a user does it: the real quillopt program opens a network's input file,
// the user fixes one more point and sets 5 iterations, presses OK, and the
// next adjustment reads what it wrote. (The runner's Edit button, which
// starts quillopt this way, is not built; the program is started directly,
// with its keys and clicks from a script.)
#include "quilloptTestSupport.h"

#include "Feedback.h"
#include "runinput.h"
#include "sorel.h"

#include "kalmor/process.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace qotest;

namespace {

struct Point {
    const char* name;
    double x, y, z;
};

// An error-free network: three stations, each sighting every target with a
// direction (clockwise from the second axis), a zenith angle and a slope
// distance computed here from the true coordinates. Targets start 2 cm off.
const Point kStations[] = {{"S1", 1000, 1000, 100}, {"S2", 1060, 1000, 101}, {"S3", 1030, 1050, 99.5}};
const Point kTargets[] = {{"T1", 1010.123, 1020.456, 102.5}, {"T2", 1045.5, 1012.25, 98.75},
                          {"T3", 1025.75, 1035.125, 104.0}, {"T4", 1052.0, 1040.5, 100.25}};
const double kGon = 200.0 / M_PI;

std::string num(double v, int width)
{
    char b[64];
    std::snprintf(b, sizeof b, "%*.5f", width, v);
    return b;
}

std::string pad(std::string s, size_t width)
{
    s.resize(std::max(s.size(), width), ' ');
    return s;
}

// The input file as the input builder writes it, the stations fixed.
std::vector<std::string> sampleNetwork()
{
    std::vector<std::string> l = {"DOLN   8 H V N   -   ORIENTATION DATA CAPTURE", "", "  PROJECT = Sample",
                                  "     TASK = Net", "     DATE = 12/12/2026", "", "LISTING = STATS", "",
                                  "Theodolite Stations"};
    const std::string sigmas = "                1.00E+03       1.00E+03       1.00E+03";
    for (const Point& s : kStations) {
        l.push_back(pad(s.name, 9) + num(s.x, 14) + " " + num(s.y, 14) + " " + num(s.z, 14));
        l.push_back(sigmas);
    }
    l.insert(l.end(), {"END", "Object Points"});
    for (const Point& t : kTargets) {
        l.push_back(pad(t.name, 9) + num(t.x + 0.02, 14) + " " + num(t.y - 0.02, 14) + " " + num(t.z + 0.02, 14));
        l.push_back(sigmas);
    }
    l.insert(l.end(), {"END", "Distances "});
    for (const Point& s : kStations)
        for (const Point& t : kTargets)
            l.push_back(pad(s.name, 10) + pad(t.name, 10) +
                        num(std::sqrt(std::pow(t.x - s.x, 2) + std::pow(t.y - s.y, 2) + std::pow(t.z - s.z, 2)), 13) +
                        num(0.0002, 10));
    l.insert(l.end(), {"END", "Height differences", "END", "Observations"});
    for (const Point& s : kStations)
        for (const Point& t : kTargets) {
            const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
            double dir = std::atan2(dx, dy) * kGon;
            if (dir < 0)
                dir += 400.0;
            const double zen = std::atan2(std::hypot(dx, dy), dz) * kGon;
            l.push_back(pad(s.name, 10) + pad(t.name, 10) + num(dir, 9) + "  " + num(zen, 9) + " " + num(0.0003, 7) +
                        num(0.0003, 8));
        }
    l.insert(l.end(), {"END", "Control Information", "Fixed Coordinates"});
    for (const Point& s : kStations) {
        l.push_back(pad(s.name, 8) + num(s.x, 12) + num(s.y, 12) + num(s.z, 12) + " 0.00000 0.00000 0.00000");
        l.push_back(pad(s.name, 8) + num(0, 12) + num(0, 12) + num(0, 12) + " 9.99999 9.99999 9.99999");
    }
    l.insert(l.end(), {"END", "Relative error point pairs", "END"});
    return l;
}

std::string programPath() { return std::string(KALMOR_DIST_DIR) + "/Programs/quillopt"; }

class Road : public QuilloptTest {
protected:
    // One adjustment as the runner makes it; the listing it leaves.
    std::string adjust(const std::string& name)
    {
        RecordingFeedback messages;
        ScopedFeedbackHandler scope(&messages);
        testsupport::WorkingDir here(box.root());   // the libraries' fixed-name reports land here
        const std::string inp = native(name).string();
        std::vector<char> path(inp.begin(), inp.end());
        path.push_back('\0');
        EXPECT_EQ(sorel_start(path.data()), 0);
        EXPECT_EQ(sorel_go(0), 0);
        sorel_stop();
        return readBytes(native(name.substr(0, name.find('.')) + ".out"));
    }
};

// The number of iterations the listing's final results name.
int iterations(const std::string& listing)
{
    const std::string mark = "Final results after ";
    const size_t at = listing.find(mark);
    return at == std::string::npos ? -1 : std::atoi(listing.c_str() + at + mark.size());
}

} // namespace

TEST_F(Road, QuilloptFixesOneMorePointAndTheNextRunReadsIt)
{
    write("NET.INP", sampleNetwork());
    // Before: the three stations hold the datum, the four points are free.
    write("BEFORE.INP", sampleNetwork());
    const std::string before = adjust("BEFORE.INP");
    EXPECT_NE(before.find("number of coordinates unknowns      12\n"), std::string::npos) << before;

    const fs::path keys = box.root() / "keys.txt";
    writeBytes(keys, crlf({
                         "dblclick flxPoints 1 0",   // T1: fix its three coordinates
                         "focus txtIteration",
                         "key End",
                         "key Backspace",
                         "key Backspace",
                         "type 5",
                         "click cmdOk",
                     }));
    const fs::path answers = box.root() / "answers.txt";
    const fs::path transcript = box.root() / "shown.txt";
    writeBytes(answers, "");
    ::setenv("KALMOR_UI_SCRIPT", answers.c_str(), 1);
    ::setenv("KALMOR_UI_TRANSCRIPT", transcript.c_str(), 1);
    ::setenv("KALMOR_KEY_SCRIPT", keys.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int status = plat::runAndWait(programPath(), {Folder + "NET.INP"});
    ::unsetenv("KALMOR_KEY_SCRIPT");
    ::unsetenv("KALMOR_UI_SCRIPT");
    ::unsetenv("KALMOR_UI_TRANSCRIPT");
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(plat::ScriptedUi::readTranscript(transcript.string()).empty());   // no box came up

    // What it wrote: NET.PAR with 5 iterations, T1 fixed in the section.
    EXPECT_EQ(read("NET.PAR"), crlf({"Itermax       5", "Valstop       0.00001", "Dimension     3"}));
    const std::string inp = native("NET.INP").string();
    runinput::InputFile in = runinput::readInputFile(inp);
    ASSERT_EQ(in.fixed.size(), 4u);
    EXPECT_EQ(in.fixed[3].name, "T1");
    for (double m : in.fixed[3].mark)
        EXPECT_EQ(runinput::markKind(m), runinput::MarkKind::Fixed);
    EXPECT_DOUBLE_EQ(in.fixed[3].x[0], 1010.143);   // the point's own coordinates
    // Every line outside the section is as it was.
    std::vector<std::string> expected = sampleNetwork();
    auto at = std::find(expected.begin(), expected.end(), "Relative error point pairs") - 1;
    expected.insert(at, "T1        1010.14300  1020.43600   102.52000 0.00000 0.00000 0.00000");
    EXPECT_EQ(read("NET.INP"), crlf(expected));

    // The next run reads them: T1 is fixed (its three coordinates marked
    // "f" and no longer unknown) and the run took at most 5 iterations.
    const std::string listing = adjust("NET.INP");
    EXPECT_NE(listing.find("number of coordinates unknowns       9\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("T1           1010.143000f    1020.436000f     102.520000f\n"), std::string::npos);
    EXPECT_NE(listing.find("T2           1045.520000     1012.230000       98.770000 \n"), std::string::npos);
    const int n = iterations(listing);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 5);
}

TEST_F(Road, AnInputFileThatEndsInsideItsFixedSectionReachesMainsTrap)
{
    std::vector<std::string> lines = sampleNetwork();
    lines.resize(lines.size() - 4);   // ends after the last fixed line
    write("CUT.INP", lines);
    const fs::path answers = box.root() / "answers.txt";
    const fs::path transcript = box.root() / "shown.txt";
    writeBytes(answers, "Retry\nCancel\n");   // the load runs again, then the user gives up
    ::setenv("KALMOR_UI_SCRIPT", answers.c_str(), 1);
    ::setenv("KALMOR_UI_TRANSCRIPT", transcript.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int status = plat::runAndWait(programPath(), {Folder + "CUT.INP"});
    ::unsetenv("KALMOR_UI_SCRIPT");
    ::unsetenv("KALMOR_UI_TRANSCRIPT");
    EXPECT_EQ(status, 0);
    const auto shown = plat::ScriptedUi::readTranscript(transcript.string());
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& s : shown) {
        EXPECT_EQ(s.title, "Program Error");
        EXPECT_NE(s.text.find("Error : 62"), std::string::npos) << s.text;
        EXPECT_NE(s.text.find("basquillopt-Main"), std::string::npos) << s.text;
    }
    EXPECT_EQ(read("CUT.INP"), crlf(lines));
    EXPECT_FALSE(fs::exists(native("CUT.PAR")));
}
