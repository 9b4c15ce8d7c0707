/*
 * Picks the user interface that dialogs go through and provides two built-in ones. `ui()` returns
 * an interface installed by `setUi` or `ScopedUi`; otherwise, when `KALMOR_UI_SCRIPT` is set, a
 * `ScriptedUi` built for it; otherwise a console interface that prints to standard error and
 * chooses the cautious answer. `ScriptedUi` takes one answer per dialog, either from a script file
 * that several processes share or from its in-memory `script` queue. It checks each answer against
 * what the dialog offers and records every dialog in `shown`. When a transcript file is named, it
 * also appends each dialog there as an escaped, TAB-separated line that `readTranscript` reads
 * back. The file also holds name tables for answers and buttons, the filter-extension helper, and
 * the last PDF file name.
 */
#include "kalmor/ui.h"

#include "internal.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace plat {

namespace {

// Pairs each answer with its script word; `answerName` and `answerFromName` search it in order, so
// each answer must appear once.
struct AnswerName {
    Answer a;
    const char* name;
} const kAnswers[] = {
    {Answer::OK, "OK"},       {Answer::Cancel, "Cancel"}, {Answer::Abort, "Abort"}, {Answer::Retry, "Retry"},
    {Answer::Ignore, "Ignore"}, {Answer::Yes, "Yes"},     {Answer::No, "No"},
};

// Used only to build the detail text of a scripted message box.
const char* iconName(Icon i)
{
    switch (i) {
    case Icon::Critical: return "Critical";
    case Icon::Question: return "Question";
    case Icon::Exclamation: return "Exclamation";
    case Icon::Information: return "Information";
    default: return "None";
    }
}

// Transcript lines: fields separated by TAB, with "\", TAB and line ends escaped.
std::string escape(const std::string& s)
{
    std::string out;
    // Backslash is doubled in the same pass, so unescape can tell the text `a\t` (backslash, t)
    // from a real TAB: it is written as `a\\t` and read back unchanged.
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A lone backslash at the very end is kept as it is, and an unknown escape yields its
        // character: `\\` gives one backslash and `\x` gives `x`.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char n = s[++i];
        out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    return out;
}

// Takes the first line of a script file shared with other processes.
std::optional<std::string> takeLine(const std::string& file)
{
    // A missing file gives nullopt, and so does an empty one. The exclusive flock spans the read
    // and the rewrite, so two processes never take the same line.
    int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    ::flock(fd, LOCK_EX);
    std::string bytes;
    char buf[4096];
    ssize_t r;
    while ((r = ::read(fd, buf, sizeof buf)) > 0)
        bytes.append(buf, size_t(r));
    std::optional<std::string> line;
    if (!bytes.empty()) {
        // With no newline, the whole content is the line and the file is left empty. A blank line
        // in the middle is returned as an empty answer.
        size_t end = bytes.find('\n');
        std::string first = bytes.substr(0, end);
        if (!first.empty() && first.back() == '\r')
            first.pop_back();
        line = first;
        std::string rest = end == std::string::npos ? std::string() : bytes.substr(end + 1);
        ::lseek(fd, 0, SEEK_SET);
        if (::ftruncate(fd, 0) == 0 && !rest.empty())
            (void)!::write(fd, rest.data(), rest.size());
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return line;
}

// With no interface installed and no script, a program on a console prints
// what it would show and takes the cautious answer, as nobody is there to
// give another: Retry or Yes would make a failing step run again forever.
Answer cautiousAnswer(Buttons buttons)
{
    // For YesNoCancel this gives Cancel, for YesNo it gives No, and for AbortRetryIgnore it gives
    // Abort; OK alone falls through to front().
    const std::vector<Answer> offered = answersOffered(buttons);
    for (Answer a : {Answer::Cancel, Answer::No, Answer::Abort})
        if (std::find(offered.begin(), offered.end(), a) != offered.end())
            return a;
    return offered.front();
}

// Works without anyone present: file and folder dialogs return empty as if cancelled, input boxes
// accept their default, there is never a printer, and printing throws error 482.
class ConsoleUi : public UserInterface {
public:
    Answer msgBox(const std::string& text, const std::string& title, Buttons buttons, Icon,
                  bool) override
    {
        Answer a = cautiousAnswer(buttons);
        std::cerr << "[" << latin1ToUtf8(title) << "] " << latin1ToUtf8(text) << " -> " << answerName(a)
                  << std::endl;
        return a;
    }
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override
    {
        std::cerr << "[" << latin1ToUtf8(title) << "] " << latin1ToUtf8(prompt) << " -> "
                  << latin1ToUtf8(defaultText) << std::endl;
        return defaultText;
    }
    std::string fileDialog(const FileDialogRequest&) override { return {}; }
    std::string folderDialog(const std::string&, const std::string&) override { return {}; }
    bool printerSetup(int&, int&, int&, const std::string&) override { return false; }
    bool printerPresent() override { return false; }
    void print(const PrintJob&) override { throw RtError(482, "Printer error"); }
    void showHelp(const std::string& page) override { std::cerr << "help: " << page << std::endl; }
    void showTextFile(const std::string& file) override { std::cerr << "text file: " << file << std::endl; }
};

// Guards gInstalled; the installed interface is not owned here.
std::mutex gUiMutex;
UserInterface* gInstalled = nullptr;

} // namespace

// A print cancelled by the user (ErrDialogCancel) becomes false; any other RtError is passed on
// unchanged.
bool printOrCancel(const PrintJob& job)
{
    try {
        ui().print(job);
    } catch (const RtError& e) {
        if (e.number() != ErrDialogCancel)
            throw;
        return false;
    }
    return true;
}

std::string answerName(Answer a)
{
    for (auto& n : kAnswers)
        if (n.a == a)
            return n.name;
    return "None";
}

// Trims the word and compares it case-insensitively, so " yes " gives Yes; an unknown word gives
// nullopt.
std::optional<Answer> answerFromName(const std::string& name)
{
    for (auto& n : kAnswers)
        if (iequals(trim(name), n.name))
            return n.a;
    return std::nullopt;
}

std::vector<Answer> answersOffered(Buttons b)
{
    switch (b) {
    case Buttons::OK: return {Answer::OK};
    case Buttons::OKCancel: return {Answer::OK, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    }
    // Reached only for a value outside the enumerators.
    return {Answer::OK};
}

std::string buttonsName(Buttons b)
{
    switch (b) {
    case Buttons::OK: return "OK";
    case Buttons::OKCancel: return "OKCancel";
    case Buttons::AbortRetryIgnore: return "AbortRetryIgnore";
    case Buttons::YesNoCancel: return "YesNoCancel";
    case Buttons::YesNo: return "YesNo";
    case Buttons::RetryCancel: return "RetryCancel";
    }
    return "OK";
}

// The filter alternates descriptions and patterns separated by "|", and group counts pairs from
// zero. For "Text|*.txt|All|*.*" with group 0 and name "notes", the result is "notes.txt"; group 1
// gives "*.*", which has a second '*', so the name is returned unchanged.
std::string withFilterExtension(const std::string& name, const std::string& filter, int group, bool contentOfTheFilter)
{
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
        const size_t bar = filter.find('|', from);
        parts.push_back(filter.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos)
            break;
        from = bar + 1;
    }
    const size_t at = 2 * size_t(group) + 1;
    if (group < 0 || at >= parts.size())
        return name;
    const std::string pattern = trim(parts[at]);
    // Only a single plain pattern such as "*.txt" qualifies; "*.txt;*.log", "*.*" and patterns
    // shorter than three characters leave the name as it is.
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0 || pattern.find_first_of("*?;", 2) != std::string::npos)
        return name;
    const std::string extension = pattern.substr(1);
    // Only the last path component is examined, after either separator. A name ending in a
    // separator has an empty last part and is left alone.
    const size_t cut = name.find_last_of("\\/");
    const std::string last = cut == std::string::npos ? name : name.substr(cut + 1);
    // "notes.TXT" already ends with ".txt", ignoring case, so it is kept as it is.
    if (last.empty() ||
        (last.size() > extension.size() && iequals(last.substr(last.size() - extension.size()), extension)))
        return name;
    // When contentOfTheFilter is false, a name such as "data.csv" that has an extension of its own
    // is kept; when it is true, ".txt" is appended anyway.
    if (!contentOfTheFilter && last.find('.') != std::string::npos)
        return name;
    return name + extension;
}

