/*
 * Builds and solves the least-squares normal equations as a dense nunk by nunk matrix. prepare
 * checks the number of datum parameters, appends them to nunk as extra unknowns, and allocates
 * norm, t, full and delta. initialize clears norm and t, then adds the imported connection weights
 * and the datum bordering rows; build and buildgps add each observation on top, or feed the probe
 * instead while probing() is set. resolution runs GaussJordan from norm and t into delta and full,
 * and inverse hands full to the statistics, eliminating afresh in a propagation run. clean frees
 * norm and full and drops the cofactors.
 */
#include "jordan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Freeing and nulling together means a second release, or a later null test of the pointer, sees
// no stale address.
template <class T>
void release(T*& p)
{
    std::free(p);
    p = nullptr;
}

} // namespace

double* jordan::GetMem(long n)
{
    // Asks for at least one element, so a zero or negative count still gets its own zero-filled
    // block instead of whatever calloc(0) returns.
    return static_cast<double*>(std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(double)));
}

int* jordan::GetIntMem(long n)
{
    return static_cast<int*>(std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(int)));
}

void jordan::CheckBadMem(const void* p)
{
    // The error stays recorded in QC_error, and eliminate reads it after GaussJordan returns.
    if (!p)
        SetQC_Error(QC_MEMERR);
}

void jordan::pswap(double* p, double* q)
{
    const double t = *p;
    *p = *q;
    *q = t;
}

void jordan::titletype()
{
    std::fprintf(fout, "\n\nGauss Jordan solution\n");
    std::fprintf(fout, "Version 0.0\n");
}

// ------------------------------------------------------------------ prepare

void jordan::list_observations()
{
    method::list_observations();
    dbg.note(dbgnote::gps_baselines);
    for (int i = 0; i < ngps; ++i)
        dbg.baseline(gps[i]);
    dbg.note(dbgnote::photo_coordinates);
    for (int i = 0; i < nobsuv; ++i)
        dbg.observation(obsu[i], obsu[i].val, obsv[i].val);
}

bool jordan::datum_centroid()
{
    // A one-dimensional datum has only the height shift, whose row uses no centroid.
    if (dim == 1)
        return true;
    // With no datum point along an axis its conditions would be empty
    // rows: a singular system, not a datum.
    const int k = find_centroid();
    // A non-negative k is the zero-based axis that has datum conditions but no datum point.
    if (k >= 0) {
        std::fprintf(fout, "\n*** prepare: datum conditions without a datum point along axis %d ***\n", k + 1);
        return false;
    }
    return true;
}

int jordan::prepare()
{
    if (dbg)
        list_observations();
    if (nunk3 != 0) {
        // These counts match the rows datum_rows fills: the height in 1D; two shifts, a rotation
        // and an optional scale in 2D; in 3D three shifts, then a third-axis rotation and scale
        // (4, 5) or three rotations and scale (6, 7).
        const bool known = (dim == 1 && nunk3 == 1) || (dim == 2 && (nunk3 == 3 || nunk3 == 4))
                           || (dim == 3 && nunk3 >= 3 && nunk3 <= 7);
        if (!known) {
            std::fprintf(fout, "\n*** prepare: no datum conditions for %d datum parameters in dimension %d ***\n",
                         nunk3, dim);
            return -1;
        }
        if (!datum_centroid())
            return -1;
        // The datum parameters become the last unknowns, from nunk1 + nunk2 on, bordering the
        // matrix.
        nunk += nunk3;
    }
    const long n = nunk;
    // The product is formed in long so that n * n does not overflow int.
    norm = GetMem(n * n);
    t = GetMem(n);
    if (!norm || !t) {
        std::fprintf(fout, "pb with allocation of norm\n");
        return -1;
    }
    full = GetMem(n * n);
    delta = GetMem(n);
    if (!full || !delta) {
        std::fprintf(fout, "pb with allocation of inv\n");
        return -1;
    }
    return 0;
}

// ----------------------------------------------------------------- assembly

void jordan::put(int i, int j, double v)
{
    // A negative index stands for no unknown, so the entry is dropped.
    if (i < 0 || j < 0)
        return;
    if (probing()) {
        // Adds this entry's share of pᵀNp for the probe vector p. An off-diagonal value stands at
        // both (i, j) and (j, i), hence the 2. Example: v = 3, p_i = 1, p_j = 2 with i ≠ j adds
        // 12.
        probed_ += (i == j ? 1.0 : 2.0) * v * probe_[i] * probe_[j];
        return;
    }
    // put assigns rather than adds, so it relies on initialize having cleared these cells. Writing
    // both triangles keeps the square matrix symmetric.
    norm[static_cast<long>(i) * nunk + j] = v;
    norm[static_cast<long>(j) * nunk + i] = v;
}

