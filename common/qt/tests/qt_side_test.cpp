// The Qt side: the message sink's handler for programs with windows and the
// application whose event delivery is the program's top-level catch.
#include "ErrorHandler.h"
#include "Feedback.h"
#include "GuardedApplication.h"
#include "QtFeedback.h"

#include "kalmor/errors.h"
#include "kalmor/ui.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

// Records each box's text, title and buttons before the scripted base answers it, so a test can
// check what would have been shown; the script's answers are handed out in order, one per box.
struct BoxUi : plat::ScriptedUi {
    struct Box { std::string text, title; plat::Buttons buttons; };
    std::vector<Box> boxes;
    plat::Answer msgBox(const std::string& text, const std::string& title, plat::Buttons buttons,
                        plat::Icon icon, bool help) override
    {
        boxes.push_back({text, title, buttons});
        return ScriptedUi::msgBox(text, title, buttons, icon, help);
    }
};

// The error log of this test process, kept out of the build's folder.
struct TempLog {
    std::filesystem::path dir;
    TempLog()
    {
        char tmpl[] = "/tmp/kalmor_qtlog_XXXXXX";
        dir = mkdtemp(tmpl);
        // Errors the routine handles in these tests are appended here, since ErrorLogPath keeps a
        // path once it is set.
        SetErrorLogPath((dir / "ERROR.LOG").string());
    }
    ~TempLog()
    {
        std::error_code ec;
        // The error_code form keeps the destructor from throwing while static objects are torn
        // down.
        std::filesystem::remove_all(dir, ec);
    }
} g_log;

// One application per test process.
GuardedApplication& app()
{
    static int argc = 1;
    static char name[] = "common_qt_side_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt wants its application alive until the process ends.
    static GuardedApplication& a = *new GuardedApplication(argc, argv, "basMain-Main", 5);
    return a;
}

} // namespace

TEST(common_QtFeedback, MessagesInBoxesAndQuestionsAsYesNoUnderTheirTitles)
{
    BoxUi ui;
    plat::ScopedUi scopeUi(&ui);
    QtFeedback handler("Tarn");
    ScopedFeedbackHandler scope(&handler);
    Feedback fb;

    // A feedback of only a newline opens no box, so the three answers go to the message and the
    // two questions in that order.
    ui.script = {"OK", "Yes", "No"};
    fb.feedback("\nL2 finished\n");
    fb.feedback("\n");   // nothing to show
    EXPECT_EQ(fb.decision("Do you want to compute new approximate values?", "Approximation Info"), 1);
    EXPECT_EQ(fb.decision("Do you want to balance the observations?", "Simplex Choice"), 0);

    ASSERT_EQ(ui.boxes.size(), 3u);
    // The surrounding newlines are dropped from the shown text, and the handler's name becomes the
    // title.
    EXPECT_EQ(ui.boxes[0].text, "L2 finished");
    EXPECT_EQ(ui.boxes[0].title, "Tarn");
    EXPECT_EQ(ui.boxes[0].buttons, plat::Buttons::OK);
    EXPECT_EQ(ui.boxes[1].title, "Approximation Info");
    EXPECT_EQ(ui.boxes[1].buttons, plat::Buttons::YesNo);
    EXPECT_EQ(ui.boxes[2].text, "Do you want to balance the observations?");
    EXPECT_EQ(ui.boxes[2].title, "Simplex Choice");
}

TEST(common_GuardedApplication, UntrappedErrorInAHandlerReachesTheBoxAndTheProgramGoesOn)
{
    GuardedApplication& a = app();
    BoxUi ui;
    plat::ScopedUi scopeUi(&ui);
    ui.script = {"Cancel"};

    QWidget home;
    home.show();
    bool homeShownAgain = false;
    // The callback runs after the error box, so the test can see the program's recovery step was
    // taken.
    a.setAfterError([&] { homeShownAgain = true; });
    bool after = false;
    QTimer::singleShot(0, [] { plat::raise(plat::ErrPathNotFound, "Path not found"); });
    // Both timers fire in turn: the first raises inside event delivery, and the second still runs,
    // which proves the loop went on.
    QTimer::singleShot(0, [&] { after = true; QApplication::exit(0); });
    EXPECT_EQ(a.exec(), 0);

    EXPECT_TRUE(homeShownAgain);
    EXPECT_TRUE(after);
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The routine joins the program name and the application's source with "-".
    EXPECT_NE(ui.boxes[0].text.find("Source : " + plat::programName() + "-basMain-Main"), std::string::npos);
    // Cleared so no later test calls back into this test's dead locals.
    a.setAfterError({});
}

TEST(common_GuardedApplication, WithNoWindowLeftTheProgramEndsWithItsFailCode)
{
    GuardedApplication& a = app();
    BoxUi ui;
    plat::ScopedUi scopeUi(&ui);
    ui.script = {"OK"};
    QTimer::singleShot(0, [] { throw std::runtime_error("lost"); });
    QTimer::singleShot(60000, [] { QApplication::exit(99); });   // never reached when all is well
    // With no window shown, the application exits with the fail code 5 it was made with.
    EXPECT_EQ(a.exec(), 5);
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The runtime_error arrives as an error without a box text of its own, so its what() text
    // shows after "Description : " under a lone OK button.
    EXPECT_NE(ui.boxes[0].text.find("Description : lost"), std::string::npos);
}
