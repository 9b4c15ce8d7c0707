// The calibration-list dialog, offscreen, with real keys and clicks, and the
// program itself on a new installation and on a missing Init folder.
#include "../../quillpick/tests/listsTestSupport.h"

#include "QtTestApp.h"
#include "ScriptedInput.h"
#include "frmquillinst.h"
#include "../../edtest/closeAnswering.h"
#include "CutTexts.h"
#include "kalmor/listlines.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

using namespace liststest;

using testsupport::listEntry;

namespace {

// The lines a default list must hold in its file, in order, with the name as the title entry's
// key.
std::vector<std::string> defaults(const std::string& name)
{
    std::vector<std::string> l = {listEntry(name, "Calibration Data"), "", listEntry("THEO", "TC2002 Calibration"),
                                  listEntry("LROD", "Level Rod Offsets"), ""};
    for (int n = 1; n <= 16; ++n)
        l.push_back(listEntry("CAL" + std::to_string(n), "Calibration " + std::to_string(n)));
    return l;
}

class Window : public ListsTest {
protected:
    void SetUp() override
    {
        // After the base setup the calibration path ends in CALIB, so the list file every test
        // reads is CALIB.STR.
        ListsTest::SetUp();
        WriteINI("kd_kalmor.ini", "Kalmor Info", "Calib_path", "D:\\DATA\\CALIB\\");
    }
    frmquillinst& open() { return showForm(form, Init, "D:\\DATA\\CALIB\\"); }
    void keys(const std::vector<std::string>& steps) { runKeys(steps); }
    std::unique_ptr<frmquillinst> form;
};

TEST_F(Window, WithoutAListOkWritesTheDefaults)
{
    open();
    auto* types = form->findChild<QTableWidget*>("flxCalib0");
    auto* epochs = form->findChild<QTableWidget*>("flxCalib1");
    // item() counts rows from 0: row 1 of the types is LROD, and row 15 of the epochs is the
    // sixteenth.
    EXPECT_EQ(types->item(1, 0)->text().toStdString(), "LROD");
    EXPECT_EQ(epochs->item(15, 1)->text().toStdString(), "Calibration 16");
    keys({"click cmdOK"});
    // No list file existed, so Form_Load put in the defaults with Changed set, and OK wrote them.
    EXPECT_EQ(read("CALIB.STR"), crlf(defaults("CALIB")));
}

TEST_F(Window, ClosedWithARowTypedItAsksToSaveIt)
{
    for (const edtest::CloseCase& c : edtest::kCloseCases) {
        SCOPED_TRACE(c.answer);
        write("CALIB.STR", defaults("CALIB"));
        const std::string before = read("CALIB.STR");
        open();
        // Closed with nothing typed, it asks no question and leaves the file untouched.
        EXPECT_EQ(edtest::closeAnswering(*form, ui, "", false), 0u);   // nothing typed
        open();
        // The script's rows count from 1: row 3 is the first empty one below THEO and LROD.
        keys({"focus flxCalib0", "select flxCalib0 3 1", "type gyro", "key Return"});
        ASSERT_EQ(edtest::closeAnswering(*form, ui, c.answer, false), 1u);
        EXPECT_EQ(ui.shown[0].text, "Save changes to D:\\INIT\\CALIB.STR?");
        EXPECT_EQ(read("CALIB.STR") != before, c.saved);
        if (c.saved) {
            // The typed key is stored in capitals and padded to nine characters: "GYRO" plus five
            // blanks.
            EXPECT_NE(read("CALIB.STR").find("\r\nGYRO     \r\n"), std::string::npos);
        }
        EXPECT_EQ(form->isVisible(), c.open);
    }
}

TEST_F(Window, CancelWritesNothing)
{
    open();
    keys({"click cmdCancel"});
    EXPECT_TRUE(files().empty());
}

// Headers, labels and the buttons' pictures read whole.
TEST_F(Window, TitlesAndButtonsShowWhole)
{
    open();
    // CutTexts lists the texts the widgets cut, and none is allowed.
    EXPECT_EQ(cuttexts::CutTexts(form.get()), std::vector<std::string>{});
    for (const char* name : {"flxCalib0", "flxCalib1"}) {
        auto* g = form->findChild<QTableWidget*>(name);
        ASSERT_NE(g, nullptr) << name;
        for (int c = 0; c < g->columnCount(); ++c) {
            const QString header = g->horizontalHeaderItem(c)->text();
            EXPECT_GE(g->columnWidth(c), g->fontMetrics().horizontalAdvance(header)) << header.toStdString();
        }
    }
    // The word of each button's picture lies right of its mark, uncut.
    QFont bold;
    bold.setPixelSize(11);
    bold.setBold(true);
    for (const auto& [name, word] : {std::pair{"cmdOK", "OK"}, std::pair{"cmdCancel", "Cancel"}}) {
        auto* b = form->findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        // The icon must hold a 20-pixel mark with the word beside it, in an 11-pixel bold font.
        EXPECT_GE(b->iconSize().width(), 20 + QFontMetrics(bold).horizontalAdvance(word)) << name;
        EXPECT_GE(b->width(), b->iconSize().width()) << name;
    }
}

TEST_F(Window, EmptyingTypeOneKeepsTheOthersAndLongTextsSurvive)
{
    std::vector<std::string> lines = defaults("CALIB");
    lines[3] = listEntry("LROD", "Level rod offsets of the year");   // 29 characters
    write("CALIB.STR", lines);
    open();
    // The blank of "gyro x" is refused with a box.
    ui.script = {"OK"};
    // Row 1 of the script is THEO's, and its key is emptied. The blank of "gyro x" is refused and
    // the rest typed, so the key becomes GYROX.
    keys({"focus flxCalib0", "select flxCalib0 1 1", "key Return", "key Backspace", "key Return",
          "select flxCalib0 3 1", "type gyro x", "key Return", "click cmdOK"});
    ASSERT_EQ(ui.count("msgbox", "no blanks and at most 8 characters.  The blank was not typed."), 1u);
    std::vector<std::string> expected = lines;
    // THEO's line goes, and GYROX, with no description, follows LROD, whose long description is
    // written unchanged.
    expected.erase(expected.begin() + 2);
    expected.insert(expected.begin() + 3, listEntry("GYROX", ""));
    EXPECT_EQ(read("CALIB.STR"), crlf(expected));
}

TEST_F(Window, OkWithoutAKeyLeavesAnExistingListAlone)
{
    std::vector<std::string> lines = defaults("CALIB");
    // Without CAL16 the file differs from the defaults, yet OK writes nothing, since no key was
    // typed.
    lines.pop_back();
    write("CALIB.STR", lines);
    const auto before = read("CALIB.STR");
    open();
    keys({"click cmdOK"});
    EXPECT_EQ(read("CALIB.STR"), before);
}

TEST_F(Window, TheProgramWritesTheDefaultsOfANewInstallation)
{
    // The program itself, fed only a click on OK: it shows no box and writes the defaults.
    const auto shown = runProgram("quillinst", {}, {"click cmdOK"});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(read("CALIB.STR"), crlf(defaults("CALIB")));
}

TEST_F(Window, TheProgramRefusesAMissingInitFolder)
{
    // Init_path points to a folder that does not exist, so the program shows one box and writes no
    // file.
    WriteINI("kd_kalmor.ini", "Kalmor Info", "Init_path", "D:\\NOWHERE\\");
    const auto shown = runProgram("quillinst", {"OK"});
    EXPECT_EQ(status, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "INIT Path not found");
    EXPECT_TRUE(files().empty());
}

} // namespace
