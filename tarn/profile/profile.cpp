#include "profile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// First stored column of row i.
inline int first(const long* addr, int i)
{
    return static_cast<int>(i + 1 - (addr[i + 1] - addr[i]));
}

// Position of element (i, j), f(i) <= j <= i, is origin(i) + j.
inline long origin(const long* addr, int i)
{
    return addr[i + 1] - 1 - i;
}

// The factorization of cvec and cmat, m right-hand sides, row by row as
// L·D·Lᵀ: row i's entry in column j is a[i][j] minus the dot product of row
// i's unscaled entries u(i, k) = L(i, k)·D(k) with row j's multipliers,
// k ascending. Rows are taken a block at a time (`kLanes` consecutive rows
// with nearby first columns): each row j before the block is then read once
// for all of them, and the block's dot products run side by side, one lane
// per row, which the compiler turns into vector instructions. Every lane
// adds the same terms in the same order as a row taken alone: the results
// are the same to the last bit. Terms left of a row's first column are
// zero products; they change no sum, so no lane branches on zero entries.
// Sixteen lanes are eight sums of two side by side: enough that the adders
// never wait for a lane's previous subtraction (with eight, wide profiles
// factorized about a tenth slower).
constexpr int kLanes = 16;

// Rows that share a block: their first columns spread over at most a
// quarter of the block's stretch (or 16 columns), or the short lanes would
// waste more than that. A stretch longer than `kLoneRow` goes alone, so the
// lanes' work array stays small beside the rows themselves.
constexpr long kLoneRow = 1L << 18;

int blockEnd(int n, const long* addr, int i0)
{
    int lo = first(addr, i0), hi = lo;
    if (i0 - lo > kLoneRow)
        return i0 + 1;
    int i = i0 + 1;
    for (; i < n && i - i0 < kLanes; ++i) {
        const int f = first(addr, i);
        const int nlo = std::min(lo, f), nhi = std::max(hi, f);
        if (nhi - nlo > std::max(16, (i0 - nlo) / 4) || i0 - nlo > kLoneRow)
            break;
        lo = nlo;
        hi = nhi;
    }
    return i;
}

// s[r] -= u(k, r) · l(k) for k = k0 .. k1 - 1 in turn, for every lane r;
// u holds the lanes of column k0 first, l is row j's stored row.
template <int L>
inline void lanesDot(double* s, const double* u, const double* l, int k0, int k1)
{
    for (int k = k0; k < k1; ++k, u += L) {
        for (int r = 0; r < L; ++r)
            s[r] -= u[r] * l[k];
    }
}

// The lanes as vectors of two: the compiler left alone tends to vectorise
// over k instead, which keeps every subtraction scalar. Two halves share
// the loads of l.
typedef double v2d __attribute__((vector_size(16)));

template <>
inline void lanesDot<16>(double* s, const double* u, const double* l, int k0, int k1)
{
    v2d s0, s1, s2, s3, s4, s5, s6, s7;
    std::memcpy(&s0, s, 16);
    std::memcpy(&s1, s + 2, 16);
    std::memcpy(&s2, s + 4, 16);
    std::memcpy(&s3, s + 6, 16);
    std::memcpy(&s4, s + 8, 16);
    std::memcpy(&s5, s + 10, 16);
    std::memcpy(&s6, s + 12, 16);
    std::memcpy(&s7, s + 14, 16);
    for (int k = k0; k < k1; ++k, u += 16) {
        const v2d lk = {l[k], l[k]};
        v2d u0, u1, u2, u3;
        std::memcpy(&u0, u, 16);
        std::memcpy(&u1, u + 2, 16);
        std::memcpy(&u2, u + 4, 16);
        std::memcpy(&u3, u + 6, 16);
        s0 -= u0 * lk;
        s1 -= u1 * lk;
        s2 -= u2 * lk;
        s3 -= u3 * lk;
        std::memcpy(&u0, u + 8, 16);
        std::memcpy(&u1, u + 10, 16);
        std::memcpy(&u2, u + 12, 16);
        std::memcpy(&u3, u + 14, 16);
        s4 -= u0 * lk;
        s5 -= u1 * lk;
        s6 -= u2 * lk;
        s7 -= u3 * lk;
    }
    std::memcpy(s, &s0, 16);
    std::memcpy(s + 2, &s1, 16);
    std::memcpy(s + 4, &s2, 16);
    std::memcpy(s + 6, &s3, 16);
    std::memcpy(s + 8, &s4, 16);
    std::memcpy(s + 10, &s5, 16);
    std::memcpy(s + 12, &s6, 16);
    std::memcpy(s + 14, &s7, 16);
}

