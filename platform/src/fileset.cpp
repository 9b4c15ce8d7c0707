// A set of files replaced together: staged under hidden names, committed by
// a journal that names them, installed by renames. Whoever next settles the
// folder finishes a change whose journal is in place and throws away files
// staged without one.
#include "kalmor/fileset.h"

#include "internal.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/teamfile.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace testhook {
namespace {
std::function<void(int, const std::string&)>& hook()
{
    static std::function<void(int, const std::string&)> h;
    return h;
}
int& hookCount()
{
    static int n = 0;
    return n;
}
} // namespace

void setFileSetHook(std::function<void(int, const std::string&)> h)
{
    hook() = std::move(h);
    hookCount() = 0;
}
} // namespace testhook

namespace {

// Hidden names (a leading ".") so that no listing of the folder shows them.
const std::string kPrefix = ".kalmor-set-";
// Earlier versions kept one journal for the whole folder and staged a file
// by its place in the journal or under its own name. Such a journal left
// behind is still settled.
const std::string kJournal = ".kalmor-set-journal";
const std::string kJournalTmp = ".kalmor-set-journal-tmp";
const std::string kStagedByName = ".kalmor-set-new-";
std::string stagedByPlace(size_t i)
{
    return kPrefix + std::to_string(i);
}
const std::string kJournalEnd = "end";

// Each user's change has names of its own, tagged with the user's number,
// so that one user's unfinished change stands beside another's and holds
// up only the files it names. A staged file is named by its place in the
// journal, so that a target of any length the file system allows can be
// staged beside it.
std::string ownTag()
{
    return std::to_string(::geteuid());
}
std::string journalOf(const std::string& tag)
{
    return tag.empty() ? kJournal : kJournal + "-" + tag;
}
std::string stagedOf(const std::string& tag, size_t i)
{
    return kPrefix + tag + "-" + std::to_string(i);
}
std::string journalTmpOf(const std::string& tag)
{
    return kPrefix + tag + "-journal";
}

bool allDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void step(const std::string& what)
{
    auto& h = testhook::hook();
    if (h)
        h(++testhook::hookCount(), what);
}

std::string folderNative(const std::string& folder)
{
    std::string dir = toNative(folder);
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::vector<std::string> entries(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return names;
    while (dirent* e = ::readdir(d))
        names.emplace_back(e->d_name);
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// The existing name of the folder that `name` stands for, letter case
// ignored (the exact name first), else `name` itself.
std::string resolveLeaf(const std::string& dir, const std::string& name, const std::vector<std::string>& all)
{
    if (std::find(all.begin(), all.end(), name) != all.end())
        return name;
    for (const auto& n : all)
        if (iequals(n, name))
            return n;
    return name;
}

void syncDir(const std::string& dir)
{
    step("sync " + dir);
    detail::syncFolder(dir);
}

// A file that will be one of the set's (`shared`) is the team's in a team's
// folder, its group's read right within `within`; a journal stays the
// user's.
void writeDurable(const std::string& path, const std::string& bytes, mode_t mode, bool shared = false,
                  mode_t within = 0777)
{
    // Made new: a file under the name (another user's, planted in a folder
    // others may write to, which settling could not remove) is refused,
    // never written into.
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        throw RtError(ErrPathFileAccess,
                      detail::notUsersOwn(detail::shownName(path), "a working file", st.st_uid, S_ISLNK(st.st_mode)));
    }
    // A folder the user may not write to (a co-worker's) is named.
    if (fd < 0)
        detail::raiseRefusedWrite(errno, path);
    int err = 0;
    for (size_t off = 0; off < bytes.size() && !err;) {
        const ssize_t w = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (w < 0) {
            if (errno != EINTR)
                err = errno;
        } else {
            off += size_t(w);
        }
    }
    if (!err && ::fchmod(fd, mode) != 0)
        err = errno;
    if (!err && shared)
        err = teamfile::shareNewFile(fd, detail::nativeParent(path), within);
    if (!err) {
        step("sync " + path);
        if (::fsync(fd) != 0)
            err = errno;
    }
    if (::close(fd) != 0 && !err)
        err = errno;
    if (err)
        raiseErrno(err, path);
}

// False when `from` is not there (already renamed). A refusal names what
// stands in the way and whose it is.
bool renameOver(const std::string& from, const std::string& to)
{
    step("rename " + to);
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != ENOENT)
        detail::raiseRefusedWrite(errno, to);
    return false;
}

// Whether both names are the same file (one made as a second name of the other).
bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

void unlinkStep(const std::string& path)
{
    step("unlink " + path);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        raiseErrno(errno, path);
}

// The names a complete journal lists; empty when it is not complete.
std::vector<std::string> journalNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
            return {};
        const std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (line == kJournalEnd)
            return pos == text.size() ? names : std::vector<std::string>{};
        if (line.empty() || line[0] == '.' || line.find('/') != std::string::npos)
            return {};
        names.push_back(line);
    }
    return {};
}

