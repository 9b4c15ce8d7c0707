// "Theodolite Info", "Point Info", "Scale Bar Info" and "Ellipse Data"
// offscreen, opened the way a double click opens them.
#include "QtTestApp.h"
#include "editcontrols.h"
#include "editdialogs.h"
#include "formdriver.h"
#include "kalmor/format.h"
#include "kalmor/locales.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"
#include "zemo/editing/mouse.h"
#include "zemo/editing/objectforms.h"
#include "zemo/testing/samplenet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>
#include <sstream>
#include <string>
#include <tuple>

using namespace zemo;
using namespace zemo::editing;
using namespace zemo::formtest;

namespace {

// Null-safe: an id with no radio button in the dialog reads as unchecked rather than crashing, so
// a wrong id fails only the check that uses it.
bool checked(QDialog& d, int id)
{
    auto* r = control<QRadioButton>(d, id);
    return r != nullptr && r->isChecked();
}

// Everything the three dialogs could change, of every object.
std::string objects(const zemoMDIClient& doc)
{
    // Serialises every theodolite, point and scale bar field the three info dialogs can edit into
    // one string, so a test can take it before a run and compare it after to prove a refused or
    // cancelled dialog changed nothing at all.
    std::ostringstream o;
    // Seventeen significant digits print any double exactly, so even a change in the last bit of a
    // coordinate makes the two strings differ.
    o.precision(17);
    auto common = [&o](const COMMON& c) {
        o << c.name << '|' << c.abbrev << '|' << c.xReal << ' ' << c.yReal << ' ' << c.zReal << '|';
    };
    for (const THEODOLITE& t : doc.theoList) {
        common(t);
        o << t.pos << ' ' << t.theo << ' ' << t.xRotation << ' ' << t.yRotation << ' ' << t.zRotation
          << ' ' << t.coordStat << ' ' << t.lump_index << '\n';
    }
    for (const OBJECTPOINT& p : doc.pointList) {
        common(p);
        o << p.coordStat << ' ' << p.lump_index << '\n';
    }
    for (const SCALEBAR& s : doc.sbarList) {
        common(s);
        o << s.length << ' ' << s.SDLength << ' ' << s.azimuth << ' ' << s.vertAngle << '\n';
    }
    return o.str();
}

// Each test gets a fresh document holding the sample network, a scripted UI that answers and
// records message boxes, and a title string that run() fills.
class ObjectDialogs : public ::testing::Test {
protected:
    // buildSampleNetwork fills doc and hands back the slots of its objects, which the tests use
    // instead of fixed indices.
    ObjectDialogs() { net = zemo::testing::buildSampleNetwork(doc); }

    // Puts the kind in the high 16 bits and the slot in the low 16 of doc.selection, and sets
    // selectType to match: select(selPoint, 3) gives (selPoint << 16) | 3.
    void select(int kind, int slot)
    {
        doc.selectType = kind;
        doc.selection = (kind << 16) | slot;
    }

    // Runs the dialog as a double click does; `act` sees it open and ends it.
    bool run(int templateId, const std::function<void(QDialog&)>& act)
    {
        bool seen = false;
        // runModal opens the dialog, calls act once it is showing, sets seen when that happens and
        // leaves the dialog's title in `title`; ok is the dialog function's result, true only on a
        // successful OK.
        const bool ok = runModal([&] { return RunEditDialog(nullptr, doc, templateId); }, act, seen, title);
        // A dialog that never opened would make every check inside act silently skip, so the run
        // itself fails when act was never reached.
        EXPECT_TRUE(seen) << templateId;
        return ok;
    }

    // The slots are ints from the sample; the cast only turns them into container indices.
    THEODOLITE& theo(int slot) { return doc.theoList[static_cast<size_t>(slot)]; }
    OBJECTPOINT& point(int slot) { return doc.pointList[static_cast<size_t>(slot)]; }
    SCALEBAR& bar() { return doc.sbarList[static_cast<size_t>(net.sbar1)]; }

    // The whole-number fields' records at known values and the object of
    // `dialog` selected: the member behind `field`.
    int* wholeNumberField(int dialog, int field)
    {
        theo(net.theo1).pos = 1;
        theo(net.theo1).theo = 1;
        theo(net.theo1).lump_index = 4;
        point(net.point4).lump_index = 4;
        bar().azimuth = 100;
        bar().vertAngle = 100;
        if (dialog == dlgTheoInfo) {
            select(selTheo, net.theo1);
            return field == ctl::Pos    ? &theo(net.theo1).pos
                   : field == ctl::Theo ? &theo(net.theo1).theo
                                        : &theo(net.theo1).lump_index;
        }
        if (dialog == dlgPointInfo) {
            select(selPoint, net.point4);
            return &point(net.point4).lump_index;
        }
        select(selSBar, net.sbar1);
        return field == ctl::Azimuth ? &bar().azimuth : &bar().vertAngle;
    }

