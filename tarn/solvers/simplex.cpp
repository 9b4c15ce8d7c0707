// The tableau operations of the L1 solver and its three phases.
#include "simplex.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Below this a tableau entry, a pivot factor or a reduced cost is zero.
constexpr double tiny = 1e-10;

} // namespace

// Frees everything the solver holds, by way of clean(), so an explicit clean() before destruction
// frees nothing twice.
simplex::~simplex()
{
    clean();
}

void simplex::clean()
{
    // The rows are freed through the row array, so this has to come before the array itself is
    // released; a null array means no rows were ever allocated.
    if (matrix) {
        for (int i = 0; i < mrows_; ++i)
            std::free(matrix[i]);
    }
    // With the count at zero and the array null, a second call to clean() walks no rows.
    mrows_ = 0;
    // Each pointer is nulled once freed, and std::free on a null pointer does nothing, so clean()
    // may run any number of times.
    auto release = [](auto*& p) {
        std::free(p);
        p = nullptr;
    };
    release(matrix);
    // The residual report of a run cut short leaves its histogram tables.
    for (double** d : {&bestpd, &t, &delta, &cost, &xhisto, &yhisto})
        release(*d);
    for (int** i : {&jpt1, &jbas, &table, &tabdist, &tabdifh, &tabdir1, &tabdir2, &tabaz, &tabgps1, &tabgps2, &tabgps3})
        release(*i);
}

void simplex::titletype()
{
    std::fprintf(fout, "\n\nSimplex solution\n");
    std::fprintf(fout, "Version 0.0\n");
    istat = -1;
}

void simplex::initialize()
{
    if (passed_) {
        // Another pass builds its tableau afresh.
        const int m = static_cast<int>(weights_.size());
        // Every row the table was allocated with is cleared across all ncols_ columns, not only
        // the rows the last pass used.
        for (int i = 0; i < mrows_; ++i)
            std::memset(matrix[i], 0, sizeof(double) * static_cast<std::size_t>(ncols_));
        for (int i = 0; i < m; ++i) {
            // The weights and balanced weights kept from the first build are restored, because
            // take_solution overwrote t with basis values and first_costs rescaled bestpd.
            t[i] = weights_[static_cast<std::size_t>(i)];
            bestpd[i] = balanced_[static_cast<std::size_t>(i)];
            delta[i] = 0.0;
        }
        nobs = 0;
        overflow = 0;
        c0 = 0.0;
    }
    // Column j starts out holding variable j, the positive part of parameter j.
    for (int j = 0; j < nunk; ++j)
        jpt1[j] = j;
}

method::pass simplex::check_pass()
{
    // At the coordinates the pass reached, each row's misclosure is what
    // its linearised residual said, up to the terms the linearisation
    // leaves out: less than the row's sigma where it holds.
    std::vector<double> now;
    // quiet_normalize fills the local vector through this pointer, and the pointer is cleared
    // again before the vector goes out of scope.
    misclosures_ = &now;
    const bool assembled = quiet_normalize();
    // errno is read at once, before the string and output calls below can change it.
    const int error = errno;
    misclosures_ = nullptr;
    if (!assembled) {
        const std::string why =
            std::string("the L1 solution cannot be checked against its observations: ") + std::strerror(error);
        unfit("resolution", why.c_str());
        return pass::unchecked;
    }
    double worst = 0.0;
    // Only rows present both in the new assembly and in the pass's linearised residuals are
    // compared.
    const std::size_t rows = std::min(now.size(), linear_.size());
    for (std::size_t k = 0; k < rows; ++k)
        worst = std::fmax(worst, std::fabs(now[k] + linear_[k]));
    if (worst > 1.0) {
        std::fprintf(
            fout, "\nAt this solution an observation differs from its linearised residual by %.3lf times its sigma\n",
            worst);
        return pass::fails;
    }
    // The residuals the pass listed are the run's last: read as the
    // misclosures at these coordinates, they must hold to well under their
    // last printed digit, whatever the convergence limit let through.
    bool listed = true;
    each_listed([](kindno) {},
                [&](measure&, kindno kind, int row) {
                    const std::size_t k = static_cast<std::size_t>(row);
                    if (k >= rows)
                        return;
                    // The unweighted residual plus the misclosure at these coordinates, which
                    // should be close to zero.
                    const double d = matrix[row][0] + now[k] / weights_[k];
                    // Written as a negated test so that a NaN also marks the listing as failing.
                    if (!(std::fabs(shown_residual(kind, d)) <= 0.1 * residual_digit))
                        listed = false;
                });
    return listed ? pass::holds : pass::fails;
}

