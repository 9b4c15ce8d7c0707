// A program for the road hook's own walks.
// - One menu whose first open is lost: the menu bar swallows the first
//   click on it, as a click lost on a loaded display is. The hook's menu
//   walk must ask for the menu again and click its item; it used to wait
//   for good for a menu it never saw open.
// - A file dialog whose loop goes on a while after it hid, as on a loaded
//   machine, before the program shows what it made of the choice: an
//   `until` after the dialog must wait for that box, not take the hidden
//   dialog for the program at rest.
#include "GuardedApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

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

    auto* central = new QWidget(&w);
    auto* layout = new QVBoxLayout(central);
    auto* open = new QPushButton("Open", central);
    open->setObjectName("open");
    auto* done = new QPushButton("Done", central);
    done->setObjectName("done");
    layout->addWidget(open);
    layout->addWidget(done);
    w.setCentralWidget(central);
    bool answered = false;
    QObject::connect(open, &QPushButton::clicked, [&] {
        bool taken = false;
        {
            QFileDialog dlg(&w, "Pick a file");
            dlg.setOption(QFileDialog::DontUseNativeDialog);
            dlg.setFileMode(QFileDialog::AnyFile);
            QObject::connect(&dlg, &QDialog::finished, [] {
                QElapsedTimer t;
                t.start();
                while (t.elapsed() < 800)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            });
            taken = dlg.exec() == QDialog::Accepted;
        }
        if (taken) {
            QMessageBox::information(&w, "After Dialog", "The dialog's choice was taken.");
            answered = true;
        }
    });
    QObject::connect(done, &QPushButton::clicked, [&] {
        if (!answered) {
            std::fprintf(stderr, "menuwalk: Done clicked before the box after the dialog was answered\n");
            QCoreApplication::exit(1);
            return;
        }
        QCoreApplication::quit();
    });
    w.show();
    loadTestHook();
    return app.exec();
}
