// A sandbox with the suite's INI files installed and the eight folders on
// drive D, for the upload and reduction tests.
#pragma once

#include "shellTestSupport.h"

#include "ErrorHandler.h"
#include "fieldData.h"

#include <chrono>

namespace fieldtest {

using namespace shelltest;

class FieldTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        installIni();
        writeGoodPaths();
        ASSERT_TRUE(desk::InitializeGolbals());
    }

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

    void datatypes(const std::string& text) { spit(windows / "kd_datatype.ini", text); }

    // Sets the modification time of a file `seconds` after a fixed instant.
    static void stamp(const fs::path& p, int seconds)
    {
        static const auto base = fs::file_time_type::clock::now() - std::chrono::hours(24);
        fs::last_write_time(p, base + std::chrono::seconds(seconds));
    }
};

} // namespace fieldtest
