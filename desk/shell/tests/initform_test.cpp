// The folder-structure set-up form frmInit, offscreen.
#include "shellTestSupport.h"
#include "FormControls.h"
#include "QtTestApp.h"

#include "deskForms.h"
#include "kalmor/instance.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QAction>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using formtest::control;

using namespace shelltest;

namespace {

class InitFormTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        // E is mapped to a folder that does not exist, F to one nobody may
        // write, Z to the root: none of them is offered.
        fs::create_directories(root / "locked");
        mapDrives("E=" + (root / "gone").string() + "\r\nF=" + (root / "locked").string() + "\r\n");
        fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    }

    static void choose(QComboBox* list, char letter)
    {
        const int i = list->findData(QChar(letter));
        ASSERT_GE(i, 0) << letter;
        list->setCurrentIndex(i);
    }
};

const char* const kKeys[] = {"Data_drive", "Calib_path", "Coord_path", "Init_path",
                             "Param_path", "Temp_path",  "Work_path",  "Download_path"};

// The letters of the drives offered, in their order.
std::string letters(const std::vector<std::pair<char, std::string>>& drives)
{
    std::string out;
    for (const auto& d : drives)
        out += d.first;
    return out;
}

TEST_F(InitFormTest, DriveListsOfferOnlyWritableMappedDrivesStartingAtTheCurrentOne)
{
    // The form offers what its logic offers; whether F is left out is the
    // logic's test below, as a user who is not root (root may write into
    // the locked folder, so F is offered to him).
    const std::string offered = letters(desk::InitDrives());
    ASSERT_EQ(offered.substr(0, 2), "CD");
    EXPECT_EQ(offered.find_first_of("EZ"), std::string::npos) << offered;
    plat::setCurrentDrive('D');
    deskui::frmInit form;
    for (QComboBox* list : {control<QComboBox>(form, "drvMain"), control<QComboBox>(form, "drvLocal")}) {
        std::string listed;
        for (int i = 0; i < list->count(); ++i)
            listed += list->itemData(i).toChar().toLatin1();
        EXPECT_EQ(listed, offered);
        EXPECT_EQ(list->currentData().toChar(), QChar('D'));
    }
    EXPECT_EQ(form.windowTitle(), "Initialization of KalmorDesk Directory Structure");
}

TEST_F(InitFormTest, AUserWhoIsNotRootIsOfferedNoDriveHeCannotWrite)
{
    // His own drives C and D and F, F's folder without write rights for
    // anybody; E's folder missing, Z the root.
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    for (const fs::path& p : {driveC, driveD, root / "locked"})
        ASSERT_EQ(::chown(p.c_str(), testsupport::kThirdUser, testsupport::kThirdUser), 0) << p;
    const std::string said = testsupport::runAsThirdUser([] { return letters(desk::InitDrives()); });
    EXPECT_EQ(said, "CD");
}

TEST_F(InitFormTest, OkCreatesBothStructuresWritesTheKeysAndTheNextStartGoesHome)
{
    struct Case { char data, local; };
    for (const Case& c : {Case{'D', 'C'}, Case{'C', 'C'}}) {
        fs::remove_all(driveC / "KALMOR");
        fs::remove_all(driveD / "KALMOR");
        fs::remove(windows / "kd_kalmor.ini");
        // A folder that exists keeps its contents.
        spit(driveC / "KALMOR" / "TEMP" / "keep.txt", "kept");
        WriteINI("kd_kalmor.ini", "Kalmor Info", "Path_type", "2");
        ASSERT_FALSE(desk::InitializeGolbals());

        deskui::frmInit form;
        choose(control<QComboBox>(form, "drvMain"), c.data);
        choose(control<QComboBox>(form, "drvLocal"), c.local);
        control<QPushButton>(form, "cmdOK")->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(gIniError);

        const fs::path data = (c.data == 'D' ? driveD : driveC) / "KALMOR";
        for (const char* sub : {"CALIB", "COORD", "INIT", "DOWNLOAD"})
            EXPECT_TRUE(fs::is_directory(data / sub)) << sub;
        for (const char* sub : {"PARAM", "TEMP", "WORK"})
            EXPECT_TRUE(fs::is_directory(driveC / "KALMOR" / sub)) << sub;
        EXPECT_EQ(slurp(driveC / "KALMOR" / "TEMP" / "keep.txt"), "kept");

        const std::string d = std::string(1, c.data) + ":\\KALMOR\\";
        const std::string expected[] = {d, d + "CALIB\\", d + "COORD\\", d + "INIT\\",
                                        "C:\\KALMOR\\PARAM\\", "C:\\KALMOR\\TEMP\\", "C:\\KALMOR\\WORK\\",
                                        d + "DOWNLOAD\\"};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(ReadINI("kd_kalmor.ini", "Kalmor Info", kKeys[i]), expected[i]) << kKeys[i];
        EXPECT_EQ(ReadINI("kd_kalmor.ini", "Kalmor Info", "Path_type"), "2");
        EXPECT_EQ(gInitPath, d + "INIT\\");
        EXPECT_EQ(gWorkPath, "C:\\KALMOR\\WORK\\");

        // The next start finds the folders and shows the home menu directly.
        std::vector<desk::IniInstallStep> done;
        desk::InstallIniFiles(WindowsDir(), dist(), done);
        std::vector<std::string> calls;
        desk::StartupForms forms{{}, [&] { calls.push_back("init"); }, [&] { calls.push_back("home"); }};
        std::unique_ptr<plat::SingleInstance> lock;
        EXPECT_EQ(desk::Main(forms, lock), desk::StartResult::HomeShown);
        EXPECT_EQ(calls, std::vector<std::string>{"home"});
    }
}

