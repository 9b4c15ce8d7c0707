// Reading a recorded drawing: lines tagged by the pen they are drawn in, and
// the primitives of one kind.
#pragma once

#include "zemo/testing/recordingcanvas.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace zemo::testing {

using Ops = std::vector<std::string>;

// The drawing with each line and rectangle prefixed by its pen
// ("R,G,B style "), and the pen changes themselves left out.
inline Ops strokes(const Ops& ops)
{
    Ops out;
    std::string pen = "0,0,0 solid";
    for (const std::string& op : ops) {
        if (op.rfind("pen ", 0) == 0)
            pen = op.substr(4);
        else if (op.rfind("line ", 0) == 0 || op.rfind("rect ", 0) == 0)
            out.push_back(pen + " " + op);
        else
            out.push_back(op);
    }
    return out;
}

inline Ops only(const Ops& ops, const std::string& prefix)
{
    Ops out;
    std::copy_if(ops.begin(), ops.end(), std::back_inserter(out),
                 [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    return out;
}

inline std::string line(int h1, int v1, int h2, int v2)
{
    return "line " + RecordingCanvas::xy(h1, v1) + " " + RecordingCanvas::xy(h2, v2);
}

} // namespace zemo::testing
