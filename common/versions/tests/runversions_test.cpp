// The list of a run input's saved versions.
#include "RunVersions.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RunVersions : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.mapDrives({'D'});
        fs::create_directories(adjust);
        touch(adjust / "NET.INP");
    }
    static void touch(const fs::path& p) { testsupport::writeBytes(p, "x\r\n"); }

    testsupport::Sandbox box{"kalmor-versions"};
    fs::path adjust = box.drive('D') / "SURV" / "ADJUST";
    const std::string input = "D:\\SURV\\ADJUST\\NET.INP";
};

TEST_F(RunVersions, TheListHoldsMasterAndNumberedVersionsInOrder)
{
    // Only "<base>_vnn.INP" of this base with nn from 01 to 99 is a version.
    for (const char* v : {"NET_v10.INP", "NET_v01.INP", "NET_v03.INP", "NET_v00.INP", "NET_vAB.INP", "NET_v04.OUT",
                          "NETX_v05.INP", "NET_v6.INP", "NET_v077.INP"})
        touch(adjust / v);
    std::vector<std::string> list;
    EXPECT_EQ(ListVersions(input, list), 4);
    EXPECT_EQ(list, (std::vector<std::string>{"", "Master", "Version 01", "Version 03", "Version 10"}));
    // Without the master its versions still count.
    fs::remove(adjust / "NET.INP");
    EXPECT_EQ(ListVersions(input, list), 3);
    EXPECT_EQ(list, (std::vector<std::string>{"", "Version 01", "Version 03", "Version 10"}));
}

TEST_F(RunVersions, TheBaseComesFromTheFileNameAndAnyLetterCase)
{
    // A dot in a folder stays in the folder; the name's letter case is the disk's.
    fs::create_directories(box.drive('D') / "A.1");
    touch(box.drive('D') / "A.1" / "net_V02.inp");
    touch(box.drive('D') / "A.1" / "NET.X_v05.INP");
    std::vector<std::string> list{"old", "entries"};
    EXPECT_EQ(ListVersions("D:\\A.1\\NET.INP", list), 1);
    EXPECT_EQ(list, (std::vector<std::string>{"", "Version 02"}));
    // A base that has a dot after it: NET.X.INP is the base NET.
    EXPECT_EQ(ListVersions("D:\\A.1\\NET.X.INP", list), 1);
    EXPECT_EQ(list[1], "Version 02");
    // Nothing there: an empty list, entry 0 alone.
    EXPECT_EQ(ListVersions("D:\\NONE\\NET.INP", list), 0);
    EXPECT_EQ(list, std::vector<std::string>{""});
}

} // namespace
