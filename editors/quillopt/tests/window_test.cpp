// The window, offscreen: what it shows after loading, the double-clicks on
// the flag grids, OK and Cancel, with scripted boxes and real events.
#include "quilloptTestSupport.h"

#include "QtTestApp.h"
#include "ScriptedInput.h"
#include "frmquillopt.h"
#include "../../edtest/closeAnswering.h"
#include "runinput.h"
#include "kalmor/filesizelimit.h"
#include "kalmor/format.h"
#include "kalmor/locales.h"
#include "CutTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

using namespace qotest;
using Grid = quillopt::frmquilloptState::Grid;

namespace {

// Three stations and three points, nothing fixed.
std::vector<std::string> network(const std::vector<std::string>& fixed)
{
    std::vector<std::string> l = inputLines(fixed);
    l.insert(l.begin() + 13, {"S3", ""});
    l.insert(l.begin() + 21, {"P3            160.00000     -240.00000       12.00000",
                              "                1.00E+03       1.00E+03       1.00E+03"});
    return l;
}

class Window : public QuilloptTest {
protected:
    frmquillopt& open(const std::string& name = "NET.INP")
    {
        form = std::make_unique<frmquillopt>(Folder + name);
        form->show();
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
        return *form;
    }
    template <class T>
    T* child(const char* name)
    {
        T* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableWidget* stations() { return child<QTableWidget>("flxStations"); }
    QTableWidget* points() { return child<QTableWidget>("flxPoints"); }
    QStringList headers(QTableWidget* g)
    {
        QStringList l;
        for (int c = 0; c < g->columnCount(); ++c)
            l << g->horizontalHeaderItem(c)->text();
        return l;
    }
    // The flags of a grid column as the cells show them.
    std::vector<bool> column(QTableWidget* g, int col)
    {
        std::vector<bool> v;
        for (int r = 1; r <= g->rowCount(); ++r)
            v.push_back(frmquillopt::shownFlag(g, r, col));
        return v;
    }
    std::vector<bool> row(QTableWidget* g, int r)
    {
        std::vector<bool> v;
        for (int c = 1; c <= g->columnCount(); ++c)
            v.push_back(frmquillopt::shownFlag(g, r, c));
        return v;
    }
    void dbl(QTableWidget* g, int r, int c) { scriptedinput::doubleClickCell(g, r, c); }
    void click(const char* name) { scriptedinput::clickWidget(child<QWidget>(name)); }

    std::unique_ptr<frmquillopt> form;
};

} // namespace

TEST_F(Window, AnInputFileWithFixedLinesAndNoParameterFileOpensFixed)
{
    write("NET.INP", network({"S1         100.00000   200.00000    10.50000 0.00000 9.99999 9.99999",
                              "S1           0.00000     0.00000     0.00000 9.99999 9.99999 0.00000"}));
    open();
    EXPECT_EQ(form->windowTitle(), "TARN Par File Editor");
    EXPECT_TRUE(child<QRadioButton>("optFix")->isChecked());
    EXPECT_EQ(headers(stations()), QStringList({"Fix Z", "Fix X", "Fix Y", "Fix Yaw", "Fix Pitch", "Fix Roll"}));
    EXPECT_EQ(headers(points()), QStringList({"Fix Z", "Fix X", "Fix Y"}));
    EXPECT_EQ(stations()->verticalHeaderItem(0)->text(), "S1");
    auto* label = child<QLabel>("lblFileNameTitle");
    EXPECT_EQ(label->text(), "Par File = D:\\JOBS\\NET.PAR");
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Nothing defaulted: the flags as the section gives them (yaw from the roll/pitch/yaw marks).
    EXPECT_EQ(row(stations(), 1), (std::vector<bool>{true, false, false, true, false, false}));
    EXPECT_EQ(column(points(), 1), (std::vector<bool>{false, false, false}));
    // The load's defaults: what the run takes where no parameter file
    // says otherwise (9 iterations, stop at 5e-8, a radius of 6371 km and
    // an origin at height 0).
    EXPECT_EQ(child<QLineEdit>("txtIteration")->text(), "9");
    EXPECT_EQ(child<QScrollBar>("vsbIteration")->value(), -9);
    EXPECT_EQ(child<QLineEdit>("txtValStop")->text(), "0.00000005");
    EXPECT_EQ(child<QLineEdit>("txtRadius")->text(), "6371000.000");
    EXPECT_EQ(child<QLineEdit>("txtHeight")->text(), "0.00000");
    EXPECT_EQ(child<QComboBox>("imcDimension")->currentText(), "3 Dimension");
    EXPECT_FALSE(child<QLineEdit>("txtRadius")->isEnabled());
    EXPECT_FALSE(child<QRadioButton>("optMixed")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>("optNone")->isChecked());
    EXPECT_FALSE(child<QTabWidget>("sstabPar")->isTabEnabled(2));
    EXPECT_TRUE(child<QPushButton>("cmdOk")->isEnabled());
    EXPECT_TRUE(ui.shown.empty());
    // The pictures of the installation are there to show.
    EXPECT_FALSE(QPixmap(QString(KALMOR_DIST_DIR) + "/graphics/check.bmp").isNull());
    EXPECT_FALSE(QPixmap(QString(KALMOR_DIST_DIR) + "/graphics/x.bmp").isNull());
}

// Labels, titles and headings read whole, in either adjustment type.
TEST_F(Window, TitlesLabelsAndHeadingsShowWhole)
{
    write("NET.INP", network({}));
    open();
    for (const char* type : {"optFree", "optFix"}) {
        ui.script = {"OK"};   // Fixed names the points it leaves free
        child<QRadioButton>(type)->click();
        ui.script.clear();
        EXPECT_EQ(cuttexts::CutTexts(form.get()), std::vector<std::string>{}) << type;
        for (QTableWidget* g : {stations(), points()})
            for (int c = 0; c < g->columnCount(); ++c) {
                const QString h = g->horizontalHeaderItem(c)->text();
                EXPECT_GE(g->columnWidth(c), g->fontMetrics().horizontalAdvance(h)) << type << " " << h.toStdString();
            }
    }
}

TEST_F(Window, FixedLeavesPointsWithoutCoordinatesUnmarkedAndSaysSo)
{
    // S1, P1 and P3 have coordinates; S2, S3 and P2 are names only.
    write("NET.INP", network({}));
    open();
    ui.script = {"OK"};
    child<QRadioButton>("optFix")->click();
    ASSERT_EQ(ui.count("msgbox", "left free: S2, S3, P2."), 1u);
    EXPECT_EQ(row(stations(), 1), (std::vector<bool>{true, true, true, false, false, false}));
    for (int r : {2, 3})
        EXPECT_EQ(row(stations(), r), (std::vector<bool>(6, false))) << r;
    EXPECT_EQ(row(points(), 1), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(row(points(), 2), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(row(points(), 3), (std::vector<bool>{true, true, true}));
    // OK fixes the three known ones and closes.
    child<QPushButton>("cmdOk")->click();
    EXPECT_FALSE(form->isVisible());
    const runinput::InputFile back = runinput::readInputFile(native("NET.INP").string());
    std::vector<std::string> names;
    for (const auto& f : back.fixed)
        names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"S1", "P1", "P3"}));
}

