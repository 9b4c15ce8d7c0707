// Distribution functions and quantiles for the residual analysis and the
// outlier tests, with the special functions behind them. The class holds no
// state: every routine is a static function of its arguments, so callers may
// go through a `catstat*` that was never set or call catstat::Q_chi2 directly.
// Diagnostics go to the standard error stream, one line each, and the
// routine goes on with a defined value.
#pragma once

class catstat {
public:
    static void nerror(const char* message);

    static double gammln(double xx);
    static void gser(double* gamser, double a, double x, double* gln);
    static void gcf(double* gammcf, double a, double x, double* gln);
    static double gammp(double a, double x);
    static double gammq(double a, double x);

    static double erf(double x);
    static double erfc(double x);
    static double erfcc(double x);

    static double betacf(double a, double b, double x);
    static double betai(double a, double b, double x);

    static double x_normal(double p);
    static double x_student(int n, double p);
    static double x_tau(int n, double p);

    static double Q_normal(double x);
    static double Q_student(int n, double t);
    static double Q_chi2(int n, double x);
    static double Q_fisher(int df1, int df2, double f);

private:
    // Iteration limit of the series and continued fractions for the
    // parameter a: 100 + 10·sqrt(a), since the number of terms needed with
    // x near a grows with sqrt(a) (a fixed 100 fails from a = 389 on).
    static int itmax(double a);
};
