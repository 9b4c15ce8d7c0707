/*
 * Fits B = t + m R A between the points of two sets matched by name, weighting each coordinate by
 * the deviations of both its points. startsimili must run first: it opens the log, builds the pair
 * table and checks the deviations, and runsimili reads both. runsimili then takes centroids, gets
 * a starting rotation from an eigenvector of a 4 x 4 quaternion matrix, seeds the parameter vector
 * p, and refines it by Gauss-Newton passes on the packed normal equations N and t. It ends with
 * the standard deviations and copies the results into the caller's params. irot and iscale start
 * as on/off flags, and start_parameters turns them into positions in p.
 */
#include "simili.h"

#include "runfiles.h"
#include "solvers.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

// irot is reduced to 0 or 1. iscale = 1 marks the scale as estimated, and its slot in p is set
// later; the estimate starts from 1.0.
simili::simili(int nA, simpoint* A, int nB, simpoint* B, double* params, int rot)
    : nA(nA), nB(nB), A(A), B(B), params(params), irot(rot != 0 ? 1 : 0), iscale(1),
      scale(1.0)
{
}

// iscale = 0 holds the scale fixed, and every formula then reads m from `scale`.
simili::simili(int nA, simpoint* A, int nB, simpoint* B, double* params, int rot, double scale)
    : nA(nA), nB(nB), A(A), B(B), params(params), irot(rot != 0 ? 1 : 0), iscale(0),
      scale(scale)
{
}

simili::~simili()
{
    close_run_output(flog);
    delete[] pairs;
}

int simili::startsimili(const char* log)
{
    flog = open_run_output(log);
    if (!flog)
        return 1;
    std::fprintf(flog, "simili.out\n\n");
    // An A point yields at most one pair, because of the break below, so npairs never exceeds nA
    // and this table always has room; the minimum of 1 keeps the allocation nonzero.
    pairs = new (std::nothrow) pair[nA + nB > 0 ? nA + nB : 1];
    if (!pairs)
        return 2;
    // A point counts as having no deviation when any one of its three values is exactly zero.
    auto zero = [](const simpoint* q) { return q->sx[0] == 0.0 || q->sx[1] == 0.0 || q->sx[2] == 0.0; };
    int zeroA = 0, zeroB = 0;
    npairs = 0;
    for (int i = 0; i < nA; ++i) {
        for (int k = 0; k < nB; ++k) {
            // An A point takes the first B point with the same name. Later duplicates in B are
            // never paired, while duplicate names in A all pair with that same B point.
            if (std::strcmp(A[i].name, B[k].name) != 0)
                continue;
            pairs[npairs++] = {&A[i], &B[k]};
            zeroA += zero(&A[i]);
            zeroB += zero(&B[k]);
            break;
        }
    }
    // Three pairs give 9 equations, enough for the 7 parameters.
    if (npairs < 3)
        return 3;
    // The reset covers every point of both sets, unpaired ones too, and counts as success.
    if (zeroA > 0 && zeroB > 0) {
        // Nothing is known of the deviations: every coordinate weighs the same.
        for (int i = 0; i < nA; ++i)
            A[i].sx[0] = A[i].sx[1] = A[i].sx[2] = 1.0;
        for (int i = 0; i < nB; ++i)
            B[i].sx[0] = B[i].sx[1] = B[i].sx[2] = 1.0;
        return 0;
    }
    if (zeroA > 0)
        return 4;
    if (zeroB > 0)
        return 5;
    return 0;
}

