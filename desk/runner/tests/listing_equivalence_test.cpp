// What the listing reader makes of every listing (its records, its result
// and its boxes) stays as it was: a real one, the fixtures' layouts, the
// fuzz corpora, and each of their lines mutated, read against golden files
// of the reader's earlier readings (data/listing/golden/). Set
// KALMOR_WRITE_GOLDENS=1 to write them anew from the reader of now, only
// after a change of the reading that was meant.
#include "runnerFixture.h"

#include "listingFixture.h"
#include "runResults.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

using namespace runnertest;
using namespace listingfixture;

namespace {

std::string dump(const desk::OutputResults& r)
{
    std::ostringstream o;
    char b[40];
    for (const auto* list : {&r.Stations, &r.Points}) {
        for (const desk::OutputPoint& p : *list) {
            o << '[' << p.Name << ']';
            for (double v : {p.X, p.Y, p.Z, p.Rot1, p.Rot2, p.Rot3, p.SigX, p.SigY, p.SigZ, p.EllPhi, p.EllA, p.EllB}) {
                std::snprintf(b, sizeof b, " %a", v);
                o << b;
            }
            o << '\n';
        }
        o << "--\n";
    }
    for (const auto* list : {&r.HorDirections, &r.VerDirections, &r.Distances, &r.HeightDiffs}) {
        for (const desk::OutputPair& p : *list)
            o << '[' << p.From << "] [" << p.To << "]\n";
        o << "--\n";
    }
    return o.str();
}

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A short mark of a long reading (FNV-1a): the mutated and the large
// listings are pinned by it, the whole readings of the samples in full.
std::string markOf(const std::string& text)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char b[24];
    std::snprintf(b, sizeof b, "#%016" PRIx64, h);
    return b;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

class ListingEquivalence : public RunnerTest {
protected:
    // The reader on the bytes as a finished run leaves them, with their
    // closing line (no part of the results), with and without statistics,
    // each on a record already holding a point (the reader appends).
    void same(const std::string& bytes, const std::string& what)
    {
        for (bool statistics : {true, false}) {
            desk::OutputResults now;
            now.Points.push_back({"OLD", 1, 2, 3});
            // A line of too many fields is reported in a box, answered OK.
            ui.script.assign(2, "OK");
            const size_t shown = ui.shown.size();
            spit(adjust / "RUN.OUT", closed(bytes));
            const int code = desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "RUN.OUT", now, statistics);
            std::string seen = "code " + std::to_string(code) + "\n";
            for (size_t i = shown; i < ui.shown.size(); ++i)
                seen += "box " + ui.shown[i].title + "|" + ui.shown[i].text + "\n";
            seen += dump(now);
            readings.emplace_back(what + (statistics ? "" : " without statistics"), whole ? seen : markOf(seen));
        }
    }

    // The readings against the golden file `name`: each as "=== <size>
    // <what>" and the reading's <size> bytes.
    void matchGolden(const std::string& name)
    {
        const fs::path path = fs::path(KALMOR_TEST_DATA) / "listing" / "golden" / name;
        const char* write = std::getenv("KALMOR_WRITE_GOLDENS");
        if (write && std::string(write) == "1") {
            std::ofstream out(path, std::ios::binary);
            for (const auto& [what, seen] : readings)
                out << "=== " << seen.size() << ' ' << what << '\n' << seen << '\n';
            out.close();
            ASSERT_TRUE(out) << path;
        }
        const std::string golden = bytesOf(path);
        ASSERT_FALSE(golden.empty()) << path;
        std::vector<std::pair<std::string, std::string>> pinned;
        for (size_t at = 0; at < golden.size();) {
            ASSERT_EQ(golden.compare(at, 4, "=== "), 0) << name << " at byte " << at;
            const size_t space = golden.find(' ', at + 4), end = golden.find('\n', at);
            ASSERT_LT(space, end) << name << " at byte " << at;
            const size_t size = std::stoul(golden.substr(at + 4, space - at - 4));
            pinned.emplace_back(golden.substr(space + 1, end - space - 1), golden.substr(end + 1, size));
            at = end + 1 + size + 1;
        }
        ASSERT_EQ(readings.size(), pinned.size()) << name;
        for (size_t i = 0; i < readings.size(); ++i) {
            ASSERT_EQ(readings[i].first, pinned[i].first) << name;
            ASSERT_EQ(readings[i].second, pinned[i].second) << readings[i].first;
        }
    }

