// Gathering the observations of the builder's folders.
#include "builderFixture.h"

#include <cmath>

using namespace buildertest;

namespace {

// Each test starts from a loaded form whose weights were read; SetUp stops the test if either
// check fails, so the test bodies need not check again.
class GatherData : public BuilderTest {
protected:
    std::unique_ptr<desk::InputForm> form;

    void SetUp() override
    {
        BuilderTest::SetUp();
        // The Epochs line names the three data kinds whose sections follow in the input file; both
        // files are written before the form below is made and loaded.
        spit(windows / "kd_datatype.ini", "[Data Types]\r\nEpochs=DIRECT TRACKER DIST\r\n");
        // Laser has LinAngle1=1, which the zero-distance test needs and which makes the tracker's
        // horizontal sigma depend on distance. TS reads both the DIRECT and the DIST results, and
        // Theo reads only DIRECT.
        inputIni({"[Tracker]", "Number=1", "Name1=Laser", "Location1=TRACKER", "HAngle1=0.0005", "ZAngle1=0.0005",
                  "SDist1=0.00002", "LHAngle1=0.0005", "LZAngle1=0.0005", "LinAngle1=1",
                  // The epoch TRACKER shares the section of the input type (names are not case-sensitive).
                  "3dResFile=TOTALRES TRAK.RES", "[Total]", "Number=1",
                  "Name1=TS", "Location1=DIRECT DIST", "HAngle1=0.0003", "ZAngle1=0.0003", "SDist1=0.0005",
                  "HDist1=0", "LHAngle1=0", "LZAngle1=0", "LinAngle1=0", "[Height]", "Number=0", "[Angle]",
                  "Number=1", "Name1=Theo", "Location1=DIRECT", "HAngle1=0.0003", "ZAngle1=0.0004", "[Distance]",
                  "Number=0", "[Gyro]", "Number=0", "[Offset]", "Number=0", "[DIRECT]",
                  "3dResFile=ANGLERES REDIR.RES ZENITH.RES", "[DIST]",
                  "3dResFile=DISTANCERES SDIST.RES"});
        form = std::make_unique<desk::InputForm>();
        form->Load();
        ASSERT_TRUE(form->loaded);
        ASSERT_TRUE(form->weightsRead.ok);
    }

    // Creates the folder through folderD, writes each file into it through its native path, and
    // returns the path in the form the tree is given.
    std::string survey(const std::string& rel, std::vector<std::pair<std::string, std::string>> files)
    {
        const std::string f = folderD(rel);
        for (const auto& [name, text] : files)
            spit(native(rel) / name, text);
        return f;
    }
};

// One station ST1 sighting A and B, shared by the angle-only folder and the total-station folder.
const std::string kRedir = lines({"ST1", "A 0.00000", "B 12.30000", "QUIT"});
const std::string kZenith = lines({"ST1", "A 100.12330", "B 99.87654", "QUIT"});

// SRV3 holds no .RES file and is added under Theo a second time; its box and the non-matching box
// each take one scripted OK.
TEST_F(GatherData, EachEntryTakesTheFilesOfItsEpochs)
{
    const std::string theo = survey("K/DIRECT/SRV1", {{"REDIR.RES", kRedir}, {"ZENITH.RES", kZenith}});
    const std::string ts = survey("K/DIRECT/SRV2", {{"REDIR.RES", kRedir}, {"ZENITH.RES", kZenith},
                                                    {"SDIST.RES", lines({"ST1 A 25.5", "ST1 C 30"})}});
    // The last number of each tracker line is the distance: 12.5 on the second line, checked at
    // SDist below.
    const std::string laser = survey("K/TRACKER/SRV1", {{"TRAK.RES", lines({"T1 A 10 99 25", "T1 D 20 98 12.5"})}});
    const std::string none = survey("K/DIRECT/SRV3", {{"ST1.DIR", "x"}});
    form->tree.addFolder("Theo", theo);
    form->tree.addFolder("TS", ts);
    form->tree.addFolder("Laser", laser);
    form->tree.addFolder("Theo", none);
    ui.script = {"OK", "OK"};
    ASSERT_TRUE(form->GatherData());

    // Index 1 is the first type of its kind and Obs[2] is the second sight. B's zenith value comes
    // from ZENITH.RES and its sigma from Theo's ZAngle1.
    const auto& angle = form->obs.AngleObs[1];
    ASSERT_EQ(angle.Count, 2u);
    EXPECT_EQ(angle.Obs[2].ToName, "B");
    EXPECT_DOUBLE_EQ(angle.Obs[2].Value2, 99.87654);
    EXPECT_DOUBLE_EQ(angle.Obs[2].Sigma2, 0.0004);
    // The total station pairs A with its distance; B and C stay unpaired.
    const auto& total = form->obs.TotalObs[1];
    // Only A has both angles and a distance in SRV2: B has no distance, and C has no angles.
    ASSERT_EQ(total.Count, 1u);
    EXPECT_EQ(total.Obs[1].ToName, "A");
    EXPECT_DOUBLE_EQ(total.Obs[1].SDist, 25.5);
    EXPECT_DOUBLE_EQ(total.Obs[1].ZAngle, 100.1233);
    const auto& tracker = form->obs.TrackerObs[1];
    ASSERT_EQ(tracker.Count, 2u);
    EXPECT_DOUBLE_EQ(tracker.Obs[2].SDist, 12.5);
    // The expected sigma is the root sum of squares of AngleSigma for Laser's 0.0005 at 12.5 and a
    // fixed term, matched to within 1e-15.
    const double linear = desk::AngleSigma(0.0005, 12.5);
    EXPECT_NEAR(tracker.Obs[2].HAngleSigma, std::sqrt(linear * linear + 1e-10 / 12), 1e-15);

    // Folders in the order of the entries (Laser, TS, Theo); points and
    // stations in the order their names first appear.
    ASSERT_EQ(form->net.nPoints, 3u);
    // The laser folder comes first, giving A then D; B first appears after them in the
    // total-station and angle folders. A is sighted from all three folders, hence its HangCount of
    // 3.
    EXPECT_EQ(form->net.Points[2].Name, "D");
    EXPECT_EQ(form->net.Points[3].Name, "B");
    EXPECT_EQ(form->net.Points[1].HangCount, 3);
    ASSERT_EQ(form->net.nStations, 2u);
    EXPECT_EQ(form->net.Stations[1].Name, "T1");
    EXPECT_EQ(form->net.Stations[2].Name, "ST1");

    // GatherData still returns true with both boxes shown; the missing-files text names the empty
    // folder.
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].title, "Non Matching Data");
    EXPECT_EQ(ui.shown[0].text, "Distances and angles found that do not match.");
    EXPECT_EQ(ui.shown[1].text, "No *.RES file(s) exist in the choosen directory " + none +
                                    ".  Can not import any data.");
}

