// Texts of dialog fields: values formatted the way the dialogs show them and
// read back the way they store them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zemo::editing {

// printf-style formatting into a string.
std::string Format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The whole text as one finite number, as the desktop writes numbers
// (plat::numberFieldText: "1,5", "1.500,25" in German, "6 372 508,025" in
// French; surrounding blanks allowed), else nothing: a typing slip or
// another desktop's number never becomes a value.
std::optional<double> ReadNumber(const std::string& text);
// The whole text as a whole number in the int range, as the desktop writes
// it (plat::wholeNumberFieldText: "1.000" is 1000 in Italian), else nothing:
// "2,5" is never 2.
std::optional<int> ReadInteger(const std::string& text);

// Whether every text reads as a number: what enables OK of a form.
bool AllNumbers(const std::vector<std::string>& texts);

} // namespace zemo::editing