UserInterface& ui()
{
    // The lock covers only the choice; the returned reference is used after the lock has been
    // released.
    std::lock_guard lock(gUiMutex);
    if (gInstalled)
        return *gInstalled;
    // The default follows the environment, so a program started under a
    // script answers from it.
    static std::unique_ptr<ScriptedUi> scripted;
    static std::string scriptedFor;
    static ConsoleUi console;
    const char* script = std::getenv("KALMOR_UI_SCRIPT");
    if (script && *script) {
        const char* tr = std::getenv("KALMOR_UI_TRANSCRIPT");
        // The key joins the script and transcript paths, so changing either variable builds a new
        // ScriptedUi, which starts with an empty shown list.
        std::string key = std::string(script) + '\n' + (tr ? tr : "");
        if (!scripted || scriptedFor != key) {
            scripted = std::make_unique<ScriptedUi>(script, tr ? tr : "");
            scriptedFor = key;
        }
        return *scripted;
    }
    return console;
}

void setUi(UserInterface* u)
{
    std::lock_guard lock(gUiMutex);
    gInstalled = u;
}

// Saves the interface it replaces and restores it on destruction, so nested scopes unwind in
// reverse order.
ScopedUi::ScopedUi(UserInterface* u)
{
    std::lock_guard lock(gUiMutex);
    previous_ = gInstalled;
    gInstalled = u;
}

