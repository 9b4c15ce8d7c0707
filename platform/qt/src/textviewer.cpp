/*
 * A read-only window that shows a file's lines in a fixed-width font, with a find field, a print
 * button and a close button. open reads the file before building anything and reports a failed
 * read in a box. The window is parented to the owner's top-level window, placed and brought to the
 * front. findNext searches forward from the cursor and wraps to the top once. print hands the
 * lines kept at construction to a print job.
 */
#include "kalmor/textviewer.h"

#include "kalmor/errors.h"
#include "kalmor/paths.h"
#include "kalmor/qtplat.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace plat {

namespace {
std::string shownName(const std::string& file)
{
    // Either separator ends a folder, so both "C:\dir\a.txt" and "/dir/a.txt" show as "a.txt"; a
    // name without one is shown whole.
    const size_t cut = file.find_last_of("\\/");
    return cut == std::string::npos ? file : file.substr(cut + 1);
}
} // namespace

TextViewer::TextViewer(const std::string& file, const std::vector<std::string>& lines, QWidget* owner)
    : QWidget(owner, Qt::Window), file_(file), lines_(lines)
{
    setObjectName("textViewer");
    setAttribute(Qt::WA_DeleteOnClose);
    // A listing left open keeps no program running once its screens close.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(shownQ(shownName(file) + " - " + file));

    auto* findLabel = new QLabel("Fi&nd:");
    find_ = new QLineEdit;
    find_->setObjectName("textFind");
    findLabel->setBuddy(find_);
    auto* next = new QPushButton("Find &Next");
    next->setObjectName("textFindNext");
    auto* printButton = new QPushButton("&Print");
    printButton->setObjectName("textPrint");
    auto* close = new QPushButton("&Close");
    close->setObjectName("textClose");
    state_ = new QLabel;
    state_->setObjectName("textFindState");

    view_ = new QPlainTextEdit;
    view_->setObjectName("textView");
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QString text;
    // Lines are joined with a newline between them and none after the last, so an empty vector
    // gives an empty view.
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i)
            text += QChar('\n');
        text += shownQ(lines_[i]);
    }
    view_->setPlainText(text);

    auto* bar = new QHBoxLayout;
    bar->addWidget(findLabel);
    bar->addWidget(find_, 1);
    bar->addWidget(next);
    bar->addWidget(state_);
    bar->addStretch();
    bar->addWidget(printButton);
    bar->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(view_);
    // Wide enough for a listing's 80-column lines and a page of them.
    const QFontMetrics fm(view_->font());
    // The width holds 100 zero characters plus 40 pixels of margin, and the height holds 40 lines
    // plus 60 pixels for the find bar and the layout.
    resize(fm.horizontalAdvance(QString(100, QChar('0'))) + 40, fm.lineSpacing() * 40 + 60);

    connect(find_, &QLineEdit::returnPressed, this, [this] { findNext(); });
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

bool TextViewer::findNext()
{
    const QString wanted = find_->text();
    // The miss message from an earlier search is cleared before every search.
    state_->clear();
    if (wanted.isEmpty())
        return false;
    if (view_->find(wanted))
        return true;
    // From the top again, once.
    const QTextCursor was = view_->textCursor();
    view_->moveCursor(QTextCursor::Start);
    if (view_->find(wanted))
        return true;
    view_->setTextCursor(was);
    state_->setText(QStringLiteral("\"") + wanted + QStringLiteral("\" is not in the file."));
    return false;
}

void TextViewer::print()
{
    PrintJob job;
    job.title = shownName(file_);
    job.file = file_;
    job.lines = lines_;
    try {
        printOrCancel(job);
    } catch (const RtError& e) {
        ui().msgBox("The file " + file_ + " could not be printed: " + e.what() + ".", "Print", Buttons::OK,
                    Icon::Exclamation);
    }
}

TextViewer* TextViewer::open(const std::string& file, QWidget* owner)
{
    std::vector<std::string> lines;
    try {
        lines = readLines(file);
    } catch (const std::exception& e) {
        ui().msgBox("The file " + file + " could not be read: " + e.what() + ".", "Cannot Open File", Buttons::OK,
                    Icon::Exclamation);
        return nullptr;
    }
    // Parenting to the owner's top-level window, not the owner itself, keeps the viewer tied to
    // the whole screen that asked for it.
    auto* viewer = new TextViewer(file, lines, owner ? owner->window() : nullptr);
    placeWindow(viewer, owner);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

} // namespace plat
