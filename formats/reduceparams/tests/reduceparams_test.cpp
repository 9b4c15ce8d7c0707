// The reduction parameter file: the lines of every kind, read back as the
// programs read them, and the bytes and readings of the suite's earlier
// writer and reader.
#include "formats/reduceparams.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// Reads a fixture from the test data folder; it is compared as one whole string, so line endings
// count.
std::string slurp(const std::string& name)
{
    return testsupport::readBytes(std::string(KALMOR_TEST_DATA) + "/" + name);
}

// Lines ended by CR LF or LF; a last line without an end counts.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        // Drops the CR of a CR LF ending; a lone LF leaves nothing to drop.
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

// A key of the data-type list as the desk splits it: at blanks, upper case,
// numbered from 1.
std::vector<std::string> key(const std::string& text)
{
    // Slot 0 is a blank placeholder so fields number from 1 as Request expects; an empty text
    // yields only that slot, which kind() reads as no kind.
    std::vector<std::string> fields{""};
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        for (char& c : w)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        fields.push_back(w);
    }
    return fields;
}

reduceparams::Request request(const std::string& param, const std::string& reduce, const std::string& calib,
                              const std::string& epoch)
{
    // Every case shares the survey folder and index; the calibration folder comes from the
    // calibration name and the epoch, e.g. EDM and CAL7 give D:\CALIB\EDM\CAL7\.
    return {"D:\\S\\", "SRV1.IDX", key(param), key(reduce), "D:\\CALIB\\" + calib + "\\" + epoch + "\\"};
}

std::string crlf(const std::vector<std::optional<std::string>>& lines)
{
    std::string text;
    for (const auto& l : lines)
        text += l.value_or("<missing>") + "\r\n";
    return text;
}

struct Kind {
    const char* file;
    const char* param;
    const char* reduce;
    const char* calib;
    const char* epoch;
};

// One fixture per kind, plus a lower-case kind that key() upper-cases, a DISTANCE with an empty
// calibration name, and a long result name.
const Kind kKinds[] = {
    {"angle.prm", "ANGLE DIRECT.PRM", "BOILARC.EXE REDIR.RES ZENITH.RES", "", "none"},
    {"total.prm", "total TRAK.PRM", "BOILBEAM.EXE TRACK.RES", "", "none"},
    {"distance.prm", "DISTANCE D.PRM CAL1.DAT CAL2.DAT", "P.EXE R1.RES R2.RES R3.RES", "EDM", "CAL7"},
    {"distance-nocalib.prm", "DISTANCE D.PRM CAL1.DAT CAL2.DAT", "P.EXE R1.RES R2.RES R3.RES", "", "none"},
    {"level.prm", "LEVEL L.PRM C1.DAT C2.DAT", "P.EXE L1.RES L2.RES", "LEVEL", "CAL2"},
    {"other.prm", "OTHER O.PRM", "P.EXE O.RES", "", "none"},
    {"long.prm", "ANGLE LONG.PRM", "P.EXE A_VERY_LONG_RESULT_NAME.RESULT ZENITH.RES", "", "none"},
};

TEST(reduceparams, EveryKindWrittenAsTheSuiteAlwaysWroteIt)
{
    for (const Kind& k : kKinds) {
        const auto r = request(k.param, k.reduce, k.calib, k.epoch);
        // The lines joined with CR LF must equal the fixture byte for byte.
        EXPECT_EQ(crlf(reduceparams::lines(r)), slurp(k.file)) << k.file;
        // Every key here has a field 2, so fileName gives a name in each case.
        EXPECT_EQ(reduceparams::fileName(r), key(k.param)[2]) << k.file;
        EXPECT_EQ(reduceparams::heightsFile(r), key(k.param)[1] == "DISTANCE" ? "HEIGHTS.DAT" : "") << k.file;
    }
}

// The programs' reading of the files above and of odd ones made by hand.
TEST(reduceparams, ReadAsTheProgramsAlwaysReadIt)
{
    std::string text;
    // Each reading becomes one text line: label, count, 1 or 0 for whole, then the fields in
    // brackets, with folder and name split by "|"; read.txt holds the expected text.
    auto read = [&](const std::string& label, const std::string& bytes, int count) {
        reduceparams::Params p;
        const bool ok = reduceparams::read(split(bytes), count, p);
        text += label + " " + std::to_string(count) + ": " + (ok ? "1" : "0") + " [" + p.dataFolder + "] [" +
                p.indexName + "] [" + p.result1Folder + "|" + p.result1 + "] [" + p.result2Folder + "|" +
                p.result2 + "]\n";
    };
    read("angle", slurp("angle.prm"), 4);
    // The same file read with a count of 3 leaves result2 and its folder empty.
    read("angle", slurp("angle.prm"), 3);
    read("total", slurp("total.prm"), 3);
    read("distance", slurp("distance.prm"), 4);
    read("long", slurp("long.prm"), 4);
    read("blanks", "  D:\\S\\  \r\n D:\\S\\SRV1.IDX \r\nD:\\S\\R.RES  \r\n\\Z.RES\r\n", 4);
    read("lf", "D:\\S\\\nD:\\S\\SRV1.IDX\nD:\\OTHER\\R.RES\nE:\\Z.RES\n", 4);
    // Lines ending in "\" give empty names but still count as whole.
    read("trailing", "D:\\S\\\r\nD:\\S\\\r\nD:\\S\\R\\\r\n\\\r\n", 4);
    // The last line has no ending and is still read.
    read("nofinal", "D:\\S\\\r\nD:\\S\\SRV1.IDX\r\nD:\\S\\R.RES", 3);
    read("mixed", "D:\\S\\\r\nD:/S/SRV1.IDX\\I.IDX\r\nD:\\S/R.RES\r\n", 3);
    EXPECT_EQ(text, slurp("read.txt"));
}