    // The script holds the answers to the boxes shown in turn and shown records each box or help
    // call with its kind, title and text.
    plat::ScriptedUi ui;
    // Declared after ui, so it is built after ui and destroyed before it: the scripted UI stays
    // installed exactly as long as the fixture lives.
    plat::ScopedUi scoped{&ui};
    zemoMDIClient doc;
    // Starts empty and is filled in the constructor body, after doc has been built.
    zemo::testing::SampleNet net{};
    std::string title;
};

// A coordinate typed outside the limits is refused at OK: one box names
// the field (the sample's axes are "zxy": x is the "Z value" row), the
// value and the limits, the field keeps the focus and the
// record stays as it was. A value at a limit is stored.
TEST_F(ObjectDialogs, CoordinatesTypedOutsideTheLimitsAreRefused)
{
    // Limits on x only; the checks below hit the first coordinate row, which the sample's axis
    // order labels "Z value".
    doc.xMin = 10;
    doc.xMax = 400;
    select(selTheo, net.theo1);
    const struct {
        const char* typed;
        double stored;
        const char* box;   // "" none
    } cases[] = {
        {"123.25", 123.25, ""},
        {"9.5", 123.25, "The Z value \"9.5\" lies outside the limits of the project, 10.000 ... 400.000."},
        {"-3", 123.25, "The Z value \"-3\" lies outside the limits of the project, 10.000 ... 400.000."},
        {"400.01", 123.25, "The Z value \"400.01\" lies outside the limits of the project, 10.000 ... 400.000."},
        {"10", 10, ""},
        {"400", 400, ""},
        {"abc", 400, "\"abc\" is not a number.  Nothing was saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A row with an empty box is one that must store; every other row must be refused.
        const bool stored = std::string(c.box).empty();
        const std::string before = objects(doc);
        // Each case starts with no recorded boxes, and the single "OK" scripted answers the
        // refusal box if one appears.
        ui.shown.clear();
        ui.script = {"OK"};
        bool focused = false;
        EXPECT_EQ(run(dlgTheoInfo,
                      [&](QDialog& d) {
                          type(d, ctl::Name, "Moved");
                          type(d, ctl::CoordField[0], c.typed);
                          click(d, "ok");
                          // Read inside act, while the dialog is still up after a refusal, because
                          // a refused OK leaves it open with the focus moved back to the field.
                          focused = d.focusWidget() == control<QWidget>(d, ctl::CoordField[0]);
                      }),
                  stored);
        // The stored column carries the value the record must hold after each case in order: "9.5"
        // is refused so 123.25 from the first row stays, and "abc" keeps the 400 stored just
        // before it.
        EXPECT_EQ(theo(net.theo1).xReal, c.stored);
        if (stored) {
            EXPECT_TRUE(ui.shown.empty());
            EXPECT_STREQ(theo(net.theo1).name, "Moved");
        } else {
            // On refusal nothing is stored, not even the name typed in the same run: the whole
            // serialised state must match.
            EXPECT_EQ(objects(doc), before);
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_NE(ui.shown[0].text.find(c.box), std::string::npos) << ui.shown[0].text;
            EXPECT_NE(ui.shown[0].text.find("Nothing was saved."), std::string::npos);
            // The hint about where limits are changed appears exactly when the box is about
            // limits, so the "abc" box, a plain number error, must not carry it.
            EXPECT_EQ(ui.shown[0].text.find("outside") != std::string::npos,
                      ui.shown[0].text.find("  The limits are changed in Layout > Parameters.") != std::string::npos);
            EXPECT_TRUE(focused);
        }
    }
    // Cleared so later runs that expect no box do not find a leftover answer waiting.
    ui.script.clear();
    EXPECT_EQ(title, "Theodolite Info");

    // The sample's point 1 stands at z 0.5, below a lower limit of 2 set
    // after it: OK with its field untouched keeps it; a value typed below is
    // refused.
    doc.zMin = 2;
    // zMin is raised after the point was placed at 0.5, so the stored value already lies below the
    // new lower limit.
    select(selPoint, net.point1);
    EXPECT_TRUE(run(dlgPointInfo, [](QDialog& d) {
        // The coordinate shows with three decimals padded to ten characters: 0.5 becomes "0.500"
        // plus five spaces.
        EXPECT_EQ(text(d, ctl::CoordField[2]), "0.500     ");
        type(d, ctl::Name, "Kept");
        click(d, "ok");
    }));
    EXPECT_EQ(title, "Point Info");
    EXPECT_STREQ(point(net.point1).name, "Kept");
    // Only a value typed into the field is checked against the limits; an untouched field keeps
    // its out-of-range value on OK.
    EXPECT_EQ(point(net.point1).zReal, 0.5);
    ui.shown.clear();
    ui.script = {"OK"};
    EXPECT_FALSE(run(dlgPointInfo, [](QDialog& d) {
        type(d, ctl::CoordField[2], "1.999");
        click(d, "ok");
    }));
    EXPECT_EQ(point(net.point1).zReal, 0.5);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, kCoordRefusedTitle);
    // The third row is labelled "Y value" under this axis order; the upper limit of 500 comes from
    // the sample, not from this test.
    EXPECT_EQ(ui.shown[0].text, "The Y value \"1.999\" lies outside the limits of the project, 2.000 ... 500.000.  "
                                "The limits are changed in Layout > Parameters.  Nothing was saved.");

    // The scale bar's centre is held to the same limits.
    const double barX = bar().xReal;
    ui.shown.clear();
    ui.script = {"OK"};
    select(selSBar, net.sbar1);
    EXPECT_FALSE(run(dlgSBarInfo, [](QDialog& d) {
        type(d, ctl::CoordField[0], "401");
        click(d, "ok");
    }));
    EXPECT_EQ(bar().xReal, barX);
    // The bar's first coordinate row is also labelled "Z value", and exactly one such box is
    // shown.
    EXPECT_EQ(ui.count("msgbox", "The Z value \"401\" lies outside"), 1u);
}

// On a German desktop the decimal comma typed into a number field is the
// decimal sign: the value stored is the one the user meant.
TEST_F(ObjectDialogs, NumbersTypedWithADecimalCommaAreTheValuesMeant)
{
    // Switches the desktop locale for this test's scope only; the decimal comma of that locale is
    // what the fields must accept.
    testsupport::DesktopLanguage german("de_DE.UTF-8");
    // Number formatting is set the way the program's startup sets it, so the check runs against
    // the real conversion path rather than the locale default.
    plat::useFileNumbers();   // as the program does where it starts
    select(selSBar, net.sbar1);
    struct Case {
        const char* typed;
        double stored;
    };
    // The plain point is also taken as a decimal sign on this desktop: "1.5" stores 1.5, not 15.
    for (const Case& c : {Case{"1,5", 1.5}, {"0,015", 0.015}, {"1.5", 1.5}}) {
        EXPECT_TRUE(run(dlgSBarInfo, [&](QDialog& d) {
            keys(d, ctl::CoordField[2], c.typed);
            keys(d, ctl::Length, c.typed);
            keys(d, ctl::SdLength, c.typed);
            // Keys typed with a comma show with a point: to_string(1.5) is "1.500000", cut to the
            // three characters of "1,5" gives "1.5".
            EXPECT_EQ(text(d, ctl::Length), std::to_string(c.stored).substr(0, std::string(c.typed).size()));
            click(d, "ok");
        }));
        EXPECT_EQ(bar().zReal, c.stored) << c.typed;
        EXPECT_EQ(bar().length, c.stored) << c.typed;
        EXPECT_EQ(bar().SDLength, c.stored) << c.typed;
    }
}

TEST_F(ObjectDialogs, RadioRowsShowAndStoreTheStatusWord)
{
    // Theo1_0 has every parameter unknown: "Unk" checked in all six rows.
    select(selTheo, net.theo0);
    EXPECT_TRUE(run(dlgTheoInfo, [](QDialog& d) {
        for (int unk :
             {ctl::Status(ctl::CoordStatus[0], ctl::Unk), ctl::Status(ctl::CoordStatus[1], ctl::Unk),
              ctl::Status(ctl::CoordStatus[2], ctl::Unk), ctl::Status(ctl::RotStatus[0], ctl::Unk),
              ctl::Status(ctl::RotStatus[1], ctl::Unk), ctl::Status(ctl::RotStatus[2], ctl::Unk)})
            EXPECT_TRUE(checked(d, unk)) << unk;
        control<QRadioButton>(d, ctl::Status(ctl::CoordStatus[1], ctl::Wgt))->click();   // "Wgt" for y
        // "Fix" for the z rotation
        control<QRadioButton>(d, ctl::Status(ctl::RotStatus[2], ctl::Fix))->click();
        // Each row is a group of its own.
        EXPECT_FALSE(checked(d, ctl::Status(ctl::CoordStatus[1], ctl::Unk)));
        EXPECT_TRUE(checked(d, ctl::Status(ctl::CoordStatus[0], ctl::Unk)));
        EXPECT_FALSE(checked(d, ctl::Status(ctl::RotStatus[2], ctl::Unk)));
        EXPECT_TRUE(checked(d, ctl::Status(ctl::RotStatus[1], ctl::Unk)));
        click(d, "ok");
    }));
    // Two bits per row, Unk 0, Wgt 1, Fix 2, rows x, y, z then the three rotations: Wgt for y is 1
    // << 2 = 4, Fix for the z rotation, the sixth row at bits 10-11, is 2 << 10 = 1 << 11 = 2048,
    // so 2052.
    EXPECT_EQ(theo(net.theo0).coordStat, (1 << 2) + (1 << 11));   // 2052

    // Code 2 for x shows "Fix"; OK without a change keeps the word.
    theo(net.theo0).coordStat = 2;
    EXPECT_TRUE(run(dlgTheoInfo, [](QDialog& d) {
        EXPECT_TRUE(checked(d, ctl::Status(ctl::CoordStatus[0], ctl::Fix)));
        EXPECT_FALSE(checked(d, ctl::Status(ctl::CoordStatus[0], ctl::Wgt)));
        EXPECT_FALSE(checked(d, ctl::Status(ctl::CoordStatus[0], ctl::Unk)));
        EXPECT_TRUE(checked(d, ctl::Status(ctl::CoordStatus[1], ctl::Unk)));
        click(d, "ok");
    }));
    EXPECT_EQ(theo(net.theo0).coordStat, 2);

    // Point1 is fixed in x, y and z; "Wgt" for z leaves x and y fixed.
    select(selPoint, net.point1);
    EXPECT_TRUE(run(dlgPointInfo, [](QDialog& d) {
        for (int fix :
             {ctl::Status(ctl::CoordStatus[0], ctl::Fix), ctl::Status(ctl::CoordStatus[1], ctl::Fix),
              ctl::Status(ctl::CoordStatus[2], ctl::Fix)})
            EXPECT_TRUE(checked(d, fix)) << fix;
        control<QRadioButton>(d, ctl::Status(ctl::CoordStatus[2], ctl::Wgt))->click();
        click(d, "ok");
    }));
    // x Fix is 2 at bits 0-1, y Fix is 2 << 2 = 8, z Wgt is 1 << 4 = 16: a word of 26.
    EXPECT_EQ(point(net.point1).coordStat, (2 << 0) | (2 << 2) | (1 << 4));
}

TEST_F(ObjectDialogs, RowLabelsFollowTheAxisTypeWhileTheFieldsStayXYZ)
{
    struct Case {
        int axisType;
        const char* letters;   // of rows 0, 1, 2
    };
    // Axis type 0 labels rows X, Y, Z; type 1 labels them Z, X, Y. Only the labels follow it: the
    // first row's field always stores xReal.
    for (const Case& c : {Case{0, "XYZ"}, Case{1, "ZXY"}}) {
        doc.axisType = c.axisType;
        select(selTheo, net.theo0);
        EXPECT_TRUE(run(dlgTheoInfo, [&](QDialog& d) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(text(d, ctl::CoordLabel[k]), std::string(1, c.letters[k]) + " value");
                EXPECT_EQ(text(d, ctl::RotLabel[k]), std::string(1, c.letters[k]) + " rotate");
            }
            type(d, ctl::CoordField[0], "11");
            type(d, ctl::CoordField[1], "22");
            type(d, ctl::CoordField[2], "33");
            type(d, ctl::RotField[0], "4");
            type(d, ctl::RotField[1], "5");
            type(d, ctl::RotField[2], "6");
            click(d, "ok");
        }));
        const THEODOLITE& t = theo(net.theo0);
        EXPECT_EQ(t.xReal, 11);
        EXPECT_EQ(t.yReal, 22);
        EXPECT_EQ(t.zReal, 33);
        EXPECT_EQ(t.xRotation, 4);
        EXPECT_EQ(t.yRotation, 5);
        EXPECT_EQ(t.zRotation, 6);

