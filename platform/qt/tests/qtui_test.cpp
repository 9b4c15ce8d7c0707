#include "qtapp.h"

#include "../../tests/world.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/process.h"
#include "kalmor/qtplat.h"
#include "kalmor/locales.h"
#include "kalmor/testsupport.h"
#include "pastecases.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QDir>
#include <QFileDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <functional>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace plat;
namespace fs = std::filesystem;

namespace {

// The tests without a printer must find none on any machine.
[[maybe_unused]] const bool printersHidden = testsupport::hideThePrinters();

using qtapp::app;

// Runs `act` on the modal dialog once it is shown.
void whenShown(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        act(w);
    });
}

} // namespace

TEST(QtUi, MessageBoxesShowTheButtonsAskedFor)
{
    app();
    using SB = QMessageBox::StandardButton;
    struct Case {
        Buttons buttons;
        Icon icon;
        bool help;
        std::vector<SB> shown;
        SB click;
        Answer answer;
        QMessageBox::Icon qicon;
    } cases[] = {
        {Buttons::OK, Icon::Information, false, {QMessageBox::Ok}, QMessageBox::Ok, Answer::OK, QMessageBox::Information},
        {Buttons::RetryCancel, Icon::Exclamation, true, {QMessageBox::Retry, QMessageBox::Cancel, QMessageBox::Help},
         QMessageBox::Cancel, Answer::Cancel, QMessageBox::Warning},
        {Buttons::YesNo, Icon::Question, true, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Help},
         QMessageBox::Yes, Answer::Yes, QMessageBox::Question},
        {Buttons::YesNoCancel, Icon::None, false, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
         QMessageBox::No, Answer::No, QMessageBox::NoIcon},
        {Buttons::AbortRetryIgnore, Icon::Critical, false,
         {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}, QMessageBox::Ignore, Answer::Ignore,
         QMessageBox::Critical},
    };
    QtUi ui;
    for (auto& c : cases) {
        std::vector<SB> seen;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenShown([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            for (auto* b : box->buttons())
                seen.push_back(box->standardButton(b));
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(c.click)->click();
        });
        EXPECT_EQ(ui.msgBox("Error : 76\r\n\r\nPath doesn't exist.", "Program \xc9rror", c.buttons, c.icon, c.help),
                  c.answer);
        std::sort(seen.begin(), seen.end());
        auto want = c.shown;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(seen, want) << buttonsName(c.buttons);
        EXPECT_EQ(title, QString::fromUtf8("Program \xc3\x89rror"));
        EXPECT_EQ(text, "Error : 76\n\nPath doesn't exist.");
        EXPECT_EQ(icon, c.qicon);
    }
}

TEST(QtUi, EscAndTheCloseButtonAnswerNoOrCancel)
{
    app();
    // A question answered by Esc or the close button is declined: No when
    // the box asks Yes or No, Cancel when it offers one.
    struct Case {
        Buttons buttons;
        bool help;
        bool close;   // the close button rather than Esc
        Answer answer;
    } cases[] = {
        {Buttons::YesNo, false, false, Answer::No},       {Buttons::YesNo, true, false, Answer::No},
        {Buttons::YesNo, false, true, Answer::No},        {Buttons::YesNo, true, true, Answer::No},
        {Buttons::YesNoCancel, false, false, Answer::Cancel}, {Buttons::YesNoCancel, false, true, Answer::Cancel},
        {Buttons::OKCancel, false, false, Answer::Cancel}, {Buttons::RetryCancel, true, false, Answer::Cancel},
        {Buttons::OK, false, false, Answer::OK},
    };
    QtUi ui;
    for (auto& c : cases) {
        bool open = false;
        whenShown([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            if (c.close) {
                box->close();
            } else {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &esc);
            }
            // A box that ignored the gesture is still up: answer it so the
            // test ends, and fail.
            open = box->isVisible();
            if (open)
                box->buttons().front()->click();
        });
        const Answer got = ui.msgBox("Do you wish to enter something?", "Question", c.buttons, Icon::Information, c.help);
        EXPECT_FALSE(open) << buttonsName(c.buttons) << (c.close ? " close" : " Esc");
        EXPECT_EQ(got, c.answer) << buttonsName(c.buttons) << (c.close ? " close" : " Esc");
    }
}

// Enter answers a box with its default button: the first offered, or the
// one a question names (a print of thousands of sheets defaults to No).
TEST(QtUi, EnterAnswersTheDefaultButton)
{
    app();
    struct Case {
        Buttons buttons;
        std::optional<Answer> named;
        Answer answer;
    } cases[] = {
        {Buttons::YesNoCancel, std::nullopt, Answer::Yes},      {Buttons::YesNoCancel, Answer::No, Answer::No},
        {Buttons::YesNoCancel, Answer::Cancel, Answer::Cancel}, {Buttons::OKCancel, Answer::Cancel, Answer::Cancel},
        {Buttons::YesNo, Answer::Retry, Answer::Yes},   // one not offered: the first
    };
    QtUi ui;
    for (const Case& c : cases) {
        whenShown([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
            if (box->isVisible())
                box->buttons().back()->click();
        });
        const Answer got = c.named
                               ? ui.msgBoxDefault("Print them all?", "Question", c.buttons, Icon::Question, *c.named)
                               : ui.msgBox("Print them all?", "Question", c.buttons, Icon::Question, false);
        EXPECT_EQ(got, c.answer) << buttonsName(c.buttons) << " " << (c.named ? answerName(*c.named) : "first");
    }
}

