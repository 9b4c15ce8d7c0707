// The input editor's lenient reading of the input and master files:
// sections by their place, records by their codes, words at blanks, tabs
// and commas, and where it gives up. The expected entries are
// written out by hand from the files below.
#include "runinput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace runinput;

namespace {

class Given : public LineSource {
public:
    explicit Given(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    bool next(std::string_view& line) override
    {
        if (at_ == lines_.size())
            return false;
        line = lines_[at_++];
        return true;
    }
    size_t taken() const { return at_; }

private:
    std::vector<std::string> lines_;
    size_t at_ = 0;
};

// Each entry as "section: word|word|... <line>".
class Seen : public LenientSink {
public:
    void entry(Section s, const std::vector<std::string_view>& words, std::string_view line) override
    {
        std::string e = std::to_string(static_cast<int>(s)) + ":";
        for (std::string_view w : words)
            e += " " + std::string(w);
        entries.push_back(e + " <" + std::string(line) + ">");
    }
    std::vector<std::string> entries;
};

std::string words(int n)
{
    std::string s;
    for (int k = 0; k < n; ++k)
        s += "W" + std::to_string(k) + " ";
    return s;
}

constexpr int kStations = static_cast<int>(Section::Stations), kPoints = static_cast<int>(Section::Points),
              kDistances = static_cast<int>(Section::Distances), kHeights = static_cast<int>(Section::Heights),
              kObservations = static_cast<int>(Section::Observations), kFixed = static_cast<int>(Section::Fixed);

std::string at(int section, const std::string& rest)
{
    return std::to_string(section) + ":" + rest;
}

TEST(Lenient, SectionsByTheirPlaceAndEntriesAsTheirWords)
{
    // Headings that say something else, an odd case, commas and tabs,
    // a station's second line that reads "END", and pairs left unread.
    Given file({
        "odd title",
        "Dimension 3",
        " project = Bridge, north  ",
        "",
        "Task =east",
        "date",
        "Listing = L.LIS = X",
        "",
        "  Stations of mine",
        "S1, 1.5\t2.5  3.5",
        "END",
        "s2",
        "",
        "end",
        "Points heading",
        "P1 1 2 3",
        "   0.1 0.1 0.1",
        "END",
        "whatever",
        "S1        P1       12.3 0.001 T",
        "  End  ",
        "",
        "S1 P1 0.5 0.002",
        "END",
        "Observations",
        "S1,P1,1,2,3,4",
        "END",
        "Control Information",
        "Fixed Coordinates",
        "S1      1.0 2.0 3.0 0 0 0",
        "END",
        "Relative error point pairs",
        "P1",
    });
    Seen seen;
    const LenientHeader h = readLenient(file, seen);
    EXPECT_EQ(h.project, "Bridge, north  ");
    EXPECT_EQ(h.task, "east");
    EXPECT_EQ(seen.entries, (std::vector<std::string>{
                                at(kStations, " S1 1.5 2.5 3.5 <S1, 1.5\t2.5  3.5>"),
                                at(kStations, " s2 <s2>"),
                                at(kPoints, " P1 1 2 3 <P1 1 2 3>"),
                                at(kDistances, " S1 P1 12.3 0.001 T <S1        P1       12.3 0.001 T>"),
                                at(kHeights, " S1 P1 0.5 0.002 <S1 P1 0.5 0.002>"),
                                at(kObservations, " S1 P1 1 2 3 4 <S1,P1,1,2,3,4>"),
                                at(kFixed, " S1 1.0 2.0 3.0 0 0 0 <S1      1.0 2.0 3.0 0 0 0>"),
                            }));
    // Nothing after the fixed coordinates' END is read.
    EXPECT_EQ(file.taken(), 31u);
}

// Each master record as "code: word|word|... @line".
class SeenRecords : public MasterSink {
public:
    void record(inputlayout::master::Kind kind, const std::vector<std::string_view>& words, int line) override
    {
        std::string e = std::string(inputlayout::master::code(kind)) + ":";
        for (std::string_view w : words)
            e += " " + std::string(w);
        records.push_back(e + " @" + std::to_string(line));
    }
    std::vector<std::string> records;
};

TEST(Lenient, MasterRecordsByTheirCodes)
{
    // "PROJECT=" is one word, no key; the line after the header is not
    // looked at; a code of no kind and blank lines are passed over.
    Given file({"title", "PROJECT= X", "PROJECT = A", "TASK =", "DATE = 1", "LISTING = B", "STA not looked at",
                "STA S1 1 2 3", "", "pts,P1", "GYR S1 P1 1 2", "Tot S1\tP1 1 2 3 4 5 6", "STA S2 1", "end", "STA S3"});
    SeenRecords seen;
    const LenientHeader h = readLenientMaster(file, seen);
    EXPECT_EQ(h.project, "A");
    EXPECT_EQ(h.task, "");
    EXPECT_EQ(seen.records, (std::vector<std::string>{"STA: STA S1 1 2 3 @8", "PTS: pts P1 @10",
                                                      "TOT: Tot S1 P1 1 2 3 4 5 6 @12", "STA: STA S2 1 @13"}));
    EXPECT_EQ(file.taken(), 14u);

    // Without END the records run to the end of the file.
    Given open({"t", "PROJECT = A", "TASK = B", "DATE = C", "LISTING = D", "", "DST A B 1 2"});
    SeenRecords all;
    readLenientMaster(open, all);
    EXPECT_EQ(all.records, std::vector<std::string>{"DST: DST A B 1 2 @7"});
}

// A file and where its reading stops; `stops` false: it is read whole.
struct StopCase {
    const char* what;
    std::vector<std::string> lines;
    bool stops;
    LenientStop::Why why;
    int line;
};

template <class Read>
void checkStops(const std::vector<StopCase>& cases, Read read)
{
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        Given file(c.lines);
        try {
            read(file);
            EXPECT_FALSE(c.stops);
        } catch (const LenientStop& stop) {
            ASSERT_TRUE(c.stops) << stop.what();
            EXPECT_EQ(stop.why(), c.why);
            EXPECT_EQ(stop.line(), c.line);
            EXPECT_NE(std::string(stop.what()).find("line " + std::to_string(c.line)), std::string::npos)
                << stop.what();
        }
    }
}

TEST(Lenient, WhereTheMasterReadingGivesUp)
{
    const std::vector<std::string> header = {"t", "PROJECT = A", "TASK = B", "DATE = C", "LISTING = D"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> v = header;
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    using W = LenientStop::Why;
    checkStops(
        {
            {"an empty file", {}, true, W::FileEnds, 0},
            {"no line after the header", header, true, W::FileEnds, 5},
            {"the line after the header only", with({""}), false, W::FileEnds, 0},
            {"51 words in a record", with({"", "STA A", words(51)}), true, W::TooManyWords, 8},
            {"51 words in the line after the header", with({words(51), "STA A"}), false, W::FileEnds, 0},
            {"51 words after END", with({"", "END", words(51)}), false, W::FileEnds, 0},
        },
        [](Given& file) {
            SeenRecords seen;
            readLenientMaster(file, seen);
        });
}

// A file of the header and sections as the editor writes them, with one
// line changed or the file cut.
std::vector<std::string> network()
{
    return {"title",
            "PROJECT = P",
            "TASK = T",
            "DATE = D",
            "LISTING = L",
            "",
            "Theodolite Stations",
            "S1",
            "",
            "END",
            "Object Points",
            "P1 1 2 3",
            "",
            "END",
            "Distances",
            "END",
            "Height differences",
            "END",
            "Observations",
            "END",
            "Control Information",
            "Fixed Coordinates",
            "END"};
}

TEST(Lenient, WhereTheReadingGivesUp)
{
    auto with = [](size_t i, const std::string& line) {
        std::vector<std::string> v = network();
        v[i] = line;
        return v;
    };
    auto cut = [](size_t n) {
        std::vector<std::string> v = network();
        v.resize(n);
        return v;
    };
    using W = LenientStop::Why;
    checkStops(
        {
            {"the whole network", network(), false, W::FileEnds, 0},
            {"an empty file", {}, true, W::FileEnds, 0},
            {"three header keys", cut(4), true, W::FileEnds, 4},
            {"no line after the header", cut(5), true, W::FileEnds, 5},
            {"a blank station entry", with(7, "   "), true, W::BlankEntry, 8},
            {"an entry of commas and tabs only", with(11, " ,\t,"), true, W::BlankEntry, 12},
            {"a station's second line due", cut(8), true, W::FileEnds, 8},
            {"an END due in the fixed coordinates", cut(22), true, W::FileEnds, 22},
            {"51 words in an entry", with(7, words(51)), true, W::TooManyWords, 8},
            {"51 words in the header", with(2, "TASK " + words(50)), true, W::TooManyWords, 3},
            {"51 words in the stations' heading", with(6, words(51)), true, W::TooManyWords, 7},
            {"50 words in an entry", with(7, words(50)), false, W::FileEnds, 0},
            // Lines that are not looked at: a heading after an END and a
            // station's second line.
            {"51 words in the points' heading", with(10, words(51)), false, W::FileEnds, 0},
            {"51 words in a station's second line", with(8, words(51)), false, W::FileEnds, 0},
        },
        [](Given& file) {
            Seen seen;
            readLenient(file, seen);
        });
}

}   // namespace
