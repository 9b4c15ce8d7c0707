// The run through the driver's three calls, with a stand-in driver that
// returns chosen codes, sends chosen messages and writes a canned listing.
#include "runnerFixture.h"

#include "kalmor/anotheruser.h"

#include "Feedback.h"
#include "runResults.h"

#include "kalmor/filesizelimit.h"
#include "kalmor/format.h"
#include "kalmor/paths.h"
#include "roadNetwork.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

using namespace runnertest;

namespace {

const std::string kListing = "  listing line 1\n\n  Final results after 2 iterations\n  last line without end";

TEST_F(RunnerTest, SuccessfulRunPutsTheBannerBeforeTheListingAndSaysSo)
{
    driverLeaves("go 0\nmsg tarnL2tot finished\n", kListing);
    std::vector<std::string> pictures;
    desk::TarnForm form({[&](const std::string& p) { pictures.push_back(p); }, {}, {}, {}});
    ready(form);
    EXPECT_EQ(form.lblOutput, "D:\\SURV\\ADJUST\\NET.OUT");
    EXPECT_TRUE(form.outputRed);
    EXPECT_EQ(form.Run(), 0);

    EXPECT_EQ(calls(), (std::vector<std::string>{"start " + (adjust / "NET.INP").string(), "go 1", "stop"}));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Tarn Successful|Tarn completed successfully!"});
    EXPECT_EQ(ui.shown.back().detail, "OK,Information");
    EXPECT_EQ(form.lblStartReturn, "0");
    EXPECT_EQ(form.lblGoReturn, "0");
    // The listing the driver wrote (net.out) carries the banner now.
    const std::string text = slurp(adjust / "NET.out");
    const auto shown = lines(text);
    ASSERT_GE(shown.size(), 24u);
    EXPECT_EQ(shown[13], "                TARN Adjustment Output");
    EXPECT_EQ(shown[16], "  Project  =  NET1");
    EXPECT_EQ(shown[18], "  Task     =  ALIGN");
    size_t at = 0;
    for (int i = 0; i < 24; ++i)
        at = text.find('\n', at) + 1;
    // Byte for byte, then the closing line of a finished run.
    EXPECT_EQ(text.substr(at), kListing + "\n  End of TARN Adjustment Output\n");
    EXPECT_FALSE(form.outputRed);
    EXPECT_TRUE(form.chkOutputFile.enabled);
    EXPECT_TRUE(form.exportEntry(desk::Export::Xyz).enabled);
    // The clip played during the run and was taken down after it.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_NE(pictures[0].find("gears."), std::string::npos);
    EXPECT_EQ(pictures[1], "");
}

// With the window's log, a run asks only its questions and shows only its
// result box; every message is a log line, in order, ended by the result.
TEST_F(RunnerTest, MessagesGoToTheLogAndOnlyQuestionsAndTheResultAreBoxes)
{
    driverLeaves("go 0\nmsg \\nStart resolution...\\n\nmsg       Iteration  0              0.0200198\n"
                 "msg first\\nsecond\\n\\n\nmsg tarnL2tot finished\nask Do you want a file report?\n",
                 kListing);
    RecordingFeedback program;   // what would show each message in a box
    ScopedFeedbackHandler scope(&program);
    program.answers = {1};
    std::vector<std::string> shown;
    std::vector<std::string> busy;
    desk::TarnForm form({{}, [&](bool on) { busy.push_back(on ? "busy" : "idle"); }, {},
                         [&](const std::string& line) { shown.push_back(line); }});
    ready(form);
    form.runLog = {"an earlier run"};
    EXPECT_EQ(form.Run(), 0);

    const std::vector<std::string> expected = {"Start resolution...", "      Iteration  0              0.0200198",
                                               "first", "second", "tarnL2tot finished",
                                               "Tarn completed successfully!"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(form.runLog, expected);
    EXPECT_TRUE(program.messages.empty());
    // The question still reached the program's handler, and its answer the driver.
    ASSERT_EQ(program.questions.size(), 1u);
    EXPECT_EQ(program.questions[0].second, "Check Info");
    EXPECT_EQ(calls().at(2), "answer 1");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Tarn Successful|Tarn completed successfully!"});
    // The pointer is not busy while the user answers.
    EXPECT_EQ(busy, (std::vector<std::string>{"busy", "idle", "busy", "idle"}));
}

TEST_F(RunnerTest, FailedRunEndsTheLogWithTheResultBoxText)
{
    const std::pair<std::string, std::string> table[] = {
        {"start -3\n", "Tarn completed.  Error -3 returned."},
        {"go -4\n", "Tarn completed.  Error -4 returned."},
        {"go 0\nmsg tarnL2tot failed\n", "Tarn completed.  tarnL2tot failed."},
    };
    for (const auto& [does, end] : table) {
        driverDoes(does);
        ui.shown.clear();
        std::vector<std::string> shown;
        desk::TarnForm form({{}, {}, {}, [&](const std::string& line) { shown.push_back(line); }});
        ready(form);
        form.Run();
        ASSERT_FALSE(shown.empty()) << does;
        EXPECT_EQ(shown.back(), end) << does;
        EXPECT_EQ(boxes(), std::vector<std::string>{"Tarn Error|" + end}) << does;
    }
}

// A run a stage refused says why in a message named by that stage, before
// the driver reports the failed call: the box names that reason, not only
// the code. The notes of observations taken out along the way are no
// reason, nor is anything said after the failure.
TEST_F(RunnerTest, FailedRunNamesItsReasonInItsBox)
{
    const std::string plane = "verif: the plane run reduces its distances to the horizontal by the heights of "
                              "their ends; without a height: L1 B1. Give them heights, or run in 3 dimensions";
    const std::string input = "input: file /x/NET.INP, line 22: expected a number (distance S1-P1), found \"7l\"";
    const std::string desel = "deselall: Must deselect height difference between A and B";
    const std::pair<std::string, std::string> table[] = {
        {"go -3\nmsg " + desel + "\nmsg " + plane + "\nmsg tarnstart failed with code -1\nmsg late: note\n",
         "Tarn completed.  Error -3 returned.\n" + plane},
        // Where the run stopped follows its reason, and stands in for none.
        {"go -3\nmsg " + plane + "\nmsg fill_tarn: Stop in verif\nmsg tarnstart failed with code -1\n",
         "Tarn completed.  Error -3 returned.\n" + plane},
        {"go -3\nmsg fill_tarn: Stop in chk_connect\nmsg tarnstart failed with code -1\n",
         "Tarn completed.  Error -3 returned.\nfill_tarn: Stop in chk_connect"},
        {"start -1\nstartmsg " + input + "\n", "Tarn completed.  Error -1 returned.\n" + input},
        {"go -3\nmsg " + desel + "\nmsg tarnstart failed with code -2\n", "Tarn completed.  Error -3 returned."},
        {"go -4\nmsg       Iteration  0   0.02\n", "Tarn completed.  Error -4 returned."},
        {"go 0\nmsg red_dist: distance A B shorter than its height difference\nmsg tarnL2tot failed\n",
         "Tarn completed.  tarnL2tot failed.\nred_dist: distance A B shorter than its height difference"},
    };
    for (const auto& [does, box] : table) {
        SCOPED_TRACE(does);
        driverDoes(does);
        ui.shown.clear();
        std::vector<std::string> shown;
        desk::TarnForm form({{}, {}, {}, [&](const std::string& line) { shown.push_back(line); }});
        ready(form);
        form.Run();
        EXPECT_EQ(boxes(), std::vector<std::string>{"Tarn Error|" + box});
        // The log ends with the box's first line, as before.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), box.substr(0, box.find('\n')));
    }
}

// The real driver on a plane run of targets without heights: the box says
// the engine's reason in the words of the listing.
TEST_F(RunnerTest, RefusedPlaneRunSaysWhyInItsBox)
{
    desk::DriverLibrary() = SOREL_LIBRARY;
    std::string network;
    bool targets = false;
    for (const std::string& line : roadtest::sampleNetwork()) {
        if (line == "Object Points" || line == "END")
            targets = line == "Object Points";
        // The targets without coordinates: no height to reduce by.
        const bool target = targets && line.size() > 9 && line[0] == 'T';
        network += (target ? line.substr(0, 2) : line) + "\r\n";
    }
    spit(adjust / "NET.INP", network);
    spit(adjust / "NET.PAR", "Itermax       10\r\nValstop       0.00001\r\nDimension     2\r\n");
    desk::TarnForm form;
    ready(form);
    ui.shown.clear();
    EXPECT_NE(form.Run(), 0);
    const std::string reason = "verif: the plane run reduces its distances to the horizontal by the heights of "
                               "their ends; without a height: T1 T2 T3 T4. Give them heights, or run in 3 "
                               "dimensions";
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "Tarn Error|Tarn completed.  Error -3 returned.\n" + reason);
    EXPECT_NE(slurp(adjust / "NET.out").find(reason), std::string::npos);
}

// The real driver on runs that the approximation, the datum check or the
// convergence stops: the box keeps its first line and adds the reason in
// the words the listing gives it.
TEST_F(RunnerTest, StoppedRunSaysTheListingsReasonInItsBox)
{
    desk::DriverLibrary() = SOREL_LIBRARY;
    enum class Held { Stations, OneX, Nothing };
    const auto network = [](Held held, bool stationCoordinates, bool common) {
        std::string text;
        bool stations = false, observations = false, control = false;
        for (const std::string& line : roadtest::sampleNetwork()) {
            if (line == "Theodolite Stations" || line == "END")
                stations = line == "Theodolite Stations";
            if (line == "Observations" || line == "END")
                observations = line == "Observations";
            if (line == "Fixed Coordinates" || line == "END")
                control = line == "Fixed Coordinates";
            // Held: every station, only the first station's X, or nothing.
            if (control && line != "Fixed Coordinates") {
                if (held == Held::Stations)
                    text += line + "\r\n";
                else if (held == Held::OneX && line.rfind("S1 ", 0) == 0 &&
                         line.find(" 0.00000 0.00000 0.00000") != std::string::npos)
                    text += line.substr(0, line.size() - 24) + " 0.00000 9.99999 9.99999\r\n";
                continue;
            }
            if (stations && !stationCoordinates && line.size() > 9 && line[0] == 'S') {
                text += line.substr(0, 2) + "\r\n";
                continue;
            }
            // Each station sights two targets of its own.
            if (observations && !common && line.size() > 12 && line[0] == 'S') {
                const char s = line[1], t = line[11];
                if (!((s == '1' && (t == '1' || t == '2')) || (s == '2' && (t == '3' || t == '4')) ||
                      (s == '3' && (t == '1' || t == '3'))))
                    continue;
            }
            text += line + "\r\n";
        }
        return text;
    };
    // T4 without coordinates, sighted from S1 and S2 alone, which sight
    // nothing else: neither station can be oriented, so their directions
    // place nothing.
    const auto unreached = [&]() {
        std::string text;
        for (const std::string& line : lines(network(Held::Stations, true, true))) {
            if (line.rfind("S3        T4 ", 0) == 0)
                continue;
            if ((line.rfind("S1        T", 0) == 0 || line.rfind("S2        T", 0) == 0) &&
                line.compare(10, 3, "T4 ") != 0)
                continue;
            text += (line.rfind("T4 ", 0) == 0 && line.find("1.00E+03") == std::string::npos ? "T4" : line) + "\r\n";
        }
        return text;
    };
    struct Case {
        const char* what;
        std::string input, par, box;
        std::vector<std::string> reason;   // the listing's lines, each whole
    };
    const std::string par = "Itermax       10\r\nValstop       0.00001\r\nDimension     3\r\n";
    const Case cases[] = {
        {"no datum",
         network(Held::OneX, true, true),
         par,
         "Tarn completed.  Error -3 returned.",
         {"datumcheck: Not enough information to define a datum"}},
        {"no approximation",
         network(Held::Nothing, false, false),
         par,
         "Tarn completed.  Error -3 returned.\ncheck_edit3D: some approximate values are missing",
         {"In guess_spread:", "Cannot find 2 theodolites with at least 3 common shots"}},
        {"a new point only unoriented stations sight",
         unreached(),
         par,
         "Tarn completed.  Error -3 returned.\ncheck_edit3D: some approximate values are missing",
         {"In approx: the observations place no approximate position for S2 (given), S3 (given), T1 (given), "
          "T2 (given), T3 (given)",
          "station S3 observes T1 (given), T2 (given), T3 (given)", "station S2 is not placed by its own sights",
          "station S3 is not placed by its own sights",
          "approximate coordinates for T4 in the input file let the run start"}},
        {"no convergence",
         network(Held::Stations, true, true),
         "Itermax       1\r\nValstop       0.0000000001\r\nDimension     3\r\n",
         "Tarn completed.  tarnL2tot failed.",
         {"No convergence after 1 iterations"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spit(adjust / "NET.INP", c.input);
        spit(adjust / "NET.PAR", c.par);
        fs::remove(adjust / "NET.out");
        desk::TarnForm form;
        ready(form);
        ui.shown.clear();
        EXPECT_NE(form.Run(), 0);
        std::string box = "Tarn Error|" + c.box;
        const auto listed = lines(slurp(adjust / "NET.out"));
        for (const std::string& line : c.reason) {
            EXPECT_NE(std::find(listed.begin(), listed.end(), line), listed.end()) << line;
            box += "\n" + line;
        }
        EXPECT_EQ(boxes(), std::vector<std::string>{box});
    }
}

TEST(RunLogLines, LibraryMessagesBecomeLinesWithoutBlankOnes)
{
    const std::pair<const char*, std::vector<std::string>> table[] = {
        {"plain", {"plain"}},
        {"\nframed\n", {"framed"}},
        {"\r\n\n", {}},
        {"", {}},
        {nullptr, {}},
        {"   ", {}},
        {"one\ntwo\r\nthree", {"one", "two", "three"}},
        {"  indented  ", {"  indented  "}},
    };
    for (const auto& [text, lines] : table)
        EXPECT_EQ(desk::LogLines(text), lines) << (text ? text : "(null)");
}

TEST_F(RunnerTest, MethodThatFailedIsReportedAsAnErrorWithoutBanner)
{
    driverLeaves("go 0\nmsg tarnL2tot failed\n", kListing);
    RecordingFeedback seen;
    ScopedFeedbackHandler scope(&seen);
    desk::TarnForm form;
    ready(form);
    EXPECT_NE(form.Run(), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Tarn Error|Tarn completed.  tarnL2tot failed."});
    // The program's own handler still got the library's message.
    EXPECT_EQ(seen.messages, std::vector<std::string>{"tarnL2tot failed"});
    EXPECT_EQ(slurp(adjust / "NET.out"), kListing);
    EXPECT_EQ(form.lblGoReturn, "0");
}

TEST_F(RunnerTest, FailedStartShowsItsCodeAndCallsNeitherGoNorStop)
{
    driverDoes("start -3\n");
    desk::TarnForm form;
    ready(form);
    form.lblGoReturn = "0";   // from an earlier run
    EXPECT_EQ(form.Run(), -3);
    EXPECT_EQ(calls(), std::vector<std::string>{"start " + (adjust / "NET.INP").string()});
    EXPECT_EQ(form.lblStartReturn, "-3");
    EXPECT_EQ(form.lblGoReturn, "");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Tarn Error|Tarn completed.  Error -3 returned."});
    EXPECT_FALSE(fs::exists(adjust / "NET.out"));
}

TEST_F(RunnerTest, EachMethodEntryPassesItsMode)
{
    const std::pair<int, std::string> table[] = {{0, "go 0"}, {1, "go 1"}, {2, "go -1"}, {3, "go 7"}};
    desk::TarnForm form;
    form.Load();
    EXPECT_EQ(form.methodIndex, 1);
    form.SetInput(input);
    for (const auto& [index, call] : table) {
        driverDoes("go -9\n");
        form.methodIndex = index;
        ui.script = {"OK"};
        EXPECT_EQ(form.Run(), -9);
        EXPECT_EQ(calls().at(1), call) << index;
    }
}

TEST_F(RunnerTest, MissingLibraryIsReportedAndTheNextRunStillWorks)
{
    desk::DriverLibrary() = (root / "libnone.so").string();
    driverDoes("");
    desk::TarnForm form;
    ready(form);
    EXPECT_EQ(form.Run(), 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("48"), std::string::npos) << ui.shown[0].text;
    EXPECT_NE(slurp(root / "ERROR.LOG").find("libnone.so"), std::string::npos);
    EXPECT_FALSE(fs::exists(log));

    // A library without the three names is refused the same way.
    desk::DriverLibrary() = std::string(KALMOR_DIST_DIR "/") + plat::libraryFileName("feedback");
    ui.shown.clear();
    ui.script = {"OK"};
    EXPECT_EQ(form.Run(), 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(slurp(root / "ERROR.LOG").find("sorel_start"), std::string::npos);

    ui.shown.clear();
    desk::DriverLibrary() = STANDIN_LIBRARY;
    driverLeaves("", kListing);
    ui.script = {"OK"};
    EXPECT_EQ(form.Run(), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Tarn Successful|Tarn completed successfully!"});
}

// The real driver on a survey folder over 300 characters deep: the run
// adjusts and its listing lands beside the input; a listing name the file
// system refuses (over 255 bytes) reaches the user in one sentence naming it.
TEST_F(RunnerTest, DeepFoldersRunAndRefusedNamesAreSaid)
{
    desk::DriverLibrary() = SOREL_LIBRARY;
    const fs::path deep = testsupport::makeDeepFolder(adjust);
    ASSERT_GT(deep.string().size(), 300u);
    const fs::path sample =
        (fs::path(KALMOR_TEST_DATA) / "../../../../samples/tree/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/NET1")
            .lexically_normal();
    for (const char* file : {"NET.INP", "NET.PAR"})
        fs::copy_file(sample / file, deep / file);
    {
        desk::TarnForm form;
        form.Load();
        form.SetInput(plat::toDriveForm((deep / "NET.INP").string()));
        ui.script = {"OK"};
        EXPECT_EQ(form.Run(), 0);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].rfind("Tarn Successful|Tarn completed successfully!", 0), 0u) << boxes()[0];
        EXPECT_TRUE(fs::exists(deep / "NET.out"));
    }
    ui.shown.clear();
    const std::string name(252, 'N');
    fs::copy_file(deep / "NET.INP", deep / (name + ".I"));
    RecordingFeedback seen;
    ScopedFeedbackHandler scope(&seen);
    desk::TarnForm form;
    form.Load();
    form.SetInput(plat::toDriveForm((deep / (name + ".I")).string()));
    ui.script = {"OK"};
    EXPECT_EQ(form.Run(), -2);
    // The box and the program's handler name the file as the user knows it.
    const std::string shown = "Program stops in projectalloc: cannot write " +
                              plat::toDriveForm((deep / (name + ".out")).string()) + ": File name too long";
    EXPECT_TRUE(seen.saw(shown));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Tarn Error|Tarn completed.  Error -2 returned.\n" + shown});
}

// A listing's "File:" line names its file so that it can be found again: a
// folder the one-byte files can spell is named as it stands, one whose
// name holds letters beyond Latin-1 (Czech, Greek) by the drive form, never
// with "?" for its letters.
TEST_F(RunnerTest, TheListingNamesItsFileSoItCanBeFoundAgain)
{
    desk::DriverLibrary() = SOREL_LIBRARY;
    const fs::path sample =
        (fs::path(KALMOR_TEST_DATA) / "../../../../samples/tree/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/NET1")
            .lexically_normal();
    struct Case {
        const char* folder;   // the drive's root, UTF-8 as the system names it
        bool driveForm;       // the line names the file by its drive form
    } cases[] = {
        {"Vermessungsbüro Änderung", false},
        {"Most Sever – měření č. 3 (Γέφυρα)", true},
    };
    for (const Case& c : cases) {
        const fs::path drive = root / c.folder;
        const fs::path net = drive / "SURV" / "ADJUST";
        fs::create_directories(net);
        for (const char* file : {"NET.INP", "NET.PAR"})
            fs::copy_file(sample / file, net / file, fs::copy_options::overwrite_existing);
        mapDrives("E=" + drive.string() + "\r\n");
        ui.shown.clear();
        desk::TarnForm form;
        form.Load();
        form.SetInput("E:\\SURV\\ADJUST\\NET.INP");
        ui.script = {"OK"};
        EXPECT_EQ(form.Run(), 0) << c.folder;
        const std::string expected =
            c.driveForm ? "E:\\SURV\\ADJUST\\NET.out" : plat::utf8ToLatin1((net / "NET.out").string());
        std::string named;
        for (const std::string& l : lines(slurp(net / "NET.out")))
            if (l.rfind("File: ", 0) == 0) {
                named = l.substr(6);
                break;
            }
        EXPECT_EQ(named, expected) << c.folder;
        EXPECT_EQ(named.find('?'), std::string::npos) << named;
        // Found again from the line: the file it names is the listing.
        EXPECT_TRUE(fs::exists(plat::toNative(c.driveForm ? named : plat::latin1ToUtf8(named)))) << named;
    }
}

TEST_F(RunnerTest, VersionRunUsesTheVersionsInputAndListing)
{
    spit(adjust / "NET_v03.INP", "v\r\n");
    spit(adjust / "NET_v03.OUT", "old\r\n");
    driverDoes("start -1\n");
    desk::TarnForm form;
    ready(form);
    ASSERT_EQ(form.versions, (std::vector<std::string>{"Master", "Version 03"}));
    EXPECT_TRUE(form.outputRed);   // NET.OUT does not exist
    form.SelectVersion(1);
    EXPECT_EQ(form.lblOutput, "D:\\SURV\\ADJUST\\NET.OUT");
    EXPECT_FALSE(form.outputRed);  // NET_v03.OUT does
    EXPECT_TRUE(form.chkOutputFile.enabled);
    EXPECT_EQ(form.RunInput(), "D:\\SURV\\ADJUST\\NET_v03.INP");
    EXPECT_EQ(form.RunListing(), "D:\\SURV\\ADJUST\\NET_v03.OUT");
    form.Run();
    EXPECT_EQ(calls(), std::vector<std::string>{"start " + (adjust / "NET_v03.INP").string()});
}

// A banner that cannot be written leaves the listing as it was.
TEST_F(RunnerTest, BannerThatCannotBeWrittenLeavesTheListingWhole)
{
    std::string listing;
    for (int i = 1; i <= 3000; ++i)
        listing += "line " + std::to_string(i) + "\r\n";
    spit(adjust / "NET.OUT", listing);
    desk::WriteOutputBanner(input, "D:\\SURV\\ADJUST\\NET.OUT");
    const auto after = lines(slurp(adjust / "NET.OUT"));
    ASSERT_EQ(after.size(), 3025u);
    EXPECT_EQ(after[24], "line 1");
    EXPECT_EQ(after[3023], "line 3000");
    EXPECT_EQ(after[3024], desk::kListingEnd);

    spit(adjust / "NET.OUT", listing);
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(desk::WriteOutputBanner(input, "D:\\SURV\\ADJUST\\NET.OUT"), plat::RtError);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(slurp(adjust / "NET.OUT"), listing);
}

// A listing replaced by a link in a run folder others may write to: the
// banner is refused naming the file, and the link's target is neither read
// into a new listing nor written.
TEST_F(RunnerTest, BannerRefusesALinkPlantedInPlaceOfTheListing)
{
    const fs::path victim = adjust.parent_path() / "private.txt";
    spit(victim, "secret\r\n");
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(victim, adjust / "NET.OUT");
    fs::permissions(adjust, fs::perms::all | fs::perms::sticky_bit);
    try {
        desk::WriteOutputBanner(input, "D:\\SURV\\ADJUST\\NET.OUT");
        ADD_FAILURE() << "the banner was written through a planted link";
    } catch (const plat::RtError& e) {
        EXPECT_NE(e.description().find("NET.OUT: a link, not a file to write to"), std::string::npos)
            << e.description();
    }
    EXPECT_TRUE(fs::is_symlink(adjust / "NET.OUT"));
    EXPECT_EQ(slurp(victim), "secret\r\n");
}

// Beside "Tarn completed successfully!" the log and the box give what the
// listing says of the statistics, as it says it: a failed test is seen
// without opening the listing.
TEST_F(RunnerTest, SuccessfulRunSaysWhatTheStatisticsSay)
{
    const std::string one = "Fail the one-tailed test on the estimated variance factor";
    const std::string two = "Pass the two-tailed test on the estimated variance factor";
    const std::string sigma = "sig a posteriori  =      1.734512";
    const std::string none = "variances: no degree of freedom -> no use of statistics";
    struct Case {
        const char* what;
        std::string listing;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"tests and sigma", "  Final results\n\n\n" + one + "\n" + two + "\ndegree of freedom =     12\n" +
                                "variance          =      3.008532\nsig a priori      =      1.000000\n" + sigma +
                                "\nsigma a posteriori for distances         1.2\n",
         {sigma, one, two}},
        {"simple residual analysis", "degree of freedom =     12\n" + one + "\n" + sigma + "\n", {sigma, one}},
        {"no degree of freedom", "\n\n" + none + "\n", {none}},
        {"no statistics", kListing, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driverLeaves("go 0\nmsg tarnL2tot finished\n", c.listing);
        std::vector<std::string> shown;
        desk::TarnForm form({{}, {}, {}, [&](const std::string& line) { shown.push_back(line); }});
        ready(form);
        ui.shown.clear();
        EXPECT_EQ(form.Run(), 0);
        std::vector<std::string> log = {"tarnL2tot finished", "Tarn completed successfully!"};
        std::string box = "Tarn completed successfully!";
        if (!c.said.empty())
            box += "\n";
        for (const std::string& line : c.said) {
            log.push_back(line);
            box += "\n" + line;
        }
        EXPECT_EQ(shown, log);
        EXPECT_EQ(boxes(), std::vector<std::string>{"Tarn Successful|" + box});
    }
}

// A file of the run that could not be written fails the run whatever the
// driver returned (its listing is closed at stop, after go): the box says
// why, and the listing gets neither banner nor closing line.
TEST_F(RunnerTest, RunWhoseFilesCouldNotBeWrittenIsAFailedRun)
{
    const std::string stop = "Program stops in close: cannot write /x/NET.out: No space left on device";
    const std::string inBox = "Program stops in close: cannot write Z:\\x\\NET.out: No space left on device";
    const std::string cut = "\n\nFile: NET.out\n\nSumm";
    struct Case {
        std::string does, end;
        int result;
    };
    const Case cases[] = {
        {"go 0\nmsg tarnL2tot finished\nmsg " + stop + "\n",
         "Tarn completed.  The run's files could not be written whole.", 1},
        {"go -3\nmsg " + stop + "\nmsg tarnL2tot failed\n", "Tarn completed.  Error -3 returned.", -3},
        {"go 0\nmsg " + stop + "\nmsg tarnL2tot failed\n", "Tarn completed.  tarnL2tot failed.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.does);
        driverLeaves(c.does, cut);
        std::vector<std::string> shown;
        desk::TarnForm form({{}, {}, {}, [&](const std::string& line) { shown.push_back(line); }});
        ready(form);
        ui.shown.clear();
        EXPECT_EQ(form.Run(), c.result);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), c.end);
        // The log names the file as the box does.
        EXPECT_NE(std::find(shown.begin(), shown.end(), inBox), shown.end());
        EXPECT_EQ(std::find(shown.begin(), shown.end(), stop), shown.end());
        EXPECT_EQ(boxes(), std::vector<std::string>{"Tarn Error|" + c.end + "\n" + inBox});
        EXPECT_EQ(slurp(adjust / "NET.out"), cut);
    }
}

// A user who is not root runs an input in a survey folder everybody may
// write to, where another user left a file or link named as its listing:
// the box names the listing as the user knows it and says whose file it
// is, not "Operation not permitted" on a native path.
TEST_F(RunnerTest, HisListingInASharedFolderIsNamedInTheBox)
{
    desk::DriverLibrary() = SOREL_LIBRARY;
    std::string network;
    for (const std::string& line : roadtest::sampleNetwork())
        network += line + "\r\n";
    spit(adjust / "NET.INP", network);
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(windows.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(adjust.c_str(), 01777), 0);
    // What the step needs of the build tree, which the user may not enter:
    // the driver loaded before, the run's clip copied where he may read it.
    ASSERT_TRUE(testsupport::loadBeforeAnotherUser(SOREL_LIBRARY));
    const fs::path program = root / "program";
    ASSERT_TRUE(testsupport::copyForAnotherUser(plat::appPathNative() + "/graphics", program / "graphics"));
    const fs::path listing = adjust / "NET.out";
    const fs::path hisTarget = driveD / "his.out";
    spit(hisTarget, "his listing\r\n");
    for (const mode_t mode : {0644, 0666, 06755, 0}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(testsupport::plantAnotherUsers(listing, "his listing\r\n", mode, hisTarget));
        const std::string said = testsupport::runAsThirdUser([&] {
            plat::setAppPathForTest(program.string());
            desk::TarnForm form;
            ready(form);
            ui.shown.clear();
            ui.script = {"OK", "OK", "OK"};
            const int result = form.Run();
            std::string out = std::to_string(result);
            for (const std::string& b : boxes())
                out += "\n" + b;
            for (const std::string& line : form.runLog)
                out += "\nlog: " + line;
            return out;
        });
        // One box, the run's error: the start's code, then why.
        EXPECT_EQ(said.rfind("-", 0), 0u) << said;
        EXPECT_NE(said.find("\nTarn Error|Tarn completed.  Error -"), std::string::npos) << said;
        EXPECT_EQ(said.find("|", said.find("|") + 1), std::string::npos) << said;
        EXPECT_NE(said.find(std::string(" returned.\nProgram stops in projectalloc: cannot write "
                                        "D:\\SURV\\ADJUST\\NET.out: another user's ") +
                            (mode ? "file" : "link") +
                            " (nobody's): only that user or an administrator may replace it"),
                  std::string::npos)
            << said;
        // The run's log names his file as the box does, never by its native path.
        EXPECT_NE(said.find(std::string("\nlog: Program stops in projectalloc: cannot write "
                                        "D:\\SURV\\ADJUST\\NET.out: another user's ") +
                            (mode ? "file" : "link")),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find(listing.string()), std::string::npos) << said;
        EXPECT_EQ(slurp(mode ? listing : hisTarget), "his listing\r\n");
    }
}

// The real driver on a disk that fills during the run: the runner says the
// run failed, and the cut listing it left is refused by the export.
TEST_F(RunnerTest, FullDiskDuringTheRunIsAFailedRun)
{
    desk::DriverLibrary() = SOREL_LIBRARY;
    std::string network;
    for (const std::string& line : roadtest::sampleNetwork())
        network += line + "\r\n";
    spit(adjust / "NET.INP", network);
    {
        desk::TarnForm form;
        ready(form);
        ASSERT_EQ(form.Run(), 0);
    }
    const auto whole = fs::file_size(adjust / "NET.out");
    desk::TarnForm form;
    ready(form);
    ui.shown.clear();
    int result = 0;
    {
        FileSizeLimit full(whole / 2);
        result = form.Run();
    }
    EXPECT_NE(result, 0);
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    // Whichever stage met the full disk: the start's code or go's -3.
    EXPECT_EQ(shown[0].rfind("Tarn Error|Tarn completed.  Error -", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find(" returned.\nProgram stops in "), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find(": cannot write D:\\SURV\\ADJUST\\NET.out: " + std::string(std::strerror(EFBIG))),
              std::string::npos)
        << shown[0];
    EXPECT_EQ(form.runLog.back().rfind("Tarn completed.  Error -", 0), 0u);
    ui.shown.clear();
    ui.script = {"OK"};
    EXPECT_EQ(form.ExportFile(desk::Export::Zemo), -1);
    EXPECT_EQ(boxes(), std::vector<std::string>{"No Results|The listing D:\\SURV\\ADJUST\\NET.OUT is not "
                                                "complete: its run did not finish.  Nothing was written."});
}

} // namespace
