// A coordinate of a point as the simulator build shows it: in the project's
// frame (the earth model's translation added back), with a mixed model in
// 3-D the height in place of the cartesian z.
#pragma once

#include "tarnrecords.h"

inline double shown_coordinate(const model& e, int dim, const stru_pt& p, int a)
{
    double v = p.xpt[a];
    if (a == 2 && e.typ == 2 && dim == 3)
        v += e.hO + (p.xpt[0] * p.xpt[0] + p.xpt[1] * p.xpt[1]) / (2.0 * (e.r + p.h));
    return v + e.xO[a];
}
