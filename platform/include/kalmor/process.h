// Starting programs. Never through a shell: a program and an argument list.
// Our programs are found case-insensitively; a trailing ".exe" is dropped.
// The current drive is handed to the child through $KALMOR_CURDRIVE, the
// window it is started from through kOpenerVariable (placement.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat {

// The native path of a program given in drive form, native form or as a bare
// name (looked up in the caller's folder, its Programs\ folder, then PATH).
// Empty when it is not found.
std::string findProgram(const std::string& program);

// Starts and waits without a time limit. Returns the exit code, or -1 when the
// program could not be started (the caller decides whether to report it).
int runAndWait(const std::string& program, const std::vector<std::string>& args);

// While runAndWait waits on the thread that set it, `keepDrawn` runs every
// few milliseconds (at least once): the window layer draws the program's
// windows there (a menu that started the wait closes, a window uncovered is
// drawn again) without taking any input or running anything else of the
// program. None set: the wait just blocks.
void setWaitPainter(std::function<void()> keepDrawn);

// Starts without waiting. False when it could not be started.
bool startDetached(const std::string& program, const std::vector<std::string>& args);

// What became of a program handed a file: it could not be started, it
// ended with a failure within the grace time (a file opener that finds no
// program for the file does), or it is running or ended well.
struct HandOverResult {
    bool failed = false;
    std::string reason;   // why, in words: "not found", "ended with code 3: <its error output>"
};

// Starts a program that opens a file and watches it for `graceMs`
// milliseconds: long enough to hear an opener's refusal, short enough not to
// hold the window. A program still running then is left to run.
HandOverResult handOver(const std::string& program, const std::vector<std::string>& args, int graceMs = 5000);

// Whether the desktop has a program that opens text files: the desktop
// entry `xdg-mime query default text/plain` names (within `timeoutMs`),
// found in the XDG data folders, and for an entry that runs in a terminal a
// terminal to run it in. Without one the system opener has nothing to open
// a text file with (it tries a terminal editor and fails, or hangs).
bool desktopOpensText(int timeoutMs = 5000);

// Whether `program` (drive form, native or a bare name) is the system's
// file opener, which opens a file with the desktop's program for its type.
bool isSystemOpener(const std::string& program);

} // namespace plat
