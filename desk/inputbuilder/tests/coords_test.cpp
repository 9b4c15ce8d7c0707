// Known coordinates: the user's coordinate files and the point database.
#include "builderFixture.h"

#include "DataTree.h"
#include "kalmor/otherprogram.h"
#include "marlbank.h"

#include <cmath>
#include <memory>

using namespace buildertest;

namespace {

constexpr double R = 6372508.025;

// The rise of the sphere over its tangent plane at horizontal distance d,
// by the series of sqrt(d² + R²) - R.
double rise(double d) { return d * d / (2 * R) - std::pow(d, 4) / (8 * R * R * R); }

// The bias line: "BIAS" in columns 1-8, the values in 10-19, 22-31, 34-42.
const std::string kBias = std::string("BIAS    ") + " " + "  1000.000" + "  " + "  1000.000" + "  " + "    0.500";

class Coords : public BuilderTest {
protected:
    desk::NetNames net;
    std::vector<std::string> names{""};

    void SetUp() override
    {
        BuilderTest::SetUp();
        gCoordPath = "D:\\KALMOR\\COORD\\";
    }

    void point(const std::string& name)
    {
        desk::PointRec p;
        p.Name = name;
        p.InUse1 = p.InUse2 = p.InUse3 = true;
        net.Points.push_back(p);
        ++net.nPoints;
        names.push_back(name);
    }

    // An empty database folder for `location`, as a new location gets it.
    std::string database(const std::string& location)
    {
        const fs::path p = driveD / "KALMOR/COORD" / location;
        fs::create_directories(p);
        WriteCoordNew(p.string() + "/", location);
        return p.string() + "/";
    }