// Whether row i, whose pivot d is small beside its diagonal, depends on the
// rows before it. l holds its multipliers, columns f .. i-1; the rows before
// i hold their factor, w their pivots. v = (-L⁻ᵀl, 1) is what the rows
// before cannot tell from row i (vᵀNv = d); t = |L|ᵀ|v| gives the bound of
// what rounding leaves of vᵀNv, Σ |D(k)|·t(k)², summed as the transposed
// solve goes.
bool dependentRow(int n, int i, int f, const double* l, double d, const double* a, const long* addr,
                  const double* w, const profile::design* seen)
{
    std::vector<double> v(static_cast<std::size_t>(n), 0.0), t(static_cast<std::size_t>(i) + 1, 0.0);
    v[i] = 1.0;
    t[i] = 1.0;
    for (int k = f; k < i; ++k) {
        v[k] = -l[k - f];
        t[k] = std::fabs(l[k - f]);
    }
    double bound = std::fabs(d);
    for (int j = i - 1; j >= 0; --j) {
        const double vj = v[j];
        if (vj == 0.0)
            continue;
        t[j] += std::fabs(vj);
        bound += std::fabs(w[j]) * t[j] * t[j];
        const long oj = origin(addr, j);
        for (int k = first(addr, j); k < j; ++k) {
            const double lk = a[oj + k];
            v[k] -= lk * vj;
            t[k] += std::fabs(lk * vj);
        }
    }
    // A pivot that stands clear of rounding by itself needs no second
    // opinion (the observations would give about the same value).
    if (!profile::dependency(d, std::nan(""), bound))
        return false;
    const double q = seen && *seen ? (*seen)(v.data()) : std::nan("");
    return profile::dependency(d, q, bound);
}