void simplex::buildgps(int, int*, double*)
{
    std::fprintf(fout, "buildgps in simplex TO DO\n");
}

void simplex::where(int v, int* pair, int* kind, int* index) const
{
    // Variable numbers run as follows: positive parts of the parameters, then their negative
    // parts, then positive residuals, then negative residuals (nobs each), then the artificial
    // variables. pair is the complement and index the parameter, observation or artificial. With
    // nunk 3 and nobs 5, v 7 is kind 3 with pair 12 and index 1.
    if (v < nunk) {
        *kind = 1;
        *pair = v + nunk;
        *index = v;
    } else if (v < 2 * nunk) {
        *kind = 2;
        *pair = v - nunk;
        *index = v - nunk;
    } else if (v < 2 * nunk + nobs) {
        *kind = 3;
        *pair = v + nobs;
        *index = v - 2 * nunk;
    } else if (v < 2 * (nunk + nobs)) {
        *kind = 4;
        *pair = v - nobs;
        *index = v - 2 * nunk - nobs;
    } else {
        *kind = 5;
        *pair = -1;
        *index = v - 2 * (nunk + nobs);
    }
}

void simplex::finish_free()
{
    const int N = nobs;
    // The nunk3 datum rows follow the observation rows. Each has a zero right side and weight 1.
    for (int j = 0; j < nunk3; ++j) {
        std::memset(matrix[N + j], 0, sizeof(double) * static_cast<std::size_t>(ncols_));
        delta[N + j] = 0.0;
        t[N + j] = bestpd[N + j] = 1.0;
    }
    for (int i = 0; i < npt; ++i) {
        const stru_pt& p = points[i];
        // An entry only for the coordinates that take part in the datum.
        auto put = [&](int row, int k, double v) {
            // Only free coordinates whose datum flag is datum_in get an entry.
            if (p.n0[k] >= par_first && p.defdatum[k] == datum_in)
                matrix[N + row][p.n0[k]] = v;
        };
        // Offsets from the centroid give, row by row, the linearised translation, rotation and
        // scale of these coordinates.
        const double dx = p.xpt[0] - centroid[0], dy = p.xpt[1] - centroid[1], dz = p.xpt[2] - centroid[2];
        if (dim == 1) {
            // In one dimension the only datum row is the height shift.
            put(0, 2, 1.0);
        } else if (dim == 2) {
            put(0, 0, 1.0);
            put(1, 1, 1.0);
            put(2, 0, -dy);
            put(2, 1, dx);
            // With four datum rows in the plane, the fourth row fixes the scale.
            if (nunk3 == 4) {
                put(3, 0, dx);
                put(3, 1, dy);
            }
        } else {
            put(0, 0, 1.0);
            put(1, 1, 1.0);
            put(2, 2, 1.0);
            // Six or seven rows in space cover three shifts, three rotations and, with seven, the
            // scale. Four or five cover a rotation about the third axis and, with five, a scale.
            if (nunk3 >= 6) {
                put(3, 1, -dz);
                put(3, 2, dy);
                put(4, 0, dz);
                put(4, 2, -dx);
                put(5, 0, -dy);
                put(5, 1, dx);
                if (nunk3 == 7) {
                    put(6, 0, dx);
                    put(6, 1, dy);
                    put(6, 2, dz);
                }
            } else if (nunk3 >= 4) {
                put(3, 0, -dy);
                put(3, 1, dx);
                if (nunk3 == 5) {
                    put(4, 0, dx);
                    put(4, 1, dy);
                    put(4, 2, dz);
                }
            }
        }
    }
}

