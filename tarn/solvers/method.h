// The abstract solver: everything the three solution methods share, and the
// nine operations through which it reaches a method's normal equations.
//
// The engine makes one solver per run on a snapshot of its state, calls
// solve and, for runs with statistics, stat, and deletes it. The solver works
// on the engine's tables in place and frees only its own work arrays.
#pragma once

#include "cofactors.h"
#include "debuglisting.h"
#include "kinds.h"
#include "project.h"
#include "tarnrecords.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

class catstat;
struct rowcofactor;

class method {
public:
    method(project* pproject, stru_pt* points, measure* dist, measure* difh, measure* dir1,
           measure* dir2, int ntheo, int nobj, int ndist, int ndifh, int ndir1, int ndir2, int nweight,
           int nheight, double sig0_dist, double sig0_difh, double sig0_dir1, double sig0_dir2,
           double sig0, int* ia1, int ired_dist, int nunk1, int nunk2, int nunk3, int nunk,
           double* datum, int nlump, lump* lumps, int icon, int ncon, int nimport, int* lcon,
           double* Qcon, int naz, measure* az, double sig0_az, int ngps, stru_gps* gps,
           double sig0_gps, int nobsuv, measure* obsu, measure* obsv, double sig0_obsuv, int ncam,
           calib* camera, passing* temp_res)
        : pfb(pproject->pfb), pproject(pproject), filename(pproject->filename), fout(pproject->fout),
          istat(pproject->istat), bug(pproject->bug), dim(pproject->dim), earth(pproject->earth),
          itermax(pproject->itermax), valstop(pproject->valstop), Pi(4.0 * std::atan(1.0)),
          points(points), dist(dist), difh(difh), dir1(dir1), dir2(dir2), ntheo(ntheo), nobj(nobj),
          npt(ntheo + nobj), ndist(ndist), ndifh(ndifh), ndir1(ndir1), ndir2(ndir2), nweight(nweight),
          nheight(nheight), sig0_dist(sig0_dist), sig0_difh(sig0_difh), sig0_dir1(sig0_dir1),
          sig0_dir2(sig0_dir2), sig0(sig0), naz(naz), ngps(ngps), az(az), gps(gps), sig0_az(sig0_az),
          sig0_gps(sig0_gps), ired_dist(ired_dist), nunk1(nunk1), nunk2(nunk2), nunk3(nunk3),
          nunk(nunk), nlump(nlump), lumps(lumps), icon(icon), ncon(ncon), nimport(nimport), lcon(lcon),
          Qcon(Qcon), nobsuv(nobsuv), obsu(obsu), obsv(obsv), sig0_obsuv(sig0_obsuv), ncam(ncam),
          camera(camera), temp_res(temp_res)
    {
        for (int k = 0; k < 8; ++k)
            this->ia1[k] = ia1[k];
        for (int k = 0; k < 7; ++k)
            this->datum[k] = datum[k];
        earth.latO = earth.latO * Pi / 180.0;
    }
    // The subclass's clean has released the work arrays by then.
    virtual ~method() = default;
    method(const method&) = delete;
    method& operator=(const method&) = delete;

    // Iteration to convergence, and inversion with statistics.
    int solve();
    int stat();

    // The simulator build, told by its engine once the solver is made, with
    // the reductions of directions and height differences it decided.
    // solve and stat read its differences from its layout (layout.h) and
    // list with its own forms (tarn/simbuild/).
    bool older = false;
    int ired_dir = 0;
    int ired_difh = 0;
    void simple_residuals();
    // Degrees of freedom, the variance factor's test (pass 1, fail -1) and
    // the sigmas, into the listing and the statistics block.
    void write_variance_test(int dof, int pass, double variance);
    void writecoor_older(int iter);
    void write_station_deviations_older(double s);
    // The connection covariance of phase 1 from the inverse; writes nothing.
    void writeQcon_older();
    // Whether a direction from this station carries the reductions.
    bool reduces_direction(const stru_pt& station) const
    {
        return older ? ired_dir != 0 : station.typ == pt_levelled;
    }

    // The centroid of the datum points, which the datum conditions turn and
    // scale about: 0 along an axis without one; the first such axis, or -1.
    int find_centroid();
    // A free network's centroid in 2-D and 3-D.
    void centre();

