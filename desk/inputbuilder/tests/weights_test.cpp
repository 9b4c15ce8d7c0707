// The weights form: its tabs, its linear mode, what OK writes and what it
// refuses, and Cancel.
#include "builderFixture.h"
#include "FormControls.h"
#include "QtTestApp.h"
#include "ScriptedInput.h"

#include "inputForms.h"
#include "kalmor/format.h"
#include "kalmor/locales.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include <cstdlib>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using formtest::control;

namespace {

// A tab's page: every tab names its controls alike.
QWidget& page(deskui::frmObsWeights& w, int i)
{
    return *control<QTabWidget>(w, "sstabWeights")->widget(i);
}

// The window shown, with Dist's Distance field in focus, its text selected.
QLineEdit* distanceOf(deskui::frmObsWeights& w)
{
    w.setup();
    w.show();
    QApplication::setActiveWindow(&w);
    auto* distance = control<QLineEdit>(page(w, 4), "txtValue1");
    distance->setFocus();
    distance->selectAll();
    return distance;
}

} // namespace

using namespace buildertest;

namespace {

// The program on a desktop in the language `name`: started with it in its
// environment, it keeps the point for the files from its start (and the
// desktop's way of writing numbers for its fields).
class DesktopEnvironment {
public:
    explicit DesktopEnvironment(const char* name)
    {
        ::setenv("LC_ALL", name, 1);
        plat::useFileNumbers();
    }
    ~DesktopEnvironment() { ::unsetenv("LC_ALL"); }
    DesktopEnvironment(const DesktopEnvironment&) = delete;
    DesktopEnvironment& operator=(const DesktopEnvironment&) = delete;
};

class Weights : public BuilderTest {
protected:
    // `trackers` Tracker entries (LinAngle 1) before one each of Total,
    // Height, Angle and Distance.
    void configure(int trackers, int totals = 1, int heights = 1, int angles = 1, int distances = 1)
    {
        std::vector<std::string> l = {"[Tracker]", "Number=" + std::to_string(trackers)};
        for (int i = 1; i <= trackers; ++i) {
            const std::string n = std::to_string(i);
            l.insert(l.end(), {"Name" + n + "=Tracker " + n, "HAngle" + n + "=0.0005", "ZAngle" + n + "=0.0006",
                               "SDist" + n + "=0.00002", "LHAngle" + n + "=0.00001", "LZAngle" + n + "=0.00003",
                               "LinAngle" + n + "=1"});
        }
        l.insert(l.end(), {"[Total]", "Number=" + std::to_string(totals), "Name1=Total", "HAngle1=0.0003",
                           "ZAngle1=0.0003", "SDist1=0.0005", "HDist1=0.0005", "LHAngle1=0.0001", "LZAngle1=0.0001",
                           "LinAngle1=0", "[Height]", "Number=" + std::to_string(heights), "Name1=Levels",
                           "HDiff1=0.0001", "[Angle]", "Number=" + std::to_string(angles), "Name1=Theo",
                           "HAngle1=0.0003", "ZAngle1=0.0004", "[Distance]", "Number=" + std::to_string(distances),
                           "Name1=Dist", "SDist1=0.0002", "HDist1=0.0002", "[Gyro]", "Number=0", "[Offset]",
                           "Number=0"});
        std::string text;
        for (const auto& x : l)
            text += x + "\r\n";
        spit(windows / "kd_input.ini", text);
    }
};

TEST_F(Weights, TabsShowEveryEntryWithTheFieldsOfItsSection)
{
    configure(1, 1, 1, 1, 0);
    deskui::frmObsWeights four;
    four.setup();
    EXPECT_EQ(control<QTabWidget>(four, "sstabWeights")->count(), 4);
    EXPECT_EQ(four.windowTitle(), "Observation Weights");

    configure(6);
    deskui::frmObsWeights ten;
    ten.setup();
    ASSERT_EQ(control<QTabWidget>(ten, "sstabWeights")->count(), 10);
    EXPECT_EQ(control<QTabWidget>(ten, "sstabWeights")->tabText(5), "Tracker 6");
    EXPECT_EQ(control<QTabWidget>(ten, "sstabWeights")->tabText(9), "Dist");
    // Every tab, the tenth too, can be made current and shows its values.
    control<QTabWidget>(ten, "sstabWeights")->setCurrentIndex(9);
    EXPECT_EQ(control<QTabWidget>(ten, "sstabWeights")->currentIndex(), 9);
    EXPECT_EQ(control<QLineEdit>(page(ten, 9), "txtValue1")->text(), "0.0002");
    EXPECT_FALSE(control<QLineEdit>(page(ten, 9), "txtValue2")->isVisibleTo(control<QTabWidget>(ten, "sstabWeights")->widget(9)));
    EXPECT_EQ(control<QLabel>(page(ten, 7), "lblTitle1")->text(), "Height Diff");

    // A Tracker entry with LinAngle 1: the linear fields are the ones enabled.
    QWidget& t = page(ten, 0);
    EXPECT_TRUE(control<QCheckBox>(t, "chkLinear")->isChecked());
    EXPECT_FALSE(control<QLineEdit>(t, "txtValue1")->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(t, "txtValue2")->isEnabled());
    for (int f : {3, 4, 5})
        EXPECT_TRUE(control<QLineEdit>(t, QString("txtValue%1").arg(f))->isEnabled()) << f;
    EXPECT_EQ(control<QLineEdit>(t, "txtValue3")->text(), "0.00002");
    EXPECT_EQ(control<QLabel>(t, "lblTitle4")->text(), "Horizontal Error");
    // The Total entry opens the other way round.
    EXPECT_FALSE(control<QCheckBox>(page(ten, 6), "chkLinear")->isChecked());
    EXPECT_TRUE(control<QLineEdit>(page(ten, 6), "txtValue1")->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(page(ten, 6), "txtValue4")->isEnabled());
}

TEST_F(Weights, OkWritesOnlyTheEnabledKeys)
{
    configure(1);
    deskui::frmObsWeights w;
    w.setup();
    control<QLineEdit>(page(w, 0), "txtValue1")->setText("9");   // disabled: not written
    control<QLineEdit>(page(w, 0), "txtValue4")->setText("0.002");
    control<QLineEdit>(page(w, 0), "txtValue3")->setText("0.00003");
    // Total: tick the box, so its linear fields are written instead.
    control<QCheckBox>(page(w, 1), "chkLinear")->click();
    EXPECT_TRUE(control<QLineEdit>(page(w, 1), "txtValue4")->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(page(w, 1), "txtValue1")->isEnabled());
    control<QLineEdit>(page(w, 1), "txtValue5")->setText("0.0007");
    control<QLineEdit>(page(w, 4), "txtValue1")->setText("0.0009");
    control<QToolButton>(w, "cmdOK")->click();
    EXPECT_TRUE(w.saved);
    EXPECT_EQ(ReadINI("kd_input.ini", "Tracker", "HAngle1"), "0.0005");
    EXPECT_EQ(ReadINI("kd_input.ini", "Tracker", "LHAngle1"), "0.002");
    EXPECT_EQ(ReadINI("kd_input.ini", "Tracker", "SDist1"), "0.00003");
    EXPECT_EQ(ReadINI("kd_input.ini", "Tracker", "LinAngle1"), "1");
    EXPECT_EQ(ReadINI("kd_input.ini", "Total", "LZAngle1"), "0.0007");
    EXPECT_EQ(ReadINI("kd_input.ini", "Total", "LinAngle1"), "1");
    EXPECT_EQ(ReadINI("kd_input.ini", "Distance", "SDist1"), "0.0009");
    EXPECT_EQ(ReadINI("kd_input.ini", "Distance", "HDist1"), "0.0002");
    EXPECT_TRUE(ui.shown.empty());

    // Clearing the Tracker box writes the angle keys and LinAngle 0.
    deskui::frmObsWeights again;
    again.setup();
    control<QCheckBox>(page(again, 0), "chkLinear")->click();
    control<QLineEdit>(page(again, 0), "txtValue1")->setText("0.0011");
    control<QToolButton>(again, "cmdOK")->click();
    EXPECT_EQ(ReadINI("kd_input.ini", "Tracker", "HAngle1"), "0.0011");
    EXPECT_EQ(ReadINI("kd_input.ini", "Tracker", "LinAngle1"), "0");
}

// Enter in a weight's field presses OK, the dialog's default button: the
// weights typed are written and the dialog closes.
TEST_F(Weights, EnterPressesOk)
{
    configure(1);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        deskui::frmObsWeights w;
        w.setup();
        QLineEdit* field = control<QLineEdit>(page(w, 0), "txtValue4");
        field->setText(key == Qt::Key_Return ? "0.004" : "0.005");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(field, &press);
        EXPECT_TRUE(w.saved);
        EXPECT_EQ(ReadINI("kd_input.ini", "Tracker", "LHAngle1"), key == Qt::Key_Return ? "0.004" : "0.005");
    }
    EXPECT_TRUE(ui.shown.empty());
}

