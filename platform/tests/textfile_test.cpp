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
