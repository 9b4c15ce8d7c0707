// The download lists, offscreen with scripted answers, on a fixture
// kd_download.ini and download folder.
#include "folderTreeFixture.h"
#include "FormControls.h"

#include "calibForms.h"

#include <QLabel>
#include <QListWidget>
#include <QToolButton>

using formtest::control;

using namespace foldertest;

namespace {

// Each test gets the two download files made below, plus an ini file it writes itself.
class DownloadTest : public FolderTreeTest {
protected:
    void SetUp() override
    {
        FolderTreeTest::SetUp();
        ASSERT_TRUE(desk::InitializeGolbals());
        // Names are given in mixed case to show that the list upper-cases them.
        spit(data / "DOWNLOAD" / "net1.dir", "x");
        spit(data / "DOWNLOAD" / "TRACK.TRK", "x");
    }
    // kd_download.ini is read from the fixture's windows folder.
    void writeIni(const std::string& text) { spit(windows / "kd_download.ini", text); }
    static std::vector<std::string> items(QListWidget* l)
    {
        std::vector<std::string> out;
        for (int i = 0; i < l->count(); ++i)
            out.push_back(l->item(i)->text().toStdString());
        return out;
    }
};

TEST_F(DownloadTest, AllFilesAndTheListsOfTheIniFile)
{
    // Titles are split at commas, spaces and tabs and upper-cased, giving PROGRAMS, EMPTY and
    // FIELD. Each is then looked up as its own section.
    writeIni("[Titles]\r\nList=programs, Empty\tfield\r\n[PROGRAMS]\r\nList=quillobs,QUILLOPT vetch\r\n"
             "[FIELD]\r\nList=a.dir\r\n");
    deskui::frmDownload screen;
    EXPECT_EQ(screen.windowTitle(), "Download Programs");
    // All Files always comes first, built from the folder listing before the ini file is read.
    EXPECT_EQ(items(control<QListWidget>(screen, "lstOptions")), (std::vector<std::string>{"All Files", "PROGRAMS", "EMPTY", "FIELD"}));
    EXPECT_EQ(items(control<QListWidget>(screen, "lstFiles")), (std::vector<std::string>{"NET1.DIR", "TRACK.TRK"}));
    // Load sets lblOptions to options[1], which is always All Files.
    EXPECT_EQ(control<QLabel>(screen, "lblOptions")->text(), "All Files");
    ASSERT_TRUE(screen.clickOption("PROGRAMS"));
    // "quillobs,QUILLOPT vetch" gives three names, upper-cased.
    EXPECT_EQ(items(control<QListWidget>(screen, "lstFiles")), (std::vector<std::string>{"QUILLOBS", "QUILLOPT", "VETCH"}));
    EXPECT_EQ(control<QLabel>(screen, "lblOptions")->text(), "PROGRAMS");
    // A title without its own section: no files.
    ASSERT_TRUE(screen.clickOption("EMPTY"));
    EXPECT_EQ(control<QListWidget>(screen, "lstFiles")->count(), 0);
    // "All Files" shows the folder as listed when the screen was loaded.
    spit(data / "DOWNLOAD" / "LATER.DIR", "x");
    ASSERT_TRUE(screen.clickOption("All Files"));
    // All Files keeps the folder listing taken by Load, so LATER.DIR is not shown.
    EXPECT_EQ(items(control<QListWidget>(screen, "lstFiles")), (std::vector<std::string>{"NET1.DIR", "TRACK.TRK"}));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(DownloadTest, AListOfFiftyOneNamesIsReportedAndWhatCameBeforeStays)
{
    // Short names, as a value is read up to 127 characters.
    std::string many;
    // 51 names, one more than the split accepts.
    for (int i = 1; i <= 51; ++i)
        many += "X ";
    writeIni("[Titles]\r\nList=GOOD BIG AFTER\r\n[GOOD]\r\nList=ONE TWO\r\n[BIG]\r\nList=" + many +
             "\r\n[AFTER]\r\nList=X\r\n");
    // OK is not Ignore, so the Step result is Leave and loading stops after BIG. AFTER is never
    // added.
    ui.script = {"OK"};
    deskui::frmDownload screen;
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    // BIG is already in the lists before its files are read, so it stays.
    EXPECT_EQ(items(control<QListWidget>(screen, "lstOptions")), (std::vector<std::string>{"All Files", "GOOD", "BIG"}));
    ASSERT_TRUE(screen.clickOption("GOOD"));
    EXPECT_EQ(items(control<QListWidget>(screen, "lstFiles")), (std::vector<std::string>{"ONE", "TWO"}));
    ASSERT_TRUE(screen.clickOption("BIG"));
    // The failed split never assigns BIG's files, so its FileCount stays 0.
    EXPECT_EQ(control<QListWidget>(screen, "lstFiles")->count(), 0);
}

TEST_F(DownloadTest, FolderDialogPlaceholdersAndHome)
{
    // With no Titles section, only All Files is offered.
    writeIni("");
    deskui::frmDownload screen(nullptr, handedBack());
    EXPECT_EQ(items(control<QListWidget>(screen, "lstOptions")), std::vector<std::string>{"All Files"});
    screen.show();
    // The first answer picks the download folder; the empty second answer is the cancelled dialog.
    ui.script = {(data / "DOWNLOAD").string(), ""};
    control<QToolButton>(screen, "cmdBrowse")->click();
    // The chosen folder is shown in drive form, with a trailing backslash.
    EXPECT_EQ(control<QLabel>(screen, "lblDirectory")->text(), "D:\\KALMOR\\DOWNLOAD\\");
    // A folder chooser that starts in the download folder.
    EXPECT_EQ(ui.shown[0].kind, "folder");
    EXPECT_EQ(ui.shown[0].title, "Download Data To ...");
    EXPECT_EQ(ui.shown[0].detail, gDownloadPath);
    control<QToolButton>(screen, "cmdBrowse")->click();   // cancelled
    // Browse clears the label on an empty answer rather than keep the previous folder.
    EXPECT_EQ(control<QLabel>(screen, "lblDirectory")->text(), "");

    std::vector<std::string> shown;
    // Both buttons only show the under-construction notice, through the construct hook.
    for (QToolButton* b : {control<QToolButton>(screen, "cmdDownload"), control<QToolButton>(screen, "cmdComPort")}) {
        whenModal<deskui::frmConstruct>([&](deskui::frmConstruct* c) {
            shown.push_back(c->windowTitle().toStdString() + ": " + control<QLabel>(*c, "lblCaption")->text().toStdString());
            c->done(0);
        });
        b->click();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Download Programs: Option Under Construction: In the future this option will allow the "
                         "downloading of programs.",
                         "Comport Download: Option Under Construction: In the future this option will allow the "
                         "downloading of data through the comport."}));
    EXPECT_TRUE(handed.log.empty());
    // Home hands back "home" and hides the screen.
    control<QToolButton>(screen, "cmdHome")->click();
    EXPECT_EQ(handed.log, std::vector<std::string>{"home"});
    EXPECT_FALSE(screen.isVisible());
}

} // namespace
