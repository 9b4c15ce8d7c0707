// The precision section of the listing: standard deviations of the adjusted
// coordinates with the standard ellipse of every point, the standard errors
// of station and lump parameters, and the relative ellipses of the pairs
// the project lists. Every value is one sigma, scaled by the sigma given.
#include "fields.h"
#include "formats/listing.h"
#include "layout.h"
#include "method.h"
#include "runfiles.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// The standard deviation of a cofactor, zero for a cofactor that rounding
// left at or below zero.
double sigma(double s, double q)
{
    return q > 0.0 ? s * std::sqrt(q) : 0.0;
}

// Like sigma, but without scaling.
double root(double q)
{
    return q > 0.0 ? std::sqrt(q) : 0.0;
}

} // namespace

// Computes a and b as the roots of the eigenvalues of the 2×2 cofactor block, (sxx + syy ± r)/2,
// with values at or below 1e-14 taken as zero. phi comes from the half-angle of atan2(2sxy, sxx -
// syy) mapped into (0, Pi]. For example, sxx = 4, syy = 1, sxy = 0 gives a = 2, b = 1 and phi =
// Pi.
void method::ellipse(double sxx, double syy, double sxy, double* a, double* b, double* phi)
{
    const double theta = std::atan2(2.0 * sxy, sxx - syy) / 2.0;
    *phi = theta < 0.0 ? -theta : Pi - theta;
    const double d = (sxx - syy) * (sxx - syy) + 4.0 * sxy * sxy;
    const double r = d > 0.0 ? std::sqrt(d) : 0.0;
    const double l1 = (sxx + syy + r) * 0.5;
    const double l2 = (sxx + syy - r) * 0.5;
    *a = l1 > 1e-14 ? std::sqrt(l1) : 0.0;
    *b = l2 > 1e-14 ? std::sqrt(l2) : 0.0;
}

// Returns the first point with the name, -1 when none has it, or -2 when its x or y is not a free
// parameter.
int method::findpair(const char* name) const
{
    for (int i = 0; i < npt; ++i) {
        if (std::strcmp(points[i].namept, name) == 0)
            return points[i].n0[0] < par_first || points[i].n0[1] < par_first ? -2 : i;
    }
    return -1;
}

void method::relell(int p, int i, int j, double s)
{
    const stru_pt& P = points[i];
    const stru_pt& R = points[j];
    for (int k = 0; k < 3; ++k) {
        // Both points must have all three coordinates free, or nothing is written or printed.
        if (P.n0[k] < par_first || R.n0[k] < par_first)
            return;
    }
    auto Q = [&](int a, int b) { return invat(a, b); };
    double S[3][3];
    for (int k = 0; k < 3; ++k) {
        for (int l = 0; l < 3; ++l) {
            const int xk = P.n0[k], xl = P.n0[l], yk = R.n0[k], yl = R.n0[l];
            // Cofactor of the coordinate difference: Qpp + Qrr - Qpr - Qrp. The cross entries come
            // from the pair blocks that wanted lists.
            S[k][l] = Q(xk, xl) + Q(yk, yl) - Q(xk, yl) - Q(xl, yk);
        }
    }
    edit_pair& e = pproject->pair[p];
    double* major[3] = {&e.major12, &e.major13, &e.major23};
    double* minor[3] = {&e.minor12, &e.minor13, &e.minor23};
    double* phi[3] = {&e.phi12, &e.phi13, &e.phi23};
    const int planes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int n = 0; n < 3; ++n) {
        const int k = planes[n][0], l = planes[n][1];
        double a = 0.0, b = 0.0, f = 0.0;
        // A plane whose variances are not both positive stores zeros.
        if (S[k][k] > 0.0 && S[l][l] > 0.0)
            ellipse(S[k][k], S[l][l], S[k][l], &a, &b, &f);
        *major[n] = s * a;
        *minor[n] = s * b;
        *phi[n] = f;
    }
    for (int k = 0; k < 3; ++k)
        e.sdrel[k] = S[k][k] > 1e-10 ? s * std::sqrt(S[k][k]) : 0.0;
    // Only the relative deviations and the xy ellipse are printed; the xz and yz ellipses are only
    // stored.
    std::fprintf(fout, "%15.6lf%15.6lf%15.6lf\n", e.sdrel[0], e.sdrel[1], e.sdrel[2]);
    std::fprintf(fout, "%17s%15.6lf%15.6lf%10.1lf\n", "", e.major12, e.minor12, pproject->htoraw(0, e.phi12));
}

