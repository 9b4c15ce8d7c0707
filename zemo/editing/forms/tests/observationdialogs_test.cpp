// The observation dialogs offscreen: the list dialogs and their Add and
// Modify forms driven through their controls, with what OK and Cancel leave
// in the document.
#include "QtTestApp.h"
#include "editcontrols.h"
#include "editdialogs.h"
#include "formdriver.h"
#include "kalmor/locales.h"
#include "kalmor/ui.h"
#include "zemo/editing/mouse.h"
#include "zemo/testing/samplenet.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace zemo;
using namespace zemo::editing;
using namespace zemo::formtest;

namespace {

// Every character of a line as wide as the next: what the lines' columns
// need (a monospaced font may still not call itself fixed-pitch).
bool columnsLineUp(const QFont& font)
{
    const QFontMetrics m(font);
    const int w = m.horizontalAdvance(QLatin1Char('0'));
    for (QChar c : QStringLiteral(" .-iWM|"))
        if (m.horizontalAdvance(c) != w)
            return false;
    return true;
}

// False as well when the dialog has no control with that id, so a missing control reads as greyed
// here instead of crashing the test.
bool enabled(QWidget& d, int id)
{
    auto* w = control<QWidget>(d, id);
    return w != nullptr && w->isEnabled();
}

// The button is found by its object name "ok"; a form without one counts as having OK disabled.
bool okEnabled(QWidget& d)
{
    auto* b = d.findChild<QPushButton*>(QStringLiteral("ok"));
    return b != nullptr && b->isEnabled();
}

// Row texts from top to bottom; a missing list gives the same empty vector as an empty one.
std::vector<std::string> lines(QWidget& d, int id)
{
    std::vector<std::string> out;
    if (auto* l = control<QListWidget>(d, id))
        for (int i = 0; i < l->count(); ++i)
            out.push_back(l->item(i)->text().toStdString());
    return out;
}

// Row -1 leaves the list with no current row, which the ideal test uses to check the buttons with
// nothing selected; a missing list is ignored.
void selectLine(QWidget& d, int id, int row)
{
    if (auto* l = control<QListWidget>(d, id))
        l->setCurrentRow(row);
}

// One value printed through a printf format into a 64-byte buffer, which snprintf truncates rather
// than overruns; for example "%10.4f" of sqrt(129) gives "   11.3578", ten characters wide.
std::string fixed(const char* format, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Each test gets a fresh fixture, so document edits, the scripted answers and the recorded titles
// never carry over between tests.
class ObservationDialogs : public ::testing::Test {
public:   // the tables' steps drive the dialogs through the fixture
    ObservationDialogs()
    {
        // The sample network is built into doc, and the ids the tests use (theo0, theo1, point1,
        // point2, sbar1) come back in net.
        net = zemo::testing::buildSampleNetwork(doc);
        // With ideals off, the lists show the stored readings; only the ideal test turns it on.
        doc.bIdeals = false;
    }

    // i must be a valid index into theoList, because operator[] does not check it.
    THEODOLITE& theo(int i) { return doc.theoList[static_cast<size_t>(i)]; }

    // Theo1_0's sightings all of epoch 1, and `text` typed key by key or
    // pasted into the Epoch Index of its sighting of Point1, then OK:
    // whether the dialog closed; `shown`, the field's text before OK.
    bool enterEpoch(const char* text, bool pasted, std::string& shown)
    {
        // Putting every sighting at epoch 1 gives epochsAre a known baseline, so a change to any
        // record's epoch shows up.
        for (CONNECT1& r : theo(net.theo0).ptList)
            r.epoch_index = 1;
        select(dlgPtSightings, net.point1);
        // Cleared so that each case counts only its own messages.
        ui.shown.clear();
        // OK is queued as the scripted answer to a message the dialog may show.
        ui.script = {"OK"};
        // Returns run's result, so a refused OK comes back as false.
        return run(dlgPtSightings, [&](QDialog& d) {
            enter(d, ctl::Epoch, text, pasted);
            // The field is read before OK, so the test sees what typing or pasting actually left
            // in it.
            shown = formtest::text(d, ctl::Epoch);
            click(d, "ok");
        });
    }
    // Whether the sighting of Point1 is of epoch `stored` (-1: still 1) and
    // every other sighting of epoch 1.
    ::testing::AssertionResult epochsAre(long long stored)
    {
        // want is `stored` only for Point1's sighting and only when stored >= 0, and 1 otherwise;
        // for example, stored 12 requires Point1's sighting at 12 and all others at 1, while
        // stored -1 requires every sighting at 1.
        for (const CONNECT1& r : theo(net.theo0).ptList)
            if (const long long want = r.target == net.point1 && stored >= 0 ? stored : 1; r.epoch_index != want)
                return ::testing::AssertionFailure()
                       << "the sighting of " << r.target << " is of epoch " << r.epoch_index << ", not " << want;
        return ::testing::AssertionSuccess();
    }

    // A connection from Theo1_0, made as the measuring tools make it.
    void fromTheo0(void (zemoMDIClient::*make)(Canvas*, int, int), int target)
    {
        // Marked selected for the duration of the call so the doc method takes Theo1_0 as its
        // station; the mark is cleared afterwards so later selections are unaffected.
        theo(net.theo0).flags |= kObjSelected;
        (doc.*make)(nullptr, 0, target);
        // ~ yields an int, so the mask is cast back to the flags' 8 bits.
        theo(net.theo0).flags &= static_cast<std::uint8_t>(~kObjSelected);
    }

    // A point-to-point list holding only the observation from Point1 to Point2.
    template <class R>
    void observedPair(std::vector<R>& list, int& nMax, int& nNum)
    {
        // The list is replaced outright, and both counts are set to 1 to match its single live
        // record.
        R r;
        r.source = net.point1;
        r.target = net.point2;
        r.flags = kConLive | kConObservation;
        list = {r};
        nMax = nNum = 1;
    }

    // The selection a double click on an observation line of the dialog's
    // kind makes: Theo1_0 to `target`, or Theo1_0 to Theo1_1, or Point1 to Point2.
    void select(int templateId, int target = -1)
    {
        // Maps each dialog template to the selection type a double click would set; a template
        // missing from the table leaves selectType as it was.
        static constexpr std::pair<int, int> kinds[] = {
            {dlgCollimations, selCollimate}, {dlgPtSightings, selPtDirect}, {dlgSBSightings, selSBDirect},
            {dlgDistances, selDistance},     {dlgHeights, selHeight},       {dlgPtDistances, selPtDistance},
            {dlgPtHeights, selPtHeight}};
        for (auto [t, sel] : kinds)
            if (t == templateId)
                doc.selectType = sel;
        // Every station and target field is set whatever the kind, so each dialog finds the pair
        // it reads.
        doc.station = doc.stationA = net.theo0;
        doc.stationB = net.theo1;
        doc.target = target;
        doc.targetA = net.point1;
        doc.targetB = net.point2;
    }

    // Runs the dialog the way a double click does; `act` sees it open and
    // ends it with a button.
    bool run(int templateId, const std::function<void(QDialog&)>& act, bool opens = true)
    {
        // runModal sets seen when a dialog appears and puts its window title in `title`; `opens`
        // says whether one should appear.
        bool seen = false;
        const bool ok = runModal([&] { return RunEditDialog(nullptr, doc, templateId); }, act, seen, title);
        EXPECT_EQ(seen, opens) << templateId;
        return ok;
    }

    // Answers the Add or Modify form that the next button of `list` opens.
    void answer(QDialog& list, std::function<void(QDialog&)> act)
    {
        // The timer is parented to the list dialog, so it is deleted with it; this also keeps the
        // captured `list` reference valid for as long as the timer can fire.
        auto* timer = new QTimer(&list);
        // act is captured by value because answer returns before the timer first fires; polls
        // counts the attempts inside the mutable lambda.
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, &list, act, polls = 0]() mutable {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Until a different modal dialog is active, the timer keeps polling: 400 polls at 5 ms
            // each is about 2 s before the test fails.
            if (d == nullptr || d == &list) {
                if (++polls > 400) {
                    timer->stop();
                    ADD_FAILURE() << "no form opened over " << list.windowTitle().toStdString();
                }
                return;
            }
            // The timer stops before act runs, so a later tick during the form's own event loop
            // cannot call act a second time.
            timer->stop();
            // Each form overwrites this, so a test that opens several forms sees the last one's
            // title.
            formTitle = d->windowTitle().toStdString();
            act(*d);
            if (d->isVisible())
                d->reject();   // never leave a test waiting on a form
        });
        timer->start(5);
    }

