// The photogrammetric check and its closed-form camera resection (Munjy: a
// quartic in the depth of the second point, checked on a fourth point).
#include "project.h"
#include "solvers.h"
#include "runfiles.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Runs only when flag_photo is set. For each image whose sel is above sel_unused it logs the image
// to fout, looks up the first selected station and any selected camera with the image's names, and
// reports through pfb each one that is missing. Only when both exist and the station's sel equals
// sel_wanted does it run a closephoto solver. That solver reads its targets from closephoto.in in
// the run folder, not from the image record, and its result goes only to closephoto.out.
void project::check_photo()
{
    // Holds the feedback messages; snprintf cuts anything past 79 characters.
    char buf[80];
    if (flag_photo == 0)
        return;
    std::printf("\ncheck_photo: TO DO\n");
    for (int i = 0; i < maximag; ++i) {
        const edit_image& im = imag[i];
        if (im.sel <= sel_unused)
            continue;
        std::fprintf(fout, "image %d  with station %s  and camera %s\n", i, im.station, im.camera);
        std::fprintf(fout, "file: %s with coordinate system is %d\n", im.fileuv.c_str(), im.sel);
        const edit_sta* st = nullptr;
        for (int k = 0; k < maxsta && !st; ++k)
            if (sta[k].sel > sel_unused && std::strcmp(sta[k].nam, im.station) == 0)
                st = &sta[k];
        bool camera = false;
        for (int k = 0; k < maxcam && !camera; ++k)
            camera = cam[k].sel > sel_unused && std::strcmp(cam[k].name, im.camera) == 0;
        if (!st) {
            std::snprintf(buf, sizeof buf, "check_photo: no station for image %d\n", i);
            pfb->feedback(buf);
        }
        if (!camera) {
            std::snprintf(buf, sizeof buf, "check_photo: no camera for image %d\n", i);
            pfb->feedback(buf);
        }
        if (st && camera && st->sel == sel_wanted) {
            std::printf("must compute approx for station: %s\n", st->nam);
            closephoto solver(run_folder());
            // The constructor leaves flog null when the output cannot be opened; the image is then
            // skipped and errno goes to output_refused.
            if (!solver.flog) {
                output_refused((run_folder() + "closephoto.out").c_str(), "check_photo", errno);
                continue;
            }
            solver.runphoto();
            output_written(solver.flog, (run_folder() + "closephoto.out").c_str(), "check_photo");
        }
    }
    std::fflush(stdout);
}

// Pi is derived as 4·atan(1). flog is opened here and closed by the destructor, so every method
// that writes to the log must first check it for null, as runphoto does.
closephoto::closephoto(const std::string& folder) : folder(folder), Pi(4.0 * std::atan(1.0))
{
    flog = open_run_output((folder + "closephoto.out").c_str());
}

closephoto::~closephoto()
{
    close_run_output(flog);
}

namespace {

// One whole line, whatever its length; false at the end of the file.
bool readline(FILE* f, std::string& line)
{
    // A final line without a newline is still returned, so "a\nb" yields "a" and "b". An empty
    // line inside the file returns true with an empty string; only reaching EOF before any
    // character returns false.
    line.clear();
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n')
            return true;
        line.push_back(static_cast<char>(c));
    }
    return !line.empty();
}

double dist2(const double* a, const double* b)
{
    // Squared distance over the first three components, so it serves both the five-value target
    // records (object X, Y, Z) and three-value vectors.
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

} // namespace

