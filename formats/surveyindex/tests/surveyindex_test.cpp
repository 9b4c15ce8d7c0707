// The survey index: entry lines written and read back by both readings, and
// the bytes and readings of the suite's earlier writer and readers.
#include "formats/surveyindex.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

namespace {

std::string slurp(const std::string& name)
{
    return testsupport::readBytes(std::string(KALMOR_TEST_DATA) + "/" + name);
}

std::vector<std::string> split(const std::string& text, const std::string& end)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t next = text.find(end, at);
        lines.push_back(text.substr(at, next - at));
        at = next == std::string::npos ? text.size() : next + end.size();
    }
    return lines;
}

struct Written {
    const char* base;
    const char* type;
    const char* again;
    const char* date;
};

// Long names, long types, long third fields, empty fields and blanks inside.
const Written kWritten[] = {
    {"DATA01", "DIR", "DATA01", "12/01/2026"},
    {"ABCDEFGH", "TRK", "ABCDEFGH", "12/01/2026"},
    {"ABCDEFGHI", "DIR", "ABCDEFGHI", "12/01/2026"},
    {"ABCDEFGHIJ", "DIR", "ABCDEFGHIJ", "12/01/2026"},
    {"LONGBASENAME12", "LTD", "LONGBASENAME12", "12/01/2026"},
    {"P1", "LONGEXTENSN", "P1", "12/01/2026"},
    {"P2", "DIR", "THIRDFIELDLONGERTHANTWENTY", "12/01/2026"},
    {"data02", "dir", "data02", "1/2/2026"},
    {"", "", "", ""},
    {"P3", "", "", "12/01/2026"},
    {"", "DIR", "", ""},
    {"A B", "C D", "E", "F G"},
};

TEST(surveyindex, WrittenAsTheSuiteAlwaysWroteIt)
{
    std::vector<std::string> lines = surveyindex::header("D:\\DATA\\R1\\L1\\TOTAL\\SRV3\\");
    for (const Written& w : kWritten)
        lines.push_back(surveyindex::entryLine(w.base, w.type, w.again, w.date));
    EXPECT_EQ(testsupport::crlf(lines), slurp("written.idx"));
    EXPECT_EQ(testsupport::crlf(surveyindex::header("D:\\")), slurp("header-root.idx"));
    EXPECT_EQ(surveyindex::header(""), (std::vector<std::string>{"", " "}));
}

// Both readings of every line of the written index and of an odd one made
// by hand (nine-character names touching their type, long names, short and
// empty lines, commas, TABs, lower case), as the suite read them before.
TEST(surveyindex, ReadAsTheSuiteAlwaysReadIt)
{
    for (const std::string name : {"written", "odd"}) {
        const auto entries = surveyindex::readEntries(split(slurp(name + ".idx"), "\r\n"));
        std::string columns, list;
        for (const auto& e : entries) {
            columns += e.name + "|" + e.type + "\n";
            list += e.listName + "." + e.listType + "\n";
            EXPECT_FALSE(e.tooManyFields);
        }
        EXPECT_EQ(columns, slurp(name + ".columns")) << name;
        EXPECT_EQ(list, slurp(name + ".list")) << name;
    }
}