        // The point and scale bar dialogs share the same row labels; Cancel returns false, so
        // these runs only look.
        for (auto [kind, slot, dlg] : {std::tuple{selPoint, net.point4, dlgPointInfo},
                                       std::tuple{selSBar, net.sbar1, dlgSBarInfo}}) {
            select(kind, slot);
            EXPECT_FALSE(run(dlg, [&](QDialog& d) {
                EXPECT_EQ(text(d, ctl::CoordLabel[2]), std::string(1, c.letters[2]) + " value");
                click(d, "cancel");
            }));
        }
    }
}

TEST_F(ObjectDialogs, FieldsTakeTheirLengths)
{
    struct Case {
        int kind, dlg, id;
        int maxLength;   // of keys typed, in a whole-number field
    };
    // A sentinel for fields with no limit of their own: typed keys are all kept, or a plain text
    // field allows at least ten characters.
    const int any = 1000;   // no limit of its own
    const Case cases[] = {
        {selTheo, dlgTheoInfo, ctl::Name, 8},        {selTheo, dlgTheoInfo, ctl::Abbrev, 4},
        {selTheo, dlgTheoInfo, ctl::Pos, 2},         {selTheo, dlgTheoInfo, ctl::Theo, 2},
        {selTheo, dlgTheoInfo, ctl::LumpIndex, any}, {selPoint, dlgPointInfo, ctl::Name, 8},
        {selPoint, dlgPointInfo, ctl::Abbrev, 4},    {selPoint, dlgPointInfo, ctl::LumpIndex, 2},
        {selSBar, dlgSBarInfo, ctl::Name, 7},        {selSBar, dlgSBarInfo, ctl::Abbrev, 4}};
    for (const Case& c : cases) {
        select(c.kind, c.kind == selTheo ? net.theo0 : c.kind == selPoint ? net.point4 : net.sbar1);
        EXPECT_FALSE(run(c.dlg, [&](QDialog& d) {
            auto* e = control<QLineEdit>(d, c.id);
            ASSERT_NE(e, nullptr);
            // A number field is tested by typing twelve keys and counting what stays, since its
            // limit is kept by the typing rather than the maximum length; text fields are tested
            // through maxLength.
            if (!plat::numberFieldName(e).empty()) {
                keys(d, c.id, "123456789012");
                EXPECT_EQ(e->text().size(), c.maxLength == any ? 12 : c.maxLength) << c.dlg << ' ' << c.id;
            } else if (c.maxLength == any) {
                EXPECT_GE(e->maxLength(), 10) << c.dlg << ' ' << c.id;
            } else {
                EXPECT_EQ(e->maxLength(), c.maxLength) << c.dlg << ' ' << c.id;
            }
            click(d, "cancel");
        }));
    }

    // What is typed is cut at the field's length; a longer value the record
    // already holds is kept whole.
    theo(net.theo0).pos = 123;
    select(selTheo, net.theo0);
    EXPECT_TRUE(run(dlgTheoInfo, [](QDialog& d) {
        EXPECT_EQ(text(d, ctl::Pos), "123");
        type(d, ctl::Name, "LongerThan8");
        type(d, ctl::Abbrev, "ABCDEF");
        // Keys stop at Theo's two characters: "345" leaves "34", stored as 34.
        keys(d, ctl::Theo, "345");
        // Lump Index on the theodolite has no limit of its own, so 12345 is kept whole.
        type(d, ctl::LumpIndex, "12345");
        click(d, "ok");
    }));
    // Names are cut at eight characters and abbreviations at four: "LongerThan8" becomes
    // "LongerTh", "ABCDEF" becomes "ABCD".
    EXPECT_STREQ(theo(net.theo0).name, "LongerTh");
    EXPECT_STREQ(theo(net.theo0).abbrev, "ABCD");
    EXPECT_EQ(theo(net.theo0).pos, 123);
    EXPECT_EQ(theo(net.theo0).theo, 34);
    EXPECT_EQ(theo(net.theo0).lump_index, 12345);

    select(selSBar, net.sbar1);
    EXPECT_TRUE(run(dlgSBarInfo, [](QDialog& d) {
        type(d, ctl::Name, "EightChr");
        click(d, "ok");
    }));
    // The scale bar's name field holds seven characters, one fewer than the others: "EightChr"
    // becomes "EightCh".
    EXPECT_STREQ(bar().name, "EightCh");
}