    // Members are constructed in declaration order, so ui exists before scoped takes its address
    // and before doc is built.
    plat::ScriptedUi ui;
    plat::ScopedUi scoped{&ui};
    zemoMDIClient doc;
    zemo::testing::SampleNet net{};
    std::string title, formTitle;
};

TEST_F(ObservationDialogs, AddFormStoresOnlyNumbersAndTheReadingTakesTheShownSigmas)
{
    select(dlgPtSightings, net.point1);
    // answer is always set up before the button click, because the click returns only once the
    // form has closed.
    EXPECT_TRUE(run(dlgPtSightings, [&](QDialog& d) {
        EXPECT_EQ(text(d, ctl::FirstName), "Theo1_0");
        EXPECT_EQ(text(d, ctl::SecondName), "Point1");
        EXPECT_TRUE(lines(d, ctl::OneSided.list).empty());   // the observation itself is no reading
        EXPECT_TRUE(enabled(d, ctl::OneSided.add));
        EXPECT_FALSE(enabled(d, ctl::OneSided.modify));
        EXPECT_FALSE(enabled(d, ctl::OneSided.remove));
        EXPECT_TRUE(columnsLineUp(control<QListWidget>(d, ctl::OneSided.list)->font()));
        answer(d, [](QDialog& f) {
            EXPECT_EQ(text(f, ctl::FirstName), "Theo1_0");
            EXPECT_EQ(text(f, ctl::SecondName), "Point1");
            EXPECT_EQ(control<QComboBox>(f, ctl::Type)->currentText().toStdString(), "Direct");
            // The cursor starts in the horizontal field, and OK stays disabled until both angles
            // hold numbers.
            EXPECT_EQ(f.focusWidget(), control<QWidget>(f, ctl::Horizontal));
            EXPECT_FALSE(okEnabled(f));
            type(f, ctl::Horizontal, "12.5");
            // A letter O in place of a zero, an empty field, a unit suffix, and a value that
            // overflows a double: each keeps OK disabled.
            for (const char* slip : {"1O0", "", "100 gon", "1e999"}) {
                type(f, ctl::Vertical, slip);
                EXPECT_FALSE(okEnabled(f)) << slip;
            }
            // Spaces around a number are still accepted.
            type(f, ctl::Vertical, " 100 ");
            EXPECT_TRUE(okEnabled(f));
            // Index 1 is the reverse type; the list line then reads "Rev" and the record stores
            // flags 2.
            control<QComboBox>(f, ctl::Type)->setCurrentIndex(1);
            click(f, "ok");
        });
        click(d, ctl::OneSided.add);
        // The new reading is listed, and Modify stays greyed because adding leaves no row
        // selected.
        EXPECT_EQ(lines(d, ctl::OneSided.list), std::vector<std::string>{"Rev       12.5000    100.0000"});
        EXPECT_FALSE(enabled(d, ctl::OneSided.modify));
        // Sigmas and epoch typed in the list dialog apply to every record of the
        // Theodolite-to-Point1 pair.
        type(d, ctl::HorzStdDev, "0.002");
        type(d, ctl::VertStdDev, "0.003");
        type(d, ctl::Epoch, "4");
        click(d, "ok");
    }));
    EXPECT_EQ(title, "Object Point Sightings");
    EXPECT_EQ(formTitle, "Add Point Sighting Data");

    const std::vector<CONNECT1>& list = theo(net.theo0).ptList;
    // The added reading is appended, so it is the last record.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list.back().target, net.point1);
    EXPECT_EQ(list.back().flags, 2);
    EXPECT_EQ(list.back().hAngle, 12.5);
    EXPECT_EQ(list.back().vAngle, 100);
    // Only records aimed at Point1 take the typed values; every other record keeps the document
    // defaults.
    for (const CONNECT1& r : list) {
        const bool ofPair = r.target == net.point1;   // the observation and the new reading
        EXPECT_EQ(r.hSDAngle, ofPair ? 0.002 : doc.hSDAngle);
        EXPECT_EQ(r.vSDAngle, ofPair ? 0.003 : doc.vSDAngle);
        EXPECT_EQ(r.epoch_index, ofPair ? 4 : doc.cur_epoch_index);
    }
}

