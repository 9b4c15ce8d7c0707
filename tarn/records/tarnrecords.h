// The engine's own records: points, observations, baselines, cameras, lumps
// and the statistics block shared with the solver. The engine allocates them
// with zeroalloc() and releases them with zerofree().
#pragma once

#include "formats/listing.h"
#include "project.h"

#include <initializer_list>

// Allocates each array of a group with zeroalloc; false when one of them
// could not be had. An empty array is no failure: it stays null.
template <class T>
bool grab(int n, std::initializer_list<T**> arrays)
{
    bool ok = true;
    for (T** a : arrays) {
        *a = zeroalloc<T>(n);
        ok = ok && (n <= 0 || *a);
    }
    return ok;
}

// The run mode of a project (`istat`): what a run computes, and whether it
// gives the standard deviations, named on the formats floor, where the
// project and the run methods that set it reach.
using listing::runmode;
using enum listing::runmode;
using listing::withDeviations;

// Codes of a coordinate in `n0` (and of a station parameter in `n1`) until
// set_prepare numbers the parameters: then each estimated one holds its
// parameter index and each held one par_held.
enum parcode {
    par_held = -1,
    par_free = 1,
    par_wanted = 9,        // estimated, still needing an approximate value
    par_wanted_held = -9,  // held, still needing a value
};
// After set_prepare an estimated parameter's index is par_first or more.
constexpr int par_first = 0;

// `defdatum` of a point's coordinates and parameters.
enum datumcode {
    datum_out = 0,         // kept out of a free network's datum
    datum_in = 1,
    datum_weighted = -1,   // tied to its a-priori value
    datum_height = -3,     // a fixed height held by a condition (mixed coordinates)
};

// The engine's datum counts (`tarn::ia1`): held coordinates and rotations per
// axis, then stations tied by each distance constant.
enum datumcount {
    held_x1, held_x2, held_x3,
    held_rot1, held_rot2, held_rot3,
    tied_offset, tied_scale, tied_index,
    ndatumcounts,
};

// `typ` of a station point: the newer layout marks a levelled instrument,
// whose directions carry the reductions; the older one a station that
// measures distances (its constant and scale are listed).
enum pointtyp {
    pt_plain = 0,
    pt_levelled = 1,
    pt_distances = 1,
};

// `typ` of a distance; an image coordinate's holds its camera index.
enum measuretyp {
    dist_plain = 0,
    dist_tied = 1,         // takes its station's additive constant and scale
};

// `ltyp` of a lump; any other value transforms with all seven parameters.
enum lumptyp {
    lump_shift = 1,        // translations only: the rotations are held
    lump_rigid = 2,        // no scale: the scale is held at 1
};

// One point of the adjustment: selected stations first, then targets.
struct stru_pt {
    char namept[9];
    int typ;            // a pointtyp
    double xpt[3];      // metres
    double x0[3];       // approximate coordinates
    double sxpt[3];
    double h;           // height term of the coordinate model
    int n0[3];          // a parcode; then the parameter index, or par_held
    double xex[6];      // rotations, additive constant, scale factor, index correction
    double e0[6];
    double sxex[6];
    int n1[6];
    int defdatum[8];    // a datumcode
    int ntie;           // observations attached to the point
    int ilump;          // position in the lump-index table plus 1; 0 none
    double major[3], minor[3], phi[3];
};

// One scalar observation, in metres or radians.
struct measure {
    int typ;            // a measuretyp; image coordinates: camera index
    stru_pt* pt1;
    double hpt1;
    stru_pt* pt2;
    double hpt2;
    double val;
    double sval;
    double res;
    double sres;
    int flag;           // histogram class, then the flag word of the outlier tests
    int itime;
};

struct stru_gps {
    stru_pt* pt1;
    stru_pt* pt2;
    double val[3];
    double wgt[6];      // packed lower triangle of the inverse covariance
    double res[3];
    double sres[3];
    int flag[3];
};

// One selected camera.
struct calib {
    char name[9];
    double sx;
    double tx;
    double sy;
    double ty;
    int npar;
    double par[10];
    int n1[10];
};

// One lump: a rigid group of points with a transformation per non-reference
// epoch; every array has ntime - 1 entries.
struct lump {
    int indx;
    int ltyp;
    int ntime;
    int tref;
    int* n1;
    int* epoch;
    double *t1, *t2, *t3;
    double *r1, *r2, *r3;
    double* m;
    double *st1, *st2, *st3, *sr1, *sr2, *sr3, *sm;
};

// The statistics block the solver fills and the hand-back reads.
struct passing {
    int dof;
    double s0post;
    int reschi2;
    double s0postdist;
    int fitdist, noutdist, nindist, toutdist, tindist;
    double s0postdifh;
    int fitdifh, noutdifh, nindifh, toutdifh, tindifh;
    double s0postdir1;
    int fitdir1, noutdir1, nindir1, toutdir1, tindir1;
    double s0postdir2;
    int fitdir2, noutdir2, nindir2, toutdir2, tindir2;
    double s0postaz;
    int fitaz, noutaz, ninaz, toutaz, tinaz;
    double s0postobsuv;
    int fitobsuv, noutobsuv, ninobsuv, toutobsuv, tinobsuv;
};

// The result record's code of coordinate k of a point: 1 estimated,
// 2 out of the datum, 3 weighted, 4 fixed; the later rule wins.
inline int coordcode(const stru_pt& p, int k)
{
    int c = 1;
    if (p.defdatum[k] == datum_weighted)
        c = 3;
    if (p.defdatum[k] == datum_out)
        c = 2;
    if (p.n0[k] == par_held)
        c = 4;
    return c;
}