// Under Laser's linear weights, a distance of 0 stops the gathering with an error that names the
// stations and the folder, and no tracker observation is kept.
TEST_F(GatherData, AZeroDistanceUnderLinearWeightsNamesItsFolder)
{
    const std::string laser = survey("K/TRACKER/SRV1", {{"TRAK.RES", lines({"T1 A 10 99 0"})}});
    form->tree.addFolder("Laser", laser);
    ui.script = {"OK"};
    EXPECT_FALSE(form->GatherData());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("from T1 to A"), std::string::npos) << ui.shown[0].text;
    EXPECT_NE(ui.shown[0].text.find(laser), std::string::npos) << ui.shown[0].text;
    EXPECT_EQ(form->obs.TrackerObs[1].Count, 0u);
}

// Only the ticked database is read. Its name is stored upper-cased after an empty slot 0, and
// point B takes its coordinates from it (SourceKind 3, Z 3) while A stays at 0. No box is shown.
TEST_F(GatherData, TickedUserDatabasesGiveKnownCoordinates)
{
    const std::string theo = survey("K/DIRECT/SRV1", {{"REDIR.RES", kRedir}, {"ZENITH.RES", kZenith}});
    form->tree.addFolder("Theo", theo);
    spit(driveD / "C/pts.txt", lines({"B 1 2 3"}));
    desk::SaveUserDbList({{"D:\\C\\pts.txt", true}, {"D:\\C\\UNTICKED.BDD", false}});
    form->CheckCoordDirectory(0, true);
    ASSERT_TRUE(form->GatherData());
    // The path is read in upper case, as the screen's list is matched.
    EXPECT_EQ(form->UserDbNames, (std::vector<std::string>{"", "D:\\C\\PTS.TXT"}));
    EXPECT_EQ(form->net.Points[1].SourceKind, 0);
    EXPECT_EQ(form->net.Points[2].SourceKind, 3);
    EXPECT_DOUBLE_EQ(form->net.Points[2].Z, 3);
    EXPECT_TRUE(ui.shown.empty());
}

// A ticked user database whose drive was not connected when the screen
// loaded is kept in the list but not shown, and gives nothing: no box for a
// file the user could not see, the shown one read as before.
TEST_F(GatherData, ATickedUserDatabaseAwayWhenTheScreenLoadedGivesNothing)
{
    const std::string theo = survey("K/DIRECT/SRV1", {{"REDIR.RES", kRedir}, {"ZENITH.RES", kZenith}});
    spit(driveD / "C/pts.txt", lines({"B 1 2 3"}));
    desk::SaveUserDbList({{"Q:\\Field Drive\\Pillars.BDD", true}, {"D:\\C\\pts.txt", true}});
    // The list is saved before a new form is loaded, so Load sees both entries.
    form = std::make_unique<desk::InputForm>();
    form->Load();
    ASSERT_TRUE(form->loaded);
    form->tree.addFolder("Theo", theo);
    form->CheckCoordDirectory(0, true);
    ASSERT_TRUE(form->GatherData());
    EXPECT_EQ(form->UserDbNames, (std::vector<std::string>{"", "D:\\C\\PTS.TXT"}));
    EXPECT_EQ(form->net.Points[2].SourceKind, 3);
    EXPECT_TRUE(ui.shown.empty());
    // The unreachable entry stays in kd_input.ini with its tick flag 1.
    EXPECT_EQ(ReadINI("kd_input.ini", "User Database", "Names1"), "Q:\\Field Drive\\Pillars.BDD 1");
}

} // namespace