// The epoch index, a whole number, typed key by key or pasted as the
// desktop writes numbers: a fraction is refused at OK naming the field and
// quoting it, and no reading takes another epoch ("2,5" never becomes 2).
TEST_F(ObservationDialogs, AnEpochIndexAsTheDesktopWritesItIsStoredAsMeantOrRefused)
{
    const struct {
        const char* desktop;
        bool pasted;
        const char* text;
        int stored;   // -1: refused
    } cases[] = {
        {"it_IT.UTF-8", false, "2,5", -1},
        {"it_IT.UTF-8", true, "2,5", -1},
        {"it_IT.UTF-8", false, "12", 12},
        {"de_CH.UTF-8", false, "2.", -1},
        {"de_CH.UTF-8", true, "7", 7},
        {"C", false, "1.", -1},
        {"C", true, "5", 5},
    };
    for (const auto& c : cases) {
        // Each trace names the locale, the text, and how it was entered, so a failure points to
        // its case.
        SCOPED_TRACE(std::string(c.desktop) + " \"" + c.text + "\"" + (c.pasted ? " pasted" : " typed"));
        // The desktop locale lasts only for this case.
        testsupport::DesktopLanguage desktop(c.desktop);
        std::string shown;
        // OK is accepted exactly when the case stores a value; "2,5" on an Italian desktop is a
        // decimal fraction and is refused, not cut to 2.
        EXPECT_EQ(enterEpoch(c.text, c.pasted, shown), c.stored >= 0);
        EXPECT_TRUE(epochsAre(c.stored));
        if (c.stored < 0) {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].text,
                      std::string("The Epoch Index \"") + c.text + "\" is not a whole number.  Nothing was saved.");
        } else {
            // gtest evaluates the streamed message only when the check fails, so shown[0] is read
            // only when a message exists.
            EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;
        }
    }
}

