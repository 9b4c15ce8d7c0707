// Photogrammetric runs through the engine: cameras and image-coordinate
// files in the working folder, counted and read at the start, and a
// synthetic camera network adjusted back to the values that made it.
#include "engine_net.h"
#include "solvers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

using P3 = std::array<double, 3>;

struct Camera {
    double f = 0.05, x0 = 1e-4, y0 = -5e-5, sx = 1e-5, sy = 1.2e-5;
    double tx = 2000, ty = 1500;
};

struct Shot {
    std::string station;
    P3 x, rot;
};

// u, v of a point seen from a station: local vector by the network
// model's rotation, collinearity, principal point, pixel scale.
std::pair<double, double> image(const Camera& c, const Shot& s, const P3& p)
{
    double R[3][3];
    rotation_matrix(s.rot[0], s.rot[1], s.rot[2], R);
    double l[3];
    for (int k = 0; k < 3; ++k)
        l[k] = R[0][k] * (p[0] - s.x[0]) + R[1][k] * (p[1] - s.x[1]) + R[2][k] * (p[2] - s.x[2]);
    const double x = -c.f * l[0] / l[2], y = -c.f * l[1] / l[2];
    return {-(x + c.x0) / c.sx + c.tx, -(y + c.y0) / c.sy + c.ty};
}

class Photo : public Net {
public:
    Camera cam;
    std::vector<Shot> shots = {{"C1", {-15, 0, 60}, {0.02, -0.01, 0.1}},
                               {"C2", {15, 5, 62}, {-0.01, 0.03, -0.2}},
                               {"C3", {0, -15, 58}, {0.0, 0.02, 1.0}}};
    std::vector<std::pair<std::string, P3>> control = {{"G1", {-20, -20, 0}}, {"G2", {20, -18, 3}},
                                                       {"G3", {18, 22, -2}},  {"G4", {-22, 19, 5}},
                                                       {"G5", {0, 0, 1}},     {"G6", {5, -10, 4}}};
    std::vector<std::pair<std::string, P3>> newpts = {{"N1", {-10, 5, 2}}, {"N2", {8, 9, -1}},
                                                     {"N3", {12, -6, 0.5}}, {"N4", {-6, -12, 3}}};

    // An image line; with a sigma, both coordinates carry it.
    static std::string line(const std::string& name, double u, double v, double sigma = 0.0)
    {
        char buf[128];
        if (sigma > 0.0)
            std::snprintf(buf, sizeof buf, "%-8s%15.6f%15.6f %.15f %.15f\n", name.c_str(), u, v, sigma, sigma);
        else
            std::snprintf(buf, sizeof buf, "%-8s%15.6f%15.6f\n", name.c_str(), u, v);
        return buf;
    }

    // Stations with approximate values off, the targets, and one file per
    // shot with every point (each line with `sigma` when given).
    void network(double sigma = 0.0)
    {
        for (const Shot& s : shots) {
            sta.push_back(station(s.station, s.x[0] + 0.4, s.x[1] - 0.3, s.x[2] + 0.5, {1, 1, 1, 1, 1, 1}));
            for (int k = 0; k < 3; ++k)
                sta.back().x[3 + k] = s.rot[k] + 0.01;
        }
        for (const auto& [name, x] : control)
            tar.push_back(target(name, x[0], x[1], x[2], {4, 4, 4}));
        for (const auto& [name, x] : newpts)
            tar.push_back(target(name, x[0] + 0.1, x[1] - 0.1, x[2] + 0.2, {1, 1, 1}));
        obs.clear();
        for (const Shot& s : shots) {
            std::string text;
            for (const auto* set : {&control, &newpts})
                for (const auto& [name, x] : *set) {
                    const auto [u, v] = image(cam, s, x);
                    text += line(name, u, v, sigma);
                }
            testsupport::writeBytes(s.station + ".uv", text);
        }
    }

