// Every text and format of the debug listing (debuglisting.h).
#include "debuglisting.h"

#include <iterator>

namespace {

// Pairs a note with the text that note() prints; the table is indexed directly by the enum value,
// so each entry must sit at the position of its note.
struct notetext {
    dbgnote note;
    const char* text;
};

// In the order of dbgnote.
constexpr notetext notes[] = {
    {dbgnote::distances, "distances\n"},
    {dbgnote::height_differences, "height differences\n"},
    {dbgnote::directions, "directions\n"},
    {dbgnote::gps_baselines, "gps baselines\n"},
    {dbgnote::photo_coordinates, "photo coordinates\n"},
    {dbgnote::blank, "\n"},
    {dbgnote::red_distances, "Reductions on distances\n"},
    {dbgnote::red_horizontal, "Reductions on horizontal directions (in radians)\n"},
    {dbgnote::red_vertical, "Reductions on vertical directions (in radians)\n"},
    {dbgnote::normals_start, "start debugnormal...\n"},
    {dbgnote::normals_end, "end debugnormal!\n"},
    {dbgnote::normals_title, "\nNormal matrix line by line\n"},
    {dbgnote::type1, "type 1\n"},
    {dbgnote::type2, "type 2\n"},
    {dbgnote::type3, "type 3\n"},
    {dbgnote::rhs_title, "\nRHS to check\n"},
    {dbgnote::rhs_title_spaced, "\nRHS to check \n"},
    {dbgnote::approx_none_needed, "In approx: no need to compute any coordimates\n"},
    {dbgnote::approx_heights_zero, "No real need for approximation computation:\nUse 0. for each height\n"},
    {dbgnote::colli_count_common, "\nMust count the theodolites in the common shots\n"},
    {dbgnote::colli_no_control_scale, "Could not scale with the control\n"},
    {dbgnote::fit_transformations, "Must do transformations.. \n"},
    {dbgnote::fit_no_control, "no control found \n"},
    {dbgnote::spread_one_resection, "Only one resection possible at the start\n"},
    {dbgnote::spread_not_useful, "and not a useful one...\n\n"},
    {dbgnote::spread_patching, "\nTry patching...\n"},
    {dbgnote::guess_not_kept, "not kept\n"},
    {dbgnote::resec_checked, "Resection checked with distances\n"},
    {dbgnote::resec_extra_shots, "Check the resection with extra shots\n"},
    {dbgnote::datum_free_height, "\ndatumcheck: Free network..\n"},
    {dbgnote::datum_weighted_height, "\ndatumcheck: Weighted network..\n"},
    {dbgnote::datum_free, "\nFree network..\n"},
    {dbgnote::datum_weighted, "\nWeighted network..\n"},
    {dbgnote::connect_disabled, "\nWarning disable connected computation\n\n"},
    {dbgnote::lumps_reference, "at reference epoch\n"},
    {dbgnote::lumps_one_more, "One additional point at reference epoch\n"},
    {dbgnote::sim_no_true_distance, "\nset_prepare:no true distance\n            need to fix a k factor\n"},
    {dbgnote::sim_reductions_on, "\n*** Turn the reductions on directions on ***\n"},
};

// Runs at compile time. It checks that entry i carries the note whose value is i, and that the
// table has exactly one entry per value from 0 up to sim_reductions_on. A note added to dbgnote
// without a text, or a text put out of order, makes the static_assert below stop the build.
constexpr bool inorder()
{
    for (std::size_t i = 0; i < std::size(notes); ++i)
        if (static_cast<std::size_t>(notes[i].note) != i)
            return false;
    // The loop alone would pass a table that is too short; the size test also rejects a table
    // missing the later notes.
    return std::size(notes) == static_cast<std::size_t>(dbgnote::sim_reductions_on) + 1;
}
static_assert(inorder(), "one text per note, in the order of dbgnote");

} // namespace

// Because of the static_assert, casting the note to its value picks the matching text without a
// search. fputs adds no newline, so each text carries its own line ends.
void debuglisting::note(dbgnote n) const
{
    std::fputs(notes[static_cast<int>(n)].text, out_);
}

// ------------------------------------------------------------------ solvers

