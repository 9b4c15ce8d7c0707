// Weights from the sigmas a file gives, as a user runs it: a 3-D laser
// tracker network whose angle sigmas are atan(0.01 mm / sight), written with
// their digits as the input builder writes them (below 1e-7 rad beyond
// 100 m), adjusted through sorel_start, sorel_go and sorel_stop, against a
// dense least-squares adjustment written here from the file's own values
// and sigmas. A zero sigma holds its observation as a condition, a negative
// one switches it off, and a positive sigma too small for its own weight
// takes a condition's and is named in the listing.
#include "sorel.h"

#include "listingrun.h"

#include "Feedback.h"
#include "inputlayout.h"
#include "runinput.h"

#include "kalmor/denselsq.h"
#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace il = inputlayout;

namespace {

constexpr double kRho = 200.0 / std::numbers::pi;   // gons in a radian

struct Point {
    const char* name;
    double x, y, z;
};

// Four held tracker stations (their rotations held at 0 as well) and six
// targets; every station sights every target within 320 m, so the sights
// run from 69 m to about 300 m.
const Point kStations[] = {{"S1", 1000.0, 1000.0, 100.0},
                           {"S2", 1200.0, 1000.0, 100.5},
                           {"S3", 1100.0, 1160.0, 99.8},
                           {"S4", 1330.0, 1290.0, 101.0}};
const Point kTargets[] = {{"T1", 1085.2, 1030.4, 101.2}, {"T2", 1102.5, 1052.7, 98.9}, {"T3", 1160.3, 1075.1, 100.7},
                          {"T4", 1050.6, 1095.3, 102.3}, {"T5", 1131.4, 1010.6, 99.4}, {"T6", 1190.2, 1085.9, 101.9}};
constexpr double kLongest = 320.0;
constexpr double kDistanceSigma = 0.00002;   // metres

// A station's directions with its rotations held at 0: clockwise from the
// first axis.
template <class T>
T direction(T dx, T dy)
{
    return std::atan2(-dy, dx);
}

double length(const Point& a, const Point& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

// The capture file of the network: true values with seeded noise of their
// sigmas, targets 1 to 3 mm off. `change` alters the records before they
// are written.
std::string networkFile(const std::function<void(il::InputRecords&)>& change)
{
    std::mt19937 random(20261214);
    std::normal_distribution<double> unit(0.0, 1.0);
    il::InputRecords r;
    r.header = {"Weights", "Tracker", "12/14/2026 10:00:00", 0};
    for (const Point& s : kStations) {
        r.stations.push_back({s.name, true, {s.x, s.y, s.z}, {}});
        r.fixed.push_back({s.name, {s.x, s.y, s.z}, {0.0, 0.0, 0.0}, ""});
        r.fixed.push_back({s.name, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, ""});
    }
    for (const Point& t : kTargets) {
        const double off = 0.001 + 0.002 * (r.points.size() % 2);
        r.points.push_back({t.name, true, {t.x + off, t.y - off, t.z + off}, {}});
    }
    for (const Point& s : kStations) {
        for (const Point& t : kTargets) {
            const double d = length(s, t);
            if (d > kLongest)
                continue;
            const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
            const double angle = std::atan(1e-5 / d);   // radians
            double dir = direction(dx, dy) + angle * unit(random);
            if (dir < 0)
                dir += 2.0 * std::numbers::pi;
            const double zen = std::atan2(std::hypot(dx, dy), dz) + angle * unit(random);
            r.distances.push_back({s.name, t.name, d + kDistanceSigma * unit(random), kDistanceSigma, true});
            r.observations.push_back({s.name, t.name, dir * kRho, zen * kRho, angle * kRho, angle * kRho});
        }
    }
    change(r);
    return il::joinLines(il::inputLines(il::capture(), r));
}

// The adjustment of the file written here: Gauss-Newton over the target
// coordinates in extended precision, the stations held, each observation
// weighted 1 / sigma² with the sigma the file gives (radians from gons); a
// sigma of 0, or one whose weight would pass 1e16, takes the weight 1e16
// of a condition; a negative sigma leaves its part out.
struct Reference {
    std::map<std::string, std::array<double, 3>> targets;
    double s0 = 0.0;
};

Reference adjust(const runinput::InputFile& f)
{
    std::map<std::string, std::array<long double, 3>> at;
    std::map<std::string, int> index;
    for (const runinput::PointEntry& s : f.stations)
        at[s.name] = {s.x[0], s.x[1], s.x[2]};
    for (const runinput::PointEntry& t : f.points) {
        index[t.name] = static_cast<int>(index.size());
        at[t.name] = {t.x[0], t.x[1], t.x[2]};
    }
    const int u = 3 * static_cast<int>(index.size());
    auto weight = [](long double sigma) -> long double {
        const long double condition = 1e16L;
        return sigma == 0 || 1 / (sigma * sigma) > condition ? condition : 1 / (sigma * sigma);
    };
    // One observation: its misclosure, its derivatives by the second
    // point's coordinates (the first point is a held station), its weight.
    struct Row {
        std::string to;
        long double v, a[3], p;
    };
    auto rows = [&]() {
        std::vector<Row> out;
        for (const runinput::Distance& d : f.distances) {
            if (d.sigma < 0)
                continue;
            const auto& s = at[d.from];
            const auto& t = at[d.to];
            const long double e[3] = {t[0] - s[0], t[1] - s[1], t[2] - s[2]};
            const long double D = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            out.push_back({d.to, d.value - D, {e[0] / D, e[1] / D, e[2] / D}, weight(d.sigma)});
        }
        for (const runinput::Observation& o : f.observations) {
            const auto& s = at[o.from];
            const auto& t = at[o.to];
            const long double dx = t[0] - s[0], dy = t[1] - s[1], dz = t[2] - s[2];
            const long double q2 = dx * dx + dy * dy, q = std::sqrt(q2), r2 = q2 + dz * dz;
            if (o.sdirection >= 0) {
                long double v = o.direction / kRho - direction(dx, dy);
                while (v > std::numbers::pi_v<long double>)
                    v -= 2 * std::numbers::pi_v<long double>;
                while (v < -std::numbers::pi_v<long double>)
                    v += 2 * std::numbers::pi_v<long double>;
                out.push_back({o.to, v, {dy / q2, -dx / q2, 0}, weight(o.sdirection / kRho)});
            }
            if (o.szenith >= 0)
                out.push_back({o.to,
                               o.zenith / kRho - std::atan2(q, dz),
                               {dz * dx / (q * r2), dz * dy / (q * r2), -q / r2},
                               weight(o.szenith / kRho)});
        }
        return out;
    };
    testsupport::fitPoints(at, index, rows);
    Reference ref;
    long double vpv = 0;
    const std::vector<Row> last = rows();
    for (const Row& w : last)
        vpv += w.p * w.v * w.v;
    ref.s0 = static_cast<double>(std::sqrt(vpv / static_cast<long double>(last.size() - u)));
    for (const auto& [name, i] : index)
        ref.targets[name] = {static_cast<double>(at[name][0]), static_cast<double>(at[name][1]),
                             static_cast<double>(at[name][2])};
    return ref;
}

std::string readAll(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The target rows of the listing's final results: a name and three
// numbers, after the stations' blocks.
std::map<std::string, std::array<double, 3>> finalTargets(const std::string& listing)
{
    std::map<std::string, std::array<double, 3>> found;
    const size_t at = listing.find("Final results");
    if (at == std::string::npos)
        return found;
    std::istringstream lines(listing.substr(at));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream t(line);
        std::string name, more;
        std::array<double, 3> x{};
        if (t >> name >> x[0] >> x[1] >> x[2] && !(t >> more))
            found[name] = x;
        else if (!found.empty())
            break;
    }
    return found;
}

using listingrun::numberAfter;

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The observation line of `from` to `to`.
il::Observation& sight(il::InputRecords& r, const std::string& from, const std::string& to)
{
    for (il::Observation& o : r.observations)
        if (o.from == from && o.to == to)
            return o;
    throw std::runtime_error("no sight " + from + " " + to);
}

il::Distance& distance(il::InputRecords& r, const std::string& from, const std::string& to)
{
    for (il::Distance& d : r.distances)
        if (d.from == from && d.to == to)
            return d;
    throw std::runtime_error("no distance " + from + " " + to);
}

const char* const kCappedHeading = "Sigmas too small for their own weight, weighted as conditions";

// The lines under that heading, up to the first blank one, their words
// joined by one blank.
std::vector<std::string> cappedLines(const std::string& listing)
{
    std::vector<std::string> found;
    const size_t at = listing.find(kCappedHeading);
    if (at == std::string::npos)
        return found;
    std::istringstream lines(listing.substr(listing.find('\n', at) + 1));
    for (std::string line; std::getline(lines, line) && line.find_first_not_of(" \r") != std::string::npos;) {
        std::istringstream words(line);
        std::string joined;
        for (std::string w; words >> w;)
            joined += (joined.empty() ? "" : " ") + w;
        found.push_back(joined);
    }
    return found;
}

class sorel_Weights : public testing::Test {
protected:
    // The listing of one run of the file by `method`.
    std::string run(int method) { return listingrun::run(inp, method, scratch / "net.out"); }
    void TearDown() override { sorel_stop(); }

    testsupport::ScratchDir scratch{"sorel-weights"};
    testsupport::WorkingDir cwd{scratch.path()};
    fs::path inp = scratch / "net.INP";
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
};

} // namespace

TEST_F(sorel_Weights, EverySigmaTheFileGivesWeightsItsObservation)
{
    struct Case {
        const char* what;
        std::function<void(il::InputRecords&)> change;
        const char* capped;   // the words naming the capped sigma; null: none is
    };
    const Case cases[] = {
        {"angle sigmas a hundred times larger, all above 1e-7 rad",
         [](il::InputRecords& r) {
             for (il::Observation& o : r.observations) {
                 o.sdirection *= 100.0;
                 o.szenith *= 100.0;
             }
         },
         nullptr},
        {"tracker sigmas on both sides of 1e-7 rad", [](il::InputRecords&) {}, nullptr},
        {"a zero sigma holds its distance, 0.2 mm longer, as a condition",
         [](il::InputRecords& r) {
             il::Distance& d = distance(r, "S1", "T3");
             d.value += 0.0002;
             d.sigma = 0.0;
         },
         nullptr},
        {"negative sigmas switch a direction, a zenith angle and a distance off",
         [](il::InputRecords& r) {
             sight(r, "S2", "T4").sdirection *= -1.0;
             sight(r, "S3", "T5").szenith *= -1.0;
             distance(r, "S4", "T6").sigma *= -1.0;
         },
         nullptr},
        {"a sigma below a condition's weight is capped and named",
         [](il::InputRecords& r) { sight(r, "S1", "T6").sdirection = 0.00000001; },
         "horizontal direction S1 T6 1.000e-08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(inp, std::ios::binary) << networkFile(c.change);
        il::Parameters par;
        par.itermax = "20";
        par.valstop = "0.000000001";
        par.dimension = 3;
        std::ofstream(scratch / "net.PAR", std::ios::binary) << il::joinLines(il::parameterLines(par));
        const runinput::InputFile file = runinput::readInputFile(inp.string());
        const Reference want = adjust(file);
        for (int method : {0, 1}) {
            SCOPED_TRACE(method);
            const std::string listing = run(method);
            // Half a unit of the printed digit, and what the two
            // computations' rounding may add to it.
            const double halfdigit = 0.5e-6 + 2e-9;
            EXPECT_NEAR(numberAfter(listing, "sig a posteriori  ="), want.s0, halfdigit);
            const auto got = finalTargets(listing);
            ASSERT_EQ(got.size(), std::size(kTargets));
            for (const auto& [name, x] : want.targets)
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(got.at(name)[k], x[k], halfdigit) << name << " " << k;
            EXPECT_EQ(occurrences(listing, kCappedHeading), c.capped ? 1u : 0u);
            if (c.capped) {
                EXPECT_EQ(cappedLines(listing), std::vector<std::string>{c.capped});
            }
        }
        if (std::string(c.what).starts_with("a zero sigma")) {
            // The condition holds in the listed coordinates.
            const std::string listing = readAll(scratch / "net.out");
            const auto t = finalTargets(listing).at("T3");
            const Point& s = kStations[0];
            const double held =
                std::sqrt((t[0] - s.x) * (t[0] - s.x) + (t[1] - s.y) * (t[1] - s.y) + (t[2] - s.z) * (t[2] - s.z));
            for (const runinput::Distance& d : file.distances)
                if (d.from == "S1" && d.to == "T3") {
                    EXPECT_NEAR(held, d.value, 2e-6);
                }
        }
    }
}
