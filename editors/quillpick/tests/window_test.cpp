// The two dialogs of quillpick, offscreen, with real keys and clicks, and
// the program itself started on a missing Init folder.
#include "../../quillpick/tests/listsTestSupport.h"

#include "CutTexts.h"
#include "EpochRule.h"
#include "QtTestApp.h"
#include "ScriptedInput.h"
#include "frmquillpick.h"
#include "../../edtest/closeAnswering.h"
#include "kalmor/listlines.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

using namespace liststest;

using testsupport::choiceLine;
using testsupport::listEntry;

namespace {

// Holds the two dialogs a test works with; open() fills `choices` or `strings` through showForm,
// so a test can reach the form's widgets and its `next` field afterwards.
class Window : public ListsTest {
protected:
    // Forwards any extra arguments (the Init folder for the choice dialog, none for the string
    // dialog) to showForm and returns the shown form.
    template <class Form, class... A>
    Form& open(std::unique_ptr<Form>& form, A&&... a)
    {
        return showForm(form, std::forward<A>(a)...);
    }
    // Steps are the script words the other helpers build: "focus", "select", "type", "key" and
    // "click".
    void keys(const std::vector<std::string>& steps) { runKeys(steps); }
    // Types `text` into a cell of a grid (grid numbering) and closes the edit.
    std::vector<std::string> cell(const std::string& grid, int row, int col, const std::string& text)
    {
        // Grid numbering counts from 1, while QTableWidget items count from 0, so
        // cell("flxString2", 1, 1, ...) edits item(0, 0). For example, cell("flxChoice", 2, 2,
        // "Dam") gives "focus flxChoice", "select flxChoice 2 2", "type Dam", "key Return".
        return {"focus " + grid, "select " + grid + " " + std::to_string(row) + " " + std::to_string(col),
                "type " + text, "key Return"};
    }
    // Joins the parts in order, so several cell edits and a closing {"click cmdOK"} run as one
    // script.
    std::vector<std::string> cells(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    std::unique_ptr<frmquillpick> choices;
    std::unique_ptr<frmEditString> strings;
};

// The typed names come back upper case ("bridge" is written BRIDGE), each row gets the flag '1',
// and OK moves on to the string dialog.
TEST_F(Window, WithoutChoicesTwoTypedRowsAndOkWriteTheFile)
{
    open(choices, Init);
    keys(cells({cell("flxChoice", 1, 1, "bridge"), cell("flxChoice", 1, 2, "Bridge survey"),
                cell("flxChoice", 2, 1, "Dam"), cell("flxChoice", 2, 2, "Dam"), {"click cmdOK"}}));
    EXPECT_EQ(choices->next, quillpick::Next::Strings);
    EXPECT_EQ(read("CHOICES.SYS"), crlf({choiceLine("BRIDGE", '1', "Bridge survey"), choiceLine("DAM", '1', "Dam")}));
}

// "ab cdefghij" gives three refusals: the blank, then 'i' and 'j' once "abcdefgh" fills the eight
// places. Each box is answered by one scripted OK, and the name is saved upper case with an empty
// description.
TEST_F(Window, ANameTakesNoBlankAndNoNinthCharacterAndSaysSo)
{
    open(choices, Init);
    // The blank, the ninth and the tenth character: each refused with a box
    // naming the column and the rule.
    ui.script = {"OK", "OK", "OK"};
    keys(cells({cell("flxChoice", 1, 1, "ab cdefghij"), {"click cmdOK"}}));
    EXPECT_EQ(read("CHOICES.SYS"), crlf({choiceLine("ABCDEFGH", '1', "")}));
    ASSERT_EQ(ui.shown.size(), 3u);
    for (const auto& s : ui.shown)
        EXPECT_EQ(s.title, "Name Refused");
    EXPECT_EQ(ui.shown[0].text, "Path Name: no blanks and at most 8 characters.  The blank was not typed.");
    EXPECT_EQ(ui.shown[1].text, "Path Name: no blanks and at most 8 characters.  \"abcdefgh\" is full.");
}

// The epoch grid is flxString2. Its row 2 must still hold the default SRV2 after each case, so a
// refused key never spills into the next row.
TEST_F(Window, AnEpochNameIsNeitherCutNorRunTogetherUnseen)
{
    write("CHOICES.SYS", {choiceLine("DAM", '1', "Dam")});
    open(strings);
    auto* epochs = strings->findChild<QTableWidget*>("flxString2");
    ASSERT_NE(epochs, nullptr);
    struct Case {
        const char* typed;
        const char* kept;
        const char* box;
    };
    // "SEPT2026EP" refuses both 'E' and 'P' (two boxes), while "EP 2609" refuses only the blank
    // (one box). That is why the script holds two OKs and only the first box is checked.
    const Case cases[] = {
        {"SEPT2026EP", "SEPT2026", "Epoch Name: no blanks and at most 8 characters.  \"SEPT2026\" is full."},
        {"EP 2609", "EP2609", "Epoch Name: no blanks and at most 8 characters.  The blank was not typed."},
    };
    for (const Case& c : cases) {
        ui.shown.clear();
        ui.script = {"OK", "OK"};
        keys(cell("flxString2", 1, 1, c.typed));
        EXPECT_EQ(epochs->item(0, 0)->text().toStdString(), c.kept) << c.typed;
        ASSERT_GE(ui.shown.size(), 1u) << c.typed;
        EXPECT_EQ(ui.shown[0].title, "Name Refused");
        EXPECT_EQ(ui.shown[0].text, c.box) << c.typed;
        // The next row is left as it was.
        EXPECT_EQ(epochs->item(1, 0)->text().toStdString(), "SRV2") << c.typed;
    }
}

// Unlike the length rule, this rule is checked at OK and not per key. A refused name leaves
// DAM.STR unwritten and the dialog open, and `next` stays End.
TEST_F(Window, AnEpochTypedInMustBeNamedSrv)
{
    write("CHOICES.SYS", {choiceLine("DAM", '1', "Dam")});
    open(strings);
    // EP2609 typed over SRV1: refused with the rule, nothing written, the
    // dialog still open.
    ui.script = {"OK"};
    keys(cells({cell("flxString2", 1, 1, "EP2609"), {"click cmdOK"}}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Epoch Name Refused");
    EXPECT_EQ(ui.shown[0].text, "Epoch Name EP2609 of DAM: " + epochrule::Rule() + ".  Nothing was saved.");
    EXPECT_FALSE(exists("DAM.STR"));
    EXPECT_TRUE(strings->isVisible());
    EXPECT_EQ(strings->next, quillpick::Next::End);
    // Named SRV2609, it is saved.
    ui.shown.clear();
    keys(cells({cell("flxString2", 1, 1, "SRV2609"), {"click cmdOK"}}));
    EXPECT_TRUE(ui.shown.empty());
    ASSERT_TRUE(exists("DAM.STR"));
    // The CR LF on both sides makes the match a whole line: the name is padded with blanks so the
    // description starts at column 10 (7 characters plus 2 blanks).
    EXPECT_NE(read("DAM.STR").find("\r\nSRV2609  Survey 1\r\n"), std::string::npos);
}

// A paste into a name is taken whole or refused with the box a typed key
// gets, naming the column and the rule.
TEST_F(Window, APastedNameTooLongOrWithABlankIsRefusedWithTheRule)
{
    struct Case {
        const char* held;     // in the box before the paste
        const char* pasted;
        const char* left;     // the box after it
        const char* box;      // the refusal, "" for none
    };
    // The limit applies to the text after the paste. "abc" plus "defgh" makes 8 characters and is
    // taken; "abc" plus "defghi" would make 9, so the box keeps "abc" and the refusal quotes the
    // whole would-be text.
    const Case cases[] = {
        {"", "abcdefgh", "abcdefgh", ""},
        {"", "abcdefghi", "",
         "Path Name: no blanks and at most 8 characters.  The paste would have left \"abcdefghi\": nothing was "
         "pasted."},
        {"", "ab cd", "",
         "Path Name: no blanks and at most 8 characters.  The paste would have left \"ab cd\": nothing was "
         "pasted."},
        {"abc", "defgh", "abcdefgh", ""},
        {"abc", "defghi", "abc",
         "Path Name: no blanks and at most 8 characters.  The paste would have left \"abcdefghi\": nothing was "
         "pasted."},
    };
    open(choices, Init);
    // Return on row 1, column 1 opens the cell's editor, the txtEdit line edit that each case
    // pastes into.
    keys({"focus flxChoice", "select flxChoice 1 1", "key Return"});
    auto* box = choices->findChild<QLineEdit*>("txtEdit");
    ASSERT_TRUE(box->isVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held) + " + " + c.pasted);
        // end(false) moves the cursor to the end without selecting, so the paste appends to the
        // held text instead of replacing it.
        box->setText(c.held);
        box->end(false);
        ui.shown.clear();
        ui.script = {"OK"};
        QApplication::clipboard()->setText(c.pasted);
        box->paste();
        // Lets the pending events run before the box text and the recorded boxes are checked.
        QApplication::processEvents();
        EXPECT_EQ(box->text().toStdString(), c.left);
        // An empty `box` string in a case means the paste must raise no box at all.
        if (*c.box) {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].title, "Name Refused");
            EXPECT_EQ(ui.shown[0].text, c.box);
        } else {
            EXPECT_TRUE(ui.shown.empty());
        }
    }
}

