// What the editor's tests share: a sandbox with drive D, an input file in
// the input builder's layout, and the boxes the editor shows.
#pragma once

#include "ErrorHandler.h"
#include "kalmor/testsupport.h"
#include "../../edtest/jobsFolderTest.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qotest {

namespace fs = std::filesystem;
using testsupport::crlf;
using testsupport::readBytes;
using testsupport::writeBytes;

// The header and the sections of an input file as the input builder writes
// them; `fixed` are the lines of the fixed-coordinates section.
inline std::vector<std::string> inputLines(const std::vector<std::string>& fixed)
{
    std::vector<std::string> l = {
        "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE",
        "",
        "  PROJECT = Test",
        "     TASK = Datum",
        "     DATE = 12/12/2026 14:00:00",
        "",
        "LISTING = STATS",
        "",
        "Theodolite Stations",
        "S1            100.00000      200.00000       10.50000",
        "                1.00E+03       1.00E+03       1.00E+03",
        "s2",
        "",
        "END",
        "Object Points",
        "P1            150.12345     -250.00000       11.00000",
        "                1.00E+03       1.00E+03       1.00E+03",
        "P2",
        "",
        "END",
        "Distances ",
        "S1        P1             70.71234   0.00100",
        "END",
        "Height differences",
        "END",
        "Observations",
        "S1        P1         50.12340   99.50000 0.00030 0.00040",
        "END",
        "Control Information",
        "Fixed Coordinates",
    };
    l.insert(l.end(), fixed.begin(), fixed.end());
    l.insert(l.end(), {"END", "Relative error point pairs", "P1        P2", "END"});
    return l;
}

class QuilloptTest : public edtest::JobsFolderTest {};

} // namespace qotest