// On a German desktop a weight typed with the decimal comma is the weight
// meant, kept with the point; it was refused as no number before.
TEST_F(Weights, AWeightTypedWithADecimalCommaIsSavedWithThePoint)
{
    testsupport::DesktopLanguage german("de_DE.UTF-8");
    DesktopEnvironment program("de_DE.UTF-8");
    for (const auto& [typed, kept] : {std::pair{"0,00002", "0.00002"}, {"1,5", "1.5"}, {"1.5", "1.5"}}) {
        configure(1);
        deskui::frmObsWeights w;
        QLineEdit* distance = distanceOf(w);
        scriptedinput::typeText(QString::fromLatin1(typed));
        QApplication::processEvents();
        EXPECT_EQ(distance->text().toStdString(), kept);
        control<QToolButton>(w, "cmdOK")->click();
        EXPECT_TRUE(w.saved) << typed;
        EXPECT_TRUE(ui.shown.empty()) << typed;
        EXPECT_EQ(ReadINI("kd_input.ini", "Distance", "SDist1"), kept);
    }
}

// A weight typed key by key or pasted as a German or French desktop writes
// numbers, thousands separators and all, is saved as the number meant; a
// text that is no number there is refused at OK naming the field.
TEST_F(Weights, AWeightAsTheDesktopWritesItIsSavedAsMeant)
{
    const std::string narrow = "\xE2\x80\xAF";   // U+202F
    const struct {
        const char* desktop;
        bool pasted;
        std::string text;    // UTF-8
        const char* saved;   // "" refused
    } cases[] = {
        {"de_DE.UTF-8", false, "1.500,25", "1500.25"},
        {"de_DE.UTF-8", true, "1.500,25", "1500.25"},
        {"de_DE.UTF-8", false, "0,0001", "0.0001"},
        {"fr_FR.UTF-8", false, "6 372,5", "6372.5"},
        {"fr_FR.UTF-8", true, "6" + narrow + "372,5", "6372.5"},
        {"fr_FR.UTF-8", false, "1.500,25", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + (c.pasted ? " pasted " : " typed ") + c.text);
        testsupport::DesktopLanguage desktop(c.desktop);
        DesktopEnvironment program(c.desktop);
        configure(1);
        const std::string before = inputIniText();
        deskui::frmObsWeights w;
        QLineEdit* distance = distanceOf(w);
        if (c.pasted) {
            QGuiApplication::clipboard()->setText(QString::fromStdString(c.text));
            distance->paste();
        } else {
            scriptedinput::typeText(QString::fromStdString(c.text));
        }
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        ui.script = {"OK"};
        control<QToolButton>(w, "cmdOK")->click();
        if (*c.saved) {
            EXPECT_TRUE(w.saved);
            EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;
            EXPECT_EQ(ReadINI("kd_input.ini", "Distance", "SDist1"), c.saved);
        } else {
            EXPECT_FALSE(w.saved);
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].text,
                      "The Distance weight \"" + c.text + "\" of Dist is not a number.  Nothing was saved.");
            EXPECT_EQ(inputIniText(), before);
        }
        ui.shown.clear();
        ui.script.clear();
    }
}