void debuglisting::observation(const measure& o, double v, double s) const
{
    // The value v and sigma s come from the caller rather than the measure, so one format serves
    // any observation; the names fill 8-wide right-aligned columns.
    std::fprintf(out_, "%8s  %8s%22.5lf%15.5lf\n", o.pt1->namept, o.pt2->namept, v, s);
}

void debuglisting::distance(const measure& o) const
{
    // Unlike observation(), this prints the stored value and sigma together with the measure's
    // type code.
    std::fprintf(out_, "%8s  %8s%22.5lf%15.5lf    %d\n", o.pt1->namept, o.pt2->namept, o.val, o.sval, o.typ);
}

// Both names come from the horizontal measure; the vertical value and its sigma are passed in
// separately.
void debuglisting::direction_pair(const measure& h, double hv, double vv, double hs, double vs) const
{
    std::fprintf(out_, "%8s  %8s%22.5lf%15.5lf%15.5lf%10.5lf\n", h.pt1->namept, h.pt2->namept, hv, vv, hs, vs);
}

// Writes two lines that share the index i: the first names the horizontal measure's points, the
// second the vertical one's.
void debuglisting::direction_split(int i, const measure& h, const measure& v) const
{
    std::fprintf(out_, "dir1%4d %8s  %8s\ndir2%4d %8s  %8s\n", i, h.pt1->namept, h.pt2->namept, i, v.pt1->namept,
                 v.pt2->namept);
}

// The three baseline components are printed with six decimals, one more than the distance columns.
void debuglisting::baseline(const stru_gps& b) const
{
    std::fprintf(out_, "%8s  %8s%22.6lf%15.6lf%15.6lf\n", b.pt1->namept, b.pt2->namept, b.val[0], b.val[1],
                 b.val[2]);
}

void debuglisting::reduction(const char* name1, double h1, const char* name2, double h2, double val,
                             double red) const
{
    // The single-reduction form, used for distances and vertical angles.
    std::fprintf(out_, "%s (%9.6lf)  %s (%9.6lf)  %15.6lf %12.6lf\n", name1, h1, name2, h2, val, red);
}

void debuglisting::reduction(const char* name1, double h1, const char* name2, double h2, double val, double r1,
                             double r2) const
{
    // The two-term form used for horizontal directions. The space flag in "% 9.6lf" leaves a blank
    // before positive values so the sign column lines up.
    std::fprintf(out_, "%s (%9.6lf)  %s (%9.6lf)  %15.6lf %12.6lf% 9.6lf\n", name1, h1, name2, h2, val, r1, r2);
}

void debuglisting::iteration(int iter, const double* delta, int nunk, int nunk1, int nunk2) const
{
    // The unknowns form three consecutive blocks: first nunk1, then nunk2, then the rest as datum
    // unknowns. Each block is numbered from 0; with nunk1=3, nunk2=2 and nunk=6, k=4 prints "other
    // unknown #1" and k=5 prints "datum unknown #0".
    std::fprintf(out_, "\nSolution iteration # %d\n", iter);
    for (int k = 0; k < nunk; ++k) {
        if (k < nunk1)
            std::fprintf(out_, "first unknown #%3d = %25.15lf\n", k, delta[k]);
        else if (k < nunk1 + nunk2)
            std::fprintf(out_, "other unknown #%3d = %25.15lf\n", k - nunk1, delta[k]);
        else
            std::fprintf(out_, "datum unknown #%3d = %25.15lf\n", k - nunk1 - nunk2, delta[k]);
    }
}

// A row of the normal matrix starts with its right-hand side (none in an
// error propagation).
void debuglisting::normal_line(int i, const double* delta) const
{
    // A null delta prints only the line number.
    if (delta)
        std::fprintf(out_, "line %d   delta %25.12lf\n", i, delta[i]);
    else
        std::fprintf(out_, "line %d \n", i);
}

void debuglisting::normal_entry(long k, double v) const
{
    // Each entry is tagged with its long index k.
    std::fprintf(out_, "%ld    %25.12lf\n", k, v);
}

void debuglisting::rhs(const double* t, int nunk, int nunk1, int nunk2) const
{
    // Uses the same three-block split and per-block numbering as iteration(), applied to the
    // right-hand side t.
    for (int i = 0; i < nunk; ++i) {
        if (i < nunk1)
            std::fprintf(out_, "first RHS     #%3d = %25.12lf\n", i, t[i]);
        else if (i < nunk1 + nunk2)
            std::fprintf(out_, "other RHS     #%3d = %25.12lf\n", i - nunk1, t[i]);
        else
            std::fprintf(out_, "datum RHS     #%3d = %25.12lf\n", i - nunk1 - nunk2, t[i]);
    }
}

