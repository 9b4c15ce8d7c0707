// The one error the point database raises: the run-time error number its
// callers' error routine knows (5, 6, 9, 52, 53, 76, 457 and the file-system
// errors) with its standard description. A refusal naming a file ("file
// <path>: ...") also keeps the file (its native path), and a write the
// system refused (70) the system's error number: the library knows no
// drive form nor whose the file is, so the caller that shows the refusal
// names the file as the user knows it (and words a refused write as the
// platform's refusedWrite does).
#pragma once

#include <stdexcept>
#include <string>

namespace marlbank {

class DbError : public std::runtime_error {
public:
    explicit DbError(int number, const std::string& description = {});
    // A refusal of the file `path`; of a write, the system's error
    // `systemError` (else 0).
    DbError(int number, const std::string& description, std::string path, int systemError = 0);
    ~DbError() override;
    int number() const { return number_; }
    const std::string& description() const { return description_; }
    // The file the refusal names (native), else empty.
    const std::string& path() const { return path_; }
    // The system's error number (errno) of a refused write, else 0.
    int systemError() const { return systemError_; }

private:
    int number_;
    std::string description_;
    std::string path_;
    int systemError_ = 0;
};

// The standard description of an error number the library raises.
std::string errorDescription(int number);

} // namespace marlbank
