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
// A staged file is named by its place in the journal, so that a target of
// any length the file system allows can be staged beside it.
std::string stagedName(size_t i) { return kPrefix + std::to_string(i); }
// Where the journals of earlier versions staged a file: under its own name.
const std::string kStagedByName = ".kalmor-set-new-";
const std::string kJournal = ".kalmor-set-journal";
const std::string kJournalTmp = ".kalmor-set-journal-tmp";
const std::string kJournalEnd = "end";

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
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        raiseErrno(errno, dir, true);
    const int r = ::fsync(fd);
    const int e = errno;
    ::close(fd);
    if (r != 0 && e != EINVAL)
        raiseErrno(e, dir, true);
}

void writeDurable(const std::string& path, const std::string& bytes, mode_t mode)
{
    // Made new: a file under the name (another user's, planted in a folder
    // others may write to, which settling could not remove) is refused,
    // never written into.
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST)
        throw RtError(ErrPathFileAccess, detail::notUsersOwn(detail::shownName(path), "a working file"));
    if (fd < 0)
        raiseErrno(errno, path);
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

// False when `from` is not there (already renamed).
bool renameOver(const std::string& from, const std::string& to)
{
    step("rename " + to);
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != ENOENT)
        raiseErrno(errno, to);
    return false;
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

// renameOver for a staged file: only a plain file is put in place. A link
// under a staged name is none of ours (a journal and links planted in a
// shared folder) and is passed over (true), never renamed into a target's
// place.
bool installStaged(const std::string& from, const std::string& to)
{
    struct stat st;
    if (::lstat(from.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return true;
    return renameOver(from, to);
}

// The staged files a journal names, under either name.
std::vector<std::string> stagedFiles(const std::string& dir, const std::vector<std::string>& names)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < names.size(); ++i) {
        out.push_back(dir + "/" + stagedName(i));
        if (kStagedByName.size() + names[i].size() <= NAME_MAX)
            out.push_back(dir + "/" + kStagedByName + names[i]);
    }
    return out;
}

// Refuses, before anything changes, a journal's staged file that is another
// user's: planted beside a journal in a folder others may write to, it
// would replace the user's file with his.
void refuseOthersStaged(const std::string& dir, const std::vector<std::string>& names)
{
    for (const auto& path : stagedFiles(dir, names)) {
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && !detail::ownedByUser(st.st_uid))
            throw RtError(ErrPathFileAccess, detail::notUsersOwn(detail::shownName(path), "a staged file") +
                                                 ": the change is not carried out");
    }
}

// Renames every staged file the journal names over its target (those
// already renamed are gone), then drops the journal.
void install(const std::string& dir, const std::vector<std::string>& names)
{
    refuseOthersStaged(dir, names);
    for (size_t i = 0; i < names.size(); ++i)
        if (!installStaged(dir + "/" + stagedName(i), dir + "/" + names[i]) &&
            kStagedByName.size() + names[i].size() <= NAME_MAX)
            installStaged(dir + "/" + kStagedByName + names[i], dir + "/" + names[i]);
    syncDir(dir);
    unlinkStep(dir + "/" + kJournal);
    syncDir(dir);
}

