// The simulator's files under the desktop languages a user may have: the
// run input it exports and the target file it imports, as in the C locale.
#include "zemo/simfile.h"
#include "zemo/testing/samplenet.h"

#include "kalmor/locales.h"
#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace zemo;

namespace {

const char* const kLanguages[] = {"C", "de_DE.UTF-8", "tr_TR.UTF-8"};

// The run input of the sample network, as its stored files hold it.
TEST(zemo_DesktopLanguage, TheRunInputExportIsTheStoredFile)
{
    for (const char* language : kLanguages) {
        testsupport::DesktopLanguage in(language);
        zemoMDIClient doc;
        zemo::testing::buildSampleExport(doc);
        doc.dimension = 3;
        EXPECT_EQ(InputFileText(doc), testsupport::readBytes(std::string(KALMOR_TEST_DATA) + "/sample-dimension3.INP"))
            << language;
    }
}

struct Doc : zemoMDIClient {
    Doc()
    {
        CreateMemory();
        SetScaleFactors({1024, 768, 320, 240});
    }
};

// A target file with a hand-written status in lower case and decimals.
TEST(zemo_DesktopLanguage, TheTargetImportReadsAsInTheCLocale)
{
    // Made in the C locale, as the runner writes it.
    const auto at = [](std::string& line, size_t col, const std::string& text) {
        if (line.size() < col - 1 + text.size())
            line.resize(col - 1 + text.size(), ' ');
        line.replace(col - 1, text.size(), text);
    };
    std::string s1 = "THEO", p1 = "POINT", p2 = "POINT", dir = "PDIR", dist = "DIST";
    at(s1, 8, "S1");
    at(s1, 17, "0");
    at(s1, 19, "0");
    at(s1, 22, "  100.50000");
    at(s1, 34, "UNK");
    at(s1, 38, "  200.25000");
    at(s1, 50, "UNK");
    at(s1, 54, "   10.12500");
    at(s1, 66, "UNK 0.0 UNK 0.0 UNK 0.0 UNK");
    at(p1, 8, "P1");
    at(p1, 22, "  120.75000");
    at(p1, 34, "fix");
    at(p1, 38, "  220.00000");
    at(p1, 50, "Fix");
    at(p1, 54, "   11.50000");
    at(p1, 66, "apx");
    at(p2, 8, "P2");
    at(p2, 22, "   90.00000");
    at(p2, 34, "UNK");
    at(p2, 38, "  260.00000");
    at(p2, 50, "UNK");
    at(p2, 54, "    9.50000");
    at(p2, 66, "UNK");
    at(dir, 8, "S1");
    at(dir, 20, "P1");
    at(dist, 8, "S1");
    at(dist, 20, "P2");
    const std::string file = testsupport::crlf({s1, p1, p2, dir, dist});
    for (const char* language : kLanguages) {
        testsupport::DesktopLanguage in(language);
        Doc doc;
        const auto report = ImportTargets(doc, file);
        EXPECT_EQ(report.objectsCreated, 3) << language;
        EXPECT_EQ(report.linesSkipped, 0) << language;
        ASSERT_GE(doc.TheoCheck("S1"), 0) << language;
        ASSERT_GE(doc.PointCheck("P1"), 0) << language;
        const THEODOLITE& s1 = doc.theoList[static_cast<size_t>(doc.TheoCheck("S1"))];
        const OBJECTPOINT& p1 = doc.pointList[static_cast<size_t>(doc.PointCheck("P1"))];
        EXPECT_EQ(s1.xReal, 100.5) << language;
        EXPECT_EQ(s1.yReal, 200.25) << language;
        EXPECT_EQ(s1.zReal, 10.125) << language;
        EXPECT_EQ(p1.xReal, 120.75) << language;
        EXPECT_EQ(p1.zReal, 11.5) << language;
        EXPECT_EQ(p1.coordStat, kStatXFix | kStatYFix | kStatZApx) << language;
        EXPECT_EQ(s1.ptCount(), 1) << language;
        EXPECT_EQ(s1.dsCount(), 1) << language;
    }
}

// The runner's own export (its stored output) imports as in the C locale:
// the same objects with the same values and connections, the same lines
// refused.
TEST(zemo_DesktopLanguage, TheRunnersTargetFileImportsAsInTheCLocale)
{
    const auto path = std::filesystem::path(KALMOR_TEST_DATA) / "../../../../desk/runner/tests/data/export/NET.TRG";
    const std::string text = testsupport::readBytes(path.lexically_normal());
    ASSERT_FALSE(text.empty()) << path;
    Doc c;
    const auto inC = ImportTargets(c, text);
    ASSERT_GT(inC.objectsCreated, 0);
    for (const char* language : {"de_DE.UTF-8", "tr_TR.UTF-8"}) {
        testsupport::DesktopLanguage in(language);
        Doc doc;
        const auto report = ImportTargets(doc, text);
        EXPECT_EQ(report.objectsCreated, inC.objectsCreated) << language;
        EXPECT_EQ(report.linesSkipped, inC.linesSkipped) << language;
        EXPECT_EQ(report.firstSkippedWhy, inC.firstSkippedWhy) << language;
        ASSERT_EQ(doc.nNumTheos, c.nNumTheos) << language;
        ASSERT_EQ(doc.nNumPoints, c.nNumPoints) << language;
        for (const THEODOLITE& t : c.theoList) {
            if (!t.live())
                continue;
            const int at = doc.TheoCheck(t.name);
            ASSERT_GE(at, 0) << language << " " << t.name;
            const THEODOLITE& o = doc.theoList[static_cast<size_t>(at)];
            EXPECT_EQ(o.xReal, t.xReal) << language << " " << t.name;
            EXPECT_EQ(o.yReal, t.yReal) << language << " " << t.name;
            EXPECT_EQ(o.zReal, t.zReal) << language << " " << t.name;
            EXPECT_EQ(o.ptCount(), t.ptCount()) << language << " " << t.name;
            EXPECT_EQ(o.dsCount(), t.dsCount()) << language << " " << t.name;
        }
        for (const OBJECTPOINT& p : c.pointList) {
            if (!p.live())
                continue;
            const int at = doc.PointCheck(p.name);
            ASSERT_GE(at, 0) << language << " " << p.name;
            const OBJECTPOINT& o = doc.pointList[static_cast<size_t>(at)];
            EXPECT_EQ(o.xReal, p.xReal) << language << " " << p.name;
            EXPECT_EQ(o.yReal, p.yReal) << language << " " << p.name;
            EXPECT_EQ(o.zReal, p.zReal) << language << " " << p.name;
            EXPECT_EQ(o.coordStat, p.coordStat) << language << " " << p.name;
        }
        EXPECT_EQ(doc.nNumHeights, c.nNumHeights) << language;
    }
}

// The status words alone, with whole numbers every language reads: "fix" in
// any letter case is fixed, "i" and all, on the Turkish desktop too.
TEST(zemo_DesktopLanguage, StatusWordsKeepTheirMeaningInTheTurkishLanguage)
{
    struct Case {
        const char* x;
        const char* y;
        const char* z;
        int status;
    };
    const Case cases[] = {
        {"fix", "FIX", "Fix", kStatXFix | kStatYFix | kStatZFix},
        {"fIx", "apx", "UNK", kStatXFix | kStatYApx},
        {"APX", "ApX", "fiX", kStatXApx | kStatYApx | kStatZFix},
    };
    for (const char* language : kLanguages) {
        testsupport::DesktopLanguage in(language);
        for (const Case& c : cases) {
            // The columns of the runner's POINT line: name, then value and status three times.
            std::string line = "POINT  Pi";
            for (const auto& [col, text] : std::initializer_list<std::pair<size_t, std::string>>{
                     {22, "          3"}, {34, c.x}, {38, "          9"}, {50, c.y}, {54, "          1"}, {66, c.z}}) {
                line.resize(col - 1, ' ');
                line += text;
            }
            Doc doc;
            const auto report = ImportTargets(doc, testsupport::crlf({line}));
            ASSERT_EQ(report.objectsCreated, 1) << language << " " << line;
            // The name found again in another letter case.
            EXPECT_GE(doc.PointCheck("PI"), 0) << language << " " << line;
            const int at = doc.PointCheck("Pi");
            ASSERT_GE(at, 0) << language << " " << line;
            EXPECT_EQ(doc.pointList[static_cast<size_t>(at)].coordStat, c.status) << language << " " << line;
        }
    }
}

} // namespace
