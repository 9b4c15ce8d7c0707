/*
 * Tests the closephoto solver, which reads a focal length and points with their images from
 * closephoto.in in the working folder and writes the camera's position and angles to
 * closephoto.out. It also tests the project's check_photo, which lists images and calls that
 * solver. Inputs are made by projecting known points through a known camera, so the recovered
 * position and angles must match to the printed precision. Other cases cover short, missing or
 * non-file input, coincident points, and the quartic and angle helpers.
 */
#include "editcheck_support.h"
#include "runfiles.h"
#include "solvers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

using V3 = std::array<double, 3>;

// Object directions to camera directions for omega, phi, kappa, as the rows
// of the camera convention.
std::array<V3, 3> cameraMatrix(double om, double ph, double ka)
{
    const double c1 = std::cos(om), s1 = std::sin(om), c2 = std::cos(ph), s2 = std::sin(ph), c3 = std::cos(ka),
                 s3 = std::sin(ka);
    // With all three angles zero every cosine is 1 and every sine 0, so the matrix is the
    // identity.
    return {{{c3 * c2, c3 * s2 * s1 + s3 * c1, s3 * s1 - c3 * s2 * c1},
             {-s3 * c2, c3 * c1 - s3 * s2 * s1, s3 * s2 * c1 + c3 * s1},
             {s2, -c2 * s1, c2 * c1}}};
}

class ClosePhoto : public testing::Test {
protected:
    // dir is declared before cwd and so built first; cwd needs dir.path() and makes the solver's
    // relative file names land in the scratch folder.
    testsupport::ScratchDir dir{"kalmor-closephoto"};
    testsupport::WorkingDir cwd{dir.path()};

    // The true camera: its focal length, position and omega, phi, kappa in radians, which the
    // solver must recover.
    const double f = 100.0;
    const V3 P0{2.0, -1.5, -40.0};
    const double om = 0.05, ph = -0.03, ka = 0.4;

    // "closephoto.in" with the focal length and each point's image.
    void writeInput(const std::vector<V3>& points, const std::string& padding = "")
    {
        // Each point is turned into camera directions by d = M (point - P0) and projected as u =
        // f·d0/d2, v = f·d1/d2.
        const auto M = cameraMatrix(om, ph, ka);
        std::string text;
        char line[200];
        std::snprintf(line, sizeof line, "%.3f\n", f);
        text += line;
        for (std::size_t k = 0; k < points.size(); ++k) {
            V3 d{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    d[i] += M[i][j] * (points[k][j] - P0[j]);
            // One line per point: its number from 1, its object coordinates and its image
            // coordinates, with nine decimals so the recovery is not limited by rounding.
            std::snprintf(line, sizeof line, "%d %.6f %.6f %.6f %.9f %.9f", static_cast<int>(k + 1), points[k][0],
                          points[k][1], points[k][2], f * d[0] / d[2], f * d[1] / d[2]);
            // The padding goes after the image coordinates, before the line's end.
            text += line + padding + "\n";
        }
        testsupport::writeBytes(dir / "closephoto.in", text);
    }

    // The solver lives in its own block, so it is gone before closephoto.out is read.
    std::string run()
    {
        {
            closephoto c;
            c.runphoto();
        }
        return testsupport::readBytes(dir / "closephoto.out");
    }

    // Five points spread a few units around the origin, with the camera about 40 units away along
    // Z.
    const std::vector<V3> points{{-10, -8, 2}, {12, -6, -1}, {1, 14, 0.5}, {9, 9, 3}, {-7, 6, -2}};
};

} // namespace

TEST_F(ClosePhoto, RecoversTheCameraFromFourPoints)
{
    writeInput(points);
    const std::string out = run();
    char want[160];
    // The expected line is formatted exactly as the output prints it, so the position must agree
    // to three decimals.
    std::snprintf(want, sizeof want, "X,Y,Z: %12.3lf%12.3lf%12.3lf\n", P0[0], P0[1], P0[2]);
    EXPECT_NE(out.find(want), std::string::npos) << out;
    std::snprintf(want, sizeof want, "o,p,k:  %15.6lf%15.6lf%15.6lf\n", om, ph, ka);
    EXPECT_NE(out.find(want), std::string::npos) << out;
    EXPECT_NE(out.find("n=5\n"), std::string::npos);
}

