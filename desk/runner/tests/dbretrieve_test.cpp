// The retrieval screen's logic: the bias file and the work list as the
// screen reads them, the checks before a listing, the listing itself in
// metres and inches, and copying, printing and editing the listing; grid
// networks stored by the update screen and listed as their records hold them.
#include "runnerFixture.h"

#include "kalmor/anotheruser.h"
#include "kalmor/otherprogram.h"

#include "DataTree.h"
#include "basGeneral.h"
#include "deskGlobals.h"
#include "engineListing.h"
#include "marlbank.h"
#include "pointDatabase.h"
#include "roadNetwork.h"
#include "tarnRunner.h"
#include "kalmor/format.h"
#include "kalmor/printed.h"

#include <chrono>
#include <deque>
#include <memory>
#include <sstream>
#include <thread>

using namespace runnertest;

namespace {

using Form = desk::DbRetrieveForm;

class RetrieveTest : public RunnerTest {
protected:
    fs::path bridge, init, work, temp;
    std::string saved[4];

    void SetUp() override
    {
        RunnerTest::SetUp();
        installIni();
        std::string* globals[] = {&gCoordPath, &gInitPath, &gWorkPath, &gTempPath};
        for (int i = 0; i < 4; ++i)
            saved[i] = *globals[i];
        gCoordPath = "D:\\COORD\\";
        gInitPath = "D:\\INIT\\";
        gWorkPath = "D:\\WORK\\";
        gTempPath = "D:\\TEMP\\";
        bridge = driveD / "COORD" / "BRIDGE";
        init = driveD / "INIT";
        work = driveD / "WORK";
        temp = driveD / "TEMP";
        for (const auto& d : {bridge, init, work, temp})
            fs::create_directories(d);
        WriteCoordNew("D:\\COORD\\BRIDGE\\", "BRIDGE");
    }
    void TearDown() override
    {
        std::string* globals[] = {&gCoordPath, &gInitPath, &gWorkPath, &gTempPath};
        for (int i = 0; i < 4; ++i)
            *globals[i] = saved[i];
        RunnerTest::TearDown();
    }
    std::string native() const { return bridge.string() + "/"; }

    // A form on BRIDGE with the kind chosen and the other options as loaded.
    Form formOn(Form::Kind kind)
    {
        Form form;
        form.Load();
        form.ClickNode("DATABASE\\P\\BRIDGE\\");
        form.ChooseKind(kind);
        return form;
    }
};

constexpr double kInch = 0.0254;

// The numbers of the listing's row for a point: z, x, y (3-D).
std::vector<double> rowOf(const std::string& listing, const std::string& name)
{
    for (const auto& line : lines(listing)) {
        std::istringstream in(line);
        std::string first, date;
        if (in >> first >> date && first == name) {
            std::vector<double> v(3);
            in >> v[0] >> v[1] >> v[2];
            return v;
        }
    }
    return {};
}

TEST_F(RetrieveTest, BiasRowOfTheLocationElseStandardElseNone)
{
    struct Case {
        const char* what;
        const char* location;
        std::string file;
        bool found;
        desk::BiasValues bias;
    };
    const std::string std = "STDBIAS  0.1 0.2 0.3 0.4 9 9 9\r\n";
    const Case cases[] = {
        {"own row", "BRIDGE", "; comment\r\nBRIDGE   1.5,2.5 3.5\t4.5 7 7\r\n" + std, true, {0, 1.5, 2.5, 3.5, 4.5}},
        {"standard row", "TUNNEL", "BRIDGE   1 2 3 4\r\n" + std, true, {0, 0.1, 0.2, 0.3, 0.4}},
        {"lower-case code", "bridge", std + "bridge   1 2 3 4\r\n", true, {0, 1, 2, 3, 4}},
        {"short row passed over", "BRIDGE", "BRIDGE   1 2 3\r\n" + std + "BRIDGE   5 6 7 8\r\n", true, {0, 5, 6, 7, 8}},
        {"comments and blank-led lines", "BRIDGE", ";BRIDGE 1 2 3 4\r\n BRIDGE  1 2 3 4\r\n\r\n", false,
         {0, 9, 9, 9, 9}},
        {"neither", "TUNNEL", "BRIDGE   1 2 3 4\r\nSTDBIAS  1 2 3\r\n", false, {0, 9, 9, 9, 9}},
    };
    for (const auto& c : cases) {
        spit(init / "BIAS.STR", c.file);
        desk::BiasValues bias{0, 9, 9, 9, 9};
        EXPECT_EQ(desk::ReadBiasFile(c.location, bias), c.found) << c.what;
        EXPECT_EQ(bias, c.bias) << c.what;
    }
    EXPECT_TRUE(boxes().empty());
    // A missing file is reported, and nothing is found.
    fs::remove(init / "BIAS.STR");
    ui.script = {"OK"};
    desk::BiasValues bias{};
    EXPECT_FALSE(desk::ReadBiasFile("BRIDGE", bias));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("Program Error|Error : 53", 0), 0u) << boxes()[0];
}

TEST_F(RetrieveTest, WorkListGivesTrimmedEightCharacterNames)
{
    std::vector<std::string> names{"kept"};
    EXPECT_EQ(desk::ReadWorkListFile(names), -1);
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
    spit(work / "WORK.LST", "");
    EXPECT_EQ(desk::ReadWorkListFile(names), 0);
    spit(work / "WORK.LST", "T1\r\n  T2  \r\nLONGNAME99\r\nSEVEN77 X\r\n");
    EXPECT_EQ(desk::ReadWorkListFile(names), 4);
    EXPECT_EQ(names, (std::vector<std::string>{"", "T1", "T2", "LONGNAME", "SEVEN77"}));
}