    // What each solution method implements.
    virtual void clean() = 0;
    virtual void titletype() = 0;
    virtual void debugnormal() = 0;
    virtual int prepare() = 0;
    virtual void initialize() = 0;
    virtual int resolution() = 0;
    virtual void build(int n1, int n2, double l) = 0;
    virtual void buildgps(int i, int* idx, double* l) = 0;
    virtual int inverse() = 0;

    // vᵀNv for v (nunk values, the engine's numbering) summed from the
    // observation equations, the imported covariance and the datum
    // conditions as the assembly adds them, the normal matrix untouched: the
    // observations' own measure of whether v is a direction they leave free,
    // free of the rounding the normal matrix and its elimination carry. NaN
    // when the listing cannot be muted meanwhile. While it runs, build and
    // buildgps add their rows' share (probe_row, probe_gps) instead.
    double seen(const double* v);
    // One more assembly with the listing and the debug lines muted; false
    // when the listing cannot be muted.
    bool quiet_normalize();
    // Where a muted assembly writes: the null device; null when it cannot
    // be opened.
    virtual std::FILE* open_mute();
    // Whether an L1 pass whose corrections are within the convergence limit
    // may end the run: the residuals it listed are the misclosures at the
    // coordinates it reached (its linearisation holds). Another pass follows
    // when they are not; a pass that cannot be checked stops the run (the
    // check has said why).
    enum class pass { holds, fails, unchecked };
    virtual pass check_pass() { return pass::holds; }
    bool probing() const { return probe_ != nullptr; }
    void probe_row(int n1, int n2);
    void probe_gps(const int* idx, const double W[3][3]);
    // The datum conditions' share of vᵀNv (the solvers lay them out each
    // their own way).
    virtual void probe_datum() {}

    // What parameter p stands for, for a listing line.
    void describe(int p, char* out, int size) const;
    // The listing line and message of a singular normal matrix: parameter p
    // is not determined by the datum and the observations.
    void undetermined(const char* routine, int p);

    // A value the run cannot go on with (not finite, or too large for its
    // listing field): the listing line and message naming the stage.
    void unfit(const char* stage, const char* what);
    // Whether every point's coordinates are finite and fit their fields;
    // otherwise unfit names the stage and the first point that does not.
    bool coordinates_fit(const char* stage);

    // Drivers of a run.
    void normalize();
    void update(int iter);
    void writedeltas();
    void writecoor(int iter);

    // One row per observation kind. row_<kind>(i, ...) leaves the row of
    // observation i in ia1/va1 and ia2/va2, already multiplied by w, the
    // square root of its weight, and gives its misclosure r (observed, with
    // its reductions, minus computed); false when the observation has no row
    // (a direction along its station's axis: counted in nskipdir1/2). The
    // assembly (norm_<kind>), the covariance residual pass (res_<kind>) and
    // the plain one (justresiduals) all take their rows from here.
    // The frame of the station a run of directions is read from: its
    // rotation is made again only when the station changes.
    struct stationframe {
        const stru_pt* station = nullptr;
        double c1 = 1.0, s1 = 0.0, c2 = 1.0, s2 = 0.0, c3 = 1.0, s3 = 0.0;
    };
    // This solver's arrays of a kind (obskinds in kinds.h describes it).
    struct kindarrays {
        measure* obs;
        int n;
        double sig0;
        int* tab; // its histogram classes, once statalloc made them
    };
    kindarrays arrays(kindno k) const;
    // A value of a kind as the project reads it: how 1 an observation,
    // 0 a deviation, 2 a residual (whose sign an angle's reading may turn).
    double toraw(kindangle a, int how, double v) const;
    bool row_dist(int i, double& r, double& w);
    bool row_difh(int i, double& r, double& w);
    bool row_dir1(int i, stationframe& f, double& r, double& w);
    bool row_dir2(int i, stationframe& f, double& r, double& w);
    bool row_az(int i, double& r, double& w);
    bool row(kindno kind, int i, stationframe& f, double& r, double& w);
    // The parameters a row of one kind may hold, stated once: the row puts
    // its coefficients on them in this order, and the profile is sized from
    // them. coord are coordinate parameters (absolute indexes, in ia1),
    // further the station's further parameters (indexes less nunk1, in
    // ia2); -1 none. A distance lists its tie constants even when untied.
    struct rowparams {
        int coord[6] = {-1, -1, -1, -1, -1, -1};
        int further[4] = {-1, -1, -1, -1};
        int ncoord = 0, nfurther = 0;
    };
    void params_dist(int i, rowparams& p) const;
    void params_difh(int i, rowparams& p) const;
    void params_dir1(int i, rowparams& p) const;
    // With pair, the vertical angle's parameters together with those of the
    // horizontal direction from its station (the orientation n1[2], last):
    // a pair of rows to the same target is sized once.
    void params_dir2(int i, rowparams& p, bool pair = false) const;
    void params_az(int i, rowparams& p) const;
    // The coordinate parameters of a row between two points, in the order
    // its coefficients are put: pt1 and pt2 of each axis in turn.
    static void pointpairs(const measure& o, int axes, rowparams& p);

