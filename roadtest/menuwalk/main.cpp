// A program with one menu whose first open is lost: the menu bar swallows
// the first click on it, as a click lost on a loaded display is. The road
// hook's menu walk must ask for the menu again and click its item; it
// used to wait for good for a menu it never saw open.
#include "GuardedApplication.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace {

// Eats the first press and release of the left button on the bar.
class LoseFirstClick : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const auto type = event->type();
        if (lost_ < 2 && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
            ++lost_;
            return true;
        }
        return false;
    }

private:
    int lost_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle("Menu walk");
    w.resize(400, 200);
    QMenu* file = w.menuBar()->addMenu("&File");
    file->addAction("&Nothing");
    file->addAction("E&xit", &app, &QApplication::quit);
    LoseFirstClick lose;
    w.menuBar()->installEventFilter(&lose);
    w.show();
    loadTestHook();
    return app.exec();
}
