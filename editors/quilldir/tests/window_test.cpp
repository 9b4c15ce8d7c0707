// The path dialog, offscreen, with real keys and clicks and scripted boxes,
// and the program itself.
#include "../../quillpick/tests/listsTestSupport.h"
#include "../../edtest/closeAnswering.h"

#include "QtTestApp.h"
#include "ScriptedInput.h"
#include "basGeneral.h"
#include "frmKalmor.h"

#include "kalmor/process.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace liststest;

namespace {

// Members are destroyed in reverse order of declaration: the form goes first, then scoped, which
// holds the address of ui, then ui itself and last the sandbox.
class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        // D is the only drive mapped; the Q: drive used by the folder test below is not among
        // them.
        box.mapDrives({'D'});
        fs::create_directories(box.drive('D') / "TOOLS");
        // An empty file is enough: it is the file that Path and Name of [General Editor] name
        // together, and the editor box is checked not to be red below.
        writeBytes(box.drive('D') / "TOOLS" / "edit", "");
        // DOWN exists on disk although no key names it, and D:\DATA\INIT is never made here. So
        // Init_path starts red, and the first test can answer a question about it.
        for (const char* f : {"CALIB", "COORD", "PARAM", "TEMP", "WORK", "DOWN"})
            fs::create_directories(box.drive('D') / "K" / f);
        // The folder keys in another order than the one written, one missing.
        writeBytes(ini(), crlf({"[General Editor]", "Path=D:\\TOOLS\\", "Name=edit", "[Kalmor Info]",
                                "Path_type=1", "Init_path=D:\\DATA\\INIT\\", "Calib_path=D:\\K\\CALIB\\",
                                "Coord_path=D:\\K\\COORD\\", "Param_path=D:\\K\\PARAM\\", "Temp_path=D:\\K\\TEMP\\",
                                "Work_path=D:\\K\\WORK\\", "Data_drive=D:\\"}));
    }
    // This is the same file ReadINI("kd_kalmor.ini", ...) reads, as the close test checks through
    // both.
    fs::path ini() const { return box.windows() / "kd_kalmor.ini"; }
    // Tests that need a fresh dialog, such as each of the close cases, call it again with the same
    // member.
    frmKalmor& open() { return showForm(form); }
    void keys(const std::vector<std::string>& steps) { runKeys(steps); }
    // Boxes are found by their object names, txtPath0 to txtPath7.
    QLineEdit* path(int i) { return form->findChild<QLineEdit*>("txtPath" + QString::number(i)); }
    // Red is told from the text of the style sheet holding "255, 0, 0", not from the colour
    // painted.
    bool red(QLineEdit* b) { return b->styleSheet().contains("255, 0, 0"); }
    // The keys of a section in file order.
    std::vector<std::string> keysOf(const std::string& section)
    {
        std::vector<std::string> out;
        // The whole file is read once; its lines end in CRLF, so each carries a trailing \r that
        // getline leaves in place.
        std::istringstream in(readBytes(ini()));
        // Lines before the first section header are skipped.
        bool inside = false;
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r')
                l.pop_back();
            // Any header switches inside on or off, so the keys of a later section are not taken.
            // Example: for "General Editor" the fixture gives {"Path=D:\TOOLS\", "Name=edit"} and
            // stops at "[Kalmor Info]".
            if (!l.empty() && l[0] == '[')
                inside = l == "[" + section + "]";
            else if (inside && l.find('=') != std::string::npos)
                out.push_back(l);
        }
        // A key written twice appears twice, in the file's order.
        return out;
    }

    // Each test object holds its own sandbox member.
    testsupport::Sandbox box{"quilldir"};
    plat::ScriptedUi ui;
    plat::ScopedUi scoped{&ui};
    std::unique_ptr<frmKalmor> form;
};

