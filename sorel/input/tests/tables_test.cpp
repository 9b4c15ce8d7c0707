// The run's reader puts the distances, height differences and directions
// straight into the project's tables while it reads, instead of keeping
// them as records first. What it makes must be what the records make: the
// same tables, the same station codes and ties, the same message for a
// faulty file. The records' reader is checked against the reader before it
// (equivalence_test); here the project is filled from those records as it
// was filled before, and compared with the run's reader.
#include "input.h"
#include "project.h"
#include "runinput.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;
using namespace runinput;

namespace {

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string hex(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, " %a", v);
    return b;
}

// What a run keeps of an observation.
struct Row {
    int sel;
    std::string nam1, nam2;
    double val, sval;
};

// The tables and station codes a reading gives, or its message.
struct Filled {
    std::vector<Row> tables[4];   // distances, height differences, directions, zenith angles
    std::vector<int> typ, d3, d4, ilevel;
    int ntie = 0;
    std::string message;
};

std::string dump(const Filled& f)
{
    if (!f.message.empty())
        return "message: " + f.message + "\n";
    std::ostringstream o;
    for (int t = 0; t < 4; ++t) {
        o << "table " << t << " of " << f.tables[t].size() << "\n";
        for (const Row& r : f.tables[t])
            o << r.sel << " [" << r.nam1 << "] [" << r.nam2 << "]" << hex(r.val) << hex(r.sval) << "\n";
    }
    for (size_t i = 0; i < f.typ.size(); ++i)
        o << "station " << i << " typ " << f.typ[i] << " d " << f.d3[i] << f.d4[i] << " level " << f.ilevel[i] << "\n";
    o << "ties " << f.ntie << "\n";
    return o.str();
}

std::string name9(const char* n)
{
    return std::string(n, ::strnlen(n, 9));
}

// The run's reader, as the run driver calls it, up to get_edit.
Filled byTheRun(const std::string& path)
{
    Filled out;
    RecordingFeedback rec;
    ScopedFeedbackHandler scope(&rec);
    Feedback fb;
    project p(&fb, path.c_str());
    input r(&p);
    testing::internal::CaptureStdout();
    const int size = r.get_size();
    testing::internal::GetCapturedStdout();
    if (size < 0) {
        out.message = rec.messages.empty() ? "no message" : rec.messages.back();
        return out;
    }
    EXPECT_EQ(p.projectalloc(r.nsta, r.ntar, r.ndist, r.ndifh, r.ndir1, r.ndir2, r.ntie, r.npair, r.ncam, r.nimag,
                             r.naz, r.ngps),
              0);
    EXPECT_EQ(r.get_edit(), 0);
    const edit_mes* tables[4] = {p.alldist, p.alldifh, p.alldir1, p.alldir2};
    const int sizes[4] = {p.maxdist, p.maxdifh, p.maxdir1, p.maxdir2};
    for (int t = 0; t < 4; ++t)
        for (int m = 0; m < sizes[t]; ++m) {
            const edit_mes& e = tables[t][m];
            out.tables[t].push_back({e.sel, name9(e.nam1), name9(e.nam2), e.val, e.sval});
        }
    for (int i = 0; i < p.maxsta; ++i) {
        out.typ.push_back(p.sta[i].typ);
        out.d3.push_back(p.sta[i].d[3]);
        out.d4.push_back(p.sta[i].d[4]);
        out.ilevel.push_back(p.sta[i].ilevel);
    }
    out.ntie = r.ntie;
    return out;
}