int simplex::search1(int m, int n, int* var, int* col)
{
    return search(m, n, var, col, nullptr);
}

int simplex::search2(int m, int n, int* var, int* col, int* iobsout)
{
    return search(m, n, var, col, iobsout);
}

int simplex::search_smallest(int m, int n, int* var, int* col)
{
    int result = -1;
    double best = 0.0;
    // Only residual columns are candidates. The column whose entering variable, or whose
    // complement, has the lowest number wins among those that lower the objective; choosing the
    // lowest number keeps the exchanges from cycling.
    for (int j = 0; j < n; ++j) {
        int pair, kind, index;
        where(jpt1[j], &pair, &kind, &index);
        if (kind != 3 && kind != 4)
            continue;
        if (cost[j] > tiny && (result == -1 || jpt1[j] < *var)) {
            result = 1;
            best = cost[j];
            *var = jpt1[j];
            *col = j;
        }
        // The complement's reduced cost is −cost minus twice the row weight. For example, cost
        // −1.4 and weight 0.5 give 0.4, so the complement would enter.
        const double calt = -cost[j] - 2.0 * bestpd[index];
        if (calt > tiny && (result == -1 || pair < *var)) {
            result = 2;
            best = calt;
            *var = pair;
            *col = j;
        }
    }
    // Only a complement needs the column negated before it enters.
    if (result == 2)
        complement(m, *col, *var, best);
    return result;
}

int simplex::search(int m, int n, int* var, int* col, int* iobsout)
{
    // Once a pass has switched to the smallest rule, it keeps that rule to the end of the phase.
    if (iobsout != nullptr && smallest)
        return search_smallest(m, n, var, col);
    // Parameters are free in sign; a residual's complement also pays for
    // the residual's own weight twice.
    const bool residuals = iobsout != nullptr;
    auto discarded = [&](int v, int j) {
        if (!residuals || iobsout[v] == 0)
            return false;
        if (dbg)
            dbg.simplex_discarded(jpt1[j]);
        return true;
    };
    double best = 0.0;
    int result = -1;
    for (int j = 0; j < n; ++j) {
        int pair, kind, index;
        where(jpt1[j], &pair, &kind, &index);
        // Phase 1 looks only at parameter columns, phase 2 only at residual columns.
        if (residuals ? (kind != 3 && kind != 4) : (kind != 1 && kind != 2))
            continue;
        double c = cost[j];
        // The largest positive reduced cost wins. Once a column's own variable is chosen, its
        // complement is not weighed against it.
        if (c > best && !discarded(jpt1[j], j)) {
            result = 1;
            best = c;
            *var = jpt1[j];
            *col = j;
            continue;
        }
        // A reduced cost below tiny is stored as zero, so it cannot be picked later on rounding
        // noise.
        if (std::fabs(c) < tiny) {
            cost[j] = 0.0;
            c = 0.0;
            if (dbg && !residuals)
                dbg.simplex_cost_zero(j);
        }
        // A parameter's complement costs just −c, since parameters carry no weight in the
        // objective.
        double calt = -c;
        if (residuals) {
            calt -= 2.0 * bestpd[index];
            if (calt != 0.0 && std::fabs(calt) < tiny) {
                calt = 0.0;
                if (dbg)
                    dbg.simplex_calt_zero(j);
            }
        }
        if (calt > best && !discarded(pair, j)) {
            result = 2;
            best = calt;
            *var = pair;
            *col = j;
        }
    }
    // Discarding a variable for good may stop short of the minimum: when
    // only discarded ones still lower the objective, they come back under
    // the smallest rule.
    if (residuals && result == -1) {
        // The scan stops at the first residual column that still improves the objective; if none
        // does, −1 reports the minimum.
        for (int j = 0; j < n && !smallest; ++j) {
            int pair, kind, index;
            where(jpt1[j], &pair, &kind, &index);
            if ((kind == 3 || kind == 4) && (cost[j] > tiny || -cost[j] - 2.0 * bestpd[index] > tiny))
                smallest = true;
        }
        if (smallest)
            return search_smallest(m, n, var, col);
    }
    if (result == 2)
        complement(m, *col, *var, best);
    return result;
}

