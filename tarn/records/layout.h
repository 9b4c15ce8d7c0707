// The two layouts a project comes in, described once for the stages both
// builds share: the newer one the run driver fills, and the older one the
// simulator fills (`project::older_layout`, set by the eight-count
// allocation). A shared stage reads here where the layouts differ instead
// of being kept twice; tarn/simbuild/ holds only the older layout's filling
// and what the simulator reads back.
#pragma once

#include "kinds.h"

struct layoutdesc {
    // The kinds of `obskinds` the layout carries: the first `kinds` of them
    // (the older one has no azimuths, and neither baselines nor images).
    int kinds;
    // Summary: the line that counts the vertical observations.
    const char* dir2count;
    // Summary: the earth model's block after the parameter counts.
    bool earthblock;
    // Summary: a connected net told by its phase and primary points, else
    // by its exported and imported points.
    bool phaselines;
    // The start: the connection of a phase-1 net is set up too (the newer
    // layout sets up imports only, codes 2 and 3).
    bool connect_phase1;
    // The iteration: convergence judged on every correction (else on the
    // coordinates' alone), and a correction that is not finite caught by
    // that bound (else by its own check before the update).
    bool converge_on_all;
    // The residuals of a solution-only run listed plainly, without marks,
    // and none after a run that did not converge.
    bool plainresiduals;
    // The deviations listed even without a degree of freedom (at sigma 1).
    bool stats_without_dof;
    // Lumps known by their transformation parameters alone (the newer
    // layout's `lumpmethod` 1), whose deviations a run hands back.
    bool lumps_by_parameters;
    // The loading: a coordinate of a negative code is still wanted when its
    // point is (else simply held); a fixed height in mixed coordinates stays
    // held beside its condition (else it is estimated, held by the
    // condition alone, unless the whole point is fixed).
    bool negative_as_fixed;
    bool mixed_height_held;
    // The statistics: a plane's ellipse only where both its coordinates are
    // parameters with a positive variance between them (else the two
    // deviations along the axes); the newer layout takes any variance.
    bool ellipse_of_parameters_only;
};

inline constexpr layoutdesc layout_newer = {
    .kinds = nkinds,
    .dir2count = "number of vertical angles        %5d\n",
    .earthblock = true,
    .phaselines = false,
    .connect_phase1 = false,
    .converge_on_all = false,
    .plainresiduals = false,
    .stats_without_dof = true,
    .lumps_by_parameters = false,
    .negative_as_fixed = false,
    .mixed_height_held = false,
    .ellipse_of_parameters_only = false,
};

inline constexpr layoutdesc layout_older = {
    .kinds = kind_az,
    .dir2count = "number of vertical directions    %5d\n",
    .earthblock = false,
    .phaselines = true,
    .connect_phase1 = true,
    .converge_on_all = true,
    .plainresiduals = true,
    .stats_without_dof = false,
    .lumps_by_parameters = true,
    .negative_as_fixed = true,
    .mixed_height_held = true,
    .ellipse_of_parameters_only = true,
};

inline constexpr const layoutdesc& layoutof(bool older)
{
    return older ? layout_older : layout_newer;
}

// A coordinate of a point as the listings and the connection file show it:
// in the project's frame (the earth model's translation added back); with
// a mixed model in 3-D the height in place of the cartesian z, which the
// older layout computes from its own frame of heights.
inline double shown_coordinate(bool older, const model& e, int dim, const stru_pt& p, int a)
{
    double v = p.xpt[a];
    if (a == 2 && e.typ == model_mixed && older && dim == 3)
        v += e.hO + (p.xpt[0] * p.xpt[0] + p.xpt[1] * p.xpt[1]) / (2.0 * (e.r + p.h));
    else if (a == 2 && e.typ == model_mixed && !older)
        v = p.h;
    return v + e.xO[a];
}