// An epoch index the record's int cannot hold is refused at OK naming the
// field and what it holds, and no reading takes another epoch: at its
// largest value, one above and 11 digits, typed and pasted, on a desktop of
// decimal comma and one of decimal point.
TEST_F(ObservationDialogs, AnEpochIndexBeyondItsFieldIsRefusedNamingWhatItHolds)
{
    const struct {
        bool pasted;
        const char* text;
        long long stored;   // -1: refused
    } cases[] = {
        {false, "2147483647", 2147483647}, {false, "2147483648", -1}, {false, "99999999999", -1},
        {true, "2147483647", 2147483647},  {true, "2147483648", -1},  {true, "99999999999", -1},
        {false, "-2147483649", -1},
    };
    for (const char* language : {"es_ES.UTF-8", "C"}) {
        // One desktop locale covers all of the cases run under it.
        testsupport::DesktopLanguage desktop(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + " \"" + c.text + "\"" + (c.pasted ? " pasted" : " typed"));
            std::string shown;
            EXPECT_EQ(enterEpoch(c.text, c.pasted, shown), c.stored >= 0);
            // The field keeps the text exactly as entered, with no digits dropped or reformatted.
            EXPECT_EQ(shown, c.text);
            EXPECT_TRUE(epochsAre(c.stored));
            expectRefusal(ui, c.stored < 0 ? std::string("The Epoch Index \"") + c.text +
                                                 "\" is not a whole number from -2147483648 to 2147483647.  "
                                                 "Nothing was saved."
                                           : "");
        }
    }
}

