// The general module: small shared procedures that every front-end program
// of the suite compiles in, with identical behaviour everywhere. Paths are in
// drive form ("D:\KALMOR\INIT\"); INI names are bare, so the files live in
// the Windows directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kalmor/ini.h"

// False when the file could not be written: a caller that tells the user a
// value was saved looks at it.
bool WriteINI(const std::string& file, const std::string& section, const std::string& key,
              const std::string& value);
// Every key in one rewrite of the file, so that all land or none does.
// `error` receives the run-time error's number of a failed write, `said`
// its words: the file and why (plat::iniWriteAll).
bool WriteINIKeys(const std::string& file, const std::vector<plat::IniValue>& values, int* error = nullptr,
                  std::string* said = nullptr);
std::string ReadINI(const std::string& file, const std::string& section, const std::string& key);
// A value that is a path (a folder or a file), read whole.
std::string ReadINIPath(const std::string& file, const std::string& section, const std::string& key);

// Appends "\" to the caller's variable when missing (callers rely on it).
bool DirExists(std::string& path);
bool FileExists(const std::string& path);

// Starts a program with an argument list (never a shell command line) and
// waits for it without a time limit; a program that cannot be started makes
// the call return at once, silently. A screen that starts "<program> <path>"
// passes the program and the path apart: a path with blanks stays one
// argument and nothing in it reaches a shell. The user interface is not
// served while it waits.
void ShellAndWait(const std::string& program, const std::vector<std::string>& args = {});

// Hands a file to another program (an editor, a file opener) without
// waiting for it. When the program is missing or refuses at once, a box
// says which file could not be opened and why; false then.
// Where `program` is the system's file opener and the desktop has no
// program for text files, the box says so and how to name an editor.
bool HandFileOver(const std::string& program, const std::string& file);

// Opens a text file to be read (a listing, the error log) with `program`.
// Where the desktop has no program for text files, or `program` refuses
// it, the suite's own read-only text window shows it, so the command always
// shows the file.
void ViewTextFile(const std::string& program, const std::string& file);

int CharPosFromEnd(const std::string& text, const std::string& ch);
// Raises error 5 when FullName holds no "\" (Folder is then the whole name).
void SplitPath(const std::string& fullName, std::string& folder, std::string& fileName);
// parts[0] stays empty; returns n.
int SplitPathParts(const std::string& path, std::vector<std::string>& parts);
std::string AppPath();
// fields[0] stays empty; returns n; raises error 9 at a 51st field.
int Tokenize(std::vector<std::string>& fields, const std::string& line);
// The same fields as views into `line`, in their own letter case (Tokenize
// gives them in upper case); valid while `line` is.
int TokenizeViews(std::vector<std::string_view>& fields, std::string_view line);
// Tokenize's fields in their own letter case: numbers read from a line, so
// a garbled one is quoted as the file holds it.
int TokenizeAsWritten(std::vector<std::string>& fields, const std::string& line);
std::string ReplaceFirst(const std::string& text, const std::string& find, const std::string& replacement);
bool PrinterSetup(int& copies, int& fromPage, int& toPage);
// A folder chooser; the folder ends in "\", empty on cancel.
std::string OpenFileDialog(const std::string& initDir, const std::string& fileName, const std::string& title);
// Returns 1 when *cancel turned true during the delay (and resets it), else 0.
int Wait(long minutes, long seconds, bool* cancel = nullptr);
std::string WindowsDir();
std::string StripNull(const std::string& text);
