// A sandbox for the runner's tests: drive D holds D:\SURV\ADJUST\, the
// driver is the stand-in library, and what it does comes from a control file.
#pragma once

#include "shellTestSupport.h"

#include "ErrorHandler.h"
#include "tarnRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace runnertest {

using namespace shelltest;

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string l = text.substr(from, end - from);
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        out.push_back(l);
        from = end + 1;
    }
    return out;
}

class RunnerTest : public Sandbox {
protected:
    fs::path adjust, control, log;
    const std::string input = "D:\\SURV\\ADJUST\\NET.INP";

    void SetUp() override
    {
        Sandbox::SetUp();
        SetErrorLogPath((root / "ERROR.LOG").string());
        adjust = driveD / "SURV" / "ADJUST";
        fs::create_directories(adjust);
        spit(adjust / "NET.INP", "TITLE LINE\r\n\r\n  PROJECT = NET1\r\n     TASK = ALIGN\r\n\r\nTheodolite Stations\r\n");
        control = root / "standin.txt";
        log = root / "standin.log";
        ::setenv("RUNNER_STANDIN", control.c_str(), 1);
        desk::DriverLibrary() = STANDIN_LIBRARY;
        desk::SuiteProgramFolder().clear();
        desk::TarnForm::Forget();   // each test a new session
    }

    void TearDown() override
    {
        ::unsetenv("RUNNER_STANDIN");
        desk::DriverLibrary() = STANDIN_LIBRARY;
        Sandbox::TearDown();
    }

    // The stand-in's instructions; its calls are logged to `log`.
    void driverDoes(const std::string& instructions)
    {
        spit(control, "log " + log.string() + "\n" + instructions);
        fs::remove(log);
    }
    std::vector<std::string> calls() const { return lines(slurp(log)); }
    // The stand-in's instructions, then the canned listing it leaves.
    void driverLeaves(const std::string& instructions, const std::string& listing)
    {
        spit(root / "canned.out", listing);
        driverDoes(instructions + "listing " + (root / "canned.out").string() + "\n");
    }

    // A form of the runner on the input, its next box answered OK.
    void ready(desk::TarnForm& form)
    {
        form.Load();
        form.SetInput(input);
        ui.script = {"OK"};
    }

    // The boxes shown, as "title|text".
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> out;
        for (const auto& s : ui.shown)
            if (s.kind == "msgbox")
                out.push_back(s.title + "|" + s.text);
        return out;
    }
};

} // namespace runnertest
