// Printing of text files, help, the progress dialogs, splash and about.
#include "shellTestSupport.h"
#include "FormControls.h"
#include "QtTestApp.h"

#include "ErrorHandler.h"
#include "deskForms.h"

#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinterInfo>
#include <QTimer>

#include "kalmor/errors.h"
#include "kalmor/process.h"

using formtest::control;

using namespace shelltest;

namespace {

// The tests without a printer must find none on any machine.
[[maybe_unused]] const bool printersHidden = testsupport::hideThePrinters();

class SmallFormsTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        // This must follow Sandbox::SetUp, which sets root; it keeps the error log inside the
        // sandbox.
        SetErrorLogPath((root / "ERROR.LOG").string());
    }
};

TEST_F(SmallFormsTest, PrintGenFilePrintsAHeaderAndIndentsEveryLine)
{
    struct Case { std::string content; std::vector<std::string> body; };
    // An empty file prints only the header. Otherwise each CRLF line, blank ones included, gets
    // five leading spaces, and the final CRLF adds no empty line, so "A 1", "" and "  B" give
    // three lines.
    for (const Case& c : {Case{"", {}}, Case{"A 1\r\n\r\n  B\r\n", {"     A 1", "     ", "       B"}}}) {
        spit(driveD / "DATA" / "RUN.OUT", c.content);
        ui.shown.clear();
        // A return of 1 reports that the file was printed; the scripted UI records the job as a
        // single entry of kind print.
        EXPECT_EQ(desk::PrintGenFile("D:\\DATA\\", "RUN.OUT", "D:\\DATA\\"), 1);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].kind, "print");
        // The header is a five-space line, the File Name line and another five-space line, joined
        // by newlines with no trailing one.
        std::string expected = "     \n     File Name : D:\\DATA\\RUN.OUT\n     ";
        for (const auto& line : c.body)
            expected += "\n" + line;
        EXPECT_EQ(ui.shown[0].text, expected);
    }
}

// The program's own printing (Qt's) with the file dialog answered by the script.
struct QtPrinting : plat::ScriptedUi {
    // Printer checks and print jobs go to the real Qt printing; every other box, the save-file
    // dialog included, is answered and recorded by the script.
    plat::QtUi qt;
    bool printerPresent() override { return qt.printerPresent(); }
    void print(const plat::PrintJob& job) override { qt.print(job); }
};

TEST_F(SmallFormsTest, WithoutAPrinterPrintGenFileWritesThePdfTheUserNames)
{
    // With no printer the print becomes a PDF whose name the file dialog asks for; this assert
    // stops the test if the hiding at static initialisation had no effect.
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty()) << "the print system was not hidden";
    ::unsetenv("KALMOR_PRINT_PDF");
    QtPrinting printing;
    plat::ScopedUi scoped(&printing);
    spit(driveD / "DATA" / "RUN.OUT", "Final results\r\n  P1   100.0000\r\n");
    fs::create_directories(driveC / "pdf");

    // The answer is in drive form; drive C maps to driveC, so the PDF lands in driveC/pdf.
    printing.script = {"C:\\pdf\\RUN.pdf"};
    EXPECT_EQ(desk::PrintGenFile("D:\\DATA\\", "RUN.OUT", "D:\\DATA\\"), 1);
    // Proposed beside the file, under its base name.
    ASSERT_EQ(printing.count("file"), 1u);
    // rfind with position 0 matches only at the start, so this checks the dialog detail begins
    // with Save and the proposed path: the file's base name with .pdf.
    EXPECT_EQ(printing.shown[0].detail.rfind("Save||D:\\DATA\\RUN.pdf|", 0), 0u) << printing.shown[0].detail;
    const fs::path pdf = driveC / "pdf" / "RUN.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    // pdftotext must be installed; -layout keeps each printed line on one text line, so P1 and its
    // value stay together.
    ASSERT_EQ(plat::runAndWait("pdftotext", {"-layout", pdf.string(), (root / "RUN.txt").string()}), 0);
    std::string text;   // runs of blanks made one: gap widths follow the font's metrics
    for (char c : slurp(root / "RUN.txt"))
        if (c != ' ' || text.empty() || text.back() != ' ')
            text += c;
    EXPECT_NE(text.find("File Name : D:\\DATA\\RUN.OUT"), std::string::npos) << text;
    EXPECT_NE(text.find("Final results"), std::string::npos) << text;
    EXPECT_NE(text.find("P1 100.0000"), std::string::npos) << text;

    // No file chosen: nothing printed, no error box, and the caller hears 0.
    // A file shown in another folder (an uploaded copy, printed from where
    // it came) is proposed where the user is told it is.
    printing.script = {""};
    // An empty answer is a cancelled dialog, and the proposal uses the third argument's folder
    // rather than the folder the file is read from.
    EXPECT_EQ(desk::PrintGenFile("D:\\DATA\\", "RUN.OUT", "D:\\SURVEY\\"), 0);
    EXPECT_EQ(printing.count("msgbox"), 0u);
    EXPECT_EQ(printing.shown.back().detail.rfind("Save||D:\\SURVEY\\RUN.pdf|", 0), 0u) << printing.shown.back().detail;
}

