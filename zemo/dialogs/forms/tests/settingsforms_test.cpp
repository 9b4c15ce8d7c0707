// The six settings dialogs offscreen: each opens with the document's values,
// OK stores, Cancel stores nothing, Help opens its page and keeps the dialog.
#include "QtTestApp.h"
#include "formdriver.h"
#include "kalmor/format.h"
#include "kalmor/locales.h"
#include "kalmor/ui.h"
#include "zemo/dialoglogic.h"
#include "zemo/settingsdialogs.h"
#include "zemo/testing/samplenet.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <vector>

using namespace zemo;
using namespace zemo::formtest;

namespace {

// Fixture: a document holding the sample network, a scripted UI that records what is shown and
// answers message boxes from its script, and the caption of the last dialog run.
class Dialogs : public ::testing::Test {
protected:
    Dialogs()
    {
        // net keeps the indices the tests use, such as net.point2 and net.theo0.
        net = zemo::testing::buildSampleNetwork(doc);
        doc.orient = 1;
    }

    // Runs the dialog; `act` sees it open and ends it with a button.
    bool run(int templateId, const std::function<void(QDialog&)>& act)
    {
        bool seen = false;
        // ok is the opener's result; seen reports whether a dialog opened, and the expectation
        // below fails the test when none did.
        const bool ok = runModal([&] { return RunSettingsDialog(nullptr, doc, templateId); }, act, seen, title);
        EXPECT_TRUE(seen);
        return ok;
    }

    // The whole-number settings at known values: the member behind `field`.
    int* wholeNumberField(int field)
    {
        // Every whole-number member is reset on each call, so one case's stored value cannot leak
        // into the next.
        doc.iterLimit = 20;
        doc.dimension = 3;
        doc.globalPoint = 7;
        doc.globalPos = 1;
        doc.globalTheo = 0;
        doc.cur_lump_index = 4;
        doc.cur_epoch_index = 5;
        const std::pair<int, int*> members[] = {{ctl::IterLimit, &doc.iterLimit},
                                                {ctl::Dimension, &doc.dimension},
                                                {ctl::DisplayField[DisplayInfo::GlobalPoint], &doc.globalPoint},
                                                {ctl::DisplayField[DisplayInfo::GlobalPos], &doc.globalPos},
                                                {ctl::DisplayField[DisplayInfo::GlobalTheo], &doc.globalTheo},
                                                {ctl::DisplayField[DisplayInfo::CurLumpIndex], &doc.cur_lump_index},
                                                {ctl::DisplayField[DisplayInfo::CurEpochIndex], &doc.cur_epoch_index}};
        // Finds the document member that the control with this number is stored into.
        for (const auto& [id, member] : members)
            if (id == field)
                return member;
        // An unknown field fails the test but still returns a valid pointer, so the caller can
        // dereference it without crashing.
        ADD_FAILURE() << "no whole-number field " << field;
        return &doc.iterLimit;
    }