TEST_F(ObservationDialogs, ReadingsListInOrderAndCancelUndoesAddModifyAndDelete)
{
    // Two direct readings (flags 1) and one reverse (flags 2) of Point1, with the vertical angle
    // 100 above the horizontal, are listed in stored order as `shown`.
    for (auto [flags, h] : {std::pair{1, 10.0}, {1, 20.0}, {2, 30.0}}) {
        CONNECT1 r;
        r.target = net.point1;
        r.flags = flags;
        r.hAngle = h;
        r.vAngle = h + 100;
        theo(net.theo0).ptList.push_back(r);
    }
    const std::vector<std::string> shown = {"Dir       10.0000    110.0000", "Dir       20.0000    120.0000",
                                            "Rev       30.0000    130.0000"};
    select(dlgPtSightings, net.point1);

    struct Step {
        const char* what;
        std::function<void(ObservationDialogs&, QDialog&)> act;
    };
    const Step steps[] = {
        {"Delete", [](ObservationDialogs&, QDialog& d) {
             // Row 2 is the reverse reading; Delete leaves two lines and greys both buttons, since
             // the selection is gone.
             selectLine(d, ctl::OneSided.list, 2);
             EXPECT_TRUE(enabled(d, ctl::OneSided.modify));
             EXPECT_TRUE(enabled(d, ctl::OneSided.remove));
             click(d, ctl::OneSided.remove);
             EXPECT_EQ(lines(d, ctl::OneSided.list).size(), 2u);
             EXPECT_FALSE(enabled(d, ctl::OneSided.modify));
             EXPECT_FALSE(enabled(d, ctl::OneSided.remove));
         }},
        {"Add", [](ObservationDialogs& t, QDialog& d) {
             t.answer(d, [](QDialog& f) {
                 type(f, ctl::Horizontal, "1");
                 type(f, ctl::Vertical, "2");
                 click(f, "ok");
             });
             click(d, ctl::OneSided.add);
             EXPECT_EQ(lines(d, ctl::OneSided.list).size(), 4u);
         }},
        {"Modify", [](ObservationDialogs& t, QDialog& d) {
             // The form shows stored values to six decimals; the reading becomes reverse with a
             // vertical angle of 105.
             selectLine(d, ctl::OneSided.list, 0);
             t.answer(d, [](QDialog& f) {
                 EXPECT_EQ(text(f, ctl::Horizontal), "10.000000");
                 EXPECT_EQ(text(f, ctl::Vertical), "110.000000");
                 EXPECT_EQ(control<QComboBox>(f, ctl::Type)->currentText().toStdString(), "Direct");
                 type(f, ctl::Vertical, "105");
                 control<QComboBox>(f, ctl::Type)->setCurrentIndex(1);
                 click(f, "ok");
             });
             click(d, ctl::OneSided.modify);
             EXPECT_EQ(lines(d, ctl::OneSided.list)[0], "Rev       10.0000    105.0000");
             EXPECT_FALSE(enabled(d, ctl::OneSided.modify));
         }},
    };
    // Each step is followed by a typed sigma of 9 and then Cancel; flags, vertical angles and
    // sigmas must all match this snapshot afterwards.
    const std::vector<CONNECT1> before = theo(net.theo0).ptList;
    for (const Step& s : steps) {
        EXPECT_FALSE(run(dlgPtSightings, [&](QDialog& d) {
            // Each run starts from the same three lines, which shows the previous Cancel left
            // nothing behind.
            EXPECT_EQ(lines(d, ctl::OneSided.list), shown) << s.what;
            s.act(*this, d);
            type(d, ctl::HorzStdDev, "9");
            click(d, "cancel");
        }));
        const std::vector<CONNECT1>& after = theo(net.theo0).ptList;
        ASSERT_EQ(after.size(), before.size()) << s.what;
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i].flags, before[i].flags) << s.what << i;
            EXPECT_EQ(after[i].vAngle, before[i].vAngle) << s.what << i;
            EXPECT_EQ(after[i].hSDAngle, before[i].hSDAngle) << s.what << i;
        }
    }

    // Delete of the reverse reading, then OK: the direct ones stay.
    EXPECT_TRUE(run(dlgPtSightings, [&](QDialog& d) {
        // The Delete step is reused, this time ending with OK.
        steps[0].act(*this, d);
        click(d, "ok");
    }));
    const std::vector<CONNECT1>& after = theo(net.theo0).ptList;
    // The reverse reading was pushed last, so after its removal the last two records are the
    // direct ones at 10 and 20.
    ASSERT_EQ(after.size(), before.size() - 1);
    EXPECT_EQ(after[after.size() - 2].hAngle, 10);
    EXPECT_EQ(after.back().hAngle, 20);
    EXPECT_EQ(after.back().flags, 1);
}

