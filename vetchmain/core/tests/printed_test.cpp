// Every figure the report prints holds its last digit against a solution
// computed apart: the long double adjustment of bordered.h on the common
// points reduced to their centroids (rounded to whole metres, so that the
// reduction is exact), carried back to the files' frame here in long
// double. The sets are those where a solution in the files' coordinates
// loses its digits or stops short: small clouds tens of kilometres out,
// 60-400 m sets, constraints that fight the points and a large turn about Z
// with the scales held equal. And a run whose passes do not settle says it
// did not converge instead of printing parameters its residuals do not
// belong to.
#include "vetch/bordered.h"
#include "vetch/control.h"
#include "vetch/points.h"
#include "vetch/run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace vetch;
using bordered::Real;

namespace {

const Real kDegree = 45.0L / std::atan(1.0L);

// The point files' lines ("name u v w", five decimals) of points at `at`,
// and of the X list where `truth` takes them, `noise` metres of a fixed
// pattern added to U; the last `fresh` points are left out of the X list.
struct Files {
    std::vector<std::string> u, x;
    // The transformation that made the X list: where the reference starts.
    std::array<double, 9> truth{0, 0, 0, 0, 0, 0, 1, 1, 1};
};

Files files(const std::vector<double>& at, const std::array<double, 9>& truth, double noise, int fresh = 0)
{
    Files f;
    f.truth = truth;
    const int n = static_cast<int>(at.size() / 3);
    const auto r =
        bordered::turn({truth[0], truth[1], truth[2], truth[3], truth[4], truth[5], truth[6], truth[7], truth[8]});
    for (int p = 0; p < n; ++p) {
        double u[3], x[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = at[3 * p + i] + noise * std::sin(12.9898 * (3 * p + i) + 78.233);
            Real v = truth[i];
            for (int l = 0; l < 3; ++l)
                v += r[i][l] * truth[6 + l] * at[3 * p + l];
            x[i] = static_cast<double>(v);
        }
        char line[160];
        std::snprintf(line, sizeof line, "Q%-7d %15.5f %15.5f %12.5f", p + 1, u[0], u[1], u[2]);
        f.u.push_back(line);
        if (p < n - fresh) {
            std::snprintf(line, sizeof line, "Q%-7d %15.5f %15.5f %12.5f", p + 1, x[0], x[1], x[2]);
            f.x.push_back(line);
        }
    }
    return f;
}

// n points about `at`, `spread` metres across, their heights a fifth of it.
std::vector<double> cloud(int n, const std::array<double, 3>& at, double spread)
{
    std::vector<double> v;
    for (int p = 0; p < n; ++p) {
        v.push_back(at[0] + 0.5 * spread * std::cos(1.7 * p + 0.3));
        v.push_back(at[1] + 0.5 * spread * std::sin(2.3 * p + 1.1));
        v.push_back(at[2] + 0.1 * spread * std::sin(0.9 * p + 1.0));
    }
    return v;
}

// The points as the program reads them: the same lines, the same doubles.
struct Read {
    PointList u, x;
    CommonPoints common;
};

Read read(const Files& f)
{
    Read r;
    const LineSink none = [](const std::string& l) { ADD_FAILURE() << l; };
    EXPECT_EQ(readPoints(f.u, ' ', 'U', 1.0, r.u, none), ReadResult::Ok);
    EXPECT_EQ(readPoints(f.x, ' ', 'X', Settings().defaultXCofactor(), r.x, none), ReadResult::Ok);
    r.common = matchPoints(r.u, r.x);
    return r;
}

// The reference in the files' frame: T = T' + x̄ - A·ū and the cofactors
// carried by J = ∂(T, α, β, γ, m)/∂(T', α, β, γ, m) = [I -G; 0 I] with
// G = ∂(A·ū)/∂(α, β, γ, m). A condition on the shifts, c·T = z, is not
// linear in the reduced parameters: it is taken linearised at the reduced
// solution, c·T' - c·G·θ = z - c·(x̄ - A·ū + G·θ) there (θ = (α, β, γ, m)),
// and solved again until that solution no longer moves: there it is the
// condition itself, with its own derivatives.
bordered::Solution reference(const CommonPoints& c, const std::vector<bordered::Condition>& conditions,
                             const std::array<double, 9>& truth = {0, 0, 0, 0, 0, 0, 1, 1, 1})
{
    // From the transformation that made the points: from no rotation a set
    // turned far may end at a mirror image.
    bordered::R9 start{};
    for (int i = 0; i < 9; ++i)
        start[i] = truth[i];
    const int n = c.count();
    double uo[3] = {}, xo[3] = {};
    for (int i = 0; i < 3; ++i) {
        Real su = 0, sx = 0;
        for (int p = 0; p < n; ++p) {
            su += c.u[3 * p + i];
            sx += c.x[3 * p + i];
        }
        uo[i] = static_cast<double>(std::round(su / n));
        xo[i] = static_cast<double>(std::round(sx / n));
    }
    CommonPoints reduced = c;
    for (int p = 0; p < n; ++p)
        for (int i = 0; i < 3; ++i) {
            reduced.u[3 * p + i] -= uo[i];
            reduced.x[3 * p + i] -= xo[i];
        }
    // T and J at the reduced parameters p.
    Real j[9][9];
    auto filesFrame = [&](const bordered::R9& p, Real t[3]) {
        const auto r = bordered::turn(p);
        const bordered::R33 dr[3] = {bordered::turn(p, 0), bordered::turn(p, 1), bordered::turn(p, 2)};
        for (int a = 0; a < 9; ++a)
            for (int b = 0; b < 9; ++b)
                j[a][b] = a == b ? 1 : 0;
        for (int i = 0; i < 3; ++i) {
            t[i] = p[i] + xo[i];
            for (int l = 0; l < 3; ++l) {
                t[i] -= r[i][l] * p[6 + l] * uo[l];
                for (int a = 0; a < 3; ++a)
                    j[i][3 + a] -= dr[a][i][l] * p[6 + l] * uo[l];
                j[i][6 + l] -= r[i][l] * uo[l];
            }
        }
    };
    // The reduced shifts start where the files' start puts them.
    Real t[3];
    filesFrame(start, t);
    for (int i = 0; i < 3; ++i)
        start[i] -= t[i] - start[i];
    bool onShifts = false;
    for (const auto& k : conditions)
        onShifts = onShifts || k.c[0] != 0 || k.c[1] != 0 || k.c[2] != 0;
    bordered::Solution s;
    for (int round = 0; round < 20; ++round) {
        filesFrame(start, t);
        std::vector<bordered::Condition> carried = conditions;
        for (bordered::Condition& k : carried) {
            // c·J on the reduced parameters, and z less c·(T - J·p) at start.
            std::array<Real, 9> cj{};
            for (int b = 0; b < 9; ++b)
                for (int a = 0; a < 9; ++a)
                    cj[b] += k.c[a] * j[a][b];
            for (int i = 0; i < 3; ++i) {
                Real jp = 0;
                for (int b = 0; b < 9; ++b)
                    jp += j[i][b] * start[b];
                k.z -= k.c[i] * (t[i] - jp);
            }
            for (int b = 0; b < 9; ++b)
                k.c[b] = static_cast<double>(cj[b]);
            // The coefficients as the doubles hold them, the value with them.
            for (int b = 0; b < 9; ++b)
                k.z += (Real(k.c[b]) - cj[b]) * start[b];
        }
        s = bordered::solve(reduced, carried, start);
        Real moved = 0;
        for (int i = 3; i < 9; ++i)
            moved = std::max(moved, std::fabs(s.p[i] - start[i]));
        start = s.p;
        // Linearised 10⁻¹³ from the solution, the condition is off by ū
        // times its square: nothing that shows.
        if (!onShifts || (round > 0 && moved < 1e-13L))
            break;
    }
    filesFrame(s.p, t);
    for (int i = 0; i < 3; ++i)
        s.p[i] = t[i];
    std::vector<Real> q(81, 0);
    for (int a = 0; a < 9; ++a)
        for (int b = 0; b < 9; ++b)
            for (int k = 0; k < 9; ++k)
                for (int l = 0; l < 9; ++l)
                    q[a * 9 + b] += j[a][k] * s.q[k * 9 + l] * j[b][l];
    s.q = q;
    return s;
}

// The number in columns [first, first + width) (1-based) of a line; NaN
// when the field holds anything else (asterisks).
double field(const std::string& line, int first, int width)
{
    if (line.size() < static_cast<std::size_t>(first - 1 + width))
        return std::nan("");
    const std::string text = line.substr(first - 1, width);
    const char* start = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(start, &end);
    if (end == start)
        return std::nan("");
    for (; *end; ++end)
        if (*end != ' ')
            return std::nan("");
    return v;
}

// An angle in degrees brought into (-180, 180], as the report prints it.
Real oneTurn(Real degrees)
{
    while (degrees > 180)
        degrees -= 360;
    while (degrees <= -180)
        degrees += 360;
    return degrees;
}

// The k-th (from 0) blank-separated word of a line as a number; NaN when
// there is none or it is no number.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t a = line.find_first_not_of(' ', i);
        if (a == std::string::npos)
            break;
        const std::size_t b = std::min(line.find(' ', a), line.size());
        out.push_back(line.substr(a, b - a));
        i = b;
    }
    return out;
}

double wordField(const std::string& line, std::size_t k)
{
    const std::vector<std::string> w = words(line);
    if (k >= w.size())
        return std::nan("");
    char* end = nullptr;
    const double v = std::strtod(w[k].c_str(), &end);
    return *end == '\0' ? v : std::nan("");
}

struct Checker {
    std::string what;
    int checked = 0;
    // Figures (by name) the doubles hold to less than their printed
    // digits, with how far they may stand off.
    std::map<std::string, double> slack{};
    // Figures read as the words of their rows, not at fixed columns: a
    // value too wide for its field widens its row.
    bool words = false;
    double at(const std::string& line, int first, int width, std::size_t word) const
    {
        return words ? wordField(line, word) : field(line, first, width);
    }
    // A printed figure with `decimals` is the reference's to within half
    // its last digit and a twentieth more (the reference may lie next to
    // the rounding boundary).
    void operator()(double printed, Real expected, int decimals, const std::string& name)
    {
        ++checked;
        const double unit = std::pow(10.0, -decimals);
        const auto off = slack.find(name);
        EXPECT_LE(std::fabs(printed - static_cast<double>(expected)),
                  0.55 * unit + (off != slack.end() ? off->second : 0.0))
            << what << ", " << name << ": printed " << printed << ", due " << static_cast<double>(expected) << " ("
            << (printed - static_cast<double>(expected)) / unit << " of the last digit)";
    }
};