    // ui is declared before scoped, so it exists for as long as scoped holds its address and is
    // destroyed after it.
    plat::ScriptedUi ui;
    plat::ScopedUi scoped{&ui};
    zemoMDIClient doc;
    // Starts empty and is assigned in the constructor body once doc exists.
    zemo::testing::SampleNet net{};
    std::string title;
};

TEST_F(Dialogs, ProjectInfoShowsAndStoresTheTexts)
{
    doc.Project = "Hall";
    // Stored with CRLF line ends; the box is expected to show a plain line feed.
    doc.Comment = "one\r\ntwo";
    EXPECT_TRUE(run(dlgProjectInfo, [](QDialog& d) {
        EXPECT_EQ(text(d, ctl::Project), "Hall");
        EXPECT_EQ(control<QPlainTextEdit>(d, ctl::Comment)->toPlainText().toStdString(), "one\ntwo");
        type(d, ctl::Task, "Survey");
        // Typed with a plain line feed; the document is expected to get CRLF back.
        control<QPlainTextEdit>(d, ctl::Comment)->setPlainText("a\nb");
        click(d, "ok");
    }));
    // title holds the caption of the last dialog run.
    EXPECT_EQ(title, "Project Info");
    EXPECT_EQ(doc.Task, "Survey");
    EXPECT_EQ(doc.Comment, "a\r\nb");

    // Cancel returns false and the typed project is not stored.
    EXPECT_FALSE(run(dlgProjectInfo, [](QDialog& d) {
        type(d, ctl::Project, "Other");
        click(d, "cancel");
    }));
    EXPECT_EQ(doc.Project, "Hall");
}

TEST_F(Dialogs, ParameterInfoConvertsOnlyOnOk)
{
    // Shared steps: the stored metres and zxy axes (first row Z), then millimetres, which multiply
    // the shown X max by 1000, then xyz, which relabels the rows.
    auto toMillimetres = [](QDialog& d) {
        // Limit texts are padded to ten characters.
        EXPECT_EQ(text(d, ctl::Limit(ParameterInfo::XMax)), "500.000   ");
        EXPECT_EQ(text(d, ctl::RowLetter[0]), "Z");
        control<QRadioButton>(d, ctl::Unit(1))->click();
        EXPECT_EQ(text(d, ctl::Limit(ParameterInfo::XMax)), "500000.000");
        control<QRadioButton>(d, ctl::AxesXyz)->click();
        EXPECT_EQ(text(d, ctl::RowLetter[0]), "X");
        EXPECT_EQ(text(d, ctl::RowLetter[1]), "Y");
    };
    // Cancel after converting: units, axes, limits and the points' coordinates stay as they were.
    EXPECT_FALSE(run(dlgParameterInfo, [&](QDialog& d) {
        toMillimetres(d);
        click(d, "cancel");
    }));
    EXPECT_EQ(title, "Parameter Info");
    EXPECT_EQ(doc.units, kMetres);
    EXPECT_EQ(doc.axisType, 1);
    EXPECT_EQ(doc.xMax, 500.0);
    EXPECT_EQ(doc.pointList[static_cast<size_t>(net.point2)].xReal, 8.0);

    // OK after the same steps stores millimetres and converts the point coordinates too, 8
    // becoming 8000; ZDef, typed after the change, is stored as typed.
    EXPECT_TRUE(run(dlgParameterInfo, [&](QDialog& d) {
        toMillimetres(d);
        type(d, ctl::Limit(ParameterInfo::ZDef), "250");
        click(d, "ok");
    }));
    EXPECT_EQ(doc.units, kMillimetres);
    EXPECT_EQ(doc.axisType, 0);
    EXPECT_EQ(doc.xMax, 500000.0);
    EXPECT_EQ(doc.zDef, 250.0);
    EXPECT_EQ(doc.pointList[static_cast<size_t>(net.point2)].xReal, 8000.0);
}

// A limit finer than the three decimals its field shows is kept when the
// dialog is left with OK and the field untouched.
TEST_F(Dialogs, ParameterInfoKeepsALimitFinerThanItShows)
{
    // Values whose fourth decimal the fields cannot show.
    doc.xMax = 500.0004;
    doc.zMin = -0.0004;
    EXPECT_TRUE(run(dlgParameterInfo, [](QDialog& d) {
        EXPECT_EQ(text(d, ctl::Limit(ParameterInfo::XMax)), "500.000   ");
        EXPECT_EQ(text(d, ctl::Limit(ParameterInfo::ZMin)), "-0.000    ");
        click(d, "ok");
    }));
    EXPECT_EQ(doc.xMax, 500.0004);
    EXPECT_EQ(doc.zMin, -0.0004);
}

TEST_F(Dialogs, DisplayInfoKeepsTheLastNumberTyped)
{
    doc.objScale1 = 12.345;
    // One answer for the one refusal box this test expects.
    ui.script = {"OK"};   // the refusal
    EXPECT_TRUE(run(dlgDisplayInfo, [](QDialog& d) {
        // Shown rounded to two decimals and padded to ten.
        EXPECT_EQ(text(d, ctl::DisplayField[DisplayInfo::ObjScale1]), "12.35     ");
        EXPECT_EQ(text(d, ctl::ScaleLabel[0]), "Z:  1 cm =");
        EXPECT_EQ(text(d, ctl::HGridUnit), "m");
        // GlobalTheo takes one typed character, so "12" leaves "1".
        keys(d, ctl::DisplayField[DisplayInfo::GlobalTheo], "12");   // one character typed
        EXPECT_EQ(text(d, ctl::DisplayField[DisplayInfo::GlobalTheo]), "1");
        type(d, ctl::DisplayField[DisplayInfo::HInterval], "25");
        // Not a number, so the first OK is refused.
        type(d, ctl::DisplayField[DisplayInfo::VInterval], "abc");
        control<QCheckBox>(d, ctl::HGrid)->setChecked(true);
        click(d, "ok");   // refused, naming the field: nothing is stored
        // A refused OK leaves the dialog open for correction.
        EXPECT_TRUE(d.isVisible());
        type(d, ctl::DisplayField[DisplayInfo::VInterval], "60");
        click(d, "ok");
    }));
    // Exactly one refusal box appears, naming the vertical interval.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, plat::kNumberRefusedTitle);
    EXPECT_EQ(ui.shown[0].text, "The Vert Grid \"abc\" is not a number.  Nothing was saved.");
    EXPECT_EQ(title, "Display Info");
    EXPECT_EQ(doc.objScale1, 12.345);   // untouched fields keep their exact values
    // Typed fields are stored as typed, once the second OK is accepted.
    EXPECT_EQ(doc.hInterval, 25.0);
    EXPECT_EQ(doc.vInterval, 60.0);
    EXPECT_TRUE(doc.bHGrid);
}

TEST_F(Dialogs, TheodoliteSetupRewritesLinesAndStoresOnOk)
{
    // Theodolite 0 aims at point 2 to start, so the controls list is expected on row 2.
    doc.theoList[static_cast<size_t>(net.theo0)].initTarget = net.point2;
    // Same edits in both runs: retarget theodolite 0 to row 3 and make it active, which rewrites
    // its line; then select theodolite 1, whose target and status the widgets follow; then choose
    // Auto.
    auto choose = [](QDialog& d) {
        auto* theos = control<QListWidget>(d, ctl::Theodolites);
        auto* controls = control<QListWidget>(d, ctl::Controls);
        EXPECT_EQ(theos->item(0)->text().toStdString(), "  1   0   Theo1_0   inactive  Point2  ");
        EXPECT_EQ(controls->currentRow(), 2);
        EXPECT_TRUE(control<QRadioButton>(d, ctl::Inactive)->isChecked());
        controls->setCurrentRow(3);
        control<QRadioButton>(d, ctl::Active)->click();
        EXPECT_EQ(theos->item(0)->text().toStdString(), "  1   0   Theo1_0   active    Point3  ");
        theos->setCurrentRow(1);
        EXPECT_EQ(controls->currentRow(), 0);
        EXPECT_TRUE(control<QRadioButton>(d, ctl::Inactive)->isChecked());
        control<QRadioButton>(d, ctl::Auto)->click();
    };
    // Cancel: target, status and data entry stay as they were.
    EXPECT_FALSE(run(dlgTheodoliteSetup, [&](QDialog& d) {
        choose(d);
        click(d, "cancel");
    }));
    EXPECT_EQ(title, "Theodolite Setup");
    EXPECT_EQ(doc.theoList[static_cast<size_t>(net.theo0)].initTarget, net.point2);
    EXPECT_EQ(doc.dataEntry, 0);

    // OK stores the new target, the active flag and Auto as 1.
    EXPECT_TRUE(run(dlgTheodoliteSetup, [&](QDialog& d) {
        choose(d);
        click(d, "ok");
    }));
    const THEODOLITE& t0 = doc.theoList[static_cast<size_t>(net.theo0)];
    EXPECT_EQ(t0.initTarget, net.point3);
    EXPECT_NE(t0.flags & kObjActive, 0);
    EXPECT_EQ(doc.dataEntry, 1);
}

TEST_F(Dialogs, StandardDeviationsUpdateTheRecordsWhenAsked)
{
    EXPECT_TRUE(run(dlgStandardDeviations, [](QDialog& d) {
        // Weights are expected in exponent form with two decimals, angles with six decimals and
        // padding.
        EXPECT_EQ(text(d, ctl::StdDevField[StandardDeviations::TheoLoc]), "1.00e-01");
        EXPECT_EQ(text(d, ctl::StdDevField[StandardDeviations::HAngle]), "0.000500  ");
        // The two angle sigmas say their unit; nothing else is in gons. The
        // rotations' weight is in radians, as Calculate takes it, and says so
        // in its own group.
        int gons = 0;
        std::vector<QLabel*> radians;
        // Counts the unit labels across the whole dialog.
        for (QLabel* l : d.findChildren<QLabel*>()) {
            gons += l->text() == "gon";
            if (l->text() == "rad")
                radians.push_back(l);
        }
        EXPECT_EQ(gons, 2);
        ASSERT_EQ(radians.size(), 1u);
        // The rad label shares its parent, the Theo Rotation group box, with the rotation's edit.
        EXPECT_EQ(radians[0]->parentWidget(),
                  control<QLineEdit>(d, ctl::StdDevField[StandardDeviations::TheoRot])->parentWidget());
        type(d, ctl::StdDevField[StandardDeviations::HAngle], "0.0009");
        control<QCheckBox>(d, ctl::UpdateGlobal)->setChecked(true);
        click(d, "ok");
    }));
    EXPECT_EQ(title, "Standard Deviations");
    EXPECT_EQ(doc.hSDAngle, 0.0009);
    // With Update Global checked, the new angle sigma is expected in the first theodolite's first
    // point record too.
    EXPECT_EQ(doc.theoList[0].ptList[0].hSDAngle, 0.0009);
    EXPECT_TRUE(doc.bUpdateGlobal);

    // Cancel keeps the sample's distance sigma of 0.001.
    EXPECT_FALSE(run(dlgStandardDeviations, [](QDialog& d) {
        type(d, ctl::StdDevField[StandardDeviations::Distance], "5");
        click(d, "cancel");
    }));
    EXPECT_EQ(doc.SDDistance, 0.001);
}

// Typed key by key as a German or a French desktop writes numbers, a sigma
// is the number meant; one that is no number there is refused at OK naming
// its field, and the document keeps what it held.
TEST_F(Dialogs, ASigmaTypedAsTheDesktopWritesItIsStoredAsMeant)
{
    // stored 0 marks a refused case; field is then the text the message quotes, which in the third
    // case differs from the keys sent.
    const struct {
        const char* desktop;
        const char* typed;
        double stored;   // 0: refused
        const char* field;
    } cases[] = {
        {"de_DE.UTF-8", "1.500,25", 1500.25, ""},          {"de_DE.UTF-8", "0,001", 0.001, ""},
        {"de_DE.UTF-8", "1,500.25", 0, "1.500.25"},   // the decimal key's comma is the point
        {"fr_FR.UTF-8", "6 372 508,025", 6372508.025, ""}, {"fr_FR.UTF-8", "1.500,25", 0, "1.500,25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + " " + c.typed);
        // Lives for one iteration, so each case runs on its own desktop language.
        testsupport::DesktopLanguage desktop(c.desktop);
        // Reset each case, since an accepted case stores into it.
        doc.SDDistance = 0.001;
        ui.shown.clear();
        ui.script = {"OK"};
        const bool ok = run(dlgStandardDeviations, [&](QDialog& d) {
            keys(d, ctl::StdDevField[StandardDeviations::Distance], c.typed);
            // Focus leaves the field before OK, as when a user moves on.
            control<QLineEdit>(d, ctl::StdDevField[StandardDeviations::Height])->setFocus();
            click(d, "ok");
        });
        // Accepted exactly when a value is expected.
        EXPECT_EQ(ok, c.stored != 0);
        EXPECT_EQ(doc.SDDistance, c.stored != 0 ? c.stored : 0.001);
        if (c.stored == 0) {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].text,
                      std::string("The Distance \"") + c.field + "\" is not a number.  Nothing was saved.");
        } else {
            EXPECT_TRUE(ui.shown.empty());
        }
    }
}

