// The older layout's listing sections of the solver: final coordinates,
// the standard errors of its station parameters, and the connection
// covariance.
#include "method.h"
#include "formats/listing.h"
#include "layout.h"

#include <cmath>
#include <cstdio>

void method::writecoor_older(int iter)
{
    // An L1 run gets a plain heading; other runs give the iteration count, iter + 1.
    if (istat == run_l1)
        std::fprintf(fout, "%s", listing::kFinalResults.text);
    else
        std::fprintf(fout, listing::kFinalResultsAfter.text, iter + 1);
    auto shown = [&](const stru_pt& p, int a) { return shown_coordinate(true, earth, dim, p, a); };
    // In 1-D the height is listed as stored, without the frame shift.
    if (dim == 1) {
        for (int i = 0; i < npt; ++i)
            std::fprintf(fout, "%s%22.6lf\n", points[i].namept, points[i].xpt[2]);
        return;
    }
    if (dim == 2) {
        for (int i = 0; i < npt; ++i) {
            const stru_pt& p = points[i];
            std::fprintf(fout, "%s%22.6lf  %15.6lf", p.namept, shown(p, 0), shown(p, 1));
            // A station adds its third rotation.
            if (i < ntheo)
                std::fprintf(fout, "%22.6lf\n", p.xex[2]);
            else
                std::fprintf(fout, "\n");
        }
        return;
    }
    for (int i = 0; i < ntheo; ++i) {
        const stru_pt& p = points[i];
        std::fprintf(fout, "%s\n", p.namept);
        // Stations whose distance constant and scale are both held list three rotations. Otherwise
        // the scale follows the rotations and the constant follows the coordinates.
        if (p.n1[3] == par_held && p.n1[4] == par_held) {
            std::fprintf(fout, "RxRyRz :%22.6lf %15.6lf %15.6lf\n", p.xex[0], p.xex[1], p.xex[2]);
            std::fprintf(fout, " xyz   :%22.6lf %15.6lf %15.6lf\n", shown(p, 0), shown(p, 1), shown(p, 2));
        } else {
            std::fprintf(fout, "RxRyRz :%22.6lf %15.6lf %15.6lf %15.6lf\n", p.xex[0], p.xex[1], p.xex[2],
                         p.xex[4]);
            std::fprintf(fout, " xyz   :%22.6lf %15.6lf %15.6lf %15.6lf\n", shown(p, 0), shown(p, 1),
                         shown(p, 2), p.xex[3]);
        }
    }
    std::fprintf(fout, "\n");
    for (int i = ntheo; i < npt; ++i) {
        const stru_pt& p = points[i];
        std::fprintf(fout, "%s%22.6lf %15.6lf %15.6lf\n", p.namept, shown(p, 0), shown(p, 1), shown(p, 2));
    }
}

void method::write_station_deviations_older(double s)
{
    // A variance above zero gives its root times s; any other gives 0.
    auto sd = [&](double v) { return v > 0.0 ? std::sqrt(v) * s : 0.0; };
    // Propagation runs, and nets not in 3-D, list no station parameters.
    if (istat != run_propagation && dim == 3 && ntheo > 0) {
        std::fprintf(fout, "\nStandard error on stations parameters\n\n");
        // A held parameter's negative index gives 0; station parameters follow the nunk1
        // coordinate unknowns in the inverse.
        auto nuisance = [&](int k) { return k < 0 ? 0.0 : sd(invat(nunk1 + k, nunk1 + k)); };
        for (int i = 0; i < ntheo; ++i) {
            const stru_pt& p = points[i];
            std::fprintf(fout, "%s%15.6lf%15.6lf%15.6lf\n", p.namept, nuisance(p.n1[0]), nuisance(p.n1[1]),
                         nuisance(p.n1[2]));
            // Only distance-measuring stations list constant and scale.
            if (p.typ == pt_distances)
                std::fprintf(fout, "%8s%15.6lf%15.6lf\n\n", "", nuisance(p.n1[3]), nuisance(p.n1[4]));
        }
    }
}

void method::writeQcon_older()
{
    const int n = dim * ncon;
    for (int i = 0; i < n; ++i) {
        // Row i reads index lcon[i / dim] + i % dim: with dim 3, i = 4 gives lcon[1] + 1. The
        // lower triangle is packed at i(i+1)/2 + j.
        const int ri = lcon[i / dim] + i % dim;
        for (int j = 0; j <= i; ++j)
            Qcon[i * (i + 1) / 2 + j] = invat(ri, lcon[j / dim] + j % dim);
    }
}