// The report's line that is `label`, or the report's size.
std::size_t find(const std::vector<std::string>& report, const std::string& label)
{
    for (std::size_t i = 0; i < report.size(); ++i)
        if (report[i] == label)
            return i;
    ADD_FAILURE() << "no line " << label;
    return report.size();
}

// The report's first line that starts with `prefix`, or the report's size.
std::size_t findPrefix(const std::vector<std::string>& report, const std::string& prefix)
{
    for (std::size_t i = 0; i < report.size(); ++i)
        if (report[i].rfind(prefix, 0) == 0)
            return i;
    ADD_FAILURE() << "no line starting " << prefix;
    return report.size();
}

struct Recorded {
    std::vector<std::string> report, scroll;
    RunOutcome outcome;
};

Recorded runOn(const RunInput& in)
{
    Recorded r;
    RunCallbacks cb;
    cb.report = [&](const std::string& l) { r.report.push_back(l); };
    cb.status = [](const std::string&) {};
    cb.scroll = [&](const std::string& l) { r.scroll.push_back(l); };
    r.outcome = runTransformation(in, cb);
    return r;
}

// Checks every figure of the report's statistics, transformed points,
// parameters, rotation matrix and new points against the reference.
// `held` marks the parameters a single heavy constraint holds: with W the
// constraint's weight far above the points' normal equations N, the
// parameter's cofactor is 1 / (W + 1/N⁻¹) = cofactor·(1 - 10⁻¹⁶ or less),
// which the bordered reference, subtracting figures of N⁻¹'s size, keeps to
// three digits only.
int checkReport(const std::vector<std::string>& rep, const Read& in, const bordered::Solution& ref, bool oneScale,
                const std::array<double, 9>& heldCofactor, Checker& check)
{
    const CommonPoints& c = in.common;
    const int n = c.count();
    const auto r = bordered::turn(ref.p);
    auto model = [&](const double* u, int i) {
        Real v = ref.p[i];
        for (int l = 0; l < 3; ++l)
            v += r[i][l] * ref.p[6 + l] * u[l];
        return v;
    };

    // Residual rows: U in 12-21, 23-32, 34-43, X in 46-55, 57-66, 68-77.
    std::size_t at = find(rep, " residuals on:") + 3;
    for (int p = 0; p < n && at < rep.size(); ++p, ++at) {
        const std::string& l = rep[at];
        EXPECT_EQ(l.substr(1, 8), c.names[p]) << check.what;
        for (int i = 0; i < 3; ++i) {
            check(check.at(l, 12 + 11 * i, 10, 1 + i), ref.vU[3 * p + i], 5, "residual on U of " + c.names[p]);
            check(check.at(l, 46 + 11 * i, 10, 4 + i), ref.vX[3 * p + i], 5, "residual on X of " + c.names[p]);
        }
    }
    at = findPrefix(rep, " a posteriori standard deviation :");
    if (at < rep.size())
        check(check.at(rep[at], 35, 13, 5), ref.sig0, 9, "a posteriori standard deviation");

    // Transformed points: XTR 10-21, 23-34, 36-47, DX 49-57, 59-67, 69-77.
    // By words, what follows the name's columns: a name of eight letters
    // and an XTR as wide as its field stand together.
    at = find(rep, " TRANSFORMED coordinates") + 4;
    for (int p = 0; p < n && at < rep.size(); ++p, ++at) {
        const std::string& l = rep[at];
        const std::string values = l.substr(std::min<std::size_t>(9, l.size()));
        for (int i = 0; i < 3; ++i) {
            const Real xtr = model(&c.u[3 * p], i);
            check(check.words ? wordField(values, i) : field(l, 10 + 13 * i, 12), xtr, 5,
                  "transformed coordinate of " + c.names[p]);
            check(check.words ? wordField(values, 3 + i) : field(l, 49 + 10 * i, 9), xtr - c.x[3 * p + i], 5,
                  "difference of " + c.names[p]);
        }
    }

    // Parameters: value 26-41, deviation 48-63.
    auto parameter = [&](const std::string& label, Real value, Real sd, int decimals) {
        const std::size_t i = findPrefix(rep, " " + label);
        if (i >= rep.size())
            return;
        // By words: what follows the colon, "value +/- deviation".
        const std::string after = rep[i].substr(std::min(rep[i].find(':') + 1, rep[i].size()));
        check(check.words ? wordField(after, 0) : field(rep[i], 26, 16), value, decimals, label);
        check(check.words ? wordField(after, 2) : field(rep[i], 48, 16), sd, decimals, label + ", deviation");
    };
    auto sd = [&](int i) { return heldCofactor[i] > 0 ? std::sqrt(Real(heldCofactor[i])) * ref.sig0 : ref.sd(i); };
    const char* axis[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        parameter(std::string("shift in ") + axis[i] + " direction", ref.p[i], sd(i), 6);
        parameter(std::string("rotation around ") + axis[i] + " axis", oneTurn(ref.p[3 + i] * kDegree),
                  sd(3 + i) * kDegree, 11);
    }
    if (oneScale) {
        parameter("scale factor", (ref.p[6] + ref.p[7] + ref.p[8]) / 3,
                  ref.sd({0, 0, 0, 0, 0, 0, 1.0L / 3, 1.0L / 3, 1.0L / 3}), 9);
    } else {
        for (int i = 0; i < 3; ++i)
            parameter(std::string("scale along ") + axis[i] + " axis", ref.p[6 + i], sd(6 + i), 9);
    }

    // Rotation matrix: 2-17, 20-35, 38-53.
    at = find(rep, " ROTATION matrix") + 3;
    for (int i = 0; i < 3 && at < rep.size(); ++i, ++at)
        for (int j = 0; j < 3; ++j)
            check(check.at(rep[at], 2 + 18 * j, 16, j), r[i][j], 13, "rotation matrix");

    // New points: 12-23, 26-37, 40-51, in the order of the U file.
    int fresh = 0;
    for (const Point& p : in.u.points)
        fresh += p.paired ? 0 : 1;
    if (fresh > 0) {
        at = findPrefix(rep, " name           XTR") + 2;
        for (const Point& p : in.u.points) {
            if (p.paired || at >= rep.size())
                continue;
            for (int i = 0; i < 3; ++i)
                check(check.at(rep[at], 12 + 14 * i, 12, 1 + i), model(p.xyz.data(), i), 5, "new point " + p.name);
            ++at;
        }
    }
    return check.checked;
}

// A constraint as the control file gives it: the cofactor is the unit
// sigma 0.01 squared over the weight.
bordered::Condition condition(std::initializer_list<std::pair<int, double>> terms, double z = 0.0, double weight = 1e18)
{
    bordered::Condition k;
    for (const auto& [j, v] : terms)
        k.c[j] = v;
    k.z = z;
    k.cofactor = 1e-4 / weight;
    return k;
}

// Within 0.05 degrees of a quarter turn about Y the points hardly tell the
// rotations about X and Z apart. Each moves by its cofactor's root times a
// misclosure's rounding (the doubles' epsilon of the points' reach from
// their centre), and the normal equations' condition is about the square of
// the ratio of their deviations to the rotation about Y's: the doubles hold
// what comes from their inverse to that times 16 epsilon of its size.
// Further off, every digit holds and nothing is slackened.
void slackNearTheLock(const CommonPoints& c, const bordered::Solution& ref, Checker& check)
{
    if (!(std::fabs(std::cos(ref.p[4])) < std::cos(89.95L / kDegree)))
        return;
    const double epsilon = std::numeric_limits<double>::epsilon();
    Real reach = 0;
    for (int i = 0; i < 3; ++i) {
        Real centre = 0;
        for (int p = 0; p < c.count(); ++p)
            centre += c.x[3 * p + i] / c.count();
        for (int p = 0; p < c.count(); ++p)
            reach = std::max(reach, std::fabs(c.x[3 * p + i] - centre));
    }
    const Real split = ref.sd(3) / ref.sd(4);
    const double held = 16 * epsilon * static_cast<double>(split * split);
    const char* axis[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::string("rotation around ") + axis[i] + " axis";
        check.slack[name + ", deviation"] = held * static_cast<double>(ref.sd(3 + i) * kDegree);
        if (i != 1)
            check.slack[name] = 4 * epsilon * static_cast<double>(reach * ref.sd(3 + i) / ref.sig0 * kDegree);
    }
    for (int i = 0; i < 3; ++i)
        check.slack[std::string("shift in ") + axis[i] + " direction, deviation"] =
            held * static_cast<double>(ref.sd(i));
}

} // namespace