// A sigma finer than its field shows (six decimals, or three figures in
// the exponent form) survives the dialog opened again and OK pressed with
// the field untouched; a field edited, as the desktop writes numbers, takes
// its text, however many digits it holds, and keeps them the next time.
TEST_F(Dialogs, ASigmaFinerThanItsFieldShowsIsKeptUntilItIsEdited)
{
    using F = StandardDeviations;
    // Each case ties a field to its member, a fine value, the rounded text it shows, and a German
    // edit with its value.
    const struct {
        F::Field field;
        double zemoMDIClient::*member;
        double fine;          // stored before the dialog opens
        const char* shown;    // what the field shows of it
        const char* edited;   // typed on a German desktop
        double typed;         // what that text is
    } cases[] = {
        {F::TheoLoc, &zemoMDIClient::SDTheoLocApx, 0.01234, "1.23e-02", "0,01255", 0.01255},
        {F::PointLoc, &zemoMDIClient::SDPointLocApx, 0.0012345, "1.23e-03", "0,0012355", 0.0012355},
        {F::TheoRot, &zemoMDIClient::SDTheoRotApx, 0.00001234, "1.23e-05", "0,00001255", 0.00001255},
        {F::SBarLength, &zemoMDIClient::SDSBarLength, 0.00000049, "0.000000  ", "0,00000051", 0.00000051},
        {F::HAngle, &zemoMDIClient::hSDAngle, 0.0001504, "0.000150  ", "0,00015", 0.00015},
        {F::VAngle, &zemoMDIClient::vSDAngle, 0.0000004, "0.000000  ", "0,0000006", 0.0000006},
        {F::Distance, &zemoMDIClient::SDDistance, 0.0000123, "0.000012  ", "0,0000125", 0.0000125},
        {F::Height, &zemoMDIClient::SDHeight, 0.0000075, "0.000008  ", "0,0000075", 0.0000075},
    };
    // Reopens the dialog and presses OK untouched; no refusal may appear.
    auto okUntouched = [&] {
        EXPECT_TRUE(run(dlgStandardDeviations, [](QDialog& d) { click(d, "ok"); }));
        EXPECT_TRUE(ui.shown.empty());
    };
    // Untouched round trip on a plain and a German desktop: each field shows a rounded text but
    // keeps its fine value.
    for (const char* language : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(language);
        testsupport::DesktopLanguage desktop(language);
        for (const auto& c : cases)
            doc.*c.member = c.fine;
        EXPECT_TRUE(run(dlgStandardDeviations, [&](QDialog& d) {
            for (const auto& c : cases)
                EXPECT_EQ(text(d, ctl::StdDevField[c.field]), c.shown);
            click(d, "ok");
        }));
        EXPECT_TRUE(ui.shown.empty());
        for (const auto& c : cases)
            EXPECT_EQ(doc.*c.member, c.fine) << c.shown;
    }
    // Each field edited in turn: it takes its text, the others keep theirs.
    testsupport::DesktopLanguage german("de_DE.UTF-8");
    // Each field is edited alone, then a second untouched OK checks that the typed value survives
    // reopening while the others keep their fine values.
    for (const auto& edited : cases) {
        SCOPED_TRACE(edited.edited);
        for (const auto& c : cases)
            doc.*c.member = c.fine;
        EXPECT_TRUE(run(dlgStandardDeviations, [&](QDialog& d) {
            keys(d, ctl::StdDevField[edited.field], edited.edited);
            click(d, "ok");
        }));
        okUntouched();
        for (const auto& c : cases)
            EXPECT_EQ(doc.*c.member, &c == &edited ? c.typed : c.fine) << c.shown;
    }
}

