// Approximate coordinates for the points of a network that lack them.
//
// The engine creates one on its own tables, calls approxmain once and
// destroys it. Everything it has to say goes to the listing; it never asks
// the user anything.
#pragma once

#include "tarn.h"

#include <cstdio>
#include <vector>

class approx {
public:
    // zenith: for each direction of dir1, the index in dir2 of the zenith
    // angle of the same sight, -1 (or past its end) where there is none.
    approx(project* pproject, stru_pt* points, measure* dist, measure* dir1, measure* dir2, int ntheo, int nobj,
           int ndist, int ndir1, int ndir2, const int* ia1, std::vector<int> zenith = {});
    ~approx() = default;

    // 0; -1 save tables; -2 no datum can be chosen; -12 the network cannot
    // be placed. iapprox 9 computes only what is marked for it.
    int approxmain(int iapprox);
    int datum_approx();
    void start_heights();
    void mark_wanted(int iapprox);
    bool save_codes(std::vector<int>& savn0, std::vector<int>& savn1, int savia1[8]);
    void restore_codes(const std::vector<int>& savn0, const std::vector<int>& savn1, const int savia1[8]);
    void hold_given();
    int datum_origin(int& last);
    int datum_bearing(int n, int& last);
    int datum_height(int& last);
    int number_unknowns();
    // 1 for a station whose distances serve the spreading, else 0.
    int theo_type(int ipt) const;

    // The spreading and its parts; they work on the state below.
    int spread();
    int start_spread();
    int place_stations();
    void polar_from(int i);
    void place_targets();
    void fill_table();
    int regular_spread();
    int finish_spread();
    int patch_spread(int i);

    int resec(int mode, int i);
    // Three-point resection of station i from the directions sight[0..2];
    // false (nothing written) when the sightings cannot place it.
    bool delambre(int i, const int* sight);
    // Intersection of p from the placed stations ia and ib; false (nothing
    // written) for parallel sightings.
    bool inter(int ia, int ib, int p);

    int trans_spread();
    int t2pt(int p1, int p2);
    void t1pt(int p);
    void z_spread();

    int colli_spread(int npair);
    int colli_pick(const std::vector<std::vector<int>>& tabpair);
    bool colli_bar_scale(const measure& sb, int ia, double* scale);
    void colli_control_scale(int ia, int ib, double* scale);
    int buildtabpair(std::vector<std::vector<int>>& tabpair, int npair);
    void baseAB(int ia, int ib);

    int guess_spread();
    int guess_pair(const std::vector<int>& bars, int& it1, int& it2, int& sb) const;
    void guess_scale(int sb, const std::vector<int>& kept, const std::vector<double>& app, bool older);
    void guess_turn(int it1, int it2, bool older);
    int guess_o1o2(int it1, int it2, int c, std::vector<int>& isys, std::vector<double>& app, double* o1,
                   double* o2);
    double guess_check(int c, double o1, double o2, const std::vector<int>& isys, std::vector<double>& app);
    int guess_approx(int c, const std::vector<int>& isys, std::vector<double>& app, int it1, double o1, int it2,
                     double o2);
    int ftf(double x, double y, double z, double sx, double sz, double o, double hz, double v, double* sum) const;
    // kept receives the common points that were solved (the weak ones are
    // intersected afterwards).
    int guess_solve(int c, double o1, double o2, std::vector<int>& isys, std::vector<double>& app,
                    std::vector<int>& kept);
    void guess_set_aside(int c, double o1, double o2, std::vector<int>& isys, std::vector<int>& kept,
                         std::vector<int>& aside) const;
    int guess_iterate(int it1, int it2, double o1, double o2, const std::vector<int>& kept, std::vector<double>& app);
    void guess_place(int it1, int it2, const std::vector<int>& kept, const std::vector<double>& app);
    void guess_weak(int it1, int it2, const std::vector<int>& aside);
    void guess_norm(double** mat, double* rhs, int m, int k, double x, double y, double z, int istation, double sx,
                    double sz, double o, double hz, double v) const;

    project* pproject;
    FILE* fout;
    double Pi;
    int bug;
    debuglisting dbg{fout, bug};
    int dim;
    stru_pt* points;
    int ntheo, nobj, npt;
    measure *dist, *dir1, *dir2;
    int ndist, ndir1, ndir2;
    std::vector<int> zenith;
    model earth;
    int ia1[8];
    int nunk1 = 0, nunk2 = 0, nunk = 0;

    // Working state of one spread: positions and orientations, the
    // direction table (1 + index in dir1, its diagonal the reciprocal pairs
    // of a station) and the status of every station and target.
    std::vector<double> xap1, xap2, oap;
    std::vector<std::vector<int>> table;
    std::vector<int> itheo, iobj;
    int iscale = 1;
    int nused = 0, nresec = 0, npair = 0, nleft = 0;

private:
    // What was given before the datum was chosen: such values are never
    // replaced. `control` marks the points whose two plane coordinates are
    // known once the datum is chosen, including those the datum set aside
    // to be placed again from one station: the spread is fitted onto them.
    std::vector<char> given0;   // 3 per point
    std::vector<char> givenrot; // per station
    std::vector<char> control;  // per point
    bool mustfit = false;
    // Plane positions placed from distances before the spread starts.
    std::vector<char> polar;

    // Direction from station i to point p (radians), when there is one.
    bool sights(int i, int p) const { return i != p && table[i][p] > 0; }
    double hz(int i, int p) const { return dir1[table[i][p] - 1].val; }
    int index(const stru_pt* p) const { return static_cast<int>(p - points); }
    bool placed(int p) const { return p < ntheo ? (itheo[p] == -1 || itheo[p] == -3) : iobj[p - ntheo] == -1; }
    // The zenith angle of the sight of direction d of dir1, or null.
    const measure* zenith_of(int d) const;
    // The horizontal length of a distance measured along direction d of
    // dir1; false in 3-D when that sight has no zenith angle.
    bool horizontal(const measure& m, int d, double* h) const;
    double reduce(double a) const;
    // The vertical direction from station s to point p: the one of the
    // horizontal direction's sight, else the last that joins them.
    bool vertical(int s, int p, double* v) const;
    // Intersects p from ia and the first other placed-and-oriented station
    // that sights it and gives a usable intersection.
    bool inter_any(int ia, int p, int skip);
    // Intersects every target still unplaced from any two oriented stations.
    void sweep_targets();
    int count_left() const;
    // A start in a local frame begins with nothing placed.
    void clear_frame();
    // The distances whose two ends are targets, listed in debug runs; false
    // (with a line naming `who`) when the list cannot be made.
    bool scale_bars(std::vector<int>& bars, const char* who) const;
    // The work arrays of the two-instrument start for c common points.
    bool guess_arrays(int c, std::vector<int>& isys, std::vector<double>& app, const char* who) const;
    // Names the points the spread could not place; the count of them.
    int list_unplaced();
    // Says which stations observe the points left unplaced and which
    // coordinates in the input file let the run start.
    void note_unplaced();
    void write_back();
    // The spread's state as the debug dumps show it.
    spreadview view() const;
};