// Reads a journal: a plain file of at most a megabyte (with `ownOnly`, the
// user's own), never a link nor anything that would make the reader wait,
// whatever was put in the place since a look at it. False when it cannot
// be read.
bool readJournal(const std::string& path, std::string& text, bool ownOnly)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (1 << 20) ||
        (ownOnly && !detail::ownedByUser(st.st_uid))) {
        ::close(fd);
        return false;
    }
    text.assign(size_t(st.st_size), '\0');
    const ssize_t r = ::read(fd, text.data(), text.size());
    ::close(fd);
    return r == ssize_t(text.size());
}

// A change recorded in the folder: its journal and what it says.
struct Change {
    std::string tag;   // empty: an earlier version's
    uid_t owner = 0;
    bool own = false;                 // the user's own journal
    bool link = false;                // a link under a journal's name
    std::vector<std::string> names;   // empty: incomplete, or not to be read

    std::string journal() const { return journalOf(tag); }
    // Whether `entry` of the folder is this change's journal or working file.
    bool holds(const std::string& entry) const
    {
        if (!tag.empty())
            return entry == journal() || entry.rfind(kPrefix + tag + "-", 0) == 0;
        return entry == kJournal || entry == kJournalTmp || entry.rfind(kStagedByName, 0) == 0 ||
               allDigits(entry.substr(std::min(entry.size(), kPrefix.size())));
    }
    // Where the file of place i may be staged, in the order tried.
    std::vector<std::string> staged(size_t i) const
    {
        if (!tag.empty())
            return {stagedOf(tag, i)};
        std::vector<std::string> out = {stagedByPlace(i)};
        if (kStagedByName.size() + names[i].size() <= NAME_MAX)
            out.push_back(kStagedByName + names[i]);
        return out;
    }
    // Whether the change covers one of `files` (letter case ignored); one
    // whose names cannot be read may cover any.
    bool covers(const std::vector<std::string>& files) const
    {
        if (names.empty())
            return !files.empty();
        for (const auto& n : names)
            for (const auto& f : files)
                if (iequals(n, f))
                    return true;
        return false;
    }
};

// The changes whose journals are in the folder, an earlier version's first.
std::vector<Change> changesIn(const std::string& dir, const std::vector<std::string>& all)
{
    std::vector<Change> changes;
    for (const auto& n : all) {
        Change c;
        if (n == kJournal)
            c.tag.clear();
        else if (n.rfind(kJournal + "-", 0) == 0 && allDigits(n.substr(kJournal.size() + 1)))
            c.tag = n.substr(kJournal.size() + 1);
        else
            continue;
        struct stat st;
        if (::lstat((dir + "/" + n).c_str(), &st) != 0)
            continue;
        c.owner = st.st_uid;
        c.own = detail::ownedByUser(st.st_uid);
        c.link = S_ISLNK(st.st_mode);
        std::string text;
        if (S_ISREG(st.st_mode) && readJournal(dir + "/" + n, text, false))
            c.names = journalNames(text);
        changes.insert(c.tag.empty() ? changes.begin() : changes.end(), std::move(c));
    }
    return changes;
}