// Rows i0 .. i1 - 1 of the factorization. Lane r (row i0 + r) keeps, for
// each column k, its unscaled entry u(k, r) in W and its multiplier
// m(k, r) in M (column k of lane r at (k - base) · L + r), and runs its
// pivot and, with one right-hand side, its right-hand side, each column as
// it comes, in the order a row alone takes them; a row's multipliers go to
// a only once its pivot passed, so a failed pivot leaves the rows after it
// as they were. Returns 0 or i + 1 as factorize does.
template <int L>
int factorBlock(int n, int i0, int i1, double tol, int m, double* a, const long* addr, double* B, double* w,
                std::vector<double>& W, std::vector<double>& M, const profile::design* seen)
{
    int fr[L];
    long orow[L];
    double piv[L], rhs[L];
    int base = i0;
    for (int r = 0; r < L; ++r) {
        const bool used = i0 + r < i1;
        fr[r] = used ? first(addr, i0 + r) : i1;   // never a column of the block
        orow[r] = used ? origin(addr, i0 + r) : 0;
        piv[r] = used ? a[orow[r] + i0 + r] : 0.0;
        rhs[r] = used && m == 1 ? B[i0 + r] : 0.0;
        base = std::min(base, fr[r]);
    }
    // Every column's L values are written (zero for the lanes it is not
    // in) before a later column reads them: no filling needed.
    const std::size_t span = static_cast<std::size_t>(i1 - base) * L;
    if (W.size() < span) {
        W.resize(span);
        M.resize(span);
    }
    auto u = [&](int k, int r) -> double& { return W[static_cast<std::size_t>(k - base) * L + r]; };
    auto mult = [&](int k, int r) -> double& { return M[static_cast<std::size_t>(k - base) * L + r]; };

    for (int j = base; j < i1; ++j) {
        if (j >= i0) {
            // Row j has every column before it.
            const int r = j - i0;
            const int f = fr[r];
            const long oi = orow[r];
            for (int k = f; k < j; ++k)
                a[oi + k] = mult(k, r);
            double* bi = B + static_cast<long>(j) * m;
            if (m == 1) {
                bi[0] = rhs[r];
            } else if (m > 1) {
                for (int k = f; k < j; ++k) {
                    const double s = u(k, r);
                    if (s != 0.0) {
                        const double* bk = B + static_cast<long>(k) * m;
                        for (int c = 0; c < m; ++c)
                            bi[c] -= s * bk[c];
                    }
                }
            }
            const double diagonal = a[oi + j];
            const double d = piv[r];
            // Only the magnitude counts: bordered systems have negative
            // pivots. A pivot that is a tiny part of its row's diagonal is
            // judged by the network (dependentRow), since weights far apart
            // leave determined rows pivots as small as dependent ones.
            bool refused = !(std::fabs(d) >= tol);
            if (!refused && std::fabs(d) < profile::dependent * std::fabs(diagonal)) {
                std::vector<double> l(static_cast<std::size_t>(j - f));
                for (int k = f; k < j; ++k)
                    l[static_cast<std::size_t>(k - f)] = mult(k, r);
                refused = dependentRow(n, j, f, l.data(), d, a, addr, w, seen);
            }
            if (refused) {
                for (int k = f; k < j; ++k)
                    w[k] = u(k, r);
                w[j] = d;
                return j + 1;
            }
            w[j] = d;
            a[oi + j] = 1.0 / d;
            for (int c = 0; c < m; ++c)
                bi[c] /= d;
            if (j == i1 - 1)
                break;
        }
        // Column j of the rows after it.
        double s[L];
        for (int r = 0; r < L; ++r)
            s[r] = j >= fr[r] && j < i0 + r ? a[orow[r] + j] : 0.0;
        const long oj = origin(addr, j);
        const int k0 = std::max(first(addr, j), base);
        lanesDot<L>(s, W.data() + static_cast<std::size_t>(k0 - base) * L, a + oj, k0, j);
        const double dj = a[oj + j];   // 1/D(j)
        const double bj = m == 1 ? B[j] : 0.0;
        double* uj = W.data() + static_cast<std::size_t>(j - base) * L;
        double* mj = M.data() + static_cast<std::size_t>(j - base) * L;
        for (int r = 0; r < L; ++r) {
            const bool in = j >= fr[r] && j < i0 + r;
            const double l = s[r] * dj;
            uj[r] = in ? s[r] : 0.0;
            mj[r] = in ? l : 0.0;
            // A zero term is skipped as a row alone skips it.
            const double p = piv[r] - s[r] * l;
            piv[r] = in && l != 0.0 ? p : piv[r];
            const double b = rhs[r] - s[r] * bj;
            rhs[r] = in && s[r] != 0.0 ? b : rhs[r];
        }
    }
    return 0;
}

int factorize(int n, int m, double* a, long* addr, double* B, double* w, const profile::design* seen)
{
    const double tol = profile::sigfig(n, a, addr);
    std::vector<double> W, M;
    for (int i0 = 0; i0 < n;) {
        const int i1 = blockEnd(n, addr, i0);
        const int bad = i1 - i0 > 1 ? factorBlock<kLanes>(n, i0, i1, tol, m, a, addr, B, w, W, M, seen)
                                    : factorBlock<1>(n, i0, i1, tol, m, a, addr, B, w, W, M, seen);
        if (bad != 0)
            return bad;
        i0 = i1;
    }
    if (m == 0)
        return 0;
    for (int i = n - 1; i >= 0; --i) {
        const long oi = origin(addr, i);
        const double* bi = B + static_cast<long>(i) * m;
        for (int k = first(addr, i); k < i; ++k) {
            const double l = a[oi + k];
            if (l == 0.0)
                continue;
            double* bk = B + static_cast<long>(k) * m;
            for (int r = 0; r < m; ++r)
                bk[r] -= l * bi[r];
        }
    }
    return 0;
}

} // namespace

