// The road a user takes on the sample installation: the system options open
// the calibration tree, which adds an epoch the reduction screen's
// calibration list then holds; home button 1 shows the download folder.
#include "folderTreeFixture.h"
#include "FormControls.h"

#include "calibForms.h"

#include <QListWidget>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>

using formtest::control;

using namespace foldertest;

namespace {

TEST_F(FolderTreeTest, SampleCalibrationsAndDownloadsFromTheHomeMenu)
{
    const fs::path sample = root / "sample";
    ASSERT_TRUE(useSample(sample));
    std::vector<desk::IniInstallStep> done;
    desk::InstallIniFiles(WindowsDir(), dist(), done);
    ASSERT_TRUE(desk::InitializeGolbals());
    gIniError = false;
    const fs::path calib = sample / "drive-d" / "KALMOR" / "CALIB";

    deskui::frmMain home;
    deskui::InstallFolderScreens(home);
    deskui::InstallCalibScreens(home);
    home.show();
    home.Activated();

    // Button 0, Calibration Configuration: THEO with CAL1; Add CAL2 from it.
    std::vector<std::string> shown;
    whenModal<deskui::frmSysOption>([&](deskui::frmSysOption* s) {
        whenModal<deskui::frmCalibTree>([&](deskui::frmCalibTree* t) {
            QTreeWidgetItem* top = control<QTreeWidget>(*t, "trvDirectory")->topLevelItem(0);
            for (int i = 0; i < top->childCount(); ++i)
                shown.push_back(top->child(i)->text(0).toStdString());
            ASSERT_TRUE(t->clickNode("D:\\KALMOR\\CALIB\\THEO\\CAL1\\"));
            EXPECT_EQ(control<QListWidget>(*t, "lsvFiles")->count(), 1);
            whenModal<deskui::frmAddCalib>([](deskui::frmAddCalib* d) {
                ASSERT_EQ(control<QListWidget>(*d, "lstEpoch")->count(), 1);
                emit control<QListWidget>(*d, "lstEpoch")->itemClicked(control<QListWidget>(*d, "lstEpoch")->item(0));
                control<QToolButton>(*d, "cmdOK")->click();
            });
            control<QToolButton>(*t, "cmdAdd")->click();
            EXPECT_NE(t->form.tree.find("D:\\KALMOR\\CALIB\\THEO\\CAL2\\"), 0);
            // The tree is still the open screen; Home leaves it.
            QTimer::singleShot(50, t, [t] {
                EXPECT_EQ(QApplication::activeModalWidget(), t);
                control<QToolButton>(*t, "cmdHome")->click();
            });
        });
        control<QToolButton>(*s, "cmdCalib")->click();
    });
    home.cmdMain_Click(0);
    EXPECT_EQ(shown, std::vector<std::string>{"Theodolites"});
    EXPECT_TRUE(fs::is_directory(calib / "THEO" / "CAL2"));
    EXPECT_TRUE(home.isVisible());
    // What the Directions tab of the reduction screen reads: its calibration
    // type and the epochs of that type in CALIB.PTH.
    EXPECT_EQ(ReadINI("kd_datatype.ini", "File Types", "DIR_Calib"), "THEO");
    std::vector<PthRec> records;
    const int n = ReadPthFile(records, gInitPath, "CALIB.PTH");
    std::vector<std::string> epochs;
    for (int i = 1; i <= n; ++i)
        if (records[static_cast<size_t>(i)].Location == "THEO")
            epochs.push_back(records[static_cast<size_t>(i)].DataType);
    EXPECT_EQ(epochs, (std::vector<std::string>{"CAL1", "CAL2"}));

    // Button 1: the download screen, modeless, lists the download folder.
    home.cmdMain_Click(1);
    EXPECT_FALSE(home.isVisible());
    deskui::frmDownload* screen = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<deskui::frmDownload*>(w); d && d->isVisible())
            screen = d;
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> files;
    for (int i = 0; i < control<QListWidget>(*screen, "lstFiles")->count(); ++i)
        files.push_back(control<QListWidget>(*screen, "lstFiles")->item(i)->text().toStdString());
    EXPECT_NE(std::find(files.begin(), files.end(), "STATIONS.TXT"), files.end());
    ASSERT_TRUE(screen->clickOption("PROGRAMS"));
    EXPECT_EQ(control<QListWidget>(*screen, "lstFiles")->count(), 3);
    QPointer<deskui::frmDownload> watched(screen);
    control<QToolButton>(*screen, "cmdHome")->click();
    EXPECT_TRUE(home.isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(ui.shown.empty());
}

} // namespace