TEST_F(ObjectDialogs, OkStoresWhatTheFieldsHold)
{
    select(selTheo, net.theo1);
    EXPECT_TRUE(run(dlgTheoInfo, [this](QDialog& d) {
        EXPECT_EQ(text(d, ctl::Name), "Theo1_1");
        EXPECT_EQ(text(d, ctl::Abbrev), "T11");
        EXPECT_EQ(text(d, ctl::Pos), "1");
        EXPECT_EQ(text(d, ctl::Theo), "1");
        EXPECT_EQ(text(d, ctl::LumpIndex), "0");
        EXPECT_EQ(text(d, ctl::CoordField[0]), "10.000    ");
        EXPECT_EQ(text(d, ctl::CoordField[2]), "1.500     ");
        type(d, ctl::Name, "North");
        type(d, ctl::Abbrev, "N");
        type(d, ctl::Pos, "42");
        type(d, ctl::Theo, "7");
        type(d, ctl::RotField[2], "-12.5");
        type(d, ctl::LumpIndex, "3");
        // A refused OK keeps the dialog open, so the same run can put a valid value in and press
        // OK again.
        type(d, ctl::LumpIndex, "3x");   // no number: refused at OK, naming the field
        ui.script = {"OK"};
        click(d, "ok");
        EXPECT_EQ(ui.count("msgbox", "The Lump Index \"3x\" is not a whole number.  Nothing was saved."), 1u);
        type(d, ctl::LumpIndex, "3");
        click(d, "ok");
    }));
    const THEODOLITE& t = theo(net.theo1);
    EXPECT_STREQ(t.name, "North");
    EXPECT_STREQ(t.abbrev, "N");
    EXPECT_EQ(t.pos, 42);
    EXPECT_EQ(t.theo, 7);
    EXPECT_EQ(t.zRotation, -12.5);
    EXPECT_EQ(t.lump_index, 3);

    select(selPoint, net.point4);
    EXPECT_TRUE(run(dlgPointInfo, [](QDialog& d) {
        // The later entry replaces the rejected one; a refusal at OK is only raised for what the
        // field holds when OK is pressed.
        type(d, ctl::LumpIndex, "x");    // no integer: the index stays
        type(d, ctl::LumpIndex, "12");
        type(d, ctl::Name, "");     // names may be empty
        click(d, "ok");
    }));
    EXPECT_EQ(point(net.point4).lump_index, 12);
    EXPECT_STREQ(point(net.point4).name, "");

    bar().SDLength = 0.0001;
    select(selSBar, net.sbar1);
    EXPECT_TRUE(run(dlgSBarInfo, [this](QDialog& d) {
        EXPECT_EQ(text(d, ctl::Name), "SBar1");
        EXPECT_EQ(text(d, ctl::CoordField[0]), "5.000     ");
        EXPECT_EQ(text(d, ctl::Length), "1.000     ");
        // The sigma shows 0.0001 with seven decimals padded to ten characters, where lengths and
        // coordinates get three.
        EXPECT_EQ(text(d, ctl::SdLength), "0.0001000 ");
        EXPECT_EQ(text(d, ctl::Azimuth), "100");
        EXPECT_EQ(text(d, ctl::VertAngle), "100");
        type(d, ctl::CoordField[1], "450");
        type(d, ctl::Length, "2.5");
        type(d, ctl::SdLength, "0.0002");
        type(d, ctl::Azimuth, "50");
        type(d, ctl::VertAngle, "80.5");   // whole gons: refused at OK, naming the field
        ui.script = {"OK"};
        click(d, "ok");
        EXPECT_EQ(ui.count("msgbox", "The Vert Angle \"80.5\" is not a whole number.  Nothing was saved."), 1u);
        // The refused OK must leave the scale bar dialog on screen, with its other typed values
        // still waiting for the second OK.
        EXPECT_TRUE(d.isVisible());
        type(d, ctl::VertAngle, "80");
        click(d, "ok");
    }));
    EXPECT_EQ(title, "Scale Bar Info");
    EXPECT_EQ(bar().yReal, 450);
    EXPECT_EQ(bar().length, 2.5);
    EXPECT_EQ(bar().SDLength, 0.0002);
    EXPECT_EQ(bar().azimuth, 50);
    EXPECT_EQ(bar().vertAngle, 80);
}

