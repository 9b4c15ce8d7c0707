// The reader reads a file a block at a time and its fields as views; the
// reader it replaced made a string per line and per field. Both must give
// the same records and the same message for every file: the fixtures, the
// fuzz corpus, and each of their lines mutated.
#include "reference/runinput_before.h"
#include "runinput.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace runinput;
namespace fs = std::filesystem;

namespace {

// Every member of the records, numbers to the last bit.
class Dump {
public:
    Dump& n(double v)
    {
        char b[40];
        std::snprintf(b, sizeof b, " %a", v);
        o_ << b;
        return *this;
    }
    Dump& t(const std::string& s)
    {
        o_ << " [" << s << "]";
        return *this;
    }
    Dump& i(long v)
    {
        o_ << ' ' << v;
        return *this;
    }
    Dump& end()
    {
        o_ << '\n';
        return *this;
    }
    std::string str() const { return o_.str(); }

private:
    std::ostringstream o_;
};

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

// The records a reading gives, or its message.
template <class Read>
std::string outcome(Read read)
{
    try {
        return dump(read());
    } catch (const ReadError& e) {
        return std::string("error at line ") + std::to_string(e.line()) + ": " + e.what();
    }
}

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

class Equivalence : public testing::Test {
protected:
    // Writes the bytes as an input file and its parameter file, and
    // compares what both readers make of them.
    void same(const std::string& inp, const std::string& par, const std::string& what)
    {
        const std::string path = (dir / "NET.INP").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << inp;
        ++compared;
        const std::string now = outcome([&] { return readInputFile(path); });
        const std::string then = outcome([&] { return before::parseInputFile(path, before::readTextLines(path)); });
        ASSERT_EQ(now, then) << what;
        if (par.empty())
            return;
        const std::string parPath = (dir / "NET.PAR").string();
        std::ofstream(parPath, std::ios::binary | std::ios::trunc) << par;
        ASSERT_EQ(outcome([&] { return readParFile(parPath); }),
                  outcome([&] { return before::parseParFile(parPath, before::readTextLines(parPath)); }))
            << what << " (parameter file)";
    }

    // The same for lines given (the parser alone, without the files).
    void sameLines(const std::vector<std::string>& lines, const std::string& what)
    {
        ++compared;
        ASSERT_EQ(outcome([&] { return parseInputFile("NET.INP", lines); }),
                  outcome([&] { return before::parseInputFile("NET.INP", lines); }))
            << what;
    }

    // The file's lines as the reader splits them, read a block at a time
    // and from lines split one character at a time.
    void sameBlocks(const std::string& inp, const std::string& what)
    {
        const std::string path = (dir / "NET.INP").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << inp;
        ++compared;
        ASSERT_EQ(outcome([&] { return readInputFile(path); }),
                  outcome([&] { return parseInputFile(path, splitByCharacter(inp)); }))
            << what;
    }

    // The fixtures and the fuzz corpus, each split into the input file and
    // the parameter file as the fuzz harness does.
    struct Sample {
        std::string name, inp, par;
    };
    static std::vector<Sample> samples()
    {
        std::vector<Sample> out;
        for (const fs::path& folder : {fs::path(KALMOR_TEST_DATA), fs::path(KALMOR_TEST_DATA) / "../../../../fuzz/runinput/corpus"})
            for (const auto& e : fs::directory_iterator(folder)) {
                const std::string all = bytesOf(e.path());
                const size_t cut = all.find("=PAR=");
                out.push_back({e.path().filename().string(), all.substr(0, cut),
                               cut == std::string::npos ? std::string() : all.substr(cut + 5)});
            }
        return out;
    }

    testsupport::ScratchDir scratch{"input-equivalence"};
    fs::path dir = scratch.path();
    int compared = 0;
};

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

} // namespace

TEST_F(Equivalence, FixturesAndFuzzCorpusReadAsBefore)
{
    for (const Sample& s : samples()) {
        same(s.inp, s.par, s.name);
        // The same bytes with other line ends.
        same(replaceAll(s.inp, "\r\n", "\n"), replaceAll(s.par, "\r\n", "\n"), s.name + " with LF");
        same(replaceAll(replaceAll(s.inp, "\r\n", "\n"), "\n", "\r"), "", s.name + " with CR");
    }
    EXPECT_GE(compared, 30);
}

// Each line of each sample cut short, removed, a character replaced or its
// letters in the other case: every fault the reader names, and every
// misreading of a column, shows as a difference.
TEST_F(Equivalence, EveryLineMutatedReadsAsBefore)
{
    const size_t places[] = {0, 1, 7, 8, 9, 10, 11, 17, 18, 19, 20, 24, 30, 35, 40, 46, 52};
    const char characters[] = {'x', '9', ' ', '.', 'e', '-', '+', 'T', '\t', ','};
    // The builder's layout holds every section; the corpus files are read
    // whole above.
    for (const Sample& s : samples()) {
        if (s.name != "bridge.INP")
            continue;
        const std::vector<std::string> lines = splitByCharacter(s.inp);
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string where = s.name + " line " + std::to_string(i + 1);
            auto with = [&](const std::string& line) {
                std::vector<std::string> v = lines;
                v[i] = line;
                return v;
            };
            std::vector<std::string> removed = lines;
            removed.erase(removed.begin() + static_cast<std::ptrdiff_t>(i));
            sameLines(removed, where + " removed");
            const std::string& body = lines[i];
            for (size_t cut : places)
                if (cut < body.size())
                    sameLines(with(body.substr(0, cut)), where + " cut at " + std::to_string(cut));
            for (size_t at : places)
                for (char c : characters)
                    if (at < body.size()) {
                        std::string changed = body;
                        changed[at] = c;
                        sameLines(with(changed), where + " with '" + std::string(1, c) + "' at " + std::to_string(at));
                    }
            std::string other = body;
            for (char& c : other)
                c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
            sameLines(with(other), where + " in the other case");
            if (HasFatalFailure())
                return;
        }
    }
}

// Numbers as users and other programs write them, in a coordinate, a
// distance, its sigma and a fixed value.
TEST_F(Equivalence, NumbersReadAsBefore)
{
    const std::string base = bytesOf(fs::path(KALMOR_TEST_DATA) / "bridge.INP");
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
        same(replaceAll(base, "     70.71234", " " + n), "", "distance " + n);
        same(replaceAll(base, "0.00100", n), "", "sigma " + n);
        same(replaceAll(base, "  100.00000      200.00000", "  100.00000      " + n), "", "coordinate " + n);
        same(replaceAll(base, "  150.12345  -250.00000", "  150.12345  " + n), "", "fixed value " + n);
        same(replaceAll(base, "1.00E+03", n), "", "a-priori sigma " + n);
        if (HasFatalFailure())
            return;
    }
}

// A file of several blocks (the reader takes a mebibyte at a time), with a
// line end right at the end of the first block, a CR LF across it, and a
// line beginning right after it.
TEST_F(Equivalence, LargeFilesReadAsBefore)
{
    const std::string base = bytesOf(fs::path(KALMOR_TEST_DATA) / "bridge.INP");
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
