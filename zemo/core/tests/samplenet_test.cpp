// The sample network the simulator's files, coupling and windows build on.
#include "zemo/testing/samplenet.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zemo;

TEST(SampleNetwork, BuiltThroughTheDocumentsOperations)
{
    zemoMDIClient doc;
    const auto n = zemo::testing::buildSampleNetwork(doc);
    EXPECT_EQ(doc.nNumTheos, 2);
    EXPECT_EQ(doc.nNumPoints, 4);
    EXPECT_EQ(doc.nNumSBars, 1);
    EXPECT_EQ(doc.nNumDists, 0);
    EXPECT_EQ(doc.nNumHeights, 0);
    const THEODOLITE& t0 = doc.theoList[static_cast<size_t>(n.theo0)];
    const THEODOLITE& t1 = doc.theoList[static_cast<size_t>(n.theo1)];
    EXPECT_STREQ(t0.name, "Theo1_0");
    EXPECT_EQ(t0.flags, 0x88);   // no selection left behind
    EXPECT_EQ(t1.flags, 0x80);
    EXPECT_EQ(t1.xReal, 10);
    EXPECT_EQ(t1.theo, 1);
    for (const THEODOLITE* t : {&t0, &t1}) {
        EXPECT_EQ(t->ptCount(), 4);
        EXPECT_EQ(t->sbCount(), 1);
        EXPECT_EQ(t->thCount(), 0);
        EXPECT_EQ(t->hdCount(), 0);
    }
    ASSERT_EQ(t0.dsCount(), 1);
    EXPECT_EQ(t0.dsList[0].target, n.point2);
    EXPECT_EQ(t1.dsCount(), 0);
    EXPECT_EQ(doc.pointList[static_cast<size_t>(n.point3)].coordStat, 0x2A);
    EXPECT_EQ(doc.pointList[static_cast<size_t>(n.point4)].coordStat, 0);
    const SCALEBAR& bar = doc.sbarList[static_cast<size_t>(n.sbar1)];
    EXPECT_EQ(bar.length, 1);
    EXPECT_EQ(bar.azimuth, 100);
    EXPECT_EQ(bar.vertAngle, 100);

    // Simulated, the distance is the geometric one and every sighting has a value.
    doc.SimulateObservations();
    EXPECT_NEAR(t0.dsList[0].distance, std::sqrt(64.0 + 64 + 1), 1e-12);
    for (const THEODOLITE* t : {&t0, &t1}) {
        for (const auto& r : t->ptList)
            EXPECT_EQ(r.flags, kConObservation | kConValue);
        EXPECT_EQ(t->sbList[0].flags, kConObservation | kConValue);
    }
    // Theo1_1 looks at Point2 (8, 8) from (10, 0): 2 units back in x, 8 on in y.
    const long double h = std::atan2(8.0L, -2.0L) * 200 / 3.1415927L;
    EXPECT_NEAR(t1.ptList[static_cast<size_t>(n.point2)].hAngle, static_cast<double>(400 - h), 1e-9);
}
