// The window, offscreen: what it shows after loading, the double-clicks on
// the grids, and Save New with its dialog, with scripted boxes and real
// events.
#include "quillobsTestSupport.h"

#include "QtTestApp.h"
#include "ScriptedInput.h"
#include "frmquillobs.h"
#include "../../edtest/closeAnswering.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>

#include <memory>

using namespace qbtest;
using quillobs::GridKind;

namespace {

class Window : public QuillobsTest {
protected:
    // Builds a fresh window for a file in Folder, shows it, makes it active and processes events
    // so the load's boxes and layout have run before any check. Assigning to `form` destroys the
    // window of an earlier open(), so each case in a loop starts from the file as loaded.
    frmquillobs& open(const std::string& name = "NET.INP")
    {
        form = std::make_unique<frmquillobs>(Folder + name);
        form->show();
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
        return *form;
    }
    // Looks up a descendant widget by its object name; a missing one is reported as a failure of
    // the current test and comes back as nullptr.
    template <class T>
    T* child(QObject* parent, const char* name)
    {
        T* w = parent->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableView* grid(GridKind k) { return form->grid(k); }
    int rows(GridKind k) { return grid(k)->model()->rowCount(); }
    int cols(GridKind k) { return grid(k)->model()->columnCount(); }
    QString header(GridKind k, int section, Qt::Orientation o = Qt::Horizontal)
    {
        return grid(k)->model()->headerData(section, o).toString();
    }
    // Rows and columns here are 1-based, as the grids number them, so cell(k, 1, 1) reads model
    // index (0, 0). header() instead takes the model's 0-based section, so header(Stations, 1) is
    // the second column, "Select".
    QString cell(GridKind k, int row, int col) { return grid(k)->model()->index(row - 1, col - 1).data().toString(); }
    // Reads the mark the grid itself shows for a 1-based cell through frmquillobs::shownFlag, so a
    // test sees what was painted rather than the lists' flags.
    bool flag(GridKind k, int row, int col) { return frmquillobs::shownFlag(grid(k), row, col); }
    // The shown marks of one Select column from the first row down, e.g. {false, true, false} for
    // three stations where only the second is on.
    std::vector<bool> column(GridKind k, int col)
    {
        std::vector<bool> v;
        for (int r = 1; r <= rows(k); ++r)
            v.push_back(flag(k, r, col));
        return v;
    }
    // Sends a real double-click through the scripted input; the header tests pass row 0 to hit the
    // Select header, while rows from 1 up hit body cells.
    void dbl(GridKind k, int row, int col) { scriptedinput::doubleClickCell(grid(k), row, col); }
    // Presses Save New; `inDialog` runs once the version dialog is up.
    void saveNew(const std::function<void(frmVersion&)>& inDialog)
    {
        // The zero-delay timer is queued before the click, so it runs once events are processed
        // with the version dialog up; only then is that dialog the active modal widget. `seen`
        // records that the callback found a frmVersion, and the test fails if it never did.
        bool seen = false;
        QTimer::singleShot(0, [&] {
            if (auto* d = dynamic_cast<frmVersion*>(QApplication::activeModalWidget())) {
                seen = true;
                inDialog(*d);
            }
        });
        scriptedinput::clickWidget(child<QPushButton>(form.get(), "cmdSaveNew"));
        // Five passes let the queued timer, the dialog's buttons and the window's closing run if
        // the click returns before them.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(seen);
    }
    // The window under test; replaced by each open().
    std::unique_ptr<frmquillobs> form;
};

} // namespace

TEST_F(Window, OpensWithTheGridsAndLabelsLaidOut)
{
    network();
    open();
    EXPECT_EQ(form->windowTitle(), "Edit Input File");
    EXPECT_EQ(child<QLabel>(form.get(), "lblFileNameTitle")->text(), "Input File = D:\\JOBS\\NET.INP");
    EXPECT_EQ(child<QLabel>(form.get(), "lblFileVersionTitle")->text(), "Version = Master");
    auto* tabs = child<QTabWidget>(form.get(), "sstabInp");
    ASSERT_EQ(tabs->count(), 8);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(tabs->isTabEnabled(i)) << i;
    // The eighth tab stays disabled even when every kind of station, point and observation is
    // present.
    EXPECT_FALSE(tabs->isTabEnabled(7));
    EXPECT_EQ(tabs->currentIndex(), 0);

    ASSERT_EQ(cols(GridKind::Stations), 8);
    EXPECT_EQ(rows(GridKind::Stations), 3);
    EXPECT_EQ(header(GridKind::Stations, 1), "Select");
    EXPECT_EQ(header(GridKind::Stations, 5), "Yaw");
    EXPECT_EQ(header(GridKind::Stations, 2, Qt::Vertical), "3");
    EXPECT_EQ(cell(GridKind::Stations, 1, 1), "A");
    // Cell text keeps the padding of its fixed-width field, so the expected strings carry their
    // leading spaces.
    EXPECT_EQ(cell(GridKind::Stations, 1, 3), "  100.00000");
    EXPECT_EQ(cell(GridKind::Stations, 1, 6), "  0.00000");
    EXPECT_EQ(cell(GridKind::Stations, 3, 3), "");   // C has no coordinates
    EXPECT_TRUE(flag(GridKind::Stations, 3, 2));
    EXPECT_EQ(cell(GridKind::Points, 3, 3), "");     // R: name only
    ASSERT_EQ(cols(GridKind::Total), 11);
    EXPECT_EQ(header(GridKind::Total, 10), "S Wgt");
    EXPECT_EQ(cell(GridKind::Total, 1, 4), "350.00000");
    EXPECT_EQ(cell(GridKind::Total, 1, 5), "12.50000");   // longer than its 7: whole
    EXPECT_EQ(cell(GridKind::Total, 1, 10), "   58.30952");
    EXPECT_EQ(cell(GridKind::Height, 1, 1), "A");
    EXPECT_EQ(header(GridKind::Height, 3), "Hgt Diff");
    // The never-observed zenith of C-Q shows off, its values shown.
    EXPECT_TRUE(flag(GridKind::Angle, 1, 3));
    EXPECT_FALSE(flag(GridKind::Angle, 1, 6));
    EXPECT_EQ(cell(GridKind::Angle, 1, 8), "-0.00100");
    EXPECT_TRUE(child<QPushButton>(form.get(), "cmdSave")->isEnabled());
}

TEST_F(Window, AFileWithoutStationsOrObservationsOfAKindDisablesTheirTabs)
{
    // Starts from the network's lines and cuts out the stations and the bodies of the observation
    // sections, leaving their headings in place.
    std::vector<std::string> l = kNetInp;
    // No stations, and so no observations; the master is made from it.
    l.erase(l.begin() + 9, l.begin() + 15);
    // Each erase runs from the line after one heading up to the line before the next, so the
    // heading and the line just above the next heading survive.
    l.erase(std::find(l.begin(), l.end(), "Distances ") + 1, std::find(l.begin(), l.end(), "Height differences") - 1);
    l.erase(std::find(l.begin(), l.end(), "Observations") + 1, std::find(l.begin(), l.end(), "Control Information") - 1);
    l.erase(std::find(l.begin(), l.end(), "Height differences") + 1,
            std::find(l.begin(), l.end(), "Height differences") + 3);
    write("PTS.INP", l);
    // No is the answer to the box about making a master, which is why PTS.ORG is not created
    // below.
    ui.script = {"No"};
    open("PTS.INP");
    auto* tabs = child<QTabWidget>(form.get(), "sstabInp");
    // With the stations tab disabled, the window opens on the points tab, index 1.
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_FALSE(tabs->isTabEnabled(0));
    EXPECT_TRUE(tabs->isTabEnabled(1));
    for (int i = 2; i < 8; ++i)
        EXPECT_FALSE(tabs->isTabEnabled(i)) << i;
    EXPECT_FALSE(grid(GridKind::Tracker)->isVisible());
    EXPECT_FALSE(fs::exists(native("PTS.ORG")));
    // An empty list's grid has no columns, so it cannot widen the window.
    for (int k = 2; k < 7; ++k)
        EXPECT_EQ(cols(static_cast<GridKind>(k)), 0) << k;
}

TEST_F(Window, ADoubleClickOnASelectCellSwitchesTheStationAndRepaintsItsObservations)
{
    network();
    open();
    // Both tracker rows belong to A, so switching A off clears every tracker part column, while
    // the total on row 1, observed from B, stays on.
    dbl(GridKind::Stations, 1, 2);
    EXPECT_FALSE(form->state.lists.Stations[0].Selected);
    EXPECT_FALSE(flag(GridKind::Stations, 1, 2));
    for (int col : {3, 6, 9})
        EXPECT_EQ(column(GridKind::Tracker, col), (std::vector<bool>{false, false})) << col;
    EXPECT_TRUE(flag(GridKind::Total, 1, 3));   // B's
    // A value column or a name column does nothing.
    dbl(GridKind::Tracker, 1, 4);
    dbl(GridKind::Stations, 2, 1);
    dbl(GridKind::Distance, 1, 5);
    EXPECT_TRUE(form->state.lists.Stations[1].Selected);
    EXPECT_TRUE(form->state.lists.Distances[0].SOn);
    EXPECT_TRUE(ui.shown.empty());
    // A part of an observation whose station is on.
    dbl(GridKind::Total, 1, 9);
    EXPECT_FALSE(flag(GridKind::Total, 1, 9));
    EXPECT_EQ(form->state.lists.Points[0].CountS, 0);
}

TEST_F(Window, TheStationsSelectHeaderSwitchesAllOnThenAllOff)
{
    network();
    open();
    // A and C are switched off first, so row 1 is off and the header then switches every station
    // on; the second header, with row 1 now on, switches all of them off.
    dbl(GridKind::Stations, 1, 2);
    dbl(GridKind::Stations, 3, 2);
    EXPECT_EQ(column(GridKind::Stations, 2), (std::vector<bool>{false, true, false}));
    dbl(GridKind::Stations, 0, 2);
    EXPECT_EQ(column(GridKind::Stations, 2), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(column(GridKind::Tracker, 3), (std::vector<bool>{true, true}));
    dbl(GridKind::Stations, 0, 2);
    EXPECT_EQ(column(GridKind::Stations, 2), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(column(GridKind::Angle, 3), (std::vector<bool>{false, false}));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Window, ThePointsSelectHeaderAsksOnceOrPointByPoint)
{
    network();
    struct Case {
        const char* what;
        std::vector<std::string> answers;
        size_t questions;
        bool observationsOn;   // P's tracker parts after the switch
    };
    const Case cases[] = {
        {"Yes: every point gets Yes", {"Yes"}, 1, true},
        {"No, Yes: one question per point", {"No", "Yes", "Yes", "No", "No"}, 5, true},
        {"No, No: every point gets No", {"No", "No"}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        // Point P on row 1 is on, so the header switches every point off and asks nothing; the
        // next header, with row 1 off, switches them all on and asks.
        dbl(GridKind::Points, 0, 2);   // point 1 on: all off, nothing asked
        EXPECT_EQ(column(GridKind::Points, 2), (std::vector<bool>{false, false, false}));
        EXPECT_EQ(column(GridKind::Tracker, 3), (std::vector<bool>{false, false}));
        ui.shown.clear();
        // Yes to the first question covers every point; No followed by Yes asks per point, giving
        // three more boxes for P, Q and R; No and No turns the observations on for none.
        ui.script.assign(c.answers.begin(), c.answers.end());
        dbl(GridKind::Points, 0, 2);
        EXPECT_EQ(column(GridKind::Points, 2), (std::vector<bool>{true, true, true}));
        ASSERT_EQ(ui.shown.size(), c.questions);
        EXPECT_EQ(ui.shown[0].text, "Turn on observations for all points?");
        EXPECT_EQ(ui.shown[0].title, "Turn on Observations");
        if (c.questions == 5) {
            EXPECT_EQ(ui.shown[1].text, "Turn on observations for individual points?");
            EXPECT_EQ(ui.shown[2].text, "Turn on observations to P?");
            EXPECT_EQ(ui.shown[4].text, "Turn on observations to R?");
            EXPECT_FALSE(flag(GridKind::Distance, 1, 3));   // R answered No
        }
        EXPECT_EQ(column(GridKind::Tracker, 9), (std::vector<bool>{c.observationsOn, c.observationsOn}));
        EXPECT_EQ(form->state.lists.Trackers[0].SOn, c.observationsOn);
    }
}

TEST_F(Window, APointsNameShowsItsCountsLineByLine)
{
    network();
    open();
    ui.script = {"OK"};
    dbl(GridKind::Points, 1, 1);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Observations");
    // The box's lines end in CRLF; P has three observations of each angle and distance part and
    // two height differences.
    EXPECT_EQ(ui.shown[0].text, "Observations for point P : \r\n"
                                "\r\n"
                                "     Horiz Angle   = 3\r\n"
                                "     Zenith Angle = 3\r\n"
                                "     Slope Dist     = 3\r\n"
                                "     Height Diff    = 2");
    EXPECT_TRUE(form->state.lists.Points[0].Selected);
}

TEST_F(Window, SaveNewOffersTheFreeNumbersAndWritesTheChosenVersion)
{
    network();
    // Version 01 comes from network() and 02 and 05 are written here, so the dialog offers Master
    // plus the 96 free numbers of 99: item 1 is 03, item 2 is 04 and item 3 is 06.
    write("NET_v02.INP", kNetV01);
    write("NET_v05.INP", kNetV01);
    open();
    dbl(GridKind::Stations, 3, 2);
    // Cancel: nothing is written and the editor stays.
    saveNew([&](frmVersion& d) {
        EXPECT_EQ(d.windowTitle(), "Version Selection");
        auto* list = child<QComboBox>(&d, "cmbVersion");
        EXPECT_EQ(list->count(), 1 + 96);
        EXPECT_EQ(list->currentText(), "Master");
        EXPECT_EQ(list->itemText(1), "Version 03");
        EXPECT_EQ(list->itemText(3), "Version 06");
        scriptedinput::clickWidget(child<QPushButton>(&d, "cmdCancel"));
    });
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(exists("NET_v03.INP"));
    // Version 03.
    ui.script = {"OK"};
    saveNew([&](frmVersion& d) {
        child<QComboBox>(&d, "cmbVersion")->setCurrentIndex(1);
        scriptedinput::clickWidget(child<QPushButton>(&d, "cmdOk"));
    });
    // Saving as version 03 closes the editor; station C, switched off above, is listed in the
    // version file and left out of its input file.
    EXPECT_EQ(ui.count("msgbox", "Changes to input file D:\\JOBS\\NET_v03.INP are complete."), 1u);
    EXPECT_FALSE(form->isVisible());
    EXPECT_NE(read("NET_v03.VER").find("[Stations]\r\nC\r\n"), std::string::npos);
    EXPECT_EQ(read("NET_v03.INP").find("\r\nC\r\n"), std::string::npos);
}

TEST_F(Window, WithEveryNumberTakenOnlyMasterIsOffered)
{
    network();
    // Writes NET_v01 to NET_v99, padding numbers below 10 with a zero, so no number is free and
    // only Master remains.
    for (int v = 1; v <= 99; ++v)
        write("NET_v" + std::string(v < 10 ? "0" : "") + std::to_string(v) + ".INP", {"x"});
    open();
    saveNew([&](frmVersion& d) {
        auto* list = child<QComboBox>(&d, "cmbVersion");
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->currentText(), "Master");
        // Closing the dialog by its close box acts as Cancel, so NET.INP stays exactly as written.
        d.close();   // the close box is Cancel
    });
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(read("NET.INP"), crlf(kNetInp));
}

TEST_F(Window, AFailedWriteKeepsTheEditorOpen)
{
    network();
    open("NET_v01.INP");
    EXPECT_EQ(child<QLabel>(form.get(), "lblFileVersionTitle")->text(), "Version = 01");
    // A directory at the version file's path makes its write fail.
    fs::create_directories(native("NET_v01.VER"));   // the version file cannot be written
    // Yes answers the save question and OK the Program Error box that follows.
    ui.script = {"Yes", "OK"};
    scriptedinput::clickWidget(child<QPushButton>(form.get(), "cmdSave"));
    EXPECT_EQ(ui.shown.back().title, "Program Error");
    EXPECT_EQ(ui.count("msgbox", "are complete"), 0u);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(fs::is_directory(native("NET_v01.VER")));
    // Cancel leaves every file as it was.
    const std::string before = read("NET.ORG");
    scriptedinput::clickWidget(child<QPushButton>(form.get(), "cmdCancel"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(read("NET.ORG"), before);
}

TEST_F(Window, ClosedWithMarksSwitchedItAsksToSaveThem)
{
    struct Case {
        const char* what;
        int switches;         // double-clicks on station C's Select cell
        const char* answer;   // "" no question
        bool saved, open;
    };
    const Case cases[] = {
        {"nothing switched: closes without a word", 0, "", false, false},
        {"switched and back: nothing to save", 2, "", false, false},
        {"Yes: saved, then closed", 1, "Yes", true, false},
        {"No: dropped, closed", 1, "No", false, false},
        {"Cancel: still open with the mark", 1, "Cancel", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        network();
        open();
        // Each double-click flips C's mark; two of them return to the loaded state, which leaves
        // nothing to ask about on close.
        const bool before = form->state.lists.Stations[2].Selected;
        for (int k = 0; k < c.switches; ++k)
            dbl(GridKind::Stations, 3, 2);
        // closeAnswering returns the number of questions asked: one when an answer is scripted,
        // none otherwise.
        ASSERT_EQ(edtest::closeAnswering(*form, ui, c.answer, c.saved), *c.answer ? 1u : 0u);
        if (*c.answer) {
            EXPECT_EQ(ui.shown[0].text, "Save changes to D:\\JOBS\\NET.INP?");
        }
        EXPECT_EQ(read("NET.INP") != crlf(kNetInp), c.saved);
        EXPECT_EQ(form->isVisible(), c.open);
        if (c.open) {
            EXPECT_NE(form->state.lists.Stations[2].Selected, before);
        }
        // Every scripted answer was used, so no question went unasked.
        EXPECT_TRUE(ui.script.empty());
        // Cancel closes without a question, whatever was switched.
        if (c.open) {
            scriptedinput::clickWidget(child<QPushButton>(form.get(), "cmdCancel"));
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(read("NET.INP"), crlf(kNetInp));
        }
    }
}

TEST_F(Window, AReaderFailureOpensEmptyGridsWithoutSave)
{
    // Only the master is written; no NET_v04 file exists, and the two OKs answer the boxes the
    // failed load shows, the last titled Debug.
    write("NET.ORG", kNetOrg);
    ui.script = {"OK", "OK"};
    open("NET_v04.INP");
    EXPECT_EQ(ui.shown.back().title, "Debug");
    EXPECT_FALSE(child<QPushButton>(form.get(), "cmdSave")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(form.get(), "cmdSaveNew")->isEnabled());
    EXPECT_EQ(rows(GridKind::Stations), 0);
}

// A coordinate, an observation and a weight as wide as their fields show
// whole: the cell holds the value and its column is wide enough for it.
TEST_F(Window, EveryCellShowsItsValueWholeOnOneLine)
{
    std::vector<std::string> l = kNetInp;
    // ASSERT_NE inside the lambda returns from the lambda only, so a line that is not found is
    // reported and the test goes on.
    auto replace = [&](const std::string& from, const std::string& to) {
        auto at = std::find(l.begin(), l.end(), from);
        ASSERT_NE(at, l.end()) << from;
        *at = to;
    };
    // Each new value fills its fixed field to the last place, so it is the widest text a cell of
    // that column has to show.
    replace("A             100.00000      200.00000       10.00000",
            "A           12345.67891    23456.78912     1234.56789");
    replace("B         P         350.00000   98.00000 12.50000 0.00040",
            "B         P         359.99999  101.68000 0.00030 0.00040");
    replace("B         P              58.30952   0.00100", "B         P           98765.43210   0.00100");
    write("NET.INP", l);
    write("NET.ORG", l);
    open();

    // The values, in the grid's five decimals, as the file gives them.
    const struct {
        GridKind kind;
        int row, col;
        const char* value;
    } cells[] = {
        {GridKind::Stations, 1, 3, "12345.67891"}, {GridKind::Stations, 1, 4, "23456.78912"},
        {GridKind::Stations, 1, 5, "1234.56789"},  {GridKind::Total, 1, 4, "359.99999"},
        {GridKind::Total, 1, 5, "0.00030"},        {GridKind::Total, 1, 7, "101.68000"},
        {GridKind::Total, 1, 10, "98765.43210"},   {GridKind::Total, 1, 11, "0.00100"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(cell(c.kind, c.row, c.col).trimmed(), c.value) << c.value;

    for (int k = 0; k < 7; ++k) {
        const auto kind = static_cast<GridKind>(k);
        QTableView* g = grid(kind);
        EXPECT_FALSE(g->wordWrap()) << k;
        const QFontMetrics fm = g->fontMetrics();
        // Room allowed besides the text: twice the style's focus-frame horizontal margin plus one
        // pixel on each side.
        const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        for (int c = 0; c < cols(kind); ++c) {
            const QString title = header(kind, c);
            // Header sections and the loop indexes are 0-based while cell() is 1-based, hence r +
            // 1 and c + 1 there.
            EXPECT_GE(g->columnWidth(c), fm.horizontalAdvance(title) + margin) << k << " " << title.toStdString();
            for (int r = 0; r < rows(kind); ++r) {
                const QString text = cell(kind, r + 1, c + 1);
                EXPECT_GE(g->columnWidth(c), fm.horizontalAdvance(text) + margin)
                    << k << " " << r << " " << text.toStdString();
            }
        }
        // The row numbers too.
        EXPECT_GE(g->verticalHeader()->width(), fm.horizontalAdvance(QString::number(rows(kind))) + margin) << k;
    }
}
