/*
 * Writes readable dumps of the engine's points and observations to the listing stream fout: one
 * labelled block per point, then one section per kind of observation. Both functions only read the
 * counts and arrays as they stand and change nothing, so what they print is whatever the tables
 * hold at the moment of the call.
 */
#include "tarn.h"

void tarn::showpoints()
{
    for (int i = 0; i < npt; ++i) {
        const stru_pt& p = points[i];
        std::fprintf(fout, "\n points[%d]     %s\n", i, p.namept);
        std::fprintf(fout, "  xpt    %15.6lf %15.6lf %15.6lf\n", p.xpt[0], p.xpt[1], p.xpt[2]);
        std::fprintf(fout, "  x0     %15.6lf %15.6lf %15.6lf\n", p.x0[0], p.x0[1], p.x0[2]);
        std::fprintf(fout, "  sxpt   %15.6lf %15.6lf %15.6lf\n", p.sxpt[0], p.sxpt[1], p.sxpt[2]);
        std::fprintf(fout, "  h      %15.6lf\n", p.h);
        // The three six-value parameter arrays share one print format, so this small table drives
        // a single loop; each row prints the array's first five values.
        const struct {
            const char* label;
            const double* v;
        } ex[] = {{"  xex ", p.xex}, {"  e0  ", p.e0}, {"  sxex", p.sxex}};
        for (const auto& e : ex)
            std::fprintf(fout, "%s   %15.6lf %15.6lf %15.6lf   %15.6lf %15.6lf\n", e.label, e.v[0], e.v[1], e.v[2],
                         e.v[3], e.v[4]);
        // n0 holds each coordinate's parameter index, or par_held for a fixed one, as set_prepare
        // numbers them; the raw code is printed.
        std::fprintf(fout, "  n0         %3d %3d %3d\n", p.n0[0], p.n0[1], p.n0[2]);
        std::fprintf(fout, "  n1         %3d %3d %3d    %3d %3d\n", p.n1[0], p.n1[1], p.n1[2], p.n1[3], p.n1[4]);
        const int* d = p.defdatum;
        std::fprintf(fout, "  defdatum   %3d %3d %3d", d[0], d[1], d[2]);
        std::fprintf(fout, "    %3d %3d %3d     %3d %3d\n", d[3], d[4], d[5], d[6], d[7]);
        std::fprintf(fout, "  ntie      %4d\n", p.ntie);
        std::fprintf(fout, "  typ       %4d\n", p.typ);
        std::fprintf(fout, "  ell   %15.6lf %15.6lf %15.6lf\n", p.major[0], p.major[1], p.major[2]);
        std::fprintf(fout, "        %15.6lf %15.6lf %15.6lf\n", p.minor[0], p.minor[1], p.minor[2]);
        std::fprintf(fout, "        %15.6lf %15.6lf %15.6lf\n", p.phi[0], p.phi[1], p.phi[2]);
    }
    // ia1 is printed once, after all points, as eight values.
    std::fprintf(fout, "\n  ia1        %3d %3d %3d   %3d %3d %3d         %3d %3d\n", ia1[0], ia1[1], ia1[2], ia1[3],
                 ia1[4], ia1[5], ia1[6], ia1[7]);
    // The flush makes the point dump reach the file before any later output.
    std::fflush(fout);
}

void tarn::showmeasures()
{
    // All five angle and distance kinds share the measure layout, so one loop prints them; a kind
    // whose count is zero or less is skipped, heading included.
    const struct {
        const char* heading;
        const measure* obs;
        int count;
    } kinds[] = {
        {"\nDistances      ndist = %d\n", dist, ndist},
        {"\nHeight difference      ndifh = %d\n", difh, ndifh},
        {"\nHorizontal directions      ndir1 = %d\n", dir1, ndir1},
        {"\nVertival angles      ndir2 = %d\n", dir2, ndir2},
        {"\nAzimuth angles      naz = %d\n", az, naz},
    };
    for (const auto& k : kinds) {
        if (k.count <= 0)
            continue;
        std::fprintf(fout, k.heading, k.count);
        for (int i = 0; i < k.count; ++i) {
            const measure& m = k.obs[i];
            std::fprintf(fout, "%5d      typ %3d\n", i, m.typ);
            // Both point pointers are dereferenced, so every observation below its count must have
            // pt1 and pt2 set.
            std::fprintf(fout, "  %s %15.5lf       %s %15.5lf\n", m.pt1->namept, m.hpt1, m.pt2->namept, m.hpt2);
            std::fprintf(fout, "     val    %15.6lf     %15.6lf\n", m.val, m.sval);
            std::fprintf(fout, "     res    %15.6lf     %15.6lf\n", m.res, m.sres);
        }
    }
    if (ngps > 0) {
        std::fprintf(fout, "\nGPS baselines        ngps = %d\n", ngps);
        for (int i = 0; i < ngps; ++i) {
            std::fprintf(fout, "  %s     %s \n", gps[i].pt1->namept, gps[i].pt2->namept);
            std::fprintf(fout, "   %15.6lf     %15.6lf     %15.6lf\n", gps[i].val[0], gps[i].val[1], gps[i].val[2]);
        }
    }
    if (nobsuv > 0) {
        std::fprintf(fout, "\nImage coordinates    nobsuv= %d\n", nobsuv);
        // obsu and obsv are paired by index: the u and v of one image point share i, and its time
        // index is taken from obsu.
        for (int i = 0; i < nobsuv; ++i)
            std::fprintf(fout, "  %s  %s %19.5lf %15.6lf %5d\n", obsu[i].pt1->namept, obsu[i].pt2->namept, obsu[i].val,
                         obsv[i].val, obsu[i].itime);
    }
}
