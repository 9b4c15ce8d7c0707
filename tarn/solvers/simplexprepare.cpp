// The L1 solver's preparation: the observation list, the removal of the
// stations' distance parameters in lump runs, the tableau and its weights,
// and the rows the assembly hands over.
#include "obsweights.h"
#include "simplex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Each station gives up its parameters at n1[3] and n1[4] to the held marker. The indexes they had
// are then closed up across every station, camera and lump. For example, with indexes 2 and 5
// removed, index 4 becomes 3 and index 7 becomes 5. Held entries are never shifted.
void simplex::remove_nuisance()
{
    // A distance parameter may be shared by several stations: each index
    // leaves once, and every later further parameter moves down by the
    // number of indexes removed before it.
    std::vector<int> gone;
    for (int i = 0; i < ntheo; ++i) {
        for (int k = 3; k <= 4; ++k) {
            int& n = points[i].n1[k];
            if (n == par_held)
                continue;
            // An index shared by several stations is recorded once, so c counts distinct indexes
            // and later indexes move down by exactly that many.
            if (std::find(gone.begin(), gone.end(), n) == gone.end())
                gone.push_back(n);
            // Marking the entry held keeps the lowering pass below from shifting it again.
            n = par_held;
        }
    }
    const int c = static_cast<int>(gone.size());
    auto lowered = [&](int& n) {
        if (n == par_held)
            return;
        // Counts only removed indexes strictly below n; an index equal to a removed one cannot
        // remain, since each was replaced by par_held above.
        const int before = static_cast<int>(std::count_if(gone.begin(), gone.end(), [&](int g) { return g < n; }));
        n -= before;
    };
    for (int i = 0; i < ntheo; ++i) {
        for (int k = 0; k < 6; ++k)
            lowered(points[i].n1[k]);
    }
    for (int q = 0; q < ncam; ++q) {
        for (int k = 0; k < camera[q].npar && k < 10; ++k)
            lowered(camera[q].n1[k]);
    }
    for (int l = 0; l < nlump; ++l) {
        for (int j = 0; j < lumps[l].ntime - 1; ++j)
            lowered(lumps[l].n1[j]);
    }
    // Only the second block shrinks; nunk is rebuilt from it so the rank check and tableau sizes
    // in prepare see the reduced count.
    nunk2 -= c;
    nunk = nunk1 + nunk2;
    if (dbg)
        dbg.nuisance_removed(c);
}

// Returns one root weight per row, in the order the assembly builds the weighted rows: distances,
// height differences, horizontal then vertical directions not on the axis, azimuths, height
// conditions, then weighted coordinates. prepare copies w[i] into t[i] by position, so this order
// must match the build order.
std::vector<double> simplex::row_weights()
{
    std::vector<double> w;
    for (int i = 0; i < ndist; ++i)
        w.push_back(rootweight(sig0_dist, dist[i].sval));
    for (int i = 0; i < ndifh; ++i)
        w.push_back(rootweight(sig0_difh, difh[i].sval));
    // The skip flags are rebuilt on every call, one per direction, and record which directions get
    // no row.
    skip1_.assign(static_cast<std::size_t>(ndir1), 0);
    for (int i = 0; i < ndir1; ++i) {
        skip1_[static_cast<std::size_t>(i)] = onaxis(angle_horizontal, i);
        if (!skip1_[static_cast<std::size_t>(i)])
            w.push_back(rootweight(sig0_dir1, dir1[i].sval));
    }
    skip2_.assign(static_cast<std::size_t>(ndir2), 0);
    for (int i = 0; i < ndir2; ++i) {
        skip2_[static_cast<std::size_t>(i)] = onaxis(angle_vertical, i);
        if (!skip2_[static_cast<std::size_t>(i)])
            w.push_back(rootweight(sig0_dir2, dir2[i].sval));
    }
    for (int i = 0; i < naz; ++i)
        w.push_back(rootweight(sig0_az, az[i].sval));
    if (nheight > 0) {
        for (int i = 0; i < npt; ++i) {
            if (points[i].defdatum[2] == datum_height)
                w.push_back(conditionweight);
        }
    }
    // Weighted coordinates give rows only when icon is below 2, and only for components that are
    // free parameters.
    if (nweight > 0 && icon < 2) {
        auto sw = [](double sigma) { return rootweight(1.0, sigma); };
        for (int i = 0; i < npt; ++i) {
            const stru_pt& p = points[i];
            for (int k = 0; k < 3; ++k) {
                if (p.defdatum[k] == datum_weighted && p.n0[k] >= par_first)
                    w.push_back(sw(p.sxpt[k]));
                // Stations also carry weighted parameters: defdatum[3 + k] pairs with n1[k] and
                // sxex[k].
                if (i < ntheo && p.defdatum[3 + k] == datum_weighted && p.n1[k] >= par_first)
                    w.push_back(sw(p.sxex[k]));
            }
            // The seventh datum flag pairs with n1[3] and sxex[3].
            if (i < ntheo && p.defdatum[6] == datum_weighted && p.n1[3] >= par_first)
                w.push_back(sw(p.sxex[3]));
        }
    }
    return w;
}