TEST_F(RetrieveTest, SettingsAreCheckedInOrderAndNameTheListing)
{
    Form form;
    form.Load();
    EXPECT_EQ(form.lblDirectory, "DATABASE\\");
    EXPECT_EQ(form.unit, Form::Meters);
    EXPECT_EQ(form.coords, Form::Current);
    EXPECT_EQ(form.kind, desk::DbUpdateForm::None);
    std::string dir = "DATABASE\\P\\BRIDGE\\", folder, listing, base;
    int units = 0, dimension = 0;
    ui.script = {"OK", "OK", "OK", "OK"};
    form.coords = Form::NoCoords;
    EXPECT_FALSE(form.SetupRetrieve(dir, folder, listing, base, units, dimension));
    form.coords = Form::All;
    form.unit = Form::NoUnit;
    EXPECT_FALSE(form.SetupRetrieve(dir, folder, listing, base, units, dimension));
    form.unit = Form::Feet;
    EXPECT_FALSE(form.SetupRetrieve(dir, folder, listing, base, units, dimension));
    form.kind = desk::DbUpdateForm::Monument;
    std::string choice = "DATABASE\\P\\";
    EXPECT_FALSE(form.SetupRetrieve(choice, folder, listing, base, units, dimension));
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "Missing Coordinate Data|Must select an option from the Coordinate Date box.  Either to "
                           "retreive all coordinates or just the current coordinates",
                           "Missing Units Data|Must select an option from the Units box.  Either meters, inches, or feet.",
                           "Missing Date Type Data|Must select an option from the Data Type box.  Either benchmark, "
                           "monuments, ideals, or 3-dimensional",
                           "Location Incomplete|Selected location not valid.  Please complete."}));
    struct Case {
        desk::DbUpdateForm::Kind kind;
        int dimension;
        const char* listing;
        const char* base;
    };
    const Case cases[] = {{desk::DbUpdateForm::Benchmark, 1, "BNCHMARK.OUT", "BNCHMARK"},
                          {desk::DbUpdateForm::Monument, 2, "MONUMENT.OUT", "MONUMENT"},
                          {desk::DbUpdateForm::Ideals, 4, "IDEAL.OUT", "IDEAL"},
                          {desk::DbUpdateForm::ThreeDim, 3, "3DIM.OUT", "3DIM"}};
    for (const auto& c : cases) {
        form.kind = c.kind;
        dir = "DATABASE\\P\\BRIDGE\\";
        ASSERT_TRUE(form.SetupRetrieve(dir, folder, listing, base, units, dimension)) << c.listing;
        EXPECT_EQ(dir, "BRIDGE\\");
        EXPECT_EQ(folder, "D:\\COORD\\BRIDGE\\");
        EXPECT_EQ(dimension, c.dimension);
        EXPECT_EQ(listing, c.listing);
        EXPECT_EQ(base, c.base);
        EXPECT_EQ(units, 3);
        EXPECT_EQ(form.lblOutputFile, std::string("D:\\TEMP\\") + c.listing);
    }
    EXPECT_EQ(boxes().size(), 4u);
}

TEST_F(RetrieveTest, ListingInMetresShowsStoredValuesInInchesLessTheBias)
{
    marlbank::Databases db;
    db.Update(native(), marlbank::dbDim3, "T1", "010199", 1010.5, 1020.25, 102.5, 45, 0.001, 0.002, 0.003);
    db.Update(native(), marlbank::dbDim3, "T2", "010199", 1045.5, 1012.25, 98.75);
    db.Update(native(), marlbank::dbDim3, "T1", "020199", 1010.75, 1020.5, 102.25);
    spit(init / "BIAS.STR", "STDBIAS  0 0 0 0\r\nbridge   0.0254 0.254 0.0127 0.5\r\n");

    Form form = formOn(desk::DbUpdateForm::ThreeDim);
    ASSERT_TRUE(form.Retrieve());
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(form.outputShown);
    EXPECT_EQ(form.status, "Retreival Complete");
    EXPECT_EQ(form.lblOutputFile, "D:\\TEMP\\3DIM.OUT");
    // The work list is the kind's name list.
    EXPECT_EQ(slurp(work / "WORK.LST"), slurp(bridge / "3DIM.LST"));
    const std::string metres = slurp(temp / "3DIM.OUT");
    EXPECT_EQ(rowOf(metres, "T1"), (std::vector<double>{1010.75, 1020.5, 102.25}));
    EXPECT_EQ(rowOf(metres, "T2"), (std::vector<double>{1045.5, 1012.25, 98.75}));
    EXPECT_EQ(lines(metres).at(3), "     Bias constants z= 0.02540 x= 0.25400 y= 0.01270 included");

    form.ChooseUnit(Form::Inches);
    EXPECT_FALSE(form.outputShown);
    ASSERT_TRUE(form.Retrieve());
    const std::string inches = slurp(temp / "3DIM.OUT");
    const auto t1 = rowOf(inches, "T1");
    ASSERT_EQ(t1.size(), 3u);
    EXPECT_NEAR(t1[0], (1010.75 - 0.0254) / kInch, 1e-5);
    EXPECT_NEAR(t1[1], (1020.5 - 0.254) / kInch, 1e-5);
    EXPECT_NEAR(t1[2], (102.25 - 0.0127) / kInch, 1e-5);

    // All coordinates: both records of T1, the newer first.
    form.ChooseUnit(Form::Meters);
    form.ChooseCoords(Form::All);
    ASSERT_TRUE(form.Retrieve());
    size_t t1Rows = 0;
    std::string firstDate;
    for (const auto& line : lines(slurp(temp / "3DIM.OUT")))
        if (line.rfind("T1 ", 0) == 0 && t1Rows++ == 0)
            firstDate = plat::trim(line.substr(9, 6));
    EXPECT_EQ(t1Rows, 2u);
    EXPECT_EQ(firstDate, "020199");
}

