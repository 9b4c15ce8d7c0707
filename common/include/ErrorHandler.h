// The common error routine and the way front-end code uses it.
//
// Every procedure that can fail traps its run-time errors and hands them to
// ErrorHandler with "<module>-<procedure>"; the user's answer decides whether
// the failing statement runs again (0), is skipped (1) or the procedure is
// left (2, 3). Step() gives C++ code that meaning in one call.
#pragma once

#include "kalmor/errors.h"

#include <exception>
#include <functional>
#include <string>

// Shows the "Program Error" box, appends three lines to ERROR.LOG and
// returns 0 retry, 1 ignore, 2 cancel/no, 3 OK-only. Extends err's source.
int ErrorHandler(plat::RtError& err, const std::string& source);

// The error log of this program (decided once per program: the program
// folder, or the Windows directory when that folder cannot be written).
std::string ErrorLogPath();
// The choice ErrorLogPath makes: ERROR.LOG in programFolder when that
// folder (and a log already in it) can be written, else in windowsDir.
std::string ChooseErrorLogPath(const std::string& programFolder, const std::string& windowsDir);
// Puts this program's log elsewhere from now on (tests, a program whose
// folder is known to be read-only); an empty path decides afresh.
void SetErrorLogPath(const std::string& path);

enum class StepOutcome { Done, Skipped, Leave };

// Runs `step`; on a run-time error asks ErrorHandler: retry runs it again,
// ignore (1) goes on after it, any other answer leaves.
StepOutcome Step(const std::string& source, const std::function<void()>& step);

// The same with another routine in place of ErrorHandler (a caller that
// answers for the user, or a test giving the codes the boxes never offer).
using ErrorRoutine = std::function<int(plat::RtError&, const std::string&)>;
StepOutcome Step(const std::string& source, const std::function<void()>& step,
                 const ErrorRoutine& routine);

// Converts any exception to the RtError the handler shows.
plat::RtError toRtError(std::exception_ptr e);

// The one top-level catch of a program: runs body; an error nobody trapped
// reaches ErrorHandler with `source` and the program returns `failCode`.
int RunGuarded(const std::string& source, const std::function<int()>& body, int failCode = 1);