// Another user's change is never carried out: made in a folder others may
// write to, it would put his files in the user's place. Where it covers the
// files the user works on, he alone can finish it.
[[noreturn]] void refuseOthersChange(const std::string& dir, const Change& c)
{
    // A link records no change: it is named as what it is.
    if (c.link)
        throw RtError(ErrPathFileAccess,
                      detail::notUsersOwn(detail::shownName(dir + "/" + c.journal()), "a journal", c.owner, true) +
                          ": the change is not carried out");
    std::string files;
    for (const auto& n : c.names)
        files += (files.empty() ? "" : ", ") + n;
    if (files.empty())
        files = "files it does not show";
    throw RtError(ErrPathFileAccess,
                  detail::notUsersOwn(detail::shownName(dir + "/" + c.journal()), "a journal", c.owner) +
                      ": it records an unfinished change of " + files + " by " + detail::userName(c.owner) +
                      ", which only that user or an administrator can finish: the change is "
                      "not carried out");
}

// Refuses, before anything changes, a journal's staged file that is another
// user's: planted beside a journal in a folder others may write to, it
// would replace the user's file with his.
void refuseOthersStaged(const std::string& dir, const Change& c)
{
    for (size_t i = 0; i < c.names.size(); ++i)
        for (const auto& staged : c.staged(i)) {
            const std::string path = dir + "/" + staged;
            struct stat st;
            if (::lstat(path.c_str(), &st) == 0 && !detail::ownedByUser(st.st_uid))
                throw RtError(ErrPathFileAccess, detail::notUsersOwn(detail::shownName(path), "a staged file",
                                                                     st.st_uid, S_ISLNK(st.st_mode)) +
                                                     ": the change is not carried out");
        }
}

void refuseUnreplaceable(const struct stat& folder, const std::string& target);

// The words refusing what stands in a target's place that the user may not
// replace (another user's file or link in a folder with the sticky bit, a
// folder); empty when nothing does.
std::string inTheWay(const struct stat& folder, const std::string& target)
{
    if (detail::nativeIsDir(target))
        return "file " + detail::shownName(target) +
               ": a folder, not a file to write to: the change is not carried out";
    try {
        refuseUnreplaceable(folder, target);
    } catch (const RtError& e) {
        return e.description();
    }
    return {};
}