TEST_F(Weights, NoNumberIsRefusedAndCancelWritesNothing)
{
    configure(1);
    const std::string before = inputIniText();
    deskui::frmObsWeights w;
    w.setup();
    control<QLineEdit>(page(w, 3), "txtValue2")->setText("abc");   // Theo's Zenith Angle
    control<QLineEdit>(page(w, 0), "txtValue3")->setText("0.5");
    ui.script = {"OK"};
    control<QToolButton>(w, "cmdOK")->click();
    EXPECT_FALSE(w.saved);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Invalid Weight");
    EXPECT_NE(ui.shown[0].text.find("Zenith Angle"), std::string::npos);
    EXPECT_NE(ui.shown[0].text.find("Theo"), std::string::npos);
    EXPECT_EQ(inputIniText(), before);

    control<QToolButton>(w, "cmdCancel")->click();
    EXPECT_FALSE(w.saved);
    EXPECT_EQ(inputIniText(), before);

    // The builder screen keeps its weights after a Cancel, re-reads after OK.
    desk::InputForm form(desk::InputForm::Hooks{{}, [] { return false; }, {}, {}, {}});
    form.Load();
    WriteINI("kd_input.ini", "Angle", "HAngle1", "0.7");
    form.ObservationWeights();
    EXPECT_DOUBLE_EQ(form.weights.AngleWeights[1].HAngle, 0.0003);
    desk::InputForm ok(desk::InputForm::Hooks{{}, [] { return true; }, {}, {}, {}});
    ok.Load();
    WriteINI("kd_input.ini", "Angle", "HAngle1", "0.8");
    ok.ObservationWeights();
    EXPECT_DOUBLE_EQ(ok.weights.AngleWeights[1].HAngle, 0.8);
}