TEST_F(Window, ClosedWithAChangeItAsksToSaveIt)
{
    for (const edtest::CloseCase& c : edtest::kCloseCases) {
        SCOPED_TRACE(c.answer);
        write("NET.INP", network({}));
        std::filesystem::remove(native("NET.PAR"));
        open();
        form->close();   // nothing changed: no question
        EXPECT_TRUE(ui.shown.empty());
        EXPECT_FALSE(form->isVisible());
        open();
        std::string error;
        ASSERT_TRUE(scriptedinput::run({"focus txtValStop", "type 0.001", "focus txtIteration"}, &error)) << error;
        ASSERT_EQ(edtest::closeAnswering(*form, ui, c.answer, false), 1u);
        EXPECT_EQ(ui.shown[0].text, "Save changes to D:\\JOBS\\NET.PAR?");
        EXPECT_EQ(exists("NET.PAR"), c.saved);
        if (c.saved) {
            EXPECT_NE(read("NET.PAR").find("0.001"), std::string::npos);
        }
        EXPECT_EQ(form->isVisible(), c.open);
        ui.shown.clear();
    }
}

TEST_F(Window, AFreeNetworkWithoutParameterFileUsesEveryCoordinate)
{
    write("NET.INP", network({}));
    open();
    EXPECT_TRUE(child<QRadioButton>("optFree")->isChecked());
    EXPECT_EQ(headers(stations()), QStringList({"Use Z", "Use X", "Use Y", "N/A Yaw", "N/A Pitch", "N/A Roll"}));
    EXPECT_EQ(row(stations(), 2), (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_EQ(row(points(), 3), (std::vector<bool>{true, true, true}));
}

TEST_F(Window, ColumnRowAndCellDoubleClicksToggleTheFlags)
{
    write("NET.INP", network({}));
    // S2 and S3 out of the datum, P1's Z and the positions of P2 and P3:
    // their boxes clear.
    write("NET.PAR", {"Not in Datum", "S2         1 1 1", "S3         1 1 1", "P1         1 0 0", "P2         0 1 1",
                      "P3         0 1 1", "End"});
    open();
    // Free: the "Use Z" heading, decided by row 1 (off): all on, then all off.
    ASSERT_EQ(column(points(), 1), (std::vector<bool>{false, true, true}));
    dbl(points(), 0, 1);
    EXPECT_EQ(column(points(), 1), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(points()->currentRow(), 2);   // left on the last row
    dbl(points(), 0, 1);
    EXPECT_EQ(column(points(), 1), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(form->state.lists.Points[1].Flag[0], false);

    // Free: the "N/A Yaw" column cannot change; under "Fixed" it toggles.
    dbl(stations(), 1, 4);
    EXPECT_FALSE(frmquillopt::shownFlag(stations(), 1, 4));
    click("optFix");
    EXPECT_EQ(headers(stations())[3], "Fix Yaw");
    EXPECT_EQ(row(stations(), 1), (std::vector<bool>{true, true, true, false, false, false}));
    dbl(stations(), 1, 4);
    EXPECT_TRUE(frmquillopt::shownFlag(stations(), 1, 4));
    EXPECT_TRUE(form->state.lists.Stations[0].Flag[3]);

    // Fixed, all six on: the name clears all six.
    dbl(stations(), 1, 5);
    dbl(stations(), 1, 6);
    ASSERT_EQ(row(stations(), 1), std::vector<bool>(6, true));
    dbl(stations(), 1, 0);
    EXPECT_EQ(row(stations(), 1), std::vector<bool>(6, false));
    // Free: the name switches the coordinates only, the angle pictures stay.
    dbl(stations(), 1, 0);   // all six on again
    click("optFree");
    EXPECT_EQ(headers(stations())[3], "N/A Yaw");
    dbl(stations(), 1, 0);
    EXPECT_EQ(row(stations(), 1), (std::vector<bool>{false, false, false, true, true, true}));

    // The corner: column 1 of every row, decided by row 1 (off).
    dbl(stations(), 0, 0);
    EXPECT_EQ(column(stations(), 1), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(column(stations(), 2), (std::vector<bool>{false, false, false}));
    // A single cell.
    dbl(stations(), 2, 3);
    EXPECT_EQ(row(stations(), 2), (std::vector<bool>{true, false, true, false, false, false}));
}

TEST_F(Window, WithOneStationAHeadingToggelsThatOneCell)
{
    std::vector<std::string> lines = inputLines({});
    lines.erase(lines.begin() + 11, lines.begin() + 13);   // S2 goes
    write("NET.INP", lines);
    open();
    ASSERT_EQ(stations()->rowCount(), 1);
    dbl(stations(), 0, 2);
    EXPECT_EQ(row(stations(), 1), (std::vector<bool>{true, false, true, false, false, false}));
}

TEST_F(Window, OkWritesTheInputFileAndTheParameterFile)
{
    const std::vector<std::string> before =
        network({"S1         100.00000   200.00000    10.50000 0.00000 0.00000 0.00000",
                 "S1           0.00000     0.00000     0.00000 9.99999 9.99999 9.99999"});
    write("NET.INP", before);
    open();
    dbl(points(), 1, 0);   // P1: fix all three
    auto* vsb = child<QScrollBar>("vsbIteration");
    for (int i = 0; i < 4; ++i)   // four clicks on the down arrow: 9 -> 5
        vsb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(child<QLineEdit>("txtIteration")->text(), "5");
    click("optOffset");
    click("cmdOk");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(read("NET.INP"),
              crlf(network({
                  "S1         100.00000   200.00000    10.50000 0.00000 0.00000 0.00000",
                  "S1           0.00000     0.00000     0.00000 9.99999 9.99999 9.99999",
                  "P1         150.12345  -250.00000    11.00000 0.00000 0.00000 0.00000",
              })));
    EXPECT_EQ(read("NET.PAR"), crlf({
                                   "Itermax       5",
                                   "Valstop       0.00000005",
                                   "Dimension     3",
                                   "Tacheo",
                                   "Def1",
                                   "End",
                               }));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Window, TheIterationScrollBarStaysBetweenOneAndAHundredAndTypedTextIsWrittenAsTyped)
{
    write("NET.INP", network({}));
    open();
    auto* vsb = child<QScrollBar>("vsbIteration");
    auto* txt = child<QLineEdit>("txtIteration");
    vsb->setValue(-100);
    vsb->triggerAction(QAbstractSlider::SliderSingleStepSub);   // the up arrow
    EXPECT_EQ(txt->text(), "100");
    vsb->setValue(-1);
    vsb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(txt->text(), "1");
    txt->setFocus();
    txt->selectAll();
    scriptedinput::typeText("250");
    EXPECT_EQ(vsb->value(), -1);
    click("cmdOk");
    EXPECT_EQ(read("NET.PAR").substr(0, 19), "Itermax       250\r\n");
}

// On a German desktop a decimal comma typed into a number box is the point
// the file keeps; a box the run cannot read a number from is refused,
// naming it, and nothing is saved.
TEST_F(Window, NumbersTypedWithADecimalCommaAreWrittenWithThePoint)
{
    testsupport::DesktopLanguage german("de_DE.UTF-8");
    write("NET.INP", network({}));
    open();
    auto type = [&](const char* box, const char* text) {
        auto* field = child<QLineEdit>(box);
        field->setFocus();
        field->selectAll();
        scriptedinput::typeText(QString::fromLatin1(text));
    };
    click("chkEarthModel");
    type("txtValStop", "0,0001");
    type("txtRadius", "6372508,025");
    type("txtZbias", "1,5");
    type("txtXbias", "0,015");
    type("txtYbias", "1.5");
    type("txtHeight", "65,986");
    EXPECT_EQ(child<QLineEdit>("txtValStop")->text(), "0.0001");
    click("cmdOk");
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(read("NET.PAR"), crlf({
                                   "Itermax       9",
                                   "Valstop       0.0001",
                                   "Dimension     3",
                                   "Model",
                                   "coord         1",
                                   "radius        6372508.025",
                                   "x1O           1.5",
                                   "x2O           0.015",
                                   "x3O           1.5",
                                   "hO            65.986",
                                   "End",
                                   "Not in Datum",
                                   "S1         0 0 0",
                                   "S2         0 0 0",
                                   "S3         0 0 0",
                                   "P1         0 0 0",
                                   "P2         0 0 0",
                                   "P3         0 0 0",
                                   "End",
                               }));
}

// Numbers with thousands separators, typed key by key and pasted as a
// German and a French desktop write them, are the numbers the file keeps;
// a count typed with a decimal comma is refused naming its box, not a line
// of the file.
TEST_F(Window, NumbersAsTheDesktopWritesThemAreWrittenAsMeant)
{
    const std::string narrow = "\xE2\x80\xAF";   // U+202F
    const struct {
        const char* desktop;
        bool pasted;
        std::string radius, zbias;   // UTF-8
    } cases[] = {
        {"de_DE.UTF-8", false, "6.372.508,025", "1.500,25"},
        {"de_DE.UTF-8", true, "6.372.508,025", "1.500,25"},
        {"fr_FR.UTF-8", false, "6 372 508,025", "1 500,25"},
        {"fr_FR.UTF-8", true, "6" + narrow + "372" + narrow + "508,025",
         "1\xC2\xA0"
         "500,25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + (c.pasted ? " pasted" : " typed"));
        testsupport::DesktopLanguage desktop(c.desktop);
        std::filesystem::remove(native("NET.PAR"));
        write("NET.INP", network({}));
        open();
        auto give = [&](const char* box, const std::string& text) {
            auto* field = child<QLineEdit>(box);
            field->setFocus();
            field->selectAll();
            if (c.pasted) {
                QGuiApplication::clipboard()->setText(QString::fromStdString(text));
                field->paste();
            } else {
                scriptedinput::typeText(QString::fromStdString(text));
            }
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
        };
        click("chkEarthModel");
        give("txtRadius", c.radius);
        give("txtZbias", c.zbias);
        give("txtXbias", "0,015");
        child<QLineEdit>("txtValStop")->setFocus();
        click("cmdOk");
        EXPECT_TRUE(ui.shown.empty()) << (ui.shown.empty() ? "" : ui.shown[0].text);
        const std::string par = read("NET.PAR");
        EXPECT_NE(par.find("radius        6372508.025\r\n"), std::string::npos) << par;
        EXPECT_NE(par.find("x1O           1500.25\r\n"), std::string::npos) << par;
        EXPECT_NE(par.find("x2O           0.015\r\n"), std::string::npos) << par;
        ui.shown.clear();
        form.reset();
    }
    testsupport::DesktopLanguage german("de_DE.UTF-8");
    std::filesystem::remove(native("NET.PAR"));
    open();
    auto* iterations = child<QLineEdit>("txtIteration");
    iterations->setFocus();
    iterations->selectAll();
    scriptedinput::typeText("1,5");
    ui.script = {"OK"};
    click("cmdOk");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "The Maximum Iterations \"1,5\" is not a whole number.  Nothing was saved.");
    EXPECT_FALSE(exists("NET.PAR"));
}

// The iteration count typed key by key or pasted as the desktop writes a
// whole number is the count the file keeps, as the run reads it ("1.000"
// is one thousand in Italian, never 1); a fraction, or a point that is no
// grouping there, is refused naming the box and quoting it, nothing saved;
// so is a count beyond what the run takes, naming the counts it takes: the
// largest, one above and 11 digits, typed and pasted.
TEST_F(Window, AnIterationCountAsTheDesktopWritesItIsWrittenAsMeant)
{
    const std::string fraction = "\" is not a whole number.  Nothing was saved.";
    const std::string beyond =
        "\" is refused: the run takes a whole number of iterations from 1 to 1000000.  Nothing was saved.";
    const struct {
        const char* desktop;
        bool pasted;
        const char* typed;     // UTF-8
        const char* written;   // the count in NET.PAR; nullptr: refused
        const char* quoted;    // as the box quotes it, where not as typed
        bool beyond;           // refused as beyond what the run takes
    } cases[] = {
        {"it_IT.UTF-8", false, "1.000", "1000", nullptr, false},
        {"it_IT.UTF-8", true, "1.000", "1000", nullptr, false},
        {"it_IT.UTF-8", true, "1.500", "1500", nullptr, false},
        {"it_IT.UTF-8", false, "2,5", nullptr, nullptr, false},
        {"it_IT.UTF-8", true, "2,5", nullptr, nullptr, false},
        {"it_IT.UTF-8", false, "1,000", nullptr, nullptr, false},
        {"de_CH.UTF-8", false, "1\u2019000", "1000", nullptr, false},
        {"de_CH.UTF-8", true, "1\u2019500", "1500", nullptr, false},
        {"de_CH.UTF-8", false, "1'000", "1000", nullptr, false},
        {"de_CH.UTF-8", false, "1.000", nullptr, nullptr, false},
        {"C", false, "250", "250", nullptr, false},
        {"C", false, "1.000", nullptr, nullptr, false},
        {"C", true, "1.500", nullptr, nullptr, false},
        {"C", true, "2,5", nullptr, nullptr, false},
        // A grouped count is quoted as the files keep it.
        {"es_ES.UTF-8", false, "1000000", "1000000", nullptr, false},
        {"es_ES.UTF-8", true, "1.000.000", "1000000", nullptr, false},
        {"es_ES.UTF-8", false, "1.000.001", nullptr, "1000001", true},
        {"es_ES.UTF-8", true, "1000001", nullptr, nullptr, true},
        {"es_ES.UTF-8", false, "99999999999", nullptr, nullptr, true},
        {"es_ES.UTF-8", true, "99.999.999.999", nullptr, "99999999999", true},
        {"C", true, "1000000", "1000000", nullptr, false},
        {"C", false, "1000001", nullptr, nullptr, true},
        {"C", true, "99999999999", nullptr, nullptr, true},
        {"C", false, "99999999999999999999", nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + " \"" + c.typed + "\"" + (c.pasted ? " pasted" : " typed"));
        testsupport::DesktopLanguage desktop(c.desktop);
        std::filesystem::remove(native("NET.PAR"));
        write("NET.INP", network({}));
        open();
        auto* field = child<QLineEdit>("txtIteration");
        field->setFocus();
        field->selectAll();
        if (c.pasted) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.typed));
            field->paste();
        } else {
            scriptedinput::typeText(QString::fromUtf8(c.typed));
        }
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        ui.script = {"OK"};
        click("cmdOk");
        if (c.written) {
            EXPECT_TRUE(ui.shown.empty()) << (ui.shown.empty() ? "" : ui.shown[0].text);
            EXPECT_EQ(read("NET.PAR").substr(0, 14 + std::string(c.written).size() + 2),
                      std::string("Itermax       ") + c.written + "\r\n");
        } else {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].title, plat::kNumberRefusedTitle);
            EXPECT_EQ(ui.shown[0].text, std::string("The Maximum Iterations \"") + (c.quoted ? c.quoted : c.typed) +
                                            (c.beyond ? beyond : fraction));
            EXPECT_FALSE(exists("NET.PAR"));
            EXPECT_TRUE(form->isVisible());
        }
        ui.shown.clear();
        form.reset();
    }
}

