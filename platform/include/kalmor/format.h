// Number and text formatting independent of the locale.
#pragma once

#include <optional>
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
// object is made. The desktop's way of writing numbers, taken from the
// environment as the program started, stays known to the number fields
// (desktopNumberWriting).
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

// A text of the suite as a window shows it, in UTF-8. The suite's texts keep
// one byte a character (Latin-1, as its files do), but the names the file
// system gives (a folder's, a file's, a path's) are in its encoding, UTF-8,
// and one message often holds both ("Can not write D:\ŁÓDŹ\NET.INP" beside a
// point name read from a file). So: a run of bytes that is a well-formed
// UTF-8 character of two bytes or more is a letter of a name and shown as
// such; every other byte is one Latin-1 character. (Latin-1 text reads
// otherwise only where a capital with an accent, "ß" or a small "à".."ô"
// stands right before one of the signs "¡".."¿" or a control byte.)
std::string shownText(std::string_view bytes);
// The letters of a name of the file system that a file of the suite, one
// byte a character, cannot write as the file system spells them: each
// letter that shownText reads as a name's letter (two bytes or more), each
// once in the order they first stand. None: the name's bytes are its text,
// and a file that names it finds it again.
std::vector<std::string> nameLettersOfManyBytes(std::string_view name);
// Letters named in a refusal: "\"Ł\", \"ó\"".
std::string quotedLetters(const std::vector<std::string>& letters);

// How the desktop's language writes a number: its decimal sign and its
// thousands separator, in UTF-8 ("," and "." in German, "," and U+202F in
// French, "." and U+2019 in Swiss German, "." and "," in English).
struct NumberWriting {
    std::string decimal = ".";
    std::string thousands;
};
// The desktop's: the C library's LC_NUMERIC where the program keeps the
// desktop's; else (the programs set it to "C" for the files) the one
// useFileNumbers found, taken from the environment the program was started
// with (LC_ALL, LC_NUMERIC, LANG), or that environment's.
NumberWriting desktopNumberWriting();

// What a number field holds: its whole text as the number the files keep
// (the point, no grouping), when the text is one number, and none when it
// is not. A number is taken as the fields show it ("1.5", "-0.015", "1e3":
// a point alone is the decimal point, whatever the desktop) or as the
// desktop writes it, with its decimal sign and its thousands grouped by its
// own separator or by blanks (U+0020, U+00A0, U+202F) or an apostrophe ("'",
// U+2019), which no desktop reads as a decimal sign: "1.500,25" is 1500.25
// in German, "6 372 508,025" 6372508.025 in French, "1'500.25" 1500.25 in
// Swiss German and "1,500.25" in English. A single comma without a point is
// the decimal comma on every desktop ("1,5" is 1.5), except where the
// desktop groups by commas and the text is a grouping ("1,500" in English
// is refused: it reads as 1500 there and as 1.5 elsewhere). A text that
// reads as another number on another desktop than its own is refused
// ("1,500.25" in German). Blanks around the number are no part of it.
// `typed` is UTF-8; a Latin-1 no-break space (byte A0) is taken too.
std::optional<std::string> numberFieldText(std::string_view typed, const NumberWriting& desktop);
std::optional<std::string> numberFieldText(std::string_view typed);   // on the desktop's
// The same as a value (finite).
std::optional<double> numberFieldValue(std::string_view typed);
// Whether a number field is left as its form showed it (blanks around the
// text aside). Such a field keeps the exact value it was shown from, which
// the text may round ("0.000008" of 0.0000075, "0.000000" of 0.0000004):
// read back, it would store the rounded figure without a word. Only a field
// the user changed holds what its text reads.
bool leftAsShown(std::string_view text, std::string_view shown);
// What a whole-number field holds: its whole text as the whole number the
// files keep ("1000": digits, a minus, no grouping), when the text is one,
// and none when it is not. Digits grouped by thousands are one number where
// the desktop groups by that sign ("1.000" is 1000 in Italian and German,
// "1'000" and "1" U+2019 "000" everywhere, "1,000" in English, "1 000" in French);
// a text with a fraction or an exponent is none ("2,5", "1.5", and "1.000"
// on a desktop whose decimal sign is the point), as is one out of range.
std::optional<std::string> wholeNumberFieldText(std::string_view typed, const NumberWriting& desktop);
std::optional<std::string> wholeNumberFieldText(std::string_view typed);   // on the desktop's
// The same of any number of digits ("99999999999999999999"), for a reader
// that judges the magnitude itself.
std::optional<std::string> wholeNumberDigits(std::string_view typed);   // on the desktop's
// The same as a value.
std::optional<long long> wholeNumberFieldValue(std::string_view typed);
// Whether `letter` (one UTF-8 character) is one a number field's text is
// made of: a digit, a sign, a decimal sign or a thousands separator.
bool numberFieldLetter(std::string_view letter);
// The box of a number field refusing a text that is no number
// (`numberFieldText` gave none), naming the field and quoting the text.
inline constexpr const char* kNumberRefusedTitle = "Invalid Number";
// `then` says what came of it ("Nothing was pasted.", "Nothing was saved.").
std::string numberRefusedText(const std::string& field, const std::string& text,
                              const std::string& then = "Nothing was pasted.");
// The box of a whole-number field refusing a text that is no whole number
// (`wholeNumberFieldText` gave none).
std::string wholeNumberRefusedText(const std::string& field, const std::string& text,
                                   const std::string& then = "Nothing was saved.");
// What a whole-number field can hold: the least and the most whole number
// that the member it is stored in, and the file that member is written to,
// carry. A field's whole number beyond them is refused, never cut to fit.
struct WholeNumberRange {
    long long least;
    long long most;
};
// An int's, which most whole-number fields are stored in.
inline constexpr WholeNumberRange kIntRange{-2147483647LL - 1, 2147483647LL};
// Why a whole-number field refuses its text (UTF-8), naming the field and
// quoting the text as typed: it is no whole number on the desktop ("The
// Iteration Limit "2,5" is not a whole number.  Nothing was saved.") or one
// beyond what the field holds ("The Pos "100" is not a whole number from -9
// to 99.  Nothing was saved."); empty when the field holds it.
std::string wholeNumberRefusal(const std::string& field, const std::string& typed, const WholeNumberRange& holds,
                               const std::string& then = "Nothing was saved.");

} // namespace plat
