// The common error routine, its log, and the helpers that give its answers
// their meaning in C++.
#include "ErrorHandler.h"
#include "WriteNaming.h"
#include "basGeneral.h"

#include "DbError.h"

#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include <unistd.h>

#include <cstdio>
#include <new>
#include <stdexcept>

namespace {

constexpr const char* kLogName = "ERROR.LOG";
// At most 19 characters, so "Error : " always starts at column 20 of the
// same line and every error adds exactly three lines.
constexpr const char* kStampFormat = "MM/dd/yyyy HH:mm:ss";
constexpr int kLogColumn = 20;

// Decided at the first use, then kept. A function's static, so a path set
// while other files' globals are being made is not overwritten.
std::string& logPath()
{
    static std::string path;
    return path;
}

bool writableFolder(const std::string& folder)
{
    try {
        const std::string native = plat::toNative(folder);
        if (access(native.c_str(), W_OK) != 0)
            return false;
        const std::string log = plat::toNative(folder + kLogName);
        return access(log.c_str(), F_OK) != 0 || access(log.c_str(), W_OK) == 0;
    } catch (...) {
        return false;
    }
}

struct BoxKind {
    const char* text;    // nullptr: "Description : " and the error's own text
    plat::Buttons buttons;
};

// The common file errors get a text of their own and a choice; every other
// error is only acknowledged.
BoxKind boxFor(int number)
{
    switch (number) {
    case plat::ErrBadFileName:
        return {"File Name entered is illegal.", plat::Buttons::RetryCancel};
    case plat::ErrBadFileMode:
        return {"Can't open file for that type of access.  File may be Read Only.", plat::Buttons::RetryCancel};
    case plat::ErrFileAlreadyOpen:
        return {"File is already open.", plat::Buttons::RetryCancel};
    case plat::ErrDeviceIO:
        return {"Internal disk error.", plat::Buttons::RetryCancel};
    case plat::ErrDiskFull:
        return {"Disk is full. Continue?", plat::Buttons::YesNo};
    case plat::ErrInputPastEnd:
        return {"File has a nonstandard end-of-file marker, or an attempt was made to read beyond the "
                "end-of-file marker.",
                plat::Buttons::RetryCancel};
    case plat::ErrDeviceUnavailable:
        return {"Device appears unavailable.", plat::Buttons::RetryCancel};
    case plat::ErrDiskNotReady:
        return {"Insert a disk in the drive and close the door.", plat::Buttons::RetryCancel};
    case plat::ErrPathNotFound:
        return {"Path doesn't exist.", plat::Buttons::RetryCancel};
    default:
        return {nullptr, plat::Buttons::OK};
    }
}

int answerCode(plat::Answer a)
{
    switch (a) {
    case plat::Answer::Retry:
    case plat::Answer::Yes:
        return 0;
    case plat::Answer::Ignore:
        return 1;
    case plat::Answer::Cancel:
    case plat::Answer::Abort:
    case plat::Answer::No:
        return 2;
    default:
        return 3;
    }
}

std::string descriptionOf(const plat::RtError& err)
{
    return err.description().empty() ? plat::errorDescription(err.number()) : err.description();
}

void appendToLog(const plat::RtError& err)
{
    // The routine is called from error handlers: a log that cannot be
    // written must not raise a second error there.
    try {
        plat::TextWriter log(ErrorLogPath(), plat::TextWriter::Append);
        log.write(plat::formatDateTime(plat::localNow(), kStampFormat))
            .tab(kLogColumn)
            .line("Error : " + std::to_string(err.number()));
        log.tab(kLogColumn).line("Description : " + descriptionOf(err));
        log.tab(kLogColumn).line("Source : " + err.source());
        log.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", kLogName, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: not written\n", kLogName);
    }
}

} // namespace

std::string ChooseErrorLogPath(const std::string& programFolder, const std::string& windowsDir)
{
    if (!programFolder.empty() && writableFolder(programFolder))
        return programFolder + kLogName;
    return windowsDir + kLogName;
}

std::string ErrorLogPath()
{
    if (logPath().empty()) {
        std::string app;
        try {
            app = AppPath();
        } catch (...) {
            // A program folder under no drive: the Windows directory serves.
        }
        logPath() = ChooseErrorLogPath(app, WindowsDir());
    }
    return logPath();
}

void SetErrorLogPath(const std::string& path) { logPath() = path; }

