/*
 * Writes the counts of the unknowns after the network is prepared, then the connected net's block
 * and the earth model's parameters, each only when its count or setting is nonzero.
 */
#include "layout.h"
#include "tarn.h"

// Counts of the estimated parameters in the listing.
void tarn::summary2()
{
    if (nunk1 > 0)
        std::fprintf(fout, "number of coordinates unknowns   %5d\n", nunk1);
    if (nunk2 > 0)
        std::fprintf(fout, "number of nuisance parameters    %5d\n", nunk2);
    if (nunk3 > 0)
        std::fprintf(fout, "number of datum parameters       %5d\n", nunk3);
    const layoutdesc& l = layoutof(older);
    // The layout decides the connection lines: with phaselines, the phase and the primary points;
    // otherwise the exported and imported counts.
    if (icon != 0 && l.phaselines) {
        std::fprintf(fout, "\nconnected net: phase %d\n", icon);
        std::fprintf(fout, "number of primary points         %5d\n", ncon);
    } else if (icon != 0) {
        std::fprintf(fout, "\nnumber of exported points         %5d\n", ncon);
        std::fprintf(fout, "number of imported points         %5d\n", nimport);
    }
    // The earth block needs a non-plane model and a layout that asks for it.
    if (earth.typ != model_plane && l.earthblock) {
        std::fprintf(fout, "\nradius of sphere %15.6lf\n", earth.r);
        std::fprintf(fout, "height of origin %15.6lf\n", earth.hO);
        std::fprintf(fout, "translation      %15.6lf %15.6lf %15.6lf\n", earth.xO[0], earth.xO[1], earth.xO[2]);
    }
}
