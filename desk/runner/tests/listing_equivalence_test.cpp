// The listing reader reads its file a block at a time and its fields as
// views; the reader it replaced held the whole file and made a string per
// field. Both must give the same records, the same result and the same
// boxes for every listing: a real one, the fixtures' layouts, the fuzz
// corpus, and each of their lines mutated.
#include "runnerFixture.h"

#include "listingFixture.h"
#include "reference/basRead_before.h"
#include "runResults.h"

#include <cctype>
#include <cstdio>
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

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

class ListingEquivalence : public RunnerTest {
protected:
    // Both readers on the bytes, with and without statistics, each on a
    // record already holding a point (the reader appends): the reader of
    // now on the bytes as a finished run leaves them, with their closing
    // line, which is no part of the results.
    void same(const std::string& bytes, const std::string& what)
    {
        for (bool statistics : {true, false}) {
            desk::OutputResults now, then;
            now.Points.push_back({"OLD", 1, 2, 3});
            then.Points.push_back({"OLD", 1, 2, 3});
            // A line of too many fields is reported in a box, answered OK.
            auto boxesOf = [&](auto read, desk::OutputResults& into, int& code) {
                ui.script.assign(2, "OK");
                const size_t shown = ui.shown.size();
                code = read("D:\\SURV\\ADJUST\\", "RUN.OUT", into, statistics);
                std::vector<std::string> boxes;
                for (size_t i = shown; i < ui.shown.size(); ++i)
                    boxes.push_back(ui.shown[i].title + "|" + ui.shown[i].text);
                return boxes;
            };
            int a = 0, b = 0;
            spit(adjust / "RUN.OUT", closed(bytes));
            const std::vector<std::string> boxesNow = boxesOf(
                [](auto&&... x) { return desk::ReadOutputFile(x...); }, now, a);
            spit(adjust / "RUN.OUT", bytes);
            const std::vector<std::string> boxesThen = boxesOf(
                [](auto&&... x) { return before::ReadOutputFile(x...); }, then, b);
            ++compared;
            ASSERT_EQ(a, b) << what << (statistics ? "" : " without statistics");
            ASSERT_EQ(boxesNow, boxesThen) << what;
            ASSERT_EQ(dump(now), dump(then)) << what << (statistics ? "" : " without statistics");
        }
    }

    // The fuzz corpus (the listing before the first NUL), the real listing
    // of a 60-point line network, and the test listings' layouts.
    std::vector<std::pair<std::string, std::string>> samples() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& e : fs::directory_iterator(fs::path(KALMOR_TEST_DATA) / "../../../../fuzz/listing/corpus")) {
            const std::string all = bytesOf(e.path());
            out.emplace_back(e.path().filename().string(), all.substr(0, all.find('\0')));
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

    int compared = 0;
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
        if (HasFatalFailure())
            return;
    }
    EXPECT_GE(compared, 40);
}

// Each line cut short, removed, in the other case, a character replaced, or
// the line split into more fields than a listing has.
TEST_F(ListingEquivalence, EveryLineMutatedReadsAsBefore)
{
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
            if (HasFatalFailure())
                return;
        }
    }
}

// A listing of several of the reader's blocks: the real listing's rows
// repeated, read with its residual tables sized ahead.
TEST_F(ListingEquivalence, LargeListingsReadAsBefore)
{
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
}
