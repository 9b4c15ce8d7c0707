// Number and text formatting independent of the locale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Format masks: "0" a digit always shown, "#" a digit shown only when
// significant, "." the decimal point, "," thousands grouping, "@" a character
// place (text right-aligned in the width of the "@"s). Numbers round half
// away from zero. Examples: formatMask(3.14159,"##0.00000") == "3.14159",
// formatMask(-0.000004,"0.00000") == "0.00000" with no minus on a zero,
// formatMask(12,"#####0") == "12".
std::string formatMask(double value, const std::string& mask);
std::string formatMask(const std::string& text, const std::string& mask);

// Rounds half away from zero to `decimals` places and prints fixed.
std::string fixed(double value, int decimals);

std::string rightAlign(const std::string& text, size_t width);   // pads left; longer text unchanged
std::string leftAlign(const std::string& text, size_t width);    // pads right; longer text unchanged

// The leading decimal number of a text, after leading blanks ("  12.5abc" ->
// 12.5, "abc" -> 0, "1e3" -> 1000, "&H" forms are not read).
double val(const std::string& text);
// Strict parse of a whole token as a number.
bool parseNumber(const std::string& text, double& out);

// Upper / lower case and trimming of blanks (ASCII only: one byte one column).
std::string upper(std::string s);
std::string lower(std::string s);
std::string trim(const std::string& s);
std::string rtrim(const std::string& s);
std::string ltrim(const std::string& s);
bool iequals(const std::string& a, const std::string& b);

// Numbers in files have the decimal point, whatever the desktop's language.
// The application object takes the C library's number format from the
// environment (LANG, LC_ALL, LC_NUMERIC); the Qt platform layer's start-up
// sets it back to the point in every Qt program, once the application
// object is made.
void useFileNumbers();

// For its life, the C library of the calling thread writes and reads
// numbers with the decimal point, whatever the program's own locale: the
// run driver holds one around the engine, which prints its listing through
// the C library, so a caller in any locale gets the same listing.
class FileNumbers {
public:
    FileNumbers();
    ~FileNumbers();
    FileNumbers(const FileNumbers&) = delete;
    FileNumbers& operator=(const FileNumbers&) = delete;

private:
    void* before_;   // the thread's locale before (locale_t)
    void* own_;      // the one in force, freed at the end (locale_t)
};

// Dates and times: "MM/dd/yyyy", "HH:mm:ss", "yyyy", "dd-MMM-yy" and the
// like, with fixed English month names.
struct DateTime { int year, month, day, hour, minute, second; };
DateTime localNow();
std::string formatDateTime(const DateTime& t, const std::string& pattern);

// Latin-1 <-> UTF-8, for texts crossing to the window toolkit or the console.
std::string latin1ToUtf8(const std::string& s);
std::string utf8ToLatin1(const std::string& s);

// The letters of a UTF-8 text that the suite's files, one byte a character,
// cannot hold (beyond Latin-1), each once in the order they first stand; a
// byte that is no UTF-8 stands as U+FFFD. None: the text is kept whole.
std::vector<std::string> lettersBeyondLatin1(std::string_view utf8);
// A field's refusal of such letters, naming them, typed or (`pasted`) in a
// paste refused whole; in UTF-8, as the letters it names have no Latin-1
// form. Title and text.
inline constexpr const char* kLettersRefusedTitle = "Letters Refused";
std::string lettersRefusedText(const std::vector<std::string>& letters, bool pasted = false);

} // namespace plat