// A plane run holds its heights and adjusts none: its update file must
// never reach the stored heights. The control stands in the database in
// 3-D; after a plane run of the network, its Dbase Update export and the
// 3-D update of that file, the retrieval still lists the control at its
// stored heights and no target at all.
TEST_F(RetrieveTest, APlaneRunsUpdateFileKeepsTheStoredHeights)
{
    spit(init / "BIAS.STR", "STDBIAS  0 0 0 0\r\n");
    {
        marlbank::Databases db;
        for (const roadtest::Point& s : roadtest::kStations)
            db.Update(native(), marlbank::dbDim3, s.name, "010199", s.x, s.y, s.z + 315.25);
    }
    const std::string stored = slurp(bridge / "3DIM.DAT");
    // The survey NET1 of location BRIDGE: its update file is the location's.
    const fs::path net1 = driveD / "SURV" / "BRIDGE" / "ADJUST" / "NET1";
    fs::create_directories(net1);
    std::string network;
    for (const std::string& line : roadtest::sampleNetwork())
        network += line + "\r\n";
    spit(net1 / "NET.INP", network);
    spit(net1 / "NET.PAR", "Itermax       10\r\nValstop       0.00001\r\nDimension     2\r\n");
    desk::DriverLibrary() = SOREL_LIBRARY;
    desk::TarnForm runner;
    runner.Load();
    runner.SetInput("D:\\SURV\\BRIDGE\\ADJUST\\NET1\\NET.INP");
    ui.script = {"OK"};
    ASSERT_EQ(runner.Run(), 0);
    ui.shown.clear();
    ui.script = {"D:\\SURV\\BRIDGE\\ADJUST\\NET1\\NET.DBS", "OK"};
    ASSERT_EQ(runner.ExportFile(desk::Export::Dbs), 0);
    // The export says what the file is for, and what it is not.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("\nThe run was a plane run: its points have no heights, and the point database's "
                              "3-dimensional update refuses the file."),
              std::string::npos)
        << boxes()[0];

    desk::DbUpdateForm update;
    update.Load();
    update.kind = desk::DbUpdateForm::ThreeDim;
    update.lblUpDateFile = "D:\\SURV\\BRIDGE\\ADJUST\\NET1\\NET.DBS";
    update.ClickNode("DATABASE\\P\\BRIDGE\\");
    ui.shown.clear();
    ui.script = {"OK"};
    EXPECT_FALSE(update.Update());
    const std::vector<std::string> said = boxes();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "No Heights|Line 2 of NET.DBS: the point S1 is of a plane run, whose results hold no "
                           "heights: the point database keeps 3-dimensional points and would store it at height "
                           "0.  Nothing was stored.");
    EXPECT_EQ(slurp(bridge / "3DIM.DAT"), stored);

    Form form = formOn(desk::DbUpdateForm::ThreeDim);
    ASSERT_TRUE(form.Retrieve());
    const std::string listing = slurp(temp / "3DIM.OUT");
    for (const roadtest::Point& s : roadtest::kStations)
        EXPECT_EQ(rowOf(listing, s.name), (std::vector<double>{s.x, s.y, s.z + 315.25})) << s.name;
    for (const roadtest::Point& t : roadtest::kTargets)
        EXPECT_TRUE(rowOf(listing, t.name).empty()) << t.name;
}

// A levelling run adjusts heights alone: its update file must never reach
// the stored positions. The held points stand in the database in 3-D;
// after a levelling run of them and their free points, its Dbase Update
// export and the 3-D update of that file, the retrieval still lists the
// held points at their stored positions and heights, and no free point.
TEST_F(RetrieveTest, ALevellingRunsUpdateFileKeepsTheStoredPositions)
{
    spit(init / "BIAS.STR", "STDBIAS  0 0 0 0\r\n");
    {
        marlbank::Databases db;
        for (const roadtest::Point& s : enginelisting::kHeld)
            db.Update(native(), marlbank::dbDim3, s.name, "010199", s.x, s.y, s.z + 315.25);
    }
    const std::string stored = slurp(bridge / "3DIM.DAT");
    const fs::path net1 = driveD / "SURV" / "BRIDGE" / "ADJUST" / "LEVEL1";
    fs::create_directories(net1);
    spit(net1 / "Net.inp", enginelisting::inputOf(enginelisting::Net::Points, true));
    spit(net1 / "Net.par", enginelisting::parameterOf(1, false));
    desk::DriverLibrary() = SOREL_LIBRARY;
    desk::TarnForm runner;
    runner.Load();
    runner.SetInput("D:\\SURV\\BRIDGE\\ADJUST\\LEVEL1\\Net.inp");
    ui.script = {"OK"};
    ASSERT_EQ(runner.Run(), 0);
    ui.shown.clear();
    ui.script = {"D:\\SURV\\BRIDGE\\ADJUST\\LEVEL1\\NET.DBS", "OK"};
    ASSERT_EQ(runner.ExportFile(desk::Export::Dbs), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("\nThe run was a levelling run: its points have no positions, and the point "
                              "database's 3-dimensional update refuses the file."),
              std::string::npos)
        << boxes()[0];

    desk::DbUpdateForm update;
    update.Load();
    update.kind = desk::DbUpdateForm::ThreeDim;
    update.lblUpDateFile = "D:\\SURV\\BRIDGE\\ADJUST\\LEVEL1\\NET.DBS";
    update.ClickNode("DATABASE\\P\\BRIDGE\\");
    ui.shown.clear();
    ui.script = {"OK", "OK", "OK", "OK"};
    EXPECT_FALSE(update.Update());
    const std::vector<std::string> said = boxes();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "No Positions|Line 2 of NET.DBS: the point F1 is of a levelling run, whose results "
                           "hold no positions: the point database keeps 3-dimensional points and would store it "
                           "at X and Y 0.  Nothing was stored.");
    EXPECT_EQ(slurp(bridge / "3DIM.DAT"), stored);

    Form form = formOn(desk::DbUpdateForm::ThreeDim);
    ASSERT_TRUE(form.Retrieve());
    const std::string listing = slurp(temp / "3DIM.OUT");
    for (const roadtest::Point& s : enginelisting::kHeld)
        EXPECT_EQ(rowOf(listing, s.name), (std::vector<double>{s.x, s.y, s.z + 315.25})) << s.name;
    for (const roadtest::Point& t : enginelisting::kFree)
        EXPECT_TRUE(rowOf(listing, t.name).empty()) << t.name;
}