TEST_F(Weights, OkReplacesTheFileOnceWithEveryKey)
{
    configure(2);
    deskui::frmObsWeights w;
    w.setup();
    control<QLineEdit>(page(w, 0), "txtValue3")->setText("0.00004");
    control<QLineEdit>(page(w, 1), "txtValue3")->setText("0.00005");
    control<QLineEdit>(page(w, 5), "txtValue1")->setText("0.0008");
    // Each rewrite of the file lands by one rename into the folder: one
    // rename means no kill or second writer can see some keys new and the
    // rest old.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, windows.c_str(), IN_MOVED_TO), 0);
    control<QToolButton>(w, "cmdOK")->click();
    EXPECT_TRUE(w.saved);
    int renames = 0;
    alignas(inotify_event) char buf[8192];
    for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if (e->len && std::string(e->name) == "kd_input.ini")
                ++renames;
            p += sizeof(inotify_event) + e->len;
        }
    close(watch);
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(ReadINI("kd_input.ini", "Tracker", "SDist1"), "0.00004");
    EXPECT_EQ(ReadINI("kd_input.ini", "Tracker", "SDist2"), "0.00005");
    EXPECT_EQ(ReadINI("kd_input.ini", "Distance", "SDist1"), "0.0008");
}

TEST_F(Weights, AFailedWriteSaysTheWeightsWereNotSaved)
{
    configure(1);
    const std::string before = inputIniText();
    ASSERT_EQ(chmod((windows / "kd_input.ini").c_str(), 0444), 0);
    deskui::frmObsWeights w;
    w.setup();
    control<QLineEdit>(page(w, 0), "txtValue3")->setText("0.00009");
    ui.script = {"OK"};
    control<QToolButton>(w, "cmdOK")->click();
    chmod((windows / "kd_input.ini").c_str(), 0644);
    EXPECT_FALSE(w.saved);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Weights Not Saved");
    // The file and why, as every refused write says it.
    const std::string& said = ui.shown[0].text;
    EXPECT_EQ(said.rfind("Error 70: file ", 0), 0u) << said;
    EXPECT_NE(said.find("kd_input.ini: read-only, not written.  The weights were not saved."), std::string::npos)
        << said;
    EXPECT_EQ(inputIniText(), before);
}

} // namespace