// A box's lines break between words, never between a path's drive and its
// folders ("D:" at a line's end, "\KALMOR\..." on the next): the label's
// text laid out at any width keeps each drive with its path.
TEST(QtUi, APathsDriveStaysWithItsFoldersWhereABoxBreaksItsLines)
{
    app();
    QtUi ui;
    const std::string text = "The file(s) go to the survey D:\\KALMOR\\BRIDGE\\SOUTH\\DIRECT\\SRV001\\ of the "
                             "location SOUTH, not to the location last worked on, Z:\\NORTH\\.  Upload into "
                             "D:\\KALMOR\\BRIDGE\\SOUTH\\DIRECT\\SRV001\\?";
    QString shown;
    QFont font;
    whenShown([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        shown = label->text();
        font = label->font();
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(ui.msgBox(text, "Upload to Another Survey", Buttons::OKCancel, Icon::Question), Answer::Cancel);
    ASSERT_FALSE(shown.isEmpty());
    // What the user reads: the text as given.
    EXPECT_EQ(QString(shown).remove(QChar(0x2060)), QString::fromStdString(text));
    int broken = 0;
    for (int width = 60; width <= 700; width += 3) {
        QTextLayout layout(shown, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const QString at = shown.mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).trimmed();
            if (at.endsWith(QStringLiteral("D:")) || at.endsWith(QStringLiteral("Z:")))
                ++broken;
        }
        layout.endLayout();
    }
    EXPECT_EQ(broken, 0);
}

// A box names a folder as the file system gives it (UTF-8: Polish, Cyrillic
// and German letters) and a point name as its file holds it (one byte a
// character), as the user reads both in any other program.
TEST(QtUi, ABoxShowsAFoldersNameAsTheFileSystemGivesIt)
{
    app();
    QtUi ui;
    const std::string folder = "D:\\KALMOR\\DOWNLOAD\\Suwnica \xc5\x81\xc3\xb3"
                               "d\xc5\xba \xd0\x96 Pr\xc3\xbc"
                               "fung\\";
    const std::string text = "File " + folder + "CTRL.DBS, point M\xfcller:\r\nnot stored.";
    QString shown, title;
    whenShown([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        shown = label->text();
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    ui.msgBox(text, "Printing Complete \xc3\xbc \xfc");
    EXPECT_EQ(
        shown.remove(QChar(0x2060)),
        QString::fromUtf8("File D:\\KALMOR\\DOWNLOAD\\Suwnica Łódź Ж Prüfung\\CTRL.DBS, point Müller:\nnot stored."));
    EXPECT_EQ(title, QString::fromUtf8("Printing Complete ü ü"));
}

// A path a field shows and gives back: shown with its letters, typed
// letters going back in the file system's encoding, so the folder is found.
TEST(QtText, APathInAFieldComesBackAsTheFileSystemNamesIt)
{
    const std::string path = "D:\\Suwnica \xc5\x81\xc3\xb3"
                             "d\xc5\xba \xd0\x96 Pr\xc3\xbc"
                             "fung\\CTRL.DBS";
    EXPECT_EQ(shownQ(path), QString::fromUtf8("D:\\Suwnica Łódź Ж Prüfung\\CTRL.DBS"));
    EXPECT_EQ(nameFromQ(shownQ(path)), path);
    EXPECT_EQ(nameFromQ(QString::fromUtf8("D:\\Nord_Brücke\\")), "D:\\Nord_Br\xc3\xbc"
                                                                 "cke\\");
}

TEST(QtUi, InputBoxGivesTheTextOrNothingOnCancel)
{
    app();
    QtUi ui;
    whenShown([](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->textValue(), "default");
        d->setTextValue(QString::fromUtf8("Z\xc3\xbcrich"));
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(ui.inputBox("Name", "Ask", "default"), std::optional<std::string>("Z\xfcrich"));
    whenShown([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(ui.inputBox("Name", "Ask"), std::nullopt);
}

TEST(QtUi, PrintingGoesToPdfFilesWhenAsked)
{
    app();
    char tmpl[] = "/tmp/kalmor-pdf-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    ::setenv("KALMOR_PRINT_PDF", dir.c_str(), 1);
    QtUi ui;
    EXPECT_TRUE(ui.printerPresent());
    PrintJob job;
    job.title = "REDIR.RES";
    job.lines = {"page one", "\f", "page two", "\f", "page three"};
    ui.print(job);
    ui.print(job);   // a second job never overwrites the first
    for (const char* name : {"/REDIR.RES-001.pdf", "/REDIR.RES-002.pdf"}) {
        QFile f(QString::fromStdString(dir + name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        QByteArray pdf = f.readAll();
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        // Page objects, counted independently of how they were written.
        EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") +
                      pdf.count("/Type /Page ") + pdf.count("/Type /Page>"),
                  3)
            << name;
    }
    ::unsetenv("KALMOR_PRINT_PDF");
    std::string cmd = "rm -rf '" + dir + "'";
    (void)std::system(cmd.c_str());
}

// The text pdftotext reads from a PDF file, runs of blanks made one (how
// wide a gap comes out depends on the font's metrics).
std::string pdfText(const std::string& pdf)
{
    const std::string txt = pdf + ".txt";
    if (runAndWait("pdftotext", {"-layout", pdf, txt}) != 0)
        return "<pdftotext failed on " + pdf + ">";
    std::string out;
    for (char c : testsupport::readBytes(txt))
        if (c != ' ' || out.empty() || out.back() != ' ')
            out += c;
    return out;
}

TEST(QtUi, WithoutAPrinterAJobGoesToThePdfFileTheUserNames)
{
    app();
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty()) << "the print system was not hidden";
    ::unsetenv("KALMOR_PRINT_PDF");
    testsupport::Sandbox box;
    box.mapDrives({'D'});
    ScriptedUi answers;
    ScopedUi scoped(&answers);
    QtUi ui;
    EXPECT_TRUE(ui.printerPresent());   // print commands stay enabled
    PrintJob job;
    job.title = "RUN 1.OUT";
    job.lines = {"first page line", "\f", "Final results  P1  100.0000"};

    answers.script = {"D:\\listings\\run one.pdf"};
    fs::create_directories(box.drive('D') / "listings");
    ui.print(job);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].kind, "file");
    EXPECT_EQ(answers.shown[0].title, "Print to PDF File");
    const std::string text = pdfText((box.drive('D') / "listings" / "run one.pdf").string());
    EXPECT_NE(text.find("first page line"), std::string::npos) << text;
    EXPECT_NE(text.find("Final results P1 100.0000"), std::string::npos) << text;
    EXPECT_NE(text.find('\f'), std::string::npos) << "two pages expected";

    // Cancelling the file choice prints nothing and says so with the dialog's cancel error.
    answers.script = {""};
    try {
        ui.print(job);
        ADD_FAILURE() << "a cancelled choice must not count as printed";
    } catch (const RtError& e) {
        EXPECT_EQ(e.number(), ErrDialogCancel);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(box.drive('D') / "listings"), fs::directory_iterator()), 2);
    // A job without a file is proposed under its title; a job of a file,
    // beside the file under its base name, a native one in drive form.
    ASSERT_EQ(answers.shown.size(), 2u);
    EXPECT_EQ(answers.shown[1].detail.rfind("Save||RUN_1.OUT.pdf|", 0), 0u) << answers.shown[1].detail;
    const struct {
        std::string file, proposed;
    } cases[] = {
        {"D:\\KALMOR\\DOWNLOAD\\ST1.DIR", "D:\\KALMOR\\DOWNLOAD\\ST1.pdf"},
        {(box.drive('D') / "listings" / "RUN 1.OUT").string(), "D:\\listings\\RUN 1.pdf"},
    };
    for (const auto& c : cases) {
        job.file = c.file;
        answers.script = {""};
        EXPECT_THROW(ui.print(job), RtError);
        EXPECT_EQ(answers.shown.back().detail.rfind("Save||" + c.proposed + "|", 0), 0u)
            << c.file << ": " << answers.shown.back().detail;
    }
}

TEST(QtUi, EveryWindowCarriesTheSuiteIcon)
{
    app();
    const QIcon icon = suiteIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48, 256})
        EXPECT_EQ(icon.pixmap(size, size).width(), size) << size;
    QWidget window;
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

TEST(QtText, Latin1OneByteOneColumn)
{
    std::string bytes = "A\xb0\xe9\xff";
    EXPECT_EQ(toQ(bytes).size(), 4);
    EXPECT_EQ(toQ(bytes), QString::fromUtf8("A\xc2\xb0\xc3\xa9\xc3\xbf"));
    EXPECT_EQ(fromQ(toQ(bytes)), bytes);
    EXPECT_EQ(fromQ(QString::fromUtf8("\xe2\x82\xac")), "?");
}

TEST(QtText, FiltersMatchEitherLetterCase)
{
    // The words first, as the user reads them; the patterns the dialog
    // matches with in the last group, which it is told not to show.
    EXPECT_EQ(qtNameFilters("Input (*.inp)|*.inp|All (*.*)|*.*"),
              (QStringList{"Input (*.inp) (*.[iI][nN][pP])", "All (*.*) (*)"}));
    EXPECT_EQ(qtNameFilters("Data|*.dat;*.99*"), (QStringList{"Data (*.dat;*.99*) (*.[dD][aA][tT] *.99*)"}));
    EXPECT_EQ(qtNameFilters("ZEMO Projects (*.SIM)|*.SIM|"), (QStringList{"ZEMO Projects (*.SIM) (*.[sS][iI][mM])"}));
    EXPECT_TRUE(qtNameFilters("").isEmpty());
}

using QtDialogs = World;

// A path handed to the toolkit keeps the file system's letters, of any
// script: a picture in a program folder named so is found, through a
// native path or one in drive form. Latin-1 (toQ) would read each letter
// beyond ASCII as two and name no file there is.
TEST_F(QtDialogs, APathReachesTheToolkitWithTheFileSystemsLetters)
{
    app();
    // "Géodésie ქართ (ß)" from its code points, not from its bytes.
    const QString name = QStringLiteral("G") + QChar(0x00e9) + "od" + QChar(0x00e9) + "sie " + QChar(0x10e5) +
                         QChar(0x10d0) + QChar(0x10e0) + QChar(0x10d7) + " (" + QChar(0x00df) + ")";
    const std::string bytes = "G\xc3\xa9od\xc3\xa9sie \xe1\x83\xa5\xe1\x83\x90\xe1\x83\xa0\xe1\x83\x97 (\xc3\x9f)";
    EXPECT_EQ(fileNameToQ(root + "/d/" + bytes), QString::fromStdString(root) + "/d/" + name);
    EXPECT_EQ(fileNameFromQ(fileNameToQ(root + "/d/" + bytes)), root + "/d/" + bytes);
    EXPECT_EQ(pathToQ("D:\\" + bytes + "\\graphics\\exit.png"),
              QString::fromStdString(root) + "/d/" + name + "/graphics/exit.png");

    // Written by the toolkit under the name from its code points, then read
    // back through each of the rule's ways in.
    ASSERT_TRUE(QDir(QString::fromStdString(root) + "/d").mkpath(name + "/graphics"));
    QPixmap red(4, 3);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(root) + "/d/" + name + "/graphics/exit.png"));
    for (const QString& path :
         {fileNameToQ(root + "/d/" + bytes + "/graphics/exit.png"), pathToQ("D:\\" + bytes + "\\graphics\\exit.png"),
          pathToQ("d:/" + bytes + "/GRAPHICS/EXIT.PNG")}) {
        const QPixmap back(path);
        EXPECT_EQ(back.size(), QSize(4, 3)) << path.toStdString();
    }
    // A drive the table does not map is the drive table's error, as for any file.
    EXPECT_THROW(pathToQ("Q:\\" + bytes), RtError);
}