    // The project's camera and images: the camera's codes, then one image
    // per shot.
    void photo(const std::array<int, 10>& d, const std::string& camname = "CAM")
    {
        project& p = *p_;
        p.flag_photo = 1;
        p.maxcam = 1;
        p.cam = zeroalloc<edit_camera>(1);
        edit_camera& c = p.cam[0];
        c.sel = 1;
        setname(c.name, "CAM");
        c.size_in_pixel[0] = 4000;
        c.size_in_pixel[1] = 3000;
        c.scale_of_pixel[0] = cam.sx;
        c.scale_of_pixel[1] = cam.sy;
        c.par[0] = cam.f + 0.0003;
        for (int k = 0; k < 10; ++k)
            c.d[k] = d[k];
        p.maximag = static_cast<int>(shots.size());
        p.imag = new edit_image[static_cast<std::size_t>(p.maximag)]();
        for (int i = 0; i < p.maximag; ++i) {
            edit_image& im = p.imag[i];
            im.sel = 1;
            im.fileuv = shots[i].station + ".uv";
            setname(im.station, shots[i].station);
            setname(im.camera, camname);
        }
    }
    static constexpr std::array<int, 10> kBasic = {0, 0, 0, -1, -1, -1, -1, -1, -1, -1};
};

TEST_F(Photo, ACameraNetworkConvergesToTheValuesThatMadeItsImages)
{
    network();
    load();
    photo(kBasic);
    ASSERT_EQ(start(), 0) << listing();
    EXPECT_EQ(t_->ncam, 1);
    EXPECT_EQ(t_->nobsuv, 30);
    EXPECT_EQ(t_->camera[0].npar, 3);
    ASSERT_EQ(t_->tarnL2(), 0) << listing();
    for (const Shot& s : shots) {
        const stru_pt& st = point(s.station);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(st.xpt[k], s.x[k], 1e-5) << s.station << k;
            EXPECT_NEAR(st.xex[k], s.rot[k], 1e-7) << s.station << k;
        }
    }
    for (const auto& [name, x] : newpts)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(point(name).xpt[k], x[k], 1e-5) << name << k;
    EXPECT_NEAR(t_->camera[0].par[0], cam.f, 1e-8);
    EXPECT_NEAR(t_->camera[0].par[1], cam.x0, 1e-8);
    EXPECT_NEAR(t_->camera[0].par[2], cam.y0, 1e-8);
    const std::string out = listing();
    EXPECT_NE(out.find("\nCamera information\n\nCAM       focal length"), std::string::npos);
    EXPECT_NE(out.find("\nphoto coordinates residuals in pixels\n"), std::string::npos);
    EXPECT_EQ(out.find("nan"), std::string::npos);
    EXPECT_EQ(out.find("image_coor"), std::string::npos);
}

// The deviations of the image residuals scale with their sigmas, whose
// redundancy numbers do not change: pixel sigmas 4e-8 as large (cofactors
// below 1e-14) still give each residual its deviation.
TEST_F(Photo, ImageDeviationsFollowTheirSigmasHoweverSmall)
{
    const double scale = 4e-8;
    std::vector<double> deviations[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        fresh();
        network(run == 0 ? 0.5 : 0.5 * scale);
        load();
        photo(kBasic);
        ASSERT_EQ(start(), 0) << listing();
        ASSERT_EQ(t_->tarnL2(), 0) << listing();
        for (int i = 0; i < t_->nobsuv; ++i) {
            deviations[run].push_back(t_->obsu[i].sres);
            deviations[run].push_back(t_->obsv[i].sres);
        }
    }
    ASSERT_EQ(deviations[0].size(), 60u);
    ASSERT_EQ(deviations[1].size(), 60u);
    for (std::size_t i = 0; i < deviations[0].size(); ++i) {
        EXPECT_GT(deviations[0][i], 0.01) << i;
        EXPECT_NEAR(deviations[1][i], scale * deviations[0][i], 1e-6 * scale * deviations[0][i]) << i;
    }
}