TEST_F(Window, ABoxTheRunCannotReadANumberFromIsRefusedNamingIt)
{
    const struct {
        const char* box;
        const char* text;
        bool model;
        const char* said;
    } cases[] = {
        {"txtRadius", "abc", true, "The Earth Radius \"abc\" is not a number.  Nothing was saved."},
        {"txtHeight", "", true, "The Height \"\" is not a number.  Nothing was saved."},
        {"txtValStop", "1e-3x", false, "The Val Stop \"1e-3x\" is not a number.  Nothing was saved."},
        {"txtIteration", "ten", false, "The Maximum Iterations \"ten\" is not a whole number.  Nothing was saved."},
        {"txtValStop", "0", false, "The Val Stop \"0\" is refused: the run takes a positive stop value"},
        {"txtIteration", "2.5", false, "The Maximum Iterations \"2.5\" is not a whole number."},
        {"txtIteration", "0", false,
         "The Maximum Iterations \"0\" is refused: the run takes a whole number of iterations from 1 to 1000000."},
        {"txtValStop", "1.500,25", false, "The Val Stop \"1.500,25\" is not a number."},   // no German desktop here
    };
    for (const auto& c : cases) {
        write("NET.INP", network({}));
        open();
        if (c.model)
            click("chkEarthModel");
        child<QLineEdit>(c.box)->setText(QString::fromLatin1(c.text));
        emit child<QLineEdit>(c.box)->textEdited(QString::fromLatin1(c.text));
        ui.script = {"OK"};
        click("cmdOk");
        ASSERT_EQ(ui.shown.size(), 1u) << c.box << " " << c.text;
        EXPECT_EQ(ui.shown[0].title, plat::kNumberRefusedTitle);
        EXPECT_NE(ui.shown[0].text.find(c.said), std::string::npos) << ui.shown[0].text;
        EXPECT_NE(ui.shown[0].text.find("Nothing was saved."), std::string::npos) << ui.shown[0].text;
        EXPECT_FALSE(exists("NET.PAR")) << c.box << " " << c.text;
        EXPECT_TRUE(form->isVisible());
        ui.shown.clear();
        form.reset();
        // Nothing of the window is left to show a box once it is gone: a
        // box left waiting would meet the next window (or the next case).
        ui.script = {"OK"};
        QApplication::processEvents();
        for (const auto& box : ui.shown)
            ADD_FAILURE() << c.box << " " << c.text << ": a box after the window was gone: " << box.title << "|"
                          << box.text;
        ui.shown.clear();
    }
}