TEST_F(Window, MissingFoldersAreCreatedLevelByLevelAndTheKeysWrittenInOrder)
{
    open();
    EXPECT_TRUE(red(path(2)));    // D:\DATA\INIT\ does not exist
    EXPECT_TRUE(red(path(6)));    // no Download_path
    EXPECT_FALSE(red(path(0)));
    EXPECT_FALSE(red(form->findChild<QLineEdit*>("txtEditor")));
    // A native path typed into a box is kept in drive form.
    const std::string native = (box.drive('D') / "K" / "DOWN").string();
    // Leaving txtPath6 for txtPath5 is what rewrites the native path into drive form and adds the
    // closing backslash: the sandbox's D/K/DOWN becomes D:\K\DOWN\.
    keys({"focus txtPath6", "type " + native, "focus txtPath5"});
    EXPECT_EQ(path(6)->text().toStdString(), "D:\\K\\DOWN\\");
    EXPECT_FALSE(red(path(6)));
    // One answer for one question: once DOWN is typed, the Init folder is the only one still
    // missing.
    ui.script = {"Yes"};
    keys({"click cmdOK"});
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Path Not Found");
    // The question names the folder as the box holds it, trailing backslash included.
    EXPECT_EQ(ui.shown[0].text, "Initial Path D:\\DATA\\INIT\\ does not exist!  Do you wish to create it?");
    // Yes creates DATA and then INIT beneath it.
    EXPECT_TRUE(fs::is_directory(box.drive('D') / "DATA" / "INIT"));
    // Download_path, missing from the file, is added after Data_drive; the other keys keep their
    // places.
    EXPECT_EQ(keysOf("Kalmor Info"),
              (std::vector<std::string>{"Path_type=1", "Init_path=D:\\DATA\\INIT\\", "Calib_path=D:\\K\\CALIB\\",
                                        "Coord_path=D:\\K\\COORD\\", "Param_path=D:\\K\\PARAM\\",
                                        "Temp_path=D:\\K\\TEMP\\", "Work_path=D:\\K\\WORK\\", "Data_drive=D:\\",
                                        "Download_path=D:\\K\\DOWN\\"}));
    // The editor keys keep the folder, with its trailing backslash, apart from the bare name.
    EXPECT_EQ(keysOf("General Editor"), (std::vector<std::string>{"Path=D:\\TOOLS\\", "Name=edit"}));
}

TEST_F(Window, CancelAtTheSecondQuestionWritesOnlyTheEditorKeys)
{
    // The new editor exists, so changing to it asks nothing. The two answers go to Init (No) and
    // to the Download folder (Cancel).
    writeBytes(box.drive('D') / "TOOLS" / "vi", "");
    open();
    const std::vector<std::string> info = keysOf("Kalmor Info");
    ui.script = {"No", "Cancel"};
    // Four Backspaces from the end take "edit" off D:\TOOLS\edit. Moving to txtPath0 settles the
    // box's text before OK.
    keys({"focus txtEditor", "key End", "key Backspace", "key Backspace", "key Backspace", "key Backspace",
          "type vi", "focus txtPath0", "click cmdOK"});
    ASSERT_EQ(ui.shown.size(), 2u);
    // The Download box is empty, so the folder's place in the text is empty and two blanks stand
    // between "Path" and "does".
    EXPECT_EQ(ui.shown[1].text, "Download Path  does not exist!  Do you wish to create it?");
    EXPECT_TRUE(form->isVisible());
    // The editor keys are already written when Cancel stops the folders; only the Kalmor Info
    // section stays as loaded.
    EXPECT_EQ(keysOf("General Editor"), (std::vector<std::string>{"Path=D:\\TOOLS\\", "Name=vi"}));
    EXPECT_EQ(keysOf("Kalmor Info"), info);
    // No to the Init question leaves DATA uncreated.
    EXPECT_FALSE(fs::exists(box.drive('D') / "DATA"));
}