void jordan::initialize()
{
    // The order matters: clear first, then the imported block and the datum rows; build later adds
    // the observations on top.
    std::fill(t, t + nunk, 0.0);
    std::fill(norm, norm + static_cast<long>(nunk) * nunk, 0.0);
    add_imported();
    datum_rows();
}

void jordan::add_imported()
{
    // Only connection modes 2 and 3 with imported points contribute.
    if ((icon != 2 && icon != 3) || nimport <= 0)
        return;
    // The start coordinate of a parameter minus its present value.
    auto reduced = [&](int v) {
        // A linear search over every point's three unknown indices; an index that no point holds
        // contributes 0.
        for (int i = 0; i < npt; ++i) {
            for (int k = 0; k < 3; ++k) {
                if (points[i].n0[k] == v)
                    return points[i].x0[k] - points[i].xpt[k];
            }
        }
        return 0.0;
    };
    const int na = dim * nimport;
    for (int r = 0; r < na; ++r) {
        // Row r is coordinate r % dim of imported point r / dim. Example with dim = 2: r = 3 is
        // unknown lcon[1] + 1.
        const int u = lcon[r / dim] + r % dim;
        for (int q = 0; q < na; ++q) {
            const int v = lcon[q / dim] + q % dim;
            // Qcon is a packed lower triangle stored row by row, so (r, q) with q ≤ r sits at r(r
            // + 1)/2 + q. Example: (2, 1) is element 4. The indices are swapped to read the upper
            // half.
            const double P = q < r ? Qcon[r * (r + 1) / 2 + q] : Qcon[q * (q + 1) / 2 + r];
            norm[static_cast<long>(u) * nunk + v] += P;
            t[u] += reduced(v) * P;
        }
    }
}

void jordan::datum_rows()
{
    if (nunk3 == 0)
        return;
    // The datum condition rows start right after the coordinate and other unknowns.
    const int b = nunk1 + nunk2;
    for (int i = 0; i < npt; ++i) {
        const stru_pt& p = points[i];
        const int x = p.n0[0], y = p.n0[1], z = p.n0[2];
        // Only coordinates flagged datum_in enter the conditions.
        const bool f0 = p.defdatum[0] == datum_in, f1 = p.defdatum[1] == datum_in, f2 = p.defdatum[2] == datum_in;
        if (dim == 1) {
            if (f2)
                put(b, z, 1.0);
            continue;
        }
        // The rotation and scale coefficients use coordinates reduced to the datum points'
        // centroid.
        const double dx = p.xpt[0] - centroid[0], dy = p.xpt[1] - centroid[1], dz = p.xpt[2] - centroid[2];
        // The linearised shift of a point under a small rotation about the third axis: −dy on x,
        // dx on y.
        auto rotz = [&](int r) {
            if (f1)
                put(r, x, -dy);
            if (f0)
                put(r, y, dx);
        };
        auto scale = [&](int r) {
            if (f0)
                put(r, x, dx);
            if (f1)
                put(r, y, dy);
            if (f2 && dim == 3)
                put(r, z, dz);
        };
        // Rotations about the first and second axes, in rows r and r + 1.
        auto rotxy = [&](int r) {
            if (f2)
                put(r, y, -dz);
            if (f1)
                put(r, z, dy);
            if (f2)
                put(r + 1, x, dz);
            if (f0)
                put(r + 1, z, -dx);
        };
        if (dim == 3 && pproject->idatum != -1) {
            // A mixed datum: the fixed point holds the translation, the three
            // rows hold the rotations (as the profile solver does).
            rotxy(b);
            rotz(b + 2);
            continue;
        }
        // The translation rows add each datum coordinate with coefficient 1.
        if (f0)
            put(b, x, 1.0);
        if (f1)
            put(b + 1, y, 1.0);
        if (dim == 2) {
            rotz(b + 2);
            // In 2D the rows are b (x shift), b + 1 (y shift), b + 2 (rotation), and with nunk3 =
            // 4 also b + 3 (scale).
            if (nunk3 == 4)
                scale(b + 3);
            continue;
        }
        if (f2)
            put(b + 2, z, 1.0);
        // With 6 or 7 rows: b + 3 and b + 4 rotate about the first two axes, b + 5 about the
        // third, and b + 6 is scale. With 4 or 5 rows, b + 3 is the third-axis rotation and b + 4
        // is scale.
        if (nunk3 >= 6) {
            rotxy(b + 3);
            rotz(b + 5);
            if (nunk3 == 7)
                scale(b + 6);
        } else if (nunk3 >= 4) {
            rotz(b + 3);
            if (nunk3 == 5)
                scale(b + 4);
        }
    }
}

