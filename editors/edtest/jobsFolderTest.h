// The fixture of the editors' file tests: a sandbox whose drive D holds the
// folder D:\JOBS\, the error log inside the sandbox, and scripted answers.
#pragma once

#include "ErrorHandler.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace edtest {

class JobsFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.mapDrives({'D'});
        SetErrorLogPath((box.root() / "ERROR.LOG").string());
        testsupport::fs::create_directories(box.drive('D') / "JOBS");
    }
    void TearDown() override { SetErrorLogPath(""); }

    testsupport::fs::path native(const std::string& name) const { return box.drive('D') / "JOBS" / name; }
    void write(const std::string& name, const std::vector<std::string>& lines)
    {
        testsupport::writeBytes(native(name), testsupport::crlf(lines));
    }
    std::string read(const std::string& name) const { return testsupport::readBytes(native(name)); }
    bool exists(const std::string& name) const { return testsupport::fs::exists(native(name)); }

    testsupport::Sandbox box{"kalmor-editor"};
    const std::string Folder = "D:\\JOBS\\";
    plat::ScriptedUi ui;
    plat::ScopedUi scoped{&ui};
};

} // namespace edtest