TEST_F(Window, NoToTheEditorQuestionThenCancelWritesTheEmptyEditorOnly)
{
    open();
    ui.script = {"No", "Yes", "Cancel"};
    // A "2" after the name makes D:\TOOLS\edit2, a file that does not exist, so a third question
    // comes first. The answers are No to it, Yes to Init and Cancel to Download.
    keys({"focus txtEditor", "key End", "type 2", "focus txtPath0", "click cmdOK"});
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[1].title, "Path Not Found");
    EXPECT_EQ(ui.shown[2].text, "Download Path  does not exist!  Do you wish to create it?");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(fs::is_directory(box.drive('D') / "DATA" / "INIT"));   // the first Yes
    // Refusing the missing editor writes both editor keys empty.
    EXPECT_EQ(keysOf("General Editor"), (std::vector<std::string>{"Path=", "Name="}));
    // Index 1 is Init_path in the file's key order.
    EXPECT_EQ(keysOf("Kalmor Info")[1], "Init_path=D:\\DATA\\INIT\\");
    EXPECT_EQ(keysOf("Kalmor Info").size(), 8u);   // no Download_path yet
}

TEST_F(Window, AFolderThatCannotBeMadeIsReportedAndTheDialogStaysOpen)
{
    open();
    // Thirteen Backspaces erase all thirteen characters of D:\DATA\INIT\.
    keys({"focus txtPath2", "key End", "key Backspace", "key Backspace", "key Backspace", "key Backspace",
          "key Backspace", "key Backspace", "key Backspace", "key Backspace", "key Backspace", "key Backspace",
          "key Backspace", "key Backspace", "key Backspace", "type Q:\\DATA", "focus txtPath0"});
    // Leaving the box adds the closing backslash to the typed Q:\DATA.
    EXPECT_EQ(path(2)->text().toStdString(), "Q:\\DATA\\");
    ui.script = {"Yes", "Cancel"};   // create it; the error box: Cancel
    keys({"click cmdOK"});
    // Two boxes are shown: the question, then the Program Error after the creation failed.
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].title, "Program Error");
    EXPECT_TRUE(form->isVisible());
    // Nothing is written, and Init_path keeps its loaded value.
    EXPECT_EQ(keysOf("Kalmor Info")[1], "Init_path=D:\\DATA\\INIT\\");
}