// The same from the records, as the project was filled from them before.
Filled byTheRecords(const std::string& path)
{
    Filled out;
    InputFile f;
    ParFile par;
    try {
        f = readInputFile(path);
        par = readParFile(parFilePath(path));
    } catch (const ReadError& e) {
        out.message = e.what();
        return out;
    }
    auto row = [](int kind, const std::string& from, const std::string& to, double v, double s) {
        // The names as the project's 9-character fields hold them.
        char a[9] = {}, b[9] = {};
        std::memcpy(a, from.data(), std::min<size_t>(from.size(), 8));
        std::memcpy(b, to.data(), std::min<size_t>(to.size(), 8));
        return Row{s < 0 ? -kind : kind, name9(a), name9(b), v, std::fabs(s)};
    };
    for (const Distance& d : f.distances)
        out.tables[0].push_back(row(1, d.from, d.to, d.value, d.sigma));
    for (const HeightDifference& h : f.heights)
        out.tables[1].push_back(row(3, h.from, h.to, h.value, h.sigma));
    for (const Observation& o : f.observations) {
        out.tables[2].push_back(row(4, o.from, o.to, o.direction, o.sdirection));
        out.tables[3].push_back(row(5, o.from, o.to, o.zenith, o.szenith));
    }
    // A station's codes from its first entry of a name; a distance in use
    // makes it measure distances, a tracker's keeps it unlevelled, a zenith
    // angle in use levels it.
    std::unordered_map<std::string, size_t> first;
    for (size_t i = 0; i < f.stations.size(); ++i)
        first.emplace(f.stations[i].name, i);
    std::vector<char> dist(f.stations.size()), tracker(f.stations.size()), zenith(f.stations.size());
    for (const Distance& d : f.distances) {
        const auto it = first.find(d.from);
        if (it != first.end() && d.sigma >= 0) {
            dist[it->second] = 1;
            tracker[it->second] |= d.tracker;
        }
    }
    for (const Observation& o : f.observations) {
        const auto it = first.find(o.from);
        if (it != first.end() && o.szenith >= 0)
            zenith[it->second] = 1;
    }
    const bool model = par.model && par.coord != 0;
    for (size_t i = 0; i < f.stations.size(); ++i) {
        const PointEntry& e = f.stations[i];
        const bool tilted = e.hasRotation && (e.rot[0] != 0.0 || e.rot[1] != 0.0);
        const bool levelled = zenith[i] && !tracker[i] && !tilted;
        out.typ.push_back(dist[i]);
        out.d3.push_back(levelled ? 4 : 1);
        out.d4.push_back(levelled ? 4 : 1);
        out.ilevel.push_back(levelled && model);
    }
    // Each station whose name measures a distance gets its own tie.
    if (par.each != ParFile::Ties::None)
        for (const PointEntry& s : f.stations)
            for (const Distance& d : f.distances)
                if (d.from == s.name && d.sigma >= 0) {
                    ++out.ntie;
                    break;
                }
    return out;
}

class RunTables : public testing::Test {
protected:
    void same(const std::string& inp, const std::string& par, const std::string& what)
    {
        const std::string path = (dir / "NET.INP").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << inp;
        if (par.empty())
            fs::remove(dir / "NET.PAR");
        else
            std::ofstream(dir / "NET.PAR", std::ios::binary | std::ios::trunc) << par;
        ASSERT_EQ(dump(byTheRun(path)), dump(byTheRecords(path))) << what;
        ++compared;
    }

    testsupport::ScratchDir scratch{"input-tables"};
    fs::path dir = scratch.path();
    int compared = 0;
};

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

const std::string kBridge = bytesOf(fs::path(KALMOR_RUNINPUT_DATA) / "bridge.INP");

} // namespace

TEST_F(RunTables, FixturesAndFuzzCorpusFillAsTheRecords)
{
    for (const fs::path& folder :
         {fs::path(KALMOR_RUNINPUT_DATA), fs::path(KALMOR_RUNINPUT_DATA) / "../../../../fuzz/runinput/corpus"})
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string all = bytesOf(e.path());
            const size_t cut = all.find("=PAR=");
            same(all.substr(0, cut), cut == std::string::npos ? std::string() : all.substr(cut + 5),
                 e.path().filename().string());
            if (HasFatalFailure())
                return;
        }
    EXPECT_GE(compared, 10);
}