int simplex::allocate_tableau(int m)
{
    // Rows are at least nunk and at least one, so the per-row arrays cover the basis even when m
    // is smaller. Columns are one per unknown, with a minimum of one.
    const std::size_t rows = static_cast<std::size_t>(std::max(std::max(m, nunk), 1));
    ncols_ = std::max(nunk, 1);
    matrix = static_cast<double**>(std::calloc(rows, sizeof(double*)));
    t = static_cast<double*>(std::calloc(rows, sizeof(double)));
    bestpd = static_cast<double*>(std::calloc(rows, sizeof(double)));
    delta = static_cast<double*>(std::calloc(rows, sizeof(double)));
    cost = static_cast<double*>(std::calloc(static_cast<std::size_t>(ncols_), sizeof(double)));
    jpt1 = static_cast<int*>(std::calloc(static_cast<std::size_t>(ncols_), sizeof(int)));
    jbas = static_cast<int*>(std::calloc(rows, sizeof(int)));
    if (!matrix || !t || !bestpd || !delta || !cost || !jpt1 || !jbas) {
        std::fprintf(fout, "pb with matrix or others\n");
        return -1;
    }
    // Only the first m rows get storage; the rest stay null from calloc. Each row is zero-filled,
    // so build's += starts from zero.
    for (int i = 0; i < m; ++i) {
        matrix[i] = static_cast<double*>(std::calloc(static_cast<std::size_t>(ncols_), sizeof(double)));
        if (!matrix[i]) {
            std::fprintf(fout, "pb with matrix when i=%d\n", i);
            return -1;
        }
        // mrows_ counts the rows actually allocated, so a failure part way through leaves a count
        // of exactly the rows to release.
        mrows_ = i + 1;
    }
    return 0;
}

int simplex::prepare()
{
    if (dbg)
        list_observations();
    // Removing the nuisance parameters comes first, so nunk is already reduced for the rank check
    // and the allocation.
    if (nlump > 0)
        remove_nuisance();
    centre();

    const std::vector<double> w = row_weights();
    nknown = static_cast<int>(w.size());
    // Lump conditions (at most four per transformed epoch) and image
    // coordinate pairs come last; their rows bring their own scale.
    int extra = 2 * nobsuv;
    // Each transformed epoch adds four rows. For example, a lump with ntime 3 gives 8, and nobsuv
    // 5 gives 10, so extra is 18.
    for (int l = 0; l < nlump; ++l)
        extra += 4 * std::max(lumps[l].ntime - 1, 0);
    nrows = nknown + extra;

    // The corrections are read from the basis: an L1 solution needs at least
    // as many observation rows as free parameters.
    if (nrows < nunk - nunk3) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "The L1 solution needs at least %d observations, this network has %d",
                      nunk - nunk3, nrows);
        std::fprintf(fout, "\n%s\n", buf);
        pfb->feedback(buf);
        return -1;
    }

    // The tableau gets nunk3 rows beyond the observation rows.
    const int m = nrows + nunk3;
    if (allocate_tableau(m) != 0)
        return -1;
    for (int i = 0; i < m; ++i)
        t[i] = i < nknown ? w[static_cast<std::size_t>(i)] : 1.0;
    for (int i = 0; i < m; ++i)
        bestpd[i] = t[i];

    if (nunk3 > 0) {
        // N is singular without the datum conditions: no redundancy numbers.
        std::fprintf(fout, "\nBalancing of the observations is not available for a free network\n");
    } else if (pfb->decision("Do you want to balance the observations?", "Simplex Choice") != 0) {
        if (balance() < 0)
            return -1;
    }
    // weights_ and balanced_ keep the root weights and the possibly balanced ones, one entry per
    // tableau row.
    weights_.assign(t, t + m);
    balanced_.assign(bestpd, bestpd + m);
    passed_ = false;
    // Resetting nobs makes the next build write row 0.
    nobs = 0;
    overflow = 0;
    return 0;
}

void simplex::build(int count1, int count2, double r)
{
    // While misclosures are being collected, only the misclosure is kept and no row is written.
    if (misclosures_) {
        misclosures_->push_back(r);
        return;
    }
    const int k = nobs;
    // Room was made for every row the assembly builds; one more would be a
    // miscount, and is refused rather than written outside the table.
    if (k >= nrows) {
        ++overflow;
        return;
    }
    // The coefficient arrays are 1-based; a single index out of range rejects the whole row
    // without advancing nobs.
    for (int a = 1; a <= count1; ++a) {
        if (ia1[a] < 0 || ia1[a] >= nunk) {
            ++overflow;
            return;
        }
    }
    for (int a = 1; a <= count2; ++a) {
        if (ia2[a] < 0 || nunk1 + ia2[a] >= nunk) {
            ++overflow;
            return;
        }
    }
    double w = t[k];
    // Unweighted rows are scaled by their largest coefficient. For example, coefficients 0.5 and
    // -2.0 give w = 2. An all-zero row keeps scale 1.
    if (k >= nknown) {
        w = 0.0;
        for (int a = 1; a <= count1; ++a)
            w = std::max(w, std::fabs(va1[a]));
        for (int a = 1; a <= count2; ++a)
            w = std::max(w, std::fabs(va2[a]));
        if (w == 0.0)
            w = 1.0;
        t[k] = bestpd[k] = w;
    }
    double sign = 1.0;
    r /= w;
    // The right-hand side is kept non-negative, and the sign chooses which basis column starts for
    // the row. With r = -3 and w = 2, r becomes 1.5, sign is -1, jbas is 2*nunk + k, and the
    // coefficients enter as -0.25 and +1.0.
    if (r >= 0.0) {
        jbas[k] = 2 * nunk + nrows + k;
    } else {
        r = -r;
        sign = -1.0;
        jbas[k] = 2 * nunk + k;
    }
    double* row = matrix[k];
    for (int a = 1; a <= count1; ++a)
        row[ia1[a]] += sign * va1[a] / w;
    // Second-block coefficients sit after the nunk1 first-block columns. Repeated indexes add up.
    for (int a = 1; a <= count2; ++a)
        row[nunk1 + ia2[a]] += sign * va2[a] / w;
    delta[k] = r;
    ++nobs;
}