TEST(PrintedDigits, EveryFigureHoldsItsLastDigitFarOutSmallAndConstrained)
{
    struct Case {
        const char* what;
        Files files;
        std::optional<std::vector<std::string>> control;
        std::vector<bordered::Condition> conditions;
        bool oneScale = false;
        double xCofactor = 0.0;   // of every X coordinate, when the control file sets it
    };
    const std::array<double, 9> slight = {4.2, -3.1, 0.8, 0.00003, -0.00002, 0.007, 1.000004, 0.999997, 1.000002};
    const std::array<double, 9> turned = {-35.5, 61.25, 3.2, 0.021, -0.013, 0.61, 1.0004, 0.9997, 1.0002};
    const std::array<double, 9> tilted = {120.0, -48.0, 9.5, 0.05, -0.03, 1.2, 0.9992, 1.0007, 1.0003};
    const std::array<double, 9> leaning = {60, -40, 2, 0.3, -0.18, 0.7, 1.0003, 0.9998, 1.0001};
    std::array<double, 9> apart = leaning;
    apart[3] = 0.12;
    apart[4] = -0.08;
    const std::array<double, 9> third = {812.5,  -233.0, 10,    0.001, -0.002, 120.0 / 57.29577951308232,
                                         1.0002, 1.0002, 1.0002};
    const std::vector<std::string> equalRotations = {"CONSTRAINTS = EXP 1", "1.0E+18 2 0.0", "4 1.0 5 -1.0"};
    const std::vector<std::string> levelled = {"CONSTRAINTS = EXP 2", "1.0E+18 1 0.0", "4 1.0", "1.0E+18 1 0.0",
                                               "5 1.0"};
    const std::vector<std::string> def1 = {"CONSTRAINTS = DEF1"};
    const std::vector<std::string> heightShift = {"CONSTRAINTS = EXP 1", "1.0E+10 1 2.0", "3 1.0"};
    // The X list in the class FLT, whose cofactor is 1 as the U list's.
    const std::vector<std::string> bothWeighted = {"FILE2_FLAG = 2"};
    const std::vector<Case> cases = {
        {"8 m cloud 29 km out", files(cloud(5, {29000, 3000, 310}, 8), slight, 0.001), std::nullopt, {}},
        {"8 m cloud 57 km out, a new point",
         files(cloud(5, {-41000, 39500, 95}, 8), slight, 0.001, 1),
         std::nullopt,
         {}},
        {"8 m cloud 89 km out", files(cloud(6, {62000, -64000, 450}, 8), turned, 0.0015), std::nullopt, {}},
        {"60 m set 21 km out, turned, both lists weighted",
         files(cloud(5, {21000, 9000, 80}, 60), turned, 0.002),
         bothWeighted,
         {},
         false,
         1.0},
        {"250 m set 18 km out, tilted, a new point",
         files(cloud(7, {-12000, 13500, 150}, 250), tilted, 0.003, 1),
         std::nullopt,
         {}},
        {"400 m set 26 km out, tilted, both lists weighted",
         files(cloud(7, {26000, -2000, 10}, 400), tilted, 0.002),
         bothWeighted,
         {},
         false,
         1.0},
        {"79 m set 10 km out, both lists weighted",
         files(cloud(4, {9940, -4088, 196}, 79), {-41.02, -10.33, 3.54, -0.004, 0.147, 1.85, 1.00015, 1.00032, 0.99974},
               0.002),
         bothWeighted,
         {},
         false,
         1.0},
        {"104 m set 13 km out",
         files(cloud(4, {-12769, 3298, 4}, 104),
               {-34.78, 45.47, 8.05, -0.0767, -0.0524, -0.364, 0.99964, 1.00009, 1.00048}, 0.002),
         std::nullopt,
         {}},
        {"100 m set 14 km out, both lists weighted",
         files(cloud(4, {-10440, -9418, 81}, 100),
               {-49.27, -21.18, 1.52, 0.0168, -0.1274, 1.7023, 1.0003, 1.00011, 0.99969}, 0.002),
         bothWeighted,
         {},
         false,
         1.0},
        {"rotations held equal against the points",
         files(cloud(7, {2200, -1300, 90}, 500), apart, 0.002),
         equalRotations,
         {condition({{3, 1}, {4, -1}})}},
        {"levelled against the points",
         files(cloud(8, {1500, 2500, 100}, 400), leaning, 0.002),
         levelled,
         {condition({{3, 1}}), condition({{4, 1}})}},
        {"a height shift held, 4 km out, flat",
         files(cloud(6, {4300, 900, 540}, 200), tilted, 0.003),
         heightShift,
         {condition({{2, 1}}, 2.0, 1e10)}},
        {"4 points, 400 m, 120 degrees about Z, scales held equal",
         files(cloud(4, {1500, 900, 100}, 400), third, 0.004),
         def1,
         {condition({{6, 1}, {7, -1}}), condition({{7, 1}, {8, -1}})},
         true},
    };
    for (const Case& k : cases) {
        Read in = read(k.files);
        if (k.xCofactor > 0)
            in.common.eqx.assign(in.common.eqx.size(), k.xCofactor);
        const Recorded run = runOn({k.files.u, k.files.x, k.control});
        if (run.outcome.stopped) {
            ADD_FAILURE() << k.what << ":" << run.report.back();
            continue;
        }
        const bordered::Solution ref = reference(in.common, k.conditions, k.files.truth);
        EXPECT_LT(ref.lastStep, 1e-12L) << k.what;
        std::array<double, 9> held{};
        for (const auto& cond : k.conditions) {
            int terms = 0, at = 0;
            for (int j = 0; j < 9; ++j)
                if (cond.c[j] != 0) {
                    ++terms;
                    at = j;
                }
            if (terms == 1)
                held[at] = cond.cofactor;
        }
        Checker check{k.what};
        const int figures = checkReport(run.report, in, ref, k.oneScale, held, check);
        EXPECT_GE(figures, 12 * in.common.count() + 24) << k.what;
    }
}

// The closure sum settled on the tenth solution at parameters one more step
// moves by kilometres; the passes after it reach the solution.
TEST(PrintedDigits, AClosureSumSettledFarFromTheSolutionIsNotTheEnd)
{
    const Files f = {{"P1 2233.88145 1186.90346 64.70441", "P2 2149.44833 1101.93993 157.85685",
                      "P3 2231.59600 1310.84067 147.00824", "P4 2188.15964 1198.59405 78.12599"},
                     {"P1 639.50599 -2365.32234 71.48013", "P2 609.08118 -2249.53424 165.63818",
                      "P3 747.90807 -2424.33287 154.82948", "P4 672.68595 -2333.57512 85.67617"}};
    const Read in = read(f);
    const Recorded run = runOn({f.u, f.x, std::vector<std::string>{"CONSTRAINTS = DEF1"}});
    ASSERT_FALSE(run.outcome.stopped) << run.report.back();
    const bordered::Solution ref = reference(in.common, {condition({{6, 1}, {7, -1}}), condition({{7, 1}, {8, -1}})});
    ASSERT_LT(ref.lastStep, 1e-12L);
    Checker check{"closure sum settled far off"};
    checkReport(run.report, in, ref, true, {}, check);
}

// Six points and an X list that is no transformation of them: the passes
// after the closure sum's settling swing on, and the run says so, naming
// the last correction, with no statistics.
TEST(PrintedDigits, PassesThatDoNotSettleAreNoConvergence)
{
    const RunInput in = {{"P0 22.072 332.531 145.495", "P1 141.655 194.655 396.328", "P2 97.016 305.749 44.360",
                          "P3 209.470 196.854 292.748", "P4 333.397 356.964 383.205", "P5 190.961 273.966 337.350"},
                         {"P0 391.778 35.928 158.695", "P1 323.313 259.784 327.789", "P2 81.662 47.638 351.161",
                          "P3 5.832 37.345 330.622", "P4 224.535 36.219 398.396", "P5 246.450 225.275 147.265"},
                         std::vector<std::string>{"CONSTRAINTS = DEF1"}};
    const Recorded run = runOn(in);
    EXPECT_TRUE(run.outcome.stopped);
    ASSERT_GE(run.report.size(), 3u);
    const std::size_t n = run.report.size();
    EXPECT_EQ(run.report[n - 3], "");
    EXPECT_EQ(run.report[n - 2], " no convergence after 100 final passes");
    const std::string& last = run.report[n - 1];
    const std::string prefix = " last correction of the ";
    ASSERT_EQ(last.rfind(prefix, 0), 0u) << last;
    // "<parameter>: <value> <unit>", the value at least a hundredth of the
    // parameter's last printed digit.
    const std::size_t colon = last.find(": ");
    ASSERT_NE(colon, std::string::npos) << last;
    const std::string name = last.substr(prefix.size(), colon - prefix.size());
    const double value = std::strtod(last.c_str() + colon + 2, nullptr);
    double digit = 0.0;
    std::string unit;
    for (const char* axis : {"X", "Y", "Z"}) {
        if (name == std::string("shift in ") + axis + " direction") {
            digit = 1e-6;
            unit = " m";
        } else if (name == std::string("rotation around ") + axis + " axis") {
            digit = 1e-11;
            unit = " degrees";
        } else if (name == std::string("scale along ") + axis + " axis") {
            digit = 1e-9;
        }
    }
    ASSERT_GT(digit, 0.0) << last;
    EXPECT_GE(std::fabs(value), 0.01 * digit) << last;
    EXPECT_EQ(last.substr(last.size() - unit.size()), unit) << last;
    for (const std::string& l : run.report)
        EXPECT_NE(l, " STATISTICS");
    ASSERT_FALSE(run.scroll.empty());
    EXPECT_EQ(run.scroll.back(), "No convergence after 100 final passes");
    EXPECT_EQ(run.outcome.stopLine, "");
}

namespace {

// The common points' rows: each coordinate the file's word, to three
// decimals, read as the words of the row.
void checkCommonRows(const std::vector<std::string>& rep, const Files& f, Checker& check)
{
    std::size_t at = find(rep, " COMMON points") + 4;
    for (std::size_t p = 0; p < f.x.size() && at < rep.size(); ++p, ++at) {
        for (int i = 0; i < 3; ++i) {
            check(wordField(rep[at], 1 + i), std::strtold(words(f.u[p])[1 + i].c_str(), nullptr), 3,
                  "U of a common point");
            check(wordField(rep[at], 4 + i), std::strtold(words(f.x[p])[1 + i].c_str(), nullptr), 3,
                  "X of a common point");
        }
    }
}

const double kRad = 3.14159265358979323846 / 180.0;

} // namespace