void simplex::complement(int m, int col, int var, double value)
{
    // Negating the column turns it into the column of the pair variable, which is the variable's
    // negative.
    for (int i = 0; i < m; ++i)
        matrix[i][col] = -matrix[i][col];
    cost[col] = value;
    // The column holds the complement now, whether or not it enters.
    jpt1[col] = var;
}

int simplex::block(int m, int, int col)
{
    double best = 1e20;
    int row = -2;
    for (int i = 0; i < m; ++i) {
        // Rows whose basis holds a parameter never block, because parameters are free in sign.
        if (jbas[i] < 2 * nunk)
            continue;
        const double a = matrix[i][col];
        if (a <= 0.0)
            continue;
        // A ratio above 1e20 is never taken, so a column with only such ratios counts as unbounded
        // (−2).
        const double ratio = delta[i] / a;
        // Under the smallest rule, ties keep the row with the lower basis variable; otherwise the
        // later row wins a tie.
        if (smallest && ratio == best && row >= 0 && jbas[i] > jbas[row])
            continue;
        if (ratio <= best) {
            best = ratio;
            row = i;
        }
    }
    return row;
}

void simplex::exchange(int m, int n, int var, int col, int row)
{
    double* pr = matrix[row];
    // block picks only positive entries, so p is positive and the pivot row's right side stays
    // nonnegative.
    const double p = pr[col];
    for (int i = 0; i < m; ++i) {
        if (i == row)
            continue;
        double* a = matrix[i];
        if (a[col] == 0.0)
            continue;
        const double f = a[col] / p;
        // A row whose factor is below tiny is left unchanged, including its pivot-column entry.
        if (std::fabs(f) <= tiny) {
            if (dbg)
                dbg.simplex_exchange_skip(i, col);
            continue;
        }
        for (int j = 0; j < n; ++j)
            a[j] -= f * pr[j];
        // In this exchange form, the pivot column takes −f in each row and 1/p in the pivot row.
        a[col] = -f;
        delta[i] -= f * delta[row];
    }
    for (int j = 0; j < n; ++j)
        pr[j] /= p;
    pr[col] = 1.0 / p;
    delta[row] /= p;
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            const double a = std::fabs(matrix[i][j]);
            // Entries left next to zero by the exchange are flushed, so rounding cannot later
            // supply a pivot or a ratio.
            if (a > 0.0 && a < tiny) {
                matrix[i][j] = 0.0;
                if (dbg)
                    dbg.simplex_exchange_zero(i, j);
            }
        }
    }
    for (int i = 0; i < m; ++i) {
        // Right sides must stay nonnegative. A row whose right side turned negative is multiplied
        // by −1, and its basis variable becomes its complement.
        if (delta[i] >= 0.0)
            continue;
        if (dbg)
            dbg.simplex_turn(i, delta[i]);
        delta[i] = -delta[i];
        for (int j = 0; j < n; ++j)
            matrix[i][j] = -matrix[i][j];
        int pair, kind, index;
        where(jbas[i], &pair, &kind, &index);
        // An artificial variable has no complement: its row is an equality,
        // which holds with either sign.
        if (pair >= 0)
            jbas[i] = pair;
    }
    const double c = cost[col];
    // Zeroing first makes the pivot column's reduced cost end up as −c/p, the leaving variable's
    // cost.
    cost[col] = 0.0;
    for (int j = 0; j < n; ++j)
        cost[j] -= c * pr[j];
    // The objective moves by the reduced cost times the entering variable's value.
    c0 += c * delta[row];
    // The leaving variable takes the pivot column and the entering one takes the row.
    jpt1[col] = jbas[row];
    jbas[row] = var;
}

