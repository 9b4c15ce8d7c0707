// The sample network every simulator test shares, built through the
// document's own operations: two free theodolites, three fixed points, one
// free point and a scale bar, each point and the bar sighted from both
// theodolites, and one distance from Theo1_0 to Point2.
#pragma once

#include "zemo/document.h"

namespace zemo::testing {

struct SampleNet {
    int theo0, theo1;
    int point1, point2, point3, point4;
    int sbar1;
};

inline SampleNet buildSampleNetwork(zemoMDIClient& doc)
{
    doc.CreateMemory();
    SampleNet n{};
    n.theo0 = doc.NewTheo("Theo1_0", "T10", 1, 0, 0, 0, 1.5, 0, 0, 0, 0);
    n.theo1 = doc.NewTheo("Theo1_1", "T11", 1, 1, 10, 0, 1.5, 0, 0, 0, 0);
    n.point1 = doc.NewPoint("Point1", "P1", 2, 8, 0.5, kStatFixedXYZ);
    n.point2 = doc.NewPoint("Point2", "P2", 8, 8, 2.5, kStatFixedXYZ);
    n.point3 = doc.NewPoint("Point3", "P3", 5, 12, 1, kStatFixedXYZ);
    n.point4 = doc.NewPoint("Point4", "P4", 5, 5, 3, 0);
    n.sbar1 = doc.NewSBar("SBar1", "S1", 5, 10, 1, 1, doc.SDSBarLength, 100, 100);

    auto& t0 = doc.theoList[static_cast<size_t>(n.theo0)];
    auto& t1 = doc.theoList[static_cast<size_t>(n.theo1)];
    t0.flags |= kObjSelected;
    t1.flags |= kObjSelected;
    for (int p : {n.point1, n.point2, n.point3, n.point4})
        doc.NewPtDirect(nullptr, 0, p);
    doc.NewSBDirect(nullptr, 0, n.sbar1);
    t1.flags &= static_cast<std::uint8_t>(~kObjSelected);
    doc.NewDistance(nullptr, 0, n.point2);
    t0.flags &= static_cast<std::uint8_t>(~kObjSelected);
    return n;
}

// The sample network as its stored run inputs were exported: with a height
// difference, a sighting between the theodolites, held coordinates and its
// observations simulated.
inline void buildSampleExport(zemoMDIClient& doc)
{
    const SampleNet n = buildSampleNetwork(doc);
    doc.Project = "Sample";
    doc.Task = "Export";
    doc.Date = "03/04/2026 05:06:07";
    auto& t0 = doc.theoList[static_cast<size_t>(n.theo0)];
    t0.flags |= kObjSelected;
    doc.NewHeight(nullptr, 0, n.point4);
    doc.NewCollimate(nullptr, 0, n.theo1);
    t0.flags &= static_cast<std::uint8_t>(~kObjSelected);
    t0.coordStat = kStatXFix | kStatYApx;
    doc.SimulateObservations();
}

} // namespace zemo::testing
