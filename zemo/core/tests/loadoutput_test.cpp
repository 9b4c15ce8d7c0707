// The listing of the last calculation loaded for the text view.
#include "zemo/simfiles.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zemo;

namespace {

// The lines of the buffer as the text view walks them.
std::vector<std::string> walk(const std::vector<char>& buffer, int lines)
{
    // Each line is the NUL-terminated string at the current offset, and the next one starts one
    // past its terminator, so "a\0b\0" gives "a" at 0 and "b" at 2.
    std::vector<std::string> out;
    std::size_t at = 0;
    for (int k = 0; k < lines; ++k) {
        // Asking for more lines than the buffer holds fails the test here instead of reading past
        // its end.
        EXPECT_LT(at, buffer.size());
        if (at >= buffer.size())
            break;
        out.emplace_back(&buffer[at]);
        at += out.back().size() + 1;
    }
    return out;
}

} // namespace

TEST(LoadOutput, ReadsTheListingBesideTheProjectWhateverItsCase)
{
    testsupport::Sandbox box;
    box.mapDrives({'D'});
    testsupport::writeBytes(box.drive('D') / "net.sim", "x");
    testsupport::writeBytes(box.drive('D') / "net.out", "Title\r\n\r\nend\r\n");
    zemoMDIClient doc;
    // The project is stored as net.sim but opened as NET.SIM, so the lookup must ignore case; the
    // 14 listing bytes give 3 lines with each CR turned into a space, in a 15-byte buffer ending
    // in NUL.
    doc.OpenName = "D:\\NET.SIM";
    ASSERT_TRUE(LoadOutput(doc));
    EXPECT_EQ(doc.maxLines, 3);
    EXPECT_EQ(walk(doc.fileBuffer, doc.maxLines), (std::vector<std::string>{"Title ", " ", "end "}));
    ASSERT_FALSE(doc.fileBuffer.empty());
    EXPECT_EQ(doc.fileBuffer.back(), '\0');
}

TEST(LoadOutput, TheRunsOwnListingWinsOverAnOlderOneOfAnotherCase)
{
    testsupport::Sandbox box;
    box.mapDrives({'D'});
    testsupport::writeBytes(box.drive('D') / "NET.SIM", "x");
    testsupport::writeBytes(box.drive('D') / "NET.OUT", "old\r\n");
    // Both listings match NET.SIM apart from case; NET.out is written second, and its lines are
    // the ones expected.
    testsupport::writeBytes(box.drive('D') / "NET.out", "new\r\nrun\r\n");
    zemoMDIClient doc;
    doc.OpenName = "D:\\NET.SIM";
    ASSERT_TRUE(LoadOutput(doc));
    EXPECT_EQ(walk(doc.fileBuffer, doc.maxLines), (std::vector<std::string>{"new ", "run "}));
}

TEST(LoadOutput, MissingProjectOrListingGivesFalse)
{
    testsupport::Sandbox box;
    box.mapDrives({'D'});
    zemoMDIClient doc;
    doc.OpenName = "D:\\NET.SIM";
    // A listing with no project file beside it is not enough for a load.
    testsupport::writeBytes(box.drive('D') / "net.out", "a\r\n");
    EXPECT_FALSE(LoadOutput(doc));   // no project file
    testsupport::writeBytes(box.drive('D') / "net.sim", "x");
    doc.OpenName = "D:\\OTHER.SIM";
    testsupport::writeBytes(box.drive('D') / "other.sim", "x");
    EXPECT_FALSE(LoadOutput(doc));   // no listing
    // The failed load leaves the document with no lines and an empty buffer.
    EXPECT_EQ(doc.maxLines, 0);
    EXPECT_TRUE(doc.fileBuffer.empty());
}

TEST(SplitListing, LineEndsOfEveryKind)
{
    // Traced from the cases: CR before LF becomes a space and LF a NUL, a lone CR ends a line, an
    // embedded NUL becomes a space, and empty input gives no lines.
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a ", "b "}},
        {"a\nb\n", {"a", "b"}},           // as the library writes it here
        {"a\rb", {"a", "b"}},             // a lone CR, a last line without end
        {"a\r\n\r\n", {"a ", " "}},
        {std::string("x\0y\n", 4), {"x y"}},
    };
    for (const auto& c : cases) {
        std::vector<char> buffer;
        const int n = SplitListing(c.bytes, buffer);
        EXPECT_EQ(n, int(c.lines.size())) << c.bytes;
        EXPECT_EQ(walk(buffer, n), c.lines) << c.bytes;
        // Every byte keeps its place and one NUL is appended, so even empty input yields a
        // one-byte buffer.
        EXPECT_EQ(buffer.size(), c.bytes.size() + 1);
        EXPECT_EQ(buffer.back(), '\0');
    }
}
