// What the reader makes of the fixtures, the fuzz corpus, the suite's test
// networks, each fixture line mutated and numbers as users write them: every
// record to the last bit, or the message with its line, compared with the
// outcomes stored in golden/, written by the reader before it came to this
// folder. A change of the layouts changes them on purpose: then
// KALMOR_WRITE_GOLDENS=1 writes them anew, for the change to be read in the
// diff.
#include "runinput.h"

#include "kalmor/goldens.h"
#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace runinput;
using testsupport::Dump;
using testsupport::Goldens;
using testsupport::readBytes;
namespace fs = std::filesystem;

namespace {

std::string dump(const InputFile& f)
{
    Dump d;
    d.t(f.path).i(f.simulation).i(f.dimension).end();
    for (const auto* list : {&f.stations, &f.points})
        for (const PointEntry& e : *list)
            d.t(e.name).i(e.hasCoords).n(e.x[0]).n(e.x[1]).n(e.x[2]).i(e.hasRotation).n(e.rot[0]).n(e.rot[1]).n(e.rot[2]).i(e.line).end();
    for (const Distance& x : f.distances)
        d.t(x.from).t(x.to).n(x.value).n(x.sigma).i(x.tracker).i(x.line).end();
    for (const HeightDifference& x : f.heights)
        d.t(x.from).t(x.to).n(x.value).n(x.sigma).i(x.line).end();
    for (const Observation& x : f.observations)
        d.t(x.from).t(x.to).n(x.direction).n(x.zenith).n(x.sdirection).n(x.szenith).i(x.line).end();
    for (const FixedEntry& x : f.fixed) {
        d.t(x.name).i(x.hasRotation).i(x.line);
        for (int k = 0; k < 3; ++k)
            d.n(x.x[k]).n(x.mark[k]).n(x.rot[k]).n(x.rotMark[k]);
        d.end();
    }
    for (const PointPair& x : f.pairs)
        d.t(x.name1).t(x.name2).i(x.line).end();
    d.i(static_cast<long>(f.stations.size())).i(static_cast<long>(f.points.size())).end();
    return d.str();
}

std::string dump(const ParFile& p)
{
    Dump d;
    d.t(p.path).i(p.present).i(p.hasItermax).i(p.itermax).i(p.hasValstop).n(p.valstop).i(p.dimension).i(p.model);
    d.i(p.coord).n(p.radius).n(p.x1O).n(p.x2O).n(p.x3O).n(p.hO).i(static_cast<int>(p.each)).end();
    for (const DatumFlags& f : p.notInDatum)
        d.t(f.name).i(f.notInDatum[0]).i(f.notInDatum[1]).i(f.notInDatum[2]).end();
    for (const StationGroup& g : p.groups) {
        d.t(g.id).i(g.offset).i(g.scale);
        for (const std::string& s : g.stations)
            d.t(s);
        d.end();
    }
    return d.str();
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// The records a reading gives, or its message; the scratch folder, which
// differs from run to run, as "<dir>".
template <class Read>
std::string outcome(Read read, const std::string& dir)
{
    std::string s;
    try {
        s = dump(read());
    } catch (const ReadError& e) {
        s = std::string("error at line ") + std::to_string(e.line()) + ": " + e.what() + "\n";
    }
    return dir.empty() ? s : replaceAll(s, dir, "<dir>");
}

// The records of an outcome by a 64-bit FNV-1a digest of their dump (a
// message as it stands): the mutated files' thousands of records would
// otherwise fill megabytes of stored outcomes that differ in a line each.
std::string digested(const std::string& outcome)
{
    if (outcome.rfind("error at line ", 0) == 0)
        return outcome;
    return testsupport::recordsDigest(outcome);
}

// Lines split one character at a time: CR LF, LF or a lone CR end a line, a
// final line end opens no line, a leading UTF-8 mark is dropped.
std::vector<std::string> splitByCharacter(std::string data)
{
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0)
        data.erase(0, 3);
    std::vector<std::string> lines;
    std::string cur;
    bool open = false;
    for (size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            open = false;
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
        } else {
            cur += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(cur);
    return lines;
}

const fs::path kData = KALMOR_TEST_DATA;
const fs::path kTree = kData / "../../../..";

const fs::path kGoldens = kData / "../golden";

// An input file (its text, then "=PAR=" and the parameter text) as the
// fuzz harness splits it.
struct Sample {
    std::string name, inp, par;
};

Sample split(const std::string& name, const std::string& all)
{
    const size_t cut = all.find("=PAR=");
    return {name, all.substr(0, cut), cut == std::string::npos ? std::string() : all.substr(cut + 5)};
}

// The fixtures and the fuzz corpus.
std::vector<Sample> samples()
{
    std::vector<Sample> out;
    for (const fs::path& folder : {kData, kTree / "fuzz/runinput/corpus"}) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file())
                files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files)
            out.push_back(split(f.filename().string(), readBytes(f)));
    }
    return out;
}