TEST_F(QtDialogs, ChosenPathsComeBackInDriveFormWithTheirBytesIntact)
{
    app();
    // A folder whose name is UTF-8 on disk, as the user's system writes it.
    const std::string folder = "Z\xc3\xbcrich";
    ASSERT_EQ(::mkdir((root + "/d/" + folder).c_str(), 0777), 0);
    writeNative("/d/" + folder + "/NET.INP", "");
    QtUi ui;
    QString start;
    whenShown([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        start = d->directory().absolutePath();
        d->selectFile(d->directory().absoluteFilePath("NET.INP"));
        static_cast<QDialog*>(d)->accept();
    });
    FileDialogRequest req;
    req.title = "Input";
    req.initDir = "D:\\" + folder + "\\";
    req.filter = "Input (*.inp)|*.inp";
    EXPECT_EQ(ui.fileDialog(req), "D:\\" + folder + "\\NET.INP");
    EXPECT_EQ(start, QFile::decodeName(QByteArray::fromStdString(root + "/d/" + folder)));

    whenShown([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->selectFile(QFile::decodeName(QByteArray::fromStdString(root + "/d/" + folder)));
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(ui.folderDialog("Folder", "D:\\"), "D:\\" + folder + "\\");

    whenShown([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(ui.fileDialog(req), "");
}

// A name proposed in a dialog (the folder tree's Copy proposes the file's
// own) reads as the file system names it, and taken as proposed it names
// the file by the same bytes.
TEST_F(QtDialogs, AProposedNameReadsAndComesBackAsTheFileSystemSpellsIt)
{
    app();
    const std::string folder = "סכר";
    ASSERT_EQ(::mkdir((root + "/d/" + folder).c_str(), 0777), 0);
    QtUi ui;
    std::string shown;
    whenShown([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        shown = edit->text().toStdString();
        static_cast<QDialog*>(d)->accept();
        if (d->isVisible())
            d->reject();
    });
    FileDialogRequest req;
    req.kind = FileDialogRequest::Save;
    req.title = "Save As";
    req.initDir = "D:\\" + folder + "\\";
    req.fileName = "ŁóDź.TXT";
    req.filter = "All Files (*.*)|*.*";
    EXPECT_EQ(ui.fileDialog(req), "D:\\" + folder + "\\ŁóDź.TXT");
    EXPECT_EQ(shown, "ŁóDź.TXT");
}

TEST(QtUi, PrinterSetUpGivesCopiesAndPagesOrFalseOnCancel)
{
    app();
    QtUi ui;
    int copies = 2, from = 1, to = 3;
    whenShown([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(ui.printerSetup(copies, from, to));
    EXPECT_EQ(copies, 2);   // untouched on Cancel
    whenShown([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
    EXPECT_TRUE(ui.printerSetup(copies, from, to));
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 3);
    forgetPrinterChoice();
}

TEST(QtUi, PrintSetupsOutputFileIsWhereTheProgramsNextJobsGo)
{
    app();
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty()) << "the print system was not hidden";
    ::unsetenv("KALMOR_PRINT_PDF");
    testsupport::ScratchDir dir("kalmor-setup");
    const QString chosen = QString::fromStdString((dir.path() / "chosen.pdf").string());
    const std::string second = (dir.path() / "second.pdf").string();
    // Each print to file asks for its file, the file chosen last proposed.
    ScriptedUi answers;
    ScopedUi scoped(&answers);
    QtUi ui;
    int copies = 1, from = 0, to = 0;
    whenShown([&](QWidget* w) {
        auto* file = w->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        file->setText(chosen);
        qobject_cast<QDialog*>(w)->accept();
    });
    ASSERT_TRUE(ui.printerSetup(copies, from, to));
    PrintJob job;
    job.title = "FIRST";
    job.lines = {"the first job"};
    answers.script = {chosen.toStdString()};
    ui.print(job);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].title, "Print to PDF File");
    EXPECT_EQ(answers.shown[0].detail,
              "Save||" + toDriveForm(chosen.toStdString()) + "|PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*");
    EXPECT_NE(pdfText(chosen.toStdString()).find("the first job"), std::string::npos);

    // Another window of the program prints to a file too, asked again: the
    // first job's file is not replaced unasked.
    QtUi other;
    job.lines = {"the second job"};
    answers.script = {second};
    other.print(job);
    ASSERT_EQ(answers.shown.size(), 2u);
    EXPECT_NE(answers.shown[1].detail.find("|" + toDriveForm(chosen.toStdString()) + "|"), std::string::npos);
    EXPECT_NE(pdfText(second).find("the second job"), std::string::npos);
    EXPECT_NE(pdfText(chosen.toStdString()).find("the first job"), std::string::npos);
    // The dialog opens on the file chosen last.
    QString shown;
    whenShown([&](QWidget* w) {
        shown = w->findChild<QLineEdit*>(QStringLiteral("filename"))->text();
        qobject_cast<QDialog*>(w)->reject();
    });
    EXPECT_FALSE(other.printerSetup(copies, from, to));
    EXPECT_EQ(shown.toStdString(), second);
    forgetPrinterChoice();
}

namespace {

// Types `text` in the file dialog's name field and presses its OK; a
// warning box it raises is answered and its text kept in `refusal`.
void typeAndAccept(QFileDialog* d, const QString& text, QString* refusal)
{
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    QTimer::singleShot(0, [refusal] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *refusal = box->text();
            box->button(box->buttons().size() > 1 ? QMessageBox::No : QMessageBox::Ok)->click();
        }
    });
    static_cast<QDialog*>(d)->accept();
}

} // namespace

TEST_F(QtDialogs, ADrivePathTypedInTheDialogIsFoundThroughTheDriveTable)
{
    app();
    writeNative("/d/KALMOR/SIM/NET.SIM", "x");
    writeNative("/win/kd_kalmor.ini", "[Kalmor Info]\r\nData_drive=D:\\KALMOR\\\r\n");
    QtUi ui;
    struct Case {
        FileDialogRequest::Kind kind;
        const char* typed;
        std::string chosen;    // empty: the dialog stays open
        const char* refusal;   // the warning's last line, if any
        bool confirmOverwrite = true;
    } cases[] = {
        {FileDialogRequest::Open, "d:\\kalmor\\sim\\net.sim", "D:\\KALMOR\\SIM\\NET.SIM", ""},
        {FileDialogRequest::Open, "D:\\KALMOR\\SIM\\NOPE.SIM", "", "File not found"},
        {FileDialogRequest::Open, "Q:\\NET.SIM", "", "Device unavailable"},
        {FileDialogRequest::Open, "D:\\KALMOR\\SIM", "", ""},   // a folder: the dialog goes there
        {FileDialogRequest::Save, "D:\\KALMOR\\SIM\\NEW.SIM", "D:\\KALMOR\\SIM\\NEW.SIM", ""},
        {FileDialogRequest::Save, "D:\\NOWHERE\\NEW.SIM", "", "Path not found"},
        {FileDialogRequest::Save, "D:\\KALMOR\\SIM\\NET.SIM", "", "Do you want to replace it?"},   // answered No
        // A caller that asks itself before it replaces a file: asked once.
        {FileDialogRequest::Save, "D:\\KALMOR\\SIM\\NET.SIM", "D:\\KALMOR\\SIM\\NET.SIM", "", false},
    };
    for (const Case& c : cases) {
        QString start, filter, refusal, afterwards;
        bool stillOpen = false;
        whenShown([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(d, nullptr);
            start = d->directory().absolutePath();
            filter = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
            typeAndAccept(d, QString::fromLatin1(c.typed), &refusal);
            stillOpen = d->isVisible();
            afterwards = d->directory().absolutePath();
            if (stillOpen)
                d->reject();
        });
        FileDialogRequest req;
        req.kind = c.kind;
        req.title = "Open";
        req.filter = "ZEMO Projects (*.SIM)|*.SIM|";
        req.confirmOverwrite = c.confirmOverwrite;
        const std::string got = ui.fileDialog(req);
        EXPECT_EQ(got, c.chosen) << c.typed;
        EXPECT_EQ(stillOpen, c.chosen.empty()) << c.typed;
        if (*c.refusal)
            EXPECT_TRUE(refusal.endsWith(QString::fromLatin1(c.refusal))) << c.typed << ": " << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.isEmpty()) << c.typed << ": " << refusal.toStdString();
        EXPECT_EQ(filter, "ZEMO Projects (*.SIM)");
        if (std::string(c.typed) == "D:\\KALMOR\\SIM") {
            EXPECT_EQ(afterwards.toStdString(), root + "/d/KALMOR/SIM");
        }
        // The first dialog starts on the suite's data drive; later ones in
        // the folder of the file chosen last.
        EXPECT_EQ(start.toStdString(), root + (&c == &cases[0] ? "/d/KALMOR" : "/d/KALMOR/SIM")) << c.typed;
    }
}

TEST_F(QtDialogs, AFolderDialogTakesATypedDrivePath)
{
    app();
    writeNative("/d/KALMOR/SIM/NET.SIM", "x");
    QtUi ui;
    whenShown([](QWidget* w) {
        QString refusal;
        typeAndAccept(qobject_cast<QFileDialog*>(w), QStringLiteral("d:\\kalmor\\sim"), &refusal);
    });
    EXPECT_EQ(ui.folderDialog("Folder", ""), "D:\\KALMOR\\SIM\\");
}

// A folder is the file system's: its dialog's field takes the path of a
// folder whose name holds French, Hebrew and Georgian letters in drive
// form, typed key by key or pasted, and the drive table leads to it.
TEST_F(QtDialogs, AFolderDialogTakesAPathOfAnyLettersTypedOrPasted)
{
    app();
    const std::string folder = "Écluse amont סכר ჭ époque 1";
    writeNative("/d/KALMOR/DOWNLOAD/" + folder + "/ST1.DIR", "x");
    const QString path = QString::fromUtf8("D:\\KALMOR\\DOWNLOAD\\" + folder);
    QtUi ui;
    for (const bool pasted : {false, true}) {
        // Every box that comes up (a refusal of letters, of a path not
        // found) is read and answered.
        std::string boxes;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes += box->windowTitle().toStdString() + ": " + box->text().toStdString() + "\n";
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start(5);
        QString typed;
        whenShown([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(d, nullptr);
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setCompleter(nullptr);
            edit->setFocus();
            edit->selectAll();
            for (const QChar c : pasted ? QString() : path) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &press);
            }
            if (pasted) {
                QGuiApplication::clipboard()->setText(path);
                QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                QApplication::sendEvent(edit, &press);
            }
            for (int i = 0; i < 20; ++i) {
                QApplication::processEvents();
                ::usleep(2000);
            }
            typed = edit->text();
            static_cast<QDialog*>(d)->accept();
            if (d->isVisible())
                d->reject();
        });
        EXPECT_EQ(ui.folderDialog("Upload Data From ", "D:\\KALMOR\\"), "D:\\KALMOR\\DOWNLOAD\\" + folder + "\\")
            << pasted;
        answer.stop();
        EXPECT_EQ(typed.toStdString(), path.toStdString()) << pasted;
        EXPECT_EQ(boxes, "") << pasted;
    }
}

