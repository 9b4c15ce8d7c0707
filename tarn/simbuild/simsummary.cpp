// The simulator build's summary blocks of the listing.
#include "tarn.h"

#include <cstdio>

// Any dim other than 1 or 2 counts as 3D: earth.typ 0 is plain, earth.typ 1 reports cartesian
// coordinates and any other type reports mixed ones.
void tarn::sim_summary()
{
    std::fprintf(fout, "\nSummary\n");
    if (dim == 1)
        std::fprintf(fout, "1D problem\n");
    else if (dim == 2)
        std::fprintf(fout, "2D problem\n");
    else if (earth.typ == 0)
        std::fprintf(fout, "3D problem\n");
    else
        std::fprintf(fout, "3D problem with earth model and %s",
                     earth.typ == 1 ? "using cartesian coordinates\n" : "using mixed coordinates\n");
    // Count and format pairs are printed in table order; a count of zero or less gives no line,
    // and each format takes that count as its one argument.
    const struct {
        int count;
        const char* line;
    } head[] = {
        {ntheo, "number of instruments            %5d\n"},
        {nobj, "number of points                 %5d\n"},
        {ncam, "number of cameras                %5d\n"},
    };
    for (const auto& c : head)
        if (c.count > 0)
            std::fprintf(fout, c.line, c.count);
    // Distances sit between the two tables because they alone may carry a reduction code: 0 and 1
    // print the plain line, and any other code is shown after the count.
    if (ndist > 0) {
        if (ired_dist == 0 || ired_dist == 1)
            std::fprintf(fout, "number of distances              %5d\n", ndist);
        else
            std::fprintf(fout, "number of distances              %5d  (reduced to horizontal with code %d)\n",
                         ndist, ired_dist);
    }
    // Same rule as the first table: only positive counts print.
    const struct {
        int count;
        const char* line;
    } tail[] = {
        {ndifh, "number of height differences     %5d\n"},
        {ndir1, "number of horizontal directions  %5d\n"},
        {ndir2, "number of vertical directions    %5d\n"},
        {nheight, "number of fixed heights          %5d\n"},
        {nobsuv, "number of photo coordinates pair %5d\n"},
    };
    for (const auto& c : tail)
        if (c.count > 0)
            std::fprintf(fout, c.line, c.count);
}

void tarn::sim_summary2()
{
    // Each unknown count prints only when it is positive.
    if (nunk1 > 0)
        std::fprintf(fout, "number of coordinates unknowns   %5d\n", nunk1);
    if (nunk2 > 0)
        std::fprintf(fout, "number of nuisance parameters    %5d\n", nunk2);
    if (nunk3 > 0)
        std::fprintf(fout, "number of datum parameters       %5d\n", nunk3);
    // Any nonzero icon, negative included, prints its phase, and the primary point count is
    // printed even when ncon is zero.
    if (icon != 0) {
        std::fprintf(fout, "\nconnected net: phase %d\n", icon);
        std::fprintf(fout, "number of primary points         %5d\n", ncon);
    }
}
