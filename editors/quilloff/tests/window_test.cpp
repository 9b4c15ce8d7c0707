// The bias dialog, offscreen, with real keys and clicks; the rows it writes
// are built here from the file's columns. Also the program itself.
#include "../../quillpick/tests/listsTestSupport.h"

#include "QtTestApp.h"
#include "ScriptedInput.h"
#include "basquilloff.h"
#include "frmquilloff.h"
#include "../../edtest/closeAnswering.h"

#include "kalmor/locales.h"
#include "kalmor/textfile.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QListWidget>

#include <cmath>
#include <memory>

#include <sys/stat.h>

using namespace liststest;

namespace {

// `text` right-aligned to end at column `last`, or left-aligned from column
// `first` when `last` is 0.
void put(std::string& line, int first, int last, const std::string& text)
{
    // Columns are 1-based: "1.500000" ending at column 22 starts at 22 - 8 + 1 = 15.
    const int start = last ? last - static_cast<int>(text.size()) + 1 : first;
    // The line grows with blanks to hold the text; a text wider than its column starts earlier and
    // writes over what lies before it.
    if (static_cast<int>(line.size()) < start - 1 + static_cast<int>(text.size()))
        line.resize(start - 1 + text.size(), ' ');
    line.replace(start - 1, text.size(), text);
}

// A row in the file's columns: name 1-8, Z 10-22, X 24-36, Y 38-50, MSE
// 52-63, yaw 65-75, pitch 77-87, roll 89-99, MOV from 102, NTM from 106,
// origin from 109.
std::string row(const std::string& name, const std::vector<std::string>& numbers, const std::string& mov,
                const std::string& ntm, const std::string& origin)
{
    // Built column by column, so an expected row does not come from the writer it checks.
    std::string l;
    put(l, 1, 0, name);
    // The last columns of Z, X, Y, MSE, yaw, pitch and roll; numbers not given leave their columns
    // empty.
    const int ends[] = {22, 36, 50, 63, 75, 87, 99};
    for (size_t i = 0; i < numbers.size(); ++i)
        put(l, 0, ends[i], numbers[i]);
    put(l, 102, 0, mov);
    put(l, 106, 0, ntm);
    // The origin always starts at column 109, so a short row is padded to 108 characters first.
    if (l.size() < 108)
        l.resize(108, ' ');
    return l + origin;
}

std::vector<std::string> head()
{
    // The 21 comment lines, the column header and the empty line that every written file begins
    // with; each expected file is this plus its rows.
    return {
        "; ------------------------------------------------------------------------",
        "; COORDINATE BIAS FILE (benchmarks, monunemts, 3-dim & ideal coords only)",
        ";",
        ";   Survey data coordinates are maintained as metric values which may be",
        ";   biased on any coordinate axis.  This file specifies the bias values.",
        ";   A standard entry consists of a survey location name followed by the",
        ";   Z,X & Y bias values for that location.",
        ";",
        ";   If the bias values are constant across all or several locations, a",
        ";   line beginning with \"STDBIAS\" may be used to represent the common",
        ";   values.  In this case, only locations where the bias values differ",
        ";   need be specified.",
        ";",
        ";   If this file does not exist or if a survey location is missing and",
        ";   there is no \"STDBIAS\" entry, the bias values default to zero.  Lines",
        ";   beginning with ';' or ' ' are treated as comments.  Survey location",
        ";   names may be in any order.  Bias values must appear in Z,X & Y order",
        ";   and are in meters.  They may be written as integers or as real values",
        ";   with up to 5 digits following the decimal point.",
        ";",
        "; ------------------------------------------------------------------------",
        "              Z-BIAS        X-BIAS        Y-BIAS       MSE         YAW        PITCH        ROLL     MOV NTM "
        "ORIGIN",
        "",
    };
}

class Window : public ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        // BRIDGE lists N1, N2 and NORTHPT3; SRV1 follows two empty lines and is not listed, so
        // with STDBIAS after them the list has four rows (choose(1) is N2, choose(3) is STDBIAS).
        write("CHOICES.SYS", {"BRIDGE   1 Bridge"});
        write("BRIDGE.STR", {"BRIDGE   Bridge", "", "N1       North one", "N2       North two", "NORTHPT3 North three",
                             "", "", "SRV1     Survey 1"});
    }
    frmquilloff& open() { return showForm(form, Init); }
    void keys(const std::vector<std::string>& steps) { runKeys(steps); }
    QLineEdit* box(int i) { return form->findChild<QLineEdit*>("txtBias" + QString::number(i)); }
    // The dialog colours the boxes red for an entry without a row in the file, as N2 is in the
    // first test.
    bool red(int i) { return box(i)->styleSheet().contains("255, 0, 0"); }
    void choose(int row)
    {
        auto* list = form->findChild<QListWidget*>("lstLocation");
        // setCurrentRow alone does not emit itemClicked, the signal the dialog handles, so it is
        // emitted by hand.
        list->setCurrentRow(row);
        emit list->itemClicked(list->item(row));
    }
    std::unique_ptr<frmquilloff> form;
};