// What the desk writes, the program of its kind reads back.
TEST(reduceparams, WrittenFilesReadBack)
{
    struct Case {
        const char* param;
        const char* reduce;
        int count;   // the lines the program reads
        const char* result1;
        const char* result2;
    };
    const Case cases[] = {
        {"ANGLE DIRECT.PRM", "P.EXE REDIR.RES ZENITH.RES", 4, "REDIR.RES", "ZENITH.RES"},
        {"TOTAL TRAK.PRM", "P.EXE TRACK.RES", 3, "TRACK.RES", ""},
        {"ANGLE DIRECT.PRM", "P.EXE A_VERY_LONG_RESULT_NAME.RESULT Z", 4, "A_VERY_LONG_RESULT_NAME.RESULT", "Z"},
    };
    for (const Case& c : cases) {
        // No calibration folder, and every key field is present, so no line is missing.
        const auto r = request(c.param, c.reduce, "", "none");
        std::vector<std::string> written;
        for (const auto& l : reduceparams::lines(r))
            written.push_back(l.value());
        reduceparams::Params p;
        EXPECT_TRUE(reduceparams::read(written, c.count, p)) << c.param;
        EXPECT_EQ(p.dataFolder, "D:\\S\\");
        EXPECT_EQ(p.indexName, "SRV1.IDX");
        EXPECT_EQ(p.result1, c.result1);
        EXPECT_EQ(p.result1Folder, "D:\\S\\");
        EXPECT_EQ(p.result2, c.result2);
        EXPECT_EQ(p.result2Folder, c.count == 4 ? "D:\\S\\" : "");
    }
}

// A line whose key field is missing is nothing, in its place; the others
// stand.
TEST(reduceparams, MissingKeyFieldsLeaveTheirLinesEmpty)
{
    struct Case {
        const char* param;
        const char* reduce;
        std::vector<size_t> missing;   // 0-based line numbers
        size_t count;
    };
    const Case cases[] = {
        {"ANGLE DIRECT.PRM", "P.EXE R1", {3}, 4},
        {"ANGLE DIRECT.PRM", "", {2, 3}, 4},
        {"DISTANCE D.PRM A B", "P.EXE R1", {9, 10}, 12},
        {"DISTANCE D.PRM", "P.EXE R1 R2 R3", {2, 4, 7, 11}, 12},
        {"LEVEL L.PRM C1", "P.EXE L1 L2", {7}, 8},
        {"TOTAL T.PRM", "P.EXE", {2}, 3},
        {"", "", {}, 2},
    };
    for (const Case& c : cases) {
        const auto l = reduceparams::lines(request(c.param, c.reduce, "", "none"));
        ASSERT_EQ(l.size(), c.count) << c.param;
        for (size_t i = 0; i < l.size(); ++i) {
            // i is 0-based, like the case's missing indices.
            const bool missing = std::find(c.missing.begin(), c.missing.end(), i) != c.missing.end();
            EXPECT_EQ(l[i].has_value(), !missing) << c.param << " line " << i + 1;
        }
    }
    // A key with a kind but no file name, and an empty key, both give no name.
    EXPECT_FALSE(reduceparams::fileName(request("ANGLE", "", "", "none")));
    EXPECT_FALSE(reduceparams::fileName(request("", "", "", "none")));
}

// A line without "\" gives no name and keeps the whole line as its folder;
// a short file reads what it has.
TEST(reduceparams, LinesWithoutAFolderOrMissingAreNotWhole)
{
    struct Case {
        std::vector<std::string> lines;
        int count;
        bool whole;
        const char* index;
        const char* result1;
        const char* result1Folder;
    };
    // A line without "\" makes the read not whole yet still fills what it can. A short or empty
    // file fails after taking the lines it has, and lines past the count are ignored.
    const Case cases[] = {
        {{"D:\\S\\", "SRV1.IDX", "D:\\S\\R.RES"}, 3, false, "", "R.RES", "D:\\S\\"},
        {{"D:\\S\\", "D:\\S\\SRV1.IDX", "R.RES"}, 3, false, "SRV1.IDX", "", "R.RES"},
        {{"D:\\S\\", "D:\\S\\SRV1.IDX", ""}, 3, false, "SRV1.IDX", "", ""},
        {{"D:\\S\\", "D:\\S\\SRV1.IDX", "D:\\S\\R.RES"}, 4, false, "SRV1.IDX", "R.RES", "D:\\S\\"},
        {{"D:\\S\\", "D:\\S\\SRV1.IDX"}, 3, false, "SRV1.IDX", "", ""},
        {{}, 3, false, "", "", ""},
        {{"D:\\S\\", "D:\\S\\SRV1.IDX", "D:\\S\\R.RES", "D:\\S\\Z", "more", "lines"}, 4, true, "SRV1.IDX", "R.RES",
         "D:\\S\\"},
    };
    for (const Case& c : cases) {
        reduceparams::Params p;
        // The number of lines in the case is printed to tell failing cases apart.
        EXPECT_EQ(reduceparams::read(c.lines, c.count, p), c.whole) << c.lines.size();
        EXPECT_EQ(p.indexName, c.index);
        EXPECT_EQ(p.result1, c.result1);
        EXPECT_EQ(p.result1Folder, c.result1Folder);
    }
}

} // namespace
