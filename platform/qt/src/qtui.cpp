#include "kalmor/qtplat.h"

#include "kalmor/errors.h"
#include "kalmor/helppages.h"
#include "kalmor/helptarget.h"
#include "kalmor/helpwindow.h"
#include "kalmor/textviewer.h"
#include "kalmor/qtstart.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/ini.h"
#include "kalmor/paths.h"
#include "kalmor/printchoice.h"
#include "kalmor/printed.h"
#include "kalmor/process.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QListView>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QUrl>

#include <algorithm>
#include <cstdlib>

namespace plat {

QString toQ(const std::string& s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

std::string fromQ(const QString& s)
{
    if (s.contains(QChar(0x2019)) || s.contains(QChar(0x202F))) {
        QString kin = s;
        kin.replace(QChar(0x2019), QChar('\'')).replace(QChar(0x202F), QChar(0xA0));
        return fromQ(kin);
    }
    QByteArray b = s.toLatin1();
    return std::string(b.constData(), size_t(b.size()));
}

QString shownQ(const std::string& s)
{
    const std::string utf8 = shownText(s);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string nameFromQ(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

QString fileNameToQ(const std::string& native)
{
    return QFile::decodeName(QByteArray(native.data(), qsizetype(native.size())));
}

std::string fileNameFromQ(const QString& native)
{
    QByteArray b = QFile::encodeName(native);
    return std::string(b.constData(), size_t(b.size()));
}

QString pathToQ(const std::string& path)
{
    return fileNameToQ(toNative(path));
}

namespace {

// A dialog whose file is no survey text, or a field that names a folder or
// file of the file system: its name takes any letter.
constexpr const char* kAnyLetters = "kalmorAnyLetters";

QMessageBox::Icon qtIcon(Icon i)
{
    switch (i) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton qtButton(Answer a)
{
    switch (a) {
    case Answer::OK: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

// The suite's messages break lines with CR LF; a label wants LF alone.
QString displayText(const std::string& s)
{
    QString t = shownQ(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    // A line may break after a colon: a path's drive ("D:") would stand at a
    // line's end and its folders on the next. A word joiner, which shows
    // nothing, keeps the drive with its path.
    static const QRegularExpression drive(QStringLiteral("(?<![A-Za-z0-9])([A-Za-z]):(?=\\\\)"));
    return t.replace(drive, QStringLiteral("\\1:") + QChar(0x2060));
}

// A start folder in drive form, as a native folder the dialog can open.
QString nativeDir(const std::string& dir)
{
    if (dir.empty())
        return {};
    try {
        std::string n = toNative(dir);
        return isDir(n) ? fileNameToQ(n) : QString();
    } catch (const RtError&) {
        return {};
    }
}

// A chosen native path in drive form; a path under no drive stays native so
// the choice is not lost.
std::string driveForm(const QString& native)
{
    std::string n = fileNameFromQ(native);
    try {
        return toDriveForm(n);
    } catch (const RtError&) {
        return n;
    }
}

// "*.inp" -> "*.[iI][nN][pP]": the file system tells letter case apart, the
// suite's patterns do not.
QString anyCase(const QString& pattern)
{
    QString out;
    for (QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QStringLiteral("[") + c.toLower() + c.toUpper() + QStringLiteral("]");
        else
            out += c;
    }
    return out;
}

// A text the user typed that names a path in drive form ("D:\X\NET.SIM",
// "\X\NET.SIM" on the current drive), not a native one.
bool typedInDriveForm(const std::string& t)
{
    return hasDrive(t) || (!t.empty() && t[0] == '\\');
}

// The suite's file dialog: a path typed in drive form is resolved through
// the drive table, as every program's own paths are; anything else is the
// toolkit's.
class SuiteFileDialog : public QFileDialog {
public:
    SuiteFileDialog(QWidget* parent, const QString& caption, const QString& folder)
        : QFileDialog(parent, caption, folder)
    {
        followTypedNames();
    }

    // The native path chosen by a typed drive-form path; empty otherwise.
    std::string typedChoice;

    // The filter group chosen, 0-based; -1 without one. The dialog names
    // a filter by the words it shows, which hide its patterns.
    int filterChosen() const
    {
        const auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        return types ? types->currentIndex() : int(nameFilters().indexOf(selectedNameFilter()));
    }

    void accept() override
    {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const std::string typed = edit ? fileNameFromQ(edit->text().trimmed()) : std::string();
        if (!typedInDriveForm(typed)) {
            QFileDialog::accept();
            return;
        }
        std::string native;
        try {
            native = toNative(typed);
        } catch (const RtError& e) {
            refuse(typed, e.description());
            return;
        }
        const bool folders = fileMode() == QFileDialog::Directory;
        if (isDir(native) && !folders) {
            // A folder typed: the dialog goes there, as for a native one.
            setDirectory(fileNameToQ(native));
            edit->clear();
            return;
        }
        if ((folders || fileMode() == QFileDialog::ExistingFile) && !exists(native)) {
            refuse(typed, errorDescription(ErrFileNotFound));
            return;
        }
        const size_t slash = native.find_last_of('/');
        if (slash != std::string::npos && slash > 0 && !isDir(native.substr(0, slash))) {
            refuse(typed, errorDescription(ErrPathNotFound));
            return;
        }
        if (acceptMode() == QFileDialog::AcceptSave && !testOption(QFileDialog::DontConfirmOverwrite) &&
            isFile(native) &&
            QMessageBox::warning(this, windowTitle(),
                                 fileNameToQ(typed) + QStringLiteral(" already exists.\nDo you want to replace it?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        typedChoice = native;
        QDialog::accept();
    }

private:
    bool typing_ = false;   // between a key's change of the name and the dialog's answer to it

    void refuse(const std::string& typed, const std::string& why)
    {
        QMessageBox::warning(this, windowTitle(), fileNameToQ(typed) + QStringLiteral("\n") + shownQ(why));
    }

    // The toolkit's dialog lets a typed name take the place of the list's
    // selection only while the name field has the focus, and while it has
    // not, writes the name of a file the typed text selects back into the
    // field. Keys can come before the window manager has made the new
    // dialog the active window (on a loaded machine): then the proposed
    // file, the folder shown and each folder passed while typing a path
    // stayed selected and stood for the choice, so the button stayed grey
    // or chose another file. A typed name is the choice, focus or not.
    void followTypedNames()
    {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* list = findChild<QListView*>(QStringLiteral("listView"));
        if (!edit || !list)
            return;
        // Runs before the dialog's own handlers of the change.
        connect(edit, &QLineEdit::textEdited, this, [this, edit, list] {
            QItemSelectionModel* selection = list->selectionModel();
            if (edit->hasFocus() || !selection)
                return;
            selection->clearSelection();
            selection->blockSignals(true);
            typing_ = true;
        });
        // Runs after them: the selection they made is shown.
        connect(edit, &QLineEdit::textChanged, this, [this, list] {
            if (!typing_)
                return;
            typing_ = false;
            if (QItemSelectionModel* selection = list->selectionModel())
                selection->blockSignals(false);
            list->viewport()->update();
        });
    }
};

// A job's title as a file name: anything but letters, digits, "-", "_" and
// "." becomes "_".
QString fileNameOf(const std::string& title)
{
    QString base;
    for (QChar c : toQ(title))
        base += (c.isLetterOrNumber() || c == '-' || c == '_' || c == '.') ? c : QChar('_');
    return base.isEmpty() ? QStringLiteral("print") : base;
}

QString pdfName(const std::string& title, int n)
{
    return fileNameOf(title) + QStringLiteral("-%1.pdf").arg(n, 3, 10, QChar('0'));
}

// Without a printer of the system, and when the user chose to print to a
// file, a job goes to a PDF file the user names: beside the file it prints,
// under its base name, when it prints one, else the file chosen last
// (`keptFile`, native), else one named after the job. The dialog asks
// before it replaces a file. A cancelled choice is the dialog's cancel
// error, which callers end quietly.
QString askPdfFile(const PrintJob& job, const std::string& keptFile = {})
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::Save;
    r.title = "Print to PDF File";
    r.fileName = !job.file.empty()   ? pdfFileFor(job.file)
                 : !keptFile.empty() ? keptFile
                                     : fromQ(fileNameOf(job.title)) + ".pdf";
    // The dialog takes a proposal in drive form; a native one on a drive is
    // turned to it, one under no drive keeps its name only.
    if (r.fileName.find('/') != std::string::npos && !hasDrive(r.fileName)) {
        try {
            r.fileName = toDriveForm(r.fileName);
        } catch (const RtError&) {
            r.fileName = r.fileName.substr(r.fileName.find_last_of('/') + 1);
        }
    }
    r.filter = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*";
    r.anyLetters = true;
    const std::string chosen = ui().fileDialog(r);
    if (chosen.empty())
        throw RtError(ErrDialogCancel, errorDescription(ErrDialogCancel));
    return fileNameToQ(toNative(chosen));
}

// A proposed PDF file as a native path for the print dialog's field; empty
// when it lies on a drive the table does not map.
std::string nativeProposal(const std::string& file)
{
    if (file.empty())
        return {};
    try {
        return toNative(file);
    } catch (const RtError&) {
        return {};
    }
}

// How a job goes on the page: the font at the size that fits its longest
// line, the page turned when that needs it, and the characters a printed
// line holds (more only when no size fits, and then the line wraps).
struct PrintLayout {
    QFont font;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    qsizetype columns = 0;
};

// Tries the job's size upright, then across, then smaller sizes across
// down to a size still readable; the first that holds the longest line wins.
PrintLayout fitLines(QPrinter& printer, const QFont& base, const std::vector<std::string>& lines)
{
    qsizetype longest = 1;
    for (const std::string& l : lines)
        longest = std::max<qsizetype>(longest, qsizetype(l.size()));
    const QString probe(longest, QChar('W'));   // fixed pitch: any letter is as wide
    auto widthAt = [&](QPageLayout::Orientation o) {
        QPageLayout page = printer.pageLayout();
        page.setOrientation(o);
        return page.paintRectPixels(printer.resolution()).width();
    };
    auto fits = [&](const QFont& f, QPageLayout::Orientation o) {
        return QFontMetrics(f, &printer).horizontalAdvance(probe) <= widthAt(o);
    };
    constexpr qreal kSmallest = 6.0;
    PrintLayout out;
    out.font = base;
    const qreal size = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    for (auto o : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        if (fits(base, o)) {
            out.orientation = o;
            out.columns = longest;
            return out;
        }
    }
    out.orientation = QPageLayout::Landscape;
    for (qreal s = size - 0.5; s >= kSmallest; s -= 0.5) {
        out.font.setPointSizeF(s);
        if (fits(out.font, out.orientation)) {
            out.columns = longest;
            return out;
        }
    }
    out.font.setPointSizeF(kSmallest);
    const int charWidth = std::max(1, QFontMetrics(out.font, &printer).horizontalAdvance(QChar('W')));
    out.columns = std::max<qsizetype>(1, widthAt(out.orientation) / charWidth);
    return out;
}

} // namespace

// While a program is waited for: the windows painted now. Showing a paint
// sends the display everything the program asked of it, so the hiding of a
// menu closed by its item goes with it. Nothing else runs (no event is
// handled: no input, no timer), so no command of this program starts
// meanwhile.
void keepWindowsDrawn()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || QThread::currentThread() != qApp->thread())
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized())
            w->repaint();
}

const PrinterChoice& printerChoice()
{
    return keptChoice();
}

bool applyPrinterChoice(QPrinter& printer)
{
    const PrinterChoice& c = keptChoice();
    if (!c.chosen())
        return false;
    if (!c.outputFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileNameToQ(c.outputFile));
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(QString::fromStdString(c.printer));
    }
    return true;
}

void keepPrinterChoice(const QPrinter& printer)
{
    keepChoice(choiceOf(printer.outputFormat() == QPrinter::PdfFormat, printer.printerName().toStdString(),
                        fileNameFromQ(printer.outputFileName())));
}

void forgetPrinterChoice()
{
    keepChoice(PrinterChoice{});
}

bool runPrintDialog(QPrinter& printer, QWidget* parent, const std::string& proposedPdf,
                    const std::function<void(QPrintDialog&)>& setUp)
{
    std::vector<std::string> printers;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        printers.push_back(name.toStdString());
    const PrintDialogStart start = printDialogStart(
        keptChoice(), printers, QPrinterInfo::defaultPrinterName().toStdString(), nativeProposal(proposedPdf));
    // A change of printer starts the printer's settings afresh: the job's
    // own are set again.
    const int copies = printer.copyCount();
    const QString docName = printer.docName();
    // The dialog selects the printer its printer names when it is made.
    if (!start.printer.empty()) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(QString::fromStdString(start.printer));
    }
    QPrintDialog dlg(&printer, parent);
    dlg.setProperty(kAnyLetters, true);   // its file is a PDF, no survey text
    // Made on a printer to file, the dialog took the system's default
    // printer: set to a file again, it selects its file entry when shown.
    if (start.printer.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        if (!start.file.empty())
            printer.setOutputFileName(fileNameToQ(start.file));
    }
    printer.setCopyCount(copies);
    printer.setDocName(docName);
    // The file offered for printing to PDF, in place of the toolkit's own
    // proposal in the home folder.
    if (auto* field = dlg.findChild<QLineEdit*>(QStringLiteral("filename")); field && !start.file.empty())
        field->setText(fileNameToQ(start.file));
    if (setUp)
        setUp(dlg);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    keepPrinterChoice(printer);
    return true;
}

QIcon suiteIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/kalmor/kalmor-%1.png").arg(size), QSize(size, size));
    return icon;
}

QStringList qtNameFilters(const std::string& filter)
{
    QStringList parts = toQ(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList shown, pats;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            QString t = p.trimmed();
            shown << t;
            pats << ((t == "*.*") ? QStringLiteral("*") : anyCase(t));
        }
        // The user reads the filter's own words; the dialog, told to hide a
        // filter's details, matches with the last group in parentheses only.
        QString name = parts[i].trimmed();
        if (!name.contains('('))
            name += QStringLiteral(" (") + shown.join(';') + QStringLiteral(")");
        out << name + QStringLiteral(" (") + pats.join(' ') + QStringLiteral(")");
    }
    return out;
}

namespace {

// F1 anywhere in the program opens the help page of the window it is pressed
// in. Programs without pages in the table (the simulator answers F1 itself)
// keep the key.
class HelpKey : public QObject {
public:
    explicit HelpKey(QtUi& ui) : ui_(ui) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || qobject_cast<HelpWindow*>(w->window()))
            return false;
        return ui_.showScreenHelp(w);
    }

private:
    QtUi& ui_;
};

// Typed text reaches the suite's files one byte a character: a letter they
// cannot hold is refused where it is typed, as a blank is in a name, and one
// box names what was refused. Refused, never stored as "?" behind the
// user's back after the field showed it whole. Every way in is watched: a
// key, an input method, Ctrl+V, the paste of a field's menu and the
// middle-click paste of the selection.
class TypedLetters : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QString offered;
        bool pasting = false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                if (const QClipboard* c = QGuiApplication::clipboard())
                    offered = c->text();
                pasting = true;
            } else {
                offered = key->text();
            }
        } else if (event->type() == QEvent::InputMethod) {
            offered = static_cast<QInputMethodEvent*>(event)->commitString();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // X11 pastes the selection where the middle button lets go.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton)
                return false;
            QWidget* w = fieldOf(watched);
            if (!w || qobject_cast<QTableView*>(w))
                return false;   // a grid pastes nothing there
            if (const QClipboard* c = QGuiApplication::clipboard())
                offered = c->text(QClipboard::Selection);
            return refused(w, offered, true);
        } else if (event->type() == QEvent::Show) {
            guardMenuPaste(qobject_cast<QMenu*>(watched));
            return false;
        } else {
            return false;
        }
        return refused(qobject_cast<QWidget*>(watched), offered, pasting);
    }

