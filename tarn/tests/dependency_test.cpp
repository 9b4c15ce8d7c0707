// Whether a network is determined is a property of the network: every
// least-squares method must refuse one that leaves a motion free, whatever
// the seed of its approximate coordinates and the order of its points, and
// must solve one whose weights lie far apart. The verdicts are checked
// against a dense rank-revealing factorization of the network's own design
// written here (observation functions differentiated numerically, complete
// pivoting in extended precision), the solutions against a dense solution.
#include "engine_net.h"

#include "kalmor/denselsq.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

constexpr double pi = std::numbers::pi;

// Deterministic uniform numbers, independent of the library's distributions.
class Rng {
public:
    explicit Rng(unsigned seed) : s_(seed * 2654435761u + 1u) {}
    double uniform(double lo, double hi)
    {
        s_ = s_ * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<double>(s_ >> 11) / 9007199254740992.0;
    }
    template <class T>
    void shuffle(std::vector<T>& v)
    {
        for (std::size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[static_cast<std::size_t>(uniform(0, static_cast<double>(i))) % i]);
    }

private:
    unsigned long long s_;
};

// One observation as a function of the test's own parameters.
using Function = std::function<double(const std::vector<double>&)>;

// N = AᵀPA of the functions at q, A by central differences.
std::vector<std::vector<long double>> normalMatrix(const std::vector<Function>& f, const std::vector<double>& sigma,
                                                   const std::vector<double>& q)
{
    const std::size_t n = q.size();
    std::vector<std::vector<long double>> N(n, std::vector<long double>(n, 0.0L));
    std::vector<std::vector<double>> A(f.size(), std::vector<double>(n));
    for (std::size_t j = 0; j < n; ++j) {
        std::vector<double> a = q, b = q;
        const double h = 1e-4;
        a[j] += h;
        b[j] -= h;
        for (std::size_t i = 0; i < f.size(); ++i)
            A[i][j] = (f[i](a) - f[i](b)) / (2 * h);
    }
    for (std::size_t i = 0; i < f.size(); ++i)
        for (std::size_t r = 0; r < n; ++r)
            for (std::size_t c = 0; c < n; ++c)
                N[r][c] += static_cast<long double>(A[i][r]) * A[i][c] / (sigma[i] * sigma[i]);
    return N;
}

struct Where {
    double x, y, z;
};

// A 3-D network of three stations and six targets: distances and zenith
// angles from every station to every target, horizontal directions from
// `sighted` stations (the first, fixed station among them or not).
struct Spatial {
    std::vector<std::pair<std::string, Where>> stations, targets;
    bool firstSights = false;
};

Spatial spatial(unsigned seed, bool firstSights)
{
    Rng rng(seed);
    Spatial s;
    s.firstSights = firstSights;
    s.stations = {{"S1", {0, 0, 0}},
                  {"S2", {rng.uniform(100, 140), rng.uniform(-20, 20), rng.uniform(-2, 2)}},
                  {"S3", {rng.uniform(40, 80), rng.uniform(100, 140), rng.uniform(-2, 2)}}};
    for (int k = 1; k <= 6; ++k)
        s.targets.push_back({"T" + std::to_string(k),
                             {rng.uniform(-40, 170), rng.uniform(-40, 170), rng.uniform(-3, 3)}});
    return s;
}