// Cyclic Jacobi rotations. v accumulates the product of the rotations, so its columns become the
// eigenvectors. Within a sweep d is updated incrementally, while b and z keep the sweep's starting
// values and their changes.
void simili::jacobi(double s[4][4], double d[4], double v[4][4])
{
    constexpr int n = 4;
    double b[n], z[n];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            v[i][j] = i == j ? 1.0 : 0.0;
        b[i] = d[i] = s[i][i];
        z[i] = 0.0;
    }
    auto rotate = [](double& g, double& h, double sn, double tau) {
        const double gg = g, hh = h;
        g = gg - sn * (hh + gg * tau);
        h = hh + sn * (gg - hh * tau);
    };
    // At most 50 sweeps. sm sums the upper off-diagonal magnitudes; a sum of zero means the matrix
    // is already diagonal.
    for (int sweep = 0; sweep < 50; ++sweep) {
        double sm = 0.0;
        for (int i = 0; i < n - 1; ++i)
            for (int j = i + 1; j < n; ++j)
                sm += std::fabs(s[i][j]);
        if (sm == 0.0)
            return;
        // During the first four sweeps, only elements above 0.2 sm / 16 are rotated; after that,
        // every nonzero element is.
        const double tresh = sweep < 4 ? 0.2 * sm / (n * n) : 0.0;
        for (int i = 0; i < n - 1; ++i) {
            for (int j = i + 1; j < n; ++j) {
                const double g = 100.0 * std::fabs(s[i][j]);
                // After four sweeps, an element too small to change either diagonal value, even
                // multiplied by 100, is set to zero without a rotation.
                if (sweep > 4 && std::fabs(d[i]) + g == std::fabs(d[i]) && std::fabs(d[j]) + g == std::fabs(d[j])) {
                    s[i][j] = 0.0;
                    continue;
                }
                if (std::fabs(s[i][j]) <= tresh)
                    continue;
                double h = d[j] - d[i];
                double tn;
                // When h dwarfs the element, tan = s/h is taken directly, which keeps theta
                // squared from overflowing. Otherwise tn is the smaller root of tn² + 2θ tn − 1 =
                // 0.
                if (std::fabs(h) + g == std::fabs(h)) {
                    tn = s[i][j] / h;
                } else {
                    const double theta = 0.5 * h / s[i][j];
                    tn = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                    if (theta < 0.0)
                        tn = -tn;
                }
                const double c = 1.0 / std::sqrt(1.0 + tn * tn);
                const double sn = tn * c;
                // tau = sn/(1 + c) gives the update form g − sn (h + g tau) used by rotate.
                const double tau = sn / (1.0 + c);
                h = tn * s[i][j];
                z[i] -= h;
                z[j] += h;
                d[i] -= h;
                d[j] += h;
                s[i][j] = 0.0;
                // These three loops touch only the upper triangle, split at k < i, i < k < j and k
                // > j, so the lower triangle is never read.
                for (int k = 0; k < i; ++k)
                    rotate(s[k][i], s[k][j], sn, tau);
                for (int k = i + 1; k < j; ++k)
                    rotate(s[i][k], s[k][j], sn, tau);
                for (int k = j + 1; k < n; ++k)
                    rotate(s[i][k], s[j][k], sn, tau);
                for (int k = 0; k < n; ++k)
                    rotate(v[k][i], v[k][j], sn, tau);
            }
        }
        // After each sweep, d is rebuilt as b plus the sweep's summed changes, which sheds the
        // rounding of the incremental updates.
        for (int i = 0; i < n; ++i) {
            b[i] += z[i];
            d[i] = b[i];
            z[i] = 0.0;
        }
    }
    // Without convergence, d and v keep the last sweep's approximation and only this note is
    // logged.
    if (flog)
        std::fprintf(flog, "Too many iterations in routine JACOBI");
}

// Selection sort into decreasing order, with the columns of v moved along; >= lets the last of
// equal values win. Example: d = {1, 3, 2, 0} becomes {3, 1, 2, 0} at i = 0, then {3, 2, 1, 0} at
// i = 1.
void simili::eigsort(double d[4], double v[4][4])
{
    constexpr int n = 4;
    for (int i = 0; i < n; ++i) {
        int k = i;
        for (int j = i + 1; j < n; ++j)
            if (d[j] >= d[k])
                k = j;
        if (k == i)
            continue;
        std::swap(d[i], d[k]);
        for (int r = 0; r < n; ++r)
            std::swap(v[r][i], v[r][k]);
    }
}

// normsimili adds into N (the packed 7 x 7 triangle, 28 values) and t, so both must be cleared
// before each pass.
void simili::clearnorm()
{
    std::memset(N, 0, sizeof N);
    std::memset(t, 0, sizeof t);
}

void simili::angles_matrix()
{
    if (irot)
        rotation_matrix(p[3], p[4], p[5], R);
    else
        rotation_matrix(0.0, 0.0, 0.0, R);
}

