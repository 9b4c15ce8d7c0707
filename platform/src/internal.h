// Helpers shared by the platform sources; not part of the public interface.
#pragma once

#include "kalmor/fs.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plat::detail {

// One parsed INI file: sections in file order, each with its key lines.
struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
};
std::vector<IniSection> parseIni(const std::string& bytes);

// Splits text into lines at CR LF, LF or a lone CR; a final line end makes
// no extra line; a final end-of-file mark (Ctrl-Z) is dropped.
std::vector<std::string> splitLines(const std::string& bytes);

bool nativeExists(const std::string& native);     // follows links
bool nativeIsDir(const std::string& native);
std::string nativeParent(const std::string& native);
std::string nativeLeaf(const std::string& native);

// The suite's error number for a failed open/create of `native`: a missing
// parent folder is 76, a missing file 53.
[[noreturn]] void raiseFor(int e, const std::string& native);
// Raises 76 for the file at `native` whose folder is not there, naming both.
[[noreturn]] void raiseFolderMissing(const std::string& native);

// The UTF-8 byte-order mark some editors put before a text file's first line.
inline constexpr const char* kBom = "\xEF\xBB\xBF";
// Bytes of text without the byte-order marks before the first line.
std::string withoutBom(std::string bytes);

// True when a file of the user's own that is there may not be replaced: no
// write permission, or no write bit at all (a read-only file stays
// read-only even for root). Another user's file is never read-only to the
// user: it is replaced or refused by the rules of another user's file.
bool readOnlyTarget(const std::string& native);

// Whether a file owned by `owner` is the user's own: the user the program
// runs as made it. In a folder others may write to, a file of another owner
// under one of the suite's names is none the suite made for this user
// (docs/platform.md, "Another user's file"); this is the one place that
// decides it.
bool ownedByUser(unsigned owner);
// Renames the complete temporary file `tmp` over `target`; where only the
// rename is refused and `target` is a team's file in a sticky folder
// (teamfile::writtenInPlace), copies `tmp` into it instead and removes
// `tmp`. Returns 0 or the errno that stopped it.
int installTemp(const std::string& tmp, const std::string& target);
// The rights a file written in the place of `native` gets: those of the
// user's own plain file there, without set-ID bits and never wider than the
// user's default (umask); else (another user's file, a link, nothing) the
// user's default rights of a new file.
unsigned keptRights(const std::string& native);
// `native` in drive form when a drive holds it, as the user knows it; else
// as it is.
std::string shownName(const std::string& native);
// The refusal of another user's file, naming him (userName): "file <shown>:
// another user's file (<name>'s), not <what> of the user's own"; "link"
// for "file" where his is a link.
std::string notUsersOwn(const std::string& shown, const std::string& what, unsigned owner, bool link = false);
// The user `uid` as a refusal names him: his login name, or "uid <n>" for
// a number without an account. The one lookup of a user's name.
std::string userName(unsigned uid);
// The refusal of a link in the place of a file written to: "file <shown>:
// another user's link (<name>'s), not a file to write to", or for the
// user's own link "file <shown>: a link, not a file to write to".
std::string linkRefused(const std::string& shown, unsigned owner);
// refusedWrite (fs.h) of a native path; raises it with 70 for a refusal
// (EACCES, EPERM), else as raiseErrno does.
std::string refusedWrite(const std::string& native, int err);
[[noreturn]] void raiseRefusedWrite(int err, const std::string& native);
// syncFolder (fs.h) of a native folder.
void syncFolder(const std::string& native);

// Creates the temporary file a writer fills before renaming it over `target`
// (".kalmor-XXXXXX" beside it, short whatever the target's name), locked for
// as long as the descriptor is open, after removing the leftovers of writers
// that no longer run.
// Returns the descriptor and sets `tmp`; raises as an open of `target` would.
int createTemp(const std::string& target, std::string& tmp);

// Opens `native` to read it whole: a folder is 75, and so is anything but a
// plain file (a pipe, a device) or a file larger than `limit`, with a
// message naming `shown` (and a larger file's `kind`, "INI " say); otherwise
// as an open of the file raises.
// Without `followLink` a link in the file's place is not opened (ELOOP).
int openForReading(const std::string& native, const std::string& shown, std::int64_t limit = kLargestFile,
                   const std::string& kind = {}, bool followLink = true);
// The message of a file refused as larger than any of its kind.
std::string tooLargeToRead(const std::string& shown, std::int64_t limit, const std::string& kind);
// Reads a file whole through openForReading.
std::string readWhole(const std::string& native, const std::string& shown, std::int64_t limit,
                      const std::string& kind);
// Reads what is left of an open file and closes it; `native` names it in errors.
std::string readOpened(int fd, const std::string& native);

// Whether a link at `native` owned by `linkOwner` may be another user's: it
// is not the user's own, or its folder is not the user's own or others may
// write to it (a group other than the user's private group included).
bool plantable(const std::string& native, unsigned linkOwner);
// Opens `native` as readToRewrite reads it (a link another user could have
// planted refused); -1 when no file is there.
int openToRewrite(const std::string& native, const std::string& shown, std::int64_t limit = kLargestFile,
                  const std::string& kind = {});
// readToRewrite (fs.h) of a native path, `shown` in messages, a file larger
// than `limit` refused as one of `kind`.
FileToRewrite readToRewrite(const std::string& native, const std::string& shown, std::int64_t limit,
                            const std::string& kind);

// Opens `native` to append to it, creating it when missing: anything but a
// plain file (a pipe, a device) is refused with 75 and a message naming
// `shown`, never waited on; otherwise as an open of the file raises.
int openForAppending(const std::string& native, const std::string& shown);

// The file to read for `native`: while a change of its folder's file set is
// committed but not yet installed (a writer killed, or still at work), the
// new file the journal names, so a reader that cannot settle the folder
// sees the whole new set; otherwise `native` itself.
std::string asJournalSays(const std::string& native);

// Writes `bytes` to a temporary file beside `native` and renames it over it
// (keeping the replaced file's permissions, narrowed to `widest`).
void atomicWrite(const std::string& native, const std::string& bytes, unsigned widest = 07777);

// Remembers which file an editor loaded at `native` from its open
// descriptor (-1: none was there), for saveEditedLines (textfile.h).
void rememberLoaded(const std::string& native, int fd);

// The home folder of the user.
std::string homeDir();

// ASCII upper case of one byte.
inline char up(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

} // namespace plat::detail
