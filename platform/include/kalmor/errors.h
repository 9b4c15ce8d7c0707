// Run-time errors of the suite. Every failure of a file-system or platform
// call is thrown as an RtError carrying the error number the suite's error
// routine knows (5, 9, 13, 52..76, 457, 32755 ...), so one handler serves
// every program.
#pragma once

#include <stdexcept>
#include <string>

namespace plat {

enum ErrNo : int {
    ErrInvalidCall = 5,        // invalid procedure call or argument
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscript = 9,          // subscript out of range
    ErrDivByZero = 11,
    ErrTypeMismatch = 13,
    ErrBadFileName = 52,
    ErrFileNotFound = 53,
    ErrBadFileMode = 54,
    ErrFileAlreadyOpen = 55,
    ErrDeviceIO = 57,
    ErrFileExists = 58,
    ErrDiskFull = 61,
    ErrInputPastEnd = 62,
    ErrTooManyFiles = 67,
    ErrDeviceUnavailable = 68,
    ErrPermissionDenied = 70,
    ErrDiskNotReady = 71,
    ErrRenameAcrossDisks = 74,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrKeyAlreadyUsed = 457,
    ErrDialogCancel = 32755,
};

// The standard description of an error number ("Path not found").
std::string errorDescription(int number);

class RtError : public std::runtime_error {
public:
    explicit RtError(int number, std::string description = {}, std::string source = {});
    int number() const { return number_; }
    const std::string& description() const { return description_; }
    // The source grows as handlers pass the error on ("Kalmor-basMain-Main").
    const std::string& source() const { return source_; }
    void setSource(std::string s) { source_ = std::move(s); }

private:
    int number_;
    std::string description_;
    std::string source_;
};

[[noreturn]] void raise(int number, const std::string& description = {});

// Maps an errno value to the suite's error number; isDir tells whether the
// missing thing was a folder (76) or a file (53).
int errnoToErr(int e, bool isDir = false);
[[noreturn]] void raiseErrno(int e, const std::string& what, bool isDir = false);

// The program's name, used as the source of errors its own statements raise.
void setProgramName(const std::string& name);
const std::string& programName();

} // namespace plat