// The kind's own message (kind table) names the residual without covariance.
void debuglisting::covariance(const char* message, int i) const
{
    // The message is used as the format itself, so it must hold exactly one conversion that takes
    // an int.
    std::fprintf(out_, message, i);
}

void debuglisting::nuisance_removed(int n) const
{
    std::fprintf(out_, "prepare: take away %d nuisance parameters\n", n);
}

void debuglisting::degrees_of_freedom(double dofc, int dof) const
{
    // The degrees of freedom are printed twice: dofc as a double with one decimal, and nu as an
    // int.
    std::fprintf(out_, "\nvariances: dofc = %7.1lf\n", dofc);
    std::fprintf(out_, "             nu = %d\n", dof);
}

void debuglisting::simplex_discarded(int obs) const
{
    std::fprintf(out_, "Observation %d already discarded in step2\n", obs);
}

void debuglisting::simplex_cost_zero(int j) const
{
    std::fprintf(out_, "in search1: put cost[%d] to 0.\n", j);
}

void debuglisting::simplex_calt_zero(int j) const
{
    std::fprintf(out_, "in search2: put calt to 0. for j=%d\n", j);
}

void debuglisting::simplex_exchange_skip(int i, int col) const
{
    std::fprintf(out_, "in exchange do nothing at line %d  (col %d)\n", i, col);
}

void debuglisting::simplex_exchange_zero(int i, int j) const
{
    std::fprintf(out_, "in exchange put a[%d][%d] to 0.\n", i, j);
}

void debuglisting::simplex_turn(int i, double delta) const
{
    // Prints delta with nine decimals, more than the other simplex lines.
    std::fprintf(out_, "in exchange turn around delta[%d]=%15.9lf\n", i, delta);
}

// ------------------------------------------------------------------ datum

void debuglisting::datum_unused(int axis, const char* name) const
{
    std::fprintf(out_, "Coordinate #%d of point %s not used for datum definition\n", axis, name);
}

void debuglisting::datum_fixed(int n) const
{
    std::fprintf(out_, "\nTo define the datum, %d coordonates fixed\n\n", n);
}

void debuglisting::datum_height_only(const char* name, int count) const
{
    std::fprintf(out_, "\ndatumcheck:%s shot only in height (%d)\n", name, count);
}

// ------------------------------------------------ filling, epochs and lumps

void debuglisting::fill_duplicate(bool station, const char* name, int copies) const
{
    // The flag only chooses between the station and target wording; name and copies fill the same
    // slots in both.
    std::fprintf(out_, station ? "fill_pt: must duplicate station %s %d times\n"
                               : "fill_pt: must duplicate target %s %d times\n",
                 name, copies);
}

void debuglisting::fill_measure(int j, const char* a, const char* b, int itime) const
{
    // %-5d left-justifies the measure number so the names after it line up.
    std::fprintf(out_, "fill_measure: %-5d : %s to %s at %d\n", j, a, b, itime);
}

void debuglisting::fill_moved(int from, int to) const
{
    std::fprintf(out_, "change ip2 from %d to %d\n", from, to);
}

void debuglisting::dissociation_title() const
{
    std::fputs("table for points dissociation\n", out_);
}

void debuglisting::dissociation_row(const char* name, const int* cells, int ntimes) const
{
    // Prints the name, then ntimes cells three wide; cells must hold at least ntimes ints.
    std::fprintf(out_, "%s   ", name);
    for (int c = 0; c < ntimes; ++c)
        std::fprintf(out_, "%3d ", cells[c]);
    std::fputs("\n", out_);
}

void debuglisting::dissociation_added(bool stations, int add) const
{
    // The heading is printed on every call; the count line follows only when add is positive, so
    // zero or a negative add prints the heading alone.
    std::fputs("\nDissociation of points for lumps\n", out_);
    if (add > 0)
        std::fprintf(out_, stations ? "Must add %d theodolites\n" : "Must add %d object points\n", add);
}