int simplex::loop(int phase, int m, int n, int limit, int* iobsout)
{
    int pivots = 0;
    for (;;) {
        // Returns −3 at the pivot cap, −1 at the optimum, or −2 when no row bounds the entering
        // column.
        if (pivots >= limit)
            return -3;
        int var = -1, col = -1;
        const int s = phase == 2 ? search2(m, n, &var, &col, iobsout) : search1(m, n, &var, &col);
        if (s == -1)
            return -1;
        const int row = block(m, n, col);
        if (row == -2)
            return -2;
        // The leaving variable is marked so that search2 will not let it enter again.
        if (phase == 2)
            iobsout[jbas[row]] = 1;
        ++pivots;
        // The cost printed is the objective before this exchange.
        std::fprintf(fout, "iter %4d  new %4d  old %4d    cost %15.6lf\n", pivots, var, jbas[row], c0);
        exchange(m, n, var, col, row);
    }
}

int simplex::dropartificial(int m, int n)
{
    // For each artificial variable, the rightmost column holding one is removed by shifting the
    // later columns left. If an artificial is still in the basis no such column exists, and −3 is
    // returned.
    for (int k = 0; k < nunk3; ++k) {
        int found = -1;
        for (int j = n - 1; j >= 0 && found < 0; --j) {
            int pair, kind, index;
            where(jpt1[j], &pair, &kind, &index);
            if (kind == 5)
                found = j;
        }
        if (found < 0)
            return -3;
        for (int j = found; j + 1 < n; ++j) {
            for (int i = 0; i < m; ++i)
                matrix[i][j] = matrix[i][j + 1];
            jpt1[j] = jpt1[j + 1];
            cost[j] = cost[j + 1];
        }
        --n;
    }
    return n;
}

void simplex::phaseend(int phase, int res)
{
    char buf[64];
    // The message is cut to fit 64 characters.
    std::snprintf(buf, sizeof buf, "end of of phase %d with res=%d", phase, res);
    std::fprintf(fout, "%s\n", buf);
    pfb->feedback(buf);
}

int simplex::artificial_phase(int m, int n)
{
    finish_free();
    // Each datum row starts with its own artificial variable in the basis.
    for (int j = 0; j < nunk3; ++j)
        jbas[nobs + j] = 2 * (nunk + nobs) + j;
    c0 = 0.0;
    // The datum rows have weight 1 and right side 0, so each column's cost sums its datum entries
    // and the objective starts at zero.
    for (int j = 0; j < n; ++j) {
        cost[j] = 0.0;
        for (int i = nobs; i < m; ++i)
            cost[j] += matrix[i][j] * bestpd[i];
    }
    std::fprintf(fout, "\nSimplex loop for artificial variables\n");
    if (dbg) {
        writetable();
        debugsimplex(m, n);
    }
    // Each pivot brings in a parameter, so nunk3 pivots are enough to drive out every artificial.
    phaseend(0, loop(0, m, n, nunk3, nullptr));
    return dropartificial(m, n);
}