// The station codes hang on names: a name given twice, a station that only
// sights, switched-off sights, a tracker, a tie for each measuring station.
TEST_F(RunTables, StationCodesFollowTheSightsByName)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits;
        std::string par;
    };
    const std::string s2Dist = "S2        P2             12.50000   0.00050   T";
    const std::vector<Case> cases = {
        {"as written", {}, ""},
        {"tracker distance switched off", {{s2Dist, "S2        P2             12.50000  -0.00050   T"}}, ""},
        {"tracker mark dropped", {{s2Dist, "S2        P2             12.50000   0.00050"}}, ""},
        {"tracker at a station reading zenith angles", {{"70.71234   0.00100", "70.71234   0.00100   T"}}, ""},
        {"station name given twice", {{"S2\r\n", "S1\r\n"}}, ""},
        {"second station of a name measures",
         {{"S2\r\n", "S1\r\n"}, {"S1        P1             70.71234   0.00100", "S9        P1             70.71234   0.00100"}},
         ""},
        {"zenith switched off", {{"99.50000 0.00030 0.00040", "99.50000 0.00030 -0.00040"}}, ""},
        {"sights from a name no station has", {{"S1        P1         50.12340", "Q7        P1         50.12340"}}, ""},
        {"tilted station", {{"S1            100.00000      200.00000       10.50000",
                             "S1            100.00000      200.00000       10.50000 0.1 0 0"}},
         ""},
        {"earth model", {}, "Model\r\ncoord 2\r\nradius 6371000\r\nEnd\r\n"},
        {"a tie for each station", {}, "Tacheo\r\nDef3\r\nEnd\r\n"},
        {"a tie, the distances switched off",
         {{"0.00100\r\n", "-0.00100\r\n"}, {"0.00050   T", "-0.00050   T"}},
         "Tacheo\r\nDef1\r\nEnd\r\n"},
        {"names of eight characters",
         {{"S1        P1         50", "ABCDEFGH  P1         50"}, {"S1            100.00000", "ABCDEFGH      100.00000"}},
         ""},
    };
    for (const Case& c : cases) {
        std::string inp = kBridge;
        for (const auto& [from, to] : c.edits) {
            ASSERT_NE(inp.find(from), std::string::npos) << c.what << ": " << from;
            inp = replaceAll(inp, from, to);
        }
        same(inp, c.par, c.what);
        if (HasFatalFailure())
            return;
    }
}

// Each line of the fixture cut short, removed or with a character replaced:
// every fault gives the records' message, every reading their tables.
TEST_F(RunTables, EveryLineMutatedFillsAsTheRecords)
{
    std::vector<std::string> lines;
    {
        std::istringstream in(replaceAll(kBridge, "\r\n", "\n"));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
    }
    auto join = [](const std::vector<std::string>& v) {
        std::string s;
        for (const std::string& l : v)
            s += l + "\r\n";
        return s;
    };
    const size_t places[] = {0, 8, 9, 10, 18, 19, 30, 46};
    const char characters[] = {'x', ' ', '-', 'T'};
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string where = "line " + std::to_string(i + 1);
        std::vector<std::string> removed = lines;
        removed.erase(removed.begin() + static_cast<std::ptrdiff_t>(i));
        same(join(removed), "", where + " removed");
        for (size_t at : places) {
            if (at >= lines[i].size())
                continue;
            std::vector<std::string> v = lines;
            v[i] = lines[i].substr(0, at);
            same(join(v), "", where + " cut at " + std::to_string(at));
            for (char c : characters) {
                v[i] = lines[i];
                v[i][at] = c;
                same(join(v), "", where + " with '" + std::string(1, c) + "' at " + std::to_string(at));
            }
        }
        if (HasFatalFailure())
            return;
    }
}

// Many sights, as a large network has: more rows than a first guess of a
// table's size would hold.
TEST_F(RunTables, ManySightsFillAsTheRecords)
{
    const std::string row = "S1        P1         50.12340   99.50000 0.00030 0.00040\r\n";
    const std::string dist = "S1        P1             70.71234   0.00100\r\n";
    std::string sights, dists;
    for (int k = 0; k < 5000; ++k) {
        sights += row;
        dists += dist;
    }
    std::string inp = replaceAll(kBridge, row, sights);
    inp = replaceAll(inp, dist, dists);
    same(inp, "", "5000 sights and 5000 distances");
}
