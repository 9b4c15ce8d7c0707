// Distribution functions against values computed here by other means:
// closed forms, the recurrence Q(a+1, y) = Q(a, y) + y^a e^-y / Γ(a+1)
// summed in extended precision, binomial sums for the incomplete beta
// function, the standard library's error function, and the 5 % points of the
// chi-square table. The quantiles are approximations by design and are
// checked against the values they are known to give.
#include "catstat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

const double pi = 3.14159265358979323846;

// Upper tail of chi-square by the recurrence from Q(1, y) = e^-y (even
// degrees of freedom) or Q(1/2, y) = erfc(sqrt y) (odd).
double referenceQchi2(int nu, double x)
{
    const long double y = x / 2.0L;
    long double q = (nu % 2 == 0) ? std::exp(-y) : std::erfc(std::sqrt(y));
    for (long double a = (nu % 2 == 0) ? 1.0L : 0.5L; a < nu / 2.0L - 0.25L; a += 1.0L)
        q += std::exp(a * std::log(y) - y - std::lgamma(a + 1.0L));
    return static_cast<double>(q);
}

// I_x(a, b) for whole a, b: the probability of at least a successes in
// a + b - 1 trials of probability x.
double referenceBetai(int a, int b, double x)
{
    const int n = a + b - 1;
    long double s = 0;
    for (int j = a; j <= n; ++j)
        s += std::exp(std::lgamma(n + 1.0L) - std::lgamma(j + 1.0L) - std::lgamma(n - j + 1.0L) +
                      j * std::log(static_cast<long double>(x)) + (n - j) * std::log1p(-static_cast<long double>(x)));
    return static_cast<double>(s);
}

// Runs f and returns what it wrote to the standard error stream.
std::string stderrOf(const std::function<void()>& f)
{
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

TEST(Catstat, NormalTailAgreesWithErrorFunction)
{
    for (double x : {0.0, 0.3, 1.0, 1.645, 1.96, 2.0, 3.0, 4.5, 6.0})
        EXPECT_NEAR(catstat::Q_normal(x), 0.5 * std::erfc(x / std::sqrt(2.0)), 1e-6) << x;
    EXPECT_EQ(catstat::Q_normal(0.0), 0.5);
}

// Small and large degrees of freedom on both sides of the mean, where the
// series and the continued fraction take over from each other; from 778
// degrees of freedom on the series needs more than 100 terms just below
// the mean. No diagnostic line may appear.
TEST(Catstat, ChiSquareTailAgreesWithRecurrenceUpToThousandsOfDegrees)
{
    struct Case {
        int nu;
        double x;
    };
    std::vector<Case> cases = {{778, 779.9}, {778, 780.1}, {2000, 2001.9}, {2000, 2002.1}};
    for (int nu : {1, 2, 3, 7, 10, 20, 51, 777, 778, 1000, 2000, 2001, 5000, 10000, 20000})
        for (double ratio : {0.3, 0.8, 0.95, 0.999, 1.0, 1.001, 1.02, 1.1, 1.5})
            cases.push_back({nu, nu * ratio});
    for (const Case& c : cases) {
        double q = -1;
        EXPECT_EQ(stderrOf([&] { q = catstat::Q_chi2(c.nu, c.x); }), "") << c.nu << " " << c.x;
        EXPECT_NEAR(q, referenceQchi2(c.nu, c.x), 1e-6) << c.nu << " " << c.x;
    }
}

TEST(Catstat, ChiSquareTableFivePercentPoints)
{
    struct Case {
        int nu;
        double x;
    } cases[] = {{1, 3.841459}, {2, 5.991465}, {5, 11.070498}, {10, 18.307038},
                 {20, 31.410433}, {30, 43.772972}, {100, 124.342113}};
    for (const Case& c : cases)
        EXPECT_NEAR(catstat::Q_chi2(c.nu, c.x), 0.05, 1e-6) << c.nu;
}

TEST(Catstat, ChiSquareAtZeroIsOneWithoutMessage)
{
    for (int nu : {1, 2, 10, 3000}) {
        double q = 0;
        EXPECT_EQ(stderrOf([&] { q = catstat::Q_chi2(nu, 0.0); }), "");
        EXPECT_EQ(q, 1.0) << nu;
    }
}

TEST(Catstat, IncompleteBetaAgreesWithClosedForms)
{
    struct Case {
        double a, b, x, expected;
    };
    std::vector<Case> cases = {
        {2.5, 1.0, 0.3, std::pow(0.3, 2.5)},
        {1.0, 3.5, 0.7, 1.0 - std::pow(0.3, 3.5)},
        {0.5, 0.5, 0.2, 2.0 / pi * std::asin(std::sqrt(0.2))},
        {0.5, 0.5, 0.9, 2.0 / pi * std::asin(std::sqrt(0.9))},
        {2.0, 3.0, 0.0, 0.0},
        {2.0, 3.0, 1.0, 1.0},
    };
    struct Whole {
        int a, b;
        double x;
    } whole[] = {{3, 4, 0.3}, {10, 10, 0.45}, {50, 20, 0.7}, {1000, 1000, 0.49},
                 {1000, 1000, 0.5}, {2000, 500, 0.8}, {5000, 5000, 0.505}};
    for (const Whole& w : whole)
        cases.push_back({double(w.a), double(w.b), w.x, referenceBetai(w.a, w.b, w.x)});
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(stderrOf([&] { v = catstat::betai(c.a, c.b, c.x); }), "");
        EXPECT_NEAR(v, c.expected, 1e-6) << c.a << " " << c.b << " " << c.x;
    }
}

