// The one rule of a team's files: which folders a team shares and which of
// a co-worker's files in them the user may write. POSIX only, so that the
// libraries below the platform (the run's files, the point database) ask
// the same as the platform's writers (docs/platform.md, "A team's folder").
#pragma once

#include <functional>
#include <string>
#include <sys/stat.h>

namespace teamfile {

// Whether a folder is a team's: its owner and its group may write it,
// others may not (2775, 3775: sticky or not, setgid or not). A folder
// everybody may write to (1777, as the system's temporary folder) is
// nobody's team.
bool teamFolder(const struct stat& folder);

// Whether the user `user` is a member of the group `group` as the group
// database gives its members: listed in the group, or of it as his primary
// group.
bool memberOf(uid_t user, gid_t group);

// Whether `gid` is the user's private group: his own primary group, named
// as he is and listing no other member. Where every user has one, his
// folders are group-writable (umask 002) and yet nobody else's: no team's
// files are made there.
bool privateGroup(gid_t gid);

// Whether `file` (looked at itself, never through a link) in `folder` is a
// co-worker's file: another user's plain file of one name (no second name
// elsewhere that a write in place would change too), of the folder's
// group, which others may not write, whose owner is a member of that
// group, in a team's folder whose group the user belongs to. Whether the
// group may write it is left open: a member of umask 022 leaves his files
// to the others to read only.
bool membersFile(const struct stat& folder, const struct stat& file);
// membersFile of the file at the native path `path` and its folder.
bool membersFile(const std::string& path);

// Whether `file` in `folder` is a co-worker's file of the team, which the
// user writes as his own: a member's file (membersFile) that the group
// may write.
bool teamsFile(const struct stat& folder, const struct stat& file);

// teamsFile of the file at the native path `path` and its folder; false
// when either cannot be looked at.
bool teamsFile(const std::string& path);
// teamsFile of the file `file` (an open file's fstat) found at `path`.
bool teamsFile(const std::string& path, const struct stat& file);

// Whether a file written in the place of `path` must be written into it:
// a team's file in a folder whose sticky bit leaves the renaming over it
// to its owner and the folder's (the user is neither, nor root).
bool writtenInPlace(const std::string& path);

// Makes the folder at the native path `path`, which the user has just
// made, the team's where its parent is a team's folder: its group may
// write it as the user may (his rights copied to the group, as a shared
// repository's folders are), its setgid bit kept, whatever the user's
// umask. A folder of another group, or anywhere else, is left as made.
// Returns 0 or the errno that stopped it.
int shareNewFolder(const std::string& path);

// Makes the plain file open as `fd`, the user's own, which he is writing in
// the folder at the native path `folder`, the team's where that folder is a
// team's whose group he belongs to: of the folder's group, and its group
// given the owner's rights whatever his umask, as the team's folders are,
// so that another member may change it in place where the folder forbids
// replacing it. The group's read and execute rights stay within `widest`
// (a rewrite or a copy is never readable by more than what it was made
// of); its write right is the owner's. Anything else is left as it is.
// Returns 0 or the errno that stopped it.
int shareNewFile(int fd, const std::string& folder, mode_t widest = 0777);
// shareNewFile in the folder `folder` looked at (its stat).
int shareNewFile(int fd, const struct stat& folder, mode_t widest = 0777);

// Whether the user may hold a lock of the folder `folder` (lockFolder, and
// the locks of its names): in a team's folder only root and the team's
// members as the group database gives them, whoever made its lock file
// (a former member still owns the lock file he made while in the team);
// anywhere else everybody who may open it.
bool mayLock(const struct stat& folder);

// The words of a team's folder's lock refused to a user outside the team
// (lockFolder's EPERM) after "The folder <folder>", naming the team: " is
// its team's (group <name>): the user is no member of it and changes
// nothing there."
std::string notOfTheTeam(const std::string& folder);

// Puts the bytes of the complete, flushed file `staged` into the team's
// file at `path` in place (same file, its owner and rights kept): opened
// without following a link and looked at again, so only a file that still
// is the team's is written; written in one call, cut to the new length,
// flushed. Returns 0 or the errno that stopped it (EPERM where `path` is no
// longer a team's file); `staged` is left as it is.
int copyInPlace(const std::string& staged, const std::string& path);

// The lock the programs of the suite share on a folder while they change
// its files (and the point database's readers while they read it): a
// `flock`, exclusive or shared, on the folder itself, or in a team's folder
// on its lock file ".kalmor-lock", which only the team may open (made
// 0660 of the folder's group whatever the maker's umask), so that an
// account that may read the folder but not write it can never hold the
// team up. Such an account gets no lock (`fd` -1 and 0 returned): it
// changes nothing there, and what it reads is put in place by renames.
// An account outside the team (mayLock) gets none either, whoever made the
// lock file: a reader reads as above, and one that would change the folder
// and may still write it (a former member whose program kept the group)
// gets EPERM, so that it changes nothing there unlocked.
// A wait says nothing for two seconds; then `goOn` is asked, and again
// after each two seconds more: false (or no `goOn`) stops the wait with
// ECANCELED. Returns 0 with `fd` holding the lock (closing it lets go), or
// the errno that stopped it.
int lockFolder(const std::string& folder, bool exclusive, const std::function<bool()>& goOn, int& fd);

// The words of a wait for a folder's lock that the user cancelled, after
// "The folder <folder>"; whoever passes the failure on tells it by them.
inline constexpr const char* kLockWaitCancelled = " is being changed by another program: waiting for it was cancelled";

// Tries `attempt` until it answers anything but EWOULDBLOCK, as a wait for
// a folder's lock goes on: every two seconds of it asks `goOn`, false (or
// none) stopping it with ECANCELED. Returns what `attempt` answered last.
int waitFor(const std::function<int()>& attempt, const std::function<bool()>& goOn);

// Changes the lock `fd` of lockFolder to exclusive or shared, waiting as
// lockFolder does. Returns 0 or the errno that stopped it.
int relockFolder(int fd, bool exclusive, const std::function<bool()>& goOn);

} // namespace teamfile