// Each section of the statistics in its own writer, in the listing's order.
void method::writestats(double s)
{
    // The point deviations also store the sigmas that the station and pair writers do not
    // recompute.
    write_point_deviations(s);
    // The older layout's stations have their own parameters; it has no
    // point pairs.
    if (older)
        write_station_deviations_older(s);
    else
        write_station_deviations(s);
    write_lump_deviations(s);
    write_relative_ellipses(s);
}

double method::invat(int a, int b) const
{
    // A negative index means no parameter, so its cofactor is zero.
    if (a < 0 || b < 0)
        return 0.0;
    if (!cof)
        throw std::logic_error("no inverse has been computed");
    return cof->at(a, b);
}

void method::invblock(const int* p, int n, double* Q) const
{
    if (!cof)
        throw std::logic_error("no inverse has been computed");
    cof->block(p, n, Q);
}

// Lists every entry of the inverse that the writers and exports read. These are each point's 3×3
// block, the station and lump diagonals offset by nunk1, and the cross blocks of listed pairs that
// findpair accepts. They also include all pairs among the exported rows. Entries may repeat.
void method::wanted(std::vector<std::pair<int, int>>& e) const
{
    auto block = [&](const int* a, const int* b, int n) {
        for (int k = 0; k < n; ++k) {
            for (int l = 0; l < n; ++l) {
                if (a[k] >= 0 && b[l] >= 0)
                    e.emplace_back(a[k], b[l]);
            }
        }
    };
    for (int i = 0; i < npt; ++i)
        block(points[i].n0, points[i].n0, 3);
    for (int i = 0; i < ntheo; ++i) {
        for (int k = 0; k < 6; ++k) {
            if (points[i].n1[k] >= par_first)
                e.emplace_back(nunk1 + points[i].n1[k], nunk1 + points[i].n1[k]);
        }
    }
    for (int l = 0; l < nlump; ++l) {
        for (int j = 0; j < lumps[l].ntime - 1; ++j) {
            // A lump epoch's seven parameters are taken as consecutive from n1[j].
            for (int k = 0; k < 7; ++k)
                e.emplace_back(nunk1 + lumps[l].n1[j] + k, nunk1 + lumps[l].n1[j] + k);
        }
    }
    if (pproject->maxpair > 0 && pproject->pair != nullptr) {
        for (int p = 0; p < pproject->maxpair; ++p) {
            const int i = findpair(pproject->pair[p].nam1);
            const int j = findpair(pproject->pair[p].nam2);
            if (i >= 0 && j >= 0)
                block(points[i].n0, points[j].n0, 3);
        }
    }
    // Every pair among a list of parameters: the exports' blocks.
    auto all = [&](const std::vector<int>& rows) {
        for (int a : rows)
            for (int b : rows)
                e.emplace_back(a, b);
    };
    // The connection file's block: the coordinates of the exported points.
    if (icon == 1 || icon == 3) {
        std::vector<int> rows;
        // The first point with the name in [from, to) gives its free coordinates, then the search
        // stops.
        auto take = [&](const char* name, int from, int to) {
            for (int i = from; i < to; ++i) {
                if (std::strcmp(points[i].namept, name) == 0) {
                    for (int c = 0; c < 3; ++c)
                        if (points[i].n0[c] >= par_first)
                            rows.push_back(points[i].n0[c]);
                    return;
                }
            }
        };
        // Targets are searched after the stations and stations among the first ntheo points, so a
        // name cannot match a point of the other kind.
        for (int i = 0; i < pproject->maxtar; ++i)
            if (pproject->tar[i].iprimary == 1)
                take(pproject->tar[i].nam, ntheo, npt);
        for (int i = 0; i < pproject->maxsta; ++i)
            if (pproject->sta[i].iprimary == 1)
                take(pproject->sta[i].nam, 0, ntheo);
        // The older build has numbered its exports already.
        if (older && lcon)
            for (int k = 0; k < ncon; ++k)
                for (int c = 0; c < dim; ++c)
                    rows.push_back(lcon[k] + c);
        all(rows);
    }
    // "interplus.cov": the coordinates and rotations of the stations that
    // "interplus.sta" names.
    if (dim == 3) {
        // Without the file no rows are added.
        if (FILE* sta = open_run_file(pproject->run_folder().append("interplus.sta").c_str())) {
            std::vector<int> rows;
            char line[90];
            while (std::fgets(line, sizeof line, sta)) {
                for (int i = 0; i < ntheo; ++i) {
                    if (same_name(line, 8, points[i].namept)) {
                        for (int c = 0; c < 3; ++c) {
                            if (points[i].n0[c] >= par_first)
                                rows.push_back(points[i].n0[c]);
                            if (points[i].n1[c] >= par_first)
                                rows.push_back(nunk1 + points[i].n1[c]);
                        }
                        // A line adds the first station that matches it, at most once.
                        break;
                    }
                }
            }
            std::fclose(sta);
            all(rows);
        }
    }
}

