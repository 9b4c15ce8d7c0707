// What the parts of the library share: texts and numbers in the files'
// masks, the kinds of point, and a folder's files as one operation sees them.
#pragma once

#include "DbError.h"
#include "marlbank.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marlbank::detail {

// ---- errors -------------------------------------------------------------
enum : int {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrSubscript = 9,
    ErrBadFileName = 52,
    ErrFileNotFound = 53,
    ErrInputPastEnd = 62,
    ErrPermissionDenied = 70,
    ErrPathNotFound = 76,
    ErrKeyUsed = 457,
};
[[noreturn]] void raise(int number);
// Maps an errno value; `folder` tells a missing folder (76) from a file (53).
// A refused write of the file `written` (native) names it and keeps the
// errno value for the caller that words it (DbError).
[[noreturn]] void raiseErrno(int e, bool folder = false, const std::string& written = {});

// Writes all of `bytes` to an open file; 0 or the errno value.
int writeAll(int fd, const std::string& bytes);

// ---- texts ----------------------------------------------------------------
std::string upper(std::string s);
std::string trim(std::string_view s);   // blanks only
// A name as every lookup compares it: trimmed and upper-cased.
std::string nameKey(std::string_view s);

// A number mask of the files ("#####0.00000", ".00000", "###0" ...): the value
// rounded half away from zero on its 15 significant digits.
std::string formatNumber(double v, std::string_view mask);
// The mask with `decimals` of its decimals; with none, its integer part
// ("0" when that is empty).
std::string withDecimals(std::string_view mask, int decimals);
int maskDecimals(std::string_view mask);
// The number in a field of `width` characters: with the mask's decimals
// where they fit, else rounded to as many as the field holds (`decimals`
// gives how many). Empty when its sign and integer digits alone do not fit,
// or it is no finite number.
std::string fitNumber(double v, std::string_view mask, size_t width, int& decimals);
// "@@@@" masks: right-aligned in `width`, a longer text whole.
std::string alignRight(const std::string& text, size_t width);
// "!@@@@@@@@": left-aligned in 8, a longer text whole.
std::string alignLeft(const std::string& text, size_t width);
// The number a field holds, blanks ignored; 0 when it holds none. A number
// beyond a double raises 6.
double val(std::string_view text);
// val rounded to the nearest whole number that fits 32 bits, else 6.
int32_t valLong(std::string_view text);

// ---- kinds ----------------------------------------------------------------
struct Field {
    double DBRecord::*member;   // nullptr for the date
    size_t column;              // 1-based
    size_t width;
    const char* mask;           // number mask
    size_t alignWidth;          // width of the "@" mask
};

struct Kind {
    std::string base;           // empty for an unknown kind
    int recordLength = 0;       // with CR LF
    std::vector<Field> fields;  // the Doubles the kind stores
};

// The kind's base name, record length and stored fields.
Kind GetFileBase(Dimension eType);

// Record text columns shared by every kind.
constexpr size_t kNameWidth = 8;
constexpr size_t kDateColumn = 9, kDateWidth = 7;
constexpr size_t kIdxLength = 16;
constexpr int32_t kCountLimit = 100000;   // the header's count field reads 5 digits
// The largest file read: a full database's largest file, the .DAT of IDEAL
// points, holds 99,999 records of 97 bytes (under 10 MB); the limit stands
// well above every file a database can grow to.
constexpr int64_t kLargestFile = int64_t(64) << 20;

// ---- a folder's files during one operation ---------------------------------

// A line of a file: where it starts and its length without the line end.
struct Line {
    size_t number = 0;   // from 0
    size_t offset = 0, length = 0;
};

// What the searches derive from a file's bytes once per operation (or unit)
// instead of once per name: the first line of each name (a list from its
// first line, an index from its second), and whether an index is made of
// whole 16-byte entries. Kept until the bytes are replaced.
struct Derived {
    bool names = false;
    std::unordered_map<std::string, Line> first;   // name key -> its first line
    size_t lines = 0;
    bool checked = false, whole = false;
};

class Store {
public:
    // Locks the folder (exclusively for writing, shared for reading) and
    // completes or discards what an interrupted operation left behind. A
    // wait for another program's lock asks `wait` every two seconds.
    Store(const std::string& folder, bool forWriting, const LockWait& wait);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::string& folder() const { return folder_; }
    // Whether the store holds the folder's lock. A reader who may not write
    // a team's folder holds none: he reads the files as the renames of a
    // change leave them, and asks `unchanged` whether his read was whole.
    bool locked() const { return !unlocked_; }
    // For a store without the lock: whether no change has begun and no file
    // read was replaced since the store was made, so what it read is one
    // state of the folder.
    bool unchanged() const;
    // For a store without the lock whose read a change crossed: waits a
    // little before the next try, asking `wait` as a wait for the lock
    // does once the tries have gone on for two seconds.
    void changedUnder(int attempt) const;
    bool forWriting() const { return writing_; }
    bool sameFolder(const std::string& folder) const;