// The run inputs the suite's other tests and its sample tree hold, each
// with the parameter file beside it when there is one.
std::vector<Sample> networks()
{
    std::vector<Sample> out;
    for (const std::string& input : testsupport::kSuiteRunInputs) {
        const fs::path inp = kTree / input;
        fs::path par = inp;
        par.replace_extension(".PAR");
        out.push_back({input, readBytes(inp), fs::exists(par) ? readBytes(par) : std::string()});
    }
    return out;
}

class Reading : public testing::Test {
protected:
    // Writes the bytes as an input file and its parameter file, and reads
    // them through the files.
    void read(Goldens& goldens, const std::string& inp, const std::string& par, const std::string& what)
    {
        const std::string path = (dir / "NET.INP").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << inp;
        goldens.check(what, outcome([&] { return readInputFile(path); }, dir.string()));
        if (par.empty())
            return;
        const std::string parPath = (dir / "NET.PAR").string();
        std::ofstream(parPath, std::ios::binary | std::ios::trunc) << par;
        goldens.check(what + " (parameter file)", outcome([&] { return readParFile(parPath); }, dir.string()));
    }

    // The file's lines as the reader splits them, read a block at a time
    // and from lines split one character at a time.
    void sameBlocks(const std::string& inp, const std::string& what)
    {
        const std::string path = (dir / "NET.INP").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << inp;
        ASSERT_EQ(outcome([&] { return readInputFile(path); }, ""),
                  outcome([&] { return parseInputFile(path, splitByCharacter(inp)); }, ""))
            << what;
    }

    testsupport::ScratchDir scratch{"input-golden"};
    fs::path dir = scratch.path();
};

} // namespace

// Each file as it is, and the same bytes with other line ends.
TEST_F(Reading, FixturesCorpusAndTestNetworksReadAsStored)
{
    Goldens goldens(kGoldens / "files.txt");
    ASSERT_TRUE(goldens.readable()) << goldens.path();
    std::vector<Sample> all = samples();
    for (Sample& s : networks())
        all.push_back(std::move(s));
    for (const Sample& s : all) {
        read(goldens, s.inp, s.par, s.name);
        read(goldens, replaceAll(s.inp, "\r\n", "\n"), replaceAll(s.par, "\r\n", "\n"), s.name + " with LF");
        read(goldens, replaceAll(replaceAll(s.inp, "\r\n", "\n"), "\n", "\r"), "", s.name + " with CR");
        if (HasFatalFailure())
            return;
    }
    goldens.allCompared();
}

// Each line of the builder's layout (which holds every section) cut short,
// removed, a character replaced or its letters in the other case: every
// fault the reader names, and every misreading of a column, shows as a
// difference.
TEST_F(Reading, EveryLineMutatedReadsAsStored)
{
    Goldens goldens(kGoldens / "mutations.txt");
    ASSERT_TRUE(goldens.readable()) << goldens.path();
    const std::vector<std::string> lines = splitByCharacter(readBytes(kData / "bridge.INP"));
    bool reported = false;
    auto check = [&](const std::vector<std::string>& v, const std::string& what) {
        const std::string now = outcome([&] { return parseInputFile("NET.INP", v); }, "");
        goldens.check(what, digested(now));
        if (HasFailure() && !reported) {
            reported = true;
            ADD_FAILURE() << what << " reads now as\n" << now;
        }
    };
    testsupport::eachLineMutated(lines, {0, 1, 7, 8, 9, 10, 11, 17, 18, 19, 20, 24, 30, 35, 40, 46, 52}, "x9 .e-+T\t,",
                                 check);
    goldens.allCompared();
}

