// File-system operations on drive-form (or native) paths. Failures raise
// RtError with the suite's numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

enum class ListKind { Files, Dirs, All };

// Windows wildcard match, case-insensitive: "*", "?", "*.*" matches every
// name (also names without a dot), "SRV*.IDX", "*.99*".
bool wildMatch(const std::string& pattern, const std::string& name);

// The names (not paths) in the folder of `pattern` that match its last
// component, sorted by upper-cased name in byte order. Dot-files are hidden
// and never listed; "." and ".." are not listed. Dirs lists folders only,
// Files plain files only. A missing folder gives an empty list.
std::vector<std::string> listDir(const std::string& pattern, ListKind kind = ListKind::Files);

struct FileTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const FileTime&) const = default;
    auto operator<=>(const FileTime&) const = default;
};

// One name of a listing with what its one stat call told.
struct DirEntry {
    std::string name;
    bool isDir = false;
    FileTime time;              // local modification time
    std::int64_t size = 0;
};

// listDir with each name's kind, time and size, from one stat per name.
std::vector<DirEntry> listEntries(const std::string& pattern, ListKind kind = ListKind::Files);

bool exists(const std::string& path);
bool isDir(const std::string& path);
bool isFile(const std::string& path);

void makeDir(const std::string& path);            // one level; raises 75 if it exists, 76 if the parent is missing
// One level, where no folder is there: true when made, false when a folder
// is already there (another member's program may have made it a moment
// ago). Raises as makeDir for anything else, naming the folder.
bool makeDirIfMissing(const std::string& path);
void makeDirs(const std::string& path);           // all levels, no error if it exists
void removeDir(const std::string& path);          // empty folder only
void removeFile(const std::string& path);         // raises 53 when missing
void renameFile(const std::string& from, const std::string& to);   // raises 58 when `to` exists
void copyFile(const std::string& from, const std::string& to);     // overwrites `to`

FileTime fileTime(const std::string& path);       // local modification time
std::int64_t fileSize(const std::string& path);
FileTime now();

// The largest file a program of the suite reads whole; no file of the suite
// comes near it.
inline constexpr std::int64_t kLargestFile = std::int64_t(1) << 30;

// Reads / writes a whole file as bytes. Only a plain file of at most
// kLargestFile bytes is read: a folder, a pipe, a device or a larger file is
// refused with 75, never waited on.
std::string readFile(const std::string& path);
// Writes through a temporary file renamed over the old one, so a failure
// never leaves a half-written file; an existing file of another letter case
// is the one replaced. A read-only file is refused (70) and left as it is.
void writeFileAtomic(const std::string& path, const std::string& bytes);

// A file a writer reads and then writes back changed (an INI file, the bias
// file, the data file an upload appends to, the source of a backup): what
// was read, and the rights the file written back keeps.
struct FileToRewrite {
    bool present = false;   // false: there was no file, the writer makes one
    std::string bytes;
    unsigned mode = 0;   // the rights (07777 bits) of the file read
};

// Reads `path` as readFile does, for a writer that writes it back. A link in
// its place is read through only when it is the user's own in a folder of
// the user's own that nobody else may write to (a configuration kept behind
// a link keeps working); any other link, one another user could have
// planted (in a folder others may write to, or owned by someone else), is
// refused with 75, naming whose it is ("file <path>: another user's link
// (nobody's), not a file to write to"; the user's own "file <path>: a link,
// not a file to write to"), as the appenders refuse one: its target's bytes
// would otherwise be copied into the new file. A missing file (a dangling
// own link included) gives `present` false; anything else raises as
// readFile does.
FileToRewrite readToRewrite(const std::string& path);
// Writes `bytes` in the place of the file read, as writeFileAtomic does (a
// link is replaced, never followed), with rights never wider than those of
// the file read: a replaced file keeps its own, a link's replacement those
// of a new file narrowed to the file it led to.
void rewriteFile(const std::string& path, const FileToRewrite& old, const std::string& bytes);

// Whether the file at `path` (a link looked at itself, never followed) is
// the user's own: its owner is the user the program runs as. In a folder
// others may write to, another user's file under a name the suite uses
// (a list, a record of work begun) is none of the user's and is never
// taken for one. False when nothing is there.
bool isUsersOwn(const std::string& path);

// Whether the file at `path` (never followed) is a co-worker's file of a
// team in a team's folder, which the user writes as the team's: another
// user's plain file, which the folder's group may write, in a folder that
// only its owner and that group may write, the user being of the group
// (docs/platform.md, "A team's folder"). False when nothing is there.
bool isTeamsFile(const std::string& path);

// Whether the file at `path` (never followed) is a co-worker's file in a
// team's folder, whether or not the group may write it: another user's
// plain file of the folder's group that others may not write, whose owner
// is a member of the group, the user being of it too. His lines there are
// the team's to keep, though his umask 022 may leave the file for the
// user to replace rather than write.
bool isMembersFile(const std::string& path);

// The words of a write of the file at `path` (drive form or native) that the
// system refused with errno `err`, naming the file as the user knows it
// (drive form) and why: another user's file or link in its place, which in
// a folder others may write to only its owner (or an administrator) may
// replace ("file D:\RUN\NET.INP: another user's file (nobody's): only that
// user or an administrator may replace it"); the user's own read-only file;
// a folder the user may not write to; else the error's standard text.
std::string refusedWrite(const std::string& path, int err);

// The lock the programs of the suite share while they read, change and
// write a file (INI files, histories): an exclusive lock on the file's
// folder for the life of the object. Raises 70 when the folder can not be
// locked, so no update runs unlocked.
//
// With `OfName` it locks the file's name alone (a hidden lock file beside
// it, `.kalmor-lock-` and a number of the name), for a change that lasts
// long (a run and its listing) while other files of the folder are saved.
// It waits as the folder's lock does ("Folder In Use"). A user who may not
// write the folder changes nothing in it and holds no such lock: it is
// not taken (`held()` false), so he can never keep it from the team. The
// lock file is taken away when the lock is let go; one a killed program
// left is taken over, its lock having died with it.
class FolderLock {
public:
    struct OfName {};
    explicit FolderLock(const std::string& file);
    FolderLock(const std::string& file, OfName);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string lockFile_;   // native; empty for the folder's own lock
};

// Makes what was made, renamed or removed in the folder (drive form or
// native) reach the disk, so that a machine stopped later finds it: every
// durable write syncs its folder so. A file system whose folders have
// nothing to sync (several network and shared-folder ones answer EINVAL)
// has done it; a folder the user may not open for reading is passed over.
// Raises the error of any other failure.
void syncFolder(const std::string& folder);

// The working folder (native) of this process.
std::string workingDirNative();

namespace testhook {
// Called with the native path of the file a writer is about to put in
// place, just before its new file is renamed over it: a test stops a
// writer there. An empty hook removes it.
void setInstallHook(std::function<void(const std::string&)> hook);
} // namespace testhook

} // namespace plat