TEST_F(Window, ClosedWithNamesTypedEitherDialogAsksToSaveThem)
{
    // Each case resets CHOICES.SYS and removes DAM.STR, so `before` and the exists check reflect
    // only this case's answer.
    for (const edtest::CloseCase& c : edtest::kCloseCases) {
        SCOPED_TRACE(c.answer);
        write("CHOICES.SYS", {choiceLine("DAM", '1', "Dam")});
        fs::remove(native("DAM.STR"));
        const std::string before = read("CHOICES.SYS");
        open(choices, Init);
        // Closing a dialog with nothing typed must ask nothing: the answer is "" and the count of
        // save questions is 0.
        EXPECT_EQ(edtest::closeAnswering(*choices, ui, "", false), 0u);   // nothing typed
        open(choices, Init);
        keys(cell("flxChoice", 2, 1, "bridge"));
        ASSERT_EQ(edtest::closeAnswering(*choices, ui, c.answer, false), 1u);
        EXPECT_EQ(ui.shown[0].text, "Save changes to D:\\INIT\\CHOICES.SYS?");
        EXPECT_EQ(read("CHOICES.SYS") != before, c.saved);
        EXPECT_EQ(choices->isVisible(), c.open);

        open(strings);
        EXPECT_EQ(edtest::closeAnswering(*strings, ui, "", false), 0u);
        open(strings);
        keys(cell("flxString2", 1, 1, "SRV2609"));
        ASSERT_EQ(edtest::closeAnswering(*strings, ui, c.answer, false), 1u);
        EXPECT_EQ(exists("DAM.STR"), c.saved);
        EXPECT_EQ(strings->isVisible(), c.open);
    }
}