void simplex::first_costs(int m, int n)
{
    // Weights are scaled so the largest is 1; P starts at 1, so weights all below 1 stay as they
    // are. For example, 0.5 and 4 become 0.125 and 1.
    double P = 1.0;
    for (int i = 0; i < m; ++i)
        P = std::fmax(P, bestpd[i]);
    for (int i = 0; i < m; ++i)
        bestpd[i] /= P;
    // Only rows that hold a residual count in the objective; a datum row
    // holds a parameter by now, whose size is no cost.
    auto counts = [&](int i) { return jbas[i] >= 2 * nunk && jbas[i] < 2 * (nunk + nobs); };
    c0 = 0.0;
    for (int i = 0; i < m; ++i) {
        if (counts(i))
            c0 -= delta[i] * bestpd[i];
    }
    for (int j = 0; j < n; ++j) {
        cost[j] = 0.0;
        for (int i = 0; i < m; ++i) {
            if (counts(i))
                cost[j] += matrix[i][j] * bestpd[i];
        }
    }
}

int simplex::take_solution(int m)
{
    // The rows' weights, before the basis values take their place.
    std::vector<double> weight(t, t + nobs);
    // Basis variables carry their values, the others are 0.
    for (int i = 0; i < m; ++i) {
        // t and delta are reused: t keeps the basis values, delta becomes the parameter
        // corrections by parameter number, and column 0 becomes the residual by observation.
        t[i] = delta[i];
        delta[i] = 0.0;
        // Column 0 is cleared in every row before any residual is written, so that observations
        // whose residual is nonbasic read 0.
        matrix[i][0] = 0.0;
    }
    for (int i = 0; i < m; ++i) {
        int pair, kind, index;
        where(jbas[i], &pair, &kind, &index);
        switch (kind) {
        case 1: delta[index] = t[i]; break;
        case 2: delta[index] = -t[i]; break;
        case 3: matrix[index][0] = t[i]; break;
        case 4: matrix[index][0] = -t[i]; break;
        default: break;
        }
    }
    linear_.resize(static_cast<std::size_t>(nobs));
    // Weighted, as check_pass compares them with the weighted misclosures.
    for (int k = 0; k < nobs; ++k)
        linear_[static_cast<std::size_t>(k)] = matrix[k][0] * weight[static_cast<std::size_t>(k)];
    // The next initialize() rebuilds the table from the stored weights.
    passed_ = true;
    bool finite = std::isfinite(c0);
    for (int i = 0; i < m; ++i)
        finite = finite && std::isfinite(delta[i]) && std::isfinite(matrix[i][0]);
    if (!finite) {
        unfit("resolution", "the L1 solution is not finite");
        return -3;
    }
    // A correction wider than its field would run into its neighbours.
    for (int i = 0; i < npt; ++i) {
        const stru_pt& p = points[i];
        for (int k = 0; k < 3; ++k) {
            char field[64];
            // More than 15 characters means the field overflows. For example, a correction of 1e9
            // prints as 17 characters.
            if (p.n0[k] >= par_first && std::snprintf(field, sizeof field, "%15.6lf", delta[p.n0[k]]) > 15) {
                char what[96];
                std::snprintf(what, sizeof what, "the correction of coordinate %d of %s does not fit the listing",
                              k + 1, p.namept);
                unfit("resolution", what);
                return -3;
            }
        }
    }
    std::fprintf(fout, "\n\nCorrections to unknowns\n");
    for (int i = 0; i < npt; ++i) {
        const stru_pt& p = points[i];
        std::fprintf(fout, "%8s", p.namept);
        for (int k = 0; k < 3; ++k)
            std::fprintf(fout, "%15.6lf", p.n0[k] >= par_first ? delta[p.n0[k]] : 0.0);
        // The first ntheo points also list the four corrections numbered after nunk1.
        if (i < ntheo) {
            std::fprintf(fout, "\n%8s", " ");
            for (int k = 0; k < 4; ++k)
                std::fprintf(fout, "%15.6lf", p.n1[k] >= par_first ? delta[nunk1 + p.n1[k]] : 0.0);
        }
        std::fprintf(fout, "\n");
    }
    return 0;
}