TEST_F(Window, GroupStationsTogetherIsNotAvailable)
{
    write("NET.INP", network({}));
    open();
    ui.script = {"OK"};
    click("chkIndividual");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Not Available");
    EXPECT_EQ(ui.shown[0].text, "This option not yet available");
    EXPECT_EQ(ui.shown[0].detail, "OK,Information");
    EXPECT_FALSE(child<QCheckBox>("chkIndividual")->isChecked());
    for (const char* o : {"optNone", "optScale", "optOffset", "optBoth"})
        EXPECT_TRUE(child<QRadioButton>(o)->isEnabled()) << o;
    EXPECT_FALSE(child<QTabWidget>("sstabPar")->isTabEnabled(2));
}

TEST_F(Window, SetsOfAParameterFileAreKeptAfterOk)
{
    write("NET.INP", network({}));
    const std::vector<std::string> par = {
        "Itermax       9",
        "Valstop       0.00001",
        "Dimension     3",
        "Not in Datum",
        "S1         1 1 1",
        "S2         1 1 1",
        "S3         0 0 0",
        "P1         1 1 1",
        "P2         1 1 1",
        "P3         1 1 1",
        "End",
        "Tacheo",
        "Set",
        "  ID      G1",
        "  offset  i",
        "  k       u",
        "  Station S1",
        "  Station S3",
        "End",
        "End",
    };
    write("NET.PAR", par);
    open();
    click("cmdOk");
    EXPECT_EQ(read("NET.PAR"), crlf(par));
    EXPECT_EQ(read("NET.INP"), crlf(network({})));
}