TEST_F(RetrieveTest, WithoutBiasTheUserIsToldAndTheListingHasZeros)
{
    marlbank::Databases().Update(native(), marlbank::dbDim3, "T1", "010199", 1010.5, 1020.25, 102.5);
    spit(init / "BIAS.STR", "TUNNEL   1 2 3 4\r\n");
    Form form = formOn(desk::DbUpdateForm::ThreeDim);
    form.ChooseUnit(Form::Feet);
    ui.script = {"OK"};
    ASSERT_TRUE(form.Retrieve());
    EXPECT_EQ(boxes(), std::vector<std::string>{"Bias Problem|Bias not read in properly!"});
    const std::string listing = slurp(temp / "3DIM.OUT");
    EXPECT_EQ(lines(listing).at(3), "     Bias constants z= 0.00000 x= 0.00000 y= 0.00000 not included");
    const auto t1 = rowOf(listing, "T1");
    ASSERT_EQ(t1.size(), 3u);
    EXPECT_NEAR(t1[0], 1010.5 / kInch / 12, 1e-5);
}

TEST_F(RetrieveTest, RefusedOrFailedRetrievalShowsNoListing)
{
    spit(init / "BIAS.STR", "STDBIAS  0 0 0 0\r\n");
    // No data type: refused before anything is written.
    Form form;
    form.Load();
    form.ClickNode("DATABASE\\P\\BRIDGE\\");
    ui.script = {"OK"};
    EXPECT_FALSE(form.Retrieve());
    EXPECT_FALSE(fs::exists(work / "WORK.LST"));
    // A location folder without its name list.
    fs::create_directories(driveD / "COORD" / "TUNNEL");
    form.ClickNode("DATABASE\\P\\TUNNEL\\");
    form.ChooseKind(desk::DbUpdateForm::Benchmark);
    ui.shown.clear();
    ui.script = {"OK"};
    EXPECT_FALSE(form.Retrieve());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("Program Error|Error : 53", 0), 0u) << boxes()[0];
    EXPECT_FALSE(form.outputShown);
    EXPECT_EQ(form.lblOutputFile, "");
    EXPECT_EQ(form.status, "");
}

// The box answers as scripted; an answer to wait on tells the other program
// holding the folder to let go.
class LettingGo : public plat::ScriptedUi {
public:
    explicit LettingGo(const testsupport::OtherProgram& holder) : holder_(holder) {}
    plat::Answer msgBox(const std::string& text, const std::string& title, plat::Buttons buttons, plat::Icon icon,
                        bool help) override
    {
        const plat::Answer answer = ScriptedUi::msgBox(text, title, buttons, icon, help);
        if (title == "Folder In Use" && answer == plat::Answer::Retry)
            holder_.letGo();
        return answer;
    }

private:
    const testsupport::OtherProgram& holder_;
};

// A co-worker's update of the location at work (his program holds the
// folder's lock): the retrieval waits, and after two seconds says so in the
// box every wait for a folder's lock shows. Retry waits on, and the listing
// shows the update; Cancel ends the retrieval with a box naming the folder,
// and no listing is shown, as the database was not read.
TEST_F(RetrieveTest, AnUpdateAtWorkIsSaidAndWaitedForOrCancelled)
{
    spit(init / "BIAS.STR", "STDBIAS  0 0 0 0\r\n");
    for (const std::string answer : {"Retry", "Cancel"}) {
        SCOPED_TRACE(answer);
        marlbank::Databases().Update(native(), marlbank::dbDim3, "T1", "010199", 1010.5, 1020.25, 102.5);
        fs::remove(temp / "3DIM.OUT");
        const auto unit = std::make_shared<marlbank::Databases>();
        testsupport::OtherProgram update(
            0, 0,
            [&] {
                unit->BeginUnit(native());
                unit->Update(native(), marlbank::dbDim3, "T1", "020299", 2010.5, 2020.25, 202.5);
                return true;
            },
            [unit] { unit->CommitUnit(); });
        Form form = formOn(desk::DbUpdateForm::ThreeDim);
        LettingGo boxes(update);
        // Answers enough for an update that lands late on a loaded machine.
        boxes.script =
            answer == "Retry" ? std::deque<std::string>(5, "Retry") : std::deque<std::string>{"Cancel", "OK"};
        plat::ScopedUi scope(&boxes);
        const bool shown = form.Retrieve();
        EXPECT_EQ(update.end(), 0) << "the retrieval waited for the update without a word";
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown[0].title, "Folder In Use");
        EXPECT_EQ(boxes.shown[0].text, "Another program is changing files of the folder D:\\COORD\\BRIDGE.  Retry "
                                       "waits two seconds more, going on as soon as it has finished; Cancel stops "
                                       "without changing anything.");
        EXPECT_EQ(boxes.shown[0].detail, "RetryCancel,Exclamation");
        if (answer == "Retry") {
            for (const auto& box : boxes.shown)
                EXPECT_EQ(box.title, "Folder In Use");
            ASSERT_TRUE(shown);
            EXPECT_EQ(rowOf(slurp(temp / "3DIM.OUT"), "T1"), (std::vector<double>{2010.5, 2020.25, 202.5}));
        } else {
            EXPECT_FALSE(shown);
            ASSERT_EQ(boxes.shown.size(), 2u);
            EXPECT_EQ(boxes.shown[1].title, "Program Error");
            EXPECT_NE(boxes.shown[1].text.find("The folder D:\\COORD\\BRIDGE is being changed by another program: "
                                               "waiting for it was cancelled, nothing was read."),
                      std::string::npos)
                << boxes.shown[1].text;
            EXPECT_FALSE(form.outputShown);
            EXPECT_FALSE(fs::exists(temp / "3DIM.OUT"));
        }
    }
}