// The object dialogs' whole-number fields, typed key by key or pasted as
// the desktop writes numbers: the whole number meant is stored; a fraction,
// or a point that is no grouping there, is refused at OK naming the field
// and quoting it, and the record keeps what it held ("2,5" never becomes 2).
TEST_F(ObjectDialogs, AWholeNumberAsTheDesktopWritesItIsStoredAsMeantOrRefused)
{
    enum How { Typed, Pasted };
    // Each row gives a desktop language, a field and how the text gets in. Italian groups with
    // points and writes decimals with a comma, Swiss German groups with an apostrophe, and the C
    // locale has no grouping, so "1.000" is 1000 in Italian and refused in the other two.
    const struct {
        const char* desktop;
        int dialog;
        int field;
        const char* name;
        How how;
        const char* text;   // UTF-8
        int stored;         // -1: refused
    } cases[] = {
        {"it_IT.UTF-8", dlgTheoInfo, ctl::LumpIndex, "Lump Index", Typed, "1.000", 1000},
        {"it_IT.UTF-8", dlgTheoInfo, ctl::LumpIndex, "Lump Index", Pasted, "1.500", 1500},
        {"it_IT.UTF-8", dlgTheoInfo, ctl::LumpIndex, "Lump Index", Typed, "2,5", -1},
        {"it_IT.UTF-8", dlgTheoInfo, ctl::LumpIndex, "Lump Index", Pasted, "2,5", -1},
        {"it_IT.UTF-8", dlgTheoInfo, ctl::Pos, "Pos", Typed, "2,", -1},
        {"it_IT.UTF-8", dlgPointInfo, ctl::LumpIndex, "Lump Index", Typed, "2,", -1},
        {"it_IT.UTF-8", dlgSBarInfo, ctl::Azimuth, "Azimuth", Typed, "2,5", -1},
        {"de_CH.UTF-8", dlgTheoInfo, ctl::LumpIndex, "Lump Index", Typed, "1\u2019000", 1000},
        {"de_CH.UTF-8", dlgTheoInfo, ctl::LumpIndex, "Lump Index", Pasted, "1'500", 1500},
        {"de_CH.UTF-8", dlgTheoInfo, ctl::LumpIndex, "Lump Index", Typed, "1.000", -1},
        {"de_CH.UTF-8", dlgTheoInfo, ctl::Theo, "Theo", Pasted, "1.", -1},
        {"de_CH.UTF-8", dlgSBarInfo, ctl::VertAngle, "Vert Angle", Typed, "80.5", -1},
        {"C", dlgTheoInfo, ctl::Pos, "Pos", Typed, "12", 12},
        {"C", dlgTheoInfo, ctl::Theo, "Theo", Pasted, "7", 7},
        {"C", dlgTheoInfo, ctl::LumpIndex, "Lump Index", Typed, "1.000", -1},
        {"C", dlgPointInfo, ctl::LumpIndex, "Lump Index", Pasted, "2.", -1},
        {"C", dlgPointInfo, ctl::LumpIndex, "Lump Index", Typed, "9", 9},
        {"C", dlgSBarInfo, ctl::Azimuth, "Azimuth", Pasted, "1.500", -1},
        {"C", dlgSBarInfo, ctl::VertAngle, "Vert Angle", Typed, "80", 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + " " + c.name + " \"" + c.text + "\"" +
                     (c.how == Typed ? " typed" : " pasted"));
        testsupport::DesktopLanguage desktop(c.desktop);
        // Resets the record and selects its object, so before is known for every row.
        int* const member = wholeNumberField(c.dialog, c.field);
        const int before = *member;
        ui.shown.clear();
        ui.script = {"OK"};
        const bool ok = run(c.dialog, [&](QDialog& d) {
            // The last argument picks a paste of the whole text over key-by-key typing.
            enter(d, c.field, c.text, c.how == Pasted);
            click(d, "ok");
        });
        // Only rows with a stored value of zero or more may end with OK accepted.
        EXPECT_EQ(ok, c.stored >= 0);
        EXPECT_EQ(*member, c.stored >= 0 ? c.stored : before);
        if (c.stored < 0) {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].title, plat::kNumberRefusedTitle);
            EXPECT_EQ(ui.shown[0].text,
                      std::string("The ") + c.name + " \"" + c.text + "\" is not a whole number.  Nothing was saved.");
        } else {
            EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;
        }
    }
}