// Each pair gives three rows, one per coordinate. Each row is weighted by 1/sqrt(S), with S the
// combined variance, and added into N and t, and its squared misclosure into wsum.
int simili::normsimili()
{
    const double m = iscale ? p[iscale] : scale;
    angles_matrix();
    const double a1 = irot ? p[3] : 0.0, a2 = irot ? p[4] : 0.0, a3 = irot ? p[5] : 0.0;
    const double c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2);
    const double c3 = std::cos(a3), s3 = std::sin(a3);
    wsum = 0.0;
    for (int i = 0; i < npairs; ++i) {
        const simpoint& a = *pairs[i].a;
        const simpoint& b = *pairs[i].b;
        const double X = a.x[0], Y = a.x[1], Z = a.x[2];
        // q is the first row of R A, which the angle derivatives of the y and z rows use.
        const double q = R[0][0] * X + R[0][1] * Y + R[0][2] * Z;
        for (int c = 0; c < 3; ++c) {
            // The residual B - t - m R A carries the errors of both points.
            double S = b.sx[c] * b.sx[c];
            for (int k = 0; k < 3; ++k) {
                const double e = m * R[c][k] * a.sx[k];
                S += e * e;
            }
            // A variance this small returns -1, -2 or -3 for the x, y or z row, and iterate then
            // stops after the current pass.
            if (S < 1e-20)
                return -1 - c;
            const double w = 1.0 / std::sqrt(S);
            const double RA = R[c][0] * X + R[c][1] * Y + R[c][2] * Z;
            double row[7] = {};
            // The row entries are the partial derivatives of the residual: −1 for the matching
            // translation and −R A for the scale.
            row[c] = -1.0;
            if (iscale)
                row[iscale] = -RA;
            if (irot) {
                const double RA1 = R[1][0] * X + R[1][1] * Y + R[1][2] * Z;
                const double RA2 = R[2][0] * X + R[2][1] * Y + R[2][2] * Z;
                // The derivatives with respect to the three angles; this code treats the x row as
                // independent of the first angle.
                switch (c) {
                case 0:
                    row[3] = 0.0;
                    row[4] = m * (c2 * Z + (s3 * Y + c3 * X) * s2);
                    break;
                case 1:
                    row[3] = -m * RA2;
                    row[4] = -m * s1 * q;
                    break;
                default:
                    row[3] = m * RA1;
                    row[4] = -m * c1 * q;
                    break;
                }
                row[5] = -m * (R[c][0] * Y - R[c][1] * X);
            }
            // f is minus the weighted misclosure, so solving N dx = t gives the Gauss-Newton step.
            const double f = -(b.x[c] - p[c] - m * RA) * w;
            wsum += f * f;
            // Only the first npar entries are used. The layout is contiguous: with no rotation and
            // an estimated scale, iscale is 3 and npar is 4.
            for (int j = 0; j < npar; ++j)
                row[j] *= w;
            for (int j = 0; j < npar; ++j) {
                t[j] += f * row[j];
                for (int l = 0; l <= j; ++l)
                    N[packindex(j, l)] += row[j] * row[l];
            }
        }
    }
    return 0;
}

// Returns the unweighted sum of squared residuals at the current p and R. With listing on, it also
// logs each pair's residual under the B point's name.
double simili::fitsimili(bool listing)
{
    const double m = iscale ? p[iscale] : scale;
    if (listing)
        std::fprintf(flog, "\nTransformed points versus original\n\n");
    double sum = 0.0;
    for (int i = 0; i < npairs; ++i) {
        const simpoint& a = *pairs[i].a;
        const simpoint& b = *pairs[i].b;
        double r[3];
        for (int c = 0; c < 3; ++c) {
            r[c] = b.x[c] - p[c] - m * (R[c][0] * a.x[0] + R[c][1] * a.x[1] + R[c][2] * a.x[2]);
            sum += r[c] * r[c];
        }
        if (listing)
            std::fprintf(flog, "%s %15.6lf%12.6lf%12.6lf\n", b.name, r[0], r[1], r[2]);
    }
    return sum;
}

int simili::runsimili()
{
    double cA[3] = {}, cB[3] = {};
    centroids(cA, cB);
    double ang[3];
    // closed_form fails only when it cannot allocate its work arrays, and the run then returns 1.
    if (!closed_form(cA, cB, ang))
        return 1;
    // When rotation is not estimated, the closed-form angles are only logged so their size can be
    // judged; they are then zeroed.
    if (!irot) {
        std::fprintf(flog, "\nChecks on the significance of rotations\n");
        std::fprintf(flog, "TARN-lump convention in radians\n");
        for (int k = 0; k < 3; ++k)
            std::fprintf(flog, "%7d%22.6lf\n", k, ang[k]);
        std::fprintf(flog, "\n");
        ang[0] = ang[1] = ang[2] = 0.0;
    }

    floor_deviations();
    start_parameters(ang, cA, cB);
    const int count = iterate(cA, cB);
    deviations();
    report(count);
    fitsimili(true);
    return 0;
}