// Sets turned far about Z with the scales held equal, sets on a national
// grid (coordinates of millions of metres, new points among them), small
// clouds far out and a set whose iteration once wound its angles up by
// turns: every figure the report prints is the long double solution's,
// reached from the transformation that made the points; a value too wide
// for its field is printed whole, each rotation within one turn.
TEST(PrintedDigits, LargeTurnsNationalGridsAndWoundAnglesHoldEveryFigure)
{
    const std::vector<std::string> def1 = {"CONSTRAINTS = DEF1"};
    const std::vector<bordered::Condition> equal = {condition({{6, 1}, {7, -1}}), condition({{7, 1}, {8, -1}})};
    auto turnedZ = [](double degrees, double scale) {
        return std::array<double, 9>{35.2, -12.7, 4.1, 0.00314, -0.0022, degrees * kRad, scale, scale, scale};
    };
    // U on a grid millions of metres out, X about the origin: the shift
    // takes the cloud's centre to (120, 250, 40).
    auto fromGrid = [](const std::array<double, 3>& centre, double gamma) {
        std::array<double, 9> t = {0, 0, 0, 0.00002, -0.00003, gamma, 1.000004, 1.000004, 1.000004};
        const auto r = bordered::turn({0, 0, 0, t[3], t[4], t[5], t[6], t[7], t[8]});
        const double local[3] = {120, 250, 40};
        for (int i = 0; i < 3; ++i) {
            Real v = local[i];
            for (int l = 0; l < 3; ++l)
                v -= r[i][l] * t[6 + l] * centre[l];
            t[i] = static_cast<double>(std::round(v * 1000) / 1000);
        }
        return t;
    };
    struct Case {
        const char* what;
        Files files;
        std::optional<std::vector<std::string>> control;
        std::vector<bordered::Condition> conditions;
        bool oneScale = false;
        double xCofactor = 0.0;
    };
    // Once printed with its rotations at -177.65, -191.69 and 2250.16
    // degrees: the same turn as about (2.35, 11.69, -89.84).
    Files wound = {{"P0       235.092 -517.003 -12.586", "P1       261.635 -496.558 -9.063",
                    "P2       251.341 -505.817 -9.570", "P3       232.201 -538.362 -11.113"},
                   {"P0       504.636 242.888 48.836", "P1       484.114 268.370 56.844",
                    "P2       493.367 258.299 54.635", "P3       525.927 239.524 50.554"}};
    wound.truth = {0, 0, 0, 2.35 * kRad, 11.69 * kRad, -89.84 * kRad, 1, 1, 1};
    const std::vector<Case> cases = {
        {"5 points, 215 degrees about Z, one scale",
         files(cloud(5, {1800, 1200, 100}, 300), turnedZ(215, 1.0002), 0.003), def1, equal, true},
        {"6 points, 100 degrees about Z, one scale",
         files(cloud(6, {-2500, 700, 60}, 500), turnedZ(100, 0.99985), 0.002), def1, equal, true},
        {"4 points, 150 degrees about Z, one scale", files(cloud(4, {400, 900, 30}, 120), turnedZ(150, 1.00031), 0.002),
         def1, equal, true},
        {"5 points, 170 degrees about Z, one scale, a new point",
         files(cloud(6, {3100, -1800, 210}, 250), turnedZ(170, 1.0001), 0.003, 1), def1, equal, true},
        {"7 points, 250 degrees about Z, one scale", files(cloud(7, {900, 900, 90}, 800), turnedZ(250, 0.9996), 0.004),
         def1, equal, true},
        {"6 points, 135 degrees about Z, three scales",
         files(cloud(6, {-700, 1500, 40}, 300), turnedZ(135, 1.0003), 0.002),
         std::nullopt,
         {}},
        {"10 m cloud into a national grid, two new points",
         files(cloud(7, {30, 40, 400}, 10),
               {1200345.6, 4800678.9, 310.0, 0.0004, -0.0007, 0.35, 1.00001, 1.00001, 1.00001}, 0.001, 2),
         std::nullopt,
         {}},
        {"8 m cloud on a national grid into local coordinates, a new point",
         files(cloud(6, {1015800, -4200300, 250}, 8), fromGrid({1015800, -4200300, 250}, 0.12), 0.001, 1),
         std::nullopt,
         {}},
        {"60 m cloud a thousand kilometres west, one scale",
         files(cloud(5, {-1015807, 32219, 120}, 60),
               {-35.5, 61.25, 3.2, 0.0002, -0.0001, 0.61, 1.00002, 1.00002, 1.00002}, 0.002),
         def1, equal, true},
        {"8 m cloud near the origin, a new point",
         files(cloud(6, {40, -25, 3}, 8), {-3.1, 2.2, 0.4, 0.0004, -0.0006, 0.25, 1.00003, 0.99998, 1.00001}, 0.001, 1),
         std::nullopt,
         {}},
        {"60 m cloud near the origin, one scale", files(cloud(5, {-120, 300, 20}, 60), turnedZ(-35, 1.00004), 0.002),
         def1, equal, true},
        {"400 m set 90 km out, three scales",
         files(cloud(6, {90000, -45000, 300}, 400), turnedZ(20, 1.0001), 0.002),
         std::nullopt,
         {}},
        {"4 points whose angles once wound up",
         wound,
         std::vector<std::string>{"FLT = 0.0025", "FILE2_FLAG = 2"},
         {},
         false,
         1.0},
    };
    for (const Case& k : cases) {
        Read in = read(k.files);
        if (k.xCofactor > 0)
            in.common.eqx.assign(in.common.eqx.size(), k.xCofactor);
        const Recorded run = runOn({k.files.u, k.files.x, k.control});
        if (run.outcome.stopped) {
            ADD_FAILURE() << k.what << ":" << run.report.back();
            continue;
        }
        const bordered::Solution ref = reference(in.common, k.conditions, k.files.truth);
        ASSERT_LT(ref.lastStep, 1e-12L) << k.what;
        // The reference is a proper transformation: positive scales.
        for (int i = 6; i < 9; ++i)
            ASSERT_GT(ref.p[i], 0) << k.what;
        Checker check{k.what};
        check.words = true;
        const int figures = checkReport(run.report, in, ref, k.oneScale, {}, check);
        EXPECT_GE(figures, 12 * in.common.count() + 24) << k.what;
        checkCommonRows(run.report, k.files, check);
        for (const std::string& l : run.report) {
            EXPECT_EQ(l.find('*'), l.rfind(std::string(80, '*'), 0) == 0 ? 0 : std::string::npos)
                << k.what << ": " << l;
            if (l.rfind(" rotation around", 0) == 0) {
                const double degrees = wordField(l.substr(l.find(':') + 1), 0);
                EXPECT_GT(degrees, -180.0) << k.what << ": " << l;
                EXPECT_LE(degrees, 180.0) << k.what << ": " << l;
            }
        }
    }
}

// Rows whose values fit keep their columns; a row with a value too wide
// grows by that value alone, one blank before it.
TEST(PrintedDigits, AValueTooWideWidensItsRowOnly)
{
    // X about 1,000,000 m: some values have seven digits before the point.
    const Files f = files(cloud(5, {30, 40, 400}, 10), {999960.0, -50.0, 10.0, 0, 0, 0.3, 1, 1, 1}, 0.001, 1);
    const Recorded run = runOn({f.u, f.x, std::nullopt});
    ASSERT_FALSE(run.outcome.stopped) << run.report.back();
    const std::size_t common = find(run.report, " COMMON points") + 4;
    const std::size_t moved = find(run.report, " TRANSFORMED coordinates") + 4;
    int widened = 0, kept = 0;
    for (std::size_t at : {common, moved})
        for (std::size_t p = 0; p < 4; ++p) {
            const std::string& l = run.report[at + p];
            // A row of the fixed layout is 76 (COMMON) or 77 characters long.
            const std::size_t fixed = at == common ? 76 : 77;
            EXPECT_GE(l.size(), fixed) << l;
            if (l.size() == fixed) {
                ++kept;
            } else {
                ++widened;
                // The value that grew stands after a blank.
                EXPECT_NE(l.find(" 1000"), std::string::npos) << l;
            }
            EXPECT_EQ(l.find('*'), std::string::npos) << l;
        }
    EXPECT_GT(widened, 0);
    EXPECT_GT(kept, 0);
}

// Local sets carried into a national grid (shifts of 3e5-8e5 m east and
// 5.0e6-6.2e6 m north) with the sum of the two shifts given, within a few
// millimetres of the points' own, and two scales held equal: each completes,
// every figure the long double solution's. The given sum's misclosure is
// held by the doubles to 1e-9 m only, which moved the rotations pass after
// pass by more than the passes' stopping rule asked.
TEST(PrintedDigits, AGivenShiftSumOnANationalGridCompletes)
{
    struct Case {
        const char* what;
        std::vector<double> at;
        std::array<double, 9> truth;
        double off;   // metres between the given sum and the truth's
    };
    const std::array<double, 9> east = {798888.6721, 6113947.3944, 733.21,    -0.03539, -0.03554,
                                        -0.03549,    1.0000291,    1.0000645, 1.0000291};
    const std::array<double, 9> west = {312450.118, 5012377.502, -41.7,     0.0127,   -0.0081,
                                        0.6213,     0.9999712,   1.0000188, 0.9999712};
    const std::array<double, 9> north = {555020.5, 6190004.25, 120.0,     -0.0004,  0.0009,
                                         -1.9,     1.0000077,  0.9999931, 1.0000077};
    const std::vector<Case> cases = {
        {"10 points 30 km across, 0.8 mm over", cloud(10, {15000, 15000, 5000}, 30000), east, 0.0008},
        {"10 points 30 km across, 1.6 mm under", cloud(10, {15000, 15000, 5000}, 30000), east, -0.0016},
        {"10 points 30 km across, as made", cloud(10, {15000, 15000, 5000}, 30000), east, 0.0},
        {"8 points 4 km across, 2.5 mm over", cloud(8, {2400, 1800, 300}, 4000), west, 0.0025},
        {"8 points 4 km across, 0.3 mm under", cloud(8, {2400, 1800, 300}, 4000), west, -0.0003},
        {"7 points 900 m across, 3 mm over", cloud(7, {-300, 700, 60}, 900), north, 0.003},
        {"7 points 900 m across, 1.1 mm under", cloud(7, {-300, 700, 60}, 900), north, -0.0011},
    };
    int completed = 0;
    for (const Case& k : cases) {
        const Files f = files(k.at, k.truth, 0.004);
        char given[64];
        std::snprintf(given, sizeof given, "1.0E2 2 %.5f", k.truth[0] + k.truth[1] + k.off);
        const std::vector<std::string> control = {"CONSTRAINTS = EXP 2", given,          "1 1.0 2 1.0",
                                                  "1.0E6 2 0.0",         "7 1.0 9 -1.0", "FILE2_FLAG = 2"};
        Read in = read(f);
        in.common.eqx.assign(in.common.eqx.size(), 1.0);
        const Recorded run = runOn({f.u, f.x, control});
        if (run.outcome.stopped) {
            ADD_FAILURE() << k.what << ":" << run.report.back();
            continue;
        }
        ++completed;
        // The given sum as the doubles hold it, and one spacing of theirs
        // further: the figures may stand off by what that moves.
        const double sum = std::strtod(given + 7, nullptr);
        auto solved = [&](double z) {
            return reference(in.common, {condition({{0, 1}, {1, 1}}, z, 1e2), condition({{6, 1}, {8, -1}}, 0.0, 1e6)},
                             f.truth);
        };
        const bordered::Solution ref = solved(sum);
        ASSERT_LT(ref.lastStep, 1e-12L) << k.what;
        const bordered::Solution moved = solved(std::nextafter(sum, 1e300));
        Checker check{k.what};
        check.words = true;
        const auto r = bordered::turn(ref.p), rm = bordered::turn(moved.p);
        Real matrix = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                matrix = std::max(matrix, std::fabs(r[i][j] - rm[i][j]));
        check.slack["rotation matrix"] = 2 * static_cast<double>(matrix);
        const char* axis[3] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i)
            check.slack[std::string("rotation around ") + axis[i] + " axis"] =
                2 * static_cast<double>(std::fabs(ref.p[3 + i] - moved.p[3 + i]) * kDegree);
        const int figures = checkReport(run.report, in, ref, false, {}, check);
        EXPECT_GE(figures, 12 * in.common.count() + 24) << k.what;
    }
    EXPECT_EQ(completed, static_cast<int>(cases.size()));
}

