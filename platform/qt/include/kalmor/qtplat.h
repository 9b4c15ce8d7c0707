// The Qt side of the platform layer: the window-toolkit implementation of
// the user interface, and the text conversions at the toolkit's border.
#pragma once

#include "kalmor/format.h"
#include "kalmor/placement.h"
#include "kalmor/printchoice.h"
#include "kalmor/ui.h"

#include <QIcon>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLineEdit;
class QObject;
class QPrintDialog;
class QPrinter;
class QWidget;

namespace plat {

// The suite's texts are one byte one column (Latin-1).
QString toQ(const std::string& s);
// Characters beyond Latin-1 become "?": a text typed by the user has none,
// as QtUi refuses them where they are typed (lettersBeyondLatin1), but for
// the thousands separators a number field takes (U+2019, U+202F): they
// become their Latin-1 kin ("'", the no-break space), which the number
// rule reads alike.
std::string fromQ(const QString& s);
// What a window shows of a text of the suite that may hold a name of the
// file system (a path, a folder's or file's name, a message naming one):
// the name's letters as the file system gives them (UTF-8), the rest one
// byte a character (shownText, kalmor/format.h). Every box, label and view
// that shows such a text shows it this way.
QString shownQ(const std::string& s);
// A path or name a field shows (by shownQ) or the user typed, back in the
// file system's encoding, so that the folder or file is found.
std::string nameFromQ(const QString& s);

// A path handed to the toolkit to open a file or folder (a picture, a clip,
// an icon, a help page, a file dialog's folder, a print's file), and one
// the toolkit hands back: the file system's bytes (UTF-8), whatever letters
// the names hold. toQ and fromQ are for the suite's own texts, Latin-1 by
// design (what its files hold: titles, tips, lines); a path through toQ
// turns each letter beyond ASCII into two and names a file that is not
// there. `native` is a native path; pathToQ takes a path in drive form (or
// native) and raises as toNative does.
QString fileNameToQ(const std::string& native);
std::string fileNameFromQ(const QString& native);
QString pathToQ(const std::string& path);

// The width a window needs for `title` in its title bar: the text in a bold
// face (as window managers draw titles) and room for the window's icon and
// its three buttons.
int titleBarWidth(const QString& title);

// Places a top-level window by plat::placeNear (kalmor/placement.h): over
// the middle of `owner`'s window (none: of the screen), whole on the
// screen's free area. Called before the window is shown; once the window
// manager has drawn its border, it is placed again with the border counted,
// unless the user moved it first.
// A window that comes from no window of this program opens over the one
// of the program that started it (kOpenerVariable), when it handed one on.
void placeWindow(QWidget* w, const QWidget* owner = nullptr);
// Keeps the program's idea of each window's frame with the border the
// window manager announces, whenever it comes; the platform's start-up
// calls it in every Qt program.
void followAnnouncedBorders();
// A window hidden while another screen is up comes back where it stood
// (the window manager would place it afresh, or shifted by its border):
// `placeOf` before hiding it, `showAt` to show it there again. The place is
// that of the window's inside where the X server has it: Qt may not yet
// know the border the window manager drew (its frame is then the inside),
// and the manager draws the same border around the inside again.
QPoint placeOf(const QWidget* w);
void showAt(QWidget* w, QPoint at);

// The frame of this program's active window: the window a program started
// now comes from. None outside the window thread or with no window active.
// QtUi names it as the opener of every program started (setOpenerSource).
std::optional<WindowBox> activeWindowBox();

// Message boxes, input boxes, file and folder dialogs, printer set-up and
// printing with Qt. Install it with setUi() (or ScopedUi) once a
// QApplication exists.
class QtUi : public UserInterface {
public:
    // Made once a QApplication exists, it also answers F1 in every window
    // of the program with that window's help page.
    explicit QtUi(QWidget* parent = nullptr);
    ~QtUi() override;

    Answer msgBox(const std::string& text, const std::string& title, Buttons buttons = Buttons::OK,
                  Icon icon = Icon::None, bool help = false) override;
    Answer msgBoxDefault(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                         Answer defaultAnswer) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText = {}) override;
    std::string fileDialog(const FileDialogRequest& request) override;
    std::string folderDialog(const std::string& title, const std::string& initDir) override;
    using UserInterface::printerSetup;
    bool printerSetup(int& copies, int& fromPage, int& toPage, const std::string& pdfFile) override;
    bool printerPresent() override;
    void print(const PrintJob& job) override;
    void showHelp(const std::string& page) override;
    void showTextFile(const std::string& file) override;
    void processEvents() override;

    // F1 in `w`: the page of its screen, beside it; false when the program
    // has no page for it.
    bool showScreenHelp(QWidget* w);