bool profile::dependency(double pivot, double q, double bound)
{
    // The pivot's terms are summed with about a unit of error each, spread
    // as a random walk: 64 units leave room for long rows.
    constexpr double unit = 0x1p-53;
    if (!std::isnan(q))
        return !(std::fabs(q) > unit * bound);
    return !(std::fabs(pivot) > 64.0 * unit * bound);
}

double profile::sigfig(int n, double* a, long* addr)
{
    double g = 0.0;
    for (int i = 0; i < n; ++i)
        g = std::max(g, std::fabs(a[addr[i]]));
    if (g < 1.0)
        return 1e-18;
    if (g < 10.0)
        return 1e-17;
    if (g < 100.0)
        return 1e-16;
    if (g < 1000.0)
        return 1e-15;
    return 1e-14;
}

int profile::cvec(int n, double* a, long* addr, double* b, double* w)
{
    return factorize(n, 1, a, addr, b, w, nullptr);
}

int profile::cvec(int n, double* a, long* addr, double* b, double* w, const design& seen)
{
    return factorize(n, 1, a, addr, b, w, &seen);
}

int profile::cmat(int n, int m, double* a, long* addr, double* B, double* w)
{
    return factorize(n, m, a, addr, B, w, nullptr);
}

int profile::cmat(int n, int m, double* a, long* addr, double* B, double* w, const design& seen)
{
    return factorize(n, m, a, addr, B, w, &seen);
}

void profile::csolve(int n, const double* a, const long* addr, double* b)
{
    for (int i = 0; i < n; ++i) {
        const long oi = origin(addr, i);
        double s = b[i];
        for (int k = first(addr, i); k < i; ++k)
            s -= a[oi + k] * b[k];
        b[i] = s;
    }
    for (int i = 0; i < n; ++i)
        b[i] *= a[origin(addr, i) + i];
    for (int i = n - 1; i >= 0; --i) {
        const long oi = origin(addr, i);
        const double bi = b[i];
        for (int k = first(addr, i); k < i; ++k)
            b[k] -= a[oi + k] * bi;
    }
}

