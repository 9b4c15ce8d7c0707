// The suite's read-only text window: a listing or a log shown in a fixed
// font, with search and printing, where the desktop has no program to open
// a text file with. One window per file shown; it closes with the program.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace plat {

class TextViewer : public QWidget {
    Q_OBJECT
public:
    // `file` in drive form or native; `lines` its text, line by line.
    TextViewer(const std::string& file, const std::vector<std::string>& lines, QWidget* owner = nullptr);

    // Shows the next place holding the search text after the cursor, from
    // the top again after the last; false (and says so) when there is none.
    bool findNext();
    void print();

    QPlainTextEdit* view() const { return view_; }

    // Reads `file` and shows it in a new window beside `owner`; a box names
    // the file and the reason when it cannot be read.
    static TextViewer* open(const std::string& file, QWidget* owner);

private:
    std::string file_;
    std::vector<std::string> lines_;
    QPlainTextEdit* view_;
    QLineEdit* find_;
    QLabel* state_;
};

} // namespace plat