    // The page a message box's Help button opens (under the program folder's
    // help\) when the window it belongs to has none of its own.
    void setHelpPage(const std::string& page) { helpPage_ = page; }
    void setParent(QWidget* parent) { parent_ = parent; }

private:
    Answer showBox(const std::string& text, const std::string& title, Buttons buttons, Icon icon, bool help,
                   Answer defaultAnswer);
    // Help asked in the window `from` (the help window comes up beside it).
    void showHelpFrom(const std::string& page, QWidget* from);
    // Where a file dialog starts (drive form; empty: the toolkit's choice).
    std::string startFolder(const FileDialogRequest& r) const;

    QWidget* parent_;
    std::string lastFolder_;    // of the last file chosen, drive form
    std::string helpPage_ = "index.html";
    int pdfCount_ = 0;
    std::unique_ptr<QObject> helpKey_;   // the F1 watcher
    std::unique_ptr<QObject> typedLetters_;   // refuses letters the files cannot hold
};

// A field that holds a number, named as its box names it ("Z-Bias", "Val
// Stop"). Every number field of the suite follows one rule
// (numberFieldText, kalmor/format.h): its whole text is the number the
// desktop's language writes ("1,5", "1.500,25" in German, "6 372 508,025"
// in French), and the field shows it as the files keep it ("1500.25") once
// it has it whole: after a paste, a drop or an input method's text at once,
// after keys typed when the field is left. A comma key on a desktop with the
// decimal comma is the point key while the text holds no point or blank (a
// keypad's decimal key, in a field that keeps only digits and the point);
// a pasted text of a number's signs that is no number ("1,500.25" in German)
// is refused whole, and a box names the field. Independent of the user
// interface installed.
void markNumberField(QLineEdit* field, const std::string& name);
// The same for a field that holds a whole number (wholeNumberFieldText):
// "1.000" typed on an Italian desktop is 1000 and is shown "1000" once the
// field is left; a text with a fraction ("2,5") stays as typed, for the
// form's OK to refuse it naming the field. The comma key stays a comma there.
// `holds` is what the field can hold (the member it is stored in, the file
// it is written to): a whole number beyond it stays as typed too, and the
// form's OK refuses it naming the field and the range.
void markWholeNumberField(QLineEdit* field, const std::string& name, const WholeNumberRange& holds = kIntRange);
// Keys typed into number field `field` stop at `chars` characters, as a line
// edit's own limit stops them; a paste or a drop is taken whole, for the
// field's rule to judge, where a line edit's limit would cut it silently
// ("99999999999" pasted into a field of two characters is never "99").
void limitTypedChars(QLineEdit* field, int chars);
// The name markNumberField gave `w`; empty when it is no number field.
std::string numberFieldName(const QWidget* w);
// Whether every enabled number field of `form` holds a number (a whole
// number the field holds where the field is marked so); else the box
// "Invalid Number" names the first that does not, quoting its text ("...
// Nothing was saved."; a whole number beyond the field: "The Pos "100" is
// not a whole number from -9 to 99.  Nothing was saved."), and
// that field gets the focus. When they all do, each shows its number as the
// files keep it, for the form to read it so.
bool numberFieldsHoldNumbers(const QWidget* form);

// A field that names a folder or file of the file system (a path typed to
// find it): the name is the file system's, not text of a survey file, so
// the field takes any letter the file system holds, typed, pasted or
// dropped, where every other field refuses the letters its one-byte files
// cannot hold. Its text goes back to a path by nameFromQ.
void markNameField(QLineEdit* field);

// The help page of the screen `w` is in (a box or dialog: that of the window
// it belongs to), from the program's table; "" when the program has none.
std::string screenHelpPageOf(const QWidget* w);

// The printer (or output file) the user chose last, in Print Setup or in
// the print dialog of a print, kept for every later job of the program:
// `applyPrinterChoice` sets it on a printer (false when nothing was chosen
// yet), `keepPrinterChoice` keeps a printer's choice.
const PrinterChoice& printerChoice();
bool applyPrinterChoice(QPrinter& printer);
void keepPrinterChoice(const QPrinter& printer);
// A program keeps its choice for its run; tests start over with this.
void forgetPrinterChoice();

// The print dialog for `printer`, opened on the choice kept (else on the
// system's default printer), offering `proposedPdf` (drive form or native;
// empty: the toolkit's proposal) as the file of a print to PDF; `setUp`
// sets the dialog up (its pages) before it is shown. What its OK chose is
// kept. False on Cancel.
bool runPrintDialog(QPrinter& printer, QWidget* parent, const std::string& proposedPdf,
                    const std::function<void(QPrintDialog&)>& setUp = {});

// The suite's icon in its usual sizes. Every program linking this library
// gets it as the icon of all its windows as soon as its QApplication exists.
QIcon suiteIcon();

// Qt name filters from the "Text (*.txt)|*.txt|All (*.*)|*.*" form: the
// filter's words as the user reads them ("Text (*.txt)"), then the patterns
// matching either letter case in a last group, which a dialog told to hide
// a filter's details uses and does not show.
QStringList qtNameFilters(const std::string& filter);

} // namespace plat
