// Everything the user is asked or shown goes through one interface, so a
// test scripts the answers. Programs with windows install the Qt one
// (platform_qt); tests install ScriptedUi. A program started with
// $KALMOR_UI_SCRIPT set uses a ScriptedUi on that file (one answer per line,
// consumed as used, shared with the programs it starts) and appends what it
// shows to $KALMOR_UI_TRANSCRIPT.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plat {

enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
// The numbers the classic message box returns.
enum class Answer { None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

std::string answerName(Answer a);                 // "OK", "Cancel", ...
std::optional<Answer> answerFromName(const std::string& name);
std::vector<Answer> answersOffered(Buttons b);
std::string buttonsName(Buttons b);               // "RetryCancel", ...

struct FileDialogRequest {
    enum Kind { Open, Save } kind = Open;
    std::string title;
    std::string initDir;     // drive form
    std::string fileName;    // proposed name
    std::string filter;      // "Text (*.txt)|*.txt|All (*.*)|*.*"
    int flags = 0;           // 256: the typed name is not validated
    // Save: the dialog asks before a file is replaced; false where the caller
    // asks itself, so the user is asked once.
    bool confirmOverwrite = true;
    // The file's name goes into no survey file (a print's PDF, a file only
    // read): it may hold any letter the file system takes, where a survey
    // file's name is refused the letters its one-byte files cannot hold.
    bool anyLetters = false;
};

// A name chosen in a save dialog under the filter group `group` (0-based) of
// `filter` ("PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*"): a group of one
// extension ("*.pdf") gives a name without an extension that extension. A
// name with another one keeps it (the user named the kind), unless
// `contentOfTheFilter`: a print's PDF is a PDF whatever its name, so
// "Hala 2.5" gets ".pdf" too. "*.*", several patterns or none keep the name.
std::string withFilterExtension(const std::string& name, const std::string& filter, int group,
                                bool contentOfTheFilter = false);

struct PrintJob {
    std::string title;                 // document name
    std::vector<std::string> lines;    // one printed line each; "\f" alone starts a page
    std::string font = "Courier New";
    int pointSize = 10;
    int copies = 1;
    std::string file = "";   // the file printed, if it is one: a PDF is proposed beside it
};

class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual Answer msgBox(const std::string& text, const std::string& title,
                          Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                          bool help = false) = 0;
    // A box whose default button, the one Enter presses, is `defaultAnswer`
    // (one of those offered) rather than the first: for a question whose
    // first answer does much that is hard to undo. An interface without
    // default buttons answers as msgBox.
    virtual Answer msgBoxDefault(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                                 Answer defaultAnswer)
    {
        (void)defaultAnswer;
        return msgBox(text, title, buttons, icon, false);
    }
    // nullopt on Cancel.
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText = {}) = 0;
    // The chosen file in drive form; empty on Cancel.
    virtual std::string fileDialog(const FileDialogRequest& request) = 0;
    // The chosen folder in drive form ending in "\"; empty on Cancel.
    virtual std::string folderDialog(const std::string& title, const std::string& initDir) = 0;
    // False on Cancel. `pdfFile` (drive form) is the file offered for
    // printing to PDF: that of the document the program prints (empty: the
    // toolkit's proposal).
    virtual bool printerSetup(int& copies, int& fromPage, int& toPage, const std::string& pdfFile) = 0;
    bool printerSetup(int& copies, int& fromPage, int& toPage) { return printerSetup(copies, fromPage, toPage, {}); }
    // Whether print jobs can be printed (with windows: always, to a PDF file at least).
    virtual bool printerPresent() = 0;
    // Prints on the chosen or default printer; without a printer of the
    // system, to a PDF file the user names in a file dialog (a cancelled
    // choice raises ErrDialogCancel); with $KALMOR_PRINT_PDF set (a folder),
    // each job becomes a PDF file there. Raises RtError on failure.
    virtual void print(const PrintJob& job) = 0;
    // Opens a help page (a file under the program folder's help\) or a URL.
    virtual void showHelp(const std::string& page) = 0;
    // Shows a text file (drive form or native) read-only in the suite's own
    // window, for a desktop that has no program to open it with.
    virtual void showTextFile(const std::string& file) = 0;
    // Hands control to pending user-interface events (a cancellable delay).
    virtual void processEvents() {}
};

// The installed interface; when none is installed: a ScriptedUi if
// $KALMOR_UI_SCRIPT is set, else a console one that prints and gives the
// cautious answer (Cancel, else No, else Abort, else OK).
UserInterface& ui();
void setUi(UserInterface* ui);   // caller keeps ownership; nullptr restores the default

// Prints `job` on the installed interface; false when the user cancelled
// the choice of a PDF file, which is an answer, not an error. Any other
// failure raises as print does.
bool printOrCancel(const PrintJob& job);

// Answers from a script and records what was shown. An answer the box does
// not offer, or a missing answer, throws ScriptError so the test fails
// instead of guessing.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScriptedUi : public UserInterface {
public:
    ScriptedUi() = default;
    // File-backed: answers consumed from `scriptFile`, shown items appended to `transcriptFile`.
    ScriptedUi(std::string scriptFile, std::string transcriptFile);

    // In-memory script, one entry per question asked: a button name for a
    // box ("Retry"), the text for an input box ("<cancel>" cancels), a path
    // for a file or folder dialog ("" cancels), "ok"/"cancel" for printer set-up.
    std::deque<std::string> script;

    struct Shown {
        std::string kind;      // "msgbox", "input", "file", "folder", "printer", "print", "help", "text"
        std::string title;
        std::string text;      // message text, prompt, or printed lines joined by "\n"
        std::string detail;    // buttons name, icon, dialog init dir, the PDF file printer set-up offers ...
        std::string answer;
    };
    std::vector<Shown> shown;

    Answer msgBox(const std::string& text, const std::string& title, Buttons buttons,
                  Icon icon, bool help) override;
    // Recorded with ",default <answer>" after the buttons and icon.
    Answer msgBoxDefault(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                         Answer defaultAnswer) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    std::string fileDialog(const FileDialogRequest& request) override;
    std::string folderDialog(const std::string& title, const std::string& initDir) override;
    using UserInterface::printerSetup;
    bool printerSetup(int& copies, int& fromPage, int& toPage, const std::string& pdfFile) override;
    bool printerPresent() override { return printerAvailable; }
    void print(const PrintJob& job) override;
    void showHelp(const std::string& page) override;
    void showTextFile(const std::string& file) override;

    bool printerAvailable = true;

    // Messages shown so far whose text contains `fragment`.
    size_t count(const std::string& kind, const std::string& fragment = {}) const;

    // What a file-backed ScriptedUi (here or in a child program) appended to
    // its transcript, one entry per item shown.
    static std::vector<Shown> readTranscript(const std::string& transcriptFile);

private:
    std::string next(const std::string& what);
    void record(Shown s);
    Answer box(const std::string& text, const std::string& title, Buttons buttons, const std::string& detail);
    std::string scriptFile_, transcriptFile_;
};

// Installs a UI for the life of a scope.
class ScopedUi {
public:
    explicit ScopedUi(UserInterface* u);
    ~ScopedUi();
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;

private:
    UserInterface* previous_;
};

} // namespace plat
