// A sandbox with the suite's INI files installed and the eight folders on
// drive D, for the input builder's tests.
#pragma once

#include "shellTestSupport.h"

#include "ErrorHandler.h"
#include "inputBuilder.h"

#include <chrono>
#include <initializer_list>

namespace buildertest {

using namespace shelltest;

class BuilderTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        installIni();
        writeGoodPaths();
        ASSERT_TRUE(desk::InitializeGolbals());
    }

    // kd_input.ini from lines, with CR LF.
    void inputIni(std::initializer_list<std::string> lines)
    {
        std::string text;
        for (const auto& l : lines)
            text += l + "\r\n";
        spit(windows / "kd_input.ini", text);
    }
    std::string inputIniText() const { return slurp(windows / "kd_input.ini"); }

    // A folder under drive D, made, in drive form with its closing "\".
    std::string folderD(const std::string& rel)
    {
        fs::create_directories(driveD / rel);
        std::string f = "D:\\" + rel + "\\";
        for (char& c : f)
            if (c == '/')
                c = '\\';
        return f;
    }
    fs::path native(const std::string& rel) const { return driveD / rel; }

    // A file of `rel` on drive D written with the modification time
    // `seconds` after a fixed instant.
    void stamped(const std::string& rel, int seconds)
    {
        static const auto base = fs::file_time_type::clock::now() - std::chrono::hours(24);
        spit(driveD / rel, "x\r\n");
        fs::last_write_time(driveD / rel, base + std::chrono::seconds(seconds));
    }
};

} // namespace buildertest