TEST(Catstat, StudentAndFisherTailsAgreeWithClosedForms)
{
    for (double t : {0.5, 2.0, 10.0}) {
        EXPECT_NEAR(catstat::Q_student(1, t), 0.5 - std::atan(t) / pi, 1e-6) << t;
        EXPECT_NEAR(catstat::Q_student(2, t), 0.5 - t / (2.0 * std::sqrt(2.0 + t * t)), 1e-6) << t;
        const double u = t / std::sqrt(3.0);
        EXPECT_NEAR(catstat::Q_student(3, t), 0.5 - (std::atan(u) + u / (1.0 + u * u)) / pi, 1e-6) << t;
    }
    // F with 2 numerator degrees: the tail is (1 + 2f/d2)^(-d2/2).
    for (int d2 : {3, 7, 10, 400})
        for (double f : {0.5, 1.0, 3.0})
            EXPECT_NEAR(catstat::Q_fisher(2, d2, f), std::pow(1.0 + 2.0 * f / d2, -d2 / 2.0), 1e-6) << d2 << " " << f;
}

TEST(Catstat, ErrorFunctionsAndLogGamma)
{
    for (double x : {-2.5, -0.3, 0.0, 0.3, 1.0, 2.5}) {
        EXPECT_NEAR(catstat::erf(x), std::erf(x), 1e-6) << x;
        EXPECT_NEAR(catstat::erfc(x), std::erfc(x), 1e-6) << x;
        EXPECT_NEAR(catstat::erfcc(x), std::erfc(x), 1e-6) << x;
    }
    for (double x : {0.5, 1.0, 1.5, 10.0, 100.5, 1000.0})
        EXPECT_NEAR(catstat::gammln(x), std::lgamma(x), 1e-8) << x;
}

TEST(Catstat, QuantileApproximationsGiveTheirKnownValues)
{
    struct Case {
        double value, expected;
        const char* what;
    } cases[] = {
        {catstat::x_normal(0.025), 1.960395, "x_normal(0.025)"},
        {catstat::x_normal(0.05), 1.645211, "x_normal(0.05)"},
        {catstat::x_normal(0.0005), 3.290760, "x_normal(0.0005)"},
        {catstat::x_tau(10, 0.025), 1.904232, "x_tau(10, 0.025)"},
        {catstat::x_tau(50, 0.025), 1.951578, "x_tau(50, 0.025)"},
        {catstat::x_tau(50, 0.0005), 3.162798, "x_tau(50, 0.0005)"},
        {catstat::x_tau(2, 0.025), 1.409854, "x_tau(2, 0.025)"},
        {catstat::x_tau(1, 0.025), 0.0, "x_tau(1, 0.025)"},
        {catstat::x_tau(10, 0.6), -1.0, "x_tau(10, 0.6)"},
        {catstat::x_tau(10, 0.0), 0.0, "x_tau(10, 0)"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-6) << c.what;
}

// The expansion for Student's t lands close to the true quantile: its upper
// tail is the asked probability within the accuracy of the approximation.
TEST(Catstat, StudentQuantileHasTheAskedTail)
{
    for (int n : {5, 10, 30, 200})
        for (double p : {0.05, 0.025, 0.005})
            EXPECT_NEAR(catstat::Q_student(n, catstat::x_student(n, p)) / p, 1.0, 0.02) << n << " " << p;
}

TEST(Catstat, OutsideTheUsualDomainsBySymmetry)
{
    EXPECT_DOUBLE_EQ(catstat::x_normal(0.975), -catstat::x_normal(0.025));
    EXPECT_DOUBLE_EQ(catstat::Q_normal(-1.0), 1.0 - catstat::Q_normal(1.0));
    EXPECT_TRUE(std::isinf(catstat::x_normal(0.0)));
    EXPECT_TRUE(std::isnan(catstat::gammln(0.0)));
}

// Diagnostic lines go to the standard error stream and the routine goes on
// with its defined value.
TEST(Catstat, DiagnosticsGoToStandardError)
{
    const double nan = std::nan("");
    double v = 0, gln = 0;
    struct Case {
        std::function<void()> call;
        std::string lines;
        std::function<bool()> value;
    } cases[] = {
        {[&] { v = catstat::gammq(1.0, -1.0); }, "Invalid arguments in routine GAMMQ\nx less than 0 in routine GSER\n",
         [&] { return v == 1.0; }},
        {[&] { v = catstat::gammp(1.0, -1.0); }, "Invalid arguments in routine GAMMP\nx less than 0 in routine GSER\n",
         [&] { return v == 0.0; }},
        {[&] { v = catstat::betai(2.0, 3.0, 1.5); }, "Bad x in routine BETAI\n", [] { return true; }},
        {[&] { v = catstat::betacf(2.0, 3.0, nan); }, "a or b too big or ITMAX too small in routine BETACF\n",
         [&] { return v == 0.0; }},
        {[&] { catstat::gser(&v, 5.0, nan, &gln); }, "a too large, ITMAX too small in routine GSER\n",
         [] { return true; }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stderrOf(c.call), c.lines);
        EXPECT_TRUE(c.value()) << c.lines;
    }
}

} // namespace
