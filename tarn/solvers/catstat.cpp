#include "catstat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

const double EPS = 3.0e-7;

} // namespace

void catstat::nerror(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
}

int catstat::itmax(double a)
{
    const double grown = 100.0 + 10.0 * std::sqrt(std::fabs(a));
    // Beyond any real degree of freedom (and for NaN) the limit stays bounded.
    if (!(grown < 1.0e8))
        return grown >= 1.0e8 ? 100000000 : 100;
    return static_cast<int>(grown);
}

double catstat::gammln(double xx)
{
    static const double cof[6] = {76.18009173, -86.50532033, 24.01409822,
                                  -1.231739516, 0.120858003e-2, -0.536382e-5};
    // Not defined at the poles and below; no caller passes such values.
    if (!(xx > 0.0))
        return std::numeric_limits<double>::quiet_NaN();
    double x = xx - 1.0;
    double tmp = x + 5.5;
    tmp -= (x + 0.5) * std::log(tmp);
    double ser = 1.0;
    for (double c : cof) {
        x += 1.0;
        ser += c / x;
    }
    return -tmp + std::log(2.50662827465 * ser);
}

void catstat::gser(double* gamser, double a, double x, double* gln)
{
    *gln = gammln(a);
    if (x <= 0.0) {
        if (x < 0.0)
            nerror("x less than 0 in routine GSER");
        *gamser = 0.0;
        return;
    }
    double ap = a;
    double del = 1.0 / a;
    double sum = del;
    const int limit = itmax(a);
    for (int n = 1; n <= limit; ++n) {
        ap += 1.0;
        del *= x / ap;
        sum += del;
        // The terms fall at least by r = x/(ap+1) from here on, so the rest
        // of the series is below |del|·r/(1-r): for large a, with x near a,
        // r is close to 1 and the last term alone says too little.
        const double r = x / (ap + 1.0);
        const double rest = r < 1.0 ? std::fabs(del) * std::max(1.0, r / (1.0 - r)) : std::fabs(del);
        if (std::fabs(del) < std::fabs(sum) * EPS && rest < std::fabs(sum) * EPS) {
            *gamser = sum * std::exp(-x + a * std::log(x) - *gln);
            return;
        }
    }
    nerror("a too large, ITMAX too small in routine GSER");
    // The last partial sum is the best value there is.
    *gamser = sum * std::exp(-x + a * std::log(x) - *gln);
}

void catstat::gcf(double* gammcf, double a, double x, double* gln)
{
    *gln = gammln(a);
    double gold = 0.0, fac = 1.0, a0 = 1.0, b0 = 0.0, b1 = 1.0, a1 = x;
    double lastStep = 0.0;
    const int limit = itmax(a);
    for (int n = 1; n <= limit; ++n) {
        const double an = n;
        const double ana = an - a;
        a0 = (a1 + a0 * ana) * fac;
        b0 = (b1 + b0 * ana) * fac;
        const double anf = an * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0.0) {
            fac = 1.0 / a1;
            const double g = b1 * fac;
            // The convergents close in geometrically for large a, with x near
            // a, slowly; the steps still to come add up to about
            // step·q/(1-q), q the ratio of the last two steps.
            const double step = std::fabs(g - gold);
            const double q = lastStep > 0.0 ? step / lastStep : 0.0;
            const double rest = q < 1.0 ? step * std::max(1.0, q / (1.0 - q)) : step;
            lastStep = step;
            if (step / g < EPS && rest / g < EPS) {
                *gammcf = std::exp(-x + a * std::log(x) - *gln) * g;
                return;
            }
            gold = g;
        }
    }
    // The last fraction is the best value there is.
    *gammcf = std::exp(-x + a * std::log(x) - *gln) * gold;
}

namespace {

// P(a, x), or Q(a, x) when upper: the series below a + 1, the continued
// fraction from there on.
double incompleteGamma(double a, double x, bool upper, const char* invalid)
{
    if (x < 0.0 || a <= 0.0)
        catstat::nerror(invalid);
    double value, gln;
    if (x < a + 1.0) {
        catstat::gser(&value, a, x, &gln);
        return upper ? 1.0 - value : value;
    }
    catstat::gcf(&value, a, x, &gln);
    return upper ? value : 1.0 - value;
}

} // namespace

double catstat::gammp(double a, double x)
{
    return incompleteGamma(a, x, false, "Invalid arguments in routine GAMMP");
}

double catstat::gammq(double a, double x)
{
    return incompleteGamma(a, x, true, "Invalid arguments in routine GAMMQ");
}

double catstat::erf(double x)
{
    return x < 0.0 ? -gammp(0.5, x * x) : gammp(0.5, x * x);
}