void debuglisting::lump_point(const char* name, const double* x) const
{
    // x must hold at least three coordinates.
    std::fprintf(out_, "%s %15.6lf%15.6lf%15.6lf\n", name, x[0], x[1], x[2]);
}

void debuglisting::lump_table_title(int indx, int rows) const
{
    std::fprintf(out_, "\nlump %d has %d points\n", indx, rows);
}

void debuglisting::lump_table_row(const char* name, const int* cells, int nep) const
{
    // Same layout as dissociation_row but with two spaces after each cell, one row of nep epochs.
    std::fprintf(out_, "%s   ", name);
    for (int e = 0; e < nep; ++e)
        std::fprintf(out_, "%3d  ", cells[e]);
    std::fputs("\n", out_);
}

void debuglisting::lump_not_loaded(bool stations, int k) const
{
    std::fprintf(out_, stations ? "usesimili: Could load tab(sta) %d\n" : "usesimili: Could load tab(tar) %d\n", k);
}

void debuglisting::lump_epochs(int epoch, int nend, int tref, int nref) const
{
    std::fprintf(out_, "epoch %d (%d) versus %d (%d)\n", epoch, nend, tref, nref);
}

void debuglisting::lump_simili(bool run, int code) const
{
    std::fprintf(out_, run ? "usesimili: runsimili returns %d\n" : "usesimili: startsimili returns %d\n", code);
}

void debuglisting::sim_fix_k(const char* name) const
{
    std::fprintf(out_, "            fix the k factor on %s\n", name);
}

// ------------------------------------------------------------ approximation

void debuglisting::approx_codes(approxstage when, int iapprox, const stru_pt* points, int npt) const
{
    // The before_datum stage prints its heading without iapprox; the other two stages print
    // iapprox with the begin or end wording.
    if (when == approxstage::before_datum)
        std::fputs("\nBefore datum_approx\n", out_);
    else
        std::fprintf(out_, when == approxstage::begin ? "\nAt the beginning of approx: iapprox=%d\n"
                                                      : "\nAt the end of approx: iapprox=%d\n",
                     iapprox);
    // Before the datum the codes stop at the third rotation.
    const bool rotations5 = when != approxstage::before_datum;
    for (int i = 0; i < npt; ++i) {
        const stru_pt& p = points[i];
        // With rotations5 five rotation codes n1[0..4] are printed; before the datum only
        // n1[0..2].
        if (rotations5)
            std::fprintf(out_, "%s   %3d%3d%3d  %3d%3d%3d  %3d%3d\n", p.namept, p.n0[0], p.n0[1], p.n0[2], p.n1[0],
                         p.n1[1], p.n1[2], p.n1[3], p.n1[4]);
        else
            std::fprintf(out_, "%s   %3d%3d%3d  %3d%3d%3d\n", p.namept, p.n0[0], p.n0[1], p.n0[2], p.n1[0],
                         p.n1[1], p.n1[2]);
    }
}

void debuglisting::approx_held(const int* ia1) const
{
    // Prints ia1[0], ia1[1], ia1[2] and ia1[5]; entries 3 and 4 are not printed, so ia1 must hold
    // at least six ints.
    std::fprintf(out_, "In datum_approx: # of x1 fixed= %d\n", ia1[0]);
    std::fprintf(out_, "                 # of x2 fixed= %d\n", ia1[1]);
    std::fprintf(out_, "                 # of x3 fixed= %d\n", ia1[2]);
    std::fprintf(out_, "                 # of R3 fixed= %d\n", ia1[5]);
}

void debuglisting::scale_bars(int n) const
{
    std::fprintf(out_, "\nNumber of observed scale bars %d\n", n);
}

void debuglisting::scale_bar(int b, const measure& d) const
{
    std::fprintf(out_, "  %3d   %s %s\n", b, d.pt1->namept, d.pt2->namept);
}

void debuglisting::colli_pairs(int n) const
{
    std::fprintf(out_, "\nNumber of collimating pairs %d\n", n);
}

void debuglisting::colli_pair(int r, const char* a, const char* b, const int* counts) const
{
    // The last two counts use width 2, so values of 10 or more run into the column before them.
    std::fprintf(out_, "  %3d   %s %s  %3d %3d %3d%2d%2d\n", r, a, b, counts[0], counts[1], counts[2], counts[3],
                 counts[4]);
}

