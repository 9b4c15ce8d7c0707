// Balancing of the L1 weights: each observation's weight is changed so that
// its redundancy number r = 1 - p·a·N⁻¹·aᵀ, with N = AᵀPA, comes close to the
// network's mean redundancy.
#include "ludcmp.h"
#include "simplex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

// balance()'s work tables, all released on return: the unweighted design
// rows, N and its inverse, and ludcmp's column and permutation.
struct simplex::Balancing {
    // A dense square or rectangular table whose rows ludcmp can take.
    struct Dense {
        std::vector<double> cells;
        std::vector<double*> rows;
        Dense(int nr, int nc) : cells(static_cast<std::size_t>(nr) * static_cast<std::size_t>(nc), 0.0)
        {
            for (int i = 0; i < nr; ++i)
                rows.push_back(cells.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(nc));
        }
        double* operator[](int i) { return rows[static_cast<std::size_t>(i)]; }
        const double* operator[](int i) const { return rows[static_cast<std::size_t>(i)]; }
    };
    std::unique_ptr<Dense> A, anorm, ainv;
    std::vector<double> col;
    std::vector<int> indx;
    int rows = 0;       // design rows filled
    double rbar = 0.0;  // the network's mean redundancy number
};

double simplex::reweight(double& q, double p, int nunk, int rows)
{
    // Outside (0, 1] the number says nothing about the observation's share.
    if (q > 1.0) {
        q = 1.0;
        return p;
    }
    if (q <= 1e-7) {
        q = 0.0;
        return p;
    }
    return ((1.0 - q) * p * nunk / q) / (rows - nunk);
}

// The design matrix of distances, height differences and directions, at the
// current coordinates and without weights; these rows come first in the
// tableau, in the same order. A direction on its station's axis has no row
// there either.
void simplex::balance_design(Balancing& b)
{
    Balancing::Dense& A = *b.A;
    auto take = [&](kindno kind, int i, stationframe& f) {
        double r, w;
        if (!row(kind, i, f, r, w))
            return false;
        double* a = A[b.rows++];
        for (int k = 1; k <= ia1[0]; ++k)
            a[ia1[k]] += va1[k] / w;
        for (int k = 1; k <= ia2[0]; ++k)
            a[nunk1 + ia2[k]] += va2[k] / w;
        return true;
    };
    stationframe f;
    for (int i = 0; i < ndist; ++i)
        take(kind_dist, i, f);
    for (int i = 0; i < ndifh; ++i)
        take(kind_difh, i, f);
    for (int i = 0; i < ndir1; ++i) {
        if (!take(kind_dir1, i, f))
            std::fprintf(fout, obskinds[kind_dir1].rowmessage, i);
    }
    for (int i = 0; i < ndir2; ++i) {
        if (!take(kind_dir2, i, f))
            std::fprintf(fout, obskinds[kind_dir2].rowmessage, i);
    }
}

// a(k)·N⁻¹·a(k)ᵀ with the last inverse.
double simplex::balance_form(const Balancing& b, int k) const
{
    const double* a = (*b.A)[k];
    const Balancing::Dense& ainv = *b.ainv;
    double s = 0.0;
    for (int i = 0; i < nunk; ++i) {
        if (a[i] == 0.0)
            continue;
        for (int j = 0; j < nunk; ++j)
            s += a[i] * ainv[i][j] * a[j];
    }
    return s;
}

// One pass: the inverse of N with the current weights, then the new weights;
// the largest deviation of a redundancy number from the mean, -1 when N is
// singular.
double simplex::balance_pass(Balancing& b, bool listed)
{
    const Balancing::Dense& A = *b.A;
    Balancing::Dense& anorm = *b.anorm;
    Balancing::Dense& ainv = *b.ainv;
    double* p = bestpd;
    const int rows = b.rows;
    for (int i = 0; i < nunk; ++i) {
        for (int j = 0; j < nunk; ++j) {
            double s = 0.0;
            for (int k = 0; k < rows; ++k)
                s += A[k][i] * A[k][j] * p[k];
            anorm[i][j] = s;
        }
    }
    double d;
    if (ludcmp(anorm.rows.data(), nunk, b.indx.data(), &d, fout) != 0)
        return -1.0;
    for (int j = 0; j < nunk; ++j) {
        std::fill(b.col.begin(), b.col.end(), 0.0);
        b.col[static_cast<std::size_t>(j)] = 1.0;
        lubksb(anorm.rows.data(), nunk, b.indx.data(), b.col.data());
        for (int i = 0; i < nunk; ++i)
            ainv[i][j] = b.col[static_cast<std::size_t>(i)];
    }
    double dmax = 0.0;
    for (int k = 0; k < rows; ++k) {
        double q = p[k] * balance_form(b, k);
        p[k] = reweight(q, p[k], nunk, rows);
        const double r = 1.0 - q;
        if (r != 0.0 && r != 1.0 && std::fabs(r - b.rbar) > dmax)
            dmax = std::fabs(r - b.rbar);
        if (listed)
            std::fprintf(fout, "first r[%3d] = %10.6lf  original pd = %15.6lf\n", k, r, t[k]);
    }
    return dmax;
}

int simplex::balance()
{
    const int K = nrows;
    if (K <= 0 || nunk <= 0)
        return 0;
    Balancing b;
    b.rbar = 1.0 - static_cast<double>(nunk + nunk3) / K;
    try {
        b.A = std::make_unique<Balancing::Dense>(K, nunk);
    } catch (const std::bad_alloc&) {
        std::fprintf(fout, "pb with adesign\n");
        return -7;
    }
    balance_design(b);
    const int rows = b.rows;
    if (rows <= nunk) {
        std::fprintf(fout, "\nNo balancing: %d observations for %d unknowns\n", rows, nunk);
        return 0;
    }
    try {
        b.anorm = std::make_unique<Balancing::Dense>(nunk, nunk);
        b.ainv = std::make_unique<Balancing::Dense>(nunk, nunk);
        b.col.resize(static_cast<std::size_t>(nunk));
        b.indx.resize(static_cast<std::size_t>(nunk));
    } catch (const std::bad_alloc&) {
        std::fprintf(fout, "pb with anorm..\n");
        return -7;
    }
    double* p = bestpd;

    // A singular N has no redundancy numbers: the a-priori weights stay.
    auto singular = [&]() {
        for (int k = 0; k < rows; ++k)
            p[k] = t[k];
        std::fprintf(fout, "No balancing: the normal matrix is singular\n");
        return 0;
    };
    double dmax = balance_pass(b, true);
    if (dmax < 0.0)
        return singular();
    int count = 0;
    while (dmax > 0.05) {
        ++count;
        // The simulator build shows its progress on the console, never in
        // the listing.
        if (older)
            std::printf("iteration %2d for r's   test=%5.2lf\n", count, dmax);
        dmax = balance_pass(b, false);
        if (dmax < 0.0)
            return singular();
        if (count > 10)
            dmax = 0.0;
    }
    std::fprintf(fout, "After %d iterations:\n", count);
    for (int k = 0; k < rows; ++k) {
        double q = std::fmin(p[k] * balance_form(b, k), 1.0);
        if (q < 1e-7)
            q = 0.0;
        std::fprintf(fout, " r[%3d] = %10.6lf   newpd = %16.6lf   oldpd = %16.6lf\n", k, 1.0 - q, bestpd[k], t[k]);
    }
    return 0;
}
