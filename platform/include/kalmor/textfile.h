// Text files as the suite writes them: one byte one column (Latin-1), lines
// ended by CR LF; CR LF, LF or a lone CR end a line when reading.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// All lines of a file without their ends. A last line without an end counts;
// a final line end makes no extra empty line.
std::vector<std::string> readLines(const std::string& path);

// Writes lines with CR LF after each (atomically, see writeFileAtomic).
void writeLines(const std::string& path, const std::vector<std::string>& lines);

// The lines of a file's bytes as readLines takes them, and the bytes of lines
// as writeLines writes them: for a writer that reads the file it writes
// back through readToRewrite and rewriteFile (fs.h).
std::vector<std::string> textLines(const std::string& bytes);
std::string linesText(const std::vector<std::string>& lines);

// Writes lines in the place of a file the writer read before (an editor
// saving what it loaded, a history gaining a line): as writeLines, with
// readToRewrite's refusal of a link another user could have planted and
// rewriteFile's rights, never wider than those of the file replaced.
void rewriteLines(const std::string& path, const std::vector<std::string>& lines);

// An editor's file, loaded and later saved. The load reads it as a
// rewriting writer does (a link another user could have planted refused,
// as readToRewrite, fs.h) and remembers which file it was; the save writes
// only in the place of that same file (the same file of the same owner;
// or nothing, the file removed since), with rights never wider than its
// own. A file put in its place meanwhile (his plain file for the link,
// another file for the user's) is refused with 75 ("file <path>: not the file the editor
// loaded, not written") and left as it is. A path never loaded is saved as
// rewriteLines saves it.
std::vector<std::string> readLinesToEdit(const std::string& path);
void saveEditedLines(const std::string& path, const std::vector<std::string>& lines);
// The tag of TextReader's editor load.
struct ToEdit {};
inline constexpr ToEdit toEdit{};

// Line-by-line reading with end-of-file tests as the programs use them.
// The file is read a block at a time, so a large one is never held whole;
// a UTF-8 byte-order mark before the first line and an old end-of-file
// mark (1A hex) as the last byte are not part of the text.
class TextReader {
public:
    explicit TextReader(const std::string& path);   // raises 53 / 76
    // An editor's load, as readLinesToEdit loads: for saveEditedLines.
    TextReader(const std::string& path, ToEdit);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    bool eof() const;                 // true when no byte is left
    std::string lineInput();          // raises 62 when read at end of file
    // The same line without a copy; valid until the next line is read.
    std::string_view lineView();
    int lineNumber() const { return line_; }   // lines read so far

private:
    void start();          // sizes the buffer and skips the marks before the first line
    bool fill() const;     // reads on behind the unread bytes; false at the end
    void settle() const;   // reads until a byte is known to be text, or the end

    int fd_ = -1;
    std::string native_;
    mutable std::string buf_;
    mutable size_t pos_ = 0, end_ = 0;
    mutable bool atEnd_ = false;
    int line_ = 0;
};

// What print-to-column does when the current line already reaches the column.
enum class TabRule {
    NewLine,   // go on at that column of the next line (the classic rule)
    OneBlank,  // write one blank so the field never touches the text before it
};

class FolderLock;

// Writes text with column placement; tracks the current column (1-based).
class TextWriter {
public:
    enum Mode { Output, Append };
    TextWriter(const std::string& path, Mode mode = Output);   // raises 76 / 70 / 75
    // Append while the caller holds the folder's lock (`held`, a FolderLock
    // of `path`), so that what he read under it still holds when his lines
    // go in: the writer takes no lock of its own, which would wait for his.
    TextWriter(const std::string& path, const FolderLock& held);
    ~TextWriter();                                              // closes, ignoring errors
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    TextWriter& write(const std::string& text);
    TextWriter& tab(int column, TabRule rule = TabRule::NewLine);   // move to column (1-based)
    TextWriter& endLine();                                          // CR LF
    TextWriter& line(const std::string& text) { return write(text).endLine(); }
    int column() const { return col_; }
    void close();                                                   // raises 61 / 57

private:
    std::FILE* f_ = nullptr;
    int col_ = 1;
    std::string path_;
    std::string tmp_;   // Output: the temporary file renamed over path_ at close
    std::unique_ptr<FolderLock> lock_;   // Append in a team's folder, or replacing another user's file

    void open(const std::string& path, Mode mode, bool locked);
    void openToAppend(const std::string& path, const std::string& native, bool locked);
};

} // namespace plat