double slope(const Where& a, const Where& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

double bearing(const Where& a, const Where& b, double orientation)
{
    return std::atan2(b.y - a.y, b.x - a.x) - orientation;
}

double elevation(const Where& a, const Where& b)
{
    return std::atan2(b.z - a.z, std::hypot(b.x - a.x, b.y - a.y));
}

// The rank defect of the spatial network in the test's parameters: the
// free coordinates of S2, S3 and the targets, the orientations of the
// stations that sight directions, other than S1's, which is held.
int spatialDefect(const Spatial& s)
{
    std::vector<Where> at;
    for (const auto& p : s.stations)
        at.push_back(p.second);
    for (const auto& p : s.targets)
        at.push_back(p.second);
    const int points = static_cast<int>(at.size());
    std::vector<double> q;
    for (int i = 1; i < points; ++i) {
        q.push_back(at[i].x);
        q.push_back(at[i].y);
        q.push_back(at[i].z);
    }
    const int orientations = static_cast<int>(q.size());
    q.push_back(0.0);   // S2
    q.push_back(0.0);   // S3
    auto point = [at](const std::vector<double>& v, int i) {
        return i == 0 ? at[0] : Where{v[3 * (i - 1)], v[3 * (i - 1) + 1], v[3 * (i - 1) + 2]};
    };
    std::vector<Function> f;
    std::vector<double> sigma;
    for (int st = 0; st < 3; ++st)
        for (int t = 3; t < points; ++t) {
            f.push_back([=](const std::vector<double>& v) { return slope(point(v, st), point(v, t)); });
            sigma.push_back(0.001);
            f.push_back([=](const std::vector<double>& v) { return elevation(point(v, st), point(v, t)); });
            sigma.push_back(0.0003 * pi / 200);
            if (st == 0 && !s.firstSights)
                continue;
            f.push_back([=](const std::vector<double>& v) {
                return bearing(point(v, st), point(v, t), st == 0 ? 0.0 : v[orientations + st - 1]);
            });
            sigma.push_back(0.0003 * pi / 200);
        }
    const auto N = normalMatrix(f, sigma, q);
    return static_cast<int>(q.size()) - testsupport::denseRank(N, 1e-9L);
}

// A levelling near 1e6 m: BM01 fixed, lines of a spanning tree and a few
// loops, each with a sigma of 1e-5 m or 1e2 m (weights 1e14 apart).
struct Line {
    int from, to;
    double sigma, value;
};
struct Levelling {
    std::vector<double> heights;   // true
    std::vector<Line> lines;
};

Levelling levelling(unsigned seed)
{
    Rng rng(seed);
    Levelling l;
    const int n = 8;
    for (int i = 0; i < n; ++i)
        l.heights.push_back(1e6 + rng.uniform(0, 50));
    auto sigma = [&] { return rng.uniform(0, 1) < 0.5 ? 1e-5 : 1e2; };
    for (int i = 1; i < n; ++i)
        l.lines.push_back({static_cast<int>(rng.uniform(0, i)) % i, i, sigma(), 0.0});
    for (int k = 0; k < 3; ++k) {
        const int a = static_cast<int>(rng.uniform(0, n)) % n, b = static_cast<int>(rng.uniform(0, n)) % n;
        if (a != b)
            l.lines.push_back({a, b, sigma(), 0.0});
    }
    // Misclosures a part of each line's sigma, so that the weights matter.
    for (Line& line : l.lines)
        line.value = l.heights[line.to] - l.heights[line.from] + rng.uniform(-0.3, 0.3) * std::min(line.sigma, 0.01);
    return l;
}

std::string bm(int i)
{
    return std::string("BM0") + std::to_string(i + 1);
}

// The normal equations of the levelling in long double, BM01 held: the
// corrections to heights h0 above BM01 in the last column.
std::vector<std::vector<long double>> levellingNormals(const Levelling& l, const std::vector<long double>& h0)
{
    const std::size_t n = l.heights.size() - 1;
    std::vector<std::vector<long double>> N(n, std::vector<long double>(n + 1, 0.0L));
    for (const Line& line : l.lines) {
        const long double w = 1.0L / (static_cast<long double>(line.sigma) * line.sigma);
        const long double r = line.value - (h0[static_cast<std::size_t>(line.to)] - h0[static_cast<std::size_t>(line.from)]);
        const int p = line.from - 1, q = line.to - 1;
        if (p >= 0)
            N[p][p] += w, N[p][n] -= w * r;
        if (q >= 0)
            N[q][q] += w, N[q][n] += w * r;
        if (p >= 0 && q >= 0)
            N[p][q] -= w, N[q][p] -= w;
    }
    return N;
}

// Heights above BM01 carried along the spanning tree (the first lines),
// whose misclosures are then zero.
std::vector<long double> treeHeights(const Levelling& l)
{
    const std::size_t n = l.heights.size() - 1;
    std::vector<long double> h0(n + 1, 0.0L);
    for (std::size_t i = 0; i < n; ++i)
        h0[static_cast<std::size_t>(l.lines[i].to)] = h0[static_cast<std::size_t>(l.lines[i].from)] + l.lines[i].value;
    return h0;
}

// The levelling's rank defect.
int levellingDefect(const Levelling& l)
{
    auto N = levellingNormals(l, treeHeights(l));
    for (auto& row : N)
        row.pop_back();
    return static_cast<int>(N.size()) - testsupport::denseRank(N, 1e-18L);
}

// The least-squares heights above BM01 in extended precision: the
// corrections to the tree's heights by a dense solution in long double.
// Sums of the lines' values themselves would round the weak lines' share
// away.
std::vector<long double> levellingReference(const Levelling& l)
{
    const std::vector<long double> h0 = treeHeights(l);
    std::vector<std::vector<long double>> N = levellingNormals(l, h0);
    std::vector<long double> b;
    for (auto& row : N) {
        b.push_back(row.back());
        row.pop_back();
    }
    std::vector<long double> x = testsupport::denseSolve(N, b);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] += h0[i + 1];
    return x;
}