TEST_F(Dialogs, AdjustmentInfoClampsTheDimension)
{
    EXPECT_TRUE(run(dlgAdjustmentInfo, [](QDialog& d) {
        EXPECT_EQ(text(d, ctl::IterLimit), "20");
        // Dimension shown two wide, padded with a space.
        EXPECT_EQ(text(d, ctl::Dimension), " 3");
        EXPECT_TRUE(control<QCheckBox>(d, ctl::Ideals)->isChecked());
        // 4 is typed, yet the document is expected to keep 3.
        type(d, ctl::Dimension, "4");
        type(d, ctl::IterLimit, "35");
        control<QCheckBox>(d, ctl::Lumps)->setChecked(true);
        click(d, "ok");
    }));
    EXPECT_EQ(title, "Adjustment Info");
    EXPECT_EQ(doc.dimension, 3);
    EXPECT_EQ(doc.iterLimit, 35);
    EXPECT_TRUE(doc.bLumps);
}

// A whole-number field typed or pasted as the desktop writes numbers holds
// the whole number meant ("1.000" is 1000 in Italian, "1'000" and
// "1" U+2019 "000" in Swiss German); a fraction or a point that is no
// grouping there is refused at OK naming the field and quoting its text,
// and the document keeps what it held.
TEST_F(Dialogs, AWholeNumberTypedAsTheDesktopWritesItIsStoredAsMeant)
{
    enum How { Typed, Pasted };
    const struct {
        const char* desktop;
        int dialog;
        int field;
        const char* name;
        How how;
        const char* text;   // UTF-8
        // -1 marks a refused case.
        int stored;         // -1: refused
    } cases[] = {
        {"it_IT.UTF-8", dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Typed, "1.000", 1000},
        {"it_IT.UTF-8", dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Pasted, "1.500", 1500},
        {"it_IT.UTF-8", dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Typed, "2,5", -1},
        {"it_IT.UTF-8", dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Pasted, "2,5", -1},
        {"it_IT.UTF-8", dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Typed, "1,000", -1},
        {"it_IT.UTF-8", dlgAdjustmentInfo, ctl::Dimension, "Dimension", Typed, "2,5", -1},
        {"it_IT.UTF-8", dlgDisplayInfo, ctl::DisplayField[DisplayInfo::GlobalPoint], "Next Point", Typed, "2,5", -1},
        {"it_IT.UTF-8", dlgDisplayInfo, ctl::DisplayField[DisplayInfo::GlobalPoint], "Next Point", Pasted, "2,5", -1},
        {"de_CH.UTF-8", dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Typed, "1\u2019000", 1000},
        {"de_CH.UTF-8", dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Pasted, "1\u2019500", 1500},
        {"de_CH.UTF-8", dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Typed, "1'000", 1000},
        {"de_CH.UTF-8", dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Typed, "1.000", -1},
        {"de_CH.UTF-8", dlgDisplayInfo, ctl::DisplayField[DisplayInfo::GlobalPoint], "Next Point", Typed, "2.5", -1},
        {"C", dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Typed, "35", 35},
        {"C", dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Typed, "1.000", -1},
        {"C", dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Pasted, "1.500", -1},
        {"C", dlgAdjustmentInfo, ctl::Dimension, "Dimension", Pasted, "2", 2},
        {"C", dlgDisplayInfo, ctl::DisplayField[DisplayInfo::GlobalPoint], "Next Point", Typed, "12", 12},
        {"C", dlgDisplayInfo, ctl::DisplayField[DisplayInfo::CurLumpIndex], "Lump", Typed, "1.", -1},
        {"C", dlgDisplayInfo, ctl::DisplayField[DisplayInfo::GlobalPos], "Next Theo Position", Pasted, "1e", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + " " + c.name + " \"" + c.text + "\"" +
                     (c.how == Typed ? " typed" : " pasted"));
        testsupport::DesktopLanguage desktop(c.desktop);
        // Resets every whole-number member and returns the one this case stores into.
        int* const member = wholeNumberField(c.field);
        const int before = *member;
        ui.shown.clear();
        ui.script = {"OK"};
        const bool ok = run(c.dialog, [&](QDialog& d) {
            // Types the text key by key, or pastes it whole, as the case says.
            enter(d, c.field, c.text, c.how == Pasted);
            click(d, "ok");
        });
        EXPECT_EQ(ok, c.stored >= 0);
        // A refused case leaves the member at its reset value.
        EXPECT_EQ(*member, c.stored >= 0 ? c.stored : before);
        if (c.stored < 0) {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].title, plat::kNumberRefusedTitle);
            EXPECT_EQ(ui.shown[0].text,
                      std::string("The ") + c.name + " \"" + c.text + "\" is not a whole number.  Nothing was saved.");
        } else {
            // The streamed text is evaluated only when the expectation fails, so shown[0] is read
            // only when something was shown.
            EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;
        }
    }
}

