// As a user does it: the home menu starts the real list and path editors
// from its program folder and waits for them; their keys and answers come
// from scripts. This test's own folder holds Programs\ as the main
// program's folder does.
#include "deskGlobals.h"
#include "deskShell.h"

#include "DataTree.h"
#include "basGeneral.h"
#include "kalmor/paths.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using testsupport::crlf;
using testsupport::readBytes;
using testsupport::writeBytes;

class Home : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder (this test's) must have a drive-form name.
        box.mapDrives({'D'}, "Z=/\r\n");
        for (const char* f : {"INIT", "CALIB", "COORD", "PARAM", "TEMP", "WORK", "DOWN"})
            fs::create_directories(box.drive('D') / "K" / f);
        writeBytes(box.windows() / "kd_kalmor.ini",
                   crlf({"[Kalmor Info]", "Path_type=1", "Data_drive=D:\\", "Calib_path=D:\\K\\CALIB\\",
                         "Coord_path=D:\\K\\COORD\\", "Init_path=D:\\K\\INIT\\", "Param_path=D:\\K\\PARAM\\",
                         "Temp_path=D:\\K\\TEMP\\", "Work_path=D:\\K\\WORK\\", "Download_path=D:\\K\\DOWN\\"}));
        gIniError = false;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    void TearDown() override
    {
        for (const char* v : {"KALMOR_KEY_SCRIPT", "KALMOR_UI_SCRIPT", "KALMOR_UI_TRANSCRIPT"})
            ::unsetenv(v);
    }
    fs::path init(const std::string& name) const { return box.drive('D') / "K" / "INIT" / name; }
    // The scripts the next program started reads.
    void script(const std::vector<std::string>& keys, const std::vector<std::string>& answers)
    {
        const fs::path a = box.root() / "answers.txt", t = box.root() / "shown.txt", k = box.root() / "keys.txt";
        writeBytes(a, answers.empty() ? std::string() : crlf(answers));
        writeBytes(k, crlf(keys));
        ::setenv("KALMOR_UI_SCRIPT", a.c_str(), 1);
        ::setenv("KALMOR_UI_TRANSCRIPT", t.c_str(), 1);
        ::setenv("KALMOR_KEY_SCRIPT", k.c_str(), 1);
    }
    std::vector<plat::ScriptedUi::Shown> shown() const
    {
        return plat::ScriptedUi::readTranscript((box.root() / "shown.txt").string());
    }

    testsupport::Sandbox box{"editors-home"};
    plat::ScriptedUi ui;
    plat::ScopedUi scoped{&ui};
};

TEST_F(Home, ConfigureAddsALocationThatTheSurveyChoiceThenOffers)
{
    writeBytes(init("CHOICES.SYS"), crlf({"BRIDGE   1 Bridge survey"}));
    writeBytes(init("BRIDGE.STR"),
               crlf({"BRIDGE   Bridge survey", "", "PIER1    Pier one", "", "", "SRV1     Survey 1"}));
    script({"click cmdOK", "focus flxString0", "select flxString0 2 1", "type pier2", "key Return", "click cmdOK"}, {});
    desk::HomeMenu home;
    home.RunListEditor(desk::Item::Configure);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(ui.shown.empty());
    // The lists the folder tree's choices are built from.
    StructureSlots lists{};
    ReadStrFile(lists, 1, "D:\\K\\INIT\\", "BRIDGE.STR");
    ASSERT_EQ(lists[1].Groups[1].EntryCount, 2);
    EXPECT_EQ(lists[1].Groups[1].Codes[2], "PIER2");
}

TEST_F(Home, CalibrationAndBiasValuesOpenAndSaveTheirFiles)
{
    desk::HomeMenu home;
    script({"click cmdOK"}, {});
    home.RunListEditor(desk::Item::Calib);
    EXPECT_TRUE(fs::exists(init("CALIB.STR")));
    script({"focus txtBias0", "type 2.5", "click cmdOK"}, {"OK"});
    home.RunListEditor(desk::Item::BiasValues);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, "Bias Saved");
    EXPECT_NE(readBytes(init("BIAS.STR")).find("STDBIAS       2.500000"), std::string::npos);
}

TEST_F(Home, KalmorIniWithAMendedPathClearsTheIniError)
{
    WriteINI("kd_kalmor.ini", "Kalmor Info", "Temp_path", "D:\\K\\NEWTEMP\\");
    gIniError = true;
    // The editor is no file here: No goes on; Yes makes the missing folder.
    script({"click cmdOK"}, {"No", "Yes"});
    desk::HomeMenu home;
    home.KalmorIni();
    const auto s = shown();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].text, "Temporary Path D:\\K\\NEWTEMP\\ does not exist!  Do you wish to create it?");
    EXPECT_TRUE(fs::is_directory(box.drive('D') / "K" / "NEWTEMP"));
    EXPECT_FALSE(gIniError);
    EXPECT_EQ(gTempPath, "D:\\K\\NEWTEMP\\");
}

} // namespace