    void lookUp(std::vector<std::string> userDbs, std::vector<std::string> folders, std::vector<std::string> kinds)
    {
        userDbs.insert(userDbs.begin(), "");
        folders.insert(folders.begin(), "");
        kinds.insert(kinds.begin(), "");
        desk::UpdateCoordData(net, names, names.size() - 1, userDbs, userDbs.size() - 1, folders, folders.size() - 1,
                              kinds, kinds.size() - 1);
    }
};

TEST_F(Coords, ABddFileCorrectsHeightsBelow500AndKeepsTheOthers)
{
    spit(driveD / "C/NET.BDD", lines({"My network", kBias, "P1 1000 2000 499.9 0.1 0.2 0.3", "P2,1100,2000,500.0,0,0,0"}));
    std::vector<desk::PointRec> list;
    ASSERT_EQ(desk::ReadBddFile(list, "D:\\C\\", "NET.BDD"), 2u);
    EXPECT_EQ(list[1].Name, "P1");
    EXPECT_NEAR(list[1].Z, 499.9 + rise(1000) + 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(list[1].Angle3, 0.3);
    EXPECT_EQ(list[1].SourceKind, 4);
    EXPECT_DOUBLE_EQ(list[2].Z, 500.0);
    EXPECT_DOUBLE_EQ(list[2].X, 1100);
    EXPECT_TRUE(ui.shown.empty());

    // Geod alone: the distance is taken from the bias point.
    desk::PointRec p;
    p.X = 3000;
    p.Y = 4000;
    p.Z = 10;
    desk::Geod(p, 0, 0, -1);
    EXPECT_NEAR(p.Z, 10 + rise(5000) - 1, 1e-9);
}

TEST_F(Coords, GenericFilesTakeFourOrSevenFields)
{
    spit(driveD / "C/PTS.TXT", lines({"p3 3000 4000 105", "P4\t3100.5 4000.25 106.125 1 2 3"}));
    std::vector<desk::PointRec> list;
    ASSERT_EQ(desk::ReadGenFile(list, "D:\\C\\", "PTS.TXT"), 2u);
    EXPECT_EQ(list[1].Name, "P3");
    EXPECT_EQ(list[1].SourceKind, 3);
    EXPECT_DOUBLE_EQ(list[2].Z, 106.125);
    EXPECT_EQ(list[2].Yaw, 0);
    EXPECT_EQ(list[2].Angle3, 0);
}

TEST_F(Coords, EachFaultyFileSaysWhyAndGivesNothing)
{
    spit(driveD / "C/NOBIAS.BDD", lines({"title", "BIAX 1 2 3", "P1 1 2 3 0 0 0"}));
    spit(driveD / "C/SHORT.BDD", lines({"title", kBias, "P1 1 2 3 0 0 0", "P2 1 2 3 0 0"}));
    spit(driveD / "C/FIVE.TXT", lines({"P1 1 2 3", "P2 1 2 3 4"}));
    struct Case {
        const char* file;
        bool bdd;
        const char* title;
        const char* text;
    } cases[] = {
        {"NONE.BDD", true, "File Not Found", "File NONE.BDD does not exist in the choosen path!"},
        {"NONE.TXT", false, "File Not Found", "File NONE.TXT does not exist in the choosen path!"},
        {"NOBIAS.BDD", true, "Bias Not Found", "Bias does not exist in file NOBIAS.BDD!"},
        {"SHORT.BDD", true, "Problem Reading File", "Problem reading from SHORT.BDD!"},
        {"FIVE.TXT", false, "Problem Reading File", "Problem reading from FIVE.TXT!"},
    };
    for (const Case& c : cases) {
        ui.shown.clear();
        ui.script = {"OK"};
        std::vector<desk::PointRec> list(1);
        const size_t n =
            c.bdd ? desk::ReadBddFile(list, "D:\\C\\", c.file) : desk::ReadGenFile(list, "D:\\C\\", c.file);
        EXPECT_EQ(n, 0u) << c.file;
        ASSERT_EQ(ui.shown.size(), 1u) << c.file;
        EXPECT_EQ(ui.shown[0].title, c.title);
        EXPECT_EQ(ui.shown[0].text, c.text);
    }
}

TEST_F(Coords, UserDatabasesComeFirstAndTheFirstFileWins)
{
    spit(driveD / "C/NET.BDD", lines({"title", kBias, "P1 1 2 600 0 0 0"}));
    // Read as a generic file: no ".BDD" in its path.
    spit(driveD / "C/MORE.DAT", lines({"P1 9 9 9", "P2 5 6 7"}));
    database("NORTH");
    point("P1");
    point("P2");
    // Every name is found in the files: the database is not asked (its
    // files would be missing).
    lookUp({"D:\\C\\NET.BDD", "D:\\C\\MORE.DAT"}, {"BRIDGE\\GONE"}, {"3 Dimensional"});
    EXPECT_DOUBLE_EQ(net.Points[1].Z, 600);
    EXPECT_EQ(net.Points[1].SourceKind, 4);
    EXPECT_DOUBLE_EQ(net.Points[2].Y, 6);
    EXPECT_EQ(net.Points[2].SourceKind, 3);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Coords, EachKindSetsOnlyWhatItStoresAndTheLaterSourceWins)
{
    const std::string north = database("NORTH");
    const std::string south = database("SOUTH");
    // P5 as a 3-D point and as a benchmark; P6 in both folders; the database
    // keeps names blank-padded, matched trimmed.
    marlbank::Databases().Update(north, marlbank::dbDim3, "P5", "1/2/99", 500, 600, 70);
    marlbank::Databases().Update(north, marlbank::dbDim1, "P5", "1/2/99", 0, 0, 71.5);
    marlbank::Databases().Update(north, marlbank::dbDim2, "P6", "1/2/99", 10, 20);
    marlbank::Databases().Update(south, marlbank::dbDimI, "P6", "1/2/99", 11, 21, 31, 0, 0, 0, 0, 0.25, 0.5);
    spit(driveD / "C/PTS.TXT", lines({"P7 1 2 3"}));
    point("P5");
    point("P6");
    point("P7");
    point("P8");
    lookUp({"D:\\C\\PTS.TXT"}, {"BRIDGE\\NORTH", "BRIDGE\\SOUTH"}, {"3 Dimensional", "Monuments", "Benchmarks", "Ideals"});

    const desk::PointRec& p5 = net.Points[1];
    EXPECT_DOUBLE_EQ(p5.X, 500);
    EXPECT_DOUBLE_EQ(p5.Y, 600);
    EXPECT_DOUBLE_EQ(p5.Z, 71.5);
    EXPECT_EQ(p5.SourceKind, 1);
    const desk::PointRec& p6 = net.Points[2];
    EXPECT_DOUBLE_EQ(p6.X, 11);
    EXPECT_DOUBLE_EQ(p6.Y, 21);
    EXPECT_DOUBLE_EQ(p6.Z, 31);
    EXPECT_DOUBLE_EQ(p6.Pitch, 0.5);
    EXPECT_EQ(p6.SourceKind, 4);
    EXPECT_EQ(net.Points[3].SourceKind, 3);
    EXPECT_EQ(net.Points[4].SourceKind, 0);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Coords, AMissingDatabaseFolderGoesToTheErrorRoutine)
{
    point("P1");
    ui.script = {"Cancel"};
    lookUp({}, {"BRIDGE\\GONE", "BRIDGE\\NORTH"}, {"Benchmarks"});
    // Cancel leaves: the second folder is not searched.
    ASSERT_EQ(ui.count("msgbox"), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("basInput-UpdateCoordData"), std::string::npos) << ui.shown[0].text;
    EXPECT_EQ(net.Points[1].SourceKind, 0);
}

// Another program's update of the location at work (its unit holds the
// folder's lock): the look-up says so after two seconds in the box every
// wait for a folder's lock shows. Cancel goes to the error routine naming
// the folder, and nothing is taken for the point: the database was not
// read, which is not a database without it.
TEST_F(Coords, AnUpdateAtWorkIsSaidAndCancelledNamingTheFolder)
{
    const std::string north = database("NORTH");
    marlbank::Databases().Update(north, marlbank::dbDim1, "P1", "1/2/99", 0, 0, 71.5);
    point("P1");
    const auto unit = std::make_shared<marlbank::Databases>();
    testsupport::OtherProgram update(0, 0, [&] {
        unit->BeginUnit(north);
        return true;
    });
    ui.script = {"Cancel", "OK"};
    lookUp({}, {"BRIDGE\\NORTH"}, {"Benchmarks"});
    EXPECT_EQ(update.end(), 0) << "the look-up waited for the update without a word";
    ASSERT_EQ(ui.count("msgbox"), 2u);
    EXPECT_EQ(ui.shown[0].title, "Folder In Use");
    EXPECT_EQ(ui.shown[0].detail, "RetryCancel,Exclamation");
    EXPECT_EQ(ui.shown[1].title, "Program Error");
    EXPECT_NE(ui.shown[1].text.find("The folder D:\\KALMOR\\COORD\\NORTH is being changed by another program: "
                                    "waiting for it was cancelled, nothing was read."),
              std::string::npos)
        << ui.shown[1].text;
    EXPECT_EQ(net.Points[1].SourceKind, 0);
    EXPECT_DOUBLE_EQ(net.Points[1].Z, 0);
}

} // namespace