// "Standard deviations" of the coordinates and their ellipses.
void method::write_point_deviations(double s)
{
    const layoutdesc& lay = layoutof(older);
    auto Q = [&](int a, int b) { return invat(a, b); };
    std::fprintf(fout, listing::kStandardDeviations.text, s);
    if (dim != 1)
        std::fprintf(fout, "%s", listing::kPointEllipse.text);
    fields out;
    for (int i = 0; i < npt; ++i) {
        stru_pt& p = points[i];
        const int* n = p.n0;
        double v[3], sg[3];
        for (int k = 0; k < 3; ++k) {
            // A coordinate that is not free reads zero and so gets sigma zero.
            v[k] = Q(n[k], n[k]);
            sg[k] = sigma(s, v[k]);
        }
        if (dim == 1) {
            out.str(p.namept).fixed(sg[2], 15, 6).chr('\n').put(fout);
            // The one-dimensional layout keeps the height sigma in both major slots and prints no
            // ellipse.
            p.major[1] = p.major[2] = sg[2];
            continue;
        }
        double a = root(v[0]), b = root(v[1]), phi = 0.0;
        // When the ellipse is not computed, a and b stay the plain roots with phi zero.
        if (n[0] >= 0 && n[1] >= 0 && (a != 0.0 || b != 0.0))
            ellipse(v[0], v[1], Q(n[0], n[1]), &a, &b, &phi);
        p.major[0] = s * a;
        p.minor[0] = s * b;
        p.phi[0] = phi;
        out.str(p.namept).fixed(sg[0], 15, 6).fixed(sg[1], 15, 6);
        if (dim != 2)
            out.fixed(sg[2], 15, 6);
        out.chr('\n').put(fout);
        // "%8s%15.6lf%15.6lf%10.1lf\n\n" with an empty string
        out.str("        ").fixed(s * a, 15, 6).fixed(s * b, 15, 6).fixed(pproject->htoraw(0, phi), 10, 1);
        out.str("\n\n").put(fout);
        if (dim != 3)
            continue;
        // Coordinate sigmas are handed on only in three dimensions.
        for (int k = 0; k < 3; ++k)
            p.sxpt[k] = sg[k];
        const int planes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        for (int m = 0; m < 3; ++m) {
            const int k = planes[m][0], l = planes[m][1];
            const double ckk = Q(n[k], n[k]), cll = Q(n[l], n[l]);
            double pa = root(ckk), pb = root(cll), pf = 0.0;
            const bool both = n[k] >= 0 && n[l] >= 0 && (ckk > 0.0 || cll > 0.0);
            // The layout chooses the condition for the plane ellipse. One form requires both
            // coordinates to be parameters with some positive variance; the other only requires
            // some nonzero variance. Plane 0 recomputes the xy ellipse stored above.
            if (lay.ellipse_of_parameters_only ? both : ckk != 0.0 || cll != 0.0)
                ellipse(ckk, cll, Q(n[k], n[l]), &pa, &pb, &pf);
            p.major[m] = s * pa;
            p.minor[m] = s * pb;
            p.phi[m] = pf;
        }
    }
}