private:
    // True when `offered`, going into `w`, holds letters the files cannot
    // hold: then it is refused whole and the box is on its way.
    bool refused(QWidget* w, const QString& offered, bool pasting)
    {
        if (offered.isEmpty() || !w || !takesText(w) || takesAnyLetters(w))
            return false;
        // A number field's thousands separators are no letters (a French
        // desktop copies "6 372 508,025" with U+202F): its rule reads them.
        QString judged = offered;
        if (!numberFieldName(w).empty())
            judged.remove(QChar(0x202F)).remove(QChar(0x2019));
        const QByteArray utf8 = judged.toUtf8();
        const auto letters = lettersBeyondLatin1(std::string_view(utf8.constData(), size_t(utf8.size())));
        if (letters.empty())
            return false;
        for (const std::string& l : letters)
            if (std::find(refused_.begin(), refused_.end(), l) == refused_.end())
                refused_.push_back(l);
        pasted_ = pasted_ || pasting;
        // Letters typed in one go (a paste, a scripted text) get one box.
        if (!owner_) {
            owner_ = w->window();
            QTimer::singleShot(0, this, [this] { tell(); });
        }
        return true;
    }

    // The field a widget is: a text box's clicks land on its viewport.
    static QWidget* fieldOf(QObject* o)
    {
        auto* w = qobject_cast<QWidget*>(o);
        if (auto* area = w ? qobject_cast<QAbstractScrollArea*>(w->parentWidget()) : nullptr)
            if (area->viewport() == w)
                return area;
        return w;
    }

    // The paste item of a field's menu: a text box names it; a line edit
    // names none, its item is the one wired to its paste.
    static bool isPasteItem(QAction* item, QWidget* field)
    {
        auto* line = qobject_cast<QLineEdit*>(field);
        if (!line)
            return item->objectName() == QLatin1String("edit-paste");
        if (!disconnect(item, &QAction::triggered, line, &QLineEdit::paste) &&
            !disconnect(item, SIGNAL(triggered()), line, SLOT(paste())))
            return false;
        connect(item, &QAction::triggered, line, &QLineEdit::paste);
        return true;
    }

    // A field's menu (its own, or one built on it) pastes without a key: its
    // paste item is swapped for one that looks at the clipboard first and
    // pastes through the field's own item only when nothing is refused.
    void guardMenuPaste(QMenu* menu)
    {
        QWidget* field = menu ? fieldOf(menu->parentWidget()) : nullptr;
        if (!field || !takesText(field))
            return;
        for (QAction* paste : menu->actions()) {
            // a menu shown again keeps the item it was given
            if (paste->property(kCheckedPaste).toBool() || !isPasteItem(paste, field))
                continue;
            auto* checked = new QAction(paste->icon(), paste->text(), menu);
            checked->setObjectName(paste->objectName());
            checked->setProperty(kCheckedPaste, true);
            checked->setEnabled(paste->isEnabled());
            checked->setVisible(paste->isVisible());
            checked->setStatusTip(paste->statusTip());
            menu->insertAction(paste, checked);
            menu->removeAction(paste);
            const QPointer<QWidget> to = field;
            const QPointer<QAction> own = paste;
            connect(checked, &QAction::triggered, this, [this, to, own] {
                const QClipboard* c = QGuiApplication::clipboard();
                if (to && own && !refused(to, c ? c->text() : QString(), true))
                    own->trigger();
            });
        }
    }

    // Fields whose text is kept: line edits, text boxes, and grids, where
    // a key opens the cell's edit box with the letter.
    static bool takesText(const QWidget* w)
    {
        if (const auto* e = qobject_cast<const QLineEdit*>(w))
            return !e->isReadOnly();
        if (const auto* e = qobject_cast<const QTextEdit*>(w))
            return !e->isReadOnly();
        if (const auto* e = qobject_cast<const QPlainTextEdit*>(w))
            return !e->isReadOnly();
        return qobject_cast<const QTableView*>(w) != nullptr;
    }

    // A field of a window for a file that is no survey text (a print's
    // PDF: the print dialog, the dialogs it opens, a file dialog asked so,
    // a folder dialog), or a field marked as naming a folder or file,
    // names it as the file system spells it.
    static bool takesAnyLetters(const QWidget* w)
    {
        if (w->property(kAnyLetters).toBool())
            return true;
        for (const QWidget* at = w->window(); at; at = at->parentWidget() ? at->parentWidget()->window() : nullptr)
            if (at->property(kAnyLetters).toBool())
                return true;
        return false;
    }

    void tell()
    {
        const std::vector<std::string> letters = std::move(refused_);
        refused_.clear();
        const bool pasted = pasted_;
        pasted_ = false;
        QPointer<QWidget> owner = owner_;
        owner_ = nullptr;
        const std::string text = lettersRefusedText(letters, pasted);
        QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kLettersRefusedTitle),
                        QString::fromUtf8(text.data(), qsizetype(text.size())), QMessageBox::Ok,
                        owner ? owner.data() : nullptr);
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addItem(
                new QSpacerItem(titleBarWidth(box.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
        box.exec();
        if (owner)
            owner->activateWindow();
    }

    static constexpr const char* kCheckedPaste = "kalmorCheckedPaste";
    std::vector<std::string> refused_;
    bool pasted_ = false;   // a paste among them, refused whole
    QPointer<QWidget> owner_;
};

} // namespace