TEST_F(Window, RowsOfFewValuesAndOfUnlistedLocationsStayAfterASave)
{
    // The reader needs a name and four values, so this row gives N2 no entry and the writer copies
    // it back unchanged after the written rows.
    const std::string n2 = "N2        1.0 2.0 3.0";   // three values: no entry
    const std::string old = "OLDLOC    1 2 3 4";       // no list names it
    std::vector<std::string> file = head();
    // N1 gives all seven numbers, MOV, NTM and an origin, which is read upper-case with a trailing
    // blank.
    file.insert(file.end(), {"N1        -1.5 2 3 0.25 1 2 3 M 2 Pier base", n2, old, "STDBIAS   0 0 0 0", ""});
    write("BIAS.STR", file);
    open();
    // N1, N2, NORTHPT3 and STDBIAS; OLDLOC is in no location file.
    EXPECT_EQ(form->findChild<QListWidget*>("lstLocation")->count(), 4);
    EXPECT_EQ(box(0)->text().toStdString(), "    -1.500000");
    EXPECT_EQ(box(4)->text().toStdString(), "PIER BASE ");
    EXPECT_FALSE(red(0));
    choose(1);
    // N2 has no entry: zeros, in red.
    EXPECT_EQ(box(0)->text().toStdString(), "     0.000000");
    EXPECT_TRUE(red(0));
    // A minus sign cannot be typed, and marks nothing.
    keys({"focus txtBias0", "key End", "type -", "focus txtBias1"});
    EXPECT_EQ(box(0)->text().toStdString(), "     0.000000");
    ui.script = {"OK"};
    keys({"click cmdOK"});
    EXPECT_EQ(ui.count("msgbox", "Update of bias values completed."), 1u);
    std::vector<std::string> expected = head();
    // Entries with a row come first in list order, N1 then STDBIAS, then the old rows whose names
    // they lack, then the closing empty line; STDBIAS's origin defaults to its name and " Origin",
    // with MOV "R" and NTM "1".
    expected.insert(expected.end(),
                    {row("N1", {"-1.500000", "2.000000", "3.000000", "0.250000", "1.000000", "2.000000", "3.000000"},
                         "M", "2", "PIER BASE "),
                     row("STDBIAS", {"0.000000", "0.000000", "0.000000", "0.000000", "0.000000", "0.000000",
                                     "0.000000"},
                         "R", "1", "STDBIAS Origin"),
                     n2, old, ""});
    // The file is compared whole, with CRLF line ends.
    EXPECT_EQ(read("BIAS.STR"), crlf(expected));
}

TEST_F(Window, TypingIntoALocationWithoutARowWritesOne)
{
    open();
    EXPECT_TRUE(red(0));
    choose(2);   // NORTHPT3
    // 0.0000004 rounds to 0.000000 at six decimals, so box 3 shows zero; the origin is written as
    // typed, not upper-cased.
    keys({"focus txtBias0", "type 1234567.25", "focus txtBias3", "type 0.0000004", "focus txtBias4", "type Pier",
          "focus txtBias0"});
    EXPECT_EQ(box(3)->text().toStdString(), "     0.000000");
    ui.script = {"OK"};
    keys({"click cmdOK"});
    std::vector<std::string> expected = head();
    // No file existed, so only NORTHPT3's row follows the header.
    expected.insert(expected.end(), {row("NORTHPT3", {"1234567.250000", "0.000000", "0.000000", "0.000000", "0.000000",
                                                "0.000000", "0.000000"},
                                         "R", "1", "Pier"),
                                     ""});
    // Seven integer digits do not fit the Z column: one blank before it.
    std::string& wide = expected[expected.size() - 2];
    // The 14-character value takes columns 10 to 23, using the blank row leaves before X; from
    // column 24 on the row is as row built it.
    wide = "NORTHPT3 1234567.250000" + wide.substr(23);
    EXPECT_EQ(read("BIAS.STR"), crlf(expected));
}

