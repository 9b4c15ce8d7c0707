// The debug lines of a run, behind one object. The engine, the
// approximation and the solvers each hold one bound to their listing and
// debug level, and call it at one line where a dump belongs, under the test
// of its level: a run without debug pays that test and nothing else. The
// texts and formats are in debuglisting.cpp, apart from a kind's note on a
// residual without covariance (the kind table) and the tables that only
// their owner walks: the simplex tableau (simplex.cpp) and the engine's
// point and observation tables (showtables.cpp).
#pragma once

#include "tarnrecords.h"

#include <cstdio>
#include <vector>

// A fixed line (or lines) of the debug listing; the texts are in one table.
enum class dbgnote {
    // solvers
    distances,
    height_differences,
    directions,
    gps_baselines,
    photo_coordinates,
    blank,
    red_distances,
    red_horizontal,
    red_vertical,
    normals_start,
    normals_end,
    normals_title,
    type1,
    type2,
    type3,
    rhs_title,
    rhs_title_spaced,
    // approximation
    approx_none_needed,
    approx_heights_zero,
    colli_count_common,
    colli_no_control_scale,
    fit_transformations,
    fit_no_control,
    spread_one_resection,
    spread_not_useful,
    spread_patching,
    guess_not_kept,
    resec_checked,
    resec_extra_shots,
    // datum
    datum_free_height,
    datum_weighted_height,
    datum_free,
    datum_weighted,
    // engine
    connect_disabled,
    lumps_reference,
    lumps_one_more,
    sim_no_true_distance,
    sim_reductions_on,
};

// Where the approximation lists its points' parameter codes.
enum class approxstage { begin, before_datum, end };

// The approximation's working state as its dumps show it: stations first,
// then targets; the status, plane position and orientation of each.
struct spreadview {
    const stru_pt* points;
    int ntheo, nobj;
    const int *itheo, *iobj;
    const double *xap1, *xap2, *oap;
};

class debuglisting {
public:
    // Bound to the owner's listing and level, so that a level set after
    // construction counts too.
    debuglisting(FILE* const& out, const int& level) : out_(out), level_(level) {}
    debuglisting(const debuglisting&) = delete;
    debuglisting& operator=(const debuglisting&) = delete;

    explicit operator bool() const { return level_ != 0; }
    // The variance check's degrees of freedom come above level 1.
    bool above(int level) const { return level_ > level; }
    // Level 9 dumps the normal equations too.
    bool normals() const { return level_ == 9; }

    void note(dbgnote n) const;

    // solvers: the observations as they are listed before the assembly
    void observation(const measure& o, double v, double s) const;
    void distance(const measure& o) const;
    // a sighting's horizontal and vertical directions on one line
    void direction_pair(const measure& h, double hv, double vv, double hs, double vs) const;
    void direction_split(int i, const measure& h, const measure& v) const;
    void baseline(const stru_gps& b) const;
    // solvers: reductions, iterations, normal equations
    void reduction(const char* name1, double h1, const char* name2, double h2, double val, double red) const;
    void reduction(const char* name1, double h1, const char* name2, double h2, double val, double r1,
                   double r2) const;
    void iteration(int iter, const double* delta, int nunk, int nunk1, int nunk2) const;
    void normal_line(int i, const double* delta) const;
    void normal_entry(long k, double v) const;
    void rhs(const double* t, int nunk, int nunk1, int nunk2) const;
    void covariance(const char* message, int i) const;
    void nuisance_removed(int n) const;
    void degrees_of_freedom(double dofc, int dof) const;
    void simplex_discarded(int obs) const;
    void simplex_cost_zero(int j) const;
    void simplex_calt_zero(int j) const;
    void simplex_exchange_skip(int i, int col) const;
    void simplex_exchange_zero(int i, int j) const;
    void simplex_turn(int i, double delta) const;

    // approximation
    void approx_codes(approxstage when, int iapprox, const stru_pt* points, int npt) const;
    void approx_held(const int* ia1) const;
    void scale_bars(int n) const;
    void scale_bar(int b, const measure& d) const;
    void colli_pairs(int n) const;
    // counts: common shots, scale bar, held coordinates along the three axes
    void colli_pair(int r, const char* a, const char* b, const int* counts) const;
    // iscale: 0 the best pair, 1 with a scale bar, 2 with control
    void colli_chosen(int iscale, const char* a, const char* b) const;
    void colli_scale(bool bar, double scale) const;
    void fit_points(const char* a, const char* b) const;
    void fit_point(const char* a) const;
    void fit_t2pt(double tx, double ty, double scale) const;
    void guess_pair(const char* it1, const char* it2, int common, const measure* bar) const;
    void guess_scale(double scale) const;
    void guess_check(double o1, double o2) const;
    void guess_pass(double o1, double o2) const;
    void guess_sum(double sum) const;
    void guess_solve(double o1, double o2) const;
    void guess_isys(const int* isys, int n) const;
    void guess_weak(const char* name) const;
    void guess_weak_count(int weak, int shots) const;
    void guess_stations(const spreadview& v, int it1, int it2) const;
    void guess_placed(const char* name, double x, double y, bool weak) const;
    void guess_status(const spreadview& v) const;
    void spread_counts(int ntheo, int nused, int nresec, int npair, int nleft) const;
    void spread_status(const spreadview& v) const;
    void spread_known(int n) const;
    void spread_table(const std::vector<std::vector<int>>& table, int ntheo, int nobj) const;
    void spread_used(const char* name) const;
    void spread_theo(const char* name) const;
    void spread_resections(int n) const;
    void resec_distance(const char* a, const char* b, double measured, double computed) const;
    void resec_direction(const char* a, const char* b, double value) const;
    void resec_play(int k, const char* where) const;
    void intersection(const char* p, const char* a, const char* b) const;
    void intersection_parallel(const char* p) const;

    // datum
    void datum_unused(int axis, const char* name) const;
    void datum_fixed(int n) const;
    void datum_height_only(const char* name, int count) const;

    // engine: filling, epochs and lumps
    void fill_duplicate(bool station, const char* name, int copies) const;
    void fill_measure(int j, const char* a, const char* b, int itime) const;
    void fill_moved(int from, int to) const;
    void dissociation_title() const;
    void dissociation_row(const char* name, const int* cells, int ntimes) const;
    void dissociation_added(bool stations, int add) const;
    void lump_point(const char* name, const double* x) const;
    void lump_table_title(int indx, int rows) const;
    void lump_table_row(const char* name, const int* cells, int nep) const;
    void lump_not_loaded(bool stations, int k) const;
    void lump_epochs(int epoch, int nend, int tref, int nref) const;
    void lump_simili(bool run, int code) const;
    void sim_fix_k(const char* name) const;

private:
    FILE* const& out_;
    const int& level_;
};
