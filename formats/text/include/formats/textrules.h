// The small text rules every file layout of the suite is read and written
// by: ASCII letter case, the two trims, the field at a column, placing a
// field at its column, the lenient word split with its one limit and the
// reading of a number word.
// One byte is one column; a NUL, a CR or a byte above 127 is text like any
// other. Standard library only.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace textrules {

// ---- Letter case: a to z only, every other byte as it stands.

char upperChar(char c);
char lowerChar(char c);
std::string upper(std::string_view s);
// Equal but for the case of those letters.
bool sameNoCase(std::string_view a, std::string_view b);
// A UTF-8 text (a name the system gives) as the suite's files hold text,
// one byte a character (Latin-1); a character beyond Latin-1, or a byte
// that is no UTF-8, becomes "?".
std::string latin1FromUtf8(std::string_view s);

// ---- Trimming. Two rules, each kept where its files have it:
// the column files (survey index, data-tree files, lists) trim blanks only,
// so a TAB belongs to the field; the run input's reader trims blanks and TABs.

std::string_view trimBlanks(std::string_view s);
std::string_view trimSpace(std::string_view s);
bool isSpace(char c);   // a blank or a TAB

// ---- The field at a column (1-based, `first` to `last` inclusive).

// The bytes of columns first..last as they stand; fewer where the line is
// shorter, none where it ends before `first`, `first` is 0 or `last` is
// before `first`.
std::string_view cols(std::string_view line, std::size_t first, std::size_t last);
// Those columns without their blanks.
std::string textAt(std::string_view line, std::size_t first, std::size_t last);
// Those columns without their blanks, in upper case: a name or a code.
std::string codeAt(std::string_view line, std::size_t first, std::size_t last);
// From a column to the line's end, without its blanks; none past the end.
std::string textFrom(std::string_view line, std::size_t column);

// ---- Placing a field at its column. Two rules, each kept where its files
// have it:
// placeAt, print-to-column (survey index, data-tree files): blanks up to
// `column`, or one blank when the line already reaches it, whatever the
// line ends in or the text begins with; column 0 or 1 on an empty line
// places at the start.
void placeAt(std::string& line, std::size_t column, std::string_view text);
// placeApart (the run input's layouts, whose right-aligned fields may begin
// with blanks): blanks up to `column`, then one blank only where the text
// would touch what stands before (neither side a blank); a column of 1 or
// less places at the line's end.
void placeApart(std::string& line, int column, std::string_view text);

// ---- Words: the lenient readers' split at blanks, TABs and commas, the
// words in their own letter case.

bool isWordSeparator(char c);

// The most words a line may have: the field tables of the readers hold 50.
constexpr std::size_t kMaxWords = 50;

// The first word of a line; none on a line of separators only.
std::string_view firstWord(std::string_view line);
// The words into `out`; their number, or kTooManyWords where a word beyond
// out.size() begins (`out` then holds the first out.size()).
constexpr std::size_t kTooManyWords = static_cast<std::size_t>(-1);
std::size_t splitWords(std::string_view line, std::span<std::string_view> out);

// The same into a vector: false where a word beyond `most` begins; `words`
// then holds the first `most`.
bool splitWords(std::string_view line, std::vector<std::string_view>& words, std::size_t most);

// ---- Numbers: a file's numbers have the decimal point, whatever the
// desktop's language.

// A whole word as the C library reads a number in its own "C" locale
// ("1.5", "+1.5", "1e3", "0x1p3", blanks before it): false where the word
// holds anything more, or no finite value within a double's normal range.
bool wholeNumber(std::string_view word, double& value);

} // namespace textrules
