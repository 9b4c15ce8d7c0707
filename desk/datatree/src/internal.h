// Small helpers shared by the data-folder procedures.
#pragma once

#include "ErrorHandler.h"

#include <string>

namespace datatree {

// Blanks appended up to `width` characters; a longer text is kept whole.
std::string padTo(std::string text, size_t width);

// The description of a read past the end of a file, naming file and line.
std::string pastEnd(const std::string& path, size_t line);

// Shows a problem with one item of the data (a folder, an entry) through
// the error routine. The caller skips only that item, whatever the answer:
// one bad name must never cost the rest of a list.
void reportItem(int number, const std::string& description, const std::string& source);

// One kind of surplus in one file (entries past a table's end, names too
// long): reported once, when the reading is done, by its first item and
// how many more there were, so a corrupt file never asks for one answer
// per line.
class SurplusReport {
public:
    SurplusReport(int number, std::string source) : number_(number), source_(std::move(source)) {}
    ~SurplusReport();
    SurplusReport(const SurplusReport&) = delete;
    SurplusReport& operator=(const SurplusReport&) = delete;
    void add(const std::string& description)
    {
        if (count_++ == 0)
            first_ = description;
    }

private:
    int number_;
    std::string source_, first_;
    long long count_ = 0;
};

// The suite's date and time texts of a time stamp.
constexpr const char* kDateFormat = "MM/dd/yyyy";
constexpr const char* kTimeFormat = "HH:mm:ss";

} // namespace datatree
