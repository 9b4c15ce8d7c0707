#include "world.h"

#include "kalmor/errors.h"
#include "kalmor/textfile.h"

using namespace plat;

using TextFiles = World;

TEST_F(TextFiles, LinesAreWrittenWithCrLf)
{
    writeLines("D:\\a.txt", {"one", "", "thr\xe9"});
    EXPECT_EQ(readNative("/d/a.txt"), "one\r\n\r\nthr\xe9\r\n");
    {
        TextWriter w("D:\\b.txt");
        w.line("x").write("y").endLine();
    }
    EXPECT_EQ(readNative("/d/b.txt"), "x\r\ny\r\n");
    {
        TextWriter w("D:\\B.TXT", TextWriter::Append);   // appends to b.txt
        w.line("z");
        w.close();
    }
    EXPECT_EQ(readNative("/d/b.txt"), "x\r\ny\r\nz\r\n");
}

TEST_F(TextFiles, AnyLineEndIsRead)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},          // a last line without an end counts
        {"a\r\n\r\n", {"a", ""}},        // an empty last line counts
        {"a\n\r\nb", {"a", "", "b"}},
        {"ab\rcd\ne", {"ab", "cd", "e"}},   // a lone CR before an LF further on
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"a\r\nb\r\n\x1a", {"a", "b"}},  // an old end-of-file mark ends the file
    };
    for (auto& c : cases) {
        writeNative("/d/t.txt", c.bytes);
        EXPECT_EQ(readLines("D:\\t.txt"), c.lines) << testing::PrintToString(c.bytes);
        TextReader r("D:\\T.TXT");
        std::vector<std::string> got;
        while (!r.eof())
            got.push_back(r.lineInput());
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(r.lineNumber(), int(c.lines.size()));
    }
}

// The reader takes a large file 256 KiB at a time: a line end, a CR LF, a
// byte-order mark or an end-of-file mark at or across the end of a block,
// and lines longer than a block, read as from the whole file at once.
TEST_F(TextFiles, LinesAcrossTheReadersBlocksReadAsTheWholeFile)
{
    const size_t block = size_t(1) << 18;
    const std::string x = std::string(block, 'x');
    const std::string bom = "\xEF\xBB\xBF";
    const std::string cases[] = {
        x.substr(1) + "\r\nnext",                  // CR LF across the end of the block
        x.substr(2) + "\r\nnext\r\n",              // CR LF last in the block
        x.substr(1) + "\rnext",                    // a lone CR last in the block
        x.substr(1) + "\nnext",
        x + "\r\n" + x + "\r\n",                    // lines of a block each
        std::string(3 * block + 5, 'y') + "\nz",   // a line longer than the reader's buffer
        x.substr(1) + "\x1a" + "more\r\n",         // 1A within the text is text
        x.substr(1) + "\x1a",                      // 1A last in the file ends it
        x.substr(3) + "\r\n\x1a",
        x + "\x1a\x1a",
        bom + x.substr(4) + "\r\n" + x,
        bom + x + "\r",
        x.substr(1) + "\r",
    };
    for (const std::string& bytes : cases) {
        writeNative("/d/big.txt", bytes);
        const std::vector<std::string> whole = readLines("D:\\big.txt");
        TextReader r("D:\\big.txt");
        std::vector<std::string> got;
        while (!r.eof())
            got.push_back(std::string(r.lineView()));
        EXPECT_EQ(got.size(), whole.size()) << bytes.size();
        EXPECT_TRUE(got == whole) << bytes.size();
        EXPECT_EQ(r.lineNumber(), int(whole.size()));
    }
}

TEST_F(TextFiles, ReadingPastTheEndIsError62)
{
    writeNative("/d/t.txt", "only\r\n");
    TextReader r("D:\\t.txt");
    EXPECT_EQ(r.lineInput(), "only");
    EXPECT_TRUE(r.eof());
    try {
        r.lineInput();
        FAIL();
    } catch (const RtError& e) {
        EXPECT_EQ(e.number(), 62);
    }
    try {
        TextReader missing("D:\\none\\t.txt");
        FAIL();
    } catch (const RtError& e) {
        EXPECT_EQ(e.number(), 76);
    }
}

TEST_F(TextFiles, FieldsArePlacedAtColumnsByEitherRule)
{
    struct Case {
        std::string before;
        int column;
        TabRule rule;
        std::string bytes;
    } cases[] = {
        {"12/31/2024 10:00:00", 20, TabRule::NewLine, "12/31/2024 10:00:00F"},      // ends at 19
        {"12/31/2024 10:00:00 PM", 20, TabRule::NewLine, "12/31/2024 10:00:00 PM\r\n                   F"},
        {"ab", 5, TabRule::NewLine, "ab  F"},
        {"abcd", 5, TabRule::OneBlank, "abcdF"},                                  // exactly at the column
        {"abcdef", 5, TabRule::OneBlank, "abcdef F"},                             // never touches
        {"", 1, TabRule::NewLine, "F"},
        {"abc", 0, TabRule::NewLine, "abc\r\nF"},                                 // column 0 means 1
    };
    for (auto& c : cases) {
        {
            TextWriter w("D:\\col.txt");
            w.write(c.before).tab(c.column, c.rule).write("F");
            std::string lastLine = c.bytes.substr(c.bytes.rfind('\n') + 1);   // npos + 1 == 0
            EXPECT_EQ(w.column(), int(lastLine.size()) + 1);
        }
        EXPECT_EQ(readNative("/d/col.txt"), c.bytes) << c.before << " @" << c.column;
    }
}

TEST_F(TextFiles, OutputReplacesTheFileOnlyWhenClosed)
{
    writeNative("/d/keep.txt", "old\r\n");
    {
        TextWriter w("D:\\keep.txt");
        w.line("new");
        EXPECT_EQ(readNative("/d/keep.txt"), "old\r\n");   // a crash now would keep the old file
    }
    EXPECT_EQ(readNative("/d/keep.txt"), "new\r\n");
    EXPECT_EQ(listDir("D:\\*.*").size(), 1u);
}
