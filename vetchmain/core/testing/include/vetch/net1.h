// The sample network NET1 for tests and fuzz harnesses: five common points
// and the new point P9, the X list an exact transformation of the U list
// (shifts 100, -50, 20; scales 1.001, 0.999, 1.0005; no rotation), in the
// layout of the .INU exporter. And the shape of a run that harnesses check.
#pragma once

#include "vetch/run.h"

#include <string>
#include <vector>

namespace vetch::net1 {

inline const std::vector<std::string> kInu = {
    "P1        1000.00000     2000.00000      100.00000",
    "P2        1500.00000     2000.00000      105.00000",
    "P3        1500.00000     2500.00000      110.00000",
    "P4        1000.00000     2500.00000       95.00000",
    "P9        1060.00000     1990.00000      100.40000",
    "P5        1250.00000     2250.00000      130.00000",
};

// In another order than the U list.
inline const std::vector<std::string> kInx = {
    "P5        1351.25000     2197.75000      150.06500",
    "P1        1101.00000     1948.00000      120.05000",
    "P2        1601.50000     1948.00000      125.05250",
    "P3        1601.50000     2447.50000      130.05500",
    "P4        1101.00000     2447.50000      115.04750",
};

struct RunShape {
    bool stopped = false;
    bool rotationMatrix = false;   // the report reached its results
    bool trailingBlank = false;    // some report line ends in a blank
};

inline RunShape runShape(const RunInput& in)
{
    RunShape shape;
    RunCallbacks cb;
    cb.report = [&](const std::string& l) {
        shape.trailingBlank = shape.trailingBlank || (!l.empty() && l.back() == ' ');
        shape.rotationMatrix = shape.rotationMatrix || l == " ROTATION matrix";
    };
    cb.status = [](const std::string&) {};
    cb.scroll = [](const std::string&) {};
    shape.stopped = runTransformation(in, cb).stopped;
    return shape;
}

} // namespace vetch::net1