double catstat::erfc(double x)
{
    return x < 0.0 ? 1.0 + gammp(0.5, x * x) : gammq(0.5, x * x);
}

double catstat::erfcc(double x)
{
    const double z = std::fabs(x);
    const double t = 1.0 / (1.0 + 0.5 * z);
    const double ans =
        t * std::exp(-z * z - 1.26551223 +
                     t * (1.00002368 +
                          t * (0.37409196 +
                               t * (0.09678418 +
                                    t * (-0.18628806 +
                                         t * (0.27886807 +
                                              t * (-1.13520398 +
                                                   t * (1.48851587 +
                                                        t * (-0.82215223 + t * 0.17087277)))))))));
    return x >= 0.0 ? ans : 2.0 - ans;
}

double catstat::betacf(double a, double b, double x)
{
    const double qab = a + b;
    const double qap = a + 1.0;
    const double qam = a - 1.0;
    double bz = 1.0 - qab * x / qap;
    double am = 1.0, bm = 1.0, az = 1.0;
    const int limit = itmax(a > b ? a : b);
    for (int m = 1; m <= limit; ++m) {
        const double em = m;
        const double tem = em + em;
        double d = em * (b - em) * x / ((qam + tem) * (a + tem));
        const double ap = az + d * am;
        const double bp = bz + d * bm;
        d = -(a + em) * (qab + em) * x / ((qap + tem) * (a + tem));
        const double app = ap + d * az;
        const double bpp = bp + d * bz;
        const double aold = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1.0;
        if (std::fabs(az - aold) < EPS * std::fabs(az))
            return az;
    }
    nerror("a or b too big or ITMAX too small in routine BETACF");
    return 0.0;
}

double catstat::betai(double a, double b, double x)
{
    if (x < 0.0 || x > 1.0)
        nerror("Bad x in routine BETAI");
    double bt = 0.0;
    if (x != 0.0 && x != 1.0)
        bt = std::exp(gammln(a + b) - gammln(a) - gammln(b) + a * std::log(x) + b * std::log(1.0 - x));
    if (x < (a + 1.0) / (a + b + 2.0))
        return bt * betacf(a, b, x) / a;
    return 1.0 - bt * betacf(b, a, 1.0 - x) / b;
}

double catstat::x_normal(double p)
{
    // Outside the upper half the quantile follows by symmetry; the tails
    // themselves have no finite quantile.
    if (p > 0.5)
        return -x_normal(1.0 - p);
    if (!(p > 0.0))
        return std::numeric_limits<double>::infinity();
    const double t = std::sqrt(std::log(1.0 / p / p));
    return t - (2.515517 + t * (0.802853 + t * 0.010328)) /
                   (1.0 + t * (1.432788 + t * (0.189269 + t * 0.001308)));
}

double catstat::x_student(int n, double p)
{
    if (n <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    const double x = x_normal(p);
    const double u = 1.0 / n;
    const double x2 = x * x;
    const double g1 = (x2 + 1.0) * x / 4.0;
    const double g2 = ((5.0 * x2 + 16.0) * x2 + 3.0) * x / 96.0;
    const double g3 = (((3.0 * x2 + 19.0) * x2 + 17.0) * x2 - 15.0) * x / 384.0;
    const double g4 = ((((79.0 * x2 + 776.0) * x2 + 1482.0) * x2 - 1920.0) * x2 - 945.0) * x / 92160.0;
    return x + u * (g1 + u * (g2 + u * (g3 + u * g4)));
}

double catstat::x_tau(int n, double p)
{
    if (p > 0.5)
        return -1.0;
    if (n <= 1 || p <= 0.0)
        return 0.0;
    if (n == 2)
        return std::sqrt(2.0) * std::sin((1.0 - 2.0 * p) * 3.1415926535898 / 2.0);
    const double t = x_student(n - 1, p);
    return std::sqrt(static_cast<double>(n)) * t / std::sqrt(n - 1.0 + t * t);
}

double catstat::Q_normal(double x)
{
    // The fit holds for x >= 0; the lower half follows by symmetry.
    if (x < 0.0)
        return 1.0 - Q_normal(-x);
    const double poly =
        1.0 + x * (0.049867347 +
                   x * (0.0211410061 +
                        x * (0.0032776263 + x * (0.0000380036 + x * (0.0000488906 + x * 0.000005383)))));
    return 0.5 * std::pow(poly, -16.0);
}

double catstat::Q_student(int n, double t)
{
    return betai(n / 2.0, 0.5, n / (n + t * t)) / 2.0;
}

double catstat::Q_chi2(int n, double x)
{
    return gammq(n / 2.0, x / 2.0);
}

double catstat::Q_fisher(int df1, int df2, double f)
{
    return betai(df2 / 2.0, df1 / 2.0, df2 / (df2 + df1 * f));
}