// Sets turned a quarter turn about Y (and a hair short of it), seven common
// points and a new one, with the scales held equal and with three: there
// the rotations about X and Z turn about one axis, and only their sum
// (their difference at -90 degrees) moves the points. Each completes: the
// matrix, scales, shifts, residuals, sigma, transformed and new points and
// the rotation about Y are the long double solution's to their printed
// digits, and so is the sum; the rotations about X and Z and their
// deviations stand where the doubles can split them, within what rounding
// moves them by (the reference's deviation of the split, scaled by the
// doubles' epsilon over the points' noise). Sets 89.9, 89 and 85 degrees
// about Y are held to every printed digit.
TEST(PrintedDigits, AQuarterTurnAboutYCompletes)
{
    const std::vector<std::string> def1 = {"CONSTRAINTS = DEF1"};
    const std::vector<bordered::Condition> equal = {condition({{6, 1}, {7, -1}}), condition({{7, 1}, {8, -1}})};
    struct Case {
        double beta;   // degrees
        bool oneScale;
    };
    const std::vector<Case> cases = {{90, true},    {90, false},    {89.999, true}, {89.999, false},
                                     {89.99, true}, {89.99, false}, {-90, true},    {-90, false},
                                     {89.9, true},  {89.9, false},  {89, false},    {85, true}};
    for (const Case& k : cases) {
        const std::string what =
            std::to_string(k.beta) + (k.oneScale ? " degrees, one scale" : " degrees, three scales");
        const std::array<double, 9> truth = {120.5,
                                             -48.25,
                                             9.75,
                                             0.3 * kRad,
                                             k.beta * kRad,
                                             -0.2 * kRad,
                                             1.0002,
                                             k.oneScale ? 1.0002 : 0.9997,
                                             k.oneScale ? 1.0002 : 1.0001};
        const Files f = files(cloud(8, {150, -80, 20}, 400), truth, 0.002, 1);
        const Read in = read(f);
        const Recorded run = runOn({f.u, f.x, k.oneScale ? std::optional(def1) : std::nullopt});
        if (run.outcome.stopped) {
            ADD_FAILURE() << what << ":" << run.report.back();
            continue;
        }
        bordered::Solution ref = reference(in.common, k.oneScale ? equal : std::vector<bordered::Condition>{}, truth);
        ASSERT_LT(ref.lastStep, 1e-12L) << what;
        // (α + 180°, 180° - β, γ + 180°) is the same rotation: the reference
        // is taken in the triple whose α is the printed one's.
        const double alpha = wordField(run.report[findPrefix(run.report, " rotation around X axis")].substr(25), 0);
        const Real pi = 4 * std::atan(1.0L);
        if (std::fabs(oneTurn(ref.p[3] * kDegree - alpha)) > 90) {
            ref.p[3] += pi;
            ref.p[4] = (ref.p[4] > 0 ? pi : -pi) - ref.p[4];
            ref.p[5] += pi;
        }
        Checker check{what};
        check.words = true;
        slackNearTheLock(in.common, ref, check);
        const int figures = checkReport(run.report, in, ref, k.oneScale, {}, check);
        EXPECT_GE(figures, 12 * in.common.count() + 24) << what;
        // The sum (at -90 degrees the difference) of the two is the
        // reference's to the printed digits.
        const double gamma = wordField(run.report[findPrefix(run.report, " rotation around Z axis")].substr(25), 0);
        const Real due = ref.p[4] > 0 ? ref.p[3] + ref.p[5] : ref.p[3] - ref.p[5];
        const double printed = ref.p[4] > 0 ? alpha + gamma : alpha - gamma;
        EXPECT_LE(std::fabs(static_cast<double>(oneTurn(printed - due * kDegree))), 1.1e-11) << what;
    }
}

namespace {

// A reference that does not know the angles: the Gauss-Helmert adjustment of
// X = T + R·diag(m)·U in long double with the rotation turned by a small
// rotation vector d about the axes of U, R·(I - [d]×), and R carried on by
// the exact turn after each solution. No angle locks there. The scales'
// conditions are kept apart in the bordered system [N Cᵀ; C -Pc].
struct Turned {
    bordered::R33 r{};
    Real t[3] = {}, m[3] = {1, 1, 1};
    Real q[9][9] = {};   // cofactors of (T, d, m)
    // How far the rounding of the doubles' misclosures moves the solution:
    // each point's d(T, d, m)/dw (9 × 3) times the rounding of its terms.
    std::vector<std::array<std::array<Real, 3>, 9>> response;
    std::vector<std::array<Real, 3>> rounding;
    std::vector<Real> vU, vX;
    Real sig0 = 1;
    Real lastStep = 1;
};

bordered::R33 rodrigues(const Real d[3])
{
    // exp(-[d]×): the turn by -|d| about d.
    const Real angle = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    bordered::R33 e{};
    for (int i = 0; i < 3; ++i)
        e[i][i] = 1;
    if (angle == 0)
        return e;
    const Real k[3] = {d[0] / angle, d[1] / angle, d[2] / angle};
    const Real kx[3][3] = {{0, -k[2], k[1]}, {k[2], 0, -k[0]}, {-k[1], k[0], 0}};
    const Real s = -std::sin(angle), c = 1 - std::cos(angle);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Real kk = 0;
            for (int l = 0; l < 3; ++l)
                kk += kx[i][l] * kx[l][j];
            e[i][j] += s * kx[i][j] + c * kk;
        }
    return e;
}

Turned solveTurned(const CommonPoints& cp, const std::vector<bordered::Condition>& conditions,
                   const std::array<double, 9>& truth)
{
    Turned s;
    s.r = bordered::turn({0, 0, 0, truth[3], truth[4], truth[5], 1, 1, 1});
    for (int i = 0; i < 3; ++i) {
        s.t[i] = truth[i];
        s.m[i] = truth[6 + i];
    }
    const int n = cp.count(), nc = static_cast<int>(conditions.size()), dim = 9 + nc;
    for (int iter = 0; iter < 60 && s.lastStep > 1e-17L; ++iter) {
        std::vector<Real> k(static_cast<std::size_t>(dim) * dim, 0), rhs(dim, 0);
        std::vector<std::array<std::array<Real, 9>, 3>> bs(n);
        std::vector<bordered::R33> minv(n);
        std::vector<std::array<Real, 3>> ws(n);
        for (int p = 0; p < n; ++p) {
            Real mu[3], a[3][3];
            for (int l = 0; l < 3; ++l)
                mu[l] = s.m[l] * cp.u[3 * p + l];
            for (int i = 0; i < 3; ++i)
                for (int l = 0; l < 3; ++l)
                    a[i][l] = s.r[i][l] * s.m[l];
            minv[p] = bordered::blockInverse(cp, p, a);
            // ∂/∂d_k of R·(I - [d]×)·(m∘u) = -R·(e_k × (m∘u)) = R·[m∘u]×·e_k.
            const Real cross[3][3] = {{0, -mu[2], mu[1]}, {mu[2], 0, -mu[0]}, {-mu[1], mu[0], 0}};
            for (int i = 0; i < 3; ++i) {
                Real f = s.t[i];
                for (int l = 0; l < 3; ++l)
                    f += s.r[i][l] * mu[l];
                ws[p][i] = Real(cp.x[3 * p + i]) - f;
                auto& b = bs[p][i];
                b.fill(0);
                b[i] = 1;
                for (int kk = 0; kk < 3; ++kk)
                    for (int l = 0; l < 3; ++l)
                        b[3 + kk] += s.r[i][l] * cross[l][kk];
                for (int l = 0; l < 3; ++l)
                    b[6 + l] = s.r[i][l] * cp.u[3 * p + l];
            }
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    for (int a1 = 0; a1 < 9; ++a1) {
                        rhs[a1] += bs[p][i][a1] * minv[p][i][j] * ws[p][j];
                        for (int a2 = 0; a2 < 9; ++a2)
                            k[static_cast<std::size_t>(a1) * dim + a2] += bs[p][i][a1] * minv[p][i][j] * bs[p][j][a2];
                    }
        }
        for (int c = 0; c < nc; ++c) {
            Real computed = 0;
            for (int j = 6; j < 9; ++j) {
                k[static_cast<std::size_t>(9 + c) * dim + j] = k[static_cast<std::size_t>(j) * dim + 9 + c] =
                    conditions[c].c[j];
                computed += Real(conditions[c].c[j]) * s.m[j - 6];
            }
            k[static_cast<std::size_t>(9 + c) * dim + 9 + c] = -Real(conditions[c].cofactor);
            rhs[9 + c] = Real(conditions[c].z) - computed;
        }
        const std::vector<Real> inv = bordered::invertSolve(k, rhs, dim);
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j)
                s.q[i][j] = inv[static_cast<std::size_t>(i) * dim + j];
        Real sum = bordered::residuals(cp, {minv, bs, ws}, rhs, s.r, s.m, s.vU, s.vX);
        s.response.assign(n, {});
        s.rounding.assign(n, {});
        for (int p = 0; p < n; ++p)
            for (int i = 0; i < 3; ++i) {
                Real size = std::fabs(Real(cp.x[3 * p + i])) + std::fabs(s.t[i]);
                for (int l = 0; l < 3; ++l)
                    size += std::fabs(s.r[i][l] * s.m[l] * cp.u[3 * p + l]);
                s.rounding[p][i] = size * std::numeric_limits<double>::epsilon();
                for (int a = 0; a < 9; ++a) {
                    Real v = 0;
                    for (int b = 0; b < 9; ++b)
                        for (int j = 0; j < 3; ++j)
                            v += s.q[a][b] * bs[p][j][b] * minv[p][j][i];
                    s.response[p][a][i] = v;
                }
            }
        for (int c = 0; c < nc; ++c)
            sum += Real(conditions[c].cofactor) * rhs[9 + c] * rhs[9 + c];
        s.sig0 = std::sqrt(sum / (3 * n + nc - 9));
        Real largest = 0;
        for (int i = 0; i < 9; ++i)
            largest = std::max(largest, std::fabs(rhs[i]));
        s.lastStep = largest;
        for (int i = 0; i < 3; ++i) {
            s.t[i] += rhs[i];
            s.m[i] += rhs[6 + i];
        }
        const Real d[3] = {rhs[3], rhs[4], rhs[5]};
        s.r = bordered::times(s.r, rodrigues(d));
    }
    return s;
}

} // namespace