// Image coordinates held as conditions (a zero sigma) leave the photo
// variance component whole, its vᵀPv and its redundancy alike: the control
// points' held coordinates in one image, one of them 2e-4 pixel off, hold
// more than that image's camera can meet, and would otherwise bring their
// (1e8 · residual)² over a redundancy they do not count in. The component
// is taken back from the other coordinates' residuals and deviations.
TEST_F(Photo, HeldImageCoordinatesLeaveThePhotoComponentWhole)
{
    network();
    std::mt19937 random(7);
    // Sigmas of 1e-4 pixel: a condition's weight then stays within the
    // orders a double carries beside theirs.
    const double sigma = 1e-4;
    std::normal_distribution<double> noise(0.0, sigma);
    for (const Shot& s : shots) {
        std::string text;
        for (const auto* set : {&control, &newpts})
            for (const auto& [name, x] : *set) {
                const auto [u, v] = image(cam, s, x);
                if (name[0] == 'G' && s.station == "C3") {
                    char held[128];
                    std::snprintf(held, sizeof held, "%-8s%15.6f%15.6f 0.0 0.0\n", name.c_str(),
                                  u + (name == "G1" ? 2e-4 : 0.0), v);
                    text += held;
                } else {
                    text += line(name, u + noise(random), v + noise(random), sigma);
                }
            }
        testsupport::writeBytes(s.station + ".uv", text);
    }
    load();
    photo(kBasic);
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(t_->tarnL2(), 0) << listing();
    double vpv = 0.0, red = 0.0, heldresidual = 0.0;
    int held = 0;
    for (int i = 0; i < t_->nobsuv; ++i) {
        for (const measure* o : {&t_->obsu[i], &t_->obsv[i]}) {
            if (o->sval == 0.0) {
                ++held;
                heldresidual = std::max(heldresidual, std::fabs(o->res));
                EXPECT_EQ(o->sres, 0.0) << i;
                continue;
            }
            const double w = t_->sig0_obsuv / o->sval;
            vpv += (o->res * w) * (o->res * w);
            red += (o->sres * w) * (o->sres * w);
        }
    }
    EXPECT_EQ(held, 12);
    // The held coordinates do not meet: their vᵀPv would be large.
    EXPECT_GT(heldresidual, 1e-6);
    ASSERT_GT(red, 1.0);
    const std::string out = listing();
    const std::string title = "variance component for photo      ";
    const size_t at = out.find(title);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_NEAR(std::strtod(out.c_str() + at + title.size(), nullptr), vpv / red, 0.5e-6 + 1e-9 * vpv / red);
}

// A fixed point in the plane of a fixed camera (zero third local
// coordinate) has no image: its pair alone is reported and left out, of the
// degrees of freedom too, and the rest adjusts.
TEST_F(Photo, APointInTheCameraPlaneIsReportedAndSkipped)
{
    network();
    const Shot& s = shots[0];
    for (int k = 0; k < 3; ++k) {
        sta[0].x[k] = s.x[k];
        sta[0].x[3 + k] = s.rot[k];
    }
    for (int& d : sta[0].d)
        d = 4;
    double R[3][3];
    rotation_matrix(s.rot[0], s.rot[1], s.rot[2], R);
    P3 z;
    for (int c = 0; c < 3; ++c)
        z[c] = s.x[c] + 10.0 * R[c][0] + 5.0 * R[c][1];
    tar.push_back(target("Z1", z[0], z[1], z[2], {4, 4, 4}));
    testsupport::writeBytes("C1.uv", testsupport::readBytes("C1.uv") + line("Z1", 1500.0, 1200.0));
    load();
    photo(kBasic);
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(t_->nobsuv, 31);
    ASSERT_EQ(t_->tarnL2(), 0) << listing();
    for (const Shot& sh : {shots[1], shots[2]}) {
        const stru_pt& st = point(sh.station);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(st.xpt[k], sh.x[k], 1e-5) << sh.station << k;
            EXPECT_NEAR(st.xex[k], sh.rot[k], 1e-7) << sh.station << k;
        }
    }
    for (const auto& [name, x] : newpts)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(point(name).xpt[k], x[k], 1e-5) << name << k;
    EXPECT_NEAR(t_->camera[0].par[0], cam.f, 1e-8);
    const std::string out = listing();
    // The pair is the eleventh of the first image.
    EXPECT_NE(out.find("image_coor: third local delta too small\nnorm_photo: Pb in image_coor at obs 10\n"),
              std::string::npos)
        << out;
    // 31 pairs less the skipped one; C2, C3, the four new points and three
    // camera parameters unknown.
    char dof[40];
    std::snprintf(dof, sizeof dof, "\ndegree of freedom =%7d\n", 2 * 30 - (2 * 6 + 4 * 3 + 3));
    EXPECT_NE(out.find(dof), std::string::npos) << out;
    EXPECT_EQ(out.find("nan"), std::string::npos) << out;
    delete t_;
    t_ = nullptr;
    const result& r = *p_->runresults;
    ASSERT_NE(r.x1, nullptr);
    for (int i = 0; i < r.ntheo + r.nobj; ++i)
        for (const double* v : {r.x1, r.x2, r.x3, r.sx1, r.sx2, r.sx3})
            EXPECT_TRUE(std::isfinite(v[i])) << i;
}