// Puts the staged files of the user's change in place, then drops the
// journal. In a folder others may write to, another user may put his file
// or link under a member's name that was free when the change was judged;
// where the sticky bit keeps the user from replacing it, the set could be
// left half new. So a member whose name is free is put in place first, as a
// second name (a hard link) of its staged file, which never replaces
// anything, and
// only once every target is one the user may replace are the earlier files
// replaced. What stands in the way before that undoes the change: the
// members made are removed, then the journal, and the earlier set stays
// whole for every reader (false, `refusal` naming what stood there and
// whose it is). Once a file has been replaced the change can only go on;
// a rename then refused is raised, and the journal stays for the user's
// next settle to finish. Settled again after a kill, the change goes on
// from where it stood: a member made is the same file as its staged one,
// a member replaced has no staged file left.
bool install(const std::string& dir, const Change& c, std::string& refusal)
{
    refuseOthersStaged(dir, c);
    struct stat folder;
    if (::stat(dir.c_str(), &folder) != 0)
        raiseErrno(errno, dir, true);
    const size_t n = c.names.size();
    // Each member's staged file (empty: none left, or a link, passed over:
    // planted with a journal in a shared folder, it is none of ours and is
    // never put in a target's place).
    std::vector<std::string> staged(n);
    bool replacing = false;   // a file of the set has been replaced
    for (size_t i = 0; i < n; ++i) {
        bool any = false;
        for (const auto& name : c.staged(i)) {
            struct stat st;
            if (::lstat((dir + "/" + name).c_str(), &st) != 0)
                continue;
            any = true;
            if (S_ISREG(st.st_mode))
                staged[i] = dir + "/" + name;
            break;
        }
        replacing |= !any;
    }
    std::vector<bool> made(n, false);
    for (size_t i = 0; i < n && !replacing; ++i) {
        const std::string target = dir + "/" + c.names[i];
        if (staged[i].empty())
            continue;
        struct stat st;
        if (::lstat(target.c_str(), &st) == 0) {
            made[i] = sameFile(staged[i], target);
            continue;
        }
        step("link " + target);
        // Where no second name can be made (a file system without them),
        // the rename below puts the file in place.
        made[i] = ::link(staged[i].c_str(), target.c_str()) == 0;
    }
    if (!replacing)
        for (size_t i = 0; i < n && refusal.empty(); ++i)
            if (!staged[i].empty() && !made[i])
                refusal = inTheWay(folder, dir + "/" + c.names[i]);
    if (!refusal.empty()) {
        for (size_t i = 0; i < n; ++i)
            if (made[i] && sameFile(staged[i], dir + "/" + c.names[i]))
                unlinkStep(dir + "/" + c.names[i]);
        syncDir(dir);
        unlinkStep(dir + "/" + c.journal());
        syncDir(dir);
        for (size_t i = 0; i < n; ++i)
            if (!staged[i].empty())
                unlinkStep(staged[i]);
        return false;
    }
    // The members made stand before any earlier file is replaced.
    if (std::find(made.begin(), made.end(), true) != made.end())
        syncDir(dir);
    for (size_t i = 0; i < n; ++i)
        if (!staged[i].empty() && !made[i])
            renameOver(staged[i], dir + "/" + c.names[i]);
    for (size_t i = 0; i < n; ++i)
        if (made[i])
            unlinkStep(staged[i]);
    syncDir(dir);
    unlinkStep(dir + "/" + c.journal());
    syncDir(dir);
    return true;
}

// Finishes the user's own changes and removes working files no journal
// names. Another user's change is left as it is; one that covers `wanted`
// (when given) refuses. `journal` names the journal of a change that could
// not be finished.
void recover(const std::string& dir, const std::vector<std::string>* wanted, std::string& journal)
{
    std::vector<Change> others;
    const auto changes = changesIn(dir, entries(dir));
    for (const auto& c : changes)
        if (!c.own) {
            if (wanted && c.covers(*wanted)) {
                journal = dir + "/" + c.journal();
                refuseOthersChange(dir, c);
            }
            others.push_back(c);
        }
    for (const auto& c : changes)
        if (c.own) {
            journal = dir + "/" + c.journal();
            // A change undone leaves the earlier set whole: nothing is left
            // to finish.
            std::string undone;
            if (!c.names.empty())
                install(dir, c, undone);
            else
                unlinkStep(journal);
        }
    journal.clear();
    bool removed = false;
    for (const auto& n : entries(dir))
        if (n.rfind(kPrefix, 0) == 0 &&
            std::none_of(others.begin(), others.end(), [&](const Change& c) { return c.holds(n); })) {
            // A leftover that cannot go does no harm: it is never installed.
            step("unlink " + dir + "/" + n);
            removed |= ::unlink((dir + "/" + n).c_str()) == 0;
        }
    if (removed)
        syncDir(dir);
}

bool anyOfOurs(const std::string& dir)
{
    for (const auto& n : entries(dir))
        if (n.rfind(kPrefix, 0) == 0)
            return true;
    return false;
}

mode_t modeOf(const std::string& native)
{
    return mode_t(detail::keptRights(native));
}