// Sets whose axes are swapped (exact words) and sets turned a quarter turn
// about Y, exactly and within 1e-4 degrees of it, with scales a few ppm
// apart, held equal or held at 1, without noise and with 2 mm of it. Every
// one completes, every figure that of a solution that knows no angles: the
// matrix, shifts, scales, residuals, sigma, transformed and new points, the
// rotation about Y; where the report says the rotations about X and Z are
// not determined apart, their sum (at -90 degrees their difference) with
// its deviation, otherwise each of them with the deviation of their split.
TEST(PrintedDigits, AQuarterTurnWithScalesAlikeCompletes)
{
    const std::vector<bordered::Condition> none,
        equal = {condition({{6, 1}, {7, -1}}), condition({{7, 1}, {8, -1}})},
        unit = {condition({{6, 1}}, 1.0), condition({{7, 1}}, 1.0), condition({{8, 1}}, 1.0)};
    // m1 = m3 given, and the first point's height in the U list weighted a
    // quarter (cofactor 4 on its line): neither is alike along the three
    // axes, so the order the axes are taken in must carry each back.
    const std::vector<bordered::Condition> ends = {condition({{6, 1}, {8, -1}}, 0.0, 1e10)};
    const std::vector<std::string> def1 = {"CONSTRAINTS = DEF1"}, def2 = {"CONSTRAINTS = DEF2"},
                                   exp = {"CONSTRAINTS = EXP 1", "1.0E+10 2 0.0", "7 1.0 9 -1.0"};
    struct Constraint {
        const char* what;
        std::optional<std::vector<std::string>> control;
        const std::vector<bordered::Condition>* conditions;
        bool oneScale;
        bool heightWeak;   // of the first point in the U list
    };
    const Constraint constraints[] = {{"NO", std::nullopt, &none, false, false},
                                      {"DEF1", def1, &equal, true, false},
                                      {"DEF2", def2, &unit, true, false},
                                      {"EXP m1 = m3, a height weak", exp, &ends, false, true}};
    struct Case {
        std::string what;
        Files files;
        bool locked;   // exact words at a quarter turn: the split is not determined
    };
    std::vector<Case> cases;
    // X = 500 - W, Y = V - 300, Z = U + 20 and X = W - 100, Y = V + 50, Z = 300 - U.
    for (const int sign : {1, -1}) {
        Files f;
        const std::vector<double> at = cloud(7, {1060, 2040, 100}, 90);
        f.truth = {sign > 0 ? 500.0 : -100.0,
                   sign > 0 ? -300.0 : 50.0,
                   sign > 0 ? 20.0 : 300.0,
                   0,
                   sign * 90 * kRad,
                   0,
                   1,
                   1,
                   1};
        for (int p = 0; p < 7; ++p) {
            const double u = std::round(at[3 * p] * 1e5) / 1e5, v = std::round(at[3 * p + 1] * 1e5) / 1e5,
                         w = std::round(at[3 * p + 2] * 1e5) / 1e5;
            char line[120];
            std::snprintf(line, sizeof line, "S%-7d %.5f %.5f %.5f", p + 1, u, v, w);
            f.u.push_back(line);
            if (p < 6) {
                if (sign > 0)
                    std::snprintf(line, sizeof line, "S%-7d %.5f %.5f %.5f", p + 1, 500 - w, v - 300, u + 20);
                else
                    std::snprintf(line, sizeof line, "S%-7d %.5f %.5f %.5f", p + 1, w - 100, v + 50, 300 - u);
                f.x.push_back(line);
            }
        }
        cases.push_back({sign > 0 ? "axis swap" : "axis swap back", f, true});
    }
    const double beta[] = {90, -90, 90 - 1e-4, -90 + 1e-4, 90 - 3e-5};
    int turn = 0;
    for (const double b : beta)
        for (const double noise : {0.0, 0.002}) {
            // The rotations about X and Z of each set another pair.
            ++turn;
            const std::array<double, 9> truth = {
                -412.25,   1388.5,    61.75,    (17.3 + 41 * turn) * kRad, b * kRad, (-123.4 + 67 * turn) * kRad,
                1.0000031, 0.9999984, 1.0000012};
            cases.push_back({std::to_string(b) + " degrees, noise " + std::to_string(noise),
                             files(cloud(8, {2500, -1800, 140}, 600), truth, noise, 1),
                             noise == 0 && std::fabs(b) == 90});
        }
    int completed = 0, runs = 0;
    for (const Case& k : cases)
        for (const Constraint& con : constraints) {
            const std::string what = k.what + ", " + con.what;
            ++runs;
            Files f = k.files;
            if (con.heightWeak)
                f.u[0] += " 1.0 1.0 4.0";
            const Read in = read(f);
            const Recorded run = runOn({f.u, f.x, con.control});
            if (run.outcome.stopped) {
                ADD_FAILURE() << what << ":" << run.report.back();
                continue;
            }
            ++completed;
            const Turned ref = solveTurned(in.common, *con.conditions, k.files.truth);
            ASSERT_LT(ref.lastStep, 1e-12L) << what;
            Checker check{what};
            check.words = true;
            const CommonPoints& c = in.common;
            auto model = [&](const double* u, int i) {
                Real v = ref.t[i];
                for (int l = 0; l < 3; ++l)
                    v += ref.r[i][l] * ref.m[l] * u[l];
                return v;
            };
            std::size_t at = find(run.report, " residuals on:") + 3;
            for (int p = 0; p < c.count() && at < run.report.size(); ++p, ++at)
                for (int i = 0; i < 3; ++i) {
                    check(wordField(run.report[at], 1 + i), ref.vU[3 * p + i], 5, "residual on U");
                    check(wordField(run.report[at], 4 + i), ref.vX[3 * p + i], 5, "residual on X");
                }
            at = findPrefix(run.report, " a posteriori standard deviation :");
            if (at < run.report.size())
                check(wordField(run.report[at].substr(34), 0), ref.sig0, 9, "a posteriori standard deviation");
            at = find(run.report, " TRANSFORMED coordinates") + 4;
            for (int p = 0; p < c.count() && at < run.report.size(); ++p, ++at)
                for (int i = 0; i < 3; ++i) {
                    check(wordField(run.report[at], 1 + i), model(&c.u[3 * p], i), 5, "transformed coordinate");
                    check(wordField(run.report[at], 4 + i), model(&c.u[3 * p], i) - c.x[3 * p + i], 5, "difference");
                }
            auto sd = [&](const std::array<Real, 9>& a) {
                Real v = 0;
                for (int i = 0; i < 9; ++i)
                    for (int j = 0; j < 9; ++j)
                        v += a[i] * ref.q[i][j] * a[j];
                return std::sqrt(std::max(v, Real(0))) * ref.sig0;
            };
            // What the rounding of the misclosures moves a·(T, d, m) by.
            auto floor = [&](const std::array<Real, 9>& a) {
                Real v = 0;
                for (int p = 0; p < c.count(); ++p)
                    for (int i = 0; i < 3; ++i) {
                        Real moved = 0;
                        for (int k = 0; k < 9; ++k)
                            moved += a[k] * ref.response[p][k][i];
                        v += std::fabs(moved) * ref.rounding[p][i];
                    }
                return v;
            };
            auto unitAt = [](int i) {
                std::array<Real, 9> a{};
                a[i] = 1;
                return a;
            };
            auto parameter = [&](const std::string& label, Real value, Real deviation, int decimals) {
                const std::size_t i = findPrefix(run.report, " " + label);
                if (i >= run.report.size())
                    return;
                const std::string after = run.report[i].substr(run.report[i].find(':') + 1);
                check(wordField(after, 0), value, decimals, label);
                check(wordField(after, 2), deviation, decimals, label + ", deviation");
            };
            const char* axis[3] = {"X", "Y", "Z"};
            for (int i = 0; i < 3; ++i)
                parameter(std::string("shift in ") + axis[i] + " direction", ref.t[i], sd(unitAt(i)), 6);
            if (!con.oneScale) {
                for (int i = 0; i < 3; ++i)
                    parameter(std::string("scale along ") + axis[i] + " axis", ref.m[i], sd(unitAt(6 + i)), 9);
            } else {
                parameter("scale factor", (ref.m[0] + ref.m[1] + ref.m[2]) / 3,
                          sd({0, 0, 0, 0, 0, 0, 1.0L / 3, 1.0L / 3, 1.0L / 3}), 9);
            }
            // The angles of R = R3(γ)·R2(β)·R1(α) and the turns about U's axes
            // (d) each of them makes: d = E·(dα, dβ, dγ).
            const auto& r = ref.r;
            const Real b = std::atan2(r[2][0], std::hypot(r[2][1], r[2][2]));
            const std::size_t xLine = findPrefix(run.report, " rotation around X axis :");
            ASSERT_LT(xLine, run.report.size()) << what;
            const bool apart =
                run.report[xLine] != " rotation around X axis :   not separately determined at this turn";
            if (k.locked) {
                EXPECT_FALSE(apart) << what << ": " << run.report[xLine];
            }
            if (!apart) {
                // At the lock α and γ turn about U's X axis, β about its Y
                // axis (α taken as 0).
                EXPECT_EQ(run.report[xLine + 2], " rotation around Z axis :   not separately determined at this turn")
                    << what;
                const Real joint = std::atan2(r[0][1], r[1][1]);
                check.slack.clear();
                parameter(b > 0 ? "rotations X + Z" : "rotations X - Z", oneTurn((b > 0 ? joint : -joint) * kDegree),
                          sd(unitAt(3)) * kDegree, 11);
                parameter("rotation around Y axis", b * kDegree, sd(unitAt(4)) * kDegree, 11);
            } else {
                const Real a = std::atan2(-r[2][1], r[2][2]), g = std::atan2(-r[1][0], r[0][0]);
                const Real cb = std::cos(b), sb = std::sin(b);
                // Row i of E⁻¹ at the rotation about X alpha: E's columns are
                // e1, R1ᵀ·e2 and R1ᵀ·R2ᵀ·e3.
                auto inverseRow = [&](Real alpha, int i) {
                    const Real ca = std::cos(alpha), sa = std::sin(alpha);
                    const Real e[3][3] = {{1, 0, sb}, {0, ca, -sa * cb}, {0, sa, ca * cb}};
                    const Real det = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                                     e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                                     e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
                    std::array<Real, 9> row{};
                    for (int j = 0; j < 3; ++j)
                        row[3 + j] = (e[(j + 1) % 3][(i + 1) % 3] * e[(j + 2) % 3][(i + 2) % 3] -
                                      e[(j + 1) % 3][(i + 2) % 3] * e[(j + 2) % 3][(i + 1) % 3]) /
                                     det;
                    return row;
                };
                // So near the lock the doubles hold α and γ only to their
                // epsilon over cos β (E⁻¹ divides by it), and to what the
                // rounding of the misclosures moves them by (their split
                // barely moves the points); the deviations of the two may
                // stand off by what that moves them.
                for (int i = 0; i < 3; ++i) {
                    const std::array<Real, 9> row = inverseRow(a, i);
                    const Real held = 16 * std::numeric_limits<double>::epsilon() / std::fabs(cb) + 16 * floor(row);
                    const Real angle = i == 0 ? a : i == 1 ? b : g;
                    const std::string name = std::string("rotation around ") + axis[i] + " axis";
                    if (i != 1) {
                        const Real moved = std::max(std::fabs(sd(inverseRow(a + held, i)) - sd(row)),
                                                    std::fabs(sd(inverseRow(a - held, i)) - sd(row)));
                        check.slack[name] = static_cast<double>(held * kDegree);
                        check.slack[name + ", deviation"] = static_cast<double>((moved + held * sd(row)) * kDegree);
                    }
                    parameter(name, oneTurn(angle * kDegree), sd(row) * kDegree, 11);
                }
            }
            // An entry of R moves by at most the sum of the turns' moves.
            check.slack["rotation matrix"] =
                static_cast<double>(4 * (floor(unitAt(3)) + floor(unitAt(4)) + floor(unitAt(5))));
            at = find(run.report, " ROTATION matrix") + 3;
            for (int i = 0; i < 3 && at < run.report.size(); ++i, ++at)
                for (int j = 0; j < 3; ++j)
                    check(wordField(run.report[at], j), r[i][j], 13, "rotation matrix");
            at = findPrefix(run.report, " name           XTR") + 2;
            for (const Point& p : in.u.points) {
                if (p.paired || at >= run.report.size())
                    continue;
                for (int i = 0; i < 3; ++i)
                    check(wordField(run.report[at], 1 + i), model(p.xyz.data(), i), 5, "new point " + p.name);
                ++at;
            }
            EXPECT_GE(check.checked, 12 * c.count() + 20) << what;
            for (const std::string& l : run.report)
                EXPECT_EQ(l.find("matrix singular"), std::string::npos) << what << ": " << l;
        }
    EXPECT_EQ(completed, runs);
}

