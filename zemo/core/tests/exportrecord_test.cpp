// The export's record of the run input it wrote, and what the next export
// makes of the file it finds: its own, changed since, or unknown.
#include "zemo/simfile.h"
#include "zemo/simfiles.h"
#include "zemo/testing/samplenet.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace zemo;

// The digests are the published FNV-1a 64-bit test values.
TEST(ExportRecord, SizeAndDigestOfTheBytes)
{
    EXPECT_EQ(ExportRecordText(""), "0 cbf29ce484222325\r\n");
    EXPECT_EQ(ExportRecordText("a"), "1 af63dc4c8601ec8c\r\n");
    EXPECT_EQ(ExportRecordText("foobar"), "6 85944171f73967e8\r\n");
    // A line end more is another file.
    EXPECT_NE(ExportRecordText("DOLN\r\n"), ExportRecordText("DOLN\r\n\r\n"));
}

TEST(ExportRecord, KeptBesideTheRunInput)
{
    EXPECT_EQ(ExportRecordName("D:\\SIM\\NET.INP"), "D:\\SIM\\NET.EXP");
    EXPECT_EQ(ExportRecordName("D:\\A.B\\My Net.INP"), "D:\\A.B\\My Net.EXP");
}

TEST(ExportRecord, TheFileFoundOwnChangedOrUnknown)
{
    testsupport::Sandbox box;
    box.mapDrives({'D'});
    const auto folder = box.drive('D');
    zemoMDIClient doc;
    zemo::testing::buildSampleExport(doc);
    doc.ExportName = "D:\\NET.INP";
    EXPECT_EQ(ExportTargetOf(doc.ExportName), ExportTarget::None);

    ASSERT_TRUE(WriteInputFile(doc));
    const std::string written = testsupport::readBytes(folder / "NET.INP");
    EXPECT_EQ(testsupport::readBytes(folder / "NET.EXP"), ExportRecordText(written));
    EXPECT_EQ(ExportTargetOf(doc.ExportName), ExportTarget::AsExported);

    // One byte changed, one added, the file emptied: each is another file.
    std::string flipped = written;
    flipped[flipped.size() / 2] ^= 1;
    for (const std::string& edited : {flipped, written + "\r\n", std::string()}) {
        testsupport::writeBytes(folder / "NET.INP", edited);
        EXPECT_EQ(ExportTargetOf(doc.ExportName), ExportTarget::Changed);
    }
    // Put back as it was written, it is the export's own again.
    testsupport::writeBytes(folder / "NET.INP", written);
    EXPECT_EQ(ExportTargetOf(doc.ExportName), ExportTarget::AsExported);

    // No record, or one that cannot be read: a file the export cannot call its own.
    std::filesystem::remove(folder / "NET.EXP");
    EXPECT_EQ(ExportTargetOf(doc.ExportName), ExportTarget::Unknown);
    std::filesystem::create_directory(folder / "NET.EXP");
    EXPECT_EQ(ExportTargetOf(doc.ExportName), ExportTarget::Unknown);
    // Nor can it then keep one: the file is written all the same, and the
    // next export still asks.
    ASSERT_TRUE(WriteInputFile(doc));
    EXPECT_EQ(ExportTargetOf(doc.ExportName), ExportTarget::Unknown);
}

// The record follows the file letter case and all: a project "net.sim"
// exported as "net.INP" finds its record however the folder spells it.
TEST(ExportRecord, FoundWhateverTheCaseOfTheNames)
{
    testsupport::Sandbox box;
    box.mapDrives({'D'});
    zemoMDIClient doc;
    zemo::testing::buildSampleExport(doc);
    doc.ExportName = "D:\\net.INP";
    ASSERT_TRUE(WriteInputFile(doc));
    EXPECT_EQ(ExportTargetOf("D:\\NET.INP"), ExportTarget::AsExported);
}
