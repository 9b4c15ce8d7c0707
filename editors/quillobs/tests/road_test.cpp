// As a user does it: the real quillobs program opens a network's input file
// (the runner's Edit button, which starts it this way, is not built; the
// program is started directly, with its keys and clicks from a script), the
// user switches a station off and saves version 01, the runner's version
// list shows it and a run of it adjusts without that station.
#include "quillobsTestSupport.h"

#include "roadNetwork.h"

#include "kalmor/process.h"

#include <cstdlib>

using namespace qbtest;
using namespace roadtest;

namespace {

std::string programPath() { return std::string(KALMOR_DIST_DIR) + "/Programs/quillobs"; }

class Road : public QuillobsTest {
protected:
    // Runs the program with the boxes' answers and the keys; what it showed.
    std::vector<plat::ScriptedUi::Shown> run(const std::vector<std::string>& args, const std::string& answers,
                                             const std::vector<std::string>& keys, int* status = nullptr)
    {
        const fs::path answerFile = box.root() / "answers.txt";
        const fs::path keyFile = box.root() / "keys.txt";
        const fs::path transcript = box.root() / "shown.txt";
        writeBytes(answerFile, answers);
        writeBytes(keyFile, crlf(keys));
        fs::remove(transcript);
        ::setenv("KALMOR_UI_SCRIPT", answerFile.c_str(), 1);
        ::setenv("KALMOR_UI_TRANSCRIPT", transcript.c_str(), 1);
        ::setenv("KALMOR_KEY_SCRIPT", keyFile.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const int s = plat::runAndWait(programPath(), args);
        ::unsetenv("KALMOR_KEY_SCRIPT");
        ::unsetenv("KALMOR_UI_SCRIPT");
        ::unsetenv("KALMOR_UI_TRANSCRIPT");
        if (status)
            *status = s;
        return plat::ScriptedUi::readTranscript(transcript.string());
    }
};

} // namespace

TEST_F(Road, ASwitchedOffStationIsSavedAsAVersionThatAdjustsWithoutIt)
{
    write("NET.INP", sampleNetwork());
    int status = -1;
    const auto shown = run({Folder + "NET.INP"}, "Yes\nOK\n",
                           {
                               "dblclick flxStations 3 2",   // S3 off
                               "click cmdSaveNew",
                               "focus cmbVersion",
                               "key Down",                   // from "Master" to "Version 01"
                               "click cmdOk",
                           },
                           &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Master Not Found");
    EXPECT_EQ(shown[1].title, "Changes Complete");
    // The runner hands the program a native path.
    EXPECT_EQ(shown[1].text, "Changes to input file " + native("NET_v01.INP").string() + " are complete.");
    EXPECT_TRUE(exists("NET.ORG"));
    EXPECT_EQ(read("NET.INP"), crlf(sampleNetwork()));
    EXPECT_NE(read("NET_v01.VER").find("[Stations]\r\nS3\r\n[Points]"), std::string::npos);
    EXPECT_EQ(versionList(Folder, "NET.INP"), (std::vector<std::string>{"Master", "Version 01"}));

    const std::string all = adjust(box.root(), native("NET.INP"));
    const std::string v01 = adjust(box.root(), native("NET_v01.INP"));
    EXPECT_NE(all.find("S3"), std::string::npos);
    EXPECT_EQ(v01.find("S3"), std::string::npos) << v01;
    EXPECT_NE(v01.find("S2"), std::string::npos);
    EXPECT_NE(v01.find("T4"), std::string::npos);
    EXPECT_GE(iterations(v01), 1);
}

TEST_F(Road, MainRefusesAMissingArgumentOrFileWithoutAWindow)
{
    auto shown = run({}, "OK\n", {"click cmdCancel"});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "No Argument Passed");
    EXPECT_EQ(shown[0].text, "No command line argument passed.  Can not continue.");
    shown = run({Folder + "NONE.INP"}, "OK\n", {"click cmdCancel"});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Input File Not Found");
    EXPECT_EQ(shown[0].text, "Input file " + native("NONE.INP").string() + " does not exist.  Cannot continue.");
}

TEST_F(Road, AnInputFileThatEndsInsideASectionIsRefusedNamingTheLine)
{
    std::vector<std::string> lines = sampleNetwork();
    lines.resize(20);
    write("CUT.INP", lines);
    write("CUT.ORG", {"title", "", "PROJECT = P", "TASK = T", "DATE = D", "LISTING = STATS", "", "END"});
    int status = -1;
    const auto shown = run({Folder + "CUT.INP"}, "OK\nOK\n", {"click cmdCancel"}, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Input File Error");
    EXPECT_NE(shown[0].text.find("cannot be opened in the editor: the run cannot read it at line 20"),
              std::string::npos)
        << shown[0].text;
    EXPECT_EQ(shown[1].title, "Debug");
    EXPECT_EQ(read("CUT.INP"), crlf(lines));
}