QtUi::QtUi(QWidget* parent) : parent_(parent)
{
    // A program started from a window of this one opens near it.
    setOpenerSource(activeWindowBox);
    // A program waited for (an editor of a menu's) leaves this one's windows
    // drawn: the menu that started it closed, nothing stale over them.
    setWaitPainter(keepWindowsDrawn);
    if (qApp) {
        helpKey_ = std::make_unique<HelpKey>(*this);
        qApp->installEventFilter(helpKey_.get());
        typedLetters_ = std::make_unique<TypedLetters>();
        qApp->installEventFilter(typedLetters_.get());
    }
}

QtUi::~QtUi() = default;

std::string screenHelpPageOf(const QWidget* w)
{
    std::vector<std::string> windows;
    // the window, then the windows it belongs to (a box: its screen)
    for (const QWidget* at = w ? w->window() : nullptr; at;
         at = at->parentWidget() ? at->parentWidget()->window() : nullptr)
        windows.push_back(fromQ(at->objectName()));
    return screenHelpPage(programName(), windows);
}

namespace {

// A box or dialog belongs to the window it is opened from: the modal window
// on top, else the window set as parent while it is shown, else the active
// one, else any window shown. A box without one is a main window of its own
// to Qt and to the window manager: it may come up behind its screen, and
// closing it could count as closing the program's last window.
QWidget* ownerOf(QWidget* parent_)
{
    if (QWidget* m = QApplication::activeModalWidget())
        return m;
    if (parent_ && parent_->isVisible())
        return parent_;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !(w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup))
            return w;
    return parent_;
}

} // namespace