TEST_F(SmallFormsTest, PrintGenFileReportsMissingFilesAndReturnsZero)
{
    struct Case { const char* folder; const char* answer; const char* number; const char* buttons; };
    // A missing folder gives error 76 with Retry and Cancel; an existing folder without the file
    // gives 53 with only OK. Both boxes name basPrint-PrintGenFile.
    for (const Case& c : {Case{"D:\\NOWHERE\\", "Cancel", "Error : 76", "RetryCancel"},
                          Case{"D:\\", "OK", "Error : 53", "OK"}}) {
        ui.shown.clear();
        ui.script = {c.answer};
        EXPECT_EQ(desk::PrintGenFile(c.folder, "MISSING.TXT", c.folder), 0) << c.folder;
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_NE(ui.shown[0].text.find(c.number), std::string::npos) << ui.shown[0].text;
        EXPECT_NE(ui.shown[0].text.find("basPrint-PrintGenFile"), std::string::npos);
        EXPECT_NE(ui.shown[0].detail.find(c.buttons), std::string::npos) << ui.shown[0].detail;
    }
    // Retry runs the read again.
    ui.shown.clear();
    // Retry reads again and fails again, so a second box appears; Cancel then ends the call with
    // 0.
    ui.script = {"Retry", "Cancel"};
    EXPECT_EQ(desk::PrintGenFile("D:\\NOWHERE\\", "MISSING.TXT", "D:\\NOWHERE\\"), 0);
    EXPECT_EQ(ui.shown.size(), 2u);
}

TEST_F(SmallFormsTest, HelpOpensTheContentsAndIndexPages)
{
    // Both help calls take a null parent and topic 1; each is recorded with kind help and the
    // page's path under the program folder's help\.
    desk::ShowHelpContents(nullptr, 1, "Main");
    desk::ShowHelpIndex(nullptr, 1, "Main");
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].kind, "help");
    EXPECT_EQ(ui.shown[0].text, AppPath() + "help\\index.html");
    EXPECT_EQ(ui.shown[1].text, AppPath() + "help\\keywords.html");
    // HelpFileName(1) is the same contents page the first call opened.
    EXPECT_EQ(desk::HelpFileName(1), AppPath() + "help\\index.html");
    // The pages exist in the program folder the build lays out.
    EXPECT_TRUE(fs::exists(distDir() / "help" / "index.html"));
    EXPECT_TRUE(fs::exists(distDir() / "help" / "keywords.html"));
}

TEST_F(SmallFormsTest, CopyClipFollowsTheDataTypeOrFallsBack)
{
    fs::create_directories(windows);
    // The empty data type and OTHER, which has no section, fall back to filecopy.avi, and TRACKER
    // is expected to as well; DIRECT's result depends on whether dircopy.avi is in graphics\.
    spit(windows / "kd_datatype.ini", "[DIRECT]\r\nFileCopy=dircopy.avi\r\n[TRACKER]\r\nFileCopy=none.avi\r\n");
    const std::string graphics = AppPath() + "graphics\\";
    const bool hasDirClip = FileExists(graphics + "dircopy.avi");
    struct Case { const char* dataType; std::string clip; };
    for (const Case& c : {Case{"", graphics + "filecopy.avi"}, Case{"TRACKER", graphics + "filecopy.avi"},
                          Case{"OTHER", graphics + "filecopy.avi"},
                          Case{"DIRECT", graphics + (hasDirClip ? "dircopy.avi" : "filecopy.avi")}})
        EXPECT_EQ(desk::CopyClip(c.dataType), c.clip) << c.dataType;
}