// Numbers as users and other programs write them, in a coordinate, a
// distance, its sigma, a fixed value and an a-priori sigma.
TEST_F(Reading, NumbersReadAsStored)
{
    Goldens goldens(kGoldens / "numbers.txt");
    ASSERT_TRUE(goldens.readable()) << goldens.path();
    const std::string base = readBytes(kData / "bridge.INP");
    const std::string numbers[] = {
        "70.7", "+70.7", "-0", "-0.0", ".5", "5.", "-.5", "1e5", "1E+05", "1e-05", "1e+5", "1.5e07", "1e99", "1e100",
        "1e-99", "1e-100", "1e-400", "1e400", "4.9e-324", "2.2250738585072014e-308", "1e-310", "0x1p3", "0X10",
        "inf", "-inf", "nan", "infinity", "1.5d3", "1.2.3", "1e", "1e+", "e5", "-", ".", "12345678.1234512345678.12345",
        "1.12345.12345", "1.123452.12345", "99999999.99999", "100000000", "1e8", "-99999999.999999", "1,5",
        "123456789012345678901234567890", "0.000000000000000000000000000001", "1234567890123456789012345678901",
        "0.1234567890123456789012345678901", "00000000000000000000000000000000001.5", "\f12", "\v1", "1\f",
        "0.1", "0.2", "0.3", "3.14159265358979323846", "2.675", "1.0000000000000002", "9007199254740993",
        "70.71234", "-250.00000", "0.00100",
    };
    for (const std::string& n : numbers) {
        read(goldens, replaceAll(base, "     70.71234", " " + n), "", "distance " + n);
        read(goldens, replaceAll(base, "0.00100", n), "", "sigma " + n);
        read(goldens, replaceAll(base, "  100.00000      200.00000", "  100.00000      " + n), "", "coordinate " + n);
        read(goldens, replaceAll(base, "  150.12345  -250.00000", "  150.12345  " + n), "", "fixed value " + n);
        read(goldens, replaceAll(base, "1.00E+03", n), "", "a-priori sigma " + n);
        if (HasFatalFailure())
            return;
    }
    goldens.allCompared();
}

// A file of several blocks (the reader takes a mebibyte at a time), with a
// line end right at the end of the first block, a CR LF across it, and a
// line beginning right after it, reads as its lines split one character at
// a time.
TEST_F(Reading, LargeFilesReadAsTheirLines)
{
    const std::string base = readBytes(kData / "bridge.INP");
    const std::string row = "S1        P1         50.12340   99.50000 0.00030 0.00040\r\n";
    const size_t at = base.find(row);
    ASSERT_NE(at, std::string::npos);
    std::string many;
    for (int k = 0; k < 20000; ++k)
        many += row;
    const size_t block = size_t(1) << 20;
    for (const std::string& end : {std::string("\r\n"), std::string("\r"), std::string("\n")}) {
        const std::string unshifted = replaceAll(base.substr(0, at) + many + base.substr(at), "\r\n", end);
        // Blank lines before the rows move them a byte each.
        const size_t here = unshifted.find(replaceAll(row, "\r\n", end));
        const size_t last = unshifted.rfind(end, block - 1);
        ASSERT_LT(block - 1 - last, 100u);
        // The line end last in the block, first in the next, and (CR LF)
        // across the two.
        std::vector<size_t> shifts = {block - 1 - last, block - last};
        if (end.size() == 1)
            shifts.pop_back();
        for (size_t shift : shifts) {
            const std::string inp = unshifted.substr(0, here) + std::string(shift, '\n') + unshifted.substr(here);
            sameBlocks(inp, "rows shifted by " + std::to_string(shift) + ", line ends of " + std::to_string(end.size()));
            if (HasFatalFailure())
                return;
        }
    }
}