int titleBarWidth(const QString& title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + 4 * 28 + 24;
}

Answer QtUi::msgBox(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                    bool help)
{
    return showBox(text, title, buttons, icon, help, answersOffered(buttons).front());
}

Answer QtUi::msgBoxDefault(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                           Answer defaultAnswer)
{
    return showBox(text, title, buttons, icon, false, defaultAnswer);
}

Answer QtUi::showBox(const std::string& text, const std::string& title, Buttons buttons, Icon icon, bool help,
                     Answer defaultAnswer)
{
    QMessageBox box(qtIcon(icon), shownQ(title), displayText(text), QMessageBox::NoButton, ownerOf(parent_));
    auto offered = answersOffered(buttons);
    for (Answer a : offered)
        box.addButton(qtButton(a));
    const bool offers = std::find(offered.begin(), offered.end(), defaultAnswer) != offered.end();
    box.setDefaultButton(qtButton(offers ? defaultAnswer : offered.front()));
    // Esc and the close button decline: Cancel where the box has one, No on
    // a Yes/No question. Set here, not left to Qt's guess from the roles.
    if (buttons == Buttons::OK || buttons == Buttons::OKCancel || buttons == Buttons::RetryCancel ||
        buttons == Buttons::YesNoCancel || buttons == Buttons::YesNo)
        box.setEscapeButton(qtButton(offered.back()));
    QPushButton* helpButton = help ? box.addButton(QMessageBox::Help) : nullptr;
    // The box sizes itself to its layout only, so a short text would leave
    // the window manager too narrow a bar for the title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    for (;;) {
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (helpButton && clicked == helpButton) {
            // the box stays until it is answered
            const std::string page = screenHelpPageOf(box.parentWidget());
            // the help window belongs to the box, which would block it otherwise
            showHelpFrom(page.empty() ? helpPage_ : page, &box);
            continue;
        }
        QMessageBox::StandardButton sb = box.standardButton(clicked);
        for (Answer a : offered)
            if (qtButton(a) == sb)
                return a;
        // Closed without a button (Esc on a box without a cancel): the last
        // button offered, as the classic box answers.
        return offered.size() == 1 ? offered.front() : offered.back();
    }
}