void jordan::probe_datum()
{
    // Works because put, while probing, adds to probed_ instead of writing norm.
    datum_rows();
}

void jordan::build(int n1, int n2, double l)
{
    if (probing()) {
        probe_row(n1, n2);
        return;
    }
    // n1 + n2 must not exceed 26. ia1, va1, ia2 and va2 are read from index 1.
    int p[26];
    double c[26];
    int m = 0;
    for (int a = 1; a <= n1; ++a) {
        p[m] = ia1[a];
        c[m++] = va1[a];
    }
    for (int a = 1; a <= n2; ++a) {
        p[m] = nunk1 + ia2[a];
        c[m++] = va2[a];
    }
    for (int a = 0; a < m; ++a) {
        // Adds l·c to the right side and the outer product c·cᵀ to norm. Example: c = (1, −1) on
        // unknowns 3 and 4 adds 1 at (3,3) and (4,4), and −1 at (3,4) and (4,3).
        t[p[a]] += l * c[a];
        double* row = norm + static_cast<long>(p[a]) * nunk;
        for (int e = 0; e < m; ++e)
            row[p[e]] += c[a] * c[e];
    }
}

void jordan::buildgps(int i, int* idx, double* l)
{
    double W[3][3], rhs[6];
    baseline(i, l, W, rhs);
    if (probing()) {
        probe_gps(idx, W);
        return;
    }
    for (int j = 0; j < 6; ++j) {
        // A negative index is a coordinate that is not an unknown; its row and column are skipped.
        if (idx[j] < 0)
            continue;
        t[idx[j]] += rhs[j];
        // The first point's coordinates enter with the opposite sign.
        const double sj = j < 3 ? -1.0 : 1.0;
        for (int m = 0; m < 6; ++m) {
            // The sign product gives +W within one point's block and −W across the two points.
            // Example: j = 0, m = 3 adds −W[0][0].
            if (idx[m] >= 0)
                norm[static_cast<long>(idx[j]) * nunk + idx[m]] += sj * (m < 3 ? -1.0 : 1.0) * W[j % 3][m % 3];
        }
    }
}

// ----------------------------------------------------------------- solution

int jordan::GaussJordan(double* a, double* b, int n, double* x, double* ainv, double* det)
{
    // For step s, ipiv holds the pivot's row at 2s and its column at 2s + 1, for undoing the swaps
    // later.
    int* ipiv = GetIntMem(2L * n);
    CheckBadMem(ipiv);
    // A pivot is always moved onto the diagonal, so used[c] marks row c and column c together.
    auto* used = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), 1));
    CheckBadMem(used);
    // Each column's largest element, the measure of what rounding leaves.
    double* scale = GetMem(n);
    CheckBadMem(scale);
    // free on a null pointer does nothing, so all three can be released whichever one failed.
    if (!ipiv || !used || !scale) {
        std::free(ipiv);
        std::free(used);
        std::free(scale);
        return QC_MEMERR;
    }
    const long N = n;
    *det = 1.0;
    for (long k = 0; k < N * N; ++k) {
        // ainv is eliminated in place, so a keeps its original values for the bound below.
        ainv[k] = a[k];
        // k % N is the column of element k.
        scale[k % N] = std::max(scale[k % N], std::fabs(a[k]));
    }
    auto A = [&](long i, long j) -> double& { return ainv[i * N + j]; };
    int failed = 0;
    for (int s = 0; s < n; ++s) {
        // The largest candidate, and whether any stands above what rounding
        // leaves of a dependent column.
        double big = -1.0;
        int r = -1, c = -1;
        bool zero = true;
        for (int i = 0; i < n; ++i) {
            if (used[i])
                continue;
            for (int j = 0; j < n; ++j) {
                if (used[j])
                    continue;
                const double v = std::fabs(A(i, j));
                if (v > big) {
                    big = v;
                    r = i;
                    c = j;
                }
                if (v > profile::dependent * scale[j])
                    zero = false;
            }
        }
        // Every candidate a tiny part of its column: the largest is judged
        // by the network. Its column's reduced entries in the rows already
        // pivoted give the vector v the pivots so far cannot tell from it.
        if (zero && c >= 0) {
            std::vector<double> v(static_cast<std::size_t>(n), 0.0);
            for (int u = 0; u < n; ++u)
                if (used[u])
                    v[u] = -A(u, c);
            v[c] = 1.0;
            // bound is |v|ᵀ|a||v| on the original matrix, the size against which rounding in the
            // pivot is judged.
            double bound = 0.0;
            for (int i = 0; i < n; ++i) {
                if (v[i] == 0.0)
                    continue;
                double row = 0.0;
                for (int j = 0; j < n; ++j)
                    row += std::fabs(a[i * N + j] * v[j]);
                bound += std::fabs(v[i]) * row;
            }
            // Clear of rounding by itself, the pivot needs no second opinion.
            zero = profile::dependency(A(r, c), std::nan(""), bound);
            // seen is consulted only while eliminate runs, since only then is observed_ set.
            if (zero && observed_)
                zero = profile::dependency(A(r, c), seen(v.data()), bound);
        }
        if (zero) {
            // Storing c + 1 keeps 0 free for success; column 0 reports 1.
            failed = c + 1;
            break;
        }
        used[c] = 1;
        ipiv[2 * s] = r;
        ipiv[2 * s + 1] = c;
        // Rows r and c are swapped to bring the pivot to (c, c). b is swapped with them, and each
        // swap flips the sign of the determinant.
        if (r != c) {
            *det = -*det;
            for (int j = 0; j < n; ++j)
                pswap(&A(r, j), &A(c, j));
            pswap(&b[r], &b[c]);
        }
        const double piv = A(c, c);
        *det = CalcOverflow(*det * piv);
        // Setting the pivot to 1 before the row is divided leaves 1/piv there; zeroing A(i, c)
        // before the update leaves −f/piv. This is how the inverse is built in the matrix's own
        // storage.
        A(c, c) = 1.0;
        for (int j = 0; j < n; ++j)
            A(c, j) /= piv;
        b[c] /= piv;
        for (int i = 0; i < n; ++i) {
            if (i == c)
                continue;
            const double f = A(i, c);
            if (f == 0.0)
                continue;
            A(i, c) = 0.0;
            for (int j = 0; j < n; ++j)
                A(i, j) -= f * A(c, j);
            b[i] -= f * b[c];
        }
    }
    if (failed == 0) {
        // Row swaps of the matrix become column swaps of its inverse, undone in reverse step
        // order.
        for (int s = n - 1; s >= 0; --s) {
            const int r = ipiv[2 * s], c = ipiv[2 * s + 1];
            if (r != c) {
                for (int i = 0; i < n; ++i)
                    pswap(&A(i, r), &A(i, c));
            }
        }
        // On failure x is untouched, while b and ainv hold a partial elimination.
        for (int i = 0; i < n; ++i)
            x[i] = b[i];
    }
    std::free(ipiv);
    std::free(used);
    std::free(scale);
    return failed;
}

