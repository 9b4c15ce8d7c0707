// The point-database screens as a user reaches them: home button 7, the
// database menu, the update screen storing an update file in a location's
// database, back to the menu and home.
#include "runnerFixture.h"
#include "folderTreeFixture.h"

#include "DataTree.h"
#include "dbForms.h"
#include "deskGlobals.h"
#include "marlbank.h"

#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace runnertest;
using foldertest::whenModal;
using plat::fromQ;

namespace {

class DbWindowTest : public RunnerTest {
protected:
    std::string savedCoord;
    std::vector<PthRec> savedModel;
    int savedCount = 0;

    void SetUp() override
    {
        RunnerTest::SetUp();
        installIni();
        savedCoord = gCoordPath;
        savedModel = gTreeModel;
        savedCount = gTreeModelCount;
        gCoordPath = "D:\\COORD\\";
        gTreeModel.assign(3, {});
        gTreeModel[1].Root = "P";
        gTreeModel[1].Location = "BRIDGE";
        gTreeModel[2].Root = "P";
        gTreeModel[2].Location = "TUNNEL";
        gTreeModelCount = 2;
        fs::create_directories(driveD / "COORD" / "BRIDGE");
        WriteCoordNew("D:\\COORD\\BRIDGE\\", "BRIDGE");
    }
    void TearDown() override
    {
        gCoordPath = savedCoord;
        gTreeModel = savedModel;
        gTreeModelCount = savedCount;
        desk::screenLinks() = {};
        RunnerTest::TearDown();
    }
};

TEST_F(DbWindowTest, HomeButtonSevenLeadsToAnUpdateOfTheChosenLocation)
{
    spit(adjust / "NET.DBS", "12-31-99  NORTH     NET1\r\n"
                             "T1        0.0         0.0         0.0         1010.12300  1020.45600   102.50000  "
                             "45.5 0.00250 0.00150 0.00300\r\n");
    deskui::frmMain home;
    deskui::InstallDatabaseScreens(home);
    home.show();
    std::string menuTitle, updateTitle, directory, file;
    int nodes = 0;
    bool homeHidden = false;
    whenModal<deskui::frmDbOption>([&](deskui::frmDbOption* m) {
        menuTitle = fromQ(m->windowTitle());
        homeHidden = !home.isVisible();
        m->cmdUpdate->click();
    });
    whenModal<deskui::frmDbUpdate>([&](deskui::frmDbUpdate* u) {
        updateTitle = fromQ(u->windowTitle());
        for (QTreeWidgetItemIterator it(u->trvDirectory); *it; ++it)
            ++nodes;
        QTreeWidgetItem* bridge = u->node("DATABASE\\P\\BRIDGE\\");
        ASSERT_NE(bridge, nullptr);
        emit u->trvDirectory->itemClicked(bridge, 0);
        directory = fromQ(u->lblDirectory->text());
        u->options[3]->click();
        ui.script = {"D:\\SURV\\ADJUST\\NET.DBS"};
        u->cmdBrowse->click();
        file = fromQ(u->lblUpDateFile->text());
        ui.script = {"OK"};
        u->cmdUpdate->click();
        whenModal<deskui::frmDbOption>([](deskui::frmDbOption* m) { m->cmdHome->click(); });
        u->cmdGoBack->click();
    });
    home.cmdMain_Click(7);
    EXPECT_TRUE(homeHidden);
    EXPECT_EQ(menuTitle, "Coordinate Database Options");
    EXPECT_EQ(updateTitle, "Database Coordinate Update");
    EXPECT_EQ(nodes, 4);   // the root, the choice, two locations
    EXPECT_EQ(directory, "DATABASE\\P\\BRIDGE\\");
    EXPECT_EQ(file, "D:\\SURV\\ADJUST\\NET.DBS");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Update Complete|Update complete"});
    EXPECT_TRUE(home.isVisible());
    const auto t1 = marlbank::Databases().Find((driveD / "COORD" / "BRIDGE").string() + "/", marlbank::dbDim3, "T1");
    ASSERT_TRUE(t1);
    EXPECT_DOUBLE_EQ(t1->ZCoord, 1010.123);
    EXPECT_DOUBLE_EQ(t1->Elevation, 102.5);
    EXPECT_TRUE(fs::exists(driveD / "COORD" / "BRIDGE" / "Backup 3DIM.DAT"));
}

} // namespace
