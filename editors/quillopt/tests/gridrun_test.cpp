// Control in a national grid, marked Fixed in the editor and saved by its
// OK, then adjusted as the runner adjusts it: the run holds every control
// point and station, and gives what a dense least-squares adjustment
// written here gives from the file's own values and sigmas.
#include "quilloptTestSupport.h"

#include "basquillopt.h"
#include "sorel.h"

#include "Feedback.h"
#include "inputlayout.h"
#include "runinput.h"

#include "kalmor/denselsq.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <random>
#include <sstream>

using namespace qotest;
using namespace quillopt;
namespace il = inputlayout;

namespace {

constexpr double kRho = 200.0 / std::numbers::pi;   // gons in a radian
constexpr double kDistanceSigma = 0.0002;           // metres
constexpr double kAngleSigma = 0.0003;              // gons

struct Place {
    const char* name;
    double x, y, z;   // metres from the network's origin
};

// Names of 1 to 8 characters, some with a blank inside. Three tracker
// stations and two control points are held; five new points are adjusted.
const Place kStations[] = {{"S 1", 0.0, 0.0, 1.5}, {"ST 2", 182.4, 21.7, 2.1}, {"STA 0003", 93.6, 161.2, 0.9}};
const Place kControl[] = {{"F", 31.2, 44.9, 0.4}, {"FP 123", 151.8, 128.3, 1.3}};
const Place kNew[] = {{"N1", 61.3, 58.2, 0.8},
                      {"N 2", 120.5, 40.1, 1.7},
                      {"NEW 3", 75.9, 112.6, 2.4},
                      {"NEW P 4", 140.2, 88.8, 0.2},
                      {"NEWPT 05", 20.7, 95.5, 1.1}};

struct Network {
    const char* what;
    double origin[3];
};

// UTM-like with the northing first, Swiss-grid-like, and beyond -1,000,000 m.
const Network kNetworks[] = {
    {"northing first", {5950031.12345, 710012.54321, 45.125}},
    {"Swiss grid", {2611002.3125, 1267301.1288, 431.20315}},
    {"negative", {-1234567.98765, -2345678.12345, -120.5}},
};

// A tracker's direction with its rotations held at 0: clockwise from the
// first axis.
template <class T>
T direction(T dx, T dy)
{
    return std::atan2(-dy, dx);
}

// The input file: stations given with coordinates and rotations 0, control
// points at their true places, new points 1 to 3 mm off; every station
// measures every point, true values with seeded noise of their sigmas.
std::vector<std::string> networkLines(const Network& n)
{
    auto at = [&](const Place& p) {
        return std::array<double, 3>{n.origin[0] + p.x, n.origin[1] + p.y, n.origin[2] + p.z};
    };
    il::InputRecords r;
    r.header = {"Grid", n.what, "12/15/2026 10:00:00", 0};
    for (const Place& s : kStations)
        r.stations.push_back({s.name, true, {at(s)[0], at(s)[1], at(s)[2]}, {}});
    for (const Place& c : kControl)
        r.points.push_back({c.name, true, {at(c)[0], at(c)[1], at(c)[2]}, {}});
    for (const Place& p : kNew) {
        const double off = 0.001 + 0.001 * static_cast<double>(r.points.size() % 3);
        r.points.push_back({p.name, true, {at(p)[0] + off, at(p)[1] - off, at(p)[2] + off}, {}});
    }
    std::mt19937 random(20261215);
    std::normal_distribution<double> unit(0.0, 1.0);
    auto sights = [&](const Place& t) {
        for (const Place& s : kStations) {
            const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
            double dir = direction(dx, dy) * kRho + kAngleSigma * unit(random);
            if (dir < 0)
                dir += 400.0;
            const double zen = std::atan2(std::hypot(dx, dy), dz) * kRho + kAngleSigma * unit(random);
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            r.distances.push_back({s.name, t.name, d + kDistanceSigma * unit(random), kDistanceSigma, true});
            r.observations.push_back({s.name, t.name, dir, zen, kAngleSigma, kAngleSigma});
        }
    };
    for (const Place& c : kControl)
        sights(c);
    for (const Place& p : kNew)
        sights(p);
    std::vector<std::string> lines = il::inputLines(il::capture(), r);
    // The stations' entries give their rotations too, so the editor may
    // hold them.
    auto l = std::find(lines.begin(), lines.end(), std::string(il::capture().stations));
    for (size_t k = 0; k < std::size(kStations); ++k)
        *(l + 1 + 2 * static_cast<std::ptrdiff_t>(k)) += "        0.00000        0.00000        0.00000";
    return lines;
}

// The adjustment of the file as read: Gauss-Newton over the new points in
// extended precision, stations and control held, each observation
// weighted 1 / sigma².
struct Reference {
    std::map<std::string, std::array<double, 3>> points;
    double s0 = 0;
    int freedom = 0;
};

Reference adjust(const runinput::InputFile& f)
{
    std::map<std::string, std::array<long double, 3>> at;
    std::map<std::string, int> index;
    for (const runinput::PointEntry& s : f.stations)
        at[s.name] = {s.x[0], s.x[1], s.x[2]};
    for (const runinput::PointEntry& p : f.points)
        at[p.name] = {p.x[0], p.x[1], p.x[2]};
    for (const Place& p : kNew)
        index[p.name] = static_cast<int>(index.size());
    struct Row {
        std::string to;
        long double v, a[3], p;
    };
    auto all = [&]() {
        std::vector<Row> out;
        for (const runinput::Distance& d : f.distances) {
            const auto& s = at[d.from];
            const auto& t = at[d.to];
            const long double e[3] = {t[0] - s[0], t[1] - s[1], t[2] - s[2]};
            const long double D = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            out.push_back({d.to, d.value - D, {e[0] / D, e[1] / D, e[2] / D}, 1 / (d.sigma * d.sigma)});
        }
        for (const runinput::Observation& o : f.observations) {
            const auto& s = at[o.from];
            const auto& t = at[o.to];
            const long double dx = t[0] - s[0], dy = t[1] - s[1], dz = t[2] - s[2];
            const long double q2 = dx * dx + dy * dy, q = std::sqrt(q2), r2 = q2 + dz * dz;
            long double v = o.direction / kRho - direction(dx, dy);
            while (v > std::numbers::pi_v<long double>)
                v -= 2 * std::numbers::pi_v<long double>;
            while (v < -std::numbers::pi_v<long double>)
                v += 2 * std::numbers::pi_v<long double>;
            const long double ps = kRho / o.sdirection, pz = kRho / o.szenith;
            out.push_back({o.to, v, {dy / q2, -dx / q2, 0}, ps * ps});
            out.push_back({o.to,
                           o.zenith / kRho - std::atan2(q, dz),
                           {dz * dx / (q * r2), dz * dy / (q * r2), -q / r2},
                           pz * pz});
        }
        return out;
    };
    testsupport::fitPoints(at, index, [&] {
        std::vector<Row> rows = all();
        std::erase_if(rows, [&](const Row& w) { return !index.count(w.to); });
        return rows;
    });
    Reference ref;
    const std::vector<Row> rows = all();
    long double vpv = 0;
    for (const Row& w : rows)
        vpv += w.p * w.v * w.v;
    ref.freedom = static_cast<int>(rows.size()) - 3 * static_cast<int>(index.size());
    ref.s0 = static_cast<double>(std::sqrt(vpv / ref.freedom));
    for (const auto& [name, i] : index)
        ref.points[name] = {static_cast<double>(at[name][0]), static_cast<double>(at[name][1]),
                            static_cast<double>(at[name][2])};
    return ref;
}

double numberAfter(const std::string& listing, const std::string& text)
{
    const size_t at = listing.find(text);
    return at == std::string::npos ? std::nan("") : std::strtod(listing.c_str() + at + text.size(), nullptr);
}

// The listing's final coordinates by name: a station's name alone on its
// line, its "xyz" line two below; a point's name before its three values
// (a name may hold blanks).
std::map<std::string, std::array<double, 3>> finalCoordinates(const std::string& listing)
{
    std::map<std::string, std::array<double, 3>> found;
    const size_t from = listing.find("Final results");
    const size_t to = listing.find("degree of freedom", from);
    if (from == std::string::npos || to == std::string::npos)
        return found;
    std::vector<std::string> lines;
    std::istringstream in(listing.substr(from, to - from));
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    auto three = [](const std::string& text, std::array<double, 3>& x) {
        std::istringstream t(text);
        return static_cast<bool>(t >> x[0] >> x[1] >> x[2]);
    };
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        std::array<double, 3> x{};
        if (i + 2 < lines.size() && lines[i + 1].starts_with("RxRyRz") && lines[i + 2].starts_with(" xyz   :") &&
            three(lines[i + 2].substr(9), x)) {
            found[l.substr(0, l.find_last_not_of(' ') + 1)] = x;
            i += 2;
            continue;
        }
        // A point: its last three words are its values.
        size_t start = l.size();
        for (int k = 0; k < 3 && start != std::string::npos && start > 0; ++k) {
            const size_t end = l.find_last_not_of(' ', start - 1);
            start = end == std::string::npos ? end : l.find_last_of(' ', end);
        }
        if (start != std::string::npos && start > 0 && three(l.substr(start), x)) {
            const std::string name = l.substr(0, l.find_last_not_of(' ', start) + 1);
            if (!name.empty())
                found[name] = x;
        }
    }
    return found;
}