void profile::selinv(int n, double* a, const long* addr)
{
    // Z = D⁻¹L⁻¹ + (I - Lᵀ)Z, column by column from the last: the entries of
    // column j need only L's column j and Z's columns after j, so each
    // column of Z replaces the same column of L once it is complete.
    //
    // With rows k₀ < k₁ < … the rows after j whose profile reaches column j
    // and l their multipliers in column j, z(p) = -Σ_q l(q)·Z(k_p, k_q),
    // summed q ascending. Z(k_p, k_q) is stored in row k_p for q <= p and in
    // row k_q for q > p; so each row k_p is read once, and gives row p's own
    // terms q <= p (a dot product) and the term p of every z(q), q < p (an
    // update of many z at once, in the order a sum over q takes them). Rows
    // go in blocks of `kRows` whose dot products run side by side. Zero
    // multipliers are zero terms; the sums start from zero, so they never
    // change a sum's bits.
    constexpr int kRows = 8;
    std::vector<int> rows;   // rows k > j whose profile reaches column j
    std::vector<int> next;
    std::vector<long> org;
    std::vector<double> l, z;
    for (int j = n - 1; j >= 0; --j) {
        // Kept ascending: row i's own stretch is then read in order.
        next.clear();
        if (j + 1 < n && first(addr, j + 1) <= j)
            next.push_back(j + 1);
        for (int k : rows) {
            if (first(addr, k) <= j)
                next.push_back(k);
        }
        rows.swap(next);
        const int m = static_cast<int>(rows.size());
        l.resize(static_cast<std::size_t>(m));
        org.resize(static_cast<std::size_t>(m));
        z.assign(static_cast<std::size_t>(m), 0.0);
        for (int p = 0; p < m; ++p) {
            org[p] = origin(addr, rows[p]);
            l[p] = a[org[p] + j];
        }
        // Row k_p's entry in column k_q: with consecutive rows the stretch
        // read is contiguous.
        const bool consecutive = m > 0 && rows[m - 1] - rows[0] == m - 1;
        for (int p0 = 0; p0 < m; p0 += kRows) {
            const int pe = std::min(m, p0 + kRows);
            double s[kRows] = {};
            if (pe - p0 == kRows && consecutive) {
                const double* x[kRows];
                for (int r = 0; r < kRows; ++r)
                    x[r] = a + org[p0 + r] + rows[0];
                for (int q = 0; q < p0; ++q) {
                    for (int r = 0; r < kRows; ++r)
                        s[r] += l[q] * x[r][q];
                }
                double lp[kRows];
                for (int r = 0; r < kRows; ++r)
                    lp[r] = l[p0 + r];
                double* zq = z.data();
                for (int q = 0; q < p0; ++q) {
                    double v = zq[q];
                    for (int r = 0; r < kRows; ++r)
                        v += lp[r] * x[r][q];
                    zq[q] = v;
                }
            } else {
                for (int q = 0; q < p0; ++q) {
                    for (int r = 0; r < pe - p0; ++r)
                        s[r] += l[q] * a[org[p0 + r] + rows[q]];
                }
                for (int q = 0; q < p0; ++q) {
                    double v = z[q];
                    for (int r = 0; r < pe - p0; ++r)
                        v += l[p0 + r] * a[org[p0 + r] + rows[q]];
                    z[q] = v;
                }
            }
            for (int p = p0; p < pe; ++p) {
                const long oi = org[p];
                double sp = s[p - p0];
                for (int q = p0; q <= p; ++q)
                    sp += l[q] * a[oi + rows[q]];
                z[p] = sp;
                for (int q = p0; q < p; ++q)
                    z[q] += l[p] * a[oi + rows[q]];
            }
        }
        for (int p = 0; p < m; ++p)
            z[p] = -z[p];
        const long oj = origin(addr, j);
        double d = a[oj + j];
        for (int p = 0; p < m; ++p)
            d -= l[p] * z[p];
        for (int p = 0; p < m; ++p)
            a[org[p] + j] = z[p];
        a[oj + j] = d;
    }
}

int profile::exchange(int n, double* a, long* addr, double* t, double* w, int i, int j,
                      std::FILE* listing)
{
    auto refuse = [&] {
        if (listing)
            std::fprintf(listing, "\nProblem in exchange between %d and %d\n", i, j);
        return -1;
    };
    if (i >= j || i < 0 || j >= n)
        return refuse();
    // Rows that are read or written beyond their diagonal stretch must be
    // full; a coupling that has no place in an in-between row would be lost.
    if (first(addr, i) != 0 || first(addr, j) != 0)
        return refuse();
    for (int c = j + 1; c < n; ++c) {
        if (first(addr, c) != 0)
            return refuse();
    }
    const long oi = origin(addr, i);
    const long oj = origin(addr, j);
    for (int c = i + 1; c < j; ++c) {
        if (first(addr, c) > i && a[oj + c] != 0.0)
            return refuse();
    }

    for (int c = 0; c <= i; ++c) {
        t[c] = a[oi + c];
        w[c] = a[oj + c];
    }
    for (int c = i + 1; c <= j; ++c) {
        t[c] = first(addr, c) <= i ? a[origin(addr, c) + i] : 0.0;
        w[c] = a[oj + c];
    }
    for (int c = 0; c < i; ++c)
        a[oi + c] = w[c];
    a[oi + i] = w[j];
    for (int c = i + 1; c < j; ++c) {
        if (first(addr, c) <= i)
            a[origin(addr, c) + i] = a[oj + c];
    }
    for (int c = 0; c < j; ++c)
        a[oj + c] = t[c];
    a[oj + i] = t[j];
    a[oj + j] = t[i];
    for (int c = j + 1; c < n; ++c) {
        const long oc = origin(addr, c);
        std::swap(a[oc + i], a[oc + j]);
    }
    return 0;
}
