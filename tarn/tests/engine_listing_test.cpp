/*
 * Tests of the text start() writes to the listing: the Summary counts by kind of observation, the
 * Approximate values with a flag letter after each coordinate, and the debug dumps of showpoints()
 * and showmeasures(). The fixture is the square with S1's coordinates fixed and its rotations
 * free, and each case edits dim, earthtyp or flags before start().
 */
#include "engine_net.h"

using namespace enginetest;

namespace {

class Listing : public Net {
public:
    void SetUp() override
    {
        Net::SetUp();
        // The first flag set fixes the three coordinates of S1, which show as 'f' in the
        // approximate values.
        square({4, 4, 4, 1, 1, 1}, {1, 1, 1, 1, 1, 1});
    }
};

TEST_F(Listing, SummaryCountsWhatWasLoaded)
{
    obs.push_back({7, "S1", "S2", 100.0, 0.001});
    obs.push_back({4, "S1", "XX", 1.0, 0.001}); // deselected: not counted
    load();
    // Set after load() so that the project itself carries the distance reduction code that the
    // summary reports.
    p_->ired_dist = 2;
    ASSERT_EQ(start(), 0);
    // The compared text ends before the line that starts "number of coordinates".
    EXPECT_EQ(section("Summary", "number of coordinates"),
              "\nSummary\n"
              "3D problem\n"
              "number of instruments                2\n"
              "number of points                     2\n"
              "number of distances                  4  (reduced to horizontal with code 2)\n"
              "number of height differences         1\n"
              "number of horizontal directions      4\n"
              "number of vertical angles            4\n"
              "number of azimuth angles             1\n");
}

TEST_F(Listing, SummaryNamesTheProblemAndLeavesOutEmptyCounts)
{
    const std::string points = "number of instruments                2\n"
                               "number of points                     2\n"
                               "number of distances                  4\n";
    const std::string heights = "number of height differences         1\n"
                                "number of horizontal directions      4\n"
                                "number of vertical angles            4\n";
    struct Case {
        int dim, earthtyp, ired;
        std::string text;
    };
    const Case cases[] = {
        {2, 0, 1, "\nSummary\n2D problem\n" + points + "number of horizontal directions      4\n"},
        {3, 1, 0, "\nSummary\n3D problem with earth model and using cartesian coordinates\n" + points + heights},
        {3, 2, 0, "\nSummary\n3D problem with earth model and using mixed coordinates\n" + points + heights},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fresh();
        dim = c.dim;
        earthtyp = c.earthtyp;
        load();
        p_->ired_dist = c.ired;
        ASSERT_EQ(start(), 0);
        EXPECT_EQ(section("Summary", "number of coordinates"), c.text);
    }
}

TEST_F(Listing, ApproximateValuesCarryTheirFlags)
{
    struct Case {
        int dim;
        int earthtyp;
        const char* text;
    };
    // The letter after a value marks its flag: f for fixed (4), w for weighted (3), o for flag 2,
    // and h for a fixed height with the earth model. In 3D a second line per station lists its
    // rotations; in 2D the orientation takes the last column.
    const Case cases[] = {
        {3, 0,
         "\nApproximate values\n\n"
         "S1              0.000000f       0.000000f       0.000000f\n"
         "                      0.000000        0.000000        0.000000 \n"
         "S2            100.000000        0.000000        0.000000 \n"
         "                      0.100000w       0.000000        1.500000f\n"
         "T1             50.000000w      80.000000        5.000000 \n"
         "T2             60.000000      -70.000000o       3.000000 \n"},
        {2, 0,
         "\nApproximate values\n\n"
         "S1              0.000000f       0.000000f              0.000000f\n"
         "S2            100.000000        0.000000               1.500000 \n"
         "T1             50.000000       80.000000 \n"
         "T2             60.000000      -70.000000 \n"},
        {1, 0,
         "\nApproximate values\n\n"
         "S1              0.000000f\n"
         "S2              0.000000 \n"
         "T1              5.000000 \n"
         "T2              3.000000 \n"},
        // Heights on the sphere come back as given; fixed heights carry 'h'.
        {3, 2,
         "\nApproximate values\n\n"
         "S1              0.000000f       0.000000f       0.000000f\n"
         "                      0.000000        0.000000        0.000000f\n"
         "S2            100.000000        0.000000        0.000000h\n"
         "                      0.000000        0.000000        1.500000 \n"
         "T1             50.000000       80.000000        5.000000h\n"
         "T2             60.000000      -70.000000        3.000000 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dim << " " << c.earthtyp);
        fresh();
        dim = c.dim;
        earthtyp = c.earthtyp;
        // The rotation about the third axis of S2, listed as 1.500000 wherever rotations are
        // shown.
        sta[1].x[5] = 1.5;
        if (earthtyp == 2) {
            sta[1].d[2] = 4;
            tar[0].d[2] = 4;
        } else if (dim == 3) {
            sta[1].x[3] = 0.1;
            sta[1].d[3] = 3; // weighted
            sta[1].d[5] = 4; // fixed
            tar[0].d[0] = 3;
            tar[1].d[1] = 2;
        }
        if (dim == 1) {
            // The 1D net needs levelled height differences, and S2's height of 0 is what the
            // expected text lists.
            sta[1].x[2] = 0.0;
            obs.push_back({3, "S2", "T2", 1.0, 0.001});
            obs.push_back({3, "S1", "S2", 1.0, 0.001});
        }
        ASSERT_EQ(start(), 0) << listing();
        EXPECT_EQ(section("Approximate values"), c.text);
    }
}

TEST_F(Listing, DebugDumpsListPointsAndObservations)
{
    ASSERT_EQ(start(), 0);
    // The dumps are appended to the listing, so only the text after this length is checked.
    const auto before = listing().size();
    t_->showpoints();
    t_->showmeasures();
    const std::string dump = listing().substr(before);
    // An rfind at position 0 that returns 0 means the dump begins with this block.
    EXPECT_EQ(dump.rfind("\n points[0]     S1\n"
                         "  xpt           0.000000        0.000000        0.000000\n"
                         "  x0            0.000000        0.000000        0.000000\n"
                         "  sxpt          0.010000        0.010000        0.010000\n"
                         "  h             0.000000\n"
                         "  xex           0.000000        0.000000        0.000000          0.000000        1.000000\n",
                         0),
              0u)
        << dump;
    EXPECT_NE(dump.find("  n0          -1  -1  -1\n"), std::string::npos);
    EXPECT_NE(dump.find("\n  ia1          1   1   1     0   0   1           0   0\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\nDistances      ndist = 4\n"
                        "    0      typ   0\n"
                        "  S1         0.00000       T1         0.00000\n"
                        "     val          90.000000            0.001000\n"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\nVertival angles      ndir2 = 4\n"), std::string::npos);
}

} // namespace