// A user who is not root retrieves into the Temp folder everybody may
// write to (sticky), where another user left his file or link under the
// listing's name: the box names the listing as the user knows it and whose
// it is, not a bare "Permission denied". His file stays, and no listing is
// shown.
TEST_F(RetrieveTest, HisListingInTheSharedTempFolderIsNamedInTheBox)
{
    marlbank::Databases().Update(native(), marlbank::dbDim3, "T1", "010199", 1010.5, 1020.25, 102.5);
    spit(init / "BIAS.STR", "STDBIAS  0 0 0 0\r\n");
    for (const fs::path& p : {root, driveD, driveD / "COORD", bridge, init})
        ASSERT_EQ(::chmod(p.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(windows.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(work.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(temp.c_str(), 01777), 0);
    // The retrieval's clip, copied out of the build tree, which the user
    // may not enter, where he may read it.
    const fs::path program = root / "program";
    ASSERT_TRUE(testsupport::copyForAnotherUser(plat::appPathNative() + "/graphics", program / "graphics"));
    const fs::path listing = temp / "3DIM.OUT";
    const fs::path hisTarget = driveD / "his.out";
    spit(hisTarget, "his listing\r\n");
    for (const mode_t mode : {0644, 0666, 0}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(testsupport::plantAnotherUsers(listing, "his listing\r\n", mode, hisTarget));
        const std::string said = testsupport::runAsThirdUser([&] {
            plat::setAppPathForTest(program.string());
            Form form = formOn(desk::DbUpdateForm::ThreeDim);
            ui.shown.clear();
            ui.script = {"OK"};
            std::string out = form.Retrieve() ? "shown" : "not shown";
            for (const std::string& b : boxes())
                out += "\n" + b;
            return out;
        });
        // One box, the listing's refusal.
        EXPECT_EQ(said, std::string("not shown\nProgram Error|Error : 70\r\n\r\nDescription : file "
                                    "D:\\TEMP\\3DIM.OUT: another user's ") +
                            (mode ? "file" : "link") +
                            " (nobody's): only that user or an administrator may replace it\r\n\r\nSource : "
                            "marlbank-frmDbRetrieve-cmdRetrieve");
        EXPECT_EQ(slurp(mode ? listing : hisTarget), "his listing\r\n");
    }
}

TEST_F(RetrieveTest, ResetHidesTheListingButLeavesItOnDisk)
{
    spit(init / "BIAS.STR", "STDBIAS  0 0 0 0\r\n");
    gPrinterPresent = false;
    Form form = formOn(desk::DbUpdateForm::Benchmark);
    EXPECT_FALSE(form.printerSetupEnabled);
    ASSERT_TRUE(form.Retrieve());
    EXPECT_TRUE(form.outputShown);
    EXPECT_FALSE(form.printEnabled());   // no printer: copy and edit only
    const std::function<void(Form&)> resets[] = {
        [](Form& f) { f.ClickNode("DATABASE\\P\\"); },      [](Form& f) { f.ChooseUnit(Form::Meters); },
        [](Form& f) { f.ChooseCoords(Form::All); },         [](Form& f) { f.ChooseKind(desk::DbUpdateForm::Ideals); },
    };
    for (const auto& reset : resets) {
        form.ClickNode("DATABASE\\P\\BRIDGE\\");
        form.ChooseKind(desk::DbUpdateForm::Benchmark);
        ASSERT_TRUE(form.Retrieve());
        reset(form);
        EXPECT_FALSE(form.outputShown);
        EXPECT_EQ(form.lblOutputFile, "");
    }
    EXPECT_TRUE(fs::exists(temp / "BNCHMARK.OUT"));
}

TEST_F(RetrieveTest, CopyOffersTheKindsFilterAndAsksBeforeOverwriting)
{
    spit(init / "BIAS.STR", "STDBIAS  0 0 0 0\r\n");
    marlbank::Databases().Update(native(), marlbank::dbDim2, "M1", "010199", 1, 2);
    struct Case {
        desk::DbUpdateForm::Kind kind;
        const char* filter;
    };
    // The kind's files first, so the dialog opens on them.
    const Case cases[] = {{desk::DbUpdateForm::Monument, "|2D Files(*.2D)|*.2D|All Files (*.*)|*.*"},
                          {desk::DbUpdateForm::Ideals, "|ID Files(*.ID)|*.ID|All Files (*.*)|*.*"}};
    for (const auto& c : cases) {
        Form form = formOn(c.kind);
        ASSERT_TRUE(form.Retrieve());
        ui.shown.clear();
        ui.script = {""};   // cancelled: nothing happens
        form.Copy();
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].kind, "file");
        EXPECT_NE(ui.shown[0].detail.find("|D:\\TEMP\\|"), std::string::npos) << ui.shown[0].detail;
        EXPECT_NE(ui.shown[0].detail.find(c.filter), std::string::npos) << ui.shown[0].detail;
        EXPECT_EQ(form.status, "Retreival Complete");
    }

    Form form = formOn(desk::DbUpdateForm::Monument);
    ASSERT_TRUE(form.Retrieve());
    const std::string listing = slurp(temp / "MONUMENT.OUT");
    spit(adjust / "OLD.2D", "old");
    ui.shown.clear();
    ui.script = {"D:\\SURV\\ADJUST\\OLD.2D", "No"};
    form.Copy();
    EXPECT_EQ(slurp(adjust / "OLD.2D"), "old");
    EXPECT_EQ(form.status, "Retreival Complete");
    EXPECT_EQ(boxes(), std::vector<std::string>{"File Already Exists|File D:\\SURV\\ADJUST\\OLD.2D already exists.  "
                                                "Do you wish to overwrite?"});
    ui.script = {"D:\\SURV\\ADJUST\\OLD.2D", "Yes"};
    form.Copy();
    EXPECT_EQ(slurp(adjust / "OLD.2D"), listing);
    EXPECT_EQ(form.status, "D:\\SURV\\ADJUST\\OLD.2D copied");
    ui.script = {"D:\\SURV\\ADJUST\\NEW.2D"};
    form.Copy();
    EXPECT_EQ(slurp(adjust / "NEW.2D"), listing);
    // A listing no longer on disk is reported and copies nothing.
    fs::remove(temp / "MONUMENT.OUT");
    ui.shown.clear();
    ui.script = {"D:\\SURV\\ADJUST\\GONE.2D", "OK"};
    form.Copy();
    EXPECT_FALSE(fs::exists(adjust / "GONE.2D"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("Program Error|", 0), 0u);
}

TEST_F(RetrieveTest, PrintAndEditHandTheListingOn)
{
    spit(init / "BIAS.STR", "STDBIAS  0 0 0 0\r\n");
    marlbank::Databases().Update(native(), marlbank::dbDim3, "T1", "010199", 1010.5, 1020.25, 102.5);
    Form form = formOn(desk::DbUpdateForm::ThreeDim);
    ASSERT_TRUE(form.Retrieve());
    EXPECT_TRUE(form.printEnabled());
    const auto listing = lines(slurp(temp / "3DIM.OUT"));

    ui.script = {"OK"};
    form.Print();
    ASSERT_EQ(ui.count("print"), 1u);
    const auto& job = *std::find_if(ui.shown.begin(), ui.shown.end(), [](const auto& s) { return s.kind == "print"; });
    EXPECT_NE(job.text.find("     " + listing.at(0)), std::string::npos) << job.text;
    EXPECT_NE(job.text.find("     " + listing.at(6)), std::string::npos) << job.text;
    // The listing's own lines, each after five blanks, and nothing else: no
    // heading of the print's own.
    std::string printed;
    for (size_t i = 0; i < listing.size(); ++i)
        printed += (i ? "\n" : "") + ("     " + listing[i]);
    EXPECT_EQ(job.text, printed);
    EXPECT_EQ(job.detail, "Courier 12 x1");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Printing Complete|Output file D:\\TEMP\\3DIM.OUT sent to printer."});
    // Printed to a PDF file, the box says where the file is.
    ui.shown.clear();
    ui.script = {"OK"};
    plat::setLastPdfFile("D:\\LISTINGS\\3DIM.pdf");
    form.Print();
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "Printing Complete|Output file D:\\TEMP\\3DIM.OUT printed to the PDF file D:\\LISTINGS\\3DIM.pdf."});
    plat::setLastPdfFile({});

    // The user's editor gets the listing's native path as its one argument.
    const fs::path editors = root / "Editors";
    fs::create_directories(editors);
    fs::copy_file(STANDIN_EDITOR, editors / "texted");
    const fs::path log = root / "editor.log";
    ::setenv("RUNNER_EDITOR_LOG", log.c_str(), 1);
    WriteINI("kd_kalmor.ini", "General Editor", "Path", plat::withBackslash(plat::toDriveForm(editors.string())));
    WriteINI("kd_kalmor.ini", "General Editor", "Name", "texted");
    form.Edit();
    testsupport::waitFor([&] { return lines(slurp(log)).size() >= 2; });
    ::unsetenv("RUNNER_EDITOR_LOG");
    EXPECT_EQ(lines(slurp(log)), (std::vector<std::string>{"argc 1", (temp / "3DIM.OUT").string()}));

    ui.shown.clear();
    WriteINI("kd_kalmor.ini", "General Editor", "Name", "");
    ui.script = {"OK"};
    form.Edit();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Editor Not Found|No editor found in INI file.  Can not edit file."});
    // Only a shown listing is edited.
    form.Reset();
    ui.shown.clear();
    form.Edit();
    EXPECT_TRUE(ui.shown.empty());
    // Printer set-up: a cancel ends quietly.
    ui.script = {"cancel"};
    form.PrinterSetupItem();
    EXPECT_EQ(ui.shown.back().kind, "printer");
    EXPECT_TRUE(boxes().empty());
}