int simplex::resolution()
{
    if (overflow > 0) {
        std::fprintf(fout, "\n%ld observation rows found no place in the simplex table\n", overflow);
        return -3;
    }
    // A nonzero result from dependency() is passed on unchanged.
    if (const int d = dependency(); d != 0)
        return d;
    // The complements of the residuals are numbered after the rows built.
    for (int k = 0; k < nobs; ++k) {
        // Complements were numbered after nrows built rows, and they move down to follow nobs.
        // With nunk 4, nrows 10 and nobs 8, variable 21 becomes 19, the complement of residual 3.
        if (jbas[k] >= 2 * nunk + nrows)
            jbas[k] -= nrows - nobs;
    }
    // The table has one row per observation plus one per datum condition, and one column per
    // parameter.
    const int m = nobs + nunk3;
    int n = nunk;
    if (nunk3 > 0) {
        n = artificial_phase(m, n);
        if (n < 0)
            return -3;
    }

    // Phase 1: the parameters enter the basis.
    first_costs(m, n);
    std::fprintf(fout, "\nSimplex loop first step\n");
    if (dbg) {
        writetable();
        debugsimplex(m, n);
    }
    // The artificial phase already brought in nunk3 parameters, so at most nunk − nunk3 pivots
    // remain.
    phaseend(1, loop(1, m, n, nunk - nunk3, nullptr));

    // Phase 2: residuals exchanged. Every variable number that can leave the
    // basis has its mark, artificial ones included.
    const int nvar = 2 * (nobs + nunk) + nunk3;
    // The marks start at zero, meaning no variable has been discarded yet.
    int* iobsout = static_cast<int*>(std::calloc(static_cast<std::size_t>(nvar), sizeof(int)));
    if (!iobsout) {
        std::fprintf(fout, "pb with allocation of iobsout\n");
        return -8;
    }
    std::fprintf(fout, "\nSimplex loop second step\n");
    if (dbg) {
        writetable();
        debugsimplex(m, n);
    }
    // Every exchange under the discarding rule discards a variable of its
    // own, so that rule ends within nvar exchanges; the smallest rule that
    // follows cannot cycle. The cap only guards the run: the minimum may
    // need many more exchanges than there are redundant observations.
    smallest = false;
    const int res2 = loop(2, m, n, cap2 > 0 ? cap2 : nvar + 50 * (m + n), iobsout);
    // Reset so that a later pass starts with the largest-cost rule.
    smallest = false;
    std::free(iobsout);
    phaseend(2, res2);
    if (res2 == -3) {
        unfit("resolution", "the L1 minimum was not reached");
        return -3;
    }

    if (take_solution(m) != 0)
        return -3;
    listresiduals();
    return 0;
}

template <class Heading, class Row>
void simplex::each_listed(Heading heading, Row row)
{
    // k follows the order the rows were built in: distances, height differences, then both
    // direction kinds without their skipped entries. So k is each observation's tableau row.
    int k = 0;
    auto kindlist = [&](measure* obs, int n, const std::vector<char>* skip, kindno kind) {
        if (n <= 0)
            return;
        heading(kind);
        for (int i = 0; i < n; ++i) {
            if (skip && (*skip)[static_cast<std::size_t>(i)])
                continue;
            row(obs[i], kind, k++);
        }
    };
    kindlist(dist, ndist, nullptr, kind_dist);
    kindlist(difh, ndifh, nullptr, kind_difh);
    kindlist(dir1, ndir1, &skip1_, kind_dir1);
    kindlist(dir2, ndir2, &skip2_, kind_dir2);
}

double simplex::shown_residual(kindno kind, double v) const
{
    const kindangle a = obskinds[kind].angle;
    // For angles, this is the same conversion outlier listing applies to a residual.
    return a != angle_length ? toraw(a, 0, toraw(a, 2, v)) : v;
}