// OK still moves on to the string dialog, but with no name typed no CHOICES.SYS is created.
TEST_F(Window, OkWithoutAKeyWritesNothing)
{
    open(choices, Init);
    keys({"click cmdOK"});
    EXPECT_EQ(choices->next, quillpick::Next::Strings);
    EXPECT_FALSE(exists("CHOICES.SYS"));
}

// The description is 25 characters long and must be shown whole. The ' ' flag of OLD is kept as
// read, and the new row 3 is appended with '1' and an empty description.
TEST_F(Window, ALongDescriptionAndAnInactiveChoiceSurviveARoundTrip)
{
    const std::string longText = "Twenty-five characters xy";   // 25
    write("CHOICES.SYS", {choiceLine("OLD", ' ', longText), choiceLine("NEW", '1', "New")});
    open(choices, Init);
    EXPECT_EQ(choices->findChild<QTableWidget*>("flxChoice")->item(0, 1)->text().toStdString(), longText);
    keys(cells({cell("flxChoice", 3, 1, "third"), {"click cmdOK"}}));
    EXPECT_EQ(read("CHOICES.SYS"),
              crlf({choiceLine("OLD", ' ', longText), choiceLine("NEW", '1', "New"), choiceLine("THIRD", '1', "")}));
}

TEST_F(Window, EmptyingRowThreeOfFiveKeepsRowsFourAndFive)
{
    write("CHOICES.SYS", {choiceLine("A", '1', "a"), choiceLine("B", '1', "b"), choiceLine("C", '1', "c"),
                          choiceLine("D", '2', "d"), choiceLine("E", '1', "e")});
    open(choices, Init);
    // Emptying row 3's name drops choice C on save, while D (flag '2') and E follow B in their
    // order.
    keys({"focus flxChoice", "select flxChoice 3 1", "key Return", "key Backspace", "key Return", "click cmdOK"});
    EXPECT_EQ(read("CHOICES.SYS"), crlf({choiceLine("A", '1', "a"), choiceLine("B", '1', "b"),
                                         choiceLine("D", '2', "d"), choiceLine("E", '1', "e")}));
}