TEST_F(Window, AParameterFileCutOffAfterModelIsReported)
{
    write("NET.INP", network({}));
    write("NET.PAR", {"Itermax 4", "Model"});
    ui.script = {"OK"};
    open();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Error in Par File");
    EXPECT_EQ(ui.shown[0].text, "Error reading D:\\JOBS\\NET.PAR.  Some values may not be accurate.");
    EXPECT_EQ(ui.shown[0].detail, "OK,Exclamation");
    EXPECT_EQ(child<QLineEdit>("txtIteration")->text(), "4");   // what was read before stays
}

TEST_F(Window, AnUnreadableInputFileLeavesTheFormEmptyAndOkDisabled)
{
    // A station line of four numbers, which the adjustment refuses: the box
    // gives its reader's message.
    std::vector<std::string> lines = network({});
    lines.insert(lines.begin() + 11, "S9 1 2 3 4");
    write("NET.INP", lines);
    std::string reader;
    try {
        runinput::parseInputFile("D:\\JOBS\\NET.INP", lines);
    } catch (const runinput::ReadError& e) {
        reader = e.what();
    }
    ASSERT_FALSE(reader.empty());
    ui.script = {"OK"};
    open();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Input File Error");
    EXPECT_EQ(ui.shown[0].text, "Error reading input file D:\\JOBS\\NET.INP.  Can not setup Par file\r\n" + reader);
    EXPECT_FALSE(child<QPushButton>("cmdOk")->isEnabled());
    EXPECT_EQ(stations()->rowCount(), 0);
    EXPECT_TRUE(child<QLineEdit>("txtIteration")->text().isEmpty());
    click("cmdCancel");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(read("NET.INP"), crlf(lines));
}