TEST_F(Window, AMinusSignIsTakenAsTheFirstCharacterOnly)
{
    open();
    // The box's text is selected on focus: the sign replaces it and stands first.
    keys({"focus txtBias0", "type -2.5", "key Home", "type -", "key End", "type -", "focus txtBias1", "type 3-",
          "focus txtBias2"});
    // Both later minus signs were refused: after Home one would be a second sign before the first,
    // after End one would follow the digits; in "3-" the sign follows a digit.
    EXPECT_EQ(box(0)->text().toStdString(), "    -2.500000");
    EXPECT_EQ(box(1)->text().toStdString(), "     3.000000");
    ui.script = {"OK"};
    keys({"click cmdOK"});
    quilloff::BiasRec n1;
    ASSERT_TRUE(quilloff::BiasFromLines(plat::readLines(Init + "BIAS.STR"), "N1", n1));
    EXPECT_EQ(n1.Z, -2.5);
    EXPECT_EQ(n1.X, 3.0);
}

// On a German desktop the keypad's decimal key gives ",": a bias typed with
// it is the value the user meant, shown and stored with the point.
TEST_F(Window, ABiasTypedWithADecimalCommaIsStoredAsTyped)
{
    // The desktop's language holds for the rest of the test, so the comma reads as the decimal
    // sign.
    testsupport::DesktopLanguage german("de_DE.UTF-8");
    open();
    choose(1);   // N2
    keys({"focus txtBias0", "type 1,5", "focus txtBias1", "type 0,015", "focus txtBias2", "type 1.5", "focus txtBias3",
          "type -0,25", "focus txtBias4", "type Pier", "focus txtBias0"});
    // Box 2's "1.5" with a point still reads as one and a half.
    EXPECT_EQ(box(0)->text().toStdString(), "     1.500000");
    EXPECT_EQ(box(1)->text().toStdString(), "     0.015000");
    EXPECT_EQ(box(2)->text().toStdString(), "     1.500000");
    EXPECT_EQ(box(3)->text().toStdString(), "    -0.250000");
    ui.script = {"OK"};
    keys({"click cmdOK"});
    EXPECT_EQ(ui.count("msgbox", "Update of bias values completed."), 1u);
    std::vector<std::string> expected = head();
    expected.insert(expected.end(),
                    {row("N2", {"1.500000", "0.015000", "1.500000", "-0.250000", "0.000000", "0.000000", "0.000000"},
                         "R", "1", "Pier"),
                     ""});
    EXPECT_EQ(read("BIAS.STR"), crlf(expected));
}

