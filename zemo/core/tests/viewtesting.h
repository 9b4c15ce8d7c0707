// What the view and printout tests share: the sample network with every kind
// of line, a listing of numbered lines, and reading a recorded drawing.
#pragma once

#include "zemo/document.h"
#include "zemo/testing/recordingcanvas.h"
#include "zemo/testing/samplenet.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace zemo::testing {

using Ops = std::vector<std::string>;

// The sample network with a collimation from Theo1_0 to Theo1_1, height
// differences from Theo1_0 and from Point1 to Point2, a distance from
// Point1 to Point2, and Theo1_1 in lump 2.
inline SampleNet buildSampleWithEveryLine(zemoMDIClient& doc)
{
    const SampleNet net = buildSampleNetwork(doc);
    auto select = [&](COMMON& r, bool on) {
        r.flags = static_cast<std::uint8_t>(on ? r.flags | kObjSelected : r.flags & ~kObjSelected);
    };
    COMMON& t0 = doc.theoList[static_cast<size_t>(net.theo0)];
    COMMON& p1 = doc.pointList[static_cast<size_t>(net.point1)];
    select(t0, true);
    doc.NewCollimate(nullptr, 0, net.theo1);
    doc.NewHeight(nullptr, 0, net.point2);
    select(t0, false);
    select(p1, true);
    doc.NewDistance(nullptr, 0, net.point2);
    doc.NewHeight(nullptr, 0, net.point2);
    select(p1, false);
    doc.theoList[static_cast<size_t>(net.theo1)].lump_index = 2;
    return net;
}

// A listing of `lines` lines "line 0", "line 1", ... as the loader leaves it.
inline void loadListing(zemoMDIClient& doc, int lines)
{
    doc.fileBuffer.clear();
    for (int i = 0; i < lines; ++i) {
        const std::string s = "line " + std::to_string(i);
        doc.fileBuffer.insert(doc.fileBuffer.end(), s.begin(), s.end());
        doc.fileBuffer.push_back('\0');
    }
    doc.maxLines = lines;
    doc.bValFile = true;
}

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
