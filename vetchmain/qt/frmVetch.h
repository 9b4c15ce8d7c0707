// The main window of Vetchmain: the menu, a status bar of three fields (user
// text, date, time) and a read-only scrolling text. What happens lives in
// vetchrun.h; this class only shows it.
#pragma once

#include "vetchrun.h"

#include <QMainWindow>

class QLabel;
class QPlainTextEdit;
class QAction;

class frmVetch : public QMainWindow, public vetch::Frame {
    Q_OBJECT
public:
    frmVetch();

    void setStatus(const std::string& text) override;
    void writeScrollLine(const std::string& text) override;

    // For tests: what the window shows.
    QString statusText() const;
    QStringList scrollLines() const;
    QAction* exitAction() const { return exit_; }
    QAction* aboutAction() const { return about_; }

private:
    void command(int id);
    void showClock();

    QLabel* user_;
    QLabel* date_;
    QLabel* time_;
    QPlainTextEdit* text_;
    QAction* exit_;
    QAction* about_;
};
