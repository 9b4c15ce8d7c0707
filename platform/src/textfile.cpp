#include "kalmor/textfile.h"
#include "kalmor/filekinds.h"

#include "internal.h"
#include "kalmor/errors.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/teamfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace detail {

std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t end = bytes.size();
    if (end > 0 && bytes[end - 1] == '\x1a')   // an old end-of-file mark
        --end;
    size_t i = 0;
    while (i < end) {
        size_t j = i;
        while (j < end && bytes[j] != '\r' && bytes[j] != '\n')
            ++j;
        lines.push_back(bytes.substr(i, j - i));
        if (j < end && bytes[j] == '\r' && j + 1 < end && bytes[j + 1] == '\n')
            j += 2;
        else if (j < end)
            ++j;
        i = j;
    }
    return lines;
}

} // namespace detail

std::vector<std::string> readLines(const std::string& path)
{
    return textLines(readFile(path));
}

std::vector<std::string> readLinesUpTo(const std::string& path, std::int64_t limit, const std::string& kind)
{
    return detail::splitLines(detail::withoutBom(detail::readWhole(toNative(path), path, limit, kind)));
}

void refuseLargerThan(const std::string& path, std::int64_t limit, const std::string& kind)
{
    struct stat st {};
    if (::stat(toNative(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > limit)
        throw RtError(ErrPathFileAccess, detail::tooLargeToRead(path, limit, kind));
}

void writeLines(const std::string& path, const std::vector<std::string>& lines)
{
    writeFileAtomic(path, linesText(lines));
}

void rewriteLines(const std::string& path, const std::vector<std::string>& lines)
{
    rewriteFile(path, readToRewrite(path), linesText(lines));
}

std::vector<std::string> textLines(const std::string& bytes)
{
    return detail::splitLines(detail::withoutBom(bytes));
}

std::string linesText(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (auto& l : lines) {
        bytes += l;
        bytes += "\r\n";
    }
    return bytes;
}

namespace {

// Large enough that a read costs little against the lines it holds, small
// enough that a short file's reader touches little fresh memory.
constexpr size_t kReadBlock = size_t(1) << 18;

} // namespace

namespace {

// The file as the user knows it: its drive form, else its native path.
std::string shownPath(const std::string& native)
{
    try {
        return toDriveForm(native);
    } catch (const RtError&) {
        return native;
    }
}

} // namespace

namespace {

// What an editor loaded, by native path: which file it was (none: nothing
// was there) and its rights.
struct Loaded {
    bool present = false;
    dev_t dev = 0;
    ino_t ino = 0;
    uid_t owner = 0;
    mode_t mode = 0;
};

std::mutex& loadedLock()
{
    static std::mutex m;
    return m;
}

std::map<std::string, Loaded>& loadedFiles()
{
    static std::map<std::string, Loaded> files;
    return files;
}

int openToEdit(const std::string& native, const std::string& path)
{
    const int fd = detail::openToRewrite(native, path);
    if (fd < 0)
        throw RtError(ErrFileNotFound);
    detail::rememberLoaded(native, fd);
    return fd;
}

} // namespace

namespace detail {

void rememberLoaded(const std::string& native, int fd)
{
    Loaded l;
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0)
        l = {true, st.st_dev, st.st_ino, st.st_uid, mode_t(st.st_mode & 07777)};
    std::lock_guard<std::mutex> hold(loadedLock());
    loadedFiles()[native] = l;
}

} // namespace detail

std::vector<std::string> readLinesToEdit(const std::string& path)
{
    const std::string native = toNative(path);
    return textLines(detail::readOpened(openToEdit(native, path), native));
}

void saveEditedLines(const std::string& path, const std::vector<std::string>& lines)
{
    const std::string native = toNative(path);
    Loaded loaded;
    {
        std::lock_guard<std::mutex> hold(loadedLock());
        const auto it = loadedFiles().find(native);
        if (it == loadedFiles().end() || !it->second.present) {
            rewriteLines(path, lines);
            return;
        }
        loaded = it->second;
    }
    // The file now in its place: a link only under the rewriting writers'
    // rule, then the file it leads to. Nothing there (the file removed
    // since) takes the new file as a save to a new name would.
    const int fd = detail::openToRewrite(native, path);
    struct stat st {};
    const bool same = fd < 0 || (::fstat(fd, &st) == 0 && st.st_dev == loaded.dev && st.st_ino == loaded.ino &&
                                 st.st_uid == loaded.owner);
    if (fd >= 0)
        ::close(fd);
    if (!same)
        throw RtError(ErrPathFileAccess,
                      "file " + detail::shownName(native) + ": not the file the editor loaded, not written");
    detail::atomicWrite(native, linesText(lines), loaded.mode);
    // The saved file is the one the next save replaces.
    struct stat now {};
    std::lock_guard<std::mutex> hold(loadedLock());
    if (::lstat(native.c_str(), &now) == 0 && S_ISREG(now.st_mode))
        loadedFiles()[native] = {true, now.st_dev, now.st_ino, now.st_uid, loaded.mode};
    else
        loadedFiles().erase(native);
}

TextReader::TextReader(const std::string& path) : native_(toNative(path))
{
    fd_ = detail::openForReading(native_, path);
    start();
}

TextReader::TextReader(const std::string& path, ToEdit) : native_(toNative(path))
{
    fd_ = openToEdit(native_, path);
    start();
}

void TextReader::start()
{
    struct stat st {};
    const size_t size = ::fstat(fd_, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) + 1 : 1;
    try {
        buf_.resize(std::min(std::max<size_t>(size, 4096), kReadBlock));
        // Every mark before the first line is skipped, as readLines does.
        for (;;) {
            while (end_ < pos_ + 3 && fill()) {
            }
            if (end_ < pos_ + 3 || buf_.compare(pos_, 3, detail::kBom) != 0)
                break;
            pos_ += 3;
        }
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

TextReader::~TextReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TextReader::fill() const
{
    if (atEnd_)
        return false;
    if (pos_ > 0) {
        buf_.erase(0, pos_);   // the unread bytes to the front; the size stays
        buf_.resize(buf_.size() + pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (end_ == buf_.size())
        buf_.resize(buf_.size() * 2);   // a line longer than the buffer
    for (;;) {
        const ssize_t r = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            raiseErrno(errno, native_);
        if (r == 0) {
            atEnd_ = true;
            if (end_ > pos_ && buf_[end_ - 1] == '\x1a')
                --end_;
            return false;
        }
        end_ += size_t(r);
        return true;
    }
}

void TextReader::settle() const
{
    // A 1A byte last in the buffer is text only when more follows.
    while (!atEnd_ && (pos_ == end_ || buf_[end_ - 1] == '\x1a'))
        fill();
}

bool TextReader::eof() const
{
    settle();
    return pos_ >= end_;
}

std::string TextReader::lineInput()
{
    return std::string(lineView());
}

std::string_view TextReader::lineView()
{
    // The file and the line that is not there, so the box can say which.
    if (eof())
        throw RtError(ErrInputPastEnd, errorDescription(ErrInputPastEnd) + ": " + shownPath(native_) + ", line " +
                                           std::to_string(line_ + 1));
    size_t scan = pos_;
    for (;;) {
        // The first CR or LF: the LF found first, then a CR before it
        // (both searches run on whole words, not byte by byte).
        const char* p = buf_.data() + scan;
        const char* e = buf_.data() + end_;
        if (p < e) {
            const void* lf = std::memchr(p, '\n', size_t(e - p));
            const char* upTo = lf ? static_cast<const char*>(lf) : e;
            const void* cr = std::memchr(p, '\r', size_t(upTo - p));
            p = cr ? static_cast<const char*>(cr) : upTo;
        }
        const size_t j = size_t(p - buf_.data());
        // The line ends at the end of the text, or at a line end that is
        // not a CR whose LF may still be unread.
        if ((j < end_ || atEnd_) && !(j < end_ && !atEnd_ && buf_[j] == '\r' && j + 1 == end_)) {
            const std::string_view line(buf_.data() + pos_, j - pos_);
            if (j < end_ && buf_[j] == '\r' && j + 1 < end_ && buf_[j + 1] == '\n')
                pos_ = j + 2;
            else
                pos_ = j < end_ ? j + 1 : j;
            ++line_;
            return line;
        }
        const size_t scanned = j - pos_;
        fill();
        settle();
        scan = pos_ + scanned;
    }
}

// Output goes to a temporary file that replaces the target when closed, so
// an interrupted write never leaves a truncated file behind (and a link in
// the target's place is replaced, never followed); Append writes to the
// file itself and refuses a link.
namespace {

struct stat statOf(const std::string& native, bool& ok)
{
    struct stat st {};
    ok = ::lstat(native.c_str(), &st) == 0;
    return st;
}

} // namespace

namespace {

// Whether the folder lets the user put a file of his own in the place of
// another user's `file`: he may write to it, and its sticky bit, if any,
// leaves the renaming over the file to him (its owner, the folder's, root).
bool mayReplace(const std::string& folder, const struct stat& dir, const struct stat& file)
{
    const uid_t me = ::geteuid();
    return ::access(folder.c_str(), W_OK) == 0 &&
           ((dir.st_mode & S_ISVTX) == 0 || me == 0 || dir.st_uid == me || file.st_uid == me);
}

} // namespace

void TextWriter::openToAppend(const std::string& path, const std::string& native, bool locked)
{
    const std::string folder = detail::nativeParent(native);
    struct stat dir {};
    const bool team = ::stat(folder.c_str(), &dir) == 0 && teamfile::teamFolder(dir);
    // Another user's plain file that is no team's (a member's his umask 022
    // leaves the team to read, a former member's, a stranger's) is replaced
    // whole, his lines and the new ones, where the folder lets the user, as
    // a whole file's writer replaces it; else it is refused naming it and
    // its owner. A link goes to the appending open, which refuses it.
    struct stat st {};
    const auto anothers = [&] {
        return ::lstat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !detail::ownedByUser(st.st_uid) &&
               !teamfile::teamsFile(native);
    };
    const auto refuse = [&] { throw RtError(ErrPathFileAccess, detail::notUsersOwn(path, "a file", st.st_uid)); };
    bool replace = anothers();
    if (replace && !mayReplace(folder, dir, st))
        refuse();
    // The members of a team append to its lists under the folder's lock, so
    // a line one appends is never lost to another's replacing the file.
    if ((team || replace) && !locked) {
        lock_ = std::make_unique<FolderLock>(path);
        replace = anothers();
        if (replace && !mayReplace(folder, dir, st))
            refuse();
    }
    if (!replace) {
        const int fd = detail::openForAppending(native, path);
        f_ = ::fdopen(fd, "ab");
        if (!f_) {
            const int e = errno;
            ::close(fd);
            raiseErrno(e, native);
        }
        path_ = native;
        return;
    }
    const FileToRewrite old = readToRewrite(path);
    std::string tmp;
    const int fd = detail::createTemp(native, tmp);
    ::fchmod(fd, mode_t(detail::keptRights(native)));
    const int shared = teamfile::shareNewFile(fd, folder, old.present ? mode_t(old.mode) : mode_t(0777));
    std::FILE* f = shared ? nullptr : ::fdopen(fd, "wb");
    if (!f || (!old.bytes.empty() && std::fwrite(old.bytes.data(), 1, old.bytes.size(), f) != old.bytes.size())) {
        const int e = shared ? shared : errno ? errno : EIO;
        if (f)
            std::fclose(f);
        else
            ::close(fd);
        ::unlink(tmp.c_str());
        raiseErrno(e, native);
    }
    f_ = f;
    path_ = native;
    tmp_ = tmp;
}

TextWriter::TextWriter(const std::string& path, Mode mode)
{
    open(path, mode, false);
}

TextWriter::TextWriter(const std::string& path, const FolderLock&)
{
    open(path, Append, true);
}

void TextWriter::open(const std::string& path, Mode mode, bool locked)
{
    std::string native = toNative(path);
    bool ok = false;
    struct stat st = statOf(native, ok);
    if (ok && S_ISDIR(st.st_mode))
        throw RtError(ErrPathFileAccess);
    if (!detail::nativeIsDir(detail::nativeParent(native)))
        detail::raiseFolderMissing(native);
    if (ok && detail::readOnlyTarget(native))
        throw RtError(ErrPermissionDenied, detail::refusedWrite(native, EACCES));
    if (mode == Append) {
        openToAppend(path, native, locked);
        return;
    }
    std::string tmp;
    int fd = detail::createTemp(native, tmp);
    ::fchmod(fd, mode_t(detail::keptRights(native)));
    const int shared = teamfile::shareNewFile(fd, detail::nativeParent(native));
    f_ = shared ? nullptr : ::fdopen(fd, "wb");
    if (!f_) {
        int e = shared ? shared : errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        raiseErrno(e, native);
    }
    path_ = native;
    tmp_ = tmp;
}

TextWriter::~TextWriter()
{
    try {
        close();
    } catch (...) {
    }
}

TextWriter& TextWriter::write(const std::string& text)
{
    if (!f_)
        throw RtError(ErrBadFileName);
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f_) != text.size())
        raiseErrno(errno ? errno : EIO, path_);
    for (char c : text)
        col_ = (c == '\r' || c == '\n') ? 1 : col_ + 1;
    return *this;
}

TextWriter& TextWriter::tab(int column, TabRule rule)
{
    if (column < 1)
        column = 1;
    if (col_ > column) {
        if (rule == TabRule::OneBlank)
            return write(" ");
        endLine();
    }
    return write(std::string(size_t(column - col_), ' '));
}

TextWriter& TextWriter::endLine()
{
    return write("\r\n");
}

void TextWriter::close()
{
    if (!f_)
        return;
    // The folder is free again once the file is in place, or not.
    const std::unique_ptr<FolderLock> held = std::move(lock_);
    std::FILE* f = f_;
    f_ = nullptr;
    int err = 0;
    if (std::fflush(f) != 0)
        err = errno;
    if (!err && !tmp_.empty() && ::fsync(::fileno(f)) != 0)
        err = errno;
    if (std::fclose(f) != 0 && !err)
        err = errno;
    if (!err && !tmp_.empty())
        err = detail::installTemp(tmp_, path_);
    if (err && !tmp_.empty())
        ::unlink(tmp_.c_str());
    tmp_.clear();
    if (err == EACCES || err == EPERM)
        detail::raiseRefusedWrite(err, path_);   // another user's file in a sticky folder, say
    if (err)
        throw RtError(err == ENOSPC || err == EFBIG ? ErrDiskFull : ErrDeviceIO);
}

} // namespace plat