TEST_F(ObservationDialogs, CollimationHalvesEditEachTheodolitesOwnReadings)
{
    // The collimation of Theo1_0 to Theo1_1 is made the way the measuring tool makes it.
    fromTheo0(&zemoMDIClient::NewCollimate, net.theo1);
    select(dlgCollimations);
    // Theo1_1's half of the dialog, which stays greyed while Theo1_1 has no reading of Theo1_0.
    const int rightHalf[] = {ctl::BHeading,    ctl::SideB.list,   ctl::BHorzLabel, ctl::BVertLabel,
                             ctl::BEpochLabel, ctl::BHorzStdDev,  ctl::BVertStdDev, ctl::BEpoch,
                             ctl::SideB.add,   ctl::SideB.modify, ctl::SideB.remove};

    EXPECT_TRUE(run(dlgCollimations, [&](QDialog& d) {
        EXPECT_EQ(text(d, ctl::FirstName), "Theo1_0");
        EXPECT_EQ(text(d, ctl::SecondName), "Theo1_1");
        for (int id : rightHalf)
            EXPECT_FALSE(enabled(d, id)) << id;   // Theo1_1 has no collimation
        EXPECT_TRUE(enabled(d, ctl::SideA.add));
        answer(d, [](QDialog& f) {
            EXPECT_EQ(text(f, ctl::FirstName), "Theo1_0");
            EXPECT_EQ(text(f, ctl::SecondName), "Theo1_1");
            type(f, ctl::Horizontal, "1");
            type(f, ctl::Vertical, "2");
            click(f, "ok");
        });
        click(d, ctl::SideA.add);
        // The list shows one line, the reading just added, and Modify needs it selected.
        selectLine(d, ctl::SideA.list, 0);
        answer(d, [](QDialog& f) {
            EXPECT_EQ(text(f, ctl::Horizontal), "1.000000");
            type(f, ctl::Horizontal, "3");
            click(f, "ok");
        });
        click(d, ctl::SideA.modify);
        // A line rewritten by Modify does not pad its type.
        EXPECT_EQ(lines(d, ctl::SideA.list), std::vector<std::string>{"Dir      3.0000      2.0000"});
        type(d, ctl::BHorzStdDev, "0.5");   // greyed: stores nothing
        click(d, "ok");
    }));
    EXPECT_EQ(formTitle, "Modify Collimation Data");
    // Record 0 is the collimation from NewCollimate and record 1 is the edited reading; Theo1_1
    // keeps no record.
    ASSERT_EQ(theo(net.theo0).thList.size(), 2u);
    EXPECT_EQ(theo(net.theo0).thList[1].target, net.theo1);
    EXPECT_EQ(theo(net.theo0).thList[1].hAngle, 3);
    EXPECT_EQ(theo(net.theo0).thList[1].vAngle, 2);
    EXPECT_TRUE(theo(net.theo1).thList.empty());

    // Once Theo1_1 has a reading of Theo1_0 the right half lists and adds B's readings of A.
    CONNECT1 fromB;
    // A direct reading by Theo1_1 of Theo1_0, which enables its half of the dialog.
    fromB.target = net.theo0;
    fromB.flags = 1;
    fromB.hAngle = 7;
    theo(net.theo1).thList.push_back(fromB);
    EXPECT_TRUE(run(dlgCollimations, [&](QDialog& d) {
        for (int id : rightHalf)
            EXPECT_EQ(enabled(d, id), id != ctl::SideB.modify && id != ctl::SideB.remove) << id;
        EXPECT_EQ(lines(d, ctl::SideB.list).size(), 1u);
        answer(d, [](QDialog& f) {
            EXPECT_EQ(text(f, ctl::FirstName), "Theo1_1");   // B first while its form is open
            EXPECT_EQ(text(f, ctl::SecondName), "Theo1_0");
            type(f, ctl::Horizontal, "8");
            type(f, ctl::Vertical, "9");
            click(f, "ok");
        });
        click(d, ctl::SideB.add);
        EXPECT_EQ(lines(d, ctl::SideB.list).size(), 2u);
        type(d, ctl::BHorzStdDev, "0.5");
        click(d, "ok");
    }));
    // The last form opened was B's Add, so formTitle holds its title.
    EXPECT_EQ(formTitle, "Add Collimation Data");
    const std::vector<CONNECT1>& b = theo(net.theo1).thList;
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[1].target, net.theo0);
    EXPECT_EQ(b[1].hAngle, 8);
    // The sigma typed on B's side reaches both of B's readings.
    EXPECT_EQ(b[0].hSDAngle, 0.5);
    EXPECT_EQ(b[1].hSDAngle, 0.5);
    for (const CONNECT1& r : theo(net.theo0).thList)
        EXPECT_EQ(r.hSDAngle, doc.hSDAngle);   // the right half's sigmas stay on B's side
}

TEST_F(ObservationDialogs, IdealModeShowsTheComputedValueAndOnlyTheSigmasChange)
{
    doc.bIdeals = true;
    // The Point1-to-Point2 distance observation used by the second case.
    observedPair(doc.distList, doc.nMaxDists, doc.nNumDists);

    struct Case {
        int dialog, target;
        double dx, dy, dz;   // from the first object to the second
    };
    // Theo1_0 stands at (0, 0, 1.5), Point1 at (2, 8, 0.5), Point2 at (8, 8, 2.5).
    const Case cases[] = {
        {dlgDistances, net.point2, 8, 8, 1},
        {dlgPtDistances, -1, 6, 0, 2},
    };
    for (const Case& c : cases) {
        select(c.dialog, c.target);
        EXPECT_TRUE(run(c.dialog, [&](QDialog& d) {
            const double distance = std::sqrt(c.dx * c.dx + c.dy * c.dy + c.dz * c.dz);
            EXPECT_EQ(lines(d, ctl::OneSided.list),
                      std::vector<std::string>{"Ideal " + fixed("%10.4f", distance)});
            // With no row and then with the first row selected, Add, Modify and Remove all stay
            // greyed.
            for (int row : {-1, 0}) {
                selectLine(d, ctl::OneSided.list, row);
                for (int id : {ctl::OneSided.add, ctl::OneSided.modify, ctl::OneSided.remove})
                    EXPECT_FALSE(enabled(d, id)) << c.dialog << " " << id << " line " << row;
            }
            // The distance sigma field stays editable in ideal mode.
            EXPECT_TRUE(enabled(d, ctl::DistStdDev));
            type(d, ctl::DistStdDev, "0.25");
            type(d, ctl::Epoch, "3");
            click(d, "ok");
        })) << c.dialog;
    }
    // dsList[0] is the station's distance record; only its sigma and epoch change, and its
    // distance stays 0.
    const CONNECT3& station = theo(net.theo0).dsList[0];
    EXPECT_EQ(station.distance, 0);   // the shown value is not kept
    EXPECT_EQ(station.SDDistance, 0.25);
    EXPECT_EQ(station.epoch_index, 3);
    EXPECT_EQ(doc.distList[0].distance, 0);
    EXPECT_EQ(doc.distList[0].SDDistance, 0.25);
    EXPECT_EQ(doc.distList[0].epoch_index, 3);
}