TEST_F(Window, ASeventeenthChoiceIsReportedOnceAndKeptAfterASave)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 17; ++i)
        lines.push_back(choiceLine("C" + std::to_string(i), '1', "Choice " + std::to_string(i)));
    write("CHOICES.SYS", lines);
    ui.script = {"OK"};
    open(choices, Init);
    // Seventeen choices raise one "More than 16" box at opening, answered by the scripted OK.
    // After the save, all 17 lines are written with only row 1 changed, and no further box
    // appears.
    EXPECT_EQ(ui.count("msgbox", "More than 16"), 1u);
    keys(cells({cell("flxChoice", 1, 2, "First"), {"click cmdOK"}}));
    lines[0] = choiceLine("C1", '1', "First");
    EXPECT_EQ(read("CHOICES.SYS"), crlf(lines));
    EXPECT_EQ(ui.count("msgbox"), 1u);
}

TEST_F(Window, TheStringDialogOffersDefaultsAndWritesOnlyTheListTypedInto)
{
    // Epochs "TC2, gsi" become the data-type rows TC2 and GSI, split and upper-cased, with their
    // descriptions from Name1 and Name2. The epoch grid shows the defaults SRV1 to SRV16 with
    // "Survey n".
    WriteINI("kd_datatype.ini", "Data Types", "Epochs", "TC2, gsi");
    WriteINI("kd_datatype.ini", "Data Types", "Name1", "Total station");
    WriteINI("kd_datatype.ini", "Data Types", "Name2", "Level");
    write("CHOICES.SYS", {choiceLine("BRIDGE", '1', "Bridge"), choiceLine("DAM", '1', "Dam")});
    open(strings);
    auto* list = strings->findChild<QListWidget*>("lstChoice");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text().toStdString(), "DAM - Dam");
    QTableWidget* grids[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(grids[i] = strings->findChild<QTableWidget*>("flxString" + QString::number(i)), nullptr);
    EXPECT_EQ(grids[1]->item(0, 0)->text().toStdString(), "TC2");
    EXPECT_EQ(grids[1]->item(1, 0)->text().toStdString(), "GSI");
    EXPECT_EQ(grids[1]->item(1, 1)->text().toStdString(), "Level");
    EXPECT_EQ(grids[2]->item(15, 0)->text().toStdString(), "SRV16");
    EXPECT_EQ(grids[2]->item(15, 1)->text().toStdString(), "Survey 16");

    list->setCurrentRow(1);
    // Sets the current row and emits itemClicked, the two things a mouse click on DAM gives.
    emit list->itemClicked(list->item(1));
    grids[0]->setFocus();
    keys(cells({{"select flxString0 1 1"}, {"type north", "key Return"}, {"select flxString0 1 2"},
                {"type North pier", "key Return"}, {"click cmdOK"}}));
    EXPECT_FALSE(exists("BRIDGE.STR"));
    // The file's layout: the root line, a blank, the locations, a blank, the data types, a blank,
    // then the epochs. BRIDGE.STR is not written because nothing was typed into it.
    std::vector<std::string> expected = {
        listEntry("DAM", "Dam"),   "", listEntry("NORTH", "North pier"), "", listEntry("TC2", "Total station"),
        listEntry("GSI", "Level"), ""};
    for (int j = 1; j <= 16; ++j)
        expected.push_back(listEntry("SRV" + std::to_string(j), "Survey " + std::to_string(j)));
    EXPECT_EQ(read("DAM.STR"), crlf(expected));
}