int jordan::eliminate()
{
    observed_ = true;
    const int code = GaussJordan(norm, t, nunk, delta, full, &det);
    observed_ = false;
    if (code == QC_MEMERR || CheckQC_Error() != 0) {
        // The old matrix would pass for the new one.
        std::fprintf(fout, "\n*** GaussJordan: no memory for the elimination ***\n");
        return QC_MEMERR;
    }
    if (code > 0) {
        // code − 1 is the zero-based column found dependent.
        undetermined("GaussJordan", code - 1);
        if (dbg.normals())
            debugnormal();
        return -2;
    }
    // Tells inverse that full holds this iteration's inverse.
    inverted_ = true;
    return 0;
}

int jordan::resolution()
{
    // Cleared first, so a failed elimination leaves no stale inverse for inverse to hand on.
    inverted_ = false;
    return eliminate();
}

int jordan::inverse()
{
    // A propagation run rebuilds and eliminates the normal equations instead of relying on an
    // earlier elimination.
    if (istat == run_propagation) {
        initialize();
        normalize();
        if (eliminate() != 0)
            return -2;
    } else if (!inverted_) {
        return -2;
    }
    hand_inverse();
    return 0;
}

void jordan::clean()
{
    release_shared();
    release(norm);
    // The cofactors only lend full to the statistics.
    cof.reset();
    release(full);
}

void jordan::debugnormal()
{
    // k numbers the lower-triangle entries in row order and carries on across the three groups, so
    // (i, j) is i(i + 1)/2 + j.
    long k = 0;
    const int b = nunk1 + nunk2;
    auto rows = [&](dbgnote title, int from, int to) {
        dbg.note(title);
        for (int i = from; i < to; ++i) {
            dbg.normal_line(i, t);
            for (int j = 0; j <= i; ++j, ++k) {
                const double v = norm[static_cast<long>(i) * nunk + j];
                if (v != 0.0)
                    dbg.normal_entry(k, v);
            }
        }
    };
    rows(dbgnote::type1, 0, nunk1);
    rows(dbgnote::type2, nunk1, b);
    rows(dbgnote::type3, b, nunk);
    dbg.note(dbgnote::rhs_title);
    dbg.rhs(t, nunk, nunk1, nunk2);
}
