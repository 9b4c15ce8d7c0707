#include "../../tests/world.h"
#include "kalmor/errors.h"
#include "kalmor/process.h"
#include "kalmor/qtplat.h"
#include "kalmor/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace plat;
namespace fs = std::filesystem;

namespace {

QApplication* gApp = nullptr;

// The application lives from the first test that needs it to the end of
// the tests, and goes before the program's static objects do.
struct QtAppEnvironment : ::testing::Environment {
    void TearDown() override
    {
        delete gApp;
        gApp = nullptr;
    }
};
[[maybe_unused]] auto* const gEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

QApplication& app()
{
    static int argc = 1;
    static char name[] = "platform_qt_test";
    static char* argv[] = {name, nullptr};
    if (!gApp)
        gApp = new QApplication(argc, argv);
    return *gApp;
}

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
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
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
    EXPECT_EQ(qtNameFilters("Input (*.inp)|*.inp|All (*.*)|*.*"),
              (QStringList{"Input (*.[iI][nN][pP])", "All (*)"}));
    EXPECT_EQ(qtNameFilters("Data|*.dat;*.99*"), (QStringList{"Data (*.[dD][aA][tT] *.99*)"}));
    EXPECT_TRUE(qtNameFilters("").isEmpty());
}

using QtDialogs = World;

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
}