// A bias typed key by key, pasted (Ctrl+V or the field's menu), dropped or
// given by an input method, as the desktop's language writes it: what the
// box shows is what is saved, exactly as if typed, and a location without a
// row gets its row. A box holding no number is refused naming it, and
// nothing is saved.
TEST_F(Window, ABiasAsTheDesktopWritesItIsSavedAsShown)
{
    const std::string narrow = "\xE2\x80\xAF", nbsp = "\xC2\xA0", quote = "\xE2\x80\x99";   // U+202F, U+00A0, U+2019
    enum How { Typed, Pasted, MenuPasted, Dropped, InputMethod };
    struct Case {
        const char* desktop;
        How how;
        int box;
        std::string text;    // UTF-8
        double saved;        // the value of the row read back; NAN: refused
        const char* shown;   // the box once it lost the focus
    } cases[] = {
        {"de_DE.UTF-8", Typed, 0, "1.500,25", 1500.25, "  1500.250000"},
        {"de_DE.UTF-8", Pasted, 3, "1.500,25", 1500.25, "  1500.250000"},
        {"de_DE.UTF-8", MenuPasted, 1, "1,5", 1.5, "     1.500000"},
        {"de_DE.UTF-8", Dropped, 2, "-0,25", -0.25, "    -0.250000"},
        {"de_DE.UTF-8", InputMethod, 0, "2,75", 2.75, "     2.750000"},
        {"fr_FR.UTF-8", Typed, 0, "6 372 508,025", 6372508.025, "6372508.025000"},
        {"fr_FR.UTF-8", Pasted, 1, "6 372 508,025", 6372508.025, "6372508.025000"},
        {"fr_FR.UTF-8", MenuPasted, 2, "6" + narrow + "372" + narrow + "508,025", 6372508.025, "6372508.025000"},
        {"fr_FR.UTF-8", Dropped, 1, "6" + nbsp + "372,5", 6372.5, "  6372.500000"},
        {"fr_FR.UTF-8", Pasted, 3, "1.5", 1.5, "     1.500000"},
        // typed, every letter a paste takes
        {"de_CH.UTF-8", Typed, 0, "1" + quote + "500.25", 1500.25, "  1500.250000"},
        {"de_CH.UTF-8", Pasted, 1, "1" + quote + "500.25", 1500.25, "  1500.250000"},
        {"de_CH.UTF-8", Typed, 2, "-1'500.25", -1500.25, " -1500.250000"},
        {"fr_FR.UTF-8", Typed, 3, "6" + narrow + "372" + narrow + "508,025", 6372508.025, "6372508.025000"},
        {"fr_FR.UTF-8", Typed, 1, "6" + nbsp + "372,5", 6372.5, "  6372.500000"},
        {"C", Typed, 0, "+2.5", 2.5, "     2.500000"},
        {"de_DE.UTF-8", MenuPasted, 3, "abc", NAN, "abc"},
        {"fr_FR.UTF-8", Pasted, 1, "1.500,25", NAN, "     0.000000"},   // refused whole where pasted
    };
    // Each case starts with no bias file and a fresh dialog under its own desktop language.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + " box " + std::to_string(c.box) + " \"" + c.text + "\" how " +
                     std::to_string(c.how));
        testsupport::DesktopLanguage desktop(c.desktop);
        fs::remove(native("BIAS.STR"));
        ui.shown.clear();
        open();
        choose(1);   // N2: no row yet
        QLineEdit* field = box(c.box);
        ui.script = {"OK", "OK"};   // a refusal, the save
        keys({"focus txtBias" + std::to_string(c.box)});
        // Selecting the whole box makes the input replace its formatted zero, as typing after
        // focus does.
        field->selectAll();
        const QString text = QString::fromStdString(c.text);
        if (c.how == Typed) {
            scriptedinput::typeText(text);
        } else if (c.how == Pasted || c.how == MenuPasted) {
            QGuiApplication::clipboard()->setText(text);
            if (c.how == Pasted) {
                // Its key text is empty, so the dialog's event filter lets it through to the box's
                // own paste.
                QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                QApplication::sendEvent(field, &paste);
            } else {
                // The box's paste slot, called directly, with no key event at all.
                field->paste();
            }
        } else if (c.how == Dropped) {
            // A drop inserts at the drop point rather than over a selection, so the box is emptied
            // first.
            field->clear();
            auto* data = new QMimeData;
            data->setText(text);
            const QPointF at(field->width() / 2.0, field->height() / 2.0);
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &enter);
            QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &drop);
            // The events do not take the mime data, so it is deleted here once both are sent.
            delete data;
        } else {
            // An input method's commit puts the text in as one string, with no key events.
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(field, &commit);
        }
        // Lets any events posted by the input be handled before the focus moves.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        // Leaving the box reformats it, and that text is what shown holds.
        keys({"focus txtBias4"});
        EXPECT_EQ(field->text().toStdString(), c.shown);
        keys({"click cmdOK"});
        const char* names[] = {"Z-Bias", "X-Bias", "Y-Bias", "MSE"};
        // The refusal names the box's field and quotes the text as given.
        const std::string refusal = std::string("The ") + names[c.box] + " \"" + c.text + "\" is not a number.  ";
        quilloff::BiasRec n2;
        if (!std::isnan(c.saved)) {
            EXPECT_EQ(ui.count("msgbox", "Update of bias values completed."), 1u);
            ASSERT_TRUE(quilloff::BiasFromLines(plat::readLines(Init + "BIAS.STR"), "N2", n2)) << "N2 has its row";
            const double values[] = {n2.Z, n2.X, n2.Y, n2.MSE};
            EXPECT_EQ(values[c.box], c.saved);
        } else if (c.text == "abc") {
            // Kept in the box for the user to mend; nothing is saved.
            EXPECT_EQ(ui.count("msgbox", refusal + "Nothing was saved."), 1u);
            EXPECT_FALSE(exists("BIAS.STR"));
            EXPECT_TRUE(form->isVisible());
        } else {
            // Refused where it was pasted: the box is as it was, and saves no row.
            EXPECT_EQ(ui.count("msgbox", refusal + "Nothing was pasted."), 1u);
            EXPECT_EQ(ui.count("msgbox", "Update of bias values completed."), 1u);
            EXPECT_FALSE(quilloff::BiasFromLines(plat::readLines(Init + "BIAS.STR"), "N2", n2));
        }
        // Destroying the dialog lets the next case open a new one under its own language.
        form.reset();
        ui.script.clear();
    }
}

