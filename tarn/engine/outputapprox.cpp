/*
 * Writes each point's approximate coordinates into the listing, each followed by a flag letter: h
 * for a height under a height condition, f held, o out of datum, w weighted, blank otherwise.
 */
#include "tarn.h"

namespace {

// The height condition is tested before held, so it wins.
char coordflag(const stru_pt& p, int a)
{
    if (a == 2 && p.defdatum[2] == datum_height)
        return 'h';
    if (p.n0[a] == par_held)
        return 'f';
    if (p.defdatum[a] == datum_out)
        return 'o';
    if (p.defdatum[a] == datum_weighted)
        return 'w';
    return ' ';
}

char rotflag(const stru_pt& p, int a)
{
    if (p.defdatum[3 + a] == datum_weighted)
        return 'w';
    return p.n1[a] == par_held ? 'f' : ' ';
}

} // namespace

// Approximate values in the listing.
void tarn::outputapprox()
{
    std::fprintf(fout, "\nApproximate values\n\n");
    const double* t = earth.xO;
    for (int i = 0; i < npt; ++i) {
        const stru_pt& p = points[i];
        const double* x = p.xpt;
        if (dim == 1) {
            // Levelling heights print without the earth.xO offset.
            std::fprintf(fout, "%s%22.6lf%c\n", p.namept, x[2], coordflag(p, 2));
        } else if (dim == 2) {
            std::fprintf(fout, "%s%22.6lf%c%15.6lf%c", p.namept, x[0] + t[0], coordflag(p, 0), x[1] + t[1],
                         coordflag(p, 1));
            // The first ntheo points are stations and carry rotations.
            if (i < ntheo)
                std::fprintf(fout, "%22.6lf%c\n", p.xex[2], rotflag(p, 2));
            else
                std::fprintf(fout, "\n");
        } else {
            // Example: x 1000, y 0 and r+h 6,380,000 add about 0.078 before hO.
            double z = x[2] + t[2];
            if (earth.typ == model_mixed)
                z += (x[0] * x[0] + x[1] * x[1]) / (2.0 * (earth.r + p.h)) + earth.hO;
            std::fprintf(fout, "%s%22.6lf%c%15.6lf%c%15.6lf%c\n", p.namept, x[0] + t[0], coordflag(p, 0),
                         x[1] + t[1], coordflag(p, 1), z, coordflag(p, 2));
            if (i < ntheo)
                std::fprintf(fout, "%8s%22.6lf%c%15.6lf%c%15.6lf%c\n", "", p.xex[0], rotflag(p, 0), p.xex[1],
                             rotflag(p, 1), p.xex[2], rotflag(p, 2));
        }
    }
}