TEST_F(Window, OkStillWritesTheParameterFileWhenTheInputFileCannotBeRewritten)
{
    write("NET.INP", network({}));
    open();
    // The section is gone by the time OK is pressed.
    std::vector<std::string> changed = network({});
    changed.erase(changed.begin() + 33, changed.begin() + 35);   // "Fixed Coordinates" and its END
    write("NET.INP", changed);
    ui.script = {"OK"};
    click("cmdOk");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Error in Input File");
    EXPECT_EQ(ui.shown[0].text, "Error re-writing D:\\JOBS\\NET.INP.  Some values may not be accurate.");
    EXPECT_EQ(read("NET.INP"), crlf(changed));
    EXPECT_TRUE(fs::exists(native("NET.PAR")));
    EXPECT_FALSE(form->isVisible());
}

// OK that writes nothing (a disk that takes no more) keeps the window open
// with the flag the user set; OK again, the disk free, saves it and closes.
TEST_F(Window, OkThatWritesNothingKeepsTheWindowOpenWithItsChanges)
{
    write("NET.INP", network({"S1         100.00000   200.00000    10.50000 0.00000 0.00000 0.00000"}));
    const std::string inp = read("NET.INP");
    open();
    dbl(points(), 1, 1);
    ASSERT_EQ(column(points(), 1), (std::vector<bool>{true, false, false}));
    ui.script = {"No", "OK"};
    {
        FileSizeLimit limit(100);
        click("cmdOk");
    }
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_EQ(ui.shown[1].text, "Nothing was saved: D:\\JOBS\\NET.INP, D:\\JOBS\\NET.PAR are as before.  The "
                                "changes stay in the window.");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(column(points(), 1), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(read("NET.INP"), inp);
    EXPECT_FALSE(fs::exists(native("NET.PAR")));
    click("cmdOk");
    EXPECT_FALSE(form->isVisible());
    EXPECT_NE(read("NET.INP"), inp);
    EXPECT_TRUE(fs::exists(native("NET.PAR")));
}

TEST_F(Window, TheTextBoxesSelectTheirWholeTextOnFocus)
{
    write("NET.INP", network({}));
    open();
    auto* box = child<QLineEdit>("txtValStop");
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(box->selectedText(), "0.00000005");
    QLabel label;
    HighlightText(&label);   // not a text box: nothing happens
}

TEST_F(Window, TheGroupColumnOfTheScaleOffsetGridHasAnInPlaceEditor)
{
    write("NET.INP", network({}));
    open();
    auto* tabs = child<QTabWidget>("sstabPar");
    auto* grid = child<QTableWidget>("flxScaleOffset");
    auto* edit = child<QLineEdit>("txtEdit");
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Group");
    EXPECT_EQ(grid->item(1, 0)->text(), "Default");
    // The tab stays disabled for the form's life; opened here to reach the grid.
    tabs->setTabEnabled(2, true);
    tabs->setCurrentIndex(2);
    grid->setFocusPolicy(Qt::StrongFocus);
    grid->setFocus();
    grid->setCurrentCell(1, 1);   // "Scale": a key does nothing
    scriptedinput::typeText("g");
    EXPECT_FALSE(edit->isVisible());
    grid->setCurrentCell(1, 0);
    scriptedinput::typeText("G2");
    EXPECT_TRUE(edit->isVisible());
    scriptedinput::pressKey(Qt::Key_Return, "\r");
    EXPECT_EQ(grid->item(1, 0)->text(), "G2");
    EXPECT_EQ(form->state.lists.Stations[1].Group, "Default");   // the grid only
}