    // Distances and height differences. d is pt2 - pt1, R1/R2 the rotations
    // and j1/j2 the epochs of the points' lump transformations (-1: none).
    void norm_dist();
    double distance(int i, double d[3], double R1[9], double R2[9], int& j1, int& j2);
    void a1_dist(int i, double D, double w, const double d[3], const double R1[9], const double R2[9],
                 int j1, int j2);
    void a2_dist(int i, double& D, double w, const double d[3], const double R1[9], const double R2[9],
                 int j1, int j2);
    double red_dist(int i);
    // True when distances are reduced to the horizontal (codes 2, 3 and 9).
    bool reduced_horizontal() const;
    // Distances of the last assembly shorter than their height difference,
    // and the first of them: a blunder the run stops on once its passes end.
    int nshort_ = 0;
    int firstshort_ = -1;
    bool shortnow_ = false;   // set by red_dist for the distance at hand
    bool short_distances();
    void norm_difh();
    void a1_difh(int i, double dz, double w);

    // Horizontal directions and vertical angles in the station's frame.
    void matrot(kindangle kind, int i, double& c1, double& s1, double& c2, double& s2, double& c3,
                double& s3);
    void norm_dir1();
    double h_direct(int i, double d[3], double l[2], double& q, double R1[9], double R2[9], int& j1,
                    int& j2);
    void a1_dir1(int i, double w, const double l[2], double q, double g[3], const double R1[9],
                 const double R2[9], int j1, int j2);
    void a2_dir1(int i, double w, const double d[3], const double l[2], double q, const double g[3],
                 double c1, double s1, double c3, double s3, const double R1[9], const double R2[9],
                 int j1, int j2);
    double red_dir1(int i);
    void norm_dir2();
    double v_direct(int i, double d[3], double l[3], double& S, double& h, double R1[9], double R2[9],
                    int& j1, int& j2);
    void a1_dir2(int i, double w, const double d[3], const double l[3], double S, double h, double g[3],
                 const double R1[9], const double R2[9], int j1, int j2);
    void a2_dir2(int i, double w, const double d[3], double c1, double s1, double c2, double h,
                 const double g[3], const double R1[9], const double R2[9], int j1, int j2);
    double red_dir2(int i);
    bool red_vect(kindangle kind, int i, double n[3], double e[3], double m[3]);
    // A direction whose target lies on the station's vertical axis has no
    // defined value: it is left out of the assembly, and every later user
    // of the same division (residuals, balancing) leaves it out too.
    bool onaxis(kindangle kind, int i);

    // Lump transformations (x' = t + m R x per transformed epoch). lumpdx
    // gives the coordinate difference of observation i of a kind (1 distance,
    // 4 horizontal, 5 vertical direction, 7 image coordinate) with each end
    // point carried to the observation's epoch; R1/R2 and j1/j2 as in the
    // rows. lumpPD differentiates x' by the seven parameters at x, a2_lump
    // appends them to the row with the gradient g, norm_lump adds the
    // conditions that hold rotations or scales.
    void lumpdx(int kind, int i, double dx[3], double R1[9], double R2[9], int& j1, int& j2);
    // pt2 - pt1 of observation i of a kind as its row sees it: through the
    // lump transformations of its epoch when it has one.
    void epochdiff(int kind, int i, double d[3], double R1[9], double R2[9], int& j1, int& j2);
    void lumptrans(int l, int j, double x[3], double R[9]);
    void lumpPD(int l, int j, const double x[3], const double R[9], double P[3][7]);
    void a2_lump(int b, double f, const double g[3], const double P[3][7]);
    void norm_lump();
    // Coordinate coefficient k of a point seen through lump transformation
    // (scale m, rotation R): g chained through m Rᵀ; g[k] when j is -1.
    double chained(const double g[3], int k, const double R[9], const stru_pt& p, int j) const;
    // P of point p at its epoch j, appended with factor f (no-op for j -1).
    void lumprow(const stru_pt& p, int j, const double R[9], double f, const double g[3]);
    // Removes whole turns: the result keeps the sign and lies within one turn.
    static void mod2pi(double* angle);