TEST_F(Photo, ARunWithoutStatisticsListsTheImageResidualsAndWritesRejects)
{
    istat = 0;
    network();
    // One planted blunder of twenty pixels on a control point's u in the
    // first image.
    const auto [u, v] = image(cam, shots[0], control[4].second);
    std::string text = testsupport::readBytes("C1.uv");
    const std::string good = line("G5", u, v);
    text.replace(text.find(good), good.size(), line("G5", u + 20.0, v));
    testsupport::writeBytes("C1.uv", text);
    load();
    photo(kBasic);
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(t_->tarnL2(), 0) << listing();
    const std::string out = listing();
    EXPECT_NE(out.find("\n\nphoto coordinates (pixel and 1/1000th unit)\nC1 G1"), std::string::npos) << out;
    const std::string rejects = testsupport::readBytes("rejects");
    EXPECT_NE(rejects.find("C1 G5"), std::string::npos) << rejects;
    EXPECT_NE(rejects.find("\nCamera information\n"), std::string::npos);
    EXPECT_EQ(out.find("nan"), std::string::npos);
}

TEST_F(Photo, CountingAndReadingTheImageFiles)
{
    struct Case {
        const char* what;
        std::string c1;                 // the first image's file
        std::array<int, 10> codes;
        int start, nobsuv, npar;
        int sel0;                       // the first image's sel afterwards
        const char* line;               // in the listing
    };
    auto lines = [&](int n, const char* extra = "") {
        std::string t;
        for (int i = 0; i < n; ++i)
            t += line(control[i].first, 100.0 + i, 200.0 + i);
        return t + extra;
    };
    // The other two images have 10 lines each.
    const Case cases[] = {
        {"three usable lines deselect an image", lines(3), kBasic, 0, 20, 3, -1, ""},
        {"four use it", lines(4), kBasic, 0, 24, 3, 1, ""},
        {"a line with one number is passed over", lines(3, "G5            17.5\n"), kBasic, 0, 20, 3, -1, ""},
        {"a long line is one line", lines(4, (std::string("G5      1 2 ") + std::string(300, ' ') + "G6 3 4\n").c_str()),
         kBasic, 0, 25, 3, 1, ""},
        {"six fixed and one held: ten parameters", lines(4), {0, 0, 0, 4, -1, -1, -1, -1, -1, -1}, 0, 24, 10, 1, ""},
        {"weighted parameters are held", lines(4), {0, 0, 0, 3, -1, -1, -1, -1, -1, -1}, 0, 24, 10, 1,
         "no weighted implemented yet\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        network();
        testsupport::writeBytes("C1.uv", c.c1);
        load();
        photo(c.codes);
        EXPECT_EQ(start(), c.start) << listing();
        EXPECT_EQ(t_->nobsuv, c.nobsuv);
        EXPECT_EQ(t_->camera[0].npar, c.npar);
        EXPECT_EQ(p_->imag[0].sel, c.sel0);
        if (*c.line) {
            EXPECT_NE(listing().find(c.line), std::string::npos);
        }
        for (int k = 3; k < 10; ++k)
            EXPECT_EQ(t_->camera[0].n1[k], -1) << k;
    }
}

TEST_F(Photo, AnImageWithoutItsCameraStopsTheStart)
{
    network();
    load();
    photo(kBasic, "OTHER");
    EXPECT_EQ(start(), -1);
    EXPECT_NE(listing().find("fill_photo:Pb at image 0\nwith camera OTHER\n"), std::string::npos) << listing();
}

TEST_F(Photo, AnImageFromATargetIsNotCounted)
{
    network();
    load();
    photo(kBasic);
    setname(p_->imag[0].station, "G1");
    ASSERT_EQ(start(), 0) << listing();
    EXPECT_EQ(p_->imag[0].sel, -1);
    EXPECT_EQ(t_->nobsuv, 20);
}

} // namespace
