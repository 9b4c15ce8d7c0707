// The shared test support keeps each test in a world of its own.
#include "kalmor/paths.h"
#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(TestSupport, SandboxMapsDrivesIntoItsScratchFolderAndCleansUp)
{
    // root is declared outside the inner block so that it can still be checked after the Sandbox
    // has been destroyed.
    fs::path root;
    {
        Sandbox box;
        root = box.root();
        box.mapDrives({'T'});
        EXPECT_EQ(plat::windowsDirNative(), box.windows().string());
        EXPECT_EQ(plat::toNative("T:\\A\\B.TXT"), (box.drive('T') / "A" / "B.TXT").string());
        writeBytes(box.drive('T') / "SUB" / "F.TXT", crlf({"one", "two"}));
        EXPECT_EQ(readBytes(box.drive('T') / "SUB" / "F.TXT"), "one\r\ntwo\r\n");
        // SUB is left with read and enter permission only. The check after the block then shows
        // that the sandbox's cleanup removes even a folder whose entries cannot be deleted as it
        // stands.
        fs::permissions(box.drive('T') / "SUB", fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(fs::exists(root));
}