ScopedUi::~ScopedUi()
{
    std::lock_guard lock(gUiMutex);
    gInstalled = previous_;
}

ScriptedUi::ScriptedUi(std::string scriptFile, std::string transcriptFile)
    : scriptFile_(std::move(scriptFile)), transcriptFile_(std::move(transcriptFile))
{
}

std::string ScriptedUi::next(const std::string& what)
{
    // When a script file is named, it alone is used and the in-memory queue is not consulted, even
    // after the file runs dry.
    if (!scriptFile_.empty()) {
        if (auto line = takeLine(scriptFile_))
            return *line;
    } else if (!script.empty()) {
        std::string s = script.front();
        script.pop_front();
        return s;
    }
    throw ScriptError("no scripted answer left for " + what);
}

// The transcript is appended with O_APPEND in a single write. If it cannot be opened, the dialog
// is still kept in shown.
void ScriptedUi::record(Shown s)
{
    if (!transcriptFile_.empty()) {
        std::string line = escape(s.kind) + '\t' + escape(s.title) + '\t' + escape(s.text) + '\t' +
                           escape(s.detail) + '\t' + escape(s.answer) + '\n';
        int fd = ::open(transcriptFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd >= 0) {
            (void)!::write(fd, line.data(), line.size());   // one write: lines of processes never mix
            ::close(fd);
        }
    }
    shown.push_back(std::move(s));
}

// A missing or unreadable file gives an empty list. Each line becomes kind, title, text, detail
// and answer: missing fields come back empty, and fields beyond the fifth are dropped.
std::vector<ScriptedUi::Shown> ScriptedUi::readTranscript(const std::string& file)
{
    std::vector<Shown> out;
    std::string bytes;
    try {
        bytes = readFile(file);
    } catch (const RtError&) {
        return out;   // nothing shown yet
    }
    std::stringstream ss(bytes);
    std::string line;
    while (std::getline(ss, line)) {
        std::vector<std::string> f;
        size_t i = 0;
        for (;;) {
            size_t t = line.find('\t', i);
            f.push_back(unescape(line.substr(i, t == std::string::npos ? std::string::npos : t - i)));
            if (t == std::string::npos)
                break;
            i = t + 1;
        }
        f.resize(5);
        out.push_back({f[0], f[1], f[2], f[3], f[4]});
    }
    return out;
}

Answer ScriptedUi::msgBox(const std::string& text, const std::string& title, Buttons buttons,
                          Icon icon, bool help)
{
    return box(text, title, buttons, buttonsName(buttons) + "," + iconName(icon) + (help ? ",Help" : ""));
}

Answer ScriptedUi::msgBoxDefault(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                                 Answer defaultAnswer)
{
    return box(text, title, buttons,
               buttonsName(buttons) + "," + iconName(icon) + ",default " + answerName(defaultAnswer));
}

