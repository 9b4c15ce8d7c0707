// The upload and reduction tests' sandbox (INI files installed, the eight
// folders on drive D), with what the input builder's tests add to it.
#pragma once

#include "fieldFixture.h"

#include "inputBuilder.h"

#include <initializer_list>

namespace buildertest {

using namespace shelltest;

// A text of lines, each ended with CR LF.
inline std::string lines(std::initializer_list<std::string> l)
{
    std::string s;
    for (const auto& x : l)
        s += x + "\r\n";
    return s;
}

class BuilderTest : public fieldtest::FieldTest {
protected:
    // kd_input.ini from lines, with CR LF.
    void inputIni(std::initializer_list<std::string> lines)
    {
        spit(windows / "kd_input.ini", buildertest::lines(lines));
    }
    std::string inputIniText() const { return slurp(windows / "kd_input.ini"); }
    fs::path native(const std::string& rel) const { return driveD / rel; }

    // A file of `rel` on drive D, modified `seconds` after a fixed instant.
    void stamped(const std::string& rel, int seconds)
    {
        spit(driveD / rel, "x\r\n");
        stamp(driveD / rel, seconds);
    }
};

} // namespace buildertest