// Refuses a target the user may not replace: in a folder whose sticky bit
// lets only a file's owner (or the folder's) rename over it, another user's
// file or link. Judged before anything is written, as the rename would
// otherwise fail half-way through the set.
void refuseUnreplaceable(const struct stat& folder, const std::string& target)
{
    struct stat st;
    const uid_t me = ::geteuid();
    if (::lstat(target.c_str(), &st) != 0 || me == 0 || !(folder.st_mode & S_ISVTX) || st.st_uid == me ||
        folder.st_uid == me)
        return;
    throw RtError(ErrPathFileAccess,
                  detail::notUsersOwn(detail::shownName(target), "a file", st.st_uid, S_ISLNK(st.st_mode)) +
                      ", which only its owner may replace in this folder: the change is not "
                      "carried out");
}

// settleFileSet under the folder's lock; raises why it could not.
void settleLocked(const std::string& dir, const std::vector<std::string>* wanted, std::string& journal)
{
    if (!detail::nativeIsDir(dir) || !anyOfOurs(dir))
        return;
    FolderLock lock(dir + "/" + kJournal);
    recover(dir, wanted, journal);
}

// replaceFileSet, each new file's rights narrowed to `widest` (one for each
// file; empty, none narrowed).
void replaceSet(const std::string& folder, const std::vector<SetFile>& files, const std::vector<mode_t>& widest)
{
    const std::string dir = folderNative(folder);
    if (!detail::nativeIsDir(dir))
        throw RtError(ErrPathNotFound);
    FolderLock lock(dir + "/" + kJournal);
    // An earlier change of the user's is finished first, so its journal is
    // never mixed with this one's; another user's change of these files
    // holds this one up.
    std::vector<std::string> wanted;
    for (const auto& f : files)
        wanted.push_back(f.first);
    std::string pending;
    recover(dir, &wanted, pending);
    // Everything the change will put in place or make is judged before the
    // first file is written, so a refusal changes nothing.
    struct stat folderStat;
    if (::stat(dir.c_str(), &folderStat) != 0)
        raiseErrno(errno, dir, true);
    const auto all = entries(dir);
    std::vector<std::string> leaves;
    for (const auto& [name, bytes] : files) {
        const std::string leaf = resolveLeaf(dir, name, all);
        if (leaf.empty() || leaf[0] == '.' || leaf.find('/') != std::string::npos)
            throw RtError(ErrBadFileName);
        const std::string target = dir + "/" + leaf;
        if (detail::nativeIsDir(target))
            throw RtError(ErrPathFileAccess);
        refuseUnreplaceable(folderStat, target);
        if (detail::readOnlyTarget(target))
            throw RtError(ErrPermissionDenied, detail::refusedWrite(target, EACCES));
        leaves.push_back(leaf);
    }
    Change change;
    change.tag = ownTag();
    change.own = true;
    change.names = leaves;
    std::vector<std::string> working = {journalTmpOf(change.tag), change.journal()};
    for (size_t i = 0; i < files.size(); ++i)
        working.push_back(stagedOf(change.tag, i));
    for (const auto& n : working) {
        // Whatever is left there settling could not remove: another user's.
        struct stat st;
        if (::lstat((dir + "/" + n).c_str(), &st) == 0)
            throw RtError(ErrPathFileAccess, detail::notUsersOwn(detail::shownName(dir + "/" + n), "a working file",
                                                                 st.st_uid, S_ISLNK(st.st_mode)) +
                                                 ": the change is not carried out");
    }
    // The working files this change made, the only ones it may remove.
    std::vector<std::string> made;
    try {
        std::string journal;
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string staged = dir + "/" + stagedOf(change.tag, i);
            made.push_back(staged);
            const mode_t within = widest.empty() ? 07777 : widest[i];
            writeDurable(staged, files[i].second, modeOf(dir + "/" + leaves[i]) & within, true, within);
            journal += leaves[i] + "\n";
        }
        journal += kJournalEnd + "\n";
        // Readable by the folder's other users: they learn which files the
        // change holds up should it be left unfinished.
        made.push_back(dir + "/" + journalTmpOf(change.tag));
        writeDurable(made.back(), journal, 0644);
        syncDir(dir);
        // The change is made once the journal has its name.
        renameOver(made.back(), dir + "/" + change.journal());
    } catch (const RtError&) {
        for (const auto& path : made)
            ::unlink(path.c_str());
        throw;
    }
    syncDir(dir);
    std::string refusal;
    if (!install(dir, change, refusal))
        throw RtError(ErrPathFileAccess, refusal);
}

} // namespace