    // Image coordinates: the pair of rows of image point i taken from
    // station pt1 with camera cam. image_coor computes the point's local
    // vector l and its image u, v; -1 (with a listing line) when the point
    // lies in the plane through the station across the viewing axis.
    void norm_photo();
    int image_coor(int i, int cam, double d[3], double l[3], double& u, double& v, double R1[9], double R2[9],
                   int& j1, int& j2);
    void a1_obsuv(int i, int k, int cam, double W, const double l[3]);
    void a2_obsuv(int i, int k, int cam, double W, const double d[3], const double l[3], double c1, double s1,
                  double c2, double s2, double c3, double s3);
    // Image pairs left out of the last assembly or residual pass (too close
    // to the station's image plane, or without a camera): they count in no
    // degree of freedom, and their residuals carry sres -1 so that no list
    // shows them.
    int nskipuv = 0;
    double res_obsuv(double* vpv, double* red);
    // The plain pass of the image pairs: Σ (w·res)², histogram classes.
    double justobsuv();
    // The station's frame and camera of a run of image pairs, taken again
    // only when the station changes.
    struct photoframe : stationframe {
        int cam = -1;
    };
    template <class Fn>
    bool photo_rows(int i, photoframe& f, Fn fn);

    // Height of a point above the reference: the height term of an earth
    // model, the third coordinate in plain coordinates (which have none).
    double height(const stru_pt& p) const;

    // Fixed heights and weighted parameters.
    void norm_height();
    void norm_weight();

    // Directions left out of the last assembly or residual pass because they
    // lie on their station's axis (horizontal, vertical); they count in no
    // degree of freedom.
    int nskipdir1 = 0;
    int nskipdir2 = 0;

    Feedback* pfb;
    project* pproject;
    catstat* pcatstat = nullptr;
    const std::string& filename;   // the project's, not a copy
    FILE* fout;
    int istat;
    int bug;
    debuglisting dbg{fout, bug};
    int dim;
    model earth;        // latO in radians here
    int itermax;
    double valstop;
    double Pi;
    stru_pt* points;
    measure* dist;
    measure* difh;
    measure* dir1;
    measure* dir2;
    int ntheo;
    int nobj;
    int npt;
    int ndist, ndifh, ndir1, ndir2;
    int nweight;
    int nheight;
    double sig0_dist, sig0_difh, sig0_dir1, sig0_dir2;
    double sig0;
    int naz;
    int ngps;
    measure* az;
    stru_gps* gps;
    double sig0_az;
    double sig0_gps;
    int ired_dist;
    int nunk1;
    int nunk2;
    int nunk3;
    int nunk;
    double datum[7];
    double centroid[3] = {};
    double rot3[3][3] = {};
    double va1[8] = {};
    double va2[18] = {};
    // The row-index buffer of one observation row (count, then the indexes of
    // va1), not the engine's datum counts that share the name: it starts as a
    // copy of their first eight and is overwritten by the first row.
    int ia1[8];
    int ia2[18] = {};
    double* t = nullptr;
    double* delta = nullptr;
    // The inverse of the normal matrix as the solver computed it (all of it,
    // or the entries wanted lists and those of the observations' rows).
    std::unique_ptr<cofactors> cof;
    double percent = 95.0;
    int nhisto = 10;
    double xmaxhisto = 5.0;
    double* xhisto = nullptr;
    double* yhisto = nullptr;
    int* table = nullptr;
    int *tabdist = nullptr, *tabdifh = nullptr, *tabdir1 = nullptr, *tabdir2 = nullptr,
        *tabaz = nullptr;
    int *tabgps1 = nullptr, *tabgps2 = nullptr, *tabgps3 = nullptr;
    int nlump;
    lump* lumps;
    int icon;
    int ncon;
    int nimport;
    int* lcon;
    double* Qcon;
    // While seen runs: its vector and the sum so far.
    const double* probe_ = nullptr;
    double probed_ = 0.0;
    int nobsuv;
    measure* obsu;
    measure* obsv;
    double sig0_obsuv;
    int ncam;
    calib* camera;
    passing* temp_res;