namespace {

// The lines of a file of tests/data, without their carriage returns.
std::vector<std::string> fixture(const std::string& name)
{
    std::ifstream in(std::string(KALMOR_TEST_DATA) + "/" + name);
    EXPECT_TRUE(in) << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find('\r')));
    return lines;
}

} // namespace

// A set in the coordinates of two national grids (10 common points, 2 mm
// of noise, a hair off a quarter turn about Y) held to the sum of its
// horizontal shifts, or to its north shift alone, and to its height shift,
// and its local twin (both lists moved near their origins, and moved again
// 20 and 3 km out): at the weights 1.0E6, 1.0E10 and 1.0E18, with the given
// sum as in the user's file and a unit under and two over in its last
// digit. A constraint the fit holds leaves the sum of squares to the
// points: sigma a posteriori and every deviation are the long double
// solution's, with the constraints as weighted observations, whatever the
// weight, the size of the coordinates or the last digit. The doubles hold
// the held sum only to a unit in the last place of its value, which,
// divided by the constraint's cofactor, took sigma to 97.1 (and the grid's
// shift deviation to 190 km).
TEST(PrintedDigits, AHeldShiftLeavesSigmaToThePointsOnAGridAndOffIt)
{
    const double kFlt = 0.002;
    struct Set {
        const char* what;
        std::string base;
        double east, north;   // metres the X list is moved by
        std::array<double, 9> start;
        double northShift;   // given alone, before the X list is moved
    };
    const std::array<double, 9> grid = {461517.3,       6401651.27, 2600757.87, 39.69 * kRad, -89.9998 * kRad,
                                        -140.31 * kRad, 0.99977906, 1.00008884, 1.00043453};
    const std::array<double, 9> local = {1510.23,        1550.07,    1329.80,    17.14 * kRad, -89.9997 * kRad,
                                         -162.86 * kRad, 0.99978037, 1.00009104, 1.00043451};
    std::array<double, 9> away = local;
    away[0] -= 20000;
    away[1] -= 3000;
    const std::vector<Set> sets = {{"national grid", "N5XT", 0, 0, grid, 6401651.2657},
                                   {"local", "N5XL", 0, 0, local, 1550.0651},
                                   {"local, 20 km west and 3 km south", "N5XL", -20000, -3000, away, 1550.0651}};
    const std::vector<std::pair<const char*, double>> weights = {{"1.0E6", 1e6}, {"1.0E10", 1e10}, {"1.0E18", 1e18}};
    for (const Set& set : sets)
        for (const auto& [weightText, weight] : weights)
            for (const int lastDigit : {0, -1, 2})
                for (const bool sum : {true, false}) {
                    // The north shift alone at its given value only.
                    if (!sum && lastDigit != 0)
                        continue;
                    std::vector<std::string> x = fixture(set.base + ".INX");
                    for (std::string& l : x) {
                        char name[16];
                        double e = 0, n = 0, h = 0;
                        ASSERT_EQ(std::sscanf(l.c_str(), "%15s %lf %lf %lf", name, &e, &n, &h), 4) << l;
                        char moved[96];
                        std::snprintf(moved, sizeof moved, "%-8s %16.5f %16.5f %16.5f", name, e + set.east,
                                      n + set.north, h);
                        l = moved;
                    }
                    // The user's control file with the weight, and the given sum
                    // (or the north shift alone in its place) moved with the X
                    // list and by lastDigit units of its last digit; the
                    // conditions as they read.
                    std::vector<std::string> control = fixture(set.base + ".PAR");
                    std::vector<bordered::Condition> conditions;
                    for (std::size_t i = 0; i + 1 < control.size(); ++i) {
                        int count = 0;
                        double z = 0;
                        if (control[i].rfind("1.0E18 ", 0) != 0 ||
                            std::sscanf(control[i].c_str() + 7, "%d %lf", &count, &z) != 2)
                            continue;
                        if (count == 2 && sum)
                            z = std::round((z + set.east + set.north) * 1e4 + lastDigit) / 1e4;
                        if (count == 2 && !sum) {
                            count = 1;
                            z = std::round((set.northShift + set.north) * 1e4 + lastDigit) / 1e4;
                            control[i + 1] = "2 1.0";
                        }
                        char header[64];
                        std::snprintf(header, sizeof header, "%s %d %.4f", weightText, count, z);
                        control[i] = header;
                        bordered::Condition k;
                        const std::vector<std::string> terms = words(control[i + 1]);
                        for (std::size_t t = 0; t + 1 < terms.size(); t += 2)
                            k.c[std::stoi(terms[t]) - 1] = std::stod(terms[t + 1]);
                        k.z = std::strtod(header + std::strlen(weightText) + 3, nullptr);
                        k.cofactor = kFlt * kFlt / weight;
                        conditions.push_back(k);
                    }
                    ASSERT_EQ(conditions.size(), 2u);
                    const std::string what =
                        std::string(set.what) + ", " + control[2] + ": " + control[3] + ", " + control[5];
                    const std::vector<std::string> u = fixture(set.base + ".INU");
                    const Recorded run = runOn({u, x, control});
                    if (run.outcome.stopped) {
                        ADD_FAILURE() << what << ":" << run.report.back();
                        continue;
                    }
                    Read in = read({u, x});
                    in.common.eqx.assign(in.common.eqx.size(), 1.0);
                    const bordered::Solution ref = reference(in.common, conditions, set.start);
                    ASSERT_LT(ref.lastStep, 1e-12L) << what;
                    std::array<double, 9> held{};
                    held[2] = conditions[1].cofactor;
                    if (!sum)
                        held[1] = conditions[0].cofactor;
                    Checker check{what};
                    check.words = true;
                    slackNearTheLock(in.common, ref, check);
                    const int figures = checkReport(run.report, in, ref, false, held, check);
                    EXPECT_GE(figures, 12 * in.common.count() + 24) << what;
                }
}