namespace {

// Keys typed into a widget one by one, as a keyboard sends them ("\b":
// Backspace).
void typeKeys(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        const bool back = c == QChar('\b');
        const int key = back ? int(Qt::Key_Backspace) : int(c.toUpper().unicode());
        const QString t = back ? QString() : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
        QApplication::sendEvent(w, &release);
    }
}

} // namespace

// Keys can reach the name field before the window manager has made the new
// dialog the active window. The dialog must take the typed name all the
// same: neither the folder it shows nor a folder passed on the way while
// typing stands for the choice.
TEST_F(QtDialogs, ANameTypedBeforeTheDialogIsActiveIsTheChoice)
{
    app();
    writeNative("/d/KALMOR/ADJUST/NET1/NET.INP", "x");
    writeNative("/d/KALMOR/ADJUST/NET1/NET.DBS", "x");
    writeNative("/d/KALMOR/ADJUST/NET2/NET.INP", "x");
    QtUi ui;
    struct Case {
        FileDialogRequest::Kind kind;
        const char* typed;   // under D:
    } cases[] = {
        {FileDialogRequest::Save, "KALMOR/ADJUST/NET1/NET.XYZ"},   // a new file in the folder shown
        {FileDialogRequest::Open, "KALMOR/ADJUST/NET1/NET.INP"},   // a file of the folder shown
        {FileDialogRequest::Open, "KALMOR/ADJUST/NET2/NET.INP"},   // the same name in another folder
        {FileDialogRequest::Save, "KALMOR/ADJUST/NET2/NET.XYZ"},
    };
    for (const Case& c : cases) {
        const QString typed = QFile::decodeName(QByteArray::fromStdString(root + "/d/")) + QString::fromLatin1(c.typed);
        bool focused = true, enabled = false;
        QString refusal;
        whenShown([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(d, nullptr);
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            QApplication::setActiveWindow(nullptr);
            focused = edit->hasFocus();
            // The proposed name cleared and the path typed, as a user does.
            edit->selectAll();
            typeKeys(edit, QStringLiteral("\b") + typed);
            QApplication::processEvents();
            QPushButton* ok = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                                  ->button(c.kind == FileDialogRequest::Save ? QDialogButtonBox::Save
                                                                             : QDialogButtonBox::Open);
            enabled = ok->isEnabled();
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    refusal = box->text();
                    box->reject();
                }
            });
            if (enabled)
                ok->click();
            if (d->isVisible())
                d->reject();
        });
        FileDialogRequest req;
        req.kind = c.kind;
        req.title = "Save As";
        req.initDir = "D:\\KALMOR\\ADJUST\\NET1\\";
        req.fileName = "NET.DBS";
        req.filter = "All (*.*)|*.*";
        const std::string got = ui.fileDialog(req);
        EXPECT_FALSE(focused) << c.typed;
        EXPECT_TRUE(enabled) << c.typed;
        EXPECT_EQ(refusal.toStdString(), "") << c.typed;
        std::string want = std::string("D:\\") + c.typed;
        std::replace(want.begin(), want.end(), '/', '\\');
        EXPECT_EQ(got, want);
    }
}