    // Residuals with their standard deviations and redundancy numbers, from
    // the cofactors in cof: vᵀPv of all kinds is returned, the
    // total redundancy added to *red and each kind's variance factor written
    // to its f_ argument.
    double residuals(double* red, double* f_dist, double* f_difh, double* f_dir1, double* f_dir2,
                     double* f_az, double* f_gps, double* f_obsuv);
    // The covariance pass of one kind (a rowkind) over its n observations.
    double res_kind(kindno kind, double* vpv, double* red);
    double res_dist(double* vpv, double* red);
    double res_difh(double* vpv, double* red);
    double res_dir1(double* vpv, double* red);
    double res_dir2(double* vpv, double* red);
    double res_az(double* vpv, double* red);
    double res_gps(double* vpv, double* red);
    // Cofactor of the residual of the row left in va1/ia1 and va2/ia2, with
    // what its rounding is judged by.
    rowcofactor varres(int n1, int n2, double w);
    // Residuals without an inverse: Σ (w·res)² of one kind (0 distances,
    // 1 height differences, 2 horizontal, 3 vertical directions, 5
    // azimuths), each residual's histogram class in its flag.
    double justresiduals(kindno kind);
    void justgps(double* sum);
    int histoclass(double x);
    // The residual report of a run without statistics.
    int justout();
    // Image coordinate residuals in pixels, and those over half a pixel in
    // the file "rejects" with the cameras.
    void justphoto();

    // Azimuths (coefficients from the plain coordinate differences) and GPS
    // baselines, handed to the solver as 3 x 3 blocks.
    void norm_az();
    double az_direct(int i);
    void norm_gps();
    // Baseline k's weight matrix unpacked from its packed triangle, and the
    // right-hand side of its six coordinate parameters for the misclosure
    // l: -W·l for the first point, +W·l for the second.
    void baseline(int k, const double* l, double W[3][3], double rhs[6]) const;