TEST_F(ClosePhoto, LinesOfAnyLengthAreReadWhole)
{
    // Lines far longer than a fixed buffer: each is still one point.
    writeInput(points, std::string(300, ' ') + "# surveyed twice");
    const std::string out = run();
    EXPECT_NE(out.find("n=5\n"), std::string::npos) << out;
    EXPECT_NE(out.find("X,Y,Z:"), std::string::npos) << out;
}

TEST_F(ClosePhoto, MissingOrShortInput)
{
    // No closephoto.in has been written yet.
    EXPECT_EQ(run(), "No input file\n");

    writeInput({points[0], points[1]});
    // With two points the output stops after echoing f and n.
    EXPECT_EQ(run(), "f=  100.000\nn=2\nOnly 2 targets\n");

    writeInput({points[0], points[1], points[2]});
    const std::string out = run();
    // Three points are still accepted, with only this notice about the missing fourth.
    EXPECT_NE(out.find("no 4th point...take twice 0\n"), std::string::npos) << out;
}

// A pipe (no writer will come) or an endless device in the place of the
// input is no input: the run neither waits nor reads for ever.
TEST_F(ClosePhoto, APipeOrADeviceInPlaceOfTheInputIsNoInput)
{
    const std::filesystem::path in = dir / "closephoto.in";
    // ASSERT_EQ inside a lambda returns only from the lambda, which is why mkfifo is wrapped in a
    // function with no result.
    const std::function<void()> make[] = {
        [&] { ASSERT_EQ(::mkfifo(in.c_str(), 0644), 0); },
        [&] { std::filesystem::create_symlink("/dev/zero", in); },
        [&] { std::filesystem::create_directory(in); },
    };
    for (const auto& m : make) {
        // open_run_file takes only what std::filesystem::status calls regular, so a fifo, a link
        // to a device and a folder are all turned away before any read.
        m();
        EXPECT_EQ(run(), "No input file\n");
        // Removed so that the next kind can be made under the same name.
        std::filesystem::remove(in);
    }
    // Through a link a plain file is still read.
    writeInput(points);
    std::filesystem::rename(in, dir / "real.in");
    // status follows the link, so a link to a plain file passes.
    std::filesystem::create_symlink(dir / "real.in", in);
    EXPECT_NE(run().find("n=5\n"), std::string::npos);
    EXPECT_EQ(open_run_file(nullptr), nullptr);
}

TEST_F(ClosePhoto, TwoPointsAtOnePlaceCannotPlaceTheCamera)
{
    // points[0] twice gives a first pair with no distance between them.
    writeInput({points[0], points[0], points[2]});
    const std::string out = run();
    EXPECT_NE(out.find("Pb with D12 too small\nPb...\n"), std::string::npos) << out;
}

