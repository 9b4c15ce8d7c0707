// The application object of a program with windows. Qt cannot carry an
// exception out of an event handler, so the delivery of every event is the
// program's top-level catch: a run-time error that no procedure trapped goes
// to ErrorHandler under the program's source, then the program carries on
// (the main program shows its home menu again through the after-error
// action), and when no window is left visible it ends with its fail code.
// The program ends when one of its main windows (a window without a parent)
// closes and no window of it is left shown; closing a box or a dialog never
// ends it.
#pragma once

#include <QApplication>

#include <functional>
#include <string>

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv, std::string source, int failCode = 1);

    // Runs after the box of an error nobody trapped.
    void setAfterError(std::function<void()> action) { afterError_ = std::move(action); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void untrapped();
    static bool anyWindowShown();

    std::string source_;
    int failCode_;
    std::function<void()> afterError_;
};

// Loads the test library KALMOR_TEST_HOOK names, if any (GuardedApplication
// does it itself; a program with a plain QApplication calls it).
void loadTestHook();