    // What the global test of the variance factor and the components per
    // kind found; the listing is written from it alone.
    struct variance_report {
        int dof = 0; // none above zero: no statistics
        bool one = false, two = false;
        double v = 0.0, s = 0.0;
        // One kind's component with its three listing lines (a kind
        // without observations is not listed).
        struct component {
            int count = 0;
            double value = 0.0, sigma = 0.0, sigma_post = 0.0;
            const char* title = nullptr;
            const char* apriori = nullptr;
            const char* aposteriori = nullptr;
        };
        component kinds[nkinds + 2];
    };
    // The report, kept in temp_res too, without writing a line but debug.
    variance_report variance_factors(double S, double dofc, double vdist, double vdifh, double vdir1,
                                     double vdir2, double vaz, double vgps, double vphoto);
    void write_variances(const variance_report& r) const;
    // Both of them, the class tables of the outlier tests besides; the
    // a-posteriori sigma is returned, -1 without degree of freedom.
    double variances(double S, double dofc, double vdist, double vdifh, double vdir1, double vdir2,
                     double vaz, double vgps, double vphoto);
    int statalloc();
    // Normal and tau tests of every residual, the flag words and histograms:
    // outlier_tests, then write_outliers.
    void outliers(double s, double dofc);
    // The five marks of one residual, blank when its test passes.
    struct marks {
        char H = ' ', N = ' ', N2 = ' ', T = ' ', T2 = ' ';
        int word() const
        {
            return 10000 * (H != ' ') + 1000 * (N != ' ') + 100 * (N2 != ' ') + 10 * (T != ' ') + (T2 != ' ');
        }
    };
    // The test limits of one run.
    struct limits {
        double xN, xN2, xT, xT2;
    };
    // A histogram's counts against the normal distribution's, and whether
    // it passed the goodness of fit test.
    struct histogram_test {
        std::vector<int> counts;
        int total = 0;
        bool pass = false;
    };
    // What the outlier tests found, section by section in listing order;
    // the listing is written from it and the observation tables it points
    // into. A row holds its observation's place and its marks, not copies of
    // the names and values (three sections of a 100,000-point network hold
    // 1.6 million rows).
    struct outlier_report {
        // One residual of a kind, or one baseline component (its place 3 x
        // the baseline + the component).
        struct residual {
            int obs;
            marks m;
        };
        // The two coordinate residuals of one image point (obsu and obsv).
        struct image {
            int obs;
            marks mu, mv;
        };
        // The lines of a section are residuals of this kind; baselines: the
        // baselines' components. Image points are listed in images.
        static constexpr int baselines = -1;
        struct section {
            const char* heading = nullptr;
            int table = baselines; // a kindno or baselines
            std::vector<residual> lines;
            std::vector<image> images;
            const char* histogram = nullptr; // its title; null: none
            bool fitted = false;
            histogram_test fit;
        };
        std::vector<section> sections;
        bool all = false; // the histogram of all observations
        histogram_test allfit;
    };
    // A residual line as it is listed, read from the tables: the two
    // names, the observation, the residual and its deviation in the
    // project's reading.
    struct listed_residual {
        const char* name1;
        const char* name2;
        double val, r, sr;
    };
    listed_residual listed(const outlier_report::section& sec, const outlier_report::residual& l) const;
    // The report, with the flag words, class tables and test counts set,
    // without writing a line.
    outlier_report outlier_tests(double s, double dofc);
    void write_outliers(const outlier_report& r) const;
    // The parts of outliers: histogram classes, the goodness of fit of one
    // histogram, the tests of one residual, the kinds, the baselines and
    // image points.
    void histogram_classes();
    histogram_test histogram_fit(const int* tab, int total) const;
    void write_histogram(const histogram_test& h) const;
    int snoop(double r, double sr, double s, const limits& L, marks& m);
    void test_kind(kindno kind, double s, const limits& L, outlier_report& r);
    void test_gps(double s, const limits& L, outlier_report& r);
    void test_photo(double s, const limits& L, outlier_report& r);
    int individual(double r, double sr, double s, double xN, char* markN, double xN2, char* markN2,
                   double xT, char* markT, double xT2, char* markT2, char* markH);
    // Standard deviations, point and relative ellipses, parameter errors.
    void writestats(double s);
    void write_point_deviations(double s);
    void write_station_deviations(double s);
    void write_lump_deviations(double s);
    void write_relative_ellipses(double s);
    // The inverse's element (a, b); 0 for a parameter that is held (-1).
    double invat(int a, int b) const;
    // The block of the inverse between parameters p[0..n), as invat gives
    // each of its entries.
    void invblock(const int* p, int n, double* Q) const;
    // The entries of the inverse the statistics read besides those between
    // parameters of one observation: each point's coordinate block, the
    // stations' further parameters, the lump parameters and the blocks of
    // the point pairs of the relative ellipses.
    void wanted(std::vector<std::pair<int, int>>& e) const;

    // Connected nets: the cofactor block of the exported points into lcon
    // and Qcon for the connection file (ncon may come down to the points
    // that can be exported); exported tells the engine it was filled.
    void writeQcon();
    // The observations and weighted values whose positive sigma is too
    // small for its own weight (they take a condition's), named once in the
    // listing before the iterations; nothing when there is none.
    void list_capped_weights();
    // Debug listing of the observations a solver works on.
    void list_observations();
    void list_direction(kindangle kind, int i);
    void list_direction_pair(int i);
    bool exported = false;
    // The stations named in "interplus.sta" of the working folder, with
    // their cofactor block, into "interplus.cov"; a run in space with an
    // inverse does it when that list exists. input_for_interplus closes sta.
    void export_interplus();
    // What both least-squares solvers release in clean: the right-hand side,
    // the corrections and the statistics tables; with an inverse present,
    // the interplus export first runs on it. The inverse stays.
    void release_shared();
    void input_for_interplus(FILE* sta);
    // A name field of n characters against a point's name, both without the
    // blanks that pad them.
    static bool same_name(const char* field, std::size_t n, const char* name);
    void ellipse(double sxx, double syy, double sxy, double* a, double* b, double* phi);
    int findpair(const char* name) const;
    void relell(int p, int i, int j, double s);
};