int ErrorHandler(plat::RtError& err, const std::string& source)
{
    const std::string base = err.source().empty() ? plat::programName() : err.source();
    err.setSource(base.empty() ? source : base + "-" + source);

    const BoxKind box = boxFor(err.number());
    std::string message = "Error : " + std::to_string(err.number()) + "\r\n\r\n";
    // A description of the error's own (the file a write failed on, the
    // line a reading stopped at) comes before the number's fixed question.
    if (box.text && !err.description().empty() && err.description() != plat::errorDescription(err.number()))
        message += err.description() + "\r\n\r\n";
    message += box.text ? std::string(box.text) : "Description : " + descriptionOf(err);
    message += "\r\n\r\nSource : " + err.source();

    const plat::Answer answer = plat::ui().msgBox(message, "Program Error", box.buttons,
                                                  plat::Icon::Exclamation, box.text != nullptr);
    const int code = answerCode(answer);
    appendToLog(err);
    return code;
}

plat::RtError toRtError(std::exception_ptr e)
{
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const plat::RtError& r) {
        return r;
    } catch (const marlbank::DbError& d) {
        // The point database's own number and text, with the library as
        // source; a refused write worded as every refused write is, naming
        // the file as the user knows it and whose it is.
        if (!d.path().empty() && d.systemError() != 0)
            return plat::RtError(d.number(), plat::refusedWrite(d.path(), d.systemError()), "marlbank");
        // A refusal naming a file, or a wait for a folder's lock that the
        // user cancelled naming the folder.
        for (const char* what : {"file ", "The folder "}) {
            const std::string named = what + d.path();
            if (d.path().empty() || d.description().rfind(named, 0) != 0)
                continue;
            try {
                return plat::RtError(
                    d.number(), what + plat::toDriveForm(d.path()) + d.description().substr(named.size()), "marlbank");
            } catch (const plat::RtError&) {
                // Under no drive: the path as it is.
            }
        }
        return plat::RtError(d.number(), d.description(), "marlbank");
    } catch (const std::bad_alloc&) {
        return plat::RtError(plat::ErrOutOfMemory, {}, plat::programName());
    } catch (const std::out_of_range&) {
        // The library's own wording ("vector::_M_range_check") means nothing
        // to the user; the standard description says it.
        return plat::RtError(plat::ErrSubscript, {}, plat::programName());
    } catch (const std::overflow_error&) {
        return plat::RtError(plat::ErrOverflow, {}, plat::programName());
    } catch (const std::invalid_argument&) {
        // A text that is no number (std::stod and kin).
        return plat::RtError(plat::ErrTypeMismatch, {}, plat::programName());
    } catch (const std::exception& x) {
        return plat::RtError(plat::ErrInvalidCall, x.what(), plat::programName());
    } catch (...) {
    }
    return plat::RtError(plat::ErrInvalidCall, {}, plat::programName());
}

void WriteNaming(const std::string& file, const std::function<void()>& write)
{
    try {
        write();
    } catch (const plat::RtError& e) {
        if (!e.description().empty() && e.description() != plat::errorDescription(e.number()))
            throw;   // names its file already
        throw plat::RtError(e.number(), "Can not write " + file + ": " + plat::errorDescription(e.number()),
                            e.source());
    }
}

StepOutcome Step(const std::string& source, const std::function<void()>& step,
                 const ErrorRoutine& routine)
{
    for (;;) {
        try {
            step();
            return StepOutcome::Done;
        } catch (const plat::ScriptError&) {
            throw;   // a test script that ran dry is the test's failure
        } catch (...) {
            plat::RtError err = toRtError(std::current_exception());
            switch (routine(err, source)) {
            case 0:
                continue;
            case 1:
                return StepOutcome::Skipped;
            default:
                return StepOutcome::Leave;
            }
        }
    }
}

StepOutcome Step(const std::string& source, const std::function<void()>& step)
{
    return Step(source, step, ErrorHandler);
}

int RunGuarded(const std::string& source, const std::function<int()>& body, int failCode)
{
    try {
        return body();
    } catch (...) {
        plat::RtError err = toRtError(std::current_exception());
        try {
            ErrorHandler(err, source);
        } catch (const std::exception& e) {
            // Even the box failed: the console is the last place left.
            std::fprintf(stderr, "Error %d: %s (%s); %s\n", err.number(), descriptionOf(err).c_str(),
                         err.source().c_str(), e.what());
        } catch (...) {
            std::fprintf(stderr, "Error %d: %s (%s)\n", err.number(), descriptionOf(err).c_str(),
                         err.source().c_str());
        }
        return failCode;
    }
}