class GridRun : public QuilloptTest {
protected:
    std::string run()
    {
        const std::string p = native("NET.INP").string();
        std::vector<char> path(p.begin(), p.end());
        path.push_back('\0');
        EXPECT_EQ(sorel_start(path.data()), 0);
        EXPECT_EQ(sorel_go(0), 0);
        sorel_stop();
        return read("NET.out");
    }
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
};

} // namespace

TEST_F(GridRun, ControlFixedInTheEditorIsHeldByTheRun)
{
    for (const Network& n : kNetworks) {
        SCOPED_TRACE(n.what);
        write("NET.INP", networkLines(n));
        write("NET.PAR", {"Itermax       20", "Valstop       0.000000001", "Dimension     3"});

        // Fixed, the stations and the control marked, OK.
        frmquilloptState f;
        f.Form_Load(Folder + "NET.INP");
        ASSERT_TRUE(f.loaded);
        f.optFix_Click();
        for (DatumStationEntry& s : f.lists.Stations)
            s.Flag = {true, true, true, true, true, true};
        for (DatumPointEntry& p : f.lists.Points)
            p.Flag = {};
        for (size_t k = 0; k < std::size(kControl); ++k)
            f.lists.Points[k].Flag = {true, true, true};
        ASSERT_TRUE(f.cmdOk_Click());
        EXPECT_TRUE(ui.shown.empty());

        // Opened again, the editor shows the marks it saved.
        frmquilloptState again;
        again.Form_Load(Folder + "NET.INP");
        ASSERT_TRUE(again.loaded);
        EXPECT_FALSE(again.controls.optFree);
        EXPECT_EQ(again.lists.Stations, f.lists.Stations);
        EXPECT_EQ(again.lists.Points, f.lists.Points);

        const runinput::InputFile file = runinput::readInputFile(native("NET.INP").string());
        const std::string listing = run();
        const Reference want = adjust(file);
        EXPECT_EQ(numberAfter(listing, "degree of freedom ="), want.freedom);
        // Half a unit of the printed digit, and what the two computations'
        // rounding may add to it.
        const double halfdigit = 0.5e-6 + 2e-9;
        EXPECT_NEAR(numberAfter(listing, "sig a posteriori  ="), want.s0, halfdigit);
        const auto got = finalCoordinates(listing);
        ASSERT_EQ(got.size(), std::size(kStations) + std::size(kControl) + std::size(kNew)) << listing;
        // The stations and the control where the file puts them.
        for (const auto& e : file.stations)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got.at(e.name)[k], e.x[k], halfdigit) << e.name << " " << k;
        for (const Place& c : kControl) {
            const auto e = std::find_if(file.points.begin(), file.points.end(),
                                        [&](const runinput::PointEntry& p) { return p.name == c.name; });
            ASSERT_NE(e, file.points.end());
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got.at(c.name)[k], e->x[k], halfdigit) << c.name << " " << k;
        }
        for (const auto& [name, x] : want.points)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got.at(name)[k], x[k], halfdigit) << name << " " << k;
    }
}