void debuglisting::colli_chosen(int iscale, const char* a, const char* b) const
{
    // iscale 1 names the scale-bar choice and 2 the control choice; any other value prints the
    // plain wording.
    const char* which = iscale == 1   ? "the best pair (with scale bar) is:  %s  %s\n"
                        : iscale == 2 ? "the best pair (with control) is:  %s  %s\n"
                                      : "the best pair is:  %s  %s\n";
    std::fprintf(out_, which, a, b);
}

void debuglisting::colli_scale(bool bar, double scale) const
{
    std::fprintf(out_, bar ? "Observed scale bar gives a scale factor of %15.5lf\n"
                           : "Control points give a scale factor of %15.5lf\n",
                 scale);
}

void debuglisting::fit_points(const char* a, const char* b) const
{
    std::fprintf(out_, "use points %s and %s\n", a, b);
}

void debuglisting::fit_point(const char* a) const
{
    std::fprintf(out_, "only 1 point %s \n", a);
}

void debuglisting::fit_t2pt(double tx, double ty, double scale) const
{
    std::fprintf(out_, "tx   %15.5lf\n", tx);
    std::fprintf(out_, "ty   %15.5lf\n", ty);
    std::fprintf(out_, "scale in t2pt %15.5lf\n", scale);
}

void debuglisting::guess_pair(const char* it1, const char* it2, int common, const measure* bar) const
{
    std::fputs("\nin guess_spread: the 2 chosen theodolites are:\n", out_);
    std::fprintf(out_, "      it1= %s\n", it1);
    std::fprintf(out_, "      it2= %s\n", it2);
    std::fprintf(out_, "They have %d common shots\n", common);
    // bar may be null, in which case the scale-bar line is left out.
    if (bar)
        std::fprintf(out_, "They observed the scale bar: %s %s\n", bar->pt1->namept, bar->pt2->namept);
}

void debuglisting::guess_scale(double scale) const
{
    std::fprintf(out_, "in guess_spread: scale factor %15.5lf\n", scale);
}

void debuglisting::guess_check(double o1, double o2) const
{
    std::fprintf(out_, "guess_check with o1,o2 %9.3lf%9.3lf\n", o1, o2);
}

void debuglisting::guess_pass(double o1, double o2) const
{
    std::fprintf(out_, "guess_approx pass with %9.5lf %19.5lf\n", o1, o2);
}

void debuglisting::guess_sum(double sum) const
{
    std::fprintf(out_, "guess_check returns %15.5lf\n", sum);
}

void debuglisting::guess_solve(double o1, double o2) const
{
    std::fprintf(out_, "\nguess_solve with o1,o2 = %10.5lf%10.5lf\n", o1, o2);
}

void debuglisting::guess_isys(const int* isys, int n) const
{
    // Prints the first n entries of isys, one per line.
    for (int q = 0; q < n; ++q)
        std::fprintf(out_, "isys[%4d] = %d\n", q, isys[q]);
}

void debuglisting::guess_weak(const char* name) const
{
    std::fprintf(out_, "!!too weak intersection for %s\n", name);
}

void debuglisting::guess_weak_count(int weak, int shots) const
{
    std::fprintf(out_, "\n%d weak shots over %d shots\n\n", weak, shots);
}

void debuglisting::guess_stations(const spreadview& v, int it1, int it2) const
{
    // it1 and it2 index both points and the parallel per-station arrays itheo, xap1, xap2 and oap
    // of the view.
    std::fprintf(out_, "\ntheo1  %s  itheo[%d]=%d   %15.5lf %15.5lf    %15.5lf\n", v.points[it1].namept, it1,
                 v.itheo[it1], v.xap1[it1], v.xap2[it1], v.oap[it1]);
    std::fprintf(out_, "theo2  %s  itheo[%d]=%d   %15.5lf %15.5lf    %15.5lf\n", v.points[it2].namept, it2,
                 v.itheo[it2], v.xap1[it2], v.xap2[it2], v.oap[it2]);
}

void debuglisting::guess_placed(const char* name, double x, double y, bool weak) const
{
    std::fprintf(out_, weak ? "       %s  %15.5lf %15.5lf   weak!!\n" : "       %s  %15.5lf %15.5lf\n", name, x, y);
}