// A whole number the field cannot hold (the int each is stored in) is
// refused at OK naming the field and what it holds, and nothing is stored:
// each field at its largest value, one above and 11 digits, typed and
// pasted, on a desktop of decimal comma and one of decimal point. The
// display's fields take as many keys as the field's length, a paste whole.
TEST_F(Dialogs, AWholeNumberBeyondItsFieldIsRefusedNamingWhatItHolds)
{
    enum How { Typed, Pasted };
    // long long holds the expected values beside the int fields, with -1 for refusals.
    constexpr long long kRefused = -1;
    const std::string beyond = " is not a whole number from -2147483648 to 2147483647.  Nothing was saved.";
    const int point = ctl::DisplayField[DisplayInfo::GlobalPoint], pos = ctl::DisplayField[DisplayInfo::GlobalPos],
              theo = ctl::DisplayField[DisplayInfo::GlobalTheo], lump = ctl::DisplayField[DisplayInfo::CurLumpIndex],
              epoch = ctl::DisplayField[DisplayInfo::CurEpochIndex];
    const struct {
        int dialog;
        int field;
        const char* name;
        How how;
        const char* text;
        long long stored;    // kRefused: the box, the document as it was
        const char* shown;   // what the field shows before OK
    } cases[] = {
        {dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Typed, "2147483647", 2147483647, "2147483647"},
        {dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Typed, "2147483648", kRefused, "2147483648"},
        {dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Typed, "99999999999", kRefused, "99999999999"},
        {dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Pasted, "2147483647", 2147483647, "2147483647"},
        {dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Pasted, "2147483648", kRefused, "2147483648"},
        {dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Pasted, "99999999999", kRefused, "99999999999"},
        {dlgAdjustmentInfo, ctl::IterLimit, "Iteration Limit", Typed, "-2147483649", kRefused, "-2147483649"},
        // A dimension the field holds but the run does not is 3, as ever.
        {dlgAdjustmentInfo, ctl::Dimension, "Dimension", Typed, "2147483647", 3, "2147483647"},
        {dlgAdjustmentInfo, ctl::Dimension, "Dimension", Typed, "99999999999", kRefused, "99999999999"},
        {dlgAdjustmentInfo, ctl::Dimension, "Dimension", Pasted, "2147483648", kRefused, "2147483648"},
        // Keys stop at the field's characters, shown as stored.
        {dlgDisplayInfo, point, "Next Point", Typed, "99999999999", 999, "999"},
        {dlgDisplayInfo, point, "Next Point", Pasted, "2147483647", 2147483647, "2147483647"},
        {dlgDisplayInfo, point, "Next Point", Pasted, "2147483648", kRefused, "2147483648"},
        {dlgDisplayInfo, point, "Next Point", Pasted, "99999999999", kRefused, "99999999999"},
        {dlgDisplayInfo, pos, "Next Theo Position", Typed, "99999999999", 99, "99"},
        {dlgDisplayInfo, pos, "Next Theo Position", Pasted, "2147483647", 2147483647, "2147483647"},
        {dlgDisplayInfo, pos, "Next Theo Position", Pasted, "2147483648", kRefused, "2147483648"},
        {dlgDisplayInfo, pos, "Next Theo Position", Pasted, "99999999999", kRefused, "99999999999"},
        {dlgDisplayInfo, theo, "Next Theo", Typed, "99999999999", 9, "9"},
        {dlgDisplayInfo, theo, "Next Theo", Pasted, "2147483648", kRefused, "2147483648"},
        {dlgDisplayInfo, theo, "Next Theo", Pasted, "99999999999", kRefused, "99999999999"},
        {dlgDisplayInfo, lump, "Lump", Typed, "99999999999", 99, "99"},
        {dlgDisplayInfo, lump, "Lump", Pasted, "2147483647", 2147483647, "2147483647"},
        {dlgDisplayInfo, lump, "Lump", Pasted, "99999999999", kRefused, "99999999999"},
        {dlgDisplayInfo, epoch, "Epoch", Typed, "99999999999", 99, "99"},
        {dlgDisplayInfo, epoch, "Epoch", Pasted, "2147483648", kRefused, "2147483648"},
        {dlgDisplayInfo, epoch, "Epoch", Pasted, "99999999999", kRefused, "99999999999"},
    };
    // Every case runs on a comma-decimal desktop and on C.
    for (const char* language : {"es_ES.UTF-8", "C"}) {
        testsupport::DesktopLanguage desktop(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.name + " \"" + c.text + "\"" +
                         (c.how == Typed ? " typed" : " pasted"));
            int* const member = wholeNumberField(c.field);
            const int before = *member;
            ui.shown.clear();
            ui.script = {"OK"};
            const bool ok = run(c.dialog, [&](QDialog& d) {
                // shown is the field text expected before OK; the last flag says whether a refusal
                // box is expected.
                enterThenOk(d, c.field, c.text, c.how == Pasted, c.shown, c.stored == kRefused);
            });
            EXPECT_EQ(ok, c.stored != kRefused);
            EXPECT_EQ(*member, c.stored != kRefused ? c.stored : before);
            // Passes the full expected message for refused cases and an empty one otherwise.
            expectRefusal(ui,
                          c.stored == kRefused ? std::string("The ") + c.name + " \"" + c.text + "\"" + beyond : "");
        }
    }
    // Grouped as the Spanish desktop writes it, the same number: typed, as
    // typed; pasted, shown as the files keep it.
    testsupport::DesktopLanguage spanish("es_ES.UTF-8");
    ui.shown.clear();
    // Two answers for two refusals in one dialog.
    ui.script = {"OK", "OK"};
    // Set directly, since wholeNumberField is not used here.
    doc.iterLimit = 20;
    EXPECT_FALSE(run(dlgAdjustmentInfo, [&](QDialog& d) {
        // Typed with Spanish grouping, the refusal quotes the text as typed.
        keys(d, ctl::IterLimit, "99.999.999.999");
        click(d, "ok");
        // Pasted, the refusal quotes the digits without the points.
        paste(d, ctl::IterLimit, "99.999.999.999");
        click(d, "ok");
        // Both OKs were refused, so Cancel ends the dialog and nothing is stored.
        click(d, "cancel");
    }));
    EXPECT_EQ(doc.iterLimit, 20);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, "The Iteration Limit \"99.999.999.999\"" + beyond);
    EXPECT_EQ(ui.shown[1].text, "The Iteration Limit \"99999999999\"" + beyond);
    EXPECT_TRUE(run(dlgAdjustmentInfo, [&](QDialog& d) {
        // Grouped as typed, the int maximum is accepted.
        keys(d, ctl::IterLimit, "2.147.483.647");
        click(d, "ok");
    }));
    EXPECT_EQ(doc.iterLimit, 2147483647);
}

TEST_F(Dialogs, HelpOpensTheDialogsPageAndKeepsItOpen)
{
    // Each template id with the help page its Help button is expected to open.
    for (auto [id, page] : {std::pair{dlgProjectInfo, "zemo/141.html"}, {dlgParameterInfo, "zemo/142.html"},
                            {dlgDisplayInfo, "zemo/143.html"}, {dlgTheodoliteSetup, "zemo/181.html"},
                            {dlgStandardDeviations, "zemo/186.html"}, {dlgAdjustmentInfo, "zemo/187.html"}}) {
        ui.shown.clear();
        EXPECT_FALSE(run(id, [](QDialog& d) {
            click(d, "help");
            // Help leaves the dialog open.
            EXPECT_TRUE(d.isVisible());
            // Cancel then closes it, so run returns false.
            click(d, "cancel");
        }));
        // Exactly one help request per dialog.
        ASSERT_EQ(ui.shown.size(), 1u) << id;
        EXPECT_EQ(ui.shown[0].kind, "help");
        EXPECT_EQ(ui.shown[0].text, page);
    }
    EXPECT_FALSE(RunSettingsDialog(nullptr, doc, 22000));   // not a settings dialog: nothing runs
}

} // namespace