void recover(const std::string& dir)
{
    const std::string journal = dir + "/" + kJournal;
    struct stat st;
    if (::lstat(journal.c_str(), &st) == 0) {
        // Another user's journal is none of this user's changes: carried
        // out, it would put his files in the user's place. Nothing changes.
        if (!detail::ownedByUser(st.st_uid))
            throw RtError(ErrPathFileAccess, detail::notUsersOwn(detail::shownName(journal), "a journal") +
                                                 ": the change is not carried out");
        std::string text;
        if (S_ISREG(st.st_mode))
            text = readFile(journal);
        const auto names = journalNames(text);
        if (!names.empty())
            install(dir, names);
        else
            unlinkStep(journal);
    }
    bool removed = false;
    for (const auto& n : entries(dir))
        if (n.rfind(kPrefix, 0) == 0) {
            // A leftover that cannot go does no harm: it is never installed.
            step("unlink " + dir + "/" + n);
            ::unlink((dir + "/" + n).c_str());
            removed = true;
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

// replaceFileSet, each new file's rights narrowed to `widest` (one for each
// file; empty, none narrowed).
void replaceSet(const std::string& folder, const std::vector<SetFile>& files, const std::vector<mode_t>& widest)
{
    const std::string dir = folderNative(folder);
    if (!detail::nativeIsDir(dir))
        throw RtError(ErrPathNotFound);
    FolderLock lock(dir + "/" + kJournal);
    // An earlier change is finished first, so its journal is never mixed
    // with this one's.
    recover(dir);
    const auto all = entries(dir);
    std::vector<std::string> leaves;
    for (const auto& [name, bytes] : files) {
        const std::string leaf = resolveLeaf(dir, name, all);
        if (leaf.empty() || leaf[0] == '.' || leaf.find('/') != std::string::npos)
            throw RtError(ErrBadFileName);
        const std::string target = dir + "/" + leaf;
        if (detail::nativeIsDir(target))
            throw RtError(ErrPathFileAccess);
        if (detail::readOnlyTarget(target))
            throw RtError(ErrPermissionDenied);
        leaves.push_back(leaf);
    }
    try {
        std::string journal;
        for (size_t i = 0; i < files.size(); ++i) {
            writeDurable(dir + "/" + stagedName(i), files[i].second,
                         modeOf(dir + "/" + leaves[i]) & (widest.empty() ? 07777 : widest[i]));
            journal += leaves[i] + "\n";
        }
        journal += kJournalEnd + "\n";
        writeDurable(dir + "/" + kJournalTmp, journal, 0600);
        syncDir(dir);
    } catch (const RtError&) {
        for (const auto& n : entries(dir))
            if (n.rfind(kPrefix, 0) == 0)
                ::unlink((dir + "/" + n).c_str());
        throw;
    }
    // The change is made once the journal has its name.
    renameOver(dir + "/" + kJournalTmp, dir + "/" + kJournal);
    syncDir(dir);
    install(dir, leaves);
}

} // namespace

void replaceFileSet(const std::string& folder, const std::vector<SetFile>& files)
{
    replaceSet(folder, files, {});
}

bool settleFileSet(const std::string& folder, std::string& reason)
{
    try {
        const std::string dir = folderNative(folder);
        if (!detail::nativeIsDir(dir) || !anyOfOurs(dir))
            return true;
        FolderLock lock(dir + "/" + kJournal);
        recover(dir);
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
    return folderNative(folder) + "/" + kJournal;
}

void copyFileSet(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& copies)
{
    // The sources are read as the folder is once a pending change is done.
    settleFileSet(folder);
    const std::string dir = folderNative(folder);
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
    const std::string journal = dir + "/" + kJournal;
    struct stat st;
    // Only the user's own journal and staged files say anything.
    if (::lstat(journal.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (1 << 20) || !ownedByUser(st.st_uid))
        return native;
    const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return native;
    // The file opened, whatever was put in the place since the look.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (1 << 20) || !ownedByUser(st.st_uid)) {
        ::close(fd);
        return native;
    }
    std::string text(size_t(st.st_size), '\0');
    const ssize_t r = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (r != ssize_t(text.size()))
        return native;
    const auto names = journalNames(text);
    for (size_t pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < names.size(); ++i) {
            if (pass == 0 ? names[i] != leaf : !iequals(names[i], leaf))
                continue;
            // The staged file until it has been renamed over its target.
            for (const std::string& staged : {stagedName(i), kStagedByName + names[i]}) {
                const std::string path = dir + "/" + staged;
                if (staged.size() <= NAME_MAX && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                    return ownedByUser(st.st_uid) ? path : native;
            }
            return native;
        }
    return native;
}

} // namespace detail

} // namespace plat