TEST_F(Window, AListsLongDescriptionsAndSeventeenthEpochSurviveASave)
{
    write("CHOICES.SYS", {choiceLine("DAM", '1', "Dam")});
    // An empty data-type block shows up as two blank lines. The test checks that this block, a
    // long description and a seventeenth epoch all come back unchanged apart from L2.
    std::vector<std::string> lines = {listEntry("DAM", "Dam"),   "", listEntry("L1", "Thirty characters of location"),
                                      listEntry("L2", "Second"), "", ""};
    for (int j = 1; j <= 17; ++j)
        lines.push_back(listEntry("E" + std::to_string(j), "Epoch " + std::to_string(j)));
    write("DAM.STR", lines);
    ui.script = {"OK"};
    open(strings);
    EXPECT_EQ(ui.count("msgbox", "More than 16"), 1u);
    // End moves the cursor past "Second", so "!" is appended to it.
    keys({"focus flxString0", "select flxString0 2 2", "key Return", "key End", "type !", "key Return", "click cmdOK"});
    lines[3] = listEntry("L2", "Second!");
    EXPECT_EQ(read("DAM.STR"), crlf(lines));
}

TEST_F(Window, BackReturnsToTheChoiceDialogWithoutSaving)
{
    write("CHOICES.SYS", {choiceLine("DAM", '1', "Dam")});
    open(strings);
    // Back sets `next` to Choices and saves nothing, even though a cell was typed.
    keys(cells({cell("flxString0", 1, 1, "X"), {"click cmdBack"}}));
    EXPECT_EQ(strings->next, quillpick::Next::Choices);
    EXPECT_FALSE(exists("DAM.STR"));
}

TEST_F(Window, TheProgramRefusesAMissingInitFolder)
{
    // Init_path points at a folder that does not exist. The program shows one box, answered OK,
    // exits with status 0 and leaves no file behind.
    WriteINI("kd_kalmor.ini", "Kalmor Info", "Init_path", "D:\\NOWHERE\\");
    const auto shown = runProgram("quillpick", {"OK"});
    EXPECT_EQ(status, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "INIT Path not found");
    EXPECT_EQ(shown[0].text, "Kalmor INIT path not found in kd_kalmor.ini file.  Can not continue.");
    EXPECT_TRUE(files().empty());
}

} // namespace

// With the root description "Bridge monitoring", CutTexts on the string dialog must return an
// empty list.
TEST_F(Window, TheStringDialogShowsTheChosenRootWhole)
{
    write("CHOICES.SYS", {choiceLine("BRIDGE", '1', "Bridge monitoring"), choiceLine("DAM", '1', "Dam")});
    open(strings);
    EXPECT_EQ(cuttexts::CutTexts(strings.get()), std::vector<std::string>{});
}
