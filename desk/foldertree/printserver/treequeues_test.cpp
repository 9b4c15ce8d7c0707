// The folder tree's Print File against a print server with two queues, as
// a user's desktop has one: scripts/printserver.sh starts a private server
// with queues A (the default) and B, each writing what it prints to
// KALMOR_TEST_QUEUES/<queue>.out. The print program the tree starts prints
// where the user chose in the tree, not on the system's default printer.
#include "folderTree.h"

#include "ErrorHandler.h"
#include "kalmor/paths.h"
#include "kalmor/printchoice.h"
#include "kalmor/process.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testsupport::crlf;
using testsupport::writeBytes;

const fs::path kFiles = fs::path(KALMOR_TEST_DATA) / "print";

class TreeQueues : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* queues = std::getenv("KALMOR_TEST_QUEUES");
        ASSERT_TRUE(queues && *queues) << "run me with scripts/printserver.sh";
        out = queues;
        ::unsetenv("KALMOR_PRINT_PDF");
        sandbox.mapDrives({'T'});
        root = sandbox.root();
        plat::setCurrentDrive('T');
        SetErrorLogPath((root / "ERROR.LOG").string());
        fs::create_directories(sandbox.drive('T') / "S1");
        fs::copy_file(kFiles / "PLAIN.DIR", sandbox.drive('T') / "S1" / "ST1.DIR");
        // The real print program under a name of this run, as the tree finds it.
        const fs::path programs = fs::path(plat::appPathNative()) / "Programs";
        fs::create_directories(programs);
        link = programs / ("scribarc" + std::to_string(::getpid()));
        fs::remove(link);
        fs::create_symlink(fs::path(KALMOR_DIST_DIR) / "Programs" / "scribarc", link);
        writeBytes(sandbox.windows() / "kd_datatype.ini",
                   crlf({"[File Types]", "DIR_Print=" + link.filename().string() + ".exe"}));
        for (const char* q : {"A", "B"})
            fs::remove(out / (std::string(q) + ".out"));
    }
    void TearDown() override
    {
        plat::keepChoice({});
        fs::remove(link);
        SetErrorLogPath("");
    }

    // The queue's output as text once the server has written it whole; ""
    // when none came.
    std::string printedOn(const char* queue)
    {
        const fs::path file = out / (std::string(queue) + ".out");
        for (int i = 0; i < 600 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (int i = 0; i < 100 && testsupport::readBytes(file).find("%%EOF") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!fs::exists(file))
            return {};
        const fs::path txt = root / (std::string(queue) + ".txt");
        if (plat::runAndWait("pdftotext", {"-layout", file.string(), txt.string()}) != 0)
            return "<pdftotext failed on " + file.string() + ">";
        return testsupport::readBytes(txt);
    }

    testsupport::Sandbox sandbox{"kalmor-treeq"};
    fs::path root, out, link;
    plat::ScriptedUi ui;
    plat::ScopedUi scope{&ui};
};

} // namespace

TEST_F(TreeQueues, APrintProgramPrintsOnThePrinterChosenInTheTree)
{
    // Queue B, as the tree's Printer Setup keeps it (platform_qt_printserver
    // shows the dialog keeping it).
    plat::keepChoice({"B", ""});
    desk::TreeForm tree;
    tree.lblDirectory = "T:\\S1\\";
    tree.lblFile = "ST1.DIR";
    ui.script = {"OK"};
    tree.Print();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "File T:\\S1\\ST1.DIR sent to selected printer.");
    const std::string printed = printedOn("B");
    EXPECT_NE(printed.find("Direction File : T:\\S1\\ST1.DIR"), std::string::npos) << printed;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(fs::exists(out / "A.out"));
}
