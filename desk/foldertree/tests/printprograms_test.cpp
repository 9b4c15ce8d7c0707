// As a user does it: the folder tree's Print on a direction file and on a
// distance file runs the real print programs, which print through the
// scripted user interface; the printed lines are read from its transcript.
#include "folderTree.h"

#include "ErrorHandler.h"
#include "kalmor/drivetest.h"
#include "kalmor/paths.h"
#include "kalmor/printedlines.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::crlf;
using testsupport::writeBytes;

// Direction files of two sets: targets A and B without zenith angles
// (PLAIN), the same with them (ZENITH), and one of three targets whose line
// count fits no set rule (BAD).
const fs::path kFiles = fs::path(KALMOR_TEST_DATA) / "print";

// The suite's drive fixture, with the error log in the sandbox and the
// survey folder S1.
class DriveTest : public testsupport::DriveTest {
protected:
    DriveTest() : testsupport::DriveTest("kalmor-print") {}

    void SetUp() override
    {
        testsupport::DriveTest::SetUp();
        SetErrorLogPath((root / "ERROR.LOG").string());
        fs::create_directories(drive / "S1");
    }
    void TearDown() override { SetErrorLogPath(""); }

    void copyDirectionFile(const std::string& fixture, const std::string& name)
    {
        fs::copy_file(kFiles / fixture, drive / "S1" / name, fs::copy_options::overwrite_existing);
    }
};

class PrintRoad : public DriveTest {
protected:
    void SetUp() override
    {
        DriveTest::SetUp();
        // The tree runs AppPath & "Programs\" & the type's print program: the
        // real programs under names of this run, so no other test meets them.
        programs = fs::path(plat::appPathNative()) / "Programs";
        fs::create_directories(programs);
        for (const char* p : {"scribarc", "scribtal"}) {
            const std::string name = p + std::to_string(::getpid());
            fs::remove(programs / name);
            fs::create_symlink(fs::path(KALMOR_DIST_DIR) / "Programs" / p, programs / name);
            links.push_back(programs / name);
        }
        writeBytes(sandbox.windows() / "kd_datatype.ini",
                   crlf({"[File Types]", "DIR_Print=" + links[0].filename().string() + ".exe",
                         "TC2_Print=" + links[1].filename().string() + ".exe"}));
        writeBytes(root / "answers.txt", "");
        ::setenv("KALMOR_UI_SCRIPT", (root / "answers.txt").c_str(), 1);
        ::setenv("KALMOR_UI_TRANSCRIPT", (root / "shown.txt").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    void TearDown() override
    {
        ::unsetenv("KALMOR_UI_SCRIPT");
        ::unsetenv("KALMOR_UI_TRANSCRIPT");
        for (const auto& l : links)
            fs::remove(l);
        DriveTest::TearDown();
    }
    // Print in the tree on T:\S1\<file>; the child's printed lines.
    std::vector<std::string> printFromTree(const std::string& file)
    {
        fs::remove(root / "shown.txt");
        desk::TreeForm tree;
        tree.lblDirectory = "T:\\S1\\";
        tree.lblFile = file;
        ui.script = {"OK"};
        tree.Print();
        EXPECT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown.at(0).title, "Printing Complete");
        ui.shown.clear();
        const auto shown = plat::ScriptedUi::readTranscript((root / "shown.txt").string());
        EXPECT_EQ(shown.size(), 1u);
        return testsupport::printedLines(shown);
    }

    fs::path programs;
    std::vector<fs::path> links;
};

TEST_F(PrintRoad, FolderTreePrintsADirectionAndADistanceFile)
{
    copyDirectionFile("PLAIN.DIR", "ST1.DIR");
    auto lines = printFromTree("ST1.DIR");
    ASSERT_GT(lines.size(), 26u);
    EXPECT_EQ(lines[1], std::string(25, ' ') + "Direction File : T:\\S1\\ST1.DIR");   // 30 characters
    EXPECT_EQ(lines[25], "       1   A           101.10000   301.10000    10.00100    10.50000       1.100");

    writeBytes(
        drive / "S1" / "D.TC2",
        crlf({"H1", "H2", "OBS",  "R1",    "R2",       "STN",        "1.5",       "THEO", "0.001", "H10",    "H11",
              "ST", "TT", "BARO", "H15",   "H16",      "20",         "50",        "1000", "TGT",   "0.1",    "PRISM",
              "20", "50", "1000", "Set 1", "100.0010", "  100.0010", " 100.0010", "QUIT", "END",   "TRAILER"}));
    lines = printFromTree("D.TC2");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[1], "    TC2002 Distance Measurement File : T:\\S1\\D.TC2");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "     Dir   100.0010    0.00"), lines.end());
}

// Without a printer the print program writes a PDF: the tree's box names
// it as it names its own, and a print that went to a printer says so.
TEST_F(PrintRoad, TheTreeNamesThePdfAPrintProgramWrote)
{
    copyDirectionFile("ZENITH.DIR", "ST1.DIR");
    // The real user interface, with its rule for a job without a printer.
    ::unsetenv("KALMOR_UI_SCRIPT");
    ::setenv("KALMOR_PRINT_PDF", (drive / "PDF").c_str(), 1);
    desk::TreeForm tree;
    tree.lblDirectory = "T:\\S1\\";
    tree.lblFile = "ST1.DIR";
    ui.script = {"OK"};
    tree.Print();
    ::unsetenv("KALMOR_PRINT_PDF");
    std::vector<fs::path> pdfs;
    for (const auto& e : fs::directory_iterator(drive / "PDF"))
        pdfs.push_back(e.path());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_GT(fs::file_size(pdfs[0]), 0u);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Printing Complete");
    EXPECT_EQ(ui.shown[0].text,
              "File T:\\S1\\ST1.DIR printed to the PDF file T:\\PDF\\" + pdfs[0].filename().string() + ".");
    EXPECT_EQ(::getenv("KALMOR_PRINT_ANSWER"), nullptr);

    // The scripted printer stands for a printer of the system.
    ::setenv("KALMOR_UI_SCRIPT", (root / "answers.txt").c_str(), 1);
    ui.shown.clear();
    ui.script = {"OK"};
    tree.Print();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "File T:\\S1\\ST1.DIR sent to selected printer.");
}

// A file the print program refuses: its box, and the tree announces nothing.
TEST_F(PrintRoad, TheTreeAnnouncesNoPrintThatDidNotHappen)
{
    copyDirectionFile("BAD.DIR", "BAD.DIR");
    writeBytes(root / "answers.txt", "OK\n");   // the child's "Format Problem" box
    fs::remove(root / "shown.txt");
    desk::TreeForm tree;
    tree.lblDirectory = "T:\\S1\\";
    tree.lblFile = "BAD.DIR";
    tree.Print();
    EXPECT_TRUE(ui.shown.empty());
    const auto shown = plat::ScriptedUi::readTranscript((root / "shown.txt").string());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Format Problem");
    EXPECT_EQ(testsupport::readBytes(root / "answers.txt"), "");   // the child took its answer
}

} // namespace