TEST_F(ObservationDialogs, ScaleBarFormTakesTheLEndThenTheREnd)
{
    select(dlgSBSightings, net.sbar1);
    EXPECT_TRUE(run(dlgSBSightings, [&](QDialog& d) {
        answer(d, [](QDialog& f) {
            // The form takes the L end's angles in the first pair of fields and the R end's in the
            // second.
            type(f, ctl::Horizontal, "10");   // L end, horizontal and vertical
            type(f, ctl::Vertical, "20");
            type(f, ctl::HorizontalR, "30");   // R end
            type(f, ctl::VerticalR, "40");
            click(f, "ok");
        });
        click(d, ctl::OneSided.add);
        EXPECT_EQ(lines(d, ctl::OneSided.list),
                  std::vector<std::string>{"Dir       10.0000     20.0000       30.0000       40.0000"});
        click(d, "ok");
    }));
    const CONNECT2& r = theo(net.theo0).sbList.back();
    // Flags 1 is the type listed as "Dir", with the four angles stored in the order they were
    // typed.
    EXPECT_EQ(r.flags, 1);
    EXPECT_EQ(r.hLAngle, 10);
    EXPECT_EQ(r.vLAngle, 20);
    EXPECT_EQ(r.hRAngle, 30);
    EXPECT_EQ(r.vRAngle, 40);
}

TEST_F(ObservationDialogs, PointToPointAddFillsTheFreeSlot)
{
    auto slot = [&](int flags, double distance) {
        CONNECT4 r;
        r.source = net.point1;
        r.target = net.point2;
        r.flags = flags;
        r.distance = distance;
        r.epoch_index = 6;
        return r;
    };
    // In use, freed by an earlier Delete, in use.
    doc.distList = {slot(kConLive | kConObservation, 0), slot(kConFaceI, 5), slot(0x81, 7.5)};
    // nMax counts slots and nNum counts those in use, so three slots with two in use.
    doc.nMaxDists = 3;
    doc.nNumDists = 2;
    select(dlgPtDistances);
    const std::vector<std::string> before = {"Dir       7.5000"};

    auto add = [&](QDialog& d, const char* value) {
        answer(d, [value](QDialog& f) {
            EXPECT_EQ(text(f, ctl::FirstName), "Point1");
            EXPECT_EQ(text(f, ctl::SecondName), "Point2");
            EXPECT_EQ(f.focusWidget(), control<QWidget>(f, ctl::Value));
            // A number with two separators is no number, so OK stays disabled.
            type(f, ctl::Value, "1.500.25");   // no number on any desktop
            EXPECT_FALSE(okEnabled(f));
            type(f, ctl::Value, value);
            click(f, "ok");
        });
        click(d, ctl::OneSided.add);
    };
    // Cancel leaves both counts unchanged and the freed slot still not live.
    EXPECT_FALSE(run(dlgPtDistances, [&](QDialog& d) {
        add(d, "1");
        click(d, "cancel");
    }));
    EXPECT_EQ(doc.nMaxDists, 3);
    EXPECT_EQ(doc.nNumDists, 2);
    EXPECT_FALSE(doc.distList[1].live());

    EXPECT_TRUE(run(dlgPtDistances, [&](QDialog& d) {
        EXPECT_EQ(text(d, ctl::FirstName), "Point1");
        // The epoch field shows 6, the value every record holds.
        EXPECT_EQ(text(d, ctl::Epoch), "6");
        EXPECT_EQ(lines(d, ctl::OneSided.list), before);
        add(d, "12.25");
        EXPECT_EQ(lines(d, ctl::OneSided.list),
                  (std::vector<std::string>{"Dir       7.5000", "Dir      12.2500"}));
        type(d, ctl::DistStdDev, "0.004");
        click(d, "ok");
    }));
    EXPECT_EQ(title, "Point to Point Distances");
    EXPECT_EQ(formTitle, "Add Point to Point Distance Data");
    // Add reused the free slot at index 1 instead of appending, so the size stays 3 and only nNum
    // rises, from 2 to 3.
    ASSERT_EQ(doc.distList.size(), 3u);
    EXPECT_EQ(doc.nMaxDists, 3);
    EXPECT_EQ(doc.nNumDists, 3);
    const CONNECT4& filled = doc.distList[1];
    // The filled slot takes the same flags as the in-use reading at index 2.
    EXPECT_EQ(filled.flags, 0x81);
    EXPECT_EQ(filled.source, net.point1);
    EXPECT_EQ(filled.target, net.point2);
    EXPECT_EQ(filled.distance, 12.25);
    // All three records end with the typed sigma and the shown epoch.
    for (const CONNECT4& r : doc.distList) {
        EXPECT_EQ(r.SDDistance, 0.004);
        EXPECT_EQ(r.epoch_index, 6);
    }
}