int closephoto::runphoto()
{
    // With no log there is nowhere to report, so nothing is computed; every path returns 0 and
    // results reach only the log.
    if (!flog)
        return 0;
    FILE* in = open_run_file((folder + "closephoto.in").c_str());
    if (!in) {
        std::fprintf(flog, "No input file\n");
        return 0;
    }
    // The first line holds the focal length f; each further line is one target: an integer id,
    // object X Y Z, then image x y. Fields sscanf cannot read stay 0, and a blank line still
    // counts as a target.
    std::vector<std::string> lines;
    std::string line;
    while (readline(in, line))
        lines.push_back(line);
    std::fclose(in);
    double f = 0.0;
    if (!lines.empty())
        std::sscanf(lines[0].c_str(), "%lf", &f);
    std::fprintf(flog, "f=%9.3lf\n", f);
    const int n = lines.empty() ? 0 : static_cast<int>(lines.size()) - 1;
    std::fprintf(flog, "n=%d\n", n);
    // Three targets are the least the resection can work from.
    if (n < 3) {
        std::fprintf(flog, "Only %d targets\n", n);
        return 0;
    }
    std::vector<double> X(n), Y(n), Z(n), x(n), y(n);
    for (int k = 0; k < n; ++k) {
        int id = 0;
        double v[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
        std::sscanf(lines[k + 1].c_str(), "%d%lf%lf%lf%lf%lf", &id, &v[0], &v[1], &v[2], &v[3], &v[4]);
        X[k] = v[0];
        Y[k] = v[1];
        Z[k] = v[2];
        x[k] = v[3];
        y[k] = v[4];
    }
    // choose3 never writes p[3]; if every triple is degenerate the first three targets are kept.
    int p[4] = {0, 1, 2, 0};
    choose3(n, x.data(), y.data(), p);
    std::fprintf(flog, "\nUse Munjy method on points: %d,%d,%d\n", p[0], p[1], p[2]);
    // The fourth point is the lowest index not among the three. With only three targets the first
    // is reused, so check4th then tests a point the solution was built from.
    if (n == 3) {
        std::fprintf(flog, "no 4th point...take twice %d\n", p[0]);
        p[3] = p[0];
    } else {
        int i3 = 0;
        while (i3 == p[0] || i3 == p[1] || i3 == p[2])
            ++i3;
        p[3] = i3;
    }
    double pts[4][5];
    for (int j = 0; j < 4; ++j) {
        const int k = p[j];
        const double pt[5] = {X[k], Y[k], Z[k], x[k], y[k]};
        std::memcpy(pts[j], pt, sizeof pt);
        std::fprintf(flog, "%4d %15.6lf%15.6lf%15.6lf\n", k, X[k], Y[k], Z[k]);
        std::fprintf(flog, "%4d %15.6lf%15.6lf\n\n", k, x[k], y[k]);
    }
    double X0, Y0, Z0, om, ph, ka;
    if (munjy(f, pts[0], pts[1], pts[2], pts[3], &X0, &Y0, &Z0, &om, &ph, &ka) != 0) {
        std::fprintf(flog, "Pb...\n");
    } else {
        // Angles first in radians, then in degrees; the position is in object units.
        std::fprintf(flog, "o,p,k:  %15.6lf%15.6lf%15.6lf\n", om, ph, ka);
        std::fprintf(flog, "X,Y,Z: %12.3lf%12.3lf%12.3lf\n", X0, Y0, Z0);
        std::fprintf(flog, "o,p,k: %12.3lf%12.3lf%12.3lf\n", om * 180.0 / Pi, ph * 180.0 / Pi, ka * 180.0 / Pi);
    }
    return 0;
}

// For each triple of image points it takes the squared sides, moves the largest into a, and
// computes h, the squared height of the triangle onto its longest side; the triple with the
// largest h, the least collinear one, wins. Example: (0,0), (4,0), (0,3) give squared sides 16, 9,
// 25, so a = 25 and h = 16 − 32²/100 = 5.76, a height of 2.4. h is symmetric in b and c, so their
// order after the swaps does not matter.
void closephoto::choose3(int n, const double* x, const double* y, int p[3]) const
{
    double best = 0.0;
    auto d2 = [x, y](int i, int j) { return (x[i] - x[j]) * (x[i] - x[j]) + (y[i] - y[j]) * (y[i] - y[j]); };
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                double a = d2(k, j), b = d2(k, i), c = d2(i, j);
                if (a < b)
                    std::swap(a, b);
                if (a < c)
                    std::swap(a, c);
                // Skips triples whose points all coincide, which would divide by zero.
                if (a <= 0.0)
                    continue;
                const double h = b - (a + b - c) * (a + b - c) / (4.0 * a);
                // The comparison is strict and best starts at 0, so collinear triples (h = 0)
                // never replace the default and ties keep the first triple found.
                if (h > best) {
                    best = h;
                    p[0] = i;
                    p[1] = j;
                    p[2] = k;
                }
            }
}