// The same set held to its horizontal shifts twice over: to their sum and to
// each of them (and to its height shift), the given values consistent to
// their last decimal, a unit under, at and two over in the last digit of
// the east shift. Three rows of rank two the doubles make disagree by a
// unit in the last place. However heavy the weight, the constraints are
// held, to the rounding of their terms: every printed figure is the run's
// at 1.0E6, and the long double solution's with the independent rows (the
// dependent one counted in the redundancy, as the run counts it).
TEST(PrintedDigits, ARedundantSetOfHeldShiftsGivesTheAnswerOfALowerWeight)
{
    const double kFlt = 0.002;
    struct Set {
        const char* what;
        std::string base;
        double east, north;   // metres the X list is moved by
        std::array<double, 9> start;
        long long tx, ty, tz;   // the shifts given, in units of their last (fourth) decimal
    };
    const std::array<double, 9> grid = {461517.3,       6401651.27, 2600757.87, 39.69 * kRad, -89.9998 * kRad,
                                        -140.31 * kRad, 0.99977906, 1.00008884, 1.00043453};
    const std::array<double, 9> local = {1510.23,        1550.07,    1329.80,    17.14 * kRad, -89.9997 * kRad,
                                         -162.86 * kRad, 0.99978037, 1.00009104, 1.00043451};
    std::array<double, 9> away = local;
    away[0] -= 20000;
    away[1] -= 3000;
    const std::vector<Set> sets = {
        {"national grid", "N5XT", 0, 0, grid, 4615172989, 64016512657, 26007578736},
        {"local", "N5XL", 0, 0, local, 15102284, 15500651, 13298020},
        {"local, 20 km west and 3 km south", "N5XL", -20000, -3000, away, 15102284 - 200000000, 15500651 - 30000000,
         13298020},
    };
    auto decimal = [](long long units) {
        char text[40];
        std::snprintf(text, sizeof text, "%s%lld.%04lld", units < 0 ? "-" : "", std::llabs(units) / 10000,
                      std::llabs(units) % 10000);
        return std::string(text);
    };
    for (const Set& set : sets)
        for (const int lastDigit : {0, -1, 2}) {
            std::vector<std::string> x = fixture(set.base + ".INX");
            for (std::string& l : x) {
                char name[16];
                double e = 0, n = 0, h = 0;
                ASSERT_EQ(std::sscanf(l.c_str(), "%15s %lf %lf %lf", name, &e, &n, &h), 4) << l;
                char moved[96];
                std::snprintf(moved, sizeof moved, "%-8s %16.5f %16.5f %16.5f", name, e + set.east, n + set.north, h);
                l = moved;
            }
            const long long tx = set.tx + lastDigit, ty = set.ty, tz = set.tz;
            auto control = [&](const char* weight) {
                return std::vector<std::string>{"CONSTRAINTS = EXP 4",
                                                "! Tx + Ty given",
                                                std::string(weight) + " 2 " + decimal(tx + ty),
                                                "1 1.0 2 1.0",
                                                "! Tx given",
                                                std::string(weight) + " 1 " + decimal(tx),
                                                "1 1.0",
                                                "! Ty given",
                                                std::string(weight) + " 1 " + decimal(ty),
                                                "2 1.0",
                                                "! Tz given",
                                                std::string(weight) + " 1 " + decimal(tz),
                                                "3 1.0",
                                                "FLT = 0.002",
                                                "FILE1_FLAG = 0",
                                                "FILE2_FLAG = 2"};
            };
            const std::vector<std::string> u = fixture(set.base + ".INU");
            const Recorded low = runOn({u, x, control("1.0E6")});
            ASSERT_FALSE(low.outcome.stopped) << set.what << ": " << low.report.back();
            for (const auto& [weightText, weight] :
                 std::vector<std::pair<const char*, double>>{{"1.0E6", 1e6}, {"1.0E16", 1e16}, {"1.0E18", 1e18}}) {
                const std::string what = std::string(set.what) + ", Tx " + decimal(tx) + ", weight " + weightText;
                const Recorded run = runOn({u, x, control(weightText)});
                if (run.outcome.stopped) {
                    ADD_FAILURE() << what << ": " << run.report.back();
                    continue;
                }
                // The independent rows, their values as the decimals give them.
                std::vector<bordered::Condition> conditions;
                for (const auto& [j, units] : std::vector<std::pair<int, long long>>{{0, tx}, {1, ty}, {2, tz}}) {
                    bordered::Condition k;
                    k.c[j] = 1.0;
                    k.z = Real(units) / 10000;
                    k.cofactor = kFlt * kFlt / weight;
                    conditions.push_back(k);
                }
                Read in = read({u, x});
                in.common.eqx.assign(in.common.eqx.size(), 1.0);
                bordered::Solution ref = reference(in.common, conditions, set.start);
                ASSERT_LT(ref.lastStep, 1e-12L) << what;
                // Four rows weigh in the run's redundancy, three in the
                // reference's: its sum of squares, which the held rows add
                // nothing to, over one more.
                ref.sig0 *= std::sqrt(Real(ref.redundancy) / (ref.redundancy + 1));
                // Tx and Ty held by the sum and by each: their cofactor is two
                // thirds of one row's.
                std::array<double, 9> held{};
                held[0] = held[1] = 2.0 / 3.0 * kFlt * kFlt / weight;
                held[2] = kFlt * kFlt / weight;
                Checker check{what};
                check.words = true;
                slackNearTheLock(in.common, ref, check);
                const int figures = checkReport(run.report, in, ref, false, held, check);
                EXPECT_GE(figures, 12 * in.common.count() + 24) << what;

                // Every line of the report as the run at 1.0E6 prints it; a
                // figure the doubles hold to less than its printed digits
                // (the rotations about X and Z a hair off a quarter turn
                // about Y) to within what they hold it to.
                EXPECT_EQ(run.report.size(), low.report.size()) << what;
                int differing = 0;
                for (std::size_t i = 0; i < std::min(run.report.size(), low.report.size()) && differing < 5; ++i) {
                    if (run.report[i] == low.report[i])
                        continue;
                    const std::string& l = run.report[i];
                    const std::size_t colon = std::min(l.find(':'), l.size());
                    std::string label = l.substr(std::min<std::size_t>(1, colon), colon - 1);
                    while (!label.empty() && label.back() == ' ')
                        label.pop_back();
                    const auto value = check.slack.find(label), deviation = check.slack.find(label + ", deviation");
                    if (value != check.slack.end() && deviation != check.slack.end() &&
                        low.report[i].substr(0, colon + 1) == l.substr(0, colon + 1)) {
                        const std::string a = l.substr(colon + 1), b = low.report[i].substr(colon + 1);
                        EXPECT_LE(std::fabs(wordField(a, 0) - wordField(b, 0)), 1.1e-11 + 2 * value->second)
                            << what << ": " << l << "\nat 1.0E6:\n"
                            << low.report[i];
                        EXPECT_LE(std::fabs(wordField(a, 2) - wordField(b, 2)), 1.1e-11 + 2 * deviation->second)
                            << what << ": " << l << "\nat 1.0E6:\n"
                            << low.report[i];
                        continue;
                    }
                    ++differing;
                    ADD_FAILURE() << what << ", line " << i + 1 << ":\n" << l << "\nat 1.0E6:\n" << low.report[i];
                }
            }
        }
}

// The same redundant set with the east shift a millimetre off the sum: a
// disagreement far beyond the rounding of the values is the file's, not
// the doubles', and is weighed as given. With the constraints far heavier
// than the points, the shifts settle where the three rows meet best (each
// a third of the millimetre off), and the sum of squares gains the
// millimetre squared over three cofactors; the points' own part is the
// consistent set's, sigma² times the redundancy.
TEST(PrintedDigits, ARedundantSetThatDisagreesBeyondItsRoundingIsWeighedAsGiven)
{
    const double kFlt = 0.002;
    const long long tx = 4615172989, ty = 64016512657, tz = 26007578736, off = 10;   // 1 mm
    auto decimal = [](long long units) {
        char text[40];
        std::snprintf(text, sizeof text, "%lld.%04lld", units / 10000, units % 10000);
        return std::string(text);
    };
    auto control = [&](const char* weight, long long east) {
        return std::vector<std::string>{"CONSTRAINTS = EXP 4",
                                        std::string(weight) + " 2 " + decimal(tx + ty),
                                        "1 1.0 2 1.0",
                                        std::string(weight) + " 1 " + decimal(east),
                                        "1 1.0",
                                        std::string(weight) + " 1 " + decimal(ty),
                                        "2 1.0",
                                        std::string(weight) + " 1 " + decimal(tz),
                                        "3 1.0",
                                        "FLT = 0.002",
                                        "FILE1_FLAG = 0",
                                        "FILE2_FLAG = 2"};
    };
    const std::vector<std::string> u = fixture("N5XT.INU"), x = fixture("N5XT.INX");
    const Recorded agreed = runOn({u, x, control("1.0E6", tx)});
    ASSERT_FALSE(agreed.outcome.stopped) << agreed.report.back();
    auto figure = [](const Recorded& r, const std::string& label, std::size_t word) {
        const std::size_t i = findPrefix(r.report, " " + label);
        if (i >= r.report.size())
            return std::nan("");
        return wordField(r.report[i].substr(r.report[i].find(':') + 1), word);
    };
    const Real sigma = figure(agreed, "a posteriori standard deviation", 0);
    ASSERT_GT(sigma, 0.002);
    ASSERT_LT(sigma, 0.003);
    const int redundancy = 3 * 10 + 4 - 9;
    const Real delta = Real(off) / 10000;   // the sum less the shifts given
    for (const auto& [weightText, weight] :
         std::vector<std::pair<const char*, double>>{{"1.0E6", 1e6}, {"1.0E10", 1e10}}) {
        const std::string what = std::string("weight ") + weightText;
        const Recorded run = runOn({u, x, control(weightText, tx - off)});
        ASSERT_FALSE(run.outcome.stopped) << what << ": " << run.report.back();
        const Real cofactor = Real(kFlt) * kFlt / weight;
        const Real expected = std::sqrt((sigma * sigma * redundancy + delta * delta / (3 * cofactor)) / redundancy);
        // The points' part is known to the consistent run's nine printed
        // decimals only, which the disagreement's term dwarfs.
        EXPECT_NEAR(figure(run, "a posteriori standard deviation", 0), static_cast<double>(expected),
                    static_cast<double>(expected) * 1e-6)
            << what;
        EXPECT_NEAR(figure(run, "shift in X direction", 0), static_cast<double>(Real(tx - off) / 10000 + delta / 3),
                    0.55e-6)
            << what;
        EXPECT_NEAR(figure(run, "shift in Y direction", 0), static_cast<double>(Real(ty) / 10000 + delta / 3), 0.55e-6)
            << what;
    }
}