    // The fuzz corpora (the listing before the first NUL), the real listing
    // of a 60-point line network, and the test listings' layouts.
    std::vector<std::pair<std::string, std::string>> samples() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const char* corpus : {"listing", "runner-files"}) {
            std::vector<fs::path> files;
            for (const auto& e : fs::directory_iterator(fs::path(KALMOR_TEST_DATA) / "../../../../fuzz" / corpus / "corpus"))
                files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files) {
                const std::string all = bytesOf(file);
                out.emplace_back(std::string(corpus) + "/" + file.filename().string(), all.substr(0, all.find('\0')));
            }
        }
        out.emplace_back("LINE60.OUT", bytesOf(fs::path(KALMOR_TEST_DATA) / "listing" / "LINE60.OUT"));
        out.emplace_back("3-D", heading() + station("s1", 0.001, 0.002, 0.003, 1000, 2000, 100, true) +
                                    station("S2", -0.01, 0.02, -0.03, 1100.5, 2050.25, 101.125, false) + kEmpty +
                                    point3("P1", 1010.123, 1020.456, 102.5) + point3("p2", -12.5, 1012.25, 98.75) +
                                    kEmpty + kPass + kEmpty + rows("distance residuals", {{"S1", "P1"}, {"S2", "P2"}}) +
                                    rows("height differences residuals", {{"S1", "P2"}}) +
                                    rows("horizontal direction residuals", {{"S1", "P1"}, {"s2", "P1"}}) +
                                    rows("vertical direction residuals", {{"S2", "P2"}}) + sigmaHeading() +
                                    sigma3("S1", 0.001, 0.002, 0.003, 0.0025, 0.0015, 45.5) +
                                    sigma3("NOPE", 9, 9, 9, 9, 9, 9) + sigma3("P2", 0.0041, 0.0042, 0.0043, 0.005, 0.004, 312.7) +
                                    kEmpty + kEmpty + "Standard error on stations parameters\r\n");
        out.emplace_back("1-D", heading() + f("%s%22.6lf", "H1", 10.5) + f("%s%22.6lf", "h1", 11.0) +
                                    f("%s%22.6lf", "H2", -3.25) + kEmpty + kPass + kEmpty +
                                    f("Standard deviations (sigma a posteriori%9.3lf)", 1.0) +
                                    f("%s%15.6lf", "H1", 0.0012) + f("%s%15.6lf", "X9", 0.5) +
                                    f("%s%15.6lf", "H2", 0.0034) + f("%s%15.6lf", "H1", 0.0015));
        // Names at and beyond what a row keeps in place, in either case.
        out.emplace_back("long names", heading() + point3("abcdefghijklmno", 1, 2, 3) +
                                           point3("abcdefghijklmnop", 4, 5, 6) + kEmpty + kPass + kEmpty +
                                           rows("distance residuals", {{"abcdefghijklmno", "abcdefghijklmnop"},
                                                                       {"Station-with-a-very-long-name-of-forty", "p"}}) +
                                           rows("horizontal direction residuals",
                                                {{"ABCDEFGHIJKLMNOP", "abcdefghijklmno"}}));
        out.emplace_back("simple", heading() + point3("P1", 1, 2, 3) + point3("P2", 4, 5, 6) + kEmpty + kPass + kEmpty +
                                       rows("distance residuals", {{"P1", "P2"}}) +
                                       rows("height difference residuals", {{"P1", "P2"}, {"P2", "P1"}}) +
                                       rows("horizontal direction residuals", {{"P1", "P2"}}) +
                                       rows("vertical angle residuals", {{"P2", "P1"}}));
        return out;
    }

    // The readings of a test in their order: what was read, and the
    // reading in full or its mark.
    std::vector<std::pair<std::string, std::string>> readings;
    bool whole = true;
};

} // namespace

