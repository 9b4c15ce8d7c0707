#include "kalmor/textfile.h"

#include "internal.h"
#include "kalmor/errors.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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
    return detail::splitLines(detail::withoutBom(readFile(path)));
}

void writeLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (auto& l : lines) {
        bytes += l;
        bytes += "\r\n";
    }
    writeFileAtomic(path, bytes);
}

TextReader::TextReader(const std::string& path) : data_(detail::withoutBom(readFile(path)))
{
    if (!data_.empty() && data_.back() == '\x1a')
        data_.pop_back();
}

TextReader::~TextReader() = default;

bool TextReader::eof() const
{
    return pos_ >= data_.size();
}

std::string TextReader::lineInput()
{
    return std::string(lineView());
}

std::string_view TextReader::lineView()
{
    if (eof())
        throw RtError(ErrInputPastEnd);
    size_t j = data_.find_first_of("\r\n", pos_);
    if (j == std::string::npos)
        j = data_.size();
    const std::string_view line = std::string_view(data_).substr(pos_, j - pos_);
    if (j < data_.size() && data_[j] == '\r' && j + 1 < data_.size() && data_[j + 1] == '\n')
        j += 2;
    else if (j < data_.size())
        ++j;
    pos_ = j;
    ++line_;
    return line;
}

// Output goes to a temporary file that replaces the target when closed, so
// an interrupted write never leaves a truncated file behind; Append writes
// to the file itself.
namespace {

struct stat statOf(const std::string& native, bool& ok)
{
    struct stat st {};
    ok = ::stat(native.c_str(), &st) == 0;
    return st;
}

} // namespace

TextWriter::TextWriter(const std::string& path, Mode mode)
{
    std::string native = detail::linkTarget(toNative(path));
    bool ok = false;
    struct stat st = statOf(native, ok);
    if (ok && S_ISDIR(st.st_mode))
        throw RtError(ErrPathFileAccess);
    if (!detail::nativeIsDir(detail::nativeParent(native)))
        throw RtError(ErrPathNotFound);
    if (ok && detail::readOnlyTarget(native))
        throw RtError(ErrPermissionDenied);
    if (mode == Append) {
        f_ = std::fopen(native.c_str(), "ab");
        if (!f_)
            detail::raiseFor(errno, native);
        path_ = native;
        return;
    }
    std::string tmp;
    int fd = detail::createTemp(native, tmp);
    mode_t m;
    if (ok) {
        m = st.st_mode & 07777;
    } else {
        mode_t um = ::umask(022);
        ::umask(um);
        m = 0666 & ~um;
    }
    ::fchmod(fd, m);
    f_ = ::fdopen(fd, "wb");
    if (!f_) {
        int e = errno;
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
    std::FILE* f = f_;
    f_ = nullptr;
    int err = 0;
    if (std::fflush(f) != 0)
        err = errno;
    if (!err && !tmp_.empty() && ::fsync(::fileno(f)) != 0)
        err = errno;
    if (std::fclose(f) != 0 && !err)
        err = errno;
    if (!err && !tmp_.empty() && ::rename(tmp_.c_str(), path_.c_str()) != 0)
        err = errno;
    if (err && !tmp_.empty())
        ::unlink(tmp_.c_str());
    tmp_.clear();
    if (err)
        throw RtError(err == ENOSPC || err == EFBIG ? ErrDiskFull : ErrDeviceIO);
}

} // namespace plat
