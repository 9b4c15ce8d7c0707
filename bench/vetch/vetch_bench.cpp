// Times a whole transformation run (reading, iterations, final pass, report)
// on seeded synthetic point lists, and GAUSS and CHINV2 alone at the same
// order. Usage: vetch_bench [points] [constraints].
#include "vetch/adjust.h"
#include "vetch/run.h"
#include "vetch/solver.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Wall time in seconds, from the steady clock, since `since`.
double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// One point record: Q, the index left-justified in seven characters, then the three coordinates
// with five decimals.
std::string pointLine(int i, double x, double y, double z)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "Q%-7d %11.5f    %11.5f    %11.5f", i, x, y, z);
    return buf;
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults are 1000 points and 10 constraints; a non-numeric argument reads as 0.
    const int points = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int constraints = argc > 2 ? std::atoi(argv[2]) : 10;
    const double p[9] = {100, -50, 20, 0.01, -0.02, 0.03, 1.001, 0.999, 1.0005};

    // The generating transformation, X = T + R3·R2·R1·diag(m)·U, with 1 mm of noise on U.
    std::mt19937 gen(3019);
    std::uniform_real_distribution<double> spread(-500, 500);
    std::normal_distribution<double> noise(0, 0.001);
    const vetch::Params params = {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]};
    const vetch::Mat3 r = vetch::rot(params);
    vetch::RunInput in;
    for (int i = 0; i < points; ++i) {
        // Heights spread over a fifth of the plan range: ±100 against ±500.
        const double u[3] = {spread(gen), spread(gen), spread(gen) / 5};
        const auto x = vetch::transform(params, r, u);
        // The noise goes on the U lines only, so the X lines are the exact transforms of the
        // noiseless U.
        in.u.push_back(pointLine(i, u[0] + noise(gen), u[1] + noise(gen), u[2] + noise(gen)));
        in.x.push_back(pointLine(i, x[0], x[1], x[2]));
    }
    // Weak constraints, each on one parameter at its generating value.
    std::vector<std::string> control = {"CONSTRAINTS = EXP " + std::to_string(constraints)};
    // Constraint c falls on parameter c % 9 + 1, so from the tenth on the parameters repeat: c = 9
    // constrains parameter 1 again.
    for (int c = 0; c < constraints; ++c) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "1.0E-10 1 %.6f", p[c % 9]);
        control.push_back(buf);
        control.push_back(std::to_string(c % 9 + 1) + " 1.0");
    }
    in.control = control;

    int iterations = 0;
    std::size_t lines = 0;
    vetch::RunCallbacks cb;
    // Each report line and each scroll message is counted; the scroll count is printed as the
    // iterations.
    cb.report = [&](const std::string&) { ++lines; };
    cb.status = [](const std::string&) {};
    cb.scroll = [&](const std::string&) { ++iterations; };
    const auto start = Clock::now();
    const auto outcome = vetch::runTransformation(in, cb);
    const double run = seconds(start);
    // Three unknowns a point, one a constraint, plus the nine parameters: the defaults give 3000 +
    // 10 + 9 = 3019.
    const int order = 3 * points + constraints + 9;
    std::printf("points %d, constraints %d, order %d: %s after %d iterations, %zu report lines, %.2f s\n",
                points, constraints, order, outcome.stopped ? "stopped" : "complete", iterations, lines,
                run);

    // GAUSS and CHINV2 alone at that order, on a diagonally dominant matrix.
    std::vector<double> a(static_cast<std::size_t>(order) * order), b(order, 1.0);
    // Symmetric, with `order` on the diagonal and the other elements in (-1, 1). A row's
    // off-diagonal sum stays below order - 1, so the matrix is diagonally dominant. The fixed seed
    // makes every fill the same matrix.
    auto fill = [&] {
        std::mt19937 g(1);
        std::uniform_real_distribution<double> d(-1, 1);
        for (int j = 0; j < order; ++j)
            for (int i = j; i < order; ++i)
                a[i + static_cast<std::size_t>(j) * order] = a[j + static_cast<std::size_t>(i) * order] =
                    i == j ? order : d(g);
    };
    fill();
    auto t = Clock::now();
    vetch::gauss(a.data(), order, order, b.data(), [](const std::string&) {});
    const double gaussTime = seconds(t);
    // Refilled so CHINV2 starts from the same matrix GAUSS got, whatever GAUSS left in `a`.
    fill();
    t = Clock::now();
    vetch::chinv2(a.data(), order - 9, order);
    std::printf("GAUSS of order %d: %.2f s; CHINV2 of order %d: %.2f s\n", order, gaussTime, order - 9,
                seconds(t));
    // The exit status is 1 when the run stopped, 0 when it completed.
    return outcome.stopped ? 1 : 0;
}