// A whole number the field cannot hold is refused at OK naming the field
// and what it holds, and the record keeps what it held: each field at its
// largest value, one above and 11 digits, typed and pasted, on a desktop
// of decimal comma and one of decimal point. Pos and Theo hold what the
// stations' labels take; the others the int they are stored in. Keys stop
// at a field's characters, where the field shows what is stored; a paste
// is taken whole.
TEST_F(ObjectDialogs, AWholeNumberBeyondItsFieldIsRefusedNamingWhatItHolds)
{
    // Typed keys stop at the field's length, so a typed "100" in the two-character Pos becomes
    // "10" and is stored; the same text pasted is taken whole and refused.
    enum How { Typed, Pasted };
    // Marks the refused rows; no row expects to store this value.
    constexpr long long kRefused = -1000;
    const char* const pair = "-9 to 99";
    const char* const anInt = "-2147483648 to 2147483647";
    const struct {
        int dialog;
        int field;
        const char* name;
        How how;
        const char* text;
        long long stored;    // kRefused: the box, the record as it was
        const char* shown;   // what the field shows before OK
        const char* holds;
    } cases[] = {
        {dlgTheoInfo, ctl::Pos, "Pos", Typed, "99", 99, "99", pair},
        {dlgTheoInfo, ctl::Pos, "Pos", Typed, "100", 10, "10", pair},
        {dlgTheoInfo, ctl::Pos, "Pos", Typed, "99999999999", 99, "99", pair},
        {dlgTheoInfo, ctl::Pos, "Pos", Typed, "-10", -1, "-1", pair},
        {dlgTheoInfo, ctl::Pos, "Pos", Pasted, "99", 99, "99", pair},
        {dlgTheoInfo, ctl::Pos, "Pos", Pasted, "100", kRefused, "100", pair},
        {dlgTheoInfo, ctl::Pos, "Pos", Pasted, "-10", kRefused, "-10", pair},
        {dlgTheoInfo, ctl::Pos, "Pos", Pasted, "99999999999", kRefused, "99999999999", pair},
        {dlgTheoInfo, ctl::Theo, "Theo", Pasted, "-9", -9, "-9", pair},
        {dlgTheoInfo, ctl::Theo, "Theo", Pasted, "100", kRefused, "100", pair},
        {dlgTheoInfo, ctl::Theo, "Theo", Pasted, "99999999999", kRefused, "99999999999", pair},
        {dlgTheoInfo, ctl::LumpIndex, "Lump Index", Typed, "2147483647", 2147483647, "2147483647", anInt},
        {dlgTheoInfo, ctl::LumpIndex, "Lump Index", Typed, "2147483648", kRefused, "2147483648", anInt},
        {dlgTheoInfo, ctl::LumpIndex, "Lump Index", Typed, "99999999999", kRefused, "99999999999", anInt},
        {dlgTheoInfo, ctl::LumpIndex, "Lump Index", Pasted, "2147483647", 2147483647, "2147483647", anInt},
        {dlgTheoInfo, ctl::LumpIndex, "Lump Index", Pasted, "2147483648", kRefused, "2147483648", anInt},
        {dlgTheoInfo, ctl::LumpIndex, "Lump Index", Pasted, "88888888888", kRefused, "88888888888", anInt},
        {dlgPointInfo, ctl::LumpIndex, "Lump Index", Typed, "99999999999", 99, "99", anInt},
        {dlgPointInfo, ctl::LumpIndex, "Lump Index", Pasted, "2147483647", 2147483647, "2147483647", anInt},
        {dlgPointInfo, ctl::LumpIndex, "Lump Index", Pasted, "2147483648", kRefused, "2147483648", anInt},
        {dlgPointInfo, ctl::LumpIndex, "Lump Index", Pasted, "99999999999", kRefused, "99999999999", anInt},
        {dlgSBarInfo, ctl::Azimuth, "Azimuth", Typed, "2147483647", 2147483647, "2147483647", anInt},
        {dlgSBarInfo, ctl::Azimuth, "Azimuth", Typed, "2147483648", kRefused, "2147483648", anInt},
        {dlgSBarInfo, ctl::Azimuth, "Azimuth", Typed, "99999999999", kRefused, "99999999999", anInt},
        {dlgSBarInfo, ctl::Azimuth, "Azimuth", Pasted, "-2147483649", kRefused, "-2147483649", anInt},
        {dlgSBarInfo, ctl::VertAngle, "Vert Angle", Pasted, "-2147483648", -2147483647LL - 1, "-2147483648", anInt},
        {dlgSBarInfo, ctl::VertAngle, "Vert Angle", Pasted, "2147483648", kRefused, "2147483648", anInt},
        {dlgSBarInfo, ctl::VertAngle, "Vert Angle", Typed, "99999999999", kRefused, "99999999999", anInt},
    };
    // The whole table runs once on a decimal-comma desktop and once in the C locale; none of the
    // texts has a separator, so both must give the same result.
    for (const char* language : {"es_ES.UTF-8", "C"}) {
        testsupport::DesktopLanguage desktop(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.name + " \"" + c.text + "\"" +
                         (c.how == Typed ? " typed" : " pasted"));
            int* const member = wholeNumberField(c.dialog, c.field);
            const std::string before = objects(doc);
            // Kept apart from the serialised state so the row's member can be checked against
            // exactly the value it held.
            const int held = *member;
            ui.shown.clear();
            ui.script = {"OK"};
            const bool ok = run(c.dialog, [&](QDialog& d) {
                // Enters the text, checks the field shows `shown` before OK, then presses OK; the
                // last flag tells it whether a refusal box is expected.
                enterThenOk(d, c.field, c.text, c.how == Pasted, c.shown, c.stored == kRefused);
            });
            EXPECT_EQ(ok, c.stored != kRefused);
            if (c.stored == kRefused) {
                EXPECT_EQ(objects(doc), before);
            }
            EXPECT_EQ(*member, c.stored == kRefused ? held : c.stored);
            // An empty text means no box may have been shown; otherwise the one box must name the
            // field, the text and the range it holds.
            expectRefusal(ui, c.stored == kRefused
                                  ? std::string("The ") + c.name + " \"" + c.text + "\" is not a whole number from " +
                                        c.holds + ".  Nothing was saved."
                                  : "");
        }
    }

    // The theodolite's lump index typed key by key past an int, then
    // mended by a paste that is no more an int: nothing of either is kept.
    testsupport::DesktopLanguage spanish("es_ES.UTF-8");
    // The three scripted OKs cover at most three boxes; only two appear, because the third entry
    // stores.
    theo(net.theo1).lump_index = 4;
    select(selTheo, net.theo1);
    ui.shown.clear();
    ui.script = {"OK", "OK", "OK"};
    EXPECT_TRUE(run(dlgTheoInfo, [&](QDialog& d) {
        // The theodolite's lump index has no key limit, so all eleven digits go in and exceed an
        // int: refused.
        keys(d, ctl::LumpIndex, "99999999999");
        click(d, "ok");
        paste(d, ctl::LumpIndex, "88.888.888.888");
        click(d, "ok");
        // The int's largest value written with Spanish grouping points is accepted and stored.
        keys(d, ctl::LumpIndex, "2.147.483.647");
        click(d, "ok");
    }));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(
        ui.shown[0].text,
        "The Lump Index \"99999999999\" is not a whole number from -2147483648 to 2147483647.  Nothing was saved.");
    EXPECT_EQ(ui.shown[1].text, "The Lump Index \"88888888888\" is not a whole number from -2147483648 to "
                                "2147483647.  Nothing was saved.");   // a paste shown as the files keep it
    EXPECT_EQ(theo(net.theo1).lump_index, 2147483647);
}

