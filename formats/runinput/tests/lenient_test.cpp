// The editors' lenient readings of the input, master and parameter files:
// sections by their place, records by their codes, a parameter file's
// lines by their block and a set's place, words at blanks, tabs and
// commas, and where each gives up. The expected entries are
// written out by hand from the files below.
#include "runinput.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace runinput;

namespace {

// Serves lines from memory and counts how many it has handed out, so a test can check where a
// reading stopped. Each view it hands out points into lines_, so it stays valid only while this
// object lives unchanged.
class Given : public LineSource {
public:
    explicit Given(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    // Once every stored line is given, it returns false and leaves `line` untouched. Otherwise it
    // points `line` at the next stored string and advances. With three lines, three calls succeed
    // and the fourth returns false with taken() still 3.
    bool next(std::string_view& line) override
    {
        if (at_ == lines_.size())
            return false;
        line = lines_[at_++];
        return true;
    }
    // Counts only the calls that gave a line, so it is the number of lines the reading consumed.
    size_t taken() const { return at_; }

private:
    std::vector<std::string> lines_;
    size_t at_ = 0;
};

// Each entry as "section: word|word|... <line>".
class Seen : public LenientSink {
public:
    // Writes the section's integer value, a colon, a blank before each word, then the raw line in
    // angle brackets. For example, Points with words {"P1","1"} from "P1 1" gives "<points value>:
    // P1 1 <P1 1>", which shows both how the line was split and what it was.
    void entry(Section s, const std::vector<std::string_view>& words, std::string_view line) override
    {
        std::string e = std::to_string(static_cast<int>(s)) + ":";
        for (std::string_view w : words)
            e += " " + std::string(w);
        entries.push_back(e + " <" + std::string(line) + ">");
    }
    std::vector<std::string> entries;
};

// Gives n words W0 to W(n-1), each followed by a blank, so words(3) is "W0 W1 W2 ". The cases
// below use it to show that 50 words pass and 51 stop a reading with TooManyWords.
std::string words(int n)
{
    std::string s;
    for (int k = 0; k < n; ++k)
        s += "W" + std::to_string(k) + " ";
    return s;
}

// These are cast to int the same way Seen casts the section, so the expected strings built with
// at() match what Seen writes.
constexpr int kStations = static_cast<int>(Section::Stations), kPoints = static_cast<int>(Section::Points),
              kDistances = static_cast<int>(Section::Distances), kHeights = static_cast<int>(Section::Heights),
              kObservations = static_cast<int>(Section::Observations), kFixed = static_cast<int>(Section::Fixed);

// `rest` starts with a blank because Seen puts one before every word, so it reads at(kPoints, " P1
// <P1>").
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
    // The header comes back as the result, while the sections' entries go to the sink in the order
    // they are read.
    const LenientHeader h = readLenient(file, seen);
    // The value keeps everything after the blank that follows "=", including the comma and the
    // trailing blanks of " project = Bridge, north  ".
    EXPECT_EQ(h.project, "Bridge, north  ");
    // With no blank after "=", the value is the rest of the line.
    EXPECT_EQ(h.task, "east");
    // One entry stands for each data line. The "END" right after S1 and the "   0.1 0.1 0.1" after
    // P1 are missing because they are read as second lines. The later "end" closes the stations.
    // Headings such as "whatever", the blank one and the two control lines give no entry. The
    // fixed coordinates' END is the 31st of the 33 lines, so the pair section's two lines stay
    // unread.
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
    void record(inputlayout::master::Kind kind, const std::vector<std::string_view>& words, std::string_view,
                int line) override
    {
        // The code comes from the kind, not the text, which is why "Tot" comes out under "TOT".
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
    // The later "PROJECT = A", with "=" standing apart, supplies the value.
    EXPECT_EQ(h.project, "A");
    // "TASK =" with nothing after it gives an empty task.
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

// A fixed line kept in the master under "FIX" comes back as it stood, the
// code in either case; the reading of records passes it over as a code of
// no kind.
TEST(Lenient, MasterFixedLinesAsTheyStood)
{
    const std::string line = "8 0         71.00000     6.00000    46.20000 0.00000 0.00000 0.00000";
    // The record is the line prefixed by "FIX ", the form the expectation below checks.
    const std::string record = inputlayout::master::fixedRecord(line);
    EXPECT_EQ(record, "FIX " + line);
    const struct {
        std::string text;
        std::optional<std::string> fixed;
    } cases[] = {
        {record, line},
        {"fix " + line, line},
        {"FIX ", ""},
        {"FIX", std::nullopt},
        {"FIXED 1 2 3", std::nullopt},
        {"FOX " + line, std::nullopt},
        {"STA 8 0", std::nullopt},
    };
    // fixedLineOf gives the text after "FIX " in either case, and an empty string when nothing
    // follows the blank. It gives nullopt when no blank follows the code, when the code is longer
    // ("FIXED"), or when the code is another one.
    for (const auto& c : cases)
        EXPECT_EQ(inputlayout::master::fixedLineOf(c.text), c.fixed) << c.text;
    Given file({"t", "PROJECT = A", "TASK = B", "DATE = C", "LISTING = D", "", record, "DST A B 1 2"});
    SeenRecords seen;
    readLenientMaster(file, seen);
    EXPECT_EQ(seen.records, std::vector<std::string>{"DST: DST A B 1 2 @8"});
}

// A record a save left out, with its parts' states before the record's
// line as written: the code in either case, the states '0' and '1' only;
// the reading of records passes it over.
TEST(Lenient, MasterLeftOutRecordsWithTheirStates)
{
    const std::string ang = "ANG ST1        P4         47.78400   92.32525 0.00030 0.00030";
    // The states come first, then a blank, then the record as it stood.
    const std::string record = inputlayout::master::leftOutRecord("01", ang);
    EXPECT_EQ(record, "OUT 01 " + ang);
    const struct {
        std::string text;
        std::optional<std::pair<std::string, std::string>> parts;   // states, record
    } cases[] = {
        {record, std::pair{std::string("01"), ang}},
        {"out 1 DST A B 1 2", std::pair{std::string("1"), std::string("DST A B 1 2")}},
        {"OUT 110 ", std::pair{std::string("110"), std::string()}},
        {"OUT  DST A B 1 2", std::nullopt},
        {"OUT 1x DST A B 1 2", std::nullopt},
        {"OUT 11", std::nullopt},
        {"OUTS 1 DST A B 1 2", std::nullopt},
        {"FIX " + ang, std::nullopt},
    };
    // A match needs one or more states made of '0' and '1', then a blank. The record after it may
    // be empty, as in "OUT 110 ". Empty states, another character such as 'x', no blank after the
    // states, or a longer or other code give nullopt.
    for (const auto& c : cases) {
        const auto got = inputlayout::master::leftOutOf(c.text);
        // ASSERT ends the test on a mismatch, so the parts below are only read when both sides
        // hold a value.
        ASSERT_EQ(got.has_value(), c.parts.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->states, c.parts->first) << c.text;
            EXPECT_EQ(got->record, c.parts->second) << c.text;
        }
    }
    Given file({"t", "PROJECT = A", "TASK = B", "DATE = C", "LISTING = D", "", record, "DST A B 1 2"});
    SeenRecords seen;
    readLenientMaster(file, seen);
    EXPECT_EQ(seen.records, std::vector<std::string>{"DST: DST A B 1 2 @8"});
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
            // A fatal failure here returns from checkStops, so the remaining cases are not run.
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
    // Copies the five-line header and appends the given lines after it.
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
    // The index i used by the test's `with` is 0-based, so it changes line i+1, and cut(n) keeps
    // the first n lines. The station "S1" is followed by its blank second line.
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

// Each line of a parameter file as "place: word|word|...", a block opened
// as "open place".
class SeenPar : public LenientParSink {
public:
    // Records only that a block began. Its lines arrive later through line().
    void opened(ParPlace block) override { lines.push_back("open " + name(block)); }
    // A blank line gives the place with no words, for example "top:".
    void line(ParPlace place, const std::vector<std::string_view>& words) override
    {
        std::string e = name(place) + ":";
        for (std::string_view w : words)
            e += " " + std::string(w);
        lines.push_back(e);
    }
    // Indexes the table by the place's integer value, so the labels must follow the order of
    // ParPlace's values.
    static std::string name(ParPlace p)
    {
        static const char* const names[] = {"top", "model", "datum", "tacheo", "id", "offset", "k", "station"};
        return names[static_cast<int>(p)];
    }
    std::vector<std::string> lines;
};

TEST(Lenient, ParameterLinesInTheirPlaces)
{
    // datumBlock goes to readLenientPar. When it is false, the "Not in Datum" keyword and its
    // lines come out as top lines.
    struct Case {
        const char* what;
        std::vector<std::string> par;
        bool datumBlock;
        std::vector<std::string> seen;
    };
    // Keywords and END match in any case but only as whole words, so "Models" stays a top line. A
    // keyword followed by a blank line opens nothing, and neither of those two lines gives an
    // entry. Inside Tacheo, "Set" gives no line itself. The next three lines are its id, offset
    // and k, whatever they say, even "End" or "Set". Station lines then follow until an END.
    const Case cases[] = {
        {"top lines, blank ones too, in their own case",
         {"Itermax 7", "", "valstop,1e-6", "\tDimension\t2 x"},
         true,
         {"top: Itermax 7", "top:", "top: valstop 1e-6", "top: Dimension 2 x"}},
        {"each block to its END, whatever its keyword's case",
         {"model", "coord 2", "", "End", "NOT IN DATUM", "S1 0 1 1", "end", "Tacheo", "Def1", "END", "Itermax 3"},
         true,
         {"open model", "model: coord 2", "model:", "open datum", "datum: S1 0 1 1", "open tacheo", "tacheo: Def1",
          "top: Itermax 3"}},
        {"an empty block is opened", {"Model", "End"}, true, {"open model"}},
        {"a blank line after the keyword leaves the block unread",
         {"Model", " ", "radius 5", "End", "Tacheo", "", "Def2"},
         true,
         {"top: radius 5", "top: End", "top: Def2"}},
        {"the datum block's lines at the top when it is not read",
         {"Not in Datum", "S1 1 1 1", "End"},
         false,
         {"top: Not in Datum", "top: S1 1 1 1", "top: End"}},
        {"a set's lines by their place, an END among the first three",
         {"Tacheo", "Set", "End", "offset i", "", "Station A", "", "station b", "END", "Def3", "End"},
         true,
         {"open tacheo", "id: End", "offset: offset i", "k:", "station: Station A", "station:", "station: station b",
          "tacheo: Def3"}},
        {"a set's place taken by a keyword of the block",
         {"Tacheo", "Set", "Def1", "Set", "k u", "End", "End"},
         true,
         {"open tacheo", "id: Def1", "offset: Set", "k: k u"}},
        {"Set outside Tacheo", {"Set", "ID A", "End"}, true, {"top: Set", "top: ID A", "top: End"}},
        {"a word that begins like a keyword",
         {"Models", "Note 1 1 1", "End"},
         true,
         {"top: Models", "top: Note 1 1 1", "top: End"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Given file(c.par);
        SeenPar seen;
        readLenientPar(file, seen, c.datumBlock);
        EXPECT_EQ(seen.lines, c.seen);
        // Every case consumes the whole file, including the lines that give no entry.
        EXPECT_EQ(file.taken(), c.par.size());
    }
}

TEST(Lenient, WhereTheParameterReadingGivesUp)
{
    using W = LenientStop::Why;
    checkStops(
        {
            {"an empty file", {}, false, W::FileEnds, 0},
            {"a keyword at the end", {"Itermax 3", "Model"}, true, W::FileEnds, 2},
            {"a block without its END", {"Model", "coord 2"}, true, W::FileEnds, 2},
            {"a datum block without its END", {"Not in Datum", "S1 1 1 1", ""}, true, W::FileEnds, 3},
            {"a set cut at its places", {"Tacheo", "Set", "ID A", "offset i"}, true, W::FileEnds, 4},
            {"a set without its END", {"Tacheo", "Set", "ID A", "offset i", "k i", "Station B"}, true, W::FileEnds, 6},
            {"Tacheo without its END after a set",
             {"Tacheo", "Set", "ID A", "offset i", "k i", "End"},
             true,
             W::FileEnds,
             6},
            {"51 words at the top", {"Itermax 3", words(51)}, true, W::TooManyWords, 2},
            {"51 words in a set's place", {"Tacheo", "Set", words(51)}, true, W::TooManyWords, 3},
            {"50 words", {words(50)}, false, W::FileEnds, 0},
        },
        [](Given& file) {
            SeenPar seen;
            readLenientPar(file, seen, true);
        });
}

} // namespace
