// The text handling every file of the transformation program goes through:
// the word splitter, the number converters and the fixed Fortran-style
// fields of the report. Conversion problems become report lines; the value
// is then 0 and reading goes on.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vetch {

// Receives one report line (without its line end).
using LineSink = std::function<void(const std::string&)>;

constexpr int kLineLength = 80;   // characters of an input line that are looked at
constexpr int kNameLength = 8;    // characters of a point name
constexpr int kMaxWords = 10;     // words taken from one line at most

// A line as the program sees it: its first 80 characters, blank-padded to 80.
std::string fixedLine(const std::string& line);

// Why a line is refused whole: anything but blanks past its first 80
// characters would be passed over without a word (the end of a value, the
// last digits of a coordinate). Empty when the line is read whole.
std::string lineRefusal(const std::string& line);

// Positions (0-based) of the first and last non-blank characters among the
// first `length` characters; false when all of them are blank.
bool check(const std::string& text, std::size_t length, std::size_t& first, std::size_t& last);

// Splits a line (looked at as 80 characters) at `sep` into at most `limit`
// words; runs of separators give no empty words. A word ended by a separator
// that reaches the limit writes " number of words limited to" and the rest
// of the line is ignored.
std::vector<std::string> cut(const std::string& line, char sep, int limit, const LineSink& report);

// Decimal form only; the value is the double nearest to the word.
double chreal(const std::string& word, const LineSink& report);
int chint(const std::string& word, const LineSink& report);       // 32-bit
double wexp(const std::string& word, const LineSink& report);     // mantissa, D or E, 1-3 digit exponent

// Fixed fields: Fw.d and Iw right-aligned, w asterisks when the value does
// not fit (or is not a number); a value below 1 keeps its 0 before the point
// and a value that rounds to zero has no minus sign. A name is 8 characters,
// left-aligned, cut or blank-padded (also the form names are compared in).
std::string fmtF(double value, int width, int decimals);
std::string fmtI(long long value, int width);
// As fmtF, but a finite value too wide for its field is written whole after
// one blank, the row growing by what it needs: no figure is lost to
// asterisks.
std::string fmtFWhole(double value, int width, int decimals);
std::string name8(const std::string& word);

} // namespace vetch
