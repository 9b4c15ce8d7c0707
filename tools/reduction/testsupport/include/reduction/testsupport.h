// What the reduction programs' tests add to the shared test support: a
// drive T: of their own with scripted answers, the progress they show, and
// direction files built from rules.
#pragma once

#include "ErrorHandler.h"
#include "kalmor/filekinds.h"
#include "kalmor/drivetest.h"
#include "kalmor/paths.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"
#include "reduction/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace redtest {

namespace fs = std::filesystem;
using testsupport::crlf;
using testsupport::readBytes;
using testsupport::writeBytes;

// The suite's drive fixture, with the error log in the sandbox.
class DriveTest : public testsupport::DriveTest {
protected:
    DriveTest() : testsupport::DriveTest("kalmor-red") {}

    void SetUp() override
    {
        testsupport::DriveTest::SetUp();
        SetErrorLogPath((root / "ERROR.LOG").string());
    }
    void TearDown() override { SetErrorLogPath(""); }

    // Copies a fixture folder of tests/data to T:\<to>.
    void copyFixture(const fs::path& from, const std::string& to)
    {
        fs::create_directories(drive / to);
        fs::copy(from, drive / to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // Copies a survey of bad field files (tests/repro/<name>) to the root of T:.
    void copyRepro(const std::string& name) { copyFixture(fs::path(REDUCTION_REPRO_DIR) / name, ""); }

    size_t shown(const std::string& title) const
    {
        size_t n = 0;
        for (const auto& s : ui.shown)
            n += s.title == title;
        return n;
    }
};

// A field file one byte larger than any the suite reads (sparse: no disk
// space taken).
inline void writeOversizedFieldFile(const fs::path& path)
{
    std::ofstream(path).close();
    fs::resize_file(path, std::uintmax_t(plat::kLargestFieldFile) + 1);
}

// Records what the frame shows.
struct RecordingProgress : red::Progress {
    int maximum = -1;
    std::vector<int> values;
    std::vector<std::string> captions;
    void setMaximum(int m) override { maximum = m; }
    void setValue(int v) override { values.push_back(v); }
    void setProcessing(const std::string& c) override { captions.push_back(c); }
};

} // namespace redtest

namespace redtest {

// A direction file built from rules, so every value read can be predicted:
// target k (from 1) in set s reads direct 100 s + k + 0.1, reverse that plus
// 200, reduced 10 k + s / 1000; vertical 100 + k / 10 + s / 1000 for all
// three; the mean of target k is 10 k + 0.5 (vertical 100 + k / 10), its
// difference in set s is s + k / 10 (vertical the negative).
struct DirSpec {
    std::string station = "S";
    std::vector<std::string> targets{"A", "B", "C"};
    int sets = 2;
    bool zenith = true;
    bool quit = false;   // the separator line is "QUIT" and the file ends there
};

inline std::string num(double v)
{
    std::ostringstream s;
    s.precision(10);
    s << v;
    return s.str();
}

inline std::vector<std::string> dirLines(const DirSpec& d)
{
    std::vector<std::string> l{"  12.03.98  ", "08:15", "OBSERVER", "R ONE", "R TWO", d.station, "T2002",
                               "0.5", "0.2", "SUNNY", "CALM"};
    for (const auto& t : d.targets)
        l.push_back(t);
    l.push_back("END");
    const int n = static_cast<int>(d.targets.size());
    auto pair = [&](double hz, double vz) { return d.zenith ? num(hz) + " " + num(vz) : num(hz); };
    auto set = [&](int s) {
        for (int k = 1; k <= n; ++k) {
            const double vz = 100 + k / 10.0 + s / 1000.0;
            l.push_back(pair(100 * s + k + 0.1, vz));
            l.push_back(pair(100 * s + k + 200.1, vz));
            l.push_back(pair(10 * k + s / 1000.0, vz));
        }
    };
    for (int s = 1; s <= std::min(d.sets, 3); ++s)
        set(s);
    if (d.sets == 4) {
        l.push_back("MORE");
        set(4);
    }
    if (d.quit) {
        l.push_back("QUIT");
        return l;
    }
    l.push_back("--------");
    l.push_back(pair(0.3, 0.4));
    l.push_back(pair(0.2, 0.25));
    for (int k = 1; k <= n; ++k)
        l.push_back(pair(10 * k + 0.5, 100 + k / 10.0));
    for (int s = 1; s <= d.sets; ++s)
        for (int k = 1; k <= n; ++k)
            l.push_back(pair(s + k / 10.0, -(s + k / 10.0)));
    l.push_back("INDEX 1.5");
    l.push_back("--------");
    l.push_back("  09:02  ");
    return l;
}

} // namespace redtest