TEST_F(ListingEquivalence, SamplesReadAsBefore)
{
    for (const auto& [name, bytes] : samples()) {
        same(bytes, name);
        same(replaceAll(bytes, "\r\n", "\n"), name + " with LF");
        same(replaceAll(replaceAll(bytes, "\r\n", "\n"), "\n", "\r"), name + " with CR");
        same("\xEF\xBB\xBF" + bytes + "\x1a", name + " with marks");
        // A line of more fields than a listing has.
        same(replaceAll(bytes, "Final results", "Final results" + std::string(60, ',') + " a b" + std::string(50, ' ') +
                                                     std::string(100, 'x')),
             name + " with a long line");
    }
    matchGolden("samples.txt");
}

// Each line cut short, removed, in the other case, a character replaced, or
// the line split into more fields than a listing has.
TEST_F(ListingEquivalence, EveryLineMutatedReadsAsBefore)
{
    whole = false;
    const size_t places[] = {0, 1, 5, 8, 20, 30};
    const char characters[] = {'x', ' ', ',', 'e'};
    for (const auto& [name, bytes] : samples()) {
        if (name.find('.') != std::string::npos)
            continue;   // the real listing and the corpus are read whole above
        std::vector<std::string> rows;
        for (size_t at = 0; at < bytes.size();) {
            size_t end = bytes.find("\r\n", at);
            end = end == std::string::npos ? bytes.size() : end + 2;
            rows.push_back(bytes.substr(at, end - at));
            at = end;
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            auto with = [&](const std::string& row) {
                std::string all;
                for (size_t k = 0; k < rows.size(); ++k)
                    all += k == i ? row : rows[k];
                return all;
            };
            const std::string where = name + " line " + std::to_string(i + 1);
            std::string body = rows[i];
            const std::string ending = body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0 ? "\r\n" : "";
            body.resize(body.size() - ending.size());
            same(with(""), where + " removed");
            for (size_t cut : places)
                if (cut < body.size())
                    same(with(body.substr(0, cut) + ending), where + " cut at " + std::to_string(cut));
            for (size_t at : places)
                for (char c : characters)
                    if (at < body.size()) {
                        std::string changed = body;
                        changed[at] = c;
                        same(with(changed + ending), where + " with '" + std::string(1, c) + "' at " + std::to_string(at));
                    }
            std::string other = body;
            for (char& c : other)
                c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
            same(with(other + ending), where + " in the other case");
            same(with(body + std::string(51, ' ') + "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 "
                                                      "26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50" +
                      ending),
                 where + " with fifty more fields");
        }
    }
    matchGolden("mutated.txt");
}

// A listing of several of the reader's blocks: the real listing's rows
// repeated, read with its residual tables sized ahead.
TEST_F(ListingEquivalence, LargeListingsReadAsBefore)
{
    whole = false;
    const std::string real = bytesOf(fs::path(KALMOR_TEST_DATA) / "listing" / "LINE60.OUT");
    const size_t from = real.find("horizontal direction residuals");
    ASSERT_NE(from, std::string::npos);
    // The engine ends its lines with LF alone.
    const size_t rowsAt = real.find('\n', real.find('\n', from) + 1) + 1;
    const size_t rowsEnd = real.find("\n\n", rowsAt) + 1;
    ASSERT_LT(rowsAt, rowsEnd);
    ASSERT_NE(rowsEnd, std::string::npos + 1);
    std::string more;
    while (more.size() < (size_t(3) << 18))
        more += real.substr(rowsAt, rowsEnd - rowsAt);
    const std::string big = real.substr(0, rowsAt) + more + real.substr(rowsAt);
    same(big, "large listing");
    same(replaceAll(big, "\n", "\r\n"), "large listing with CR LF");
    matchGolden("large.txt");
}