TEST_F(ObjectDialogs, EllipseButtonWaitsForACalculationAndShowsThePlanes)
{
    struct Dialog {
        int kind, slot, dlg, button;
    };
    const Dialog dialogs[] = {{selTheo, net.theo0, dlgTheoInfo, ctl::EllipseButton},
                              {selPoint, net.point4, dlgPointInfo, ctl::EllipseButton},
                              {selSBar, net.sbar1, dlgSBarInfo, ctl::SBarEllipseButton}};
    // With no calculation the ellipse button is greyed in every dialog; with one, everywhere but
    // the scale bar.
    for (bool calculated : {false, true}) {
        doc.bValEllip = calculated;
        for (const Dialog& c : dialogs) {
            select(c.kind, c.slot);
            EXPECT_FALSE(run(c.dlg, [&](QDialog& d) {
                auto* b = control<QAbstractButton>(d, c.button);
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->text().toStdString(), "Ellipse...");
                // A scale bar has no ellipse: its button is always greyed.
                EXPECT_EQ(b->isEnabled(), calculated && c.kind != selSBar) << c.dlg;
                click(d, "cancel");
            }));
        }
    }

    // The calculation's ellipses, set by hand.
    OBJECTPOINT& p = point(net.point4);
    // Chosen to hit the format's edges: 0.0000004 rounds to 0.000000, 12345.678 is too wide for
    // ten characters and prints in full as "12345.678000", and 399.999 rounds up to "400.00".
    const double A[3] = {0.0123456789, 1.5, 12345.678};
    const double B[3] = {0.0000004, 0.25, 2};
    const double phi[3] = {123.456, 0, 399.999};
    for (int r = 0; r < 3; ++r) {
        p.A[r] = A[r];
        p.B[r] = B[r];
        p.phi[r] = phi[r];
    }
    // "%10.6lf" for A and B, "%8.2lf" for phi, written out by hand.
    const char* shown[3][3] = {{"  0.012346", "  0.000000", "  123.46"},
                               {"  1.500000", "  0.250000", "    0.00"},
                               {"12345.678000", "  2.000000", "  400.00"}};
    struct Case {
        int axisType;
        const char* planes[3];
    };
    // Plane labels follow the axis type like the row labels: under type 1 the first plane, X-Y in
    // record terms, is labelled "Z-X Plane".
    for (const Case& c : {Case{0, {"X-Y Plane", "X-Z Plane", "Y-Z Plane"}},
                          Case{1, {"Z-X Plane", "Z-Y Plane", "X-Y Plane"}}}) {
        doc.axisType = c.axisType;
        select(selPoint, net.point4);
        // Taken before opening Point Info and viewing the ellipses, so OK afterwards can be
        // checked to store nothing new.
        const std::string before = objects(doc);
        EXPECT_TRUE(run(dlgPointInfo, [&](QDialog& d) {
            bool seen = false;
            // Queued to run once the ellipse dialog's own event loop is going, when it is the
            // active modal window.
            QTimer::singleShot(0, [&] {
                auto* e = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                // If the button opened nothing, the active modal window is still Point Info;
                // returning leaves seen false and the check below fails.
                if (e == nullptr || e == &d)
                    return;
                seen = true;
                EXPECT_EQ(e->windowTitle().toStdString(), "Ellipse Data");
                EXPECT_EQ(e->findChild<QAbstractButton*>(QStringLiteral("cancel")), nullptr);
                EXPECT_EQ(e->findChild<QAbstractButton*>(QStringLiteral("help")), nullptr);
                for (int r = 0; r < 3; ++r) {
                    EXPECT_EQ(text(*e, ctl::PlaneLabel(r)), c.planes[r]);
                    for (int col = 0; col < 3; ++col)
                        EXPECT_EQ(text(*e, ctl::EllipseValue(r, col)), shown[r][col]) << r << ' ' << col;
                }
                click(*e, "ok");
                // Rejects a dialog that OK did not close, so its nested loop ends and the test
                // does not hang.
                if (e->isVisible())
                    e->reject();
            });
            click(d, ctl::EllipseButton);
            EXPECT_TRUE(seen);
            EXPECT_TRUE(d.isVisible());   // back in "Point Info"
            click(d, "ok");
        }));
        EXPECT_EQ(objects(doc), before);   // the ellipses are only shown
    }
}

