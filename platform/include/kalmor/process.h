// Starting programs. Never through a shell: a program and an argument list.
// Our programs are found case-insensitively; a trailing ".exe" is dropped.
// The current drive is handed to the child through $KALMOR_CURDRIVE.
#pragma once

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

// Starts without waiting. False when it could not be started.
bool startDetached(const std::string& program, const std::vector<std::string>& args);

} // namespace plat