TEST_F(InitFormTest, CancelSetsTheIniErrorStateThatDisablesTheHomeMenu)
{
    std::vector<desk::IniInstallStep> done;
    desk::InstallIniFiles(WindowsDir(), dist(), done);
    ASSERT_FALSE(desk::InitializeGolbals());
    {
        deskui::frmInit form;
        control<QPushButton>(form, "cmdCancel")->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(gIniError);
    EXPECT_FALSE(fs::exists(driveC / "KALMOR"));
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Kalmor Info", "Init_path"), "");

    deskui::frmMain home;
    for (int k = 0; k < desk::kButtonCount; ++k) {
        const bool usable = k == 5 || k == 6 || k == 9;
        EXPECT_EQ(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->isEnabled(), usable) << k;
        EXPECT_EQ(control<QLabel>(home, QString("lblMain_%1").arg(k))->isEnabled(), usable) << k;
    }
    using desk::Item;
    for (Item i : {Item::Configure, Item::Calib, Item::DataTypeINI, Item::DownloadINI, Item::InputINI,
                   Item::MainINI, Item::ErrorLog, Item::BiasValues})
        EXPECT_FALSE(home.item(i)->isEnabled()) << desk::ItemName(i);
    for (Item i : {Item::KalmorINI, Item::Kalmor, Item::Manual, Item::Exit, Item::About})
        EXPECT_TRUE(home.item(i)->isEnabled()) << desk::ItemName(i);
    EXPECT_EQ(control<QLabel>(home, QString("sbrMain_%1").arg(0 + 1))->text(), "Error in Kalmor.ini File");
    // No scan runs while the paths are unusable.
    EXPECT_FALSE(home.Activated());
}

TEST_F(InitFormTest, OkThatFailsKeepsTheFormOpenWithTheErrorState)
{
    struct Case {
        std::function<void()> breakIt;
        const char* answer;
        const char* named;   // in the error's text besides the source
        fs::path made;       // whether OK got this far
        bool madeExists;
    };
    const Case cases[] = {
        // D's folder disappears after the list was filled (a drive no longer ready).
        {[&] { fs::remove_all(driveD); }, "Cancel", "Error : 76", driveC / "KALMOR", false},
        // kd_kalmor.ini stands where no file can be written; the folders
        // made before the failure stay.
        {[&] { fs::create_directories(windows / "kd_kalmor.ini"); }, "OK", "kd_kalmor.ini",
         driveC / "KALMOR" / "WORK", true},
    };
    for (const Case& c : cases) {
        fs::create_directories(driveD);
        deskui::frmInit form;
        choose(control<QComboBox>(form, "drvMain"), 'D');
        choose(control<QComboBox>(form, "drvLocal"), 'C');
        c.breakIt();
        ui.shown.clear();
        ui.script = {c.answer};
        form.cmdOK_Click();
        EXPECT_NE(form.result(), QDialog::Accepted) << c.named;
        EXPECT_TRUE(gIniError);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "Program Error");
        EXPECT_NE(ui.shown[0].text.find("frmInit-cmdOK"), std::string::npos);
        EXPECT_NE(ui.shown[0].text.find(c.named), std::string::npos) << ui.shown[0].text;
        EXPECT_EQ(fs::exists(c.made), c.madeExists) << c.named;
    }
}

} // namespace