// Networks on a national grid through the point database's screens: each
// coordinate stored by the update screen with as many decimals as its field
// holds, stored again as the point's second record, and read back by the
// retrieval listing and the lookups; a value whose integer digits cannot
// fit refuses the file before anything is written.
class GridTest : public RetrieveTest {
protected:
    void SetUp() override
    {
        RetrieveTest::SetUp();
        spit(init / "BIAS.STR", "STDBIAS  0 0 0 0\r\n");
    }
    std::map<std::string, std::string> database() const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(bridge))
            files[e.path().filename().string()] = slurp(e.path());
        return files;
    }
    // The update screen on BRIDGE with the file; its answers in ui.script.
    bool update(const std::string& path)
    {
        desk::DbUpdateForm form;
        form.Load();
        form.kind = desk::DbUpdateForm::ThreeDim;
        form.lblUpDateFile = path;
        form.ClickNode("DATABASE\\P\\BRIDGE\\");
        return form.Update();
    }
    // Every record of each point as the retrieval listing (metres, all
    // coordinates) shows it, newest first, its row split at blanks as a
    // reader of the listing splits it: name, date, z, x, y and what follows.
    std::map<std::string, std::vector<std::vector<std::string>>> retrieved()
    {
        Form form = formOn(desk::DbUpdateForm::ThreeDim);
        form.ChooseCoords(Form::All);
        std::map<std::string, std::vector<std::vector<std::string>>> rows;
        if (!form.Retrieve())
            return rows;
        const auto text = lines(slurp(temp / "3DIM.OUT"));
        for (size_t i = 8; i < text.size(); ++i) {
            std::istringstream line(text[i]);
            std::vector<std::string> row;
            for (std::string w; line >> w;)
                row.push_back(w);
            if (!row.empty())
                rows[row[0]].push_back(row);
        }
        return rows;
    }
};

