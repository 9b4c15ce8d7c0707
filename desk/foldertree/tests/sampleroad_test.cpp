// The road a user takes on the sample installation: the home menu opens
// the tree at the last folder, adds an epoch through the system options,
// and hands an SRV folder to the reduction screen.
#include "folderTreeFixture.h"
#include "FormControls.h"

#include "kalmor/process.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using formtest::control;

using namespace foldertest;
using desk::TreeButton;

namespace {

TEST_F(FolderTreeTest, SampleTreeFromTheHomeMenuToTheReductionScreen)
{
    const fs::path sample = root / "sample";
    ASSERT_TRUE(startSample(sample));
    const fs::path bridge = sample / "drive-d" / "KALMOR" / "BRIDGE";
    const std::string last = "D:\\KALMOR\\BRIDGE\\NORTH\\DIRECT\\SRV001\\";
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Last Path", "Kalmor"), last);

    deskui::frmMain home;
    deskui::InstallFolderScreens(home);
    home.show();
    EXPECT_TRUE(home.Activated());

    // Button 8: the tree at the last folder, with its index listed.
    std::string opened;
    whenModal<deskui::frmTree>([&](deskui::frmTree* t) {
        opened = t->windowTitle().toStdString() + "|" + control<QLabel>(*t, "lblDirectory")->text().toStdString() + "|" +
                 (control<QListWidget>(*t, "lsvFiles")->count() ? control<QListWidget>(*t, "lsvFiles")->item(0)->text().toStdString() : "");
        // The sample's adjustment folder, which no list describes, by its name.
        const int net1 = t->form.tree.find("D:\\KALMOR\\BRIDGE\\NORTH\\ADJUST\\NET1\\");
        EXPECT_NE(net1, 0);
        if (net1 != 0) {
            EXPECT_EQ(t->form.tree[net1].text, "NET1");
        }
        t->button(TreeButton::Home)->click();
    });
    home.cmdMain_Click(8);
    EXPECT_EQ(opened, "Access Subdirectories ...|" + last + "|SRV001.IDX");
    EXPECT_TRUE(home.isVisible());

    // Button 0, Data Configuration, Add: epoch SRV003 under BRIDGE\NORTH\DIRECT.
    whenModal<deskui::frmSysOption>([&](deskui::frmSysOption* s) {
        whenModal<deskui::frmTree>([&](deskui::frmTree* t) {
            EXPECT_EQ(t->windowTitle(), "System Configuration ...");
            whenModal<deskui::frmAddSurvey>([](deskui::frmAddSurvey* d) {
                EXPECT_EQ(control<QLabel>(*d, "lblRoot")->text(), "BRIDGE");
                EXPECT_EQ(control<QLabel>(*d, "lblLocation")->text(), "NORTH");
                control<QListWidget>(*d, "lstTypeMulti")->item(0)->setSelected(true);
                ASSERT_EQ(control<QListWidget>(*d, "lstEpoch")->count(), 1);   // SRV001 and SRV002 are in use
                emit control<QListWidget>(*d, "lstEpoch")->itemClicked(control<QListWidget>(*d, "lstEpoch")->item(0));
                control<QLineEdit>(*d, "txtHistory")->setText("Third epoch");
                control<QToolButton>(*d, "cmdOK")->click();
            });
            t->button(TreeButton::Add)->click();
            EXPECT_NE(t->form.tree.find("D:\\KALMOR\\BRIDGE\\NORTH\\DIRECT\\SRV003\\"), 0);
            // The tree is still the open screen; Home leaves it.
            QTimer::singleShot(50, t, [t] {
                EXPECT_EQ(QApplication::activeModalWidget(), t);
                EXPECT_TRUE(t->isVisible());
                t->button(TreeButton::Home)->click();
            });
        });
        control<QToolButton>(*s, "cmdData")->click();
    });
    home.cmdMain_Click(0);
    EXPECT_TRUE(fs::exists(bridge / "NORTH" / "DIRECT" / "SRV003" / "SRV003.IDX"));
    EXPECT_TRUE(fs::is_directory(bridge / "NORTH" / "ADJUST" / "SRV003"));
    EXPECT_NE(slurp(sample / "drive-d" / "KALMOR" / "INIT" / "BRIDGE.PTH").find("NORTH     DIRECT    SRV003"),
              std::string::npos);
    EXPECT_TRUE(home.isVisible());

    // Button 3 in path type 1: the SRV folder goes to the reduction screen's
    // stand-in, which names it and goes home.
    std::string reduction;
    whenModal<deskui::frmTree>([&](deskui::frmTree* t) {
        EXPECT_EQ(t->windowTitle(), "Data Reduction Directory Selection");
        whenModal<deskui::frmConstruct>([&](deskui::frmConstruct* c) {
            reduction = c->windowTitle().toStdString() + "|" + control<QLabel>(*c, "lblCaption")->text().toStdString();
            control<QPushButton>(*c, "cmdHome")->click();
        });
        t->button(TreeButton::OK)->click();
    });
    home.cmdMain_Click(3);
    EXPECT_NE(reduction.find("Data Reduction|"), std::string::npos) << reduction;
    // The tree went home from the survey just added: the last folder is now that survey.
    EXPECT_NE(reduction.find("Folder: D:\\KALMOR\\BRIDGE\\NORTH\\DIRECT\\SRV003\\"), std::string::npos) << reduction;
    EXPECT_TRUE(home.isVisible());
    EXPECT_TRUE(ui.shown.empty());
}

} // namespace