namespace {

// Types `text` into `w` a character at a time, as the keyboard does; then
// Ctrl+V when `paste` holds text, with that on the clipboard.
void typeInto(QWidget* w, const QString& text, const QString& paste = {})
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
    if (!paste.isEmpty()) {
        QGuiApplication::clipboard()->setText(paste);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(w, &press);
    }
}

} // namespace

// Typed text reaches the suite's one-byte files as typed or not at all: a
// letter beyond Latin-1 is refused where it is typed, and one box names
// the letters refused; Latin-1 letters stay, and the field's text is what
// the files will hold, no "?" in it.
TEST(QtUi, LettersTheFilesCannotHoldAreRefusedWhereTheyAreTypedAndNamed)
{
    app();
    QtUi ui;
    struct Case {
        const char* widget;
        const char* typed;   // UTF-8
        const char* paste;   // UTF-8, pasted after the typing
        const char* kept;    // UTF-8
        std::vector<const char*> named;
    } cases[] = {
        {"line", "Müller Zürich ß", "", "Müller Zürich ß", {}},
        {"line",
         "Most Sever – měření č. 3 (Γέφυρα) Müller",
         "",
         "Most Sever  mení . 3 () Müller",
         {"–", "ě", "ř", "č", "Γ", "έ", "φ", "υ", "ρ", "α"}},
        // a paste is refused whole
        {"plain", "Epocha č. 3", "Σκάλα", "Epocha . 3", {"č", "Σ", "κ", "ά", "λ"}},
        {"line", "Bridge ", "Nord Änderung", "Bridge Nord Änderung", {}},
        // A field naming a folder of the file system takes its letters,
        // typed and pasted.
        {"name",
         "D:\\KALMOR\\DOWNLOAD\\Écluse amont סכר ",
         "ჭ époque 1",
         "D:\\KALMOR\\DOWNLOAD\\Écluse amont סכר ჭ époque 1",
         {}},
        {"name", "D:\\Łódź\\", "Γέφυρα", "D:\\Łódź\\Γέφυρα", {}},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* line = new QLineEdit(&window);
        auto* plain = new QPlainTextEdit(&window);
        const bool name = std::string(c.widget) == "name";
        if (name)
            markNameField(line);
        window.show();
        QWidget* field = std::string(c.widget) == "plain" ? static_cast<QWidget*>(plain) : line;
        field->setFocus();
        QString boxText;
        int boxes = 0;
        // The box comes once the typing is done; it is read and closed.
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    ++boxes;
                    boxText = box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            });
        });
        typeInto(field, QString::fromUtf8(c.typed), QString::fromUtf8(c.paste));
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QString text = field == line ? line->text() : plain->toPlainText();
        EXPECT_EQ(text.toUtf8().toStdString(), c.kept) << c.typed;
        if (name)
            EXPECT_EQ(nameFromQ(text), c.kept) << "the path names the folder as the file system spells it";
        else
            EXPECT_EQ(latin1ToUtf8(fromQ(text)), c.kept) << "the files hold what the field shows";
        EXPECT_EQ(boxes, c.named.empty() ? 0 : 1) << c.typed;
        for (const char* letter : c.named)
            EXPECT_TRUE(boxText.contains(QString::fromUtf8(letter))) << boxText.toStdString() << " lacks " << letter;
        if (!c.named.empty()) {
            EXPECT_TRUE(boxText.contains(*c.paste ? "Nothing was pasted." : "were not typed")) << boxText.toStdString();
        }
    }
}