// Each term is divided by npairs as it is added, so the caller must pass cA and cB zeroed.
void simili::centroids(double cA[3], double cB[3]) const
{
    for (int i = 0; i < npairs; ++i)
        for (int c = 0; c < 3; ++c) {
            cA[c] += pairs[i].a->x[c] / npairs;
            cB[c] += pairs[i].b->x[c] / npairs;
        }
}

// The rotation of the centred sets from the quaternion of the smallest
// eigenvalue; false when a work array could not be had.
bool simili::closed_form(const double cA[3], const double cB[3], double ang[3])
{
    double* ra = new (std::nothrow) double[3 * npairs];
    double* rb = new (std::nothrow) double[3 * npairs];
    if (!ra || !rb) {
        delete[] ra;
        delete[] rb;
        return false;
    }
    // S is the sum of Qᵀ Q over the centred pairs. An exact rotation makes Q q vanish for its
    // quaternion q, so the best q is the eigenvector of S with the smallest eigenvalue.
    double S[4][4] = {}, V[4][4], e[4];
    for (int i = 0; i < npairs; ++i) {
        double d[3], s[3];
        for (int c = 0; c < 3; ++c) {
            ra[3 * i + c] = pairs[i].a->x[c] - cA[c];
            rb[3 * i + c] = pairs[i].b->x[c] - cB[c];
            d[c] = ra[3 * i + c] - rb[3 * i + c];
            s[c] = ra[3 * i + c] + rb[3 * i + c];
        }
        const double Q[4][4] = {{0.0, d[0], d[1], d[2]},
                                {-d[0], 0.0, -s[2], s[1]},
                                {-d[1], s[2], 0.0, -s[0]},
                                {-d[2], -s[1], s[0], 0.0}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 4; ++k)
                    S[r][c] += Q[k][r] * Q[k][c];
    }
    delete[] ra;
    delete[] rb;
    jacobi(S, e, V);
    eigsort(e, V);
    // After the decreasing sort, column 3 belongs to the smallest eigenvalue; the column has unit
    // length because v is a product of rotations.
    const double q0 = V[0][3], q1 = V[1][3], q2 = V[2][3], q3 = V[3][3];
    double Rq[3][3] = {{q0 * q0 + q1 * q1 - q2 * q2 - q3 * q3, 2 * (q1 * q2 - q0 * q3), 2 * (q0 * q2 + q1 * q3)},
                       {2 * (q0 * q3 + q1 * q2), q0 * q0 - q1 * q1 + q2 * q2 - q3 * q3, 2 * (q2 * q3 - q0 * q1)},
                       {2 * (q1 * q3 - q0 * q2), 2 * (q0 * q1 + q2 * q3), q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3}};
    matangles(Rq, &ang[0], &ang[1], &ang[2]);
    return true;
}

// A zero deviation would give an infinite weight.
void simili::floor_deviations()
{
    // This writes into the caller's A and B points. A point used by several pairs is simply
    // floored again.
    for (int i = 0; i < npairs; ++i)
        for (simpoint* q : {pairs[i].a, pairs[i].b})
            for (double& s : q->sx)
                if (s < 1e-6)
                    s = 1e-6;
}

// Slots in p: with rotation and scale, p is t1, t2, t3, r1, r2, r3, m and npar is 7; with scale
// only it is t1, t2, t3, m, iscale is 3 and npar is 4; with fixed scale and no rotation npar is 3.
void simili::start_parameters(const double ang[3], const double cA[3], const double cB[3])
{
    npar = 3;
    if (irot == 1) {
        irot = 3;
        npar += 3;
    }
    if (iscale == 1) {
        iscale = irot ? 6 : 3;
        npar += 1;
    }
    std::memset(p, 0, sizeof p);
    // The translation is seeded so that the centroid of A maps onto that of B. Without rotation it
    // starts at zero.
    if (irot) {
        p[3] = ang[0];
        p[4] = ang[1];
        p[5] = ang[2];
        rotation_matrix(ang[0], ang[1], ang[2], R);
        for (int c = 0; c < 3; ++c)
            p[c] = cB[c] - scale * (R[c][0] * cA[0] + R[c][1] * cA[1] + R[c][2] * cA[2]);
    }
    if (iscale)
        p[iscale] = scale;
}