// "Standard error on stations parameters".
void method::write_station_deviations(double s)
{
    auto Q = [&](int a, int b) { return invat(a, b); };
    if (istat != run_propagation && dim == 3 && ntheo > 0) {
        std::fprintf(fout, "\nStandard error on stations parameters\n\n");
        for (int i = 0; i < ntheo; ++i) {
            stru_pt& p = points[i];
            double sg[6];
            for (int k = 0; k < 6; ++k) {
                // A parameter that is not free maps to -1, which gives sigma zero.
                const int m = p.n1[k] < par_first ? -1 : nunk1 + p.n1[k];
                sg[k] = sigma(s, Q(m, m));
                p.sxex[k] = sg[k];
            }
            std::fprintf(fout, "%s   %15.9lf%15.9lf%15.9lf\n", p.namept, sg[0], sg[1], sg[2]);
            std::fprintf(fout, "%8s   %12.6lf %15.7lf  %15.9lf\n\n", "", sg[3], sg[4], sg[5]);
        }
    }
}

// "Standard error on lumps parameters".
void method::write_lump_deviations(double s)
{
    auto Q = [&](int a, int b) { return invat(a, b); };
    if (nlump > 0) {
        std::fprintf(fout, "\nStandard error on lumps parameters\n");
        for (int l = 0; l < nlump; ++l) {
            lump& u = lumps[l];
            // The reference epoch has no parameters, so ntime - 1 epochs are listed.
            for (int j = 0; j < u.ntime - 1; ++j) {
                std::fprintf(fout, "\nLump %d : epoch %d versus %d\n\n", u.indx, u.epoch[j], u.tref);
                const int m = nunk1 + u.n1[j];
                double sg[7];
                for (int k = 0; k < 7; ++k)
                    sg[k] = sigma(s, Q(m + k, m + k));
                std::fprintf(fout, "translation %15.6lf%15.6lf%15.6lf\n", sg[0], sg[1], sg[2]);
                std::fprintf(fout, "rotation    %15.6lf%15.6lf%15.6lf\n", sg[3], sg[4], sg[5]);
                std::fprintf(fout, "scale       %15.6lf\n", sg[6]);
                double* const out[7] = {u.st1, u.st2, u.st3, u.sr1, u.sr2, u.sr3, u.sm};
                for (int k = 0; k < 7; ++k) {
                    // Each output array is written only when present, at the epoch's index.
                    if (out[k] != nullptr)
                        out[k][j] = sg[k];
                }
            }
        }
    }
}

// "Relative Standard ellipse" of the pairs the project lists.
void method::write_relative_ellipses(double s)
{
    if (pproject->maxpair > 0 && pproject->pair != nullptr) {
        std::fprintf(fout, listing::kRelativeEllipse.text, s);
        for (int p = 0; p < pproject->maxpair; ++p) {
            edit_pair& e = pproject->pair[p];
            std::fprintf(fout, "\n%s %s", e.nam1, e.nam2);
            const int i = findpair(e.nam1);
            // A pair whose point is missing or not free gets its notice on the same line as the
            // names and is skipped.
            if (i < 0) {
                std::fprintf(fout, "pb with %s\n", e.nam1);
                continue;
            }
            const int j = findpair(e.nam2);
            if (j < 0) {
                std::fprintf(fout, "pb with %s\n", e.nam2);
                continue;
            }
            relell(p, i, j, s);
        }
    }
}