// A paste from a field's own menu goes the way of Ctrl+V: a clipboard
// holding letters the files cannot hold pastes nothing, and the box names
// them; Latin-1 text pastes as before.
TEST(QtUi, LettersTheFilesCannotHoldAreRefusedWhenPastedFromTheFieldsMenu)
{
    app();
    QtUi ui;
    for (const pastetest::Case& c : pastetest::cases()) {
        QWidget window;
        auto* line = new QLineEdit(&window);
        auto* plain = new QPlainTextEdit(&window);
        const bool isLine = std::string(c.widget) == "line";
        line->setText("Epocha ");
        plain->setPlainText("Epocha ");
        plain->moveCursor(QTextCursor::End);
        window.show();
        QWidget* field = isLine ? static_cast<QWidget*>(line) : plain;
        field->setFocus();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.offered));

        // The menu opens where the field is right-clicked (a text box's
        // clicks land on its viewport).
        QWidget* clicked = isLine ? field : plain->viewport();
        const QPoint at = clicked->rect().center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, clicked->mapToGlobal(at));
        QApplication::sendEvent(clicked, &menuEvent);
        QApplication::processEvents();
        QMenu* menu = nullptr;
        for (QMenu* m : window.findChildren<QMenu*>())
            if (m->isVisible())
                menu = m;
        ASSERT_NE(menu, nullptr) << c.offered;
        // The item as the user reads it (a line edit's items have no names).
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith("&Paste"))
                paste = a;
        ASSERT_NE(paste, nullptr) << c.offered;
        EXPECT_TRUE(paste->isEnabled()) << c.offered;

        pastetest::Box box;
        box.answerNext();
        // A click on the item closes the menu, then pastes.
        menu->close();
        paste->trigger();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        pastetest::expectPasted(isLine ? line->text() : plain->toPlainText(), c, box);
    }
}

