// The work done for one field file of an upload: copy or append, the survey
// index entry, printing, and the renaming of the source.
#include "fieldData.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/lockwait.h"
#include "kalmor/paths.h"
#include "kalmor/process.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include "formats/surveyindex.h"

#include <cstdio>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace desk {

namespace {

// Name and extension split at the first dot ("A.B.TC2": "A", "B.TC2").
void splitName(const std::string& name, std::string& base, std::string& ext)
{
    const auto dot = name.find('.');
    base = name.substr(0, dot);
    ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::function<void(const std::string&)>& uploadHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

void reached(const std::string& step)
{
    if (uploadHook())
        uploadHook()(step);
}

// The hidden list, in the To folder, of the uploads that began and did not
// finish (copy or append, index entry, printing, renaming). A line a file:
// what the next upload needs to know that upload's own source and copy
// again, so it finishes that upload and no other. A file of the same name
// that is another field file, or a copy the list's line does not describe
// (a name left behind, a list planted by someone else), is a plain upload:
// refused as "already exists", or appended. Anyone who can read a source
// can compute its line, so only a list of the user's own counts, or in a
// team's folder the list a co-worker wrote (his umask 022 too, which the
// next write replaces): another user's (planted in a folder everybody may
// write to, a former member's) is read as no list.
const char* const kUnfinishedList = ".kalmor-uploading";

// The hidden list of the names the upload gave its renamed sources, one a
// line, in the From folder: no listing shows it.
const char* const kRenamedList = ".kalmor-uploaded";

// The lines of one of the upload's hidden lists; none where it is missing,
// cannot be read or is neither the user's own nor the team's.
std::vector<std::string> hiddenList(const std::string& file)
{
    try {
        if (plat::isFile(file) && (plat::isUsersOwn(file) || plat::isMembersFile(file)))
            return plat::readLines(file);
    } catch (const plat::RtError&) {
    }
    return {};
}

// Writes one of the hidden lists, removing it when it is empty. The team's
// list is emptied instead: in a sticky folder only the co-worker who made
// it may remove it.
void writeHiddenList(const std::string& file, const std::vector<std::string>& lines)
{
    if (!lines.empty() || plat::isTeamsFile(file))
        plat::writeLines(file, lines);
    else if (plat::isFile(file))
        plat::removeFile(file);
}

// 64-bit FNV-1a: the source's bytes in a word, to know them again.
std::uint64_t digestOf(const std::string& bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// One upload that began: "C" (copy) or "A" (append), the source's size,
// modification time and digest, for an append the target's size before it,
// the index's entries of the file before its own, then the name (the rest
// of the line, blanks and all).
struct Unfinished {
    char kind = 'C';
    std::int64_t size = 0;
    std::string time;
    std::uint64_t digest = 0;
    std::int64_t before = 0;
    std::int64_t entries = 0;
    std::string name;

    std::string line() const
    {
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(digest));
        return std::string(1, kind) + " " + std::to_string(size) + " " + time + " " + digits + " " +
               std::to_string(before) + " " + std::to_string(entries) + " " + name;
    }

    // False for a line of another form (an older list's bare name).
    bool read(const std::string& text)
    {
        std::vector<std::string> words;
        size_t at = 0;
        while (words.size() < 6) {
            const size_t blank = text.find(' ', at);
            if (blank == std::string::npos)
                return false;
            words.push_back(text.substr(at, blank - at));
            at = blank + 1;
        }
        name = text.substr(at);
        const auto number = [](const std::string& w, std::int64_t& v) {
            if (w.empty() || w.size() > 18 || w.find_first_not_of("0123456789") != std::string::npos)
                return false;
            v = std::stoll(w);
            return true;
        };
        if ((words[0] != "C" && words[0] != "A") || !number(words[1], size) || words[2].size() != 14 ||
            words[3].size() != 16 || words[3].find_first_not_of("0123456789abcdef") != std::string::npos ||
            !number(words[4], before) || !number(words[5], entries) || name.empty())
            return false;
        kind = words[0][0];
        time = words[2];
        digest = std::stoull(words[3], nullptr, 16);
        return true;
    }

    // The same field file: size, time and bytes.
    bool sameSource(const Unfinished& o) const { return size == o.size && time == o.time && digest == o.digest; }
};

// What the list says of Name; nothing when it holds no line of that form.
std::optional<Unfinished> unfinished(const std::string& To, const std::string& Name)
{
    for (const auto& line : hiddenList(To + kUnfinishedList)) {
        Unfinished u;
        if (u.read(line) && u.name == Name)
            return u;
    }
    return std::nullopt;
}

// Names Name's line (replacing an older one) or, without `u`, removes it.
void markUnfinished(const std::string& To, const std::string& Name, const std::optional<Unfinished>& u)
{
    // The team's members share the list: one's line is never lost to
    // another's upload writing it at the same time.
    const plat::FolderLock lock(To + kUnfinishedList);
    std::vector<std::string> lines;
    for (const auto& line : hiddenList(To + kUnfinishedList)) {
        Unfinished old;
        if (line != Name && !(old.read(line) && old.name == Name))
            lines.push_back(line);
    }
    if (u)
        lines.push_back(u->line());
    writeHiddenList(To + kUnfinishedList, lines);
}

// The source as the list records it (its bytes in `bytes`); raises as the
// reading does.
Unfinished sourceOf(const std::string& From, const std::string& Name, char kind, std::string& bytes)
{
    const std::string path = From + Name;
    Unfinished u;
    u.kind = kind;
    u.name = Name;
    const plat::FileTime t = plat::fileTime(path);
    bytes = plat::readFile(path);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    u.time = std::string(stamp).substr(0, 14);
    u.size = static_cast<std::int64_t>(bytes.size());
    u.digest = digestOf(bytes);
    return u;
}

// The index's entries of base.ext.
std::int64_t indexEntries(const std::string& To, const std::string& IndexName, const std::string& base,
                          const std::string& ext)
{
    std::vector<std::string> lines;
    try {
        if (!plat::isFile(To + IndexName))
            return 0;
        lines = plat::readLines(To + IndexName);
    } catch (const plat::RtError&) {
        return 0;
    }
    const std::string name = plat::upper(base), type = plat::upper(ext).substr(0, 4);
    std::int64_t n = 0;
    for (const auto& e : surveyindex::readEntries(lines))
        n += e.name == name && e.type == type;
    return n;
}

// The lines of a source as an append adds them: each with CR LF, a last
// line without its end given one. Read as a rewriting writer reads: a link
// another user could have planted in a shared download folder is refused,
// so the target's lines never follow it into the survey's file.
std::string appendedText(const std::string& path)
{
    const plat::FileToRewrite source = plat::readToRewrite(path);
    if (!source.present)
        plat::raise(plat::ErrFileNotFound);
    std::string text;
    for (const auto& line : plat::textLines(source.bytes))
        text += line + "\r\n";
    return text;
}

// Whether the upload the list describes (`u`) is this one, interrupted:
// the same source, and its copy standing as it made it, or the target of
// its append with its old size (the append is due) or grown by exactly the
// source's lines (done). Anything else is a plain upload.
bool resumable(const std::string& From, const std::string& To, const std::string& Name, const Unfinished& u,
               bool& appendDue)
{
    appendDue = false;
    try {
        std::string bytes;
        if (!u.sameSource(sourceOf(From, Name, u.kind, bytes)))
            return false;
        const std::int64_t size = plat::fileSize(To + Name);
        // The copy a resumed upload keeps must be the user's own, or the
        // team's where a co-worker's upload was killed.
        if (u.kind == 'C')
            return size == u.size && (plat::isUsersOwn(To + Name) || plat::isTeamsFile(To + Name)) &&
                   plat::readFile(To + Name) == bytes;
        if (size == u.before) {
            appendDue = true;
            return true;
        }
        const std::string lines = appendedText(From + Name);
        if (size != u.before + static_cast<std::int64_t>(lines.size()))
            return false;
        const std::string target = plat::readFile(To + Name);
        return target.size() >= lines.size() && target.compare(target.size() - lines.size(), lines.size(), lines) == 0;
    } catch (const plat::RtError&) {
        return false;
    }
}

// Takes back the copy or the appended lines of an upload whose index line
// was refused, so the survey holds nothing the reductions cannot find and
// the source keeps its name, and says so.
void undoUpload(const std::string& From, const std::string& To, const std::string& Name, const std::string& IndexName,
                const Unfinished& u)
{
    const bool undone = Step("basUpload-UndoUpload", [&] {
                            if (u.kind == 'C') {
                                plat::removeFile(To + Name);
                                return;
                            }
                            // Only the lines this upload added are taken out.
                            const plat::FileToRewrite now = plat::readToRewrite(To + Name);
                            const std::string lines = appendedText(From + Name);
                            const auto before = static_cast<size_t>(u.before);
                            if (now.present && now.bytes.size() == before + lines.size() &&
                                now.bytes.compare(before, lines.size(), lines) == 0)
                                plat::rewriteFile(To + Name, now, now.bytes.substr(0, before));
                        }) == StepOutcome::Done;
    if (undone)
        markUnfinished(To, Name, std::nullopt);
    const std::string what =
        u.kind == 'C' ? "The copy in " + To + " is removed" : "The lines added to " + To + Name + " are taken out";
    plat::ui().msgBox("File " + Name + " is not uploaded: its line in the survey index " + To + IndexName +
                          " could not be written.  " +
                          (undone ? what + " and " : std::string("Its copy could not be taken back; ")) + From + Name +
                          " keeps its name.",
                      "Upload Not Done", plat::Buttons::OK, plat::Icon::Exclamation);
}

} // namespace

namespace testhook {
void setUploadHook(std::function<void(const std::string&)> hook)
{
    uploadHook() = std::move(hook);
}
} // namespace testhook

std::string DataTypeKey(const std::string& section, const std::string& key)
{
    std::string value;
    if (!section.empty())
        value = ReadINI("kd_datatype.ini", section, key);
    if (value.empty())
        value = ReadINI("kd_datatype.ini", "File Types", key);
    return value;
}

bool LeavesFolder(const std::string& name)
{
    return name.find_first_of("\\/") != std::string::npos || name.find("..") != std::string::npos;
}

bool UploadFile(const std::string& From, const std::string& To, const std::string& Name, const std::string& Date,
                const std::string& IndexName, int16_t PrintOption, const std::string& DataType, UploadOutcome* outcome)
{
    UploadOutcome said;
    struct HandOn {
        UploadOutcome* to;
        const UploadOutcome& what;
        ~HandOn()
        {
            if (to)
                *to = what;
        }
    } handOn{outcome, said};
    const std::string src = "basUpload-UploadFile";
    std::string base, ext;
    splitName(Name, base, ext);
    const std::string print = DataTypeKey(DataType, ext + "_Print");
    const std::string srvIdx = plat::upper(DataTypeKey(DataType, ext + "_SrvIdx"));
    const bool appends = plat::upper(DataTypeKey(DataType, ext + "_Append")) == "TRUE";
    // The index names the file one byte a character, and the reductions
    // open the file by the bytes it holds: a letter the file system spells
    // in more bytes can not be written there as either. Refused before
    // anything is copied or renamed.
    if (const auto letters = plat::nameLettersOfManyBytes(Name); srvIdx == "TRUE" && !letters.empty()) {
        plat::ui().msgBox("File " + Name + " is not uploaded: the survey index " + To + IndexName +
                              " keeps one byte a character and cannot hold " + plat::quotedLetters(letters) +
                              " of its name as the file system spells it.  Please rename the file without them.",
                          "Invalid File Name", plat::Buttons::OK, plat::Icon::Exclamation);
        return false;
    }
    const bool exists = FileExists(To + Name);
    // An upload of this file killed before it finished is finished, and
    // only that one: its copy is not refused, its lines not appended twice.
    std::optional<Unfinished> mine = exists ? unfinished(To, Name) : std::nullopt;
    bool appendDue = false;
    const bool resumed = mine && resumable(From, To, Name, *mine, appendDue);
    if (!resumed)
        mine.reset();
    if (exists && !appends && !resumed) {
        plat::ui().msgBox("File " + Name + " already exists in " + To + " .  Can not upload", "File already exists",
                          plat::Buttons::OK, plat::Icon::Exclamation);
        return false;
    }
    // The user who stopped waiting for another program's change of a
    // folder has said so: no error box repeats it, the caller says it once.
    auto step = [&](const std::string& folder, const std::function<void()>& work) {
        return Step(src, work, [&](plat::RtError& e, const std::string& source) {
                   if (plat::lockWaitCancelled(e.description())) {
                       said.cancelled = true;
                       said.waitedFor = folder;
                       return 2;
                   }
                   return ErrorHandler(e, source);
               }) != StepOutcome::Leave;
    };
    // The download folder is waited for before anything is changed: a
    // user who stops waiting there finds the survey as it was. Another
    // program may still take it before the rename; that wait is the
    // rename's own.
    if (!step(From, [&] { const plat::FolderLock lock(From + kRenamedList); }))
        return false;
    // Recorded before the copy or append: the source, the target's size
    // and the index's entries of the file as they were before this upload.
    auto mark = [&](char kind) {
        return step(To, [&] {
            std::string bytes;
            Unfinished u = sourceOf(From, Name, kind, bytes);
            if (kind == 'A')
                u.before = plat::fileSize(To + Name);
            if (srvIdx == "TRUE")
                u.entries = indexEntries(To, IndexName, base, ext);
            markUnfinished(To, Name, u);
            mine = u;
        });
    };
    if (resumed) {
        // The copy stands, or the append is done: the steps after it are done now.
        if (appendDue && !AppendDataFile(From, To, Name))
            return false;
    } else if (exists) {
        if (!mark('A') || !AppendDataFile(From, To, Name))
            return false;
    } else if (!mark('C') || !step(To, [&] { plat::copyFile(From + Name, To + Name); })) {
        return false;
    }
    reached("copied");
    // The reductions find a file only by its index line: without the line
    // the upload is undone, not reported done.
    if (srvIdx == "TRUE" && !(resumed && indexEntries(To, IndexName, base, ext) > mine->entries) &&
        !UpdateSrvIdx(To, IndexName, base, ext, base, Date)) {
        undoUpload(From, To, Name, IndexName, *mine);
        return false;
    }
    said.inSurvey = true;
    reached("indexed");
    if (PrintOption == 1 && !print.empty()) {
        if (plat::upper(print) == "GENERIC") {
            PrintGenFile(From, Name, To);
        } else if (LeavesFolder(print)) {
            plat::ui().msgBox(ext + "_Print names " + print + ", which is not a file name of its folder.  " + Name +
                                  " is not printed.",
                              "Invalid File Name", plat::Buttons::OK, plat::Icon::Exclamation);
        } else {
            // The uploaded copy is the one argument, blanks and all; a print
            // program that cannot be started is passed over.
            const std::string program = plat::findProgram(AppPath() + "Programs\\" + print);
            if (!program.empty())
                plat::runAndWait(program, {To + Name});
        }
    }
    // A source not renamed keeps the upload's line: the next upload of it
    // finds its copy and index line and only renames it, instead of
    // refusing it as existing or appending its lines twice.
    bool renameCancelled = false;
    if (!UploadRename(From, Name, &said.renamed, &renameCancelled)) {
        said.renameDue = mine.has_value();
        if (renameCancelled) {
            said.cancelled = true;
            said.waitedFor = From;
        }
        return false;
    }
    reached("renamed");
    if (mine)
        step(To, [&] { markUnfinished(To, Name, std::nullopt); });
    return true;
}

bool AppendDataFile(const std::string& From, const std::string& To, const std::string& Name)
{
    return Step("basUpload-AppendDataFile", [&] {
               // Read and written back as a rewriting writer does: a link
               // another user could have planted is refused, never read.
               const plat::FileToRewrite old = plat::readToRewrite(To + Name);
               plat::rewriteFile(To + Name, old, old.bytes + appendedText(From + Name));
           }) != StepOutcome::Leave;
}

namespace {

std::vector<std::string> renamedList(const std::string& Folder)
{
    return hiddenList(Folder + kRenamedList);
}

} // namespace

std::vector<std::string> UploadRenamedFiles(const std::string& Folder)
{
    std::vector<std::string> names;
    for (const std::string& n : renamedList(Folder))
        if (!n.empty() && n[0] != '.' && n.find_first_of("\\/") == std::string::npos &&
            std::find(names.begin(), names.end(), n) == names.end() && FileExists(Folder + n))
            names.push_back(n);
    // Names whose files are gone are dropped from the list.
    if (names != renamedList(Folder)) {
        try {
            writeHiddenList(Folder + kRenamedList, names);
        } catch (const plat::RtError&) {
        }
    }
    return names;
}

bool UploadRename(const std::string& Folder, const std::string& Name, std::string* renamed, bool* cancelled)
{
    if (renamed)
        renamed->clear();
    if (cancelled)
        *cancelled = false;
    // A name without a dot keeps its name: the number becomes its extension.
    const auto dot = Name.find('.');
    const std::string stem = dot == std::string::npos ? Name + "." : Name.substr(0, dot + 1);
    bool done = false;
    const auto outcome = Step(
        "basUpload-UploadRename",
        [&] {
            // The folder's lock first: a user who stops waiting for it has
            // changed nothing, and no other program's rename takes the
            // number between the choice and the rename.
            const plat::FolderLock lock(Folder + kRenamedList);
            for (int n = 999; n >= 1; --n) {
                char number[4];
                std::snprintf(number, sizeof number, "%03d", n);
                const std::string candidate = stem + number;
                if (FileExists(Folder + candidate))
                    continue;
                // Recorded before the rename, so that Delete 999 finds every
                // source renamed; a rename that fails takes its name out again.
                std::vector<std::string> list = renamedList(Folder);
                const std::vector<std::string> before = list;
                list.push_back(candidate);
                writeHiddenList(Folder + kRenamedList, list);
                try {
                    plat::renameFile(Folder + Name, Folder + candidate);
                } catch (const plat::RtError&) {
                    try {
                        writeHiddenList(Folder + kRenamedList, before);
                    } catch (const plat::RtError&) {
                    }
                    throw;
                }
                if (renamed)
                    *renamed = candidate;
                break;
            }
            done = true;
        },
        [&](plat::RtError& e, const std::string& source) {
            if (cancelled && plat::lockWaitCancelled(e.description())) {
                *cancelled = true;
                return 2;
            }
            return ErrorHandler(e, source);
        });
    return outcome == StepOutcome::Done && done;
}

} // namespace desk
