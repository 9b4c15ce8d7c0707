#include "kalmor/qtplat.h"

#include "kalmor/errors.h"
#include "kalmor/helptarget.h"
#include "kalmor/helpwindow.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QUrl>

#include <cstdlib>

namespace plat {

QString toQ(const std::string& s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

std::string fromQ(const QString& s)
{
    QByteArray b = s.toLatin1();
    return std::string(b.constData(), size_t(b.size()));
}

namespace {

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
    return toQ(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
}

// File names on disk are bytes in the system's encoding, not Latin-1 text:
// they cross to Qt and back unchanged this way.
QString fileNameToQ(const std::string& native)
{
    return QFile::decodeName(QByteArray(native.data(), qsizetype(native.size())));
}

std::string fileNameFromQ(const QString& native)
{
    QByteArray b = QFile::encodeName(native);
    return std::string(b.constData(), size_t(b.size()));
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

// Without a printer of the system a job goes to a PDF file the user names;
// a cancelled choice is the dialog's cancel error, which callers end quietly.
QString askPdfFile(const std::string& title)
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::Save;
    r.title = "Print to PDF File";
    r.fileName = fromQ(fileNameOf(title)) + ".pdf";
    r.filter = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*";
    const std::string chosen = ui().fileDialog(r);
    if (chosen.empty())
        throw RtError(ErrDialogCancel, errorDescription(ErrDialogCancel));
    return fileNameToQ(toNative(chosen));
}

// Runs when a program's application object is made (or at once when this
// library is loaded later): its windows then carry the suite's icon without
// each program asking for it.
void giveWindowsTheSuiteIcon()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setWindowIcon(suiteIcon());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(giveWindowsTheSuiteIcon)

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
        QString name = parts[i];
        int paren = name.indexOf('(');
        if (paren >= 0)
            name = name.left(paren).trimmed();
        QStringList pats;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            QString t = p.trimmed();
            pats << ((t == "*.*") ? QStringLiteral("*") : anyCase(t));
        }
        out << name + QStringLiteral(" (") + pats.join(' ') + QStringLiteral(")");
    }
    return out;
}

QtUi::QtUi(QWidget* parent) : parent_(parent) {}

Answer QtUi::msgBox(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                    bool help)
{
    QMessageBox box(qtIcon(icon), toQ(title), displayText(text), QMessageBox::NoButton, parent_);
    auto offered = answersOffered(buttons);
    for (Answer a : offered)
        box.addButton(qtButton(a));
    box.setDefaultButton(qtButton(offered.front()));
    if (buttons == Buttons::OK || buttons == Buttons::OKCancel || buttons == Buttons::RetryCancel ||
        buttons == Buttons::YesNoCancel)
        box.setEscapeButton(qtButton(offered.back()));
    QPushButton* helpButton = help ? box.addButton(QMessageBox::Help) : nullptr;
    for (;;) {
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (helpButton && clicked == helpButton) {
            showHelp(helpPage_);   // the box stays until it is answered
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
    bool ok = false;
    QString s = QInputDialog::getText(parent_, toQ(title), displayText(prompt), QLineEdit::Normal, toQ(defaultText), &ok);
    if (!ok)
        return std::nullopt;
    return fromQ(s);
}

std::string QtUi::fileDialog(const FileDialogRequest& r)
{
    QFileDialog dlg(parent_, toQ(r.title), nativeDir(r.initDir));
    if (r.kind == FileDialogRequest::Save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
    } else {
        // 256: the typed name is taken as it is, so a name that stands for
        // no file can pick a folder.
        dlg.setFileMode((r.flags & 256) ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    }
    if (!r.filter.empty())
        dlg.setNameFilters(qtNameFilters(r.filter));
    if (!r.fileName.empty())
        dlg.selectFile(toQ(r.fileName));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return driveForm(dlg.selectedFiles().front());
}

std::string QtUi::folderDialog(const std::string& title, const std::string& initDir)
{
    QString dir = QFileDialog::getExistingDirectory(parent_, toQ(title), nativeDir(initDir));
    if (dir.isEmpty())
        return {};
    return withBackslash(driveForm(dir));
}

bool QtUi::printerSetup(int& copies, int& fromPage, int& toPage)
{
    QPrinter printer;
    if (!printerName_.empty())
        printer.setPrinterName(toQ(printerName_));
    printer.setCopyCount(copies > 0 ? copies : 1);
    QPrintDialog dlg(&printer, parent_);
    dlg.setMinMax(1, 9999);
    if (fromPage > 0 && toPage >= fromPage) {
        dlg.setOption(QAbstractPrintDialog::PrintPageRange);
        dlg.setFromTo(fromPage, toPage);
    }
    if (dlg.exec() != QDialog::Accepted)
        return false;
    printerName_ = fromQ(printer.printerName());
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
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(toQ(job.title));
    printer.setCopyCount(job.copies > 0 ? job.copies : 1);
    if (const char* pdf = std::getenv("KALMOR_PRINT_PDF"); pdf && *pdf) {
        QDir dir(QString::fromLocal8Bit(pdf));
        if (!dir.exists() && !dir.mkpath("."))
            throw RtError(ErrPathNotFound);
        QString file;
        do
            file = dir.filePath(pdfName(job.title, ++pdfCount_));
        while (QFileInfo::exists(file));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    } else if (QPrinterInfo::availablePrinters().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(askPdfFile(job.title));
    } else if (!printerName_.empty()) {
        printer.setPrinterName(toQ(printerName_));
    }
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
    QPainter painter;
    if (!painter.begin(&printer))
        throw RtError(482, "Printer error");
    painter.setFont(font);
    QFontMetrics fm(font, &printer);
    const int lineHeight = fm.lineSpacing();
    const int pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    int y = fm.ascent();
    for (const std::string& line : job.lines) {
        if (line == "\f" || y - fm.ascent() + lineHeight > pageHeight) {
            printer.newPage();
            y = fm.ascent();
            if (line == "\f")
                continue;
        }
        painter.drawText(0, y, toQ(line));
        y += lineHeight;
    }
    if (!painter.end())
        throw RtError(482, "Printer error");
}

void QtUi::showHelp(const std::string& page)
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
        QMessageBox::information(parent_, toQ("Help"), toQ("The help page " + page + " cannot be found."));
        return;
    case HelpTarget::Kind::Page:
        // Our own window: it opens without a desktop browser.
        HelpWindow::instance(helpFolder)->showPage(target.file, target.anchor);
        return;
    }
}

void QtUi::processEvents()
{
    QCoreApplication::processEvents();
}

} // namespace plat