// A point line of an update file as the runner writes it.
std::string dbsLine(const std::string& name, const std::string& x, const std::string& y, const std::string& z)
{
    return name + std::string(10 - name.size(), ' ') + "0.0         0.0         0.0        " + x + " " + y + " " + z +
           "  36.4 0.00123 0.00111 0.00147\r\n";
}

// A decimal text rounded half away from zero to `keep` decimals, digit by
// digit: the field's value as a surveyor rounds it by hand.
std::string roundedByHand(const std::string& text, size_t keep)
{
    const bool negative = text[0] == '-';
    std::string digits = text.substr(negative ? 1 : 0);
    const size_t point = digits.find('.');
    const size_t cut = point + 1 + keep;
    if (cut >= digits.size())
        return text;
    bool up = digits[cut] >= '5';
    digits.resize(keep == 0 ? point : cut);
    for (size_t i = digits.size(); up && i-- > 0;) {
        if (digits[i] == '.')
            continue;
        if (digits[i] != '9') {
            ++digits[i];
            up = false;
            break;
        }
        digits[i] = '0';
    }
    if (up)
        digits.insert(0, "1");
    return (negative ? "-" : "") + digits;
}

struct GridPoint {
    std::string name, x, y, z;               // as the update file gives them
    std::string storedX, storedY, storedZ;   // rounded by hand to the decimals the field holds
    // The record's phi and errors (columns 52 to 81), as the file gives them.
    std::string tail = "  36.4 0.00123 0.00111 0.00147";
};

std::string rightIn(const std::string& text, size_t width)
{
    return std::string(width - std::min(width, text.size()), ' ') + text;
}

// The records of a point in 3DIM.DAT (93 bytes each), newest first.
std::vector<std::string> recordsOf(const std::string& dat, const std::string& name)
{
    std::vector<std::string> records;
    for (size_t at = 93; at + 93 <= dat.size(); at += 93)
        if (plat::trim(dat.substr(at, 8)) == name)
            records.insert(records.begin(), dat.substr(at, 91));
    return records;
}

void expectStoredTwiceAndRetrieved(const std::string& folder, const std::vector<GridPoint>& points,
                                   std::map<std::string, std::vector<std::vector<std::string>>> rows,
                                   const std::string& dat)
{
    for (const GridPoint& p : points) {
        SCOPED_TRACE(p.name);
        const auto records = recordsOf(dat, p.name);
        ASSERT_EQ(records.size(), 2u);
        for (const std::string& r : records) {
            EXPECT_EQ(r.substr(15, 12), rightIn(p.storedX, 12));
            EXPECT_EQ(r.substr(27, 12), rightIn(p.storedY, 12));
            EXPECT_EQ(r.substr(39, 12), rightIn(p.storedZ, 12));
            EXPECT_EQ(r.substr(51, 30), p.tail);
        }
        // The second record links to the first.
        EXPECT_NE(std::stoi(records[0].substr(85, 6)), 0);
        EXPECT_EQ(std::stoi(records[1].substr(85, 6)), 0);
        // The listing shows each record's digits on one row, and no more.
        const auto& listed = rows[p.name];
        ASSERT_EQ(listed.size(), 2u);
        for (const auto& words : listed) {
            ASSERT_EQ(words.size(), 9u);
            EXPECT_EQ(words[2], p.storedX);
            EXPECT_EQ(words[3], p.storedY);
            EXPECT_EQ(words[4], p.storedZ);
        }
        // The lookups (the input builder's known coordinates) read them back.
        marlbank::Databases db;
        std::vector<std::string> notFound;
        db.FindList(folder, marlbank::dbDim3, {"1", p.name}, notFound);
        ASSERT_EQ(db.Count(), 1);
        EXPECT_EQ(db.Item(1L)->ZCoord, std::stod(p.storedX));
        EXPECT_EQ(db.Item(1L)->XCoord, std::stod(p.storedY));
        EXPECT_EQ(db.Item(1L)->Elevation, std::stod(p.storedZ));
    }
}

TEST_F(GridTest, GridNetworksAreStoredStoredAgainAndRetrievedWithTheDecimalsTheirFieldsHold)
{
    struct Network {
        const char* what;
        std::vector<GridPoint> points;
        const char* rounded;   // the "Update complete" box's words after "Update complete.  "
    };
    const Network networks[] = {
        {"UTM: northings 5.2e6 to 6.1e6",
         {{"U1", "512345.67891", "5234567.12345", "312.45678", "512345.67891", "5234567.1235", "312.45678"},
          {"U2", "487654.32109", "5899999.99996", "1012.00004", "487654.32109", "5900000.0000", "1012.00004"},
          {"U3", "500000.00001", "6099999.87654", "-12.34567", "500000.00001", "6099999.8765", "-12.34567"}},
         "3 values of 3 points do not fit the point database's fields with all their decimals: they were stored "
         "rounded to 4 decimals."},
        {"Gauss-Krueger: eastings 3.4e6 to 4.6e6",
         {{"G1", "3456789.01234", "5678901.23456", "245.67891", "3456789.0123", "5678901.2346", "245.67891"},
          {"G2", "4599999.99995", "5300000.00005", "98.76543", "4600000.0000", "5300000.0001", "98.76543"},
          {"G3", "3400000.50000", "5999999.44444", "0.50000", "3400000.5000", "5999999.4444", "0.50000"}},
         "6 values of 3 points do not fit the point database's fields with all their decimals: they were stored "
         "rounded to 4 decimals."},
        {"negative beyond -1,000,000 m",
         {{"N1", "-1234567.89012", "-2345678.90123", "-45.67891", "-1234567.890", "-2345678.901", "-45.67891"},
          {"N2", "-1000000.00050", "-100000.12345", "12.30000", "-1000000.001", "-100000.1235", "12.30000"},
          {"N3", "-999999.99951", "-99999.99999", "5.50000", "-999999.9995", "-99999.99999", "5.50000"}},
         "5 values of 3 points do not fit the point database's fields with all their decimals: they were stored "
         "rounded to 3 or 4 decimals."},
    };
    for (const Network& n : networks) {
        SCOPED_TRACE(n.what);
        for (const auto& e : fs::directory_iterator(bridge))
            fs::remove(e.path());
        WriteCoordNew("D:\\COORD\\BRIDGE\\", "BRIDGE");
        std::string dbs = "12-15-26  BRIDGE    GRID\r\n";
        for (const GridPoint& p : n.points)
            dbs += dbsLine(p.name, p.x, p.y, p.z);
        spit(adjust / "GRID.DBS", dbs);
        for (int time = 1; time <= 2; ++time) {
            ui.shown.clear();
            ui.script = {"OK"};
            ASSERT_TRUE(update("D:\\SURV\\ADJUST\\GRID.DBS")) << (boxes().empty() ? "" : boxes()[0]);
            EXPECT_EQ(boxes(), std::vector<std::string>{std::string("Update Complete|Update complete.  ") + n.rounded});
        }
        expectStoredTwiceAndRetrieved(native(), n.points, retrieved(), slurp(bridge / "3DIM.DAT"));
    }
}