std::optional<std::string> QtUi::inputBox(const std::string& prompt, const std::string& title,
                                          const std::string& defaultText)
{
    QInputDialog dialog(ownerOf(parent_));
    dialog.setWindowTitle(shownQ(title));
    dialog.setLabelText(displayText(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(toQ(defaultText));
    // Its layout, made when it is shown, fixes its size to its controls':
    // the prompt is widened for the window manager to show the title whole.
    if (auto* label = dialog.findChild<QLabel*>()) {
        const QMargins m = dialog.contentsMargins() + QMargins(11, 0, 11, 0);
        label->setMinimumWidth(titleBarWidth(dialog.windowTitle()) - m.left() - m.right());
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return fromQ(dialog.textValue());
}

std::string QtUi::startFolder(const FileDialogRequest& r) const
{
    // The folder asked for, else that of a proposed name with a folder,
    // else the folder last chosen in this program (its document's), else
    // the suite's data drive, else the current drive.
    std::vector<std::string> candidates{r.initDir};
    if (const size_t cut = r.fileName.find_last_of('\\'); cut != std::string::npos)
        candidates.push_back(r.fileName.substr(0, cut + 1));
    candidates.push_back(lastFolder_);
    try {
        candidates.push_back(iniRead("kd_kalmor.ini", "Kalmor Info", "Data_drive", std::string::npos));
    } catch (const RtError&) {
    }
    candidates.push_back(std::string(1, currentDrive()) + ":\\");
    for (const std::string& c : candidates)
        if (!nativeDir(c).isEmpty())
            return c;
    return {};
}

std::string QtUi::fileDialog(const FileDialogRequest& r)
{
    SuiteFileDialog dlg(ownerOf(parent_), toQ(r.title), nativeDir(startFolder(r)));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    if (r.kind == FileDialogRequest::Save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !r.confirmOverwrite);
    } else {
        // 256: the typed name is taken as it is, so a name that stands for
        // no file can pick a folder.
        dlg.setFileMode((r.flags & 256) ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    }
    if (!r.filter.empty())
        dlg.setNameFilters(qtNameFilters(r.filter));
    if (r.anyLetters)
        dlg.setProperty(kAnyLetters, true);
    if (!r.fileName.empty()) {
        const size_t cut = r.fileName.find_last_of('\\');
        dlg.selectFile(shownQ(cut == std::string::npos ? r.fileName : r.fileName.substr(cut + 1)));
    }
    if (dlg.exec() != QDialog::Accepted)
        return {};
    std::string chosen;
    if (!dlg.typedChoice.empty())
        chosen = driveForm(fileNameToQ(dlg.typedChoice));
    else if (!dlg.selectedFiles().isEmpty())
        chosen = driveForm(dlg.selectedFiles().front());
    // A name saved under "PDF Files (*.pdf)" is a PDF file's name.
    if (r.kind == FileDialogRequest::Save && !chosen.empty())
        chosen = withFilterExtension(chosen, r.filter, dlg.filterChosen(), r.anyLetters);
    if (const size_t cut = chosen.find_last_of('\\'); cut != std::string::npos && hasDrive(chosen))
        lastFolder_ = chosen.substr(0, cut + 1);
    return chosen;
}

std::string QtUi::folderDialog(const std::string& title, const std::string& initDir)
{
    FileDialogRequest r;
    r.initDir = initDir;
    SuiteFileDialog dlg(ownerOf(parent_), toQ(title), nativeDir(startFolder(r)));
    // A folder chosen is the file system's: it is typed as it is spelt there.
    dlg.setProperty(kAnyLetters, true);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    QString dir = !dlg.typedChoice.empty() ? fileNameToQ(dlg.typedChoice)
                                           : (dlg.selectedFiles().isEmpty() ? QString() : dlg.selectedFiles().front());
    if (dir.isEmpty())
        return {};
    return withBackslash(driveForm(dir));
}

void markNameField(QLineEdit* field)
{
    if (field)
        field->setProperty(kAnyLetters, true);
}

bool QtUi::printerSetup(int& copies, int& fromPage, int& toPage, const std::string& pdfFile)
{
    QPrinter printer;
    printer.setCopyCount(copies > 0 ? copies : 1);
    // Without a document of its own, a print to file is offered in the
    // folder the program's file dialogs start in, not the home folder.
    std::string proposal = pdfFile;
    if (proposal.empty()) {
        proposal = startFolder(FileDialogRequest{});
        if (!proposal.empty() && proposal.back() != '\\')
            proposal += '\\';
        if (!proposal.empty())
            proposal += "print.pdf";
    }
    const bool chosen = runPrintDialog(printer, ownerOf(parent_), proposal, [&](QPrintDialog& dlg) {
        dlg.setMinMax(1, 9999);
        if (fromPage > 0 && toPage >= fromPage) {
            dlg.setOption(QAbstractPrintDialog::PrintPageRange);
            dlg.setFromTo(fromPage, toPage);
        }
    });
    if (!chosen)
        return false;
    copies = printer.copyCount();
    // "All pages" keeps the range the caller proposed, as the classic dialog does.
    if (printer.printRange() == QPrinter::PageRange) {
        fromPage = printer.fromPage();
        toPage = printer.toPage();
    }
    return true;
}

bool QtUi::printerPresent()
{
    // Printing is always possible: without a printer of the system, to a PDF file.
    return true;
}

void QtUi::print(const PrintJob& job)
{
    setLastPdfFile({});
    QPrinter printer(QPrinter::HighResolution);
    const char* pdf = std::getenv("KALMOR_PRINT_PDF");
    switch (printTarget(pdf && *pdf, keptChoice(), !QPrinterInfo::availablePrinterNames().isEmpty())) {
    case PrintTarget::PdfFolder: {
        QDir dir(fileNameToQ(pdf));
        if (!dir.exists() && !dir.mkpath("."))
            throw RtError(ErrPathNotFound);
        QString file;
        do
            file = dir.filePath(pdfName(job.title, ++pdfCount_));
        while (QFileInfo::exists(file));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        break;
    }
    case PrintTarget::Chosen:
        if (const std::string kept = keptChoice().outputFile; !kept.empty()) {
            // Printing to a file: each job's own, never the last one's
            // replaced unasked.
            const QString file = askPdfFile(job, kept);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            keepChoice({{}, fileNameFromQ(file)});
        } else {
            applyPrinterChoice(printer);
        }
        break;
    case PrintTarget::AskPdfFile:
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(askPdfFile(job));
        break;
    case PrintTarget::SystemPrinter: break;   // the printer a QPrinter starts on
    }
    // Set once the printer is the job's: a change of printer starts its settings afresh.
    printer.setDocName(toQ(job.title));
    printer.setCopyCount(job.copies > 0 ? job.copies : 1);
    // Columns must line up: a fixed-pitch font, the system's one when the
    // named font is not installed.
    QFont font(toQ(job.font), job.pointSize > 0 ? job.pointSize : 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch()) {
        QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixedFont.setPointSize(font.pointSize());
        font = fixedFont;
    }
    const PrintLayout layout = fitLines(printer, font, job.lines);
    printer.setPageOrientation(layout.orientation);
    QPainter painter;
    if (!painter.begin(&printer))
        throw RtError(482, "Printer error");
    painter.setFont(layout.font);
    QFontMetrics fm(layout.font, &printer);
    const int lineHeight = fm.lineSpacing();
    const int pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    int y = fm.ascent();
    auto printLine = [&](const QString& text) {
        if (y - fm.ascent() + lineHeight > pageHeight) {
            printer.newPage();
            y = fm.ascent();
        }
        painter.drawText(0, y, text);
        y += lineHeight;
    };
    for (const std::string& line : job.lines) {
        if (line == "\f") {
            printer.newPage();
            y = fm.ascent();
            continue;
        }
        const QString text = toQ(line);
        // What no size fits goes on in the next lines, never off the page.
        for (qsizetype at = 0; at == 0 || at < text.size(); at += layout.columns)
            printLine(text.mid(at, layout.columns));
    }
    if (!painter.end())
        throw RtError(482, "Printer error");
    if (printer.outputFormat() == QPrinter::PdfFormat)
        setLastPdfFile(driveForm(printer.outputFileName()));
}

void QtUi::showHelp(const std::string& page)
{
    showHelpFrom(page, ownerOf(parent_));
}

void QtUi::showTextFile(const std::string& file)
{
    TextViewer::open(file, ownerOf(parent_));
}

bool QtUi::showScreenHelp(QWidget* w)
{
    const std::string page = screenHelpPageOf(w);
    if (page.empty())
        return false;
    showHelpFrom(page, w);
    return true;
}

void QtUi::showHelpFrom(const std::string& page, QWidget* from)
{
    std::string helpFolder;
    try {
        helpFolder = programFolderNative() + "/help";
    } catch (const RtError&) {
    }
    const HelpTarget target = resolveHelpRequest(page, helpFolder);
    switch (target.kind) {
    case HelpTarget::Kind::Nothing:
        return;
    case HelpTarget::Kind::External:
        QDesktopServices::openUrl(QUrl(toQ(target.url)));
        return;
    case HelpTarget::Kind::Missing:
        QMessageBox::information(from, toQ("Help"), toQ("The help page " + page + " cannot be found."));
        return;
    case HelpTarget::Kind::Page:
        // Our own window: it opens without a desktop browser.
        HelpWindow::instance(helpFolder)->showPage(target.file, target.anchor, from);
        return;
    }
}

void QtUi::processEvents()
{
    QCoreApplication::processEvents();
}

} // namespace plat

// The start-up of every Qt program (platform/qt/src/start.cpp, linked into
// each program, calls it as the application object is made): its windows
// carry the suite's icon and follow the border the window manager
// announces, and its files' numbers keep the decimal point (the application
// object has just taken the desktop's number format).
extern "C" void kalmorStartQtProgram()
{
    plat::useFileNumbers();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setWindowIcon(plat::suiteIcon());
        plat::followAnnouncedBorders();
    }
}