// Closed as its close box does: asked only when OK would save other settings
// than those loaded, a box passed through (which rewrites its text) being
// no change.
TEST_F(Window, ClosedItAsksOnlyWhenASettingReallyChanged)
{
    // INIT and vi both exist, so no case meets a folder or editor question. Init_path lacks its
    // last backslash, for the case that leaves that box as loaded.
    fs::create_directories(box.drive('D') / "DATA" / "INIT");
    writeBytes(box.drive('D') / "TOOLS" / "vi", "");
    writeBytes(ini(), crlf({"[General Editor]", "Path=D:\\TOOLS\\", "Name=edit", "[Kalmor Info]",
                            "Data_drive=D:\\", "Calib_path=D:\\K\\CALIB\\", "Coord_path=D:\\K\\COORD\\",
                            "Init_path=D:\\DATA\\INIT", "Param_path=D:\\K\\PARAM\\", "Temp_path=D:\\K\\TEMP\\",
                            "Work_path=D:\\K\\WORK\\", "Download_path=D:\\K\\DOWN\\"}));
    // Every pass checks the file against these bytes: no close in the first loop writes, and
    // neither does an answer that does not save.
    const std::string before = readBytes(ini());
    // The box's new text: "txtEditor" or "txtPathN", then what it holds.
    struct Case {
        const char* what;
        const char* name;
        std::string text;
        bool asks;
    };
    // Three spellings of the loaded Temp folder count as no change. Another folder, an emptied box
    // or another editor each count as one.
    const Case cases[] = {
        {"the loaded folder again", "txtPath4", "D:\\K\\TEMP\\", false},
        {"the loaded folder without its last \\", "txtPath4", "D:\\K\\TEMP", false},
        {"the loaded folder as a native path", "txtPath4", (box.drive('D') / "K" / "TEMP").string(), false},
        {"a folder loaded without its last \\, left", "txtPath2", "D:\\DATA\\INIT", false},
        {"another folder", "txtPath4", "D:\\K\\WORK\\", true},
        {"a folder emptied", "txtPath0", "", true},
        {"another editor", "txtEditor", "D:\\TOOLS\\vi", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        auto* edit = form->findChild<QLineEdit*>(c.name);
        // As many Backspaces as the box has characters clear it: "D:\K\TEMP\" takes ten.
        std::vector<std::string> steps = {std::string("focus ") + c.name, "key End"};
        steps.insert(steps.end(), static_cast<size_t>(edit->text().size()), "key Backspace");
        if (!c.text.empty())
            steps.push_back("type " + c.text);
        // Every box entered and left, each rewriting its text.
        for (const char* next : {"txtEditor", "txtPath0", "txtPath1", "txtPath2", "txtPath3", "txtPath4",
                                 "txtPath5", "txtPath6", "txtPath7", "txtPath0"})
            steps.push_back(std::string("focus ") + next);
        keys(steps);
        // Exactly one question is expected where a setting changed, and none otherwise; Cancel
        // answers it and leaves the form visible.
        EXPECT_EQ(edtest::closeAnswering(*form, ui, c.asks ? "Cancel" : "", false), c.asks ? 1u : 0u);
        EXPECT_EQ(form->isVisible(), c.asks);
        EXPECT_EQ(readBytes(ini()), before);
    }
    // A real change, and each answer.
    for (const edtest::CloseCase& c : edtest::kCloseCases) {
        SCOPED_TRACE(c.answer);
        writeBytes(ini(), before);
        open();
        keys({"focus txtPath4", "key End", "key Backspace", "key Backspace", "key Backspace", "key Backspace",
              "key Backspace", "type WORK", "focus txtPath0"});
        ASSERT_EQ(edtest::closeAnswering(*form, ui, c.answer, false), 1u);
        EXPECT_EQ(ui.shown[0].title, "Unsaved Changes");
        // The question names the ini by its full path in the sandbox.
        EXPECT_EQ(ui.shown[0].text, "Save changes to " + ini().string() + "?");
        // The value is read through ReadINI, from the same file that the fixture's ini() names.
        EXPECT_EQ(ReadINI("kd_kalmor.ini", "Kalmor Info", "Temp_path"), c.saved ? "D:\\K\\WORK\\" : "D:\\K\\TEMP\\");
        if (!c.saved) {
            EXPECT_EQ(readBytes(ini()), before);
        }
        EXPECT_EQ(form->isVisible(), c.open);
    }
}

TEST_F(Window, BrowseButtonsTakeTheChosenFolderAndKeepTheBoxOnCancel)
{
    open();
    // Four answers for four browses: a folder, an empty answer, an editor file, and another empty
    // answer.
    ui.script = {"D:\\K\\TEMP\\InitPath", "", "D:\\TOOLS\\vi", ""};
    keys({"click cmdBrowse2"});
    EXPECT_EQ(ui.shown[0].title, "Select Initial Path");
    // The answer ends in InitPath, and the box keeps only the folder before it, with its closing
    // backslash.
    EXPECT_EQ(path(2)->text().toStdString(), "D:\\K\\TEMP\\");
    EXPECT_FALSE(red(path(2)));
    keys({"click cmdBrowse2"});
    // The second browse's box carries the folder the text box now holds in its detail.
    EXPECT_EQ(ui.shown[1].detail.find("D:\\K\\TEMP\\") != std::string::npos, true) << ui.shown[1].detail;
    // The empty answer leaves the box as it was.
    EXPECT_EQ(path(2)->text().toStdString(), "D:\\K\\TEMP\\");
    auto* editor = form->findChild<QLineEdit*>("txtEditor");
    keys({"click cmdBrowseEdit"});
    EXPECT_EQ(ui.shown[2].title, "Select Editor");
    // The editor box takes the whole file path, name included.
    EXPECT_EQ(editor->text().toStdString(), "D:\\TOOLS\\vi");
    keys({"click cmdBrowseEdit"});
    EXPECT_EQ(editor->text().toStdString(), "D:\\TOOLS\\vi");
}

TEST_F(Window, ABareEditorNameIsStoredWithAnEmptyPathAndAnEmptyBoxBecomesTheRoot)
{
    open();
    // Thirteen Backspaces clear D:\TOOLS\edit. Entering and then leaving the empty txtPath6 turns
    // it into "\".
    keys({"focus txtEditor", "key End", "key Backspace", "key Backspace", "key Backspace", "key Backspace",
          "key Backspace", "key Backspace", "key Backspace", "key Backspace", "key Backspace", "key Backspace",
          "key Backspace", "key Backspace", "key Backspace", "type nano", "focus txtPath6", "focus txtPath0"});
    EXPECT_EQ(path(6)->text().toStdString(), "\\");
    EXPECT_FALSE(red(path(6)));
    ui.script = {"No", "No"};   // the editor is no file here; INIT is not created
    keys({"click cmdOK"});
    // Both answers are No, yet the dialog still closes: the refused editor empties its keys, and
    // the missing INIT is simply not made.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(keysOf("General Editor"), (std::vector<std::string>{"Path=", "Name="}));
    // The root folder is written as the last key.
    EXPECT_EQ(keysOf("Kalmor Info").back(), "Download_path=\\");
}

TEST_F(Window, TheProgramSavesWhatTheUserTyped)
{
    fs::create_directories(box.drive('D') / "DATA" / "INIT");
    // Three files in the sandbox root: the answers for the program's boxes, the transcript of the
    // boxes it shows, and the keys it runs.
    const fs::path a = box.root() / "answers.txt", t = box.root() / "shown.txt", k = box.root() / "keys.txt";
    // There are no answers at all, so the program must get through without a single box; the empty
    // transcript confirms it.
    writeBytes(a, "");
    writeBytes(k, crlf({"focus txtPath6", "type D:\\K\\DOWN", "focus txtPath0", "click cmdOK"}));
    ::setenv("KALMOR_UI_SCRIPT", a.c_str(), 1);
    ::setenv("KALMOR_UI_TRANSCRIPT", t.c_str(), 1);
    ::setenv("KALMOR_KEY_SCRIPT", k.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The built program runs as a child that inherits these variables, and the test waits for it.
    // QT_QPA_PLATFORM stays set afterwards.
    const int status = plat::runAndWait(std::string(KALMOR_DIST_DIR) + "/Programs/quilldir", {});
    ::unsetenv("KALMOR_KEY_SCRIPT");
    ::unsetenv("KALMOR_UI_SCRIPT");
    ::unsetenv("KALMOR_UI_TRANSCRIPT");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(plat::ScriptedUi::readTranscript(t.string()).empty());
    // The typed D:\K\DOWN gets its closing backslash in the saved file.
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Kalmor Info", "Download_path"), "D:\\K\\DOWN\\");
}

} // namespace

namespace {

TEST_F(Window, AnOkThatCannotWriteSaysTheSettingsWereNotSavedAndStays)
{
    open();
    const std::string before = readBytes(ini());
    // The file becomes read-only for its owner, so the save's write is refused.
    fs::permissions(ini(), fs::perms::owner_read);
    ui.script = {"OK"};   // the error box, before any folder question
    keys({"click cmdOK"});
    // Write access comes back before any assertion, so an ASSERT that returns early leaves no
    // read-only file behind.
    fs::permissions(ini(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().title, "Settings Not Saved");
    // The file and why, as every refused write says it.
    const std::string& said = ui.shown.back().text;
    // rfind at position 0 tests that the text starts with this prefix.
    EXPECT_EQ(said.rfind("Error 70: file ", 0), 0u) << said;
    EXPECT_NE(said.find("kd_kalmor.ini: read-only, not written.  The settings were not saved."), std::string::npos)
        << said;
    EXPECT_TRUE(form->isVisible());
    // The refused write leaves the bytes as loaded and the dialog open.
    EXPECT_EQ(readBytes(ini()), before);
}

} // namespace