// The reproducer of a national-grid run's .DBS (UTM northings near
// 5,950,000 m, written for the location SURV): through the update screen,
// twice, and the retrieval.
TEST_F(GridTest, ARunsUpdateFileOnAUtmGridIsStoredAndRetrieved)
{
    const std::string file = slurp(fs::path(KALMOR_TEST_DATA) / "database" / "H3G.DBS");
    spit(adjust / "H3G.DBS", file);
    std::vector<GridPoint> points;
    for (const std::string& line : lines(file)) {
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string s; in >> s;)
            w.push_back(s);
        if (w.size() != 11)
            continue;
        // Eastings of six integer digits keep five decimals, northings of
        // seven keep four.
        ASSERT_EQ(w[5].find('.'), 7u) << line;
        points.push_back({w[0], w[4], w[5], w[6], w[4], roundedByHand(w[5], 4), w[6],
                          rightIn(w[7], 6) + rightIn(w[8], 8) + rightIn(w[9], 8) + rightIn(w[10], 8)});
    }
    ASSERT_EQ(points.size(), 14u);
    for (int time = 1; time <= 2; ++time) {
        ui.shown.clear();
        ui.script = {"Yes", "OK"};
        ASSERT_TRUE(update("D:\\SURV\\ADJUST\\H3G.DBS"));
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_EQ(boxes()[0].rfind("Location Differs|", 0), 0u);
        EXPECT_EQ(boxes()[1], "Update Complete|Update complete.  14 values of 14 points do not fit the point "
                              "database's fields with all their decimals: they were stored rounded to 4 decimals.");
    }
    expectStoredTwiceAndRetrieved(native(), points, retrieved(), slurp(bridge / "3DIM.DAT"));
}

// A value whose integer digits cannot fit its field even without decimals
// refuses the whole file, naming its line, point and value (to the 15
// digits a number of the update holds), before any backup or record is
// written; the largest that fits is stored without decimals.
TEST_F(GridTest, AValueWhoseIntegerDigitsCannotFitRefusesTheFileBeforeAnythingIsWritten)
{
    struct Case {
        std::string line;
        std::string box;
    };
    const Case cases[] = {
        {dbsLine("P2", "1234567890123.12345", "5950049.01774", "100.00000"),
         "Value Too Large|Line 3 of NET.DBS: the point P2 has the X value 1234567890123.12, whose integer "
         "digits do not fit its field in the point database.  Nothing was stored."},
        {dbsLine("Q7", "710049.93375", "-123456789012.50000", "100.00000"),
         "Value Too Large|Line 3 of NET.DBS: the point Q7 has the Y value -123456789012.5, whose integer "
         "digits do not fit its field in the point database.  Nothing was stored."},
        {dbsLine("R1", "710049.93375", "5950049.01774", "999999999999.50000"),
         "Value Too Large|Line 3 of NET.DBS: the point R1 has the Z value 999999999999.5, whose integer "
         "digits do not fit its field in the point database.  Nothing was stored."},
    };
    const auto before = database();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        spit(adjust / "NET.DBS",
             "12-15-26  BRIDGE    GRID\r\n" + dbsLine("P1", "710049.93375", "5950049.01774", "1211.33694") + c.line);
        ui.shown.clear();
        ui.script = {"OK"};
        EXPECT_FALSE(update("D:\\SURV\\ADJUST\\NET.DBS"));
        EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
        EXPECT_EQ(database(), before);
    }
    // The largest that fits: twelve integer digits, no decimal.
    spit(adjust / "NET.DBS",
         "12-15-26  BRIDGE    GRID\r\n" + dbsLine("P1", "999999999999.49000", "-99999999999.49000", "1211.33694"));
    ui.shown.clear();
    ui.script = {"OK"};
    EXPECT_TRUE(update("D:\\SURV\\ADJUST\\NET.DBS"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Update Complete|Update complete.  2 values of 1 point do not fit "
                                                "the point database's fields with all their decimals: they were "
                                                "stored rounded to 0 decimals."});
    EXPECT_EQ(recordsOf(slurp(bridge / "3DIM.DAT"), "P1").at(0).substr(15, 24), "999999999999-99999999999");
}

TEST(RoundedByHand, RoundsHalfAwayFromZeroOnTheDigits)
{
    EXPECT_EQ(roundedByHand("5950049.01774", 4), "5950049.0177");
    EXPECT_EQ(roundedByHand("5950049.12345", 4), "5950049.1235");
    EXPECT_EQ(roundedByHand("-9999999.99950", 3), "-10000000.000");
    EXPECT_EQ(roundedByHand("999999999999.50000", 0), "1000000000000");
    EXPECT_EQ(roundedByHand("710049.93375", 5), "710049.93375");
}

} // namespace