Answer ScriptedUi::box(const std::string& text, const std::string& title, Buttons buttons, const std::string& detail)
{
    // The box is recorded even when no answer is left, so the transcript shows which box ran the
    // script out. The answer is recorded before it is checked, so a rejected word appears there
    // too.
    Shown s{"msgbox", title, text, detail, {}};
    std::string a;
    try {
        a = next("message box \"" + title + "\"");
    } catch (const ScriptError&) {
        record(s);
        throw;
    }
    s.answer = a;
    record(s);
    auto ans = answerFromName(a);
    auto offered = answersOffered(buttons);
    // Both an unknown word and a known answer that these buttons do not offer, such as "Retry" for
    // YesNo, throw ScriptError.
    if (!ans || std::find(offered.begin(), offered.end(), *ans) == offered.end())
        throw ScriptError("the box \"" + title + "\" (" + buttonsName(buttons) + ") does not offer \"" + a + "\"");
    return *ans;
}

std::optional<std::string> ScriptedUi::inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText)
{
    std::string a = next("input box \"" + title + "\"");
    record({"input", title, prompt, defaultText, a});
    // Only the exact word "<cancel>" cancels; any other line, including an empty one, is the typed
    // text.
    if (a == "<cancel>")
        return std::nullopt;
    return a;
}

std::string ScriptedUi::fileDialog(const FileDialogRequest& r)
{
    std::string a = next("file dialog \"" + r.title + "\"");
    std::string detail = std::string(r.kind == FileDialogRequest::Save ? "Save" : "Open") + "|" + r.initDir +
                         "|" + r.fileName + "|" + r.filter;
    record({"file", r.title, {}, detail, a});
    // An empty line means the dialog was cancelled. A native absolute path is turned into drive
    // form; a relative one is returned as written.
    if (a.empty())
        return {};
    return isNativeAbsolute(a) ? toDriveForm(a) : a;
}

std::string ScriptedUi::folderDialog(const std::string& title, const std::string& initDir)
{
    std::string a = next("folder dialog \"" + title + "\"");
    record({"folder", title, {}, initDir, a});
    if (a.empty())
        return {};
    // Like fileDialog, except that the folder is always returned with a trailing backslash.
    return withBackslash(isNativeAbsolute(a) ? toDriveForm(a) : a);
}

bool ScriptedUi::printerSetup(int& copies, int& fromPage, int& toPage, const std::string& pdfFile)
{
    // "ok", or "ok <copies> <from> <to>"; "cancel".
    std::string a = next("printer set-up");
    record({"printer", {}, {}, pdfFile, a});
    std::istringstream in(a);
    std::string word;
    in >> word;
    if (iequals(word, "cancel"))
        return false;
    if (!iequals(word, "ok"))
        throw ScriptError("printer set-up takes \"ok\" or \"cancel\", not \"" + a + "\"");
    int c, f, t;
    // The numbers are applied only when all three parse; with "ok 2", copies, from and to keep
    // their values.
    if (in >> c >> f >> t) {
        copies = c;
        fromPage = f;
        toPage = t;
    }
    return true;
}

void ScriptedUi::print(const PrintJob& job)
{
    // printerAvailable decides whether printing fails with the same error 482 as on the console.
    if (!printerAvailable)
        throw RtError(482, "Printer error");
    std::string text;
    for (size_t i = 0; i < job.lines.size(); ++i)
        text += (i ? "\n" : "") + job.lines[i];
    // The lines are joined with newlines; the detail reads, for example, "Arial 10 x2".
    record({"print", job.title, text,
            job.font + " " + std::to_string(job.pointSize) + " x" + std::to_string(job.copies), {}});
}

void ScriptedUi::showHelp(const std::string& page)
{
    record({"help", {}, page, {}, {}});
}

void ScriptedUi::showTextFile(const std::string& file)
{
    record({"text", {}, file, {}, {}});
}

// Matches the kind exactly and the fragment anywhere in the text field, which is the message, the
// prompt, the help page or the file name. An empty fragment counts every entry of that kind.
size_t ScriptedUi::count(const std::string& kind, const std::string& fragment) const
{
    size_t n = 0;
    for (auto& s : shown)
        if (s.kind == kind && s.text.find(fragment) != std::string::npos)
            ++n;
    return n;
}

} // namespace plat

namespace plat {

namespace {
// A function-local static, so the name exists before first use; reads and writes of it take no
// lock.
std::string& lastPdf()
{
    static std::string file;
    return file;
}
} // namespace

std::string lastPdfFile()
{
    return lastPdf();
}

void setLastPdfFile(const std::string& file)
{
    lastPdf() = file;
}

} // namespace plat