TEST_F(Window, AZBiasWiderThanItsColumnIsRefusedAndNothingIsSaved)
{
    std::vector<std::string> file = head();
    file.insert(file.end(), {"N1        1 2 3 4", ""});
    write("BIAS.STR", file);
    const std::string before = read("BIAS.STR");
    open();
    choose(3);   // STDBIAS; the refused value is N2's
    choose(1);
    // 10000000 formats to "10000000.000000", 15 characters, one more than columns 9 to 22 hold.
    keys({"focus txtBias0", "type 10000000", "focus txtBias1"});
    // Leaving N2 stores its too-wide Z; OK then shows N2 again, which is why box 0 holds its value
    // below.
    choose(3);
    ui.script = {"OK"};
    keys({"click cmdOK"});
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Bias Not Saved");
    EXPECT_EQ(ui.shown[0].text, "The Z-Bias of N2 does not fit its column in BIAS.STR.  Nothing was saved.");
    // The file is compared byte for byte with what was there before.
    EXPECT_EQ(read("BIAS.STR"), before);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(box(0)->text().toStdString(), "10000000.000000");   // N2 is on display

    // The widest value that fits: its row is found again.
    keys({"focus txtBias0", "type -999999.999999", "focus txtBias1"});
    ui.script = {"OK"};
    keys({"click cmdOK"});
    EXPECT_EQ(ui.count("msgbox", "Update of bias values completed."), 1u);
    quilloff::BiasRec n2;
    ASSERT_TRUE(quilloff::BiasFromLines(plat::readLines(Init + "BIAS.STR"), "N2", n2));
    EXPECT_EQ(n2.Z, -999999.999999);
}