void replaceFileSet(const std::string& folder, const std::vector<SetFile>& files)
{
    replaceSet(folder, files, {});
}

bool settleFileSet(const std::string& folder, const std::vector<std::string>& names, std::string& reason,
                   std::string* journal)
{
    std::string at;
    try {
        settleLocked(folderNative(folder), &names, at);
        return true;
    } catch (const RtError& e) {
        reason = e.what();
        if (journal)
            *journal = at;
        return false;
    }
}

bool settleFileSet(const std::string& folder, std::string& reason)
{
    std::string at;
    try {
        settleLocked(folderNative(folder), nullptr, at);
        return true;
    } catch (const RtError& e) {
        reason = e.what();
        return false;
    }
}

bool settleFileSet(const std::string& folder)
{
    std::string reason;
    return settleFileSet(folder, reason);
}

std::string fileSetJournal(const std::string& folder)
{
    return folderNative(folder) + "/" + journalOf(ownTag());
}

void copyFileSet(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& copies)
{
    // The sources are read as the folder is once a pending change of the
    // user's is done; another user's change of them or of the copies
    // refuses.
    const std::string dir = folderNative(folder);
    std::vector<std::string> wanted;
    for (const auto& [from, to] : copies) {
        wanted.push_back(from);
        wanted.push_back(to);
    }
    std::string journal;
    settleLocked(dir, &wanted, journal);
    std::vector<SetFile> files;
    std::vector<mode_t> widest;
    for (const auto& [from, to] : copies) {
        // A source is read as a writer reads the file it writes back: a link
        // another user could have planted would put its target's bytes in
        // the copy. A copy is never readable by more than its source.
        const std::string source = toNative(dir + "/" + from);
        FileToRewrite read = detail::readToRewrite(source, source, kLargestFile, "");
        if (!read.present)
            throw RtError(ErrFileNotFound);
        files.emplace_back(to, std::move(read.bytes));
        widest.push_back(mode_t(read.mode));
    }
    replaceSet(folder, files, widest);
}

void settleFoldersOf(const std::vector<std::string>& paths)
{
    for (const auto& p : paths) {
        try {
            if (p.empty())
                continue;
            const std::string native = toNative(p);
            if (detail::nativeIsDir(native))
                settleFileSet(native);
            else if (detail::nativeExists(native))
                settleFileSet(detail::nativeParent(native));
        } catch (const RtError&) {
            // Not a path of ours: nothing to settle.
        }
    }
}

namespace detail {

std::string asJournalSays(const std::string& native)
{
    const std::string dir = nativeParent(native), leaf = nativeLeaf(native);
    // Only the user's own journals and staged files say anything: an earlier
    // version's, and the user's own change.
    for (const std::string& tag : {std::string(), ownTag()}) {
        Change c;
        c.tag = tag;
        std::string text;
        if (!readJournal(dir + "/" + c.journal(), text, true))
            continue;
        c.names = journalNames(text);
        for (size_t pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < c.names.size(); ++i) {
                if (pass == 0 ? c.names[i] != leaf : !iequals(c.names[i], leaf))
                    continue;
                // The staged file until it has been renamed over its target.
                for (const std::string& staged : c.staged(i)) {
                    const std::string path = dir + "/" + staged;
                    struct stat st;
                    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                        return ownedByUser(st.st_uid) ? path : native;
                }
                return native;
            }
    }
    return native;
}

} // namespace detail

} // namespace plat