TEST_F(ObjectDialogs, CancelOrCloseAfterEditingEverythingChangesNothing)
{
    struct Case {
        int kind, dlg;
        bool dirty;
        bool close;   // the window's close instead of Cancel
    };
    const Case cases[] = {{selTheo, dlgTheoInfo, false, false}, {selTheo, dlgTheoInfo, true, true},
                          {selPoint, dlgPointInfo, false, true}, {selPoint, dlgPointInfo, true, false},
                          {selSBar, dlgSBarInfo, false, false},  {selSBar, dlgSBarInfo, false, true}};
    for (const Case& c : cases) {
        // Both clean and dirty documents are tried, so Cancel and close are shown to leave the
        // dirty flag exactly as it was.
        doc.bFileDirty = c.dirty;
        select(c.kind, c.kind == selTheo ? net.theo0 : c.kind == selPoint ? net.point1 : net.sbar1);
        const std::string before = objects(doc);
        EXPECT_FALSE(run(c.dlg, [&](QDialog& d) {
            // Every edit gets "7" and every Wgt radio is clicked, so any store on Cancel or close
            // would show in the serialised state.
            for (QLineEdit* e : d.findChildren<QLineEdit*>())
                e->setText(QStringLiteral("7"));
            for (QRadioButton* r : d.findChildren<QRadioButton*>())
                if (r->text() == QStringLiteral("Wgt"))
                    r->click();
            if (c.close)
                d.close();
            else
                click(d, "cancel");
        }));
        EXPECT_EQ(objects(doc), before) << c.dlg;
        EXPECT_EQ(doc.bFileDirty, c.dirty) << c.dlg;
    }
}

TEST_F(ObjectDialogs, HelpOpensTheDialogsPageAndKeepsItOpen)
{
    struct Case {
        int kind, slot, dlg;
        const char* page;
    };
    // Each info dialog has its own help page.
    for (const Case& c : {Case{selTheo, net.theo0, dlgTheoInfo, "zemo/246.html"},
                          Case{selPoint, net.point1, dlgPointInfo, "zemo/247.html"},
                          Case{selSBar, net.sbar1, dlgSBarInfo, "zemo/248.html"}}) {
        ui.shown.clear();
        select(c.kind, c.slot);
        EXPECT_FALSE(run(c.dlg, [](QDialog& d) {
            // Help is recorded by the scripted UI as one entry of kind "help" and must leave the
            // dialog open.
            click(d, "help");
            EXPECT_TRUE(d.isVisible());
            click(d, "cancel");
        }));
        ASSERT_EQ(ui.shown.size(), 1u) << c.dlg;
        EXPECT_EQ(ui.shown[0].kind, "help");
        EXPECT_EQ(ui.shown[0].text, c.page);
    }
}

TEST_F(ObjectDialogs, EllipseDataOpensOnItsOwnWithOkOnly)
{
    // Ellipse Data opened by its own template reads the selected point's values; OK is its only
    // button, and it returns true.
    doc.bValEllip = true;
    point(net.point1).A[0] = 0.5;
    select(selPoint, net.point1);
    EXPECT_TRUE(run(dlgEllipse, [](QDialog& d) {
        EXPECT_EQ(text(d, ctl::EllipseValue(0, 0)), "  0.500000");
        click(d, "ok");
    }));
    EXPECT_EQ(title, "Ellipse Data");
}

} // namespace
