// The "Final results" section in each dimension, with the station lines
// that depend on the estimated station parameters, the heights of mixed
// coordinates, the origin and the camera block: expected texts written by
// hand, since other programs read these rows by column.
#include "solver_fixture.h"

using namespace solvertest;

namespace {

// Right-aligns digits with leading blanks to the given width. A text longer than the field comes
// back whole: field("0.5", 6) gives "   0.5", and field("1234", 2) gives "1234".
std::string field(const std::string& digits, size_t width)
{
    return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
}

// Runs writecoor alone on a hand-built net, with no adjustment pass. Each expected text therefore
// follows directly from the values the test puts in the tables.
class FinalResults : public SolverTest {
protected:
    std::string written(Net& n, int iter, int nobsuv = 0, calib* cams = nullptr, int ncam = 0)
    {
        auto s = solver(n);
        s->nobsuv = nobsuv;
        s->camera = cams;
        s->ncam = ncam;
        // Marks where this call's text starts in the listing. Anything written earlier, including
        // an earlier table case's output in the same file, is cut off the result.
        const long from = std::ftell(p_->fout);
        s->writecoor(iter);
        return listing().substr(from);
    }
};

// With earth type 2, x and y get the origin added and the third column is the height h plus the
// origin's third value, not z. ST1's 3.125 + 10 gives 13.125, and P's 31 + 10 gives 41. The
// heading here carries no iteration count.
TEST_F(FinalResults, SpaceWithMixedHeightsStationParametersAndCameras)
{
    p_->istat = -1;
    p_->earth.typ = 2;
    p_->earth.xO[0] = 1000.0;
    p_->earth.xO[1] = 2000.0;
    p_->earth.xO[2] = 10.0;
    Net n;
    stru_pt& a = n.station("ST1", 1.5, 2.25, 0.5, 1.5);
    a.h = 3.125;
    a.xex[0] = 0.001;
    a.xex[1] = -0.002;
    a.xex[5] = 0.0004;
    a.n1[5] = 1; // index correction only: four rotation values
    stru_pt& b = n.station("ST2", -4.0, 6.0, 1.0, -0.25);
    b.h = 2.0;
    b.xex[3] = 0.003;
    b.xex[4] = 1.0000123;
    b.n1[2] = -1;
    b.n1[4] = 1; // scale only: constant and scale on the position line
    n.target("P", 10.0, 20.0, 30.0).h = 31.0;
    calib cams[2] = {};
    std::strcpy(cams[0].name, "CAMA");
    cams[0].npar = 3;
    cams[0].par[0] = 35.1;
    cams[0].par[1] = 0.01;
    cams[0].par[2] = -0.02;
    std::strcpy(cams[1].name, "CAMB");
    // CAMB lists a radial line of par[5] to par[7], although only par[5] has an index. CAMA, with
    // three parameters, gets only focal length and principal point.
    cams[1].npar = 10;
    const int n1[10] = {0, 1, 2, -1, -1, 3, -1, -1, -1, -1};
    for (int k = 0; k < 10; ++k)
        cams[1].n1[k] = n1[k];
    cams[1].par[0] = 8.0;
    cams[1].par[5] = 1.5e-5;
    cams[1].par[6] = -2.25e-8;

    const std::string expected =
        "\n\nFinal results\n\n"
        "ST1\n"
        "RxRyRz :" + field("0.001000000", 22) + " " + field("-0.002000000", 15) + " " + field("1.500000000", 15) + " "
        + field("0.000400000", 15) + "\n"
        " xyz   :" + field("1001.500000", 22) + " " + field("2002.250000", 15) + " " + field("13.125000", 15) + "\n"
        "ST2\n"
        "RxRyRz :" + field("0.000000000", 22) + " " + field("0.000000000", 15) + " " + field("-0.250000000", 15) + "\n"
        " xyz   :" + field("996.000000", 22) + " " + field("2006.000000", 15) + " " + field("12.000000", 15) + " "
        + field("0.003000", 15) + " " + field("1.0000123", 13) + "\n"
        "\n"
        "P" + field("1010.000000", 22) + " " + field("2020.000000", 15) + " " + field("41.000000", 15) + "\n"
        "\nCamera information\n"
        "\nCAMA      focal length " + field("35.100000", 16) + "\n"
        "          principal point " + field("0.010000", 13) + field("-0.020000", 13) + "\n"
        "\nCAMB      focal length " + field("8.000000", 16) + "\n"
        "          principal point " + field("0.000000", 13) + field("0.000000", 13) + "\n"
        "          radial dist. " + field("1.50e-05", 16) + field("-2.25e-08", 13) + field("0.00e+00", 13) + "\n";
    EXPECT_EQ(written(n, 4, 1, cams, 2), expected);
}

// With the istat of 1 from SetUp, pass 2 is headed as 3 iterations. In the plane, x and y get the
// origin (1 + 100 gives 101), and a station's orientation follows in a 22-wide field that targets
// lack.
TEST_F(FinalResults, PlaneAndHeightNetworks)
{
    struct Case {
        int dim;
        std::string expected;
    };
    const Case cases[] = {
        {2, "\n\nFinal results after 3 iterations\n\n"
            "A" + field("101.000000", 22) + "  " + field("202.000000", 15) + field("0.750000", 22) + "\n"
            "B" + field("103.500000", 22) + "  " + field("196.000000", 15) + "\n"},
        // Heights are listed without the origin.
        {1, "\n\nFinal results after 3 iterations\n\n"
            "A" + field("7.000000", 22) + "\n"
            "B" + field("12.345600", 22) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dim);
        p_->dim = c.dim;
        p_->earth.xO[0] = 100.0;
        p_->earth.xO[1] = 200.0;
        p_->earth.xO[2] = 50.0;
        Net n;
        n.station("A", 1.0, 2.0, 7.0, 0.75);
        n.target("B", 3.5, -4.0, 12.3456);
        EXPECT_EQ(written(n, 2), c.expected);
    }
}

} // namespace