void simplex::listresiduals()
{
    // Under the statistics' headings of the kind table.
    each_listed([&](kindno kind) { std::fprintf(fout, "%s", obskinds[kind].heading); },
                [&](measure& o, kindno kind, int row) {
                    const bool angle = obskinds[kind].angle != angle_length;
                    // The converted 0.05 for angles and 0.01 for lengths are the sizes above which
                    // a residual gets a star.
                    const double limit = angle ? pproject->rawtoh(2, 0.05) : 0.01;
                    // A row the assembly did not build has no residual.
                    const double v = row < nobs ? matrix[row][0] : 0.0;
                    o.res = v;
                    std::fprintf(fout, "%s %s  %10.6lf %c\n", o.pt1->namept, o.pt2->namept, shown_residual(kind, v),
                                 std::fabs(v) > limit ? '*' : ' ');
                });
}

// ------------------------------------------------------------ debug listings

void simplex::writetable()
{
    std::fprintf(fout, "\nTable of Simplex unknowns\n\n");
    for (int i = 0; i < npt; ++i) {
        const stru_pt& p = points[i];
        for (int k = 0; k < 3; ++k) {
            // Each parameter has two variable numbers: its positive part, and its negative part
            // nunk later.
            if (p.n0[k] != par_held)
                std::fprintf(fout, "%8s coordinate %1d %15d %4d\n", p.namept, k + 1, p.n0[k], p.n0[k] + nunk);
        }
    }
    for (int i = 0; i < ntheo; ++i) {
        const stru_pt& p = points[i];
        for (int k = 0; k < 3; ++k) {
            if (p.n1[k] != par_held)
                std::fprintf(fout, "%8s rotation %1d %17d %4d\n", p.namept, k + 1, nunk1 + p.n1[k],
                             nunk1 + p.n1[k] + nunk);
        }
    }
    int row = 0;
    auto kindlist = [&](const measure* obs, int n, const std::vector<char>* skip, const char* label) {
        for (int i = 0; i < n; ++i) {
            if (skip && (*skip)[static_cast<std::size_t>(i)])
                continue;
            // A residual's variable is numbered after the 2·nunk parameter variables, with its
            // complement nobs later.
            const int v = 2 * nunk + row++;
            std::fprintf(fout, "%8s %8s   %s %8d %4d\n", obs[i].pt1->namept, obs[i].pt2->namept, label, v,
                         v + nobs);
        }
    };
    kindlist(dist, ndist, nullptr, "distance");
    kindlist(difh, ndifh, nullptr, "height d");
    kindlist(dir1, ndir1, &skip1_, "horiz   ");
    kindlist(dir2, ndir2, &skip2_, "verti   ");
}

void simplex::debugsimplex(int m, int n)
{
    std::fprintf(fout, "\n*** debugsimplex info ***\n");
    std::fprintf(fout, "\nRHS    global cost=%15.5lf\n", c0);
    for (int i = 0; i < m; ++i)
        std::fprintf(fout, "%3d%19.5lf%19.5lf%12d\n", i, delta[i], bestpd[i], jbas[i]);
    std::fprintf(fout, "cost line part N+\n");
    for (int j = 0; j < n; ++j)
        std::fprintf(fout, "%3d%19.5lf%12d\n", j, cost[j], jpt1[j]);
    std::fprintf(fout, "matrix part N+\n");
    auto blockof = [&](int from, int width) {
        std::fprintf(fout, "%3s", " ");
        for (int j = from; j < from + 7; ++j)
            std::fprintf(fout, "%9d", j);
        std::fprintf(fout, "\n");
        for (int i = 0; i < m; ++i) {
            std::fprintf(fout, "%5d", i);
            for (int j = from; j < from + width; ++j)
                std::fprintf(fout, "%9.3lf", matrix[i][j]);
            std::fprintf(fout, "\n");
        }
    };
    int j = 0;
    // Full blocks of seven columns come first, then a shorter block for the remainder.
    for (; j + 7 <= n; j += 7)
        blockof(j, 7);
    if (n % 7 != 0)
        blockof(j, n % 7);
    std::fprintf(fout, "\n*** end of debugsimplex ***\n\n");
}