class Dependency : public Net {
public:
    // Runs one method as the run driver calls it; its return code.
    int run(int method)
    {
        istat = method == 7 ? 1 : method == 8 ? -2 : method;
        if (start() != 0)
            return 1000;
        if (method == -1)
            return t_->tarnL1();
        return method == 7 || method == 8 ? t_->tarnjordan() : t_->tarnL2();
    }

    void load(const Spatial& s, unsigned order)
    {
        fresh();
        dim = 3;
        auto stations = s.stations;
        auto targets = s.targets;
        Rng rng(order);
        if (order != 0) {
            rng.shuffle(stations);
            rng.shuffle(targets);
        }
        Rng jitter(order + 100);
        for (const auto& [name, w] : stations) {
            const bool first = name == "S1";
            const double e = first ? 0.0 : 0.01;
            sta.push_back(station(name, w.x + jitter.uniform(-e, e), w.y + jitter.uniform(-e, e),
                                  w.z + jitter.uniform(-e, e), first ? std::initializer_list<int>{4, 4, 4, 1, 1, 1}
                                                                     : std::initializer_list<int>{1, 1, 1, 1, 1, 1}));
        }
        for (const auto& [name, w] : targets)
            tar.push_back(target(name, w.x + jitter.uniform(-0.01, 0.01), w.y + jitter.uniform(-0.01, 0.01),
                                 w.z + jitter.uniform(-0.01, 0.01), {1, 1, 1}));
        for (const auto& [sn, sw] : stations)
            for (const auto& [tn, tw] : targets) {
                obs.push_back({1, sn, tn, slope(sw, tw), 0.001});
                obs.push_back({5, sn, tn, zreading(elevation(sw, tw)), 0.0003});
                if (sn != "S1" || s.firstSights)
                    obs.push_back({4, sn, tn, hreading(bearing(sw, tw, 0.0)), 0.0003});
            }
    }

    void load(const Levelling& l, unsigned order)
    {
        fresh();
        dim = 1;
        std::vector<int> index(l.heights.size());
        for (std::size_t i = 0; i < index.size(); ++i)
            index[i] = static_cast<int>(i);
        if (order != 0)
            Rng(order).shuffle(index);
        for (int i : index)
            tar.push_back(target(bm(i), 0, 0, i == 0 ? l.heights[0] : l.heights[i] + 0.05,
                                 i == 0 ? std::initializer_list<int>{4, 4, 4} : std::initializer_list<int>{1, 1, 1}));
        for (const Line& line : l.lines)
            obs.push_back({3, bm(line.from), bm(line.to), line.value, line.sigma});
    }

    bool refusedAsUndetermined() const { return !refusal().empty(); }

    // The message that names what is not determined, or nothing.
    std::string refusal() const
    {
        for (const auto& m : rec_.messages)
            if (m.find("is not determined") != std::string::npos)
                return m;
        return "";
    }
};

