// The builder screen as a user drives it: from home button 4 on the sample
// installation, through the folder tree in its input mode, and back home.
#include "fieldForms.h"
#include "folderTreeFixture.h"
#include "inputForms.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace foldertest;
using desk::TreeButton;

namespace {

std::vector<std::string> texts(QListWidget* l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i)
        out.push_back(l->item(i)->text().toStdString());
    return out;
}

std::vector<std::string> children(QTreeWidget* t, const std::string& type)
{
    std::vector<std::string> out;
    QTreeWidgetItem* root = t->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->text(0).toStdString() == type)
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                out.push_back(root->child(i)->child(j)->text(0).toStdString());
    return out;
}

TEST_F(FolderTreeTest, TheScreenListsLocationsAsTheModelHoldsThem)
{
    const fs::path sample = root / "sample";
    ASSERT_TRUE(startSample(sample));
    gTreeModel.assign(5, {});
    const char* locations[] = {"", "NORTH", "NORTH", "SOUTH", "NORTH"};
    for (int i = 1; i <= 4; ++i) {
        gTreeModel[static_cast<size_t>(i)].Root = "BRIDGE";
        gTreeModel[static_cast<size_t>(i)].Location = locations[i];
    }
    gTreeModelCount = 4;
    deskui::frmInput screen;
    EXPECT_EQ(screen.windowTitle(), "TARN Input File Creation");
    EXPECT_EQ(texts(screen.lstCoordDirectorys),
              (std::vector<std::string>{"User Defined", "BRIDGE\\NORTH", "BRIDGE\\SOUTH", "BRIDGE\\NORTH"}));
    EXPECT_EQ(texts(screen.lstCoordTypes),
              (std::vector<std::string>{"3 Dimensional", "Monuments", "Benchmarks", "Ideals"}));
    // The repository's kd_input.ini: its five entries, each a data type.
    ASSERT_EQ(screen.icmbInput->count(), 5);
    EXPECT_EQ(screen.icmbInput->currentIndex(), 0);
    EXPECT_EQ(screen.icmbDimension->currentText(), "3 Dimension");
    EXPECT_EQ(screen.trvInput->topLevelItem(0)->childCount(), 5);
    EXPECT_TRUE(screen.form.weightsRead.ok);
    EXPECT_FALSE(screen.fraUserDbaseFiles->isEnabled());
    screen.lstCoordDirectorys->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(screen.fraUserDbaseFiles->isEnabled());
    EXPECT_TRUE(screen.cmdBrowse->isEnabled());
    EXPECT_FALSE(screen.cmdEdit->isEnabled());
    // Clicking a data type's node makes it the one to import.
    QTreeWidgetItem* distances = screen.trvInput->topLevelItem(0)->child(4);
    ASSERT_EQ(distances->text(0), "Distances");
    emit screen.trvInput->itemClicked(distances, 0);
    QApplication::processEvents();
    EXPECT_EQ(screen.icmbInput->currentText(), "Distances");
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FolderTreeTest, HomeButtonFourImportsAnSrvFolderThroughTheTree)
{
    const fs::path sample = root / "sample";
    ASSERT_TRUE(startSample(sample));
    // The sample survey reduced, then measured again.
    const fs::path srv = sample / "drive-d" / "KALMOR" / "BRIDGE" / "NORTH" / "DIRECT" / "SRV001";
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(2);
    spit(srv / "REDIR.RES", "ST1\r\nQUIT\r\n");
    spit(srv / "ZENITH.RES", "ST1\r\nQUIT\r\n");
    spit(srv / "ST1.DIR", "raw\r\n");
    fs::last_write_time(srv / "REDIR.RES", base);
    fs::last_write_time(srv / "ZENITH.RES", base);
    fs::last_write_time(srv / "ST1.DIR", base + std::chrono::minutes(30));
    const std::string folder = "D:\\KALMOR\\BRIDGE\\NORTH\\DIRECT\\SRV001\\";

    deskui::frmMain home;
    deskui::InstallFolderScreens(home);
    deskui::InstallInputScreens(home);
    home.show();
    EXPECT_TRUE(home.Activated());

    std::string treeSeen;
    std::vector<std::string> imported;
    bool hiddenDuringTree = false;
    whenModal<deskui::frmInput>([&](deskui::frmInput* s) {
        EXPECT_FALSE(home.isVisible());
        EXPECT_EQ(s->sbrPanels[0]->text(), "Choose data type to import");
        EXPECT_EQ(s->sbrPanels[1]->text(), "Kalmor");
        EXPECT_TRUE(s->mnuKalmor->isChecked());
        s->icmbInput->setCurrentIndex(s->icmbInput->findText("Theodolite"));
        whenModal<deskui::frmTree>([&](deskui::frmTree* t) {
            hiddenDuringTree = !s->isVisible();
            treeSeen = t->windowTitle().toStdString() + "|" + t->lblDirectory->text().toStdString();
            EXPECT_TRUE(t->button(TreeButton::OK)->isVisible());
            t->button(TreeButton::OK)->click();
        });
        ui.script = {"OK"};   // the date check's message
        s->cmdImport->click();
        EXPECT_TRUE(s->isVisible());
        imported = children(s->trvInput, "Theodolite");
        s->cmdHome->click();
    });
    home.cmdMain_Click(4);

    EXPECT_EQ(treeSeen, "Input Theodolite field data from|" + folder);
    EXPECT_TRUE(hiddenDuringTree);
    EXPECT_EQ(imported, (std::vector<std::string>{folder}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Newer Dates");
    EXPECT_EQ(ui.shown[0].text, "Some files with extension DIR are newer than the *.RES files.  May need to update "
                                "by running data reductions.");
    EXPECT_TRUE(home.isVisible());
}

TEST_F(FolderTreeTest, TheReductionScreensInputButtonOpensTheBuilder)
{
    const fs::path sample = root / "sample";
    ASSERT_TRUE(startSample(sample));
    deskui::frmMain home;
    deskui::InstallFolderScreens(home);
    deskui::InstallFieldScreens(home);
    deskui::InstallInputScreens(home);
    bool opened = false;
    whenModal<deskui::frmReduce>([&](deskui::frmReduce* r) {
        whenModal<deskui::frmInput>([&](deskui::frmInput* s) {
            opened = true;
            s->cmdHome->click();
        });
        r->cmdInputCreator->click();
    });
    deskui::ShowReduce(&home, "D:\\KALMOR\\BRIDGE\\NORTH\\DIRECT\\SRV001\\");
    EXPECT_TRUE(opened);
    EXPECT_TRUE(home.isVisible());
}

} // namespace