TEST_F(SmallFormsTest, ClipsPlayAsTheirAnimatedPictureAndAMissingClipIsError53)
{
    // The shipped clips exist, each with a picture of the same name.
    for (const std::string& clip : {desk::CopyClip(""), desk::DeleteClip(), desk::SearchClip()}) {
        // OpenClip returns the clip's path with its four-character .avi extension swapped for
        // .gif, so everything before the last four characters must match.
        const std::string shown = desk::OpenClip(clip);
        EXPECT_EQ(shown.substr(0, shown.size() - 4), clip.substr(0, clip.size() - 4));
        EXPECT_EQ(shown.substr(shown.size() - 4), ".gif");
    }
    try {
        // A clip that does not exist raises RtError 53, whose description carries the path.
        desk::OpenClip("D:\\none.avi");
        ADD_FAILURE() << "no error";
    } catch (const plat::RtError& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_NE(e.description().find("D:\\none.avi"), std::string::npos);
    }

    struct Case { deskui::frmMeter::Kind kind; const char* name; const char* title; const char* ani; };
    for (const Case& c : {Case{deskui::frmMeter::Move, "frmMoveMeter", "", "aniMoveMeter"},
                          Case{deskui::frmMeter::Copy, "frmCopyMeter", "Uploading File", "aniCopyMeter"},
                          Case{deskui::frmMeter::Delete, "frmDeleteMeter", "Deleting 999 Files", "aniDeleteMeter"},
                          Case{deskui::frmMeter::Search, "frmSearch", "Searching ...", "aniSearch"}}) {
        deskui::frmMeter form(c.kind);
        EXPECT_EQ(form.objectName(), c.name);
        EXPECT_EQ(form.windowTitle(), c.title);
        EXPECT_TRUE(form.laidOut());
        const QLabel* animation = control<QLabel>(form, c.ani);
        // The animation label must hold a QMovie that loaded and has more than one frame, so the
        // picture really animates.
        const QMovie* movie = animation->movie();
        ASSERT_NE(movie, nullptr) << c.name;
        EXPECT_TRUE(movie->isValid());
        EXPECT_GT(movie->frameCount(), 1);
        // The form is the animation's width plus two margins.
        EXPECT_EQ(form.width(), animation->width() + 10);
        // Only Search has no progress bar.
        EXPECT_EQ(form.findChild<QProgressBar*>() == nullptr, c.kind == deskui::frmMeter::Search);
    }
    // None of the four forms raised an error box.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SmallFormsTest, DeleteMeterLabelsAndBar)
{
    deskui::frmMeter form(deskui::frmMeter::Delete);
    EXPECT_EQ(control<QLabel>(form, "lblDeleteTitle")->text(), "Deleting ...");
    EXPECT_EQ(control<QLabel>(form, "lblDelete")->text(), " ");
    // The Delete form's single progress bar keeps its designed name.
    EXPECT_EQ(form.findChild<QProgressBar*>()->objectName(), "prbDeleteMeter");
    deskui::frmMeter copy(deskui::frmMeter::Copy);
    EXPECT_EQ(control<QLabel>(copy, "lblFromTitle")->text(), "From");
    EXPECT_EQ(control<QLabel>(copy, "lblToTitle")->text(), "To");
}

TEST_F(SmallFormsTest, SplashClosesOnKeyClickOrItsTimer)
{
    // Three rounds close the splash with a Space key press, a mouse press on lblWarning, and the
    // timer's timeout. Each one must accept and hide the dialog.
    for (int how = 0; how < 3; ++how) {
        deskui::frmSplash splash;
        EXPECT_EQ(control<QTimer>(splash, "tmrSplash")->interval(), 20000);
        EXPECT_TRUE(control<QTimer>(splash, "tmrSplash")->isActive());
        EXPECT_EQ(control<QLabel>(splash, "lblVersion")->text(), "Version 1.0.0");
        splash.show();
        if (how == 0) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
            QApplication::sendEvent(&splash, &key);
        } else if (how == 1) {
            QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(control<QLabel>(splash, "lblWarning"), &click);
        } else {
            // invokeMethod emits timeout at once, so the test does not wait the full 20 seconds.
            QMetaObject::invokeMethod(control<QTimer>(splash, "tmrSplash"), "timeout");
        }
        EXPECT_EQ(splash.result(), QDialog::Accepted) << how;
        EXPECT_FALSE(splash.isVisible()) << how;
    }
}

TEST_F(SmallFormsTest, AboutShowsVersionAndDescriptionAndNoSystemInformation)
{
    // VersionText puts "Version" before the three numbers joined by dots; called without
    // arguments, it gives the program's own version, which the label shows.
    EXPECT_EQ(desk::VersionText(2, 1, 7), "Version 2.1.7");
    // Created with new because closing the form frees it; a stack object would be deleted twice.
    auto* about = new deskui::frmAbout;
    EXPECT_EQ(about->windowTitle(), "About KALMOR for Windows");
    EXPECT_EQ(control<QLabel>(*about, "lblVersion")->text().toStdString(), desk::VersionText());
    EXPECT_EQ(control<QLabel>(*about, "lblAppDescrip")->text().toStdString(), desk::kAppDescription);
    // The scripted OK answers the box that the system-information button raises.
    ui.script = {"OK"};
    control<QPushButton>(*about, "cmdSysInfo")->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "System Information Is Unavailable At This Time");
    // The box offers only OK: its recorded buttons do not include OKCancel.
    EXPECT_EQ(ui.shown[0].detail.find("OKCancel"), std::string::npos);
    about->close();   // deletes itself
}

} // namespace
