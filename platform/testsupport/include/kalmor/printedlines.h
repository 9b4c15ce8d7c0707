// For the tests of printing: the lines the printer received, from the
// scripted user interface's records (in the process or from a transcript).
#pragma once

#include "kalmor/ui.h"

#include <string>
#include <vector>

namespace testsupport {

// The lines of every "print" record, in order; `font` gets each job's font detail.
inline std::vector<std::string> printedLines(const std::vector<plat::ScriptedUi::Shown>& shown,
                                             std::vector<std::string>* fonts = nullptr)
{
    std::vector<std::string> out;
    for (const auto& s : shown) {
        if (s.kind != "print")
            continue;
        if (fonts)
            fonts->push_back(s.detail);
        std::string line;
        for (char c : s.text + "\n") {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
    }
    return out;
}

} // namespace testsupport
