/*
 * Maps numeric error codes to fixed descriptions, builds RtError exceptions carrying a number,
 * description and source, and turns POSIX errno values into those codes. raiseErrno goes through
 * errnoToErr and then constructs RtError with no description, so the constructor fills in the
 * standard text from errorDescription. The source defaults to programName, which is read once from
 * the last part of /proc/self/exe and falls back to "Kalmor" when that link cannot be read;
 * setProgramName replaces it.
 */
#include "kalmor/errors.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace plat {

// Any number not listed, including zero and negatives, gets the default text; for example
// errorDescription(53) gives "File not found".
std::string errorDescription(int number)
{
    switch (number) {
    case 3: return "Return without GoSub";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 10: return "This array is fixed or temporarily locked";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 28: return "Out of stack space";
    case 35: return "Sub or Function not defined";
    case 48: return "Error in loading DLL";
    case 51: return "Internal error";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 59: return "Bad record length";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 63: return "Bad record number";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 74: return "Can't rename with different drive";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 92: return "For loop not initialized";
    case 94: return "Invalid use of Null";
    case 429: return "ActiveX component can't create object";
    case 438: return "Object doesn't support this property or method";
    case 457: return "This key is already associated with an element of this collection";
    case 482: return "Printer error";
    case 32755: return "Cancel was selected.";
    default: return "Application-defined or object-defined error";
    }
}

// An empty description becomes the standard text for the number, in both what() and description_.
// An empty source takes the program name current at construction time.
RtError::RtError(int number, std::string description, std::string source)
    : std::runtime_error(description.empty() ? errorDescription(number) : description),
      number_(number),
      description_(description.empty() ? errorDescription(number) : std::move(description)),
      source_(source.empty() ? programName() : std::move(source))
{
}

void raise(int number, const std::string& description)
{
    throw RtError(number, description);
}

int errnoToErr(int e, bool isDir)
{
    switch (e) {
    // The same errno yields two codes depending on what was looked up: a missing folder reads as
    // path not found, a missing file as file not found.
    case ENOENT: return isDir ? ErrPathNotFound : ErrFileNotFound;
    case ENOTDIR: return ErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return ErrPermissionDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return ErrDiskFull;
    case EEXIST: return ErrFileExists;
    case EIO: return ErrDeviceIO;
    case EMFILE:
    case ENFILE: return ErrTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return ErrBadFileName;
    case ENXIO:
    case ENODEV: return ErrDeviceUnavailable;
    case EXDEV: return ErrRenameAcrossDisks;
    case ENOMEM: return ErrOutOfMemory;
    // Every errno not listed above ends as the general path/file access error.
    default: return ErrPathFileAccess;   // EBUSY, EISDIR, ENOTEMPTY, ELOOP ...
    }
}

void raiseErrno(int e, const std::string& what, bool isDir)
{
    (void)what;   // the description stays the standard one the error box and log expect
    throw RtError(errnoToErr(e, isDir));
}

namespace {
std::string& nameStore()
{
    // A static local, so the executable's name is looked up only on the first call and then
    // reused.
    static std::string name = [] {
        char buf[PATH_MAX];
        // readlink writes no terminating zero, so the string is built from the returned length n.
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0)
            return std::string("Kalmor");
        std::string p(buf, size_t(n));
        auto slash = p.rfind('/');
        // For example, "/usr/bin/kalmor" yields "kalmor"; a link without a slash is kept whole.
        return slash == std::string::npos ? p : p.substr(slash + 1);
    }();
    return name;
}
} // namespace

// The lazy lookup runs first, so the name given here replaces it and is never overwritten
// afterwards.
void setProgramName(const std::string& name) { nameStore() = name; }
const std::string& programName() { return nameStore(); }

} // namespace plat