const int kMethods[] = {0, 1, -2, 7, 8};

// A spatial network whose directions all come from stations of free
// orientation leaves the turn about the vertical free: every method
// refuses it, at every seed and order; sighted from the fixed station too,
// it is solved.
TEST_F(Dependency, TurnAboutTheVerticalIsRefusedByEveryMethod)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        for (const bool firstSights : {false, true}) {
            const Spatial s = spatial(seed, firstSights);
            const int defect = spatialDefect(s);
            ASSERT_EQ(defect, firstSights ? 0 : 1) << "seed " << seed;
            for (unsigned order : {0u, 7u, 13u}) {
                for (const int method : kMethods) {
                    SCOPED_TRACE(testing::Message() << "seed " << seed << " order " << order << " method " << method
                                                    << (firstSights ? " sighted from S1" : " no turn"));
                    load(s, order);
                    const int code = run(method);
                    if (defect == 0) {
                        EXPECT_EQ(code, 0) << listing();
                    } else {
                        EXPECT_NE(code, 0);
                        EXPECT_TRUE(refusedAsUndetermined()) << listing();
                    }
                }
            }
        }
    }
}

// The L1 run refuses the network without a turn about the vertical with
// the message of the least-squares solution, naming the same coordinate,
// at every seed and order.
TEST_F(Dependency, TurnAboutTheVerticalIsRefusedByL1AsByLeastSquares)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const Spatial s = spatial(seed, false);
        ASSERT_EQ(spatialDefect(s), 1) << "seed " << seed;
        for (unsigned order : {0u, 7u, 13u}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " order " << order);
            load(s, order);
            EXPECT_NE(run(0), 0);
            const std::string want = refusal();
            ASSERT_FALSE(want.empty()) << listing();
            load(s, order);
            EXPECT_NE(run(-1), 0);
            EXPECT_EQ(refusal(), want) << listing();
            EXPECT_EQ(listing().find("Final results"), std::string::npos);
        }
    }
}

// Lines of 1e-5 m and 1e2 m in one levelling: determined, so every method
// solves it, to the heights of a dense solution in extended precision. In
// double the normal equations keep the 1e2-m lines' share of a sum whose
// 1e-5-m terms are 1e14 times larger to about a millionth of their sigma:
// that is the agreement asked for.
TEST_F(Dependency, LevellingWithWeightsFarApartIsSolvedByEveryMethod)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const Levelling l = levelling(seed);
        ASSERT_EQ(levellingDefect(l), 0) << "seed " << seed;
        const std::vector<long double> expected = levellingReference(l);
        for (unsigned order : {0u, 5u}) {
            for (const int method : kMethods) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << " order " << order << " method " << method);
                load(l, order);
                ASSERT_EQ(run(method), 0) << listing();
                if (method == -2 || method == 8)
                    continue;   // error propagation moves no point
                for (std::size_t i = 1; i < l.heights.size(); ++i)
                    EXPECT_NEAR(point(bm(static_cast<int>(i))).xpt[2] - l.heights[0],
                                static_cast<double>(expected[i - 1]), 1e-6 * 1e2)
                        << bm(static_cast<int>(i));
            }
        }
    }
}

// Telling a weak row from a dependent one runs the assembly once more with
// the listing muted: a debug run lists the normal matrix once per pass (one
// per iteration line), and nothing of the extra assembly.
TEST_F(Dependency, ExtraAssemblyLeavesNoTraceInADebugListing)
{
    const Levelling l = levelling(5);
    load(l, 0);
    bug = 9;
    ASSERT_EQ(run(0), 0) << listing();
    const std::string text = listing();
    auto count = [](const std::string& in, const std::string& what) {
        int n = 0;
        for (auto at = in.find(what); at != std::string::npos; at = in.find(what, at + 1))
            ++n;
        return n;
    };
    int passes = 0;
    for (const auto& m : rec_.messages)
        passes += m.rfind("      Iteration ", 0) == 0 ? 1 : 0;
    EXPECT_GE(passes, 1);
    EXPECT_EQ(count(text, "start debugnormal...\n"), passes);
}

} // namespace