TEST_F(ObservationDialogs, HelpOpensThePageOfEachDialogAndForm)
{
    // One observation of every kind, so that every list offers Add.
    fromTheo0(&zemoMDIClient::NewCollimate, net.theo1);
    fromTheo0(&zemoMDIClient::NewHeight, net.point2);
    observedPair(doc.distList, doc.nMaxDists, doc.nNumDists);
    observedPair(doc.heightList, doc.nMaxHeights, doc.nNumHeights);

    struct Case {
        int dialog, target, list, add, modify, pages[3];
    };
    const Case cases[] = {
        {dlgCollimations, -1, ctl::SideA.list, ctl::SideA.add, ctl::SideA.modify, {240, 241, 242}},
        {dlgPtSightings,
         net.point2,
         ctl::OneSided.list,
         ctl::OneSided.add,
         ctl::OneSided.modify,
         {243, 244, 245}},
        {dlgSBSightings,
         net.sbar1,
         ctl::OneSided.list,
         ctl::OneSided.add,
         ctl::OneSided.modify,
         {225, 226, 227}},
        {dlgDistances,
         net.point2,
         ctl::OneSided.list,
         ctl::OneSided.add,
         ctl::OneSided.modify,
         {228, 229, 230}},
        {dlgHeights,
         net.point2,
         ctl::OneSided.list,
         ctl::OneSided.add,
         ctl::OneSided.modify,
         {234, 235, 236}},
        {dlgPtDistances, -1, ctl::OneSided.list, ctl::OneSided.add, ctl::OneSided.modify, {231, 232, 233}},
        {dlgPtHeights, -1, ctl::OneSided.list, ctl::OneSided.add, ctl::OneSided.modify, {237, 238, 239}},
    };
    // Help leaves the form open; every line edit is then set to "1" so that OK becomes enabled.
    auto helpThenOk = [](QDialog& f) {
        click(f, "help");
        EXPECT_TRUE(f.isVisible());
        for (QLineEdit* e : f.findChildren<QLineEdit*>())
            e->setText(QStringLiteral("1"));
        click(f, "ok");
    };
    for (const Case& c : cases) {
        select(c.dialog, c.target);
        ui.shown.clear();
        // The list dialog ends with Cancel, so run returns false.
        EXPECT_FALSE(run(c.dialog, [&](QDialog& d) {
            click(d, "help");
            EXPECT_TRUE(d.isVisible());
            answer(d, helpThenOk);
            click(d, c.add);
            // Modify needs a selected line, and the first line is the one just added.
            selectLine(d, c.list, 0);
            answer(d, helpThenOk);
            click(d, c.modify);
            click(d, "cancel");
        }));
        // Three help pages are requested in order: the list dialog's, the Add form's and the
        // Modify form's, each named by its number under "zemo/".
        ASSERT_EQ(ui.shown.size(), 3u) << c.dialog;
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(ui.shown[k].kind, "help");
            EXPECT_EQ(ui.shown[k].text, "zemo/" + std::to_string(c.pages[k]) + ".html") << c.dialog;
        }
    }
}

TEST_F(ObservationDialogs, ASelectionOfAnotherKindOpensNothing)
{
    // The selection is a distance, so the heights dialog must not open; run is told to expect
    // that.
    select(dlgDistances, net.point2);
    EXPECT_FALSE(run(dlgHeights, [](QDialog&) {}, false));
    // With no selection at all, nothing opens either.
    doc.selectType = selNothing;
    EXPECT_FALSE(run(dlgPtSightings, [](QDialog&) {}, false));
}

} // namespace