void debuglisting::guess_status(const spreadview& v) const
{
    std::fputs("\nat the end of guess spread\n", out_);
    std::fputs("theo status\n", out_);
    // Stations take the first ntheo slots of xap1 and xap2 and targets follow at ntheo + j, while
    // iobj is indexed from 0 for targets.
    for (int i = 0; i < v.ntheo; ++i)
        std::fprintf(out_, "itheo[%d] = %d %12.2lf%12.2lf%12.2lf\n", i, v.itheo[i], v.xap1[i], v.xap2[i], v.oap[i]);
    std::fputs("targets status\n", out_);
    for (int j = 0; j < v.nobj; ++j)
        std::fprintf(out_, "iobj[%d] = %d %12.2lf%12.2lf\n", j, v.iobj[j], v.xap1[v.ntheo + j], v.xap2[v.ntheo + j]);
}

void debuglisting::spread_counts(int ntheo, int nused, int nresec, int npair, int nleft) const
{
    std::fprintf(out_, "Number of stations: %d\n", ntheo);
    std::fprintf(out_, "             nused: %d\n", nused);
    std::fprintf(out_, "            nresec: %d\n", nresec);
    std::fprintf(out_, "             npair: %d\n", npair);
    std::fprintf(out_, "             nleft: %d\n", nleft);
}

void debuglisting::spread_status(const spreadview& v) const
{
    std::fputs("\nAll points have been computed\n", out_);
    // Same layout as guess_status, with names from points in place of indices and five decimals
    // instead of two.
    for (int i = 0; i < v.ntheo; ++i)
        std::fprintf(out_, "%s %3d %15.5lf %15.5lf %15.5lf\n", v.points[i].namept, v.itheo[i], v.xap1[i], v.xap2[i],
                     v.oap[i]);
    for (int j = 0; j < v.nobj; ++j)
        std::fprintf(out_, "%s %3d %15.5lf %15.5lf\n", v.points[v.ntheo + j].namept, v.iobj[j], v.xap1[v.ntheo + j],
                     v.xap2[v.ntheo + j]);
}

void debuglisting::spread_known(int n) const
{
    std::fprintf(out_, "There are %d all known stations\n", n);
}

// The direction table: per station, its sightings of the stations | of the
// targets.
void debuglisting::spread_table(const std::vector<std::vector<int>>& table, int ntheo, int nobj) const
{
    std::fputs("\n", out_);
    // Each row must hold at least ntheo + nobj entries: station columns come first, then the
    // target columns after the bar.
    for (int i = 0; i < ntheo; ++i) {
        for (int k = 0; k < ntheo; ++k)
            std::fprintf(out_, "%3d", table[i][k]);
        std::fputs(" | ", out_);
        for (int j = 0; j < nobj; ++j)
            std::fprintf(out_, "%3d", table[i][ntheo + j]);
        std::fputs("\n", out_);
    }
    std::fputs("\n", out_);
}

void debuglisting::spread_used(const char* name) const
{
    std::fprintf(out_, "In start_spread, %s is used\n", name);
}

void debuglisting::spread_theo(const char* name) const
{
    std::fprintf(out_, "  Theo : %s\n", name);
}

void debuglisting::spread_resections(int n) const
{
    std::fprintf(out_, "Number of resections at the start = %d\n", n);
}

void debuglisting::resec_distance(const char* a, const char* b, double measured, double computed) const
{
    // Prints three lines: the pair first, then the measured and computed horizontal lengths.
    std::fprintf(out_, "Problem with distance between %s %s\n", a, b);
    std::fprintf(out_, "   measured horizontal %15.5lf\n", measured);
    std::fprintf(out_, "   computed horizontal %15.5lf\n", computed);
}

void debuglisting::resec_direction(const char* a, const char* b, double value) const
{
    std::fprintf(out_, "%s %s   %15.5lf\n", a, b, value);
}

void debuglisting::resec_play(int k, const char* where) const
{
    std::fprintf(out_, "Warning: Play around with alp[%d] around %s\n", k, where);
}

void debuglisting::intersection(const char* p, const char* a, const char* b) const
{
    std::fprintf(out_, "       intersection of   %s by theo %s and %s\n", p, a, b);
}

void debuglisting::intersection_parallel(const char* p) const
{
    std::fprintf(out_, "       parallel sightings: %s left for later\n", p);
}