// Iterated least squares from the closed-form start; the number of passes.
int simili::iterate(const double cA[3], const double cB[3])
{
    // A sum of squares at the rounding level of the coordinates is an exact
    // fit: its relative change is noise and must not keep the loop going.
    double spread = 0.0;
    // spread is the total squared distance of both sets from their centroids. For example, a
    // spread of 1e6 gives exact ≈ 1e-18.
    for (int i = 0; i < npairs; ++i)
        for (int c = 0; c < 3; ++c)
            spread += std::pow(pairs[i].b->x[c] - cB[c], 2) + std::pow(pairs[i].a->x[c] - cA[c], 2);
    const double exact = 1e-24 * (spread + 1.0);
    int count = 0;
    double last = 99.0, change = 99.0;
    // The start value 99 forces a first pass. A failed normsimili sets count to 50, so the loop
    // ends after the current pass.
    while (count < 50 && change > 1e-6) {
        ++count;
        clearnorm();
        if (normsimili() != 0)
            count = 50;
        // N is inverted in place, and the step dx = N⁻¹ t is added to p.
        packinvert(N, npar);
        for (int j = 0; j < npar; ++j) {
            double dx = 0.0;
            for (int l = 0; l < npar; ++l)
                dx += N[packindex(j, l)] * t[l];
            p[j] += dx;
        }
        const double f = fitsimili(false);
        // After an exact fit there is nothing left to improve.
        change = f <= exact || last <= exact ? 0.0 : std::fabs(f - last) / last;
        last = f;
    }
    return count;
}

void simili::deviations()
{
    // From the weighted fit at the final values.
    clearnorm();
    std::memset(sdev, 0, sizeof sdev);
    // Standard deviations need redundancy: s0 is the a-posteriori unit deviation, and each
    // parameter's variance is s0² times its diagonal entry of N⁻¹. For example, 3 pairs with 7
    // parameters leave 2 degrees of freedom.
    if (normsimili() == 0 && 3 * npairs > npar) {
        const double s0 = std::sqrt(wsum / (3 * npairs - npar));
        packinvert(N, npar);
        // at maps each output slot (t1, t2, t3, r1, r2, r3, m) to its position in p; -1 marks a
        // parameter not estimated, whose sdev stays 0.
        const int at[7] = {0, 1, 2, irot ? 3 : -1, irot ? 4 : -1, irot ? 5 : -1, iscale ? iscale : -1};
        for (int k = 0; k < 7; ++k)
            if (at[k] >= 0 && N[packindex(at[k], at[k])] > 0.0)
                sdev[k] = s0 * std::sqrt(N[packindex(at[k], at[k])]);
    }
}

// Whatever p's layout, params always gets the order t1, t2, t3, r1, r2, r3, m. Without rotation
// the angles are zero, and with a fixed scale params[6] is that scale.
void simili::report(int count)
{
    std::fprintf(flog, "\nAfter %d iterations\n", count);
    std::fprintf(flog, "\n%d Parameter Transformation results based on %d pairs\n", npar, npairs);
    std::fprintf(flog, "\nTranslation\n");
    for (int k = 0; k < 3; ++k) {
        params[k] = p[k];
        std::fprintf(flog, "%15.6lf\n", p[k]);
    }
    if (!iscale) {
        std::fprintf(flog, "\nScale Factor held fixed\n");
        std::fprintf(flog, "%15.6lf\n", scale);
        params[6] = scale;
    } else {
        std::fprintf(flog, "\nScale Factor\n");
        std::fprintf(flog, "%15.6lf\n", p[iscale]);
        params[6] = p[iscale];
    }
    if (!irot) {
        params[3] = params[4] = params[5] = 0.0;
    } else {
        std::fprintf(flog, "\nRotation (TARN-lump convention in radians)\n");
        for (int k = 3; k < 6; ++k) {
            params[k] = p[k];
            std::fprintf(flog, "%15.6lf\n", p[k]);
        }
    }
}