// The input builder's file of a railway station's network in a national
// grid, its five control points marked Fixed: the run holds them, with the
// figures of the same lines laid by hand (75 degrees of freedom, sigma a
// posteriori 1.077277), which an independent least squares gives.
TEST_F(GridRun, TheBuildersGridNetworkIsHeldAfterFixed)
{
    testsupport::writeBytes(native("GLEIS.INP"),
                            testsupport::readBytes(std::string(KALMOR_TEST_DATA) + "/grid/GLEIS.INP"));
    testsupport::writeBytes(native("GLEIS.PAR"),
                            testsupport::readBytes(std::string(KALMOR_TEST_DATA) + "/grid/GLEIS.PAR"));
    const runinput::InputFile built = runinput::readInputFile(native("GLEIS.INP").string());
    frmquilloptState f;
    f.Form_Load(Folder + "GLEIS.INP");
    ASSERT_TRUE(f.loaded);
    ui.script = {"OK"};
    f.optFix_Click();   // frees the stations and new points, which have no coordinates
    ASSERT_EQ(ui.shown.size(), 1u);
    ui.shown.clear();
    ASSERT_TRUE(f.cmdOk_Click());
    EXPECT_TRUE(ui.shown.empty());

    // Each control point's fixed line names it whole, with its coordinates.
    const runinput::InputFile file = runinput::readInputFile(native("GLEIS.INP").string());
    std::vector<std::string> control;
    for (const runinput::PointEntry& p : built.points)
        if (p.hasCoords)
            control.push_back(p.name);
    ASSERT_EQ(control, (std::vector<std::string>{"FP1", "FP3", "FP5", "FP4", "FP2"}));
    ASSERT_EQ(file.fixed.size(), control.size());
    for (size_t i = 0; i < control.size(); ++i) {
        EXPECT_EQ(file.fixed[i].name, control[i]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(file.fixed[i].x[k], built.points[i].x[k]);
            EXPECT_EQ(runinput::markKind(file.fixed[i].mark[k]), runinput::MarkKind::Fixed);
        }
    }

    const std::string p = native("GLEIS.INP").string();
    std::vector<char> path(p.begin(), p.end());
    path.push_back('\0');
    ASSERT_EQ(sorel_start(path.data()), 0);
    EXPECT_EQ(sorel_go(0), 0);
    sorel_stop();
    const std::string listing = read("GLEIS.out");
    EXPECT_EQ(numberAfter(listing, "degree of freedom ="), 75);
    EXPECT_NEAR(numberAfter(listing, "sig a posteriori  ="), 1.077277, 0.5e-6 + 2e-9);
    const auto got = finalCoordinates(listing);
    for (size_t i = 0; i < control.size(); ++i) {
        ASSERT_EQ(got.count(control[i]), 1u) << control[i];
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got.at(control[i])[k], built.points[i].x[k], 0.5e-6 + 2e-9) << control[i] << " " << k;
    }
}