TEST(surveyindex, EntriesComeBackFromTheirLine)
{
    struct Case {
        Written in;
        const char* name;   // both readings agree when the fields hold no blank
        const char* type;   // the desk's: cut to four
        const char* listType;
    };
    const Case cases[] = {
        {{"DATA01", "DIR", "DATA01", "12/01/2026"}, "DATA01", "DIR", "DIR"},
        {{"ABCDEFGH", "RAW", "ABCDEFGH", "d"}, "ABCDEFGH", "RAW", "RAW"},
        {{"ABCDEFGHI", "DIR", "ABCDEFGHI", "d"}, "ABCDEFGHI", "DIR", "DIR"},
        {{"LONGBASENAME1234567890", "ltd", "LONGBASENAME1234567890", "d"}, "LONGBASENAME1234567890", "LTD", "LTD"},
        {{"data02", "TOTAL1", "data02", "d"}, "DATA02", "TOTA", "TOTAL1"},
        {{"P1", "LONGEXTENSION1", "P1", "d"}, "P1", "LONG", "LONGEXTENSION1"},
        {{"P2", "DIR", "THIRDFIELDLONGERTHANTWENTY", "d"}, "P2", "DIR", "DIR"},
    };
    for (const Case& c : cases) {
        const std::string line = surveyindex::entryLine(c.in.base, c.in.type, c.in.again, c.in.date);
        const auto e = surveyindex::readEntry(line);
        EXPECT_EQ(e.name, c.name) << line;
        EXPECT_EQ(e.type, c.type) << line;
        EXPECT_EQ(e.listName, c.name) << line;
        EXPECT_EQ(e.listType, c.listType) << line;
        EXPECT_EQ(e.fields, 4) << line;
        EXPECT_EQ(line.substr(line.size() - std::string(c.in.date).size()), c.in.date) << line;
    }
}

// The one-blank rule: a field that reaches the next column is followed by
// exactly one blank, never by a new line.
TEST(surveyindex, AFieldThatReachesTheNextColumnKeepsOneBlank)
{
    struct Case {
        const char* base;
        const char* type;
        const char* again;
        const char* line;
    };
    const Case cases[] = {
        {"ABCDEFGH", "DIR", "X", "ABCDEFGH DIR       X                   D"},
        {"ABCDEFGHI", "DIR", "X", "ABCDEFGHI DIR      X                   D"},
        {"P", "EXTENSION1", "X", "P        EXTENSION1 X                  D"},
        {"P", "DIR", "THIRDFIELDLONGERTHAN", "P        DIR       THIRDFIELDLONGERTHAN D"},
        {"", "", "", "                                       D"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(surveyindex::entryLine(c.base, c.type, c.again, "D"), c.line);
}

TEST(surveyindex, HeaderLinesAreNeverEntries)
{
    EXPECT_TRUE(surveyindex::readEntries({}).empty());
    EXPECT_TRUE(surveyindex::readEntries({"P1       DIR"}).empty());
    EXPECT_TRUE(surveyindex::readEntries({"P1       DIR", "P2       DIR"}).empty());
    const auto one = surveyindex::readEntries({"P1       DIR", "P2       DIR", ""});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].name, "");
    EXPECT_EQ(one[0].type, "");
    EXPECT_EQ(one[0].fields, 0);
}

// The programs split a line into at most fifty fields: a line of more is
// marked and gives neither name nor type.
TEST(surveyindex, FiftyFieldsAreAListEntryAndFiftyOneAreTooMany)
{
    std::string line = "P1 DIR";
    for (int i = 3; i <= 50; ++i)
        line += " w" + std::to_string(i);
    const auto fifty = surveyindex::readEntry(line + " , ");
    EXPECT_FALSE(fifty.tooManyFields);
    EXPECT_EQ(fifty.fields, 50);
    EXPECT_EQ(fifty.listName, "P1");
    EXPECT_EQ(fifty.listType, "DIR");
    const auto more = surveyindex::readEntry(line + ",w51");
    EXPECT_TRUE(more.tooManyFields);
    EXPECT_EQ(more.listName, "");
    EXPECT_EQ(more.listType, "");
    EXPECT_EQ(more.name, "P1 DIR W3");   // the columns do not count fields
}

// A name that reaches into another folder is no file of the index's own
// folder, in either reading; a plain name, dots and all, is.
TEST(surveyindex, ANameReachingIntoAnotherFolderIsMarked)
{
    const struct {
        const char* line;
        bool other;
    } cases[] = {
        {"..\\OTHER\\SECRET LTD", true},
        {"T:\\OTHER\\SECRET     LTD", true},
        {"\\OTHER\\X  LTD", true},
        {"../OTHER/SECRET LTD", true},
        {"SUB/X    LTD", true},
        {"C:X      LTD", true},
        {"P1       LTD       P1                  12/01/2026", false},
        {"P1.OLD   LTD", false},
        {"..       LTD", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(surveyindex::readEntry(c.line).otherFolder, c.other) << c.line;
}

} // namespace
