// The one error the point database raises: the run-time error number its
// callers' error routine knows (5, 6, 9, 52, 53, 76, 457 and the file-system
// errors) with its standard description.
#pragma once

#include <stdexcept>
#include <string>

namespace marlbank {

class DbError : public std::runtime_error {
public:
    explicit DbError(int number, const std::string& description = {});
    ~DbError() override;
    int number() const { return number_; }
    const std::string& description() const { return description_; }

private:
    int number_;
    std::string description_;
};

// The standard description of an error number the library raises.
std::string errorDescription(int number);

} // namespace marlbank