TEST_F(Window, EveryLocationIsListedWithoutAReport)
{
    std::vector<std::string> lines = {"DAM      Dam", ""};
    // Names padded to nine characters, e.g. "D1" plus seven blanks and "D10" plus six, then the
    // place.
    for (int i = 1; i <= 17; ++i)
        lines.push_back("D" + std::to_string(i) + std::string(i < 10 ? 7 : 6, ' ') + "Place");
    // Two empty lines close the list, as in BRIDGE.STR.
    lines.insert(lines.end(), {"", ""});
    write("DAM.STR", lines);
    write("CHOICES.SYS", {"BRIDGE   1 Bridge", "DAM      1 Dam"});
    open();
    auto* list = form->findChild<QListWidget*>("lstLocation");
    // Three BRIDGE locations, seventeen DAM locations and STDBIAS; row 19 is the last DAM one.
    ASSERT_EQ(list->count(), 3 + 17 + 1);
    EXPECT_EQ(list->item(19)->text().toStdString(), "D17 - Place");
    // No message box at all: the long list is shown without a report.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Window, CancelWritesNothing)
{
    open();
    // Cancel after typing a value: no question and no file.
    keys({"focus txtBias0", "type 1", "click cmdCancel"});
    EXPECT_FALSE(exists("BIAS.STR"));
}

TEST_F(Window, ClosedWithValuesTypedItAsksToSaveThem)
{
    struct Case {
        const char* what;
        bool typed;
        const char* answer;   // "" no question
        bool saved, open;
    };
    // Each answer to the save question on the close box, and a close with nothing typed that asks
    // none.
    const Case cases[] = {
        {"nothing typed: closes without a word", false, "", false, false},
        {"Yes: saved, then closed", true, "Yes", true, false},
        {"No: dropped, closed", true, "No", false, false},
        {"Cancel: still open with the value", true, "Cancel", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(native("BIAS.STR"));
        ui.shown.clear();
        open();
        if (c.typed)
            keys({"focus txtBias0", "type 2.5", "focus txtBias1"});
        // closeAnswering returns how many questions were shown: one when an answer is scripted,
        // none otherwise.
        ASSERT_EQ(edtest::closeAnswering(*form, ui, c.answer, c.saved), *c.answer ? 1u : 0u);
        if (*c.answer) {
            // The question names the file as the Init folder's path plus BIAS.STR.
            EXPECT_EQ(ui.shown[0].text, "Save changes to D:\\INIT\\BIAS.STR?");
            EXPECT_EQ(ui.shown[0].title, "Unsaved Changes");
        }
        EXPECT_EQ(exists("BIAS.STR"), c.saved);
        if (c.saved) {
            quilloff::BiasRec n1;
            ASSERT_TRUE(quilloff::BiasFromLines(plat::readLines(Init + "BIAS.STR"), "N1", n1));
            EXPECT_EQ(n1.Z, 2.5);
        }
        EXPECT_EQ(form->isVisible(), c.open);
        if (c.open) {
            EXPECT_EQ(box(0)->text().toStdString(), "     2.500000");
        }
        // Every scripted answer was used.
        EXPECT_TRUE(ui.script.empty());
    }
}

TEST_F(Window, TheProgramSavesTheFileAndRefusesAMissingInitFolder)
{
    // The whole program, run with one answer for a message box and the keys given.
    auto shown = runProgram("quilloff", {"OK"}, {"focus txtBias0", "type 2", "click cmdOK"});
    EXPECT_EQ(status, 0);
    ASSERT_EQ(shown.size(), 1u);
    // The only box shown is the save confirmation.
    EXPECT_EQ(shown[0].title, "Bias Saved");
    quilloff::BiasRec n1;
    ASSERT_TRUE(quilloff::BiasFromLines(plat::readLines(Init + "BIAS.STR"), "N1", n1));
    EXPECT_EQ(n1.Z, 2.0);

    fs::remove(native("BIAS.STR"));
    // An Init folder that does not exist: the program shows one box and writes nothing.
    WriteINI("kd_kalmor.ini", "Kalmor Info", "Init_path", "D:\\NOWHERE\\");
    shown = runProgram("quilloff", {"OK"});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "INIT Path not found");
    EXPECT_FALSE(exists("BIAS.STR"));
}

} // namespace

// Another user plants a link in the place of the bias file in a shared
// folder: the save is refused naming the file, the file the link leads to
// keeps its bytes and none of its lines is copied into the folder.
TEST_F(Window, ALinkPlantedInPlaceOfTheBiasFileIsRefusedNamingIt)
{
    // A file outside the Init folder, two levels above the bias file, readable by its owner only.
    const fs::path victim = native("BIAS.STR").parent_path().parent_path() / "private.txt";
    const std::string secret = "SECRET    1 2 3 4\r\n";
    writeBytes(victim, secret);
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    // The folder is made writable by all, with the sticky bit, as a shared folder is.
    ASSERT_EQ(::chmod(native("BIAS.STR").parent_path().c_str(), 01777), 0);
    // The link stands where BIAS.STR would be and is then owned by another user.
    fs::create_symlink(victim, native("BIAS.STR"));
    ASSERT_TRUE(testsupport::giveToAnotherUser(native("BIAS.STR")));
    open();
    keys({"focus txtBias0", "type 2.5", "focus txtBias1"});
    ui.script = {"OK"};
    keys({"click cmdOK"});
    // The save does not report success; one of the boxes shown must name the file and why it was
    // refused.
    EXPECT_EQ(ui.count("msgbox", "Update of bias values completed."), 0u);
    bool named = false;
    for (const auto& s : ui.shown)
        named = named || s.text.find(Init + "BIAS.STR: another user's link (nobody's), not a file to write to") !=
                             std::string::npos;
    EXPECT_TRUE(named);
    // The link is left as it is and its target keeps its bytes.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(native("BIAS.STR"))));
    EXPECT_EQ(readBytes(victim), secret);
}