// Every number field takes the decimal comma of a German desktop (its
// keypad's decimal key gives ",") as the point the files keep, typed,
// from the keypad or pasted, and a pasted number with the desktop's
// thousands points is the number meant; a paste that is no number there
// ("1,500.25") is refused whole, and the box names the field.
TEST(QtUi, ANumberFieldTakesTheDecimalCommaAsThePoint)
{
    app();
    testsupport::DesktopLanguage german("de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ScriptedUi scripted;
    ScopedUi installed(&scripted);
    struct Case {
        const char* typed;
        bool keypad;          // the comma from the keypad's decimal key
        const char* pasted;   // then pasted at the end
        const char* shown;    // what the field holds, and so the file
        bool refused;
    } cases[] = {
        {"1,5", false, "", "1.5", false},         {"0,015", false, "", "0.015", false},
        {"1.5", false, "", "1.5", false},         {"0,015", true, "", "0.015", false},
        {"-2,25", true, "", "-2.25", false},      {"", false, "0,0001", "0.0001", false},
        {"7", false, "1,5", "71.5", false},       {"", false, "1.500,25", "1500.25", false},
        {"2", false, "1,500.25", "2", true},      {"", false, "-1.500.000", "-1500000", false},
        {"", false, "1.500.25", "", true},        {"1.500,25", false, "", "1500.25", false},
        {"1.500,25", true, "", "1500.25", false},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* field = new QLineEdit(&window);
        auto* free = new QLineEdit(&window);   // a text field keeps its comma
        markNumberField(field, "Z-Bias");
        std::string edited;   // what a form following the field last read
        QObject::connect(field, &QLineEdit::textEdited, [&](const QString& t) { edited = fromQ(t); });
        window.show();
        QApplication::setActiveWindow(&window);   // a field left is told so
        if (c.refused)
            scripted.script = {"OK"};
        for (QLineEdit* into : {field, free}) {
            into->setFocus();
            for (const QChar ch : QString::fromLatin1(c.typed)) {
                const bool comma = ch == QChar(',');
                const auto mods = comma && c.keypad ? Qt::KeypadModifier : Qt::NoModifier;
                QKeyEvent press(QEvent::KeyPress, comma ? Qt::Key_Comma : int(ch.unicode()), mods, QString(ch));
                QApplication::sendEvent(into, &press);
            }
            if (*c.pasted) {
                QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
                QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                QApplication::sendEvent(into, &paste);
            }
        }
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_EQ(fromQ(field->text()), c.shown) << c.typed << c.pasted;
        if (*c.typed || !c.refused) {
            EXPECT_EQ(edited, c.shown) << "the form reads what the field shows: " << c.typed << c.pasted;
        }
        EXPECT_EQ(fromQ(free->text()), std::string(c.typed) + c.pasted) << "a text field keeps what was typed";
        EXPECT_EQ(scripted.count("msgbox", "The Z-Bias \"" + std::string(c.typed) + c.pasted + "\" is not a number"),
                  c.refused ? 1u : 0u)
            << c.typed << c.pasted;
        scripted.shown.clear();
    }
    QLocale::setDefault(QLocale::c());
}

// A print's PDF is no survey text: its file dialog takes a name with any
// letter the file system holds, and a name typed without ".pdf" under
// "PDF Files (*.pdf)" gets it. A survey file's dialog still refuses them.
TEST_F(QtDialogs, APdfNameTakesAnyLetterAndItsExtension)
{
    app();
    const std::string folder = "Suwnica \xC5\x81\xC3\xB3"
                               "d\xC5\xBA \xD0\x96";   // Łódź Ж
    ASSERT_EQ(::mkdir((root + "/d/" + folder).c_str(), 0777), 0);
    QtUi ui;
    struct Case {
        bool pdf;
        const char* typed;    // UTF-8
        const char* chosen;   // UTF-8, under the folder; "" cancelled
        bool lettersRefused;
    } cases[] = {
        {true,
         "Raport \xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "Raport \xC5\x81\xC3\xB3"
         "d\xC5\xBA.pdf",
         false},
        {true,
         "Pr\xC3\xBC"
         "fung.PDF",
         "Pr\xC3\xBC"
         "fung.PDF",
         false},
        {true, "Hala 2.5", "Hala 2.5.pdf", false},
        {false,
         "Raport \xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "Raport \xC3\xB3"
         "d.pdf",
         true},
    };
    for (const Case& c : cases) {
        QString boxTitle;
        whenShown([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(d, nullptr);
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            edit->selectAll();
            QTimer::singleShot(0, [&] {
                QTimer::singleShot(0, [&] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                        boxTitle = box->windowTitle();
                        box->button(QMessageBox::Ok)->click();
                    }
                });
            });
            typeKeys(edit, QString::fromUtf8(c.typed));
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Save)->click();
            if (d->isVisible())
                d->reject();
        });
        FileDialogRequest req;
        req.kind = FileDialogRequest::Save;
        req.title = "Print to PDF File";
        req.initDir = "D:\\" + folder + "\\";
        req.filter = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*";
        req.anyLetters = c.pdf;
        EXPECT_EQ(ui.fileDialog(req), "D:\\" + folder + "\\" + c.chosen) << c.typed;
        EXPECT_EQ(boxTitle.toStdString(), c.lettersRefused ? kLettersRefusedTitle : "") << c.typed;
    }
}