    // The file's bytes as this operation left them; 53 when it is missing.
    const std::string& read(const std::string& name);
    bool exists(const std::string& name);
    // Replaces the file's bytes in this operation (creating it when missing).
    void put(const std::string& name, std::string bytes);
    // The bytes of a file read before, to change in place (an append costs
    // the record, not the file); the caller keeps `derived` in step.
    std::string& edit(const std::string& name);
    // What the searches derived from the file (read before) so far.
    Derived& derived(const std::string& name);

    // Puts every changed file in place as one; afterwards the store is empty.
    void commit();
    // Forgets every change.
    void discard();

private:
    struct File {
        std::string actual;   // the name on disk (an existing name of any case)
        bool present = false;
        bool changed = false;
        unsigned long long ino = 0;   // which file was read, for `unchanged`
        long long changedAt = 0;      // its status change, in nanoseconds
        std::string bytes;
        Derived derived;
    };
    File& load(const std::string& name);
    void waitForNoChange(const std::function<bool()>& goOn) const;
    // The folder as a refusal names it: without its final "/".
    std::string shownFolder() const;
    std::string resolve(const std::string& name) const;

    std::string folder_;
    bool writing_;
    int fd_ = -1;
    int lockFd_ = -1;
    LockWait wait_;
    unsigned long long dev_ = 0, ino_ = 0;
    bool ownsLock_ = false;
    bool unlocked_ = false;
    std::map<std::string, File> files_;
};

// ---- the file routines --------------------------------------------------
// Lines end with CR LF, LF or a lone CR; a final line end opens no line.
std::vector<Line> splitLines(const std::string& b);
// The file's names by their first line, built on first use; `header`: the
// first line is a header, never a name.
Derived& nameLines(Store& s, const std::string& file, bool header);
// An index is searched line by line and rewritten by 16-byte entry: the two
// agree only while every entry is a whole line of 14 characters.
bool wholeEntries(Store& s, const std::string& file);

struct Lookup {
    long line = 0;          // line number of the entry, 0 when not found
    int32_t record = 0;     // the point's newest record
    size_t offset = 0;      // where the line starts
    size_t length = 0;      // its text without the line end
};

int32_t GetDatCount(Store& s, const std::string& base);
int32_t GetIdxCount(Store& s, const std::string& base);
int32_t GetRefCount(Store& s, const std::string& fileName);
bool FindInList(Store& s, const std::string& base, const std::string& name);
std::vector<std::string> ReadList(Store& s, const std::string& base);
Lookup FindIndex(Store& s, const std::string& base, const std::string& name);
// The record texts of a point's chain, newest first (without CR LF).
std::vector<std::string> ReadHistory(Store& s, const Kind& kind, int32_t newest);
// A record text made into a DBRecord; `withRefs` sets UpdateRef and PrevRecord.
DBRecordPtr toRecord(const Kind& kind, const std::string& text, bool withRefs);

// The count header text (without its final "0" for .REF).
std::string countHeader(int recordLength, int32_t count, size_t width);
// The folder name of a path: its last component.
std::string folderName(const std::string& path);

} // namespace marlbank::detail

namespace marlbank {

// An operation on a folder of an open unit works in the unit; any other
// locks the folder for itself (a change lands when the operation ends).

template <class Op>
auto Databases::read(const std::string& path, Op op)
{
    if (unit_ && unit_->sameFolder(path))
        return op(*unit_);
    for (int attempt = 1;; ++attempt) {
        detail::Store s(path, false, wait_);
        if (s.locked())
            return op(s);
        // Read without the lock: again when a change crossed the read (a
        // file of two states may well look damaged).
        try {
            auto result = op(s);
            if (s.unchanged())
                return result;
        } catch (const DbError&) {
            if (s.unchanged())
                throw;
        }
        s.changedUnder(attempt);
    }
}

template <class Op>
auto Databases::write(const std::string& path, Op op)
{
    if (unit_ && unit_->sameFolder(path))
        return op(*unit_);
    detail::Store s(path, true, wait_);
    auto result = op(s);
    s.commit();
    return result;
}

} // namespace marlbank