TEST(ClosePhotoMath, QuarticRootsAndAngles)
{
    // (l - 1)(l - 2)(l + 3)(l - 4) = l^4 - 4 l^3 - 7 l^2 + 34 l - 24: through
    // the resolvent cubic.
    double r[4];
    // The leading coefficient is 1 and is not passed; the result is the count of real roots, given
    // in no fixed order, hence the sort.
    ASSERT_EQ(closephoto::quartic(-4, -7, 34, -24, r), 4);
    std::vector<double> got(r, r + 4);
    std::sort(got.begin(), got.end());
    const double want[] = {-3, 1, 2, 4};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(got[k], want[k], 1e-9);
    // (l^2 - 1)(l^2 - 9): biquadratic, the root of the larger square first.
    ASSERT_EQ(closephoto::quartic(0, -10, 0, 9, r), 4);
    EXPECT_NEAR(r[0], 3, 1e-12);
    EXPECT_NEAR(r[1], -3, 1e-12);
    EXPECT_NEAR(r[2], 1, 1e-12);
    EXPECT_NEAR(r[3], -1, 1e-12);
    // l^4 + 1 has no real root, so the count is 0.
    EXPECT_EQ(closephoto::quartic(0, 0, 0, 1, r), 0); // l^4 + 1

    // A phi of 1.55 lies close to a right angle, where omega and kappa are hardest to tell apart,
    // and the kappa of 2.5 lies past one.
    for (V3 a : {V3{0.1, -0.2, 0.3}, V3{-1.0, 0.5, 2.5}, V3{0.3, 1.55, -0.4}}) {
        const auto E = cameraMatrix(a[0], a[1], a[2]);
        double M[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                M[i][j] = E[i][j];
        double o, p, k;
        // anglesfrommatrix returns 0 when it finds the angles.
        ASSERT_EQ(closephoto::anglesfrommatrix(M, &o, &p, &k), 0);
        EXPECT_NEAR(o, a[0], 1e-9);
        EXPECT_NEAR(p, a[1], 1e-9);
        EXPECT_NEAR(k, a[2], 1e-9);
        double B[3][3];
        // Round trip: the angles found must rebuild the very matrix they came from.
        closephoto::matrixfromangles(o, p, k, B);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(B[i][j], E[i][j], 1e-12);
    }
}

namespace {

// Two stations, one known and one to compute, a camera and three images.
class CheckPhoto : public editnet::Network {
protected:
    void SetUp() override
    {
        p = std::make_unique<project>(&fb, "net.inp");
        // projectalloc must return 0 before the arrays below can be filled.
        ASSERT_EQ(p->projectalloc(2, 0, 0, 0, 0, 0, 0, 0, 1, 3, 0, 0), 0);
        std::strcpy(p->sta[0].nam, "KNOWN");
        // sel 1 marks the known station and sel 2 the one to compute.
        p->sta[0].sel = 1;
        std::strcpy(p->sta[1].nam, "NEW");
        p->sta[1].sel = 2;
        std::strcpy(p->cam[0].name, "CAM");
        p->cam[0].sel = 1;
        const char* st[] = {"KNOWN", "NEW", "GONE"};
        for (int i = 0; i < 3; ++i) {
            p->imag[i].sel = 1;
            // Image 2 names GONE, a station that is not in the project.
            std::strcpy(p->imag[i].station, st[i]);
            std::strcpy(p->imag[i].camera, "CAM");
            p->imag[i].fileuv = "img" + std::to_string(i) + ".uv";
        }
    }
};

} // namespace

TEST_F(CheckPhoto, NothingWithoutPhotogrammetry)
{
    // flag_photo is left unset, so check_photo must print nothing, write nothing to the listing
    // and never start the solver.
    const std::size_t before = listing().size();
    testing::internal::CaptureStdout();
    p->check_photo();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(listing().size(), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "closephoto.out"));
}

TEST_F(CheckPhoto, ListsImagesAndComputesOnlyForStationsToCompute)
{
    p->flag_photo = 1;
    // Image 2 now lacks both its station and its camera, which gives exactly the two messages
    // checked below.
    std::strcpy(p->imag[2].camera, "NOCAM");
    testing::internal::CaptureStdout();
    p->check_photo();
    // Only NEW, the station with sel 2, is named as needing approximate values.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\ncheck_photo: TO DO\nmust compute approx for station: NEW\n");
    const std::string text = listing();
    EXPECT_NE(text.find("image 0  with station KNOWN  and camera CAM\nfile: img0.uv with coordinate system is 1\n"),
              std::string::npos);
    EXPECT_NE(text.find("image 2  with station GONE  and camera NOCAM\n"), std::string::npos);
    EXPECT_TRUE(rec.saw("check_photo: no station for image 2\n"));
    EXPECT_TRUE(rec.saw("check_photo: no camera for image 2\n"));
    EXPECT_EQ(rec.messages.size(), 2u);
    // The solver ran, found no input and left the project as it was.
    EXPECT_EQ(testsupport::readBytes(dir / "closephoto.out"), "No input file\n");
    EXPECT_EQ(p->sta[1].sel, 2);
}
