// Drive-form paths.
//
// Inside the programs and in every file the suite writes, paths keep the
// drive form "D:\KALMOR\INIT\". One resolver turns them into native paths at
// every file-system call. A drive letter maps to a folder through [Drives] in
// drives.ini in the Windows directory (defaults: C is the user's home folder,
// Z is "/"). A path starting with "\" is on the current drive; a path with
// neither drive nor leading "\" is relative to the working folder.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace plat {

// The Windows directory in drive form, ending in "\": $KALMOR_WINDIR, else
// $XDG_CONFIG_HOME/kalmor, else ~/.config/kalmor; created when missing.
std::string windowsDir();
std::string windowsDirNative();

// The folder of the running executable, drive form, ending in "\".
std::string appPath();
std::string appPathNative();

// The root of the program folder (native): the folder of the running
// executable, or its parent when that is Programs\ or Zemo\.
std::string programFolderNative();

// The file name of the suite's shared library `name` ("sorel" ->
// "libkalmor-sorel.so"): what a program that loads one by name looks for in
// the program folder (or in Zemo\).
std::string libraryFileName(const std::string& name);

// The mapped drives, sorted by letter: (letter, native root without a final "/").
std::vector<std::pair<char, std::string>> drives();
// Re-reads drives.ini (after a test or a program changed it).
void reloadDrives();

// The current drive: inherited from the parent through $KALMOR_CURDRIVE,
// else the drive of the working folder, else C. Setting it also sets the
// variable, so programs started afterwards inherit it.
char currentDrive();
void setCurrentDrive(char letter);

// Drive form (or native) -> native path. Existing components are matched
// case-insensitively when the exact name does not exist; ".." is resolved.
// An unmapped drive raises error 68.
std::string toNative(const std::string& path);

// Native (or drive form, returned normalised) -> drive form, by the longest
// matching drive root. A path under no root raises error 68.
std::string toDriveForm(const std::string& path);

// True when the file system takes `native` as a path by its length: no
// name in it over 255 bytes, the whole under 4096. Paths are otherwise taken
// at any length; this says why a path that is refused was.
bool nativePathFits(const std::string& native);

// True for "X:\..." or "X:" (any letter).
bool hasDrive(const std::string& path);
// True when the text looks like a native absolute path ("/...").
bool isNativeAbsolute(const std::string& path);

// Ensures a final "\" on a non-empty text.
std::string withBackslash(std::string path);

} // namespace plat