// Solves the resection from three points and checks it on the fourth. The first point's image ray
// is scaled to depth f, the second and third to unknown depths l2 and l3. Requiring the model
// triangle to match the object one through K1 and K2, the ratios of squared object distances,
// gives a quartic in l2, with l3 then linear in l2. Each of the first two real roots gives a
// rotation M, a scale s and a centre. The first whose fourth point reprojects within tolerance is
// written out and gives 0; otherwise 1.
int closephoto::munjy(double f, const double p1[5], const double p2[5], const double p3[5], const double p4[5],
                      double* X0, double* Y0, double* Z0, double* om, double* ph, double* ka)
{
    // Coincident object points would leave the distance ratios K1 and K2 undefined.
    const double D12 = dist2(p1, p2), D23 = dist2(p2, p3), D13 = dist2(p3, p1);
    if (D12 < 1e-12) {
        std::fprintf(flog, "Pb with D12 too small\n");
        return 1;
    }
    if (D23 < 1e-12) {
        std::fprintf(flog, "Pb with D23 too small\n");
        return 1;
    }
    if (D13 < 1e-12) {
        std::fprintf(flog, "Pb with D13 too small\n");
        return 1;
    }
    const double ff = f * f;
    const double x1 = p1[3], y1 = p1[4], x2 = p2[3], y2 = p2[4], x3 = p3[3], y3 = p3[4];
    // The V terms are squared lengths of the image rays (x, y, f), and the C terms are their
    // pairwise dot products.
    const double V1 = x1 * x1 + y1 * y1 + ff, V2 = x2 * x2 + y2 * y2 + ff, V3 = x3 * x3 + y3 * y3 + ff;
    const double C12 = x1 * x2 + y1 * y2 + ff, C13 = x1 * x3 + y1 * y3 + ff, C23 = x2 * x3 + y2 * y3 + ff;
    const double K1 = D12 / D13, K2 = D12 / D23, A = V2 / ff;
    const double g1 = -2.0 * C12 / f / A;
    const double g2 = 2.0 * K1 * C13 / f / A;
    const double g3 = -K1 * V3 / V2;
    const double g4 = (K1 - 1.0) * V1 / A;
    const double g5 = (1.0 - K2) * V2 / ff;
    const double g6 = -2.0 * C12 / f;
    const double g7 = 2.0 * K2 * C23 / ff;
    const double g8 = -K2 * V3 / ff;
    const double h1 = -V1 - g8 * g4 / g3;
    const double h2 = g5 - g8 / g3;
    const double h3 = g6 - g1 * g8 / g3;
    const double h4 = g2 * g8 / g3;
    // Coefficients of the quartic in l2, obtained through g and h by eliminating l3 between the
    // two distance-ratio conditions.
    const double a4 = g7 * g7 + g3 * h2 * h2;
    const double a3 = -2.0 * g7 * h4 + g7 * g7 * g1 - g2 * g7 * h2 + 2.0 * g3 * h2 * h3;
    const double a2 = h4 * h4 - 2.0 * g1 * g7 * h4 - g2 * g7 * h3 + g2 * h4 * h2 - 2.0 * g3 * h1 * h2 + g3 * h3 * h3 -
                      g4 * g7 * g7;
    const double a1 = g1 * h4 * h4 + g2 * h1 * g7 + g2 * h4 * h3 - 2.0 * g3 * h1 * h3 + 2.0 * g4 * h4 * g7;
    const double a0 = -g2 * h4 * h1 + g3 * h1 * h1 - g4 * h4 * h4;
    // quartic takes a monic polynomial, so the leading coefficient is divided out and must not
    // vanish.
    if (std::fabs(a4) < 1e-12) {
        std::fprintf(flog, "Pb with n4 too small\n");
        return 1;
    }
    double roots[4];
    const int nroots = quartic(a3 / a4, a2 / a4, a1 / a4, a0 / a4, roots);
    if (nroots < 2) {
        std::fprintf(flog, "Only %d real roots in solving for f2\n", nroots);
        return 1;
    }
    if (nroots > 2)
        std::fprintf(flog, "TO DO: to choose the best 2 roots for f2\n");
    // Only the first two roots, in the order quartic returns them, are tried; any others are noted
    // in the log and ignored.
    for (int r = 0; r < 2; ++r) {
        const double l2 = roots[r];
        // Once l2 is fixed, l3 follows from a condition linear in it.
        const double l3 = (h1 - h2 * l2 * l2 - h3 * l2) / (g7 * l2 - h4);
        const double Q1[3] = {x1, y1, f};
        const double Q2[3] = {x2 * l2 / f, y2 * l2 / f, l2};
        const double Q3[3] = {x3 * l3 / f, y3 * l3 / f, l3};
        // s is the ratio of model to object length along the side from point 1 to point 2; it
        // brings model vectors back to object units.
        const double s = std::sqrt(dist2(Q1, Q2) / D12);
        double e[3][3], E[3][3];
        if (!triad(Q1, Q2, Q3, e, flog) || !triad(p1, p2, p3, E, flog))
            return 1;
        // M = eᵀ·E combines the image-side frame e and the object-side frame E that triad builds
        // from the same three points.
        double M[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                M[i][j] = e[0][i] * E[0][j] + e[1][i] * E[1][j] + e[2][i] * E[2][j];
        if (anglesfrommatrix(M, om, ph, ka) != 0) {
            std::fprintf(flog, "Could not compute the angles from matrix\n");
            return 1;
        }
        // Centre of projection: object point 1 minus the model vector to point 1, taken through Mᵀ
        // into the object frame and divided by s.
        const double P0[3] = {p1[0] - (M[0][0] * Q1[0] + M[1][0] * Q1[1] + M[2][0] * Q1[2]) / s,
                              p1[1] - (M[0][1] * Q1[0] + M[1][1] * Q1[1] + M[2][1] * Q1[2]) / s,
                              p1[2] - (M[0][2] * Q1[0] + M[1][2] * Q1[1] + M[2][2] * Q1[2]) / s};
        if (check4th(M, P0, p4, f) == 0) {
            *X0 = P0[0];
            *Y0 = P0[1];
            *Z0 = P0[2];
            double a1r, a2r, a3r;
            if (anglesfrommatrix2(M, &a1r, &a2r, &a3r) == 0)
                std::fprintf(flog, "angles  %15.6lf%15.6lf%15.6lf\n", a1r, a2r, a3r);
            return 0;
        }
    }
    return 1;
}

// Moves the fourth object point, taken relative to the centre, through M into the camera frame and
// projects it with f·d/d[2]. Returns nonzero when either image coordinate misses its measurement
// by more than 0.3 or is not finite. The isfinite test is needed because a NaN, as from d[2] = 0,
// fails the > comparison and would otherwise pass as a match.
int closephoto::check4th(const double M[3][3], const double P0[3], const double p4[5], double f)
{
    double d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = M[i][0] * (p4[0] - P0[0]) + M[i][1] * (p4[1] - P0[1]) + M[i][2] * (p4[2] - P0[2]);
    const double px = f * d[0] / d[2], py = f * d[1] / d[2];
    std::fprintf(flog, "%12.3lf (%9.3lf) %12.3lf (%9.3lf)\n", px, p4[3], py, p4[4]);
    return std::fabs(px - p4[3]) > 0.3 || std::fabs(py - p4[4]) > 0.3 || !std::isfinite(px) || !std::isfinite(py);
}

// Solves x⁴ + a x³ + b x² + c x + d = 0 by Ferrari's method. Substituting x = y − a/4 gives the
// depressed form y⁴ + p y² + q y + r, and each root is shifted back by −a/4 before it is stored.
// Roots come only from strictly positive discriminants, so double roots are dropped, and the count
// returned is always 0, 2 or 4.
int closephoto::quartic(double a, double b, double c, double d, double roots[4])
{
    const double p = b - 3.0 * a * a / 8.0;
    const double q = a * a * a / 8.0 - a * b / 2.0 + c;
    const double r = a * a * b / 16.0 - 3.0 * a * a * a * a / 256.0 - a * c / 4.0 + d;
    int n = 0;
    // With q near zero the quartic is biquadratic: w = y² solves w² + p w + r = 0, and each
    // positive w gives ±√w; w = 0 adds no root.
    if (std::fabs(q) < 1e-6) {
        const double disc = p * p - 4.0 * r;
        if (disc >= 0.0) {
            const double w[2] = {(-p + std::sqrt(disc)) / 2.0, (-p - std::sqrt(disc)) / 2.0};
            for (double wi : w)
                if (wi > 0.0) {
                    roots[n++] = std::sqrt(wi) - a / 4.0;
                    roots[n++] = -std::sqrt(wi) - a / 4.0;
                }
        }
        return n;
    }
    // Otherwise z solves the resolvent cubic, written as t³ + P t + Q = 0 with z = t + p/3.
    const double P = -4.0 * r - p * p / 3.0;
    const double Q = 8.0 * p * r / 3.0 - q * q - 2.0 * p * p * p / 27.0;
    const double P3 = P / 3.0, Q2 = Q / 2.0;
    const double D = P3 * P3 * P3 + Q2 * Q2;
    double t;
    // D ≤ 0 means three real cubic roots, and the trigonometric form picks one using the offset π
    // − atan(√3) = 2π/3. D > 0 uses Cardano's formula, where cbrt keeps the sign of a negative
    // argument.
    if (D <= 0.0) {
        const double theta = std::atan2(std::sqrt(-D), -Q2);
        const double Pi = 4.0 * std::atan(1.0);
        t = 2.0 * std::sqrt(-P3) * std::cos(theta / 3.0 + (Pi - std::atan(std::sqrt(3.0))));
    } else {
        const double u = -Q2 + std::sqrt(D), v = -Q2 - std::sqrt(D);
        t = std::cbrt(u) + std::cbrt(v);
    }
    const double z = t + p / 3.0;
    // With R = √(z − p) the quartic splits into y² + R y + (z/2 − q/(2R)) and y² − R y + (z/2 +
    // q/(2R)), solved in turn; the first quadratic's pair comes first in roots.
    const double R = std::sqrt(z - p);
    const double e1 = R * R - 4.0 * (z / 2.0 - q / (2.0 * R));
    if (e1 > 0.0) {
        roots[n++] = (-R + std::sqrt(e1)) / 2.0 - a / 4.0;
        roots[n++] = (-R - std::sqrt(e1)) / 2.0 - a / 4.0;
    }
    const double e2 = R * R - 4.0 * (z / 2.0 + q / (2.0 * R));
    if (e2 > 0.0) {
        roots[n++] = (R + std::sqrt(e2)) / 2.0 - a / 4.0;
        roots[n++] = (R - std::sqrt(e2)) / 2.0 - a / 4.0;
    }
    return n;
}

// Reads omega, phi and kappa back from a matrix laid out as matrixfromangles builds it: M[0][0] =
// cos ka cos ph, M[1][0] = −sin ka cos ph, M[2][0] = sin ph, M[2][1] = −cos ph sin om and M[2][2]
// = cos ph cos om. The identity gives all three angles 0. Taking kappa from the first column
// assumes cos ph > 0.
int closephoto::anglesfrommatrix(const double M[3][3], double* om, double* ph, double* ka)
{
    const double m0 = M[0][0], m1 = M[0][1], m2 = M[0][2], m3 = M[1][0], m4 = M[1][1], m5 = M[1][2], m6 = M[2][0],
                 m7 = M[2][1], m8 = M[2][2];
    *ka = std::atan2(-m3, m0);
    // cos ph is recovered by dividing by whichever of cos ka and sin ka is larger in magnitude;
    // the 0.2 bound keeps the divisor away from zero.
    const double ck = std::cos(*ka), sk = std::sin(*ka);
    *ph = std::fabs(ck) <= 0.2 ? std::atan2(m6, -m3 / sk) : std::atan2(m6, m0 / ck);
    // Near phi = ±90° the last row carries no omega, so omega is solved from the first row, else
    // from the second; the result is 1 when both denominators vanish.
    if (std::fabs(std::cos(*ph)) > 0.1) {
        *om = std::atan2(-m7, m8);
        return 0;
    }
    const double sp = std::sin(*ph);
    double t = -(sp * ck) * (sp * ck) - sk * sk;
    if (std::fabs(t) >= 1e-5) {
        *om = std::atan2(-(sk * m2 + sp * m1 * ck) / t, (sp * m2 * ck - sk * m1) / t);
        return 0;
    }
    t = -(sp * sk) * (sp * sk) - ck * ck;
    if (std::fabs(t) < 1e-5)
        return 1;
    *om = std::atan2((sp * m4 * sk - ck * m5) / t, -(ck * m4 + sp * m5 * sk) / t);
    return 0;
}

// Builds the rotation from omega, phi and kappa in the layout that anglesfrommatrix inverts.
void closephoto::matrixfromangles(double om, double ph, double ka, double M[3][3])
{
    const double c1 = std::cos(om), s1 = std::sin(om), c2 = std::cos(ph), s2 = std::sin(ph), c3 = std::cos(ka),
                 s3 = std::sin(ka);
    const double m[3][3] = {{c3 * c2, c3 * s2 * s1 + s3 * c1, s3 * s1 - c3 * s2 * c1},
                            {-s3 * c2, c3 * c1 - s3 * s2 * s1, s3 * s2 * c1 + c3 * s1},
                            {s2, -c2 * s1, c2 * c1}};
    std::memcpy(M, m, sizeof m);
}

// A second angle set from matangles, which munjy prints only when it succeeds.
int closephoto::anglesfrommatrix2(const double M[3][3], double* a1, double* a2, double* a3)
{
    return matangles(M, a1, a2, a3);
}
