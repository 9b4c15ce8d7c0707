// The network model of one adjustment run: settings, edit tables, listing
// stream and the results of the last run.
//
// Every table the project releases is allocated with zeroalloc() and
// released with zerofree() (calloc and free), but the images, whose file
// names are strings (new[] and delete[]). The input reader allocates the
// lump tables and the engine the run results with the same pair, since the
// project frees them.
#pragma once

#include "Feedback.h"
#include "formats/runmode.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

// Zero-filled table of n records; null when n is 0 or less, or when the
// memory cannot be had.
template <class T>
T* zeroalloc(int n)
{
    static_assert(std::is_trivially_destructible_v<T>, "records that hold strings are had with new[]");
    if (n <= 0)
        return nullptr;
    return static_cast<T*>(std::calloc(static_cast<std::size_t>(n), sizeof(T)));
}

inline void zerofree(void* p)
{
    std::free(p);
}

// `typ` of the earth model: any nonzero kind is referred to xO.
enum modeltyp {
    model_plane = 0,
    model_cartesian = 1,
    model_mixed = 2,       // heights on a sphere
};

struct model {
    int typ;        // a modeltyp
    double r;       // sphere radius, metres
    double xO[3];   // origin translation
    double hO;      // height of the origin
    double latO;    // latitude of the origin, degrees
};

// Parameter codes of the editing records (`d` of stations and targets, of
// ties): a negative code is held as well.
enum editcode {
    edit_free = 1,       // estimated
    edit_outdatum = 2,   // estimated, kept out of a free network's datum
    edit_weighted = 3,   // tied to its value with its a-priori sigma
    edit_fixed = 4,      // held at its value
};

// Any record's `sel` at or below this is not used: a deselected record keeps
// its code negated.
constexpr int sel_unused = 0;

// `sel` of a station or target (<= 0: not used).
enum pointsel {
    sel_known = 1,         // has coordinates
    sel_wanted = 2,        // approximate coordinates still to be computed
    sel_height_only = 100, // added by the 3-D check to a target observed by height differences alone
};

// `sel` of an observation: its kind, negated when not used.
enum obskind {
    obs_dist = 1,
    obs_tied_dist = 2,     // a distance of a tied station
    obs_difh = 3,
    obs_dir1 = 4,          // horizontal direction
    obs_dir2 = 5,          // vertical angle
    obs_az = 7,            // azimuth
};

// `typ` of a station.
enum statyp {
    sta_angles = 0,        // measures angles only
    sta_distances = 1,     // measures distances too
    sta_tied = 2,          // shares distance constants through ties
};

// `ilevel` of a station.
enum stalevel {
    level_none = 0,
    level_plumb = 1,   // a levelled instrument: its axis along the vertical
};

struct edit_sta {
    int typ;        // 0 angles only; positive also distances; 2 may share constants through ties
    char nam[9];
    int sel;        // 1 known, 2 approximate values wanted, <= 0 not used
    // Position, orientation angles in radians; the older layout adds the
    // distance constant (6) and a value no run reads (7).
    double x[8];
    double sx[8];
    int d[8];       // parameter codes: 1 estimated, 2 datum, 3 weighted, 4 fixed
    int ilump;
    int iprimary;   // 1 exported, 2 imported, 0 none
    int ilevel;     // a stalevel
    // 1 when x[3..5] hold the station's orientation: given with the input
    // (its entry's angles, or a control line holding the third), taken as
    // the datum's, or computed with the approximate values. A station whose
    // orientation is not known places no point by its directions.
    int irot;
};

struct edit_tar {
    char nam[9];
    int sel;        // 1 known, 2 approximate wanted, +100 height only, <= 0 not used
    double x[3];
    double sx[3];
    int d[3];
    int ilump;
    int iprimary;
};

// One scalar observation: distances, height differences, directions, azimuths.
struct edit_mes {
    int sel;        // kind code when used (1, 2, 3, 4, 5, 7), negated when not
    char nam1[9];
    double h1;
    char nam2[9];
    double h2;
    double val;     // length in unit_len, or a reading in gons
    double sval;
    int itime;
};

struct edit_gps {
    int sel;
    char nam1[9];
    char nam2[9];
    double val[3];
    double cov[6];  // xx, xy, xz, yy, yz, zz
};

// Instrument constants shared by several stations.
// `typ` of a tie at or below this: not used; otherwise the sum of the
// numbers of its tied parameters (6 constant, 7 scale, 8 index).
constexpr int tie_off = -1;

struct edit_tie {
    int typ;
    char readerblock[12]; // the input reader's own; nothing else reads it
    int d[3];
    double x[3];
    double sx[3];
    int nsta;
    int* ista;      // maxsta ints, owned
};

struct edit_pair {
    char nam1[9];
    char nam2[9];
    double sdrel[3];
    double major12, minor12, phi12;
    double major13, minor13, phi13;
    double major23, minor23, phi23;
};

struct edit_camera {
    int sel;
    char name[9];
    int size_in_pixel[2];
    double scale_of_pixel[2];
    int d[10];
    double par[10];
    double spar[10];
};

// `sel` of an image (<= sel_unused: not used): how its photo coordinates
// are given.
enum imagesel {
    image_cornered = 1,   // pixels from the corner
    image_centred = 2,    // centred world units (as any other positive value)
};

struct edit_image {
    int sel;              // an imagesel
    std::string fileuv;   // any length the file system takes
    char station[9];
    char camera[9];
};

struct edit_lump {
    int indx;
    int ltype;
    int tref;
    int nepoch;     // rows of the tables below; tables exist only when positive
    int* epoch;
    int* d;
    double* m;
    double *t1, *t2, *t3;
    double *r1, *r2, *r3;
};

// The results of one run, made by the engine and owned by the project from
// the moment it hangs on runresults. Absent arrays are null.
struct result {
    int istat;   // the run's listing::runmode
    int dim;
    int ntheo;
    int nobj;
    int* sel;
    int *i1, *i2, *i3;
    double *x01, *x02, *x03;
    double *x1, *x2, *x3;
    double *sx1, *sx2, *sx3;
    double *rot1, *rot2, *rot3;
    double *srot1, *srot2, *srot3;
    int ndist, ndifh, ndir1, ndir2;
    // The older layout's residuals per kind: the index in the project's
    // table of that kind and the residual (radians for directions).
    int *seldist, *seldifh, *seldir1, *seldir2;
    double *rdist, *rdifh, *rdir1, *rdir2;
    int* selobs;
    double* resobs;
    double* sresobs;
    int *flagobs1, *flagobs2, *flagobs3, *flagobs4, *flagobs5;
    int dof;
    double s0;
    double s0post;
    int reschi2;
    double s0dist, s0postdist;
    int fitdist, noutdist, nindist, toutdist, tindist;
    double s0difh, s0postdifh;
    int fitdifh, noutdifh, nindifh, toutdifh, tindifh;
    double s0dir1, s0postdir1;
    int fitdir1, noutdir1, nindir1, toutdir1, tindir1;
    double s0dir2, s0postdir2;
    int fitdir2, noutdir2, nindir2, toutdir2, tindir2;
    double s0az, s0postaz;
    int fitaz, noutaz, ninaz, toutaz, tinaz;
    double *major12, *minor12, *phi12;
    double *major13, *minor13, *phi13;
    double *major23, *minor23, *phi23;
    int nlumptrans;
    int *lindx, *ltime, *lref;
    double *lt1, *lt2, *lt3;
    double *lr1, *lr2, *lr3;
    double* lm;
    double *lsdt1, *lsdt2, *lsdt3;
    double *lsdr1, *lsdr2, *lsdr3;
    double* lsdm;
};

// What the engine does to an observed distance before comparing it with the
// computed one (`ired_dist`). Whenever it is reduced to the horizontal, the
// computed distance is horizontal too.
enum distreduction {
    red_none = 0,        // as observed (horizontal already in 2-D)
    red_marks = 1,       // from the instrument and target heights down to the marks
    red_curved = 2,      // to the horizontal, with the earth's curvature
    red_plain = 3,       // to the horizontal by the height difference of its ends alone
    red_origin = 9,      // to the horizontal, scaled to the height of the origin
};

class resect;

class project {
public:
    // The name is the run's input file, kept whole.
    project(Feedback* pfb, const char* name);
    ~project();
    // The project owns its tables, listing and results: a copy would free
    // them twice.
    project(const project&) = delete;
    project& operator=(const project&) = delete;

    // Opens the listing <base>.out and allocates the tables. Counts in order:
    // stations, targets, distances, height differences, horizontal
    // directions, vertical directions, ties, point pairs, cameras, images,
    // azimuths, GPS baselines. 0, or -1 ... -12 (-3 also: no listing).
    int projectalloc(int nsta, int ntar, int ndist, int ndifh, int ndir1, int ndir2,
                     int ntie, int npair, int ncam, int nimag, int naz, int ngps);
    // The older layout, as the simulator fills it: stations, targets,
    // distances, height differences, horizontal and vertical directions,
    // cameras, images. No azimuth, GPS, tie, pair or lump table; the project
    // is marked older_layout, which chooses the simulator build of the
    // engine. 0, or -1 ... -8 (-3 also: no listing).
    int projectalloc(int nsta, int ntar, int ndist, int ndifh, int ndir1, int ndir2, int ncam,
                     int nimag);

    // The run's files. A report of fixed name ("resect.out", ...) is opened
    // beside the listing through open_run_output (runfiles.h); nullptr when
    // it cannot be. `path`, when given, gets its full name.
    FILE* open_report(const char* name, std::string* path = nullptr) const;
    // Whether every write to f (the file `file`) so far reached it. The
    // first that did not says "Program stops in <stage>: cannot write
    // <file>: <reason>" through the sink and marks the run failed.
    bool output_written(FILE* f, const char* file, const char* stage);
    // The same, then closes f (a report's, or the connection file's).
    bool close_output(FILE* f, const char* file, const char* stage);
    // A file of the run that could not be opened, with the reason the
    // system gave (errno): said and marked as a failed write.
    void output_refused(const char* file, const char* stage, int error);
    // The listing's check.
    bool listing_written(const char* stage);
    // Set by the first failed write of any of the run's files: a run whose
    // files are not whole has not finished.
    bool write_failed() const { return write_failed_; }
    // Set when the engine could not hand its results back to the project:
    // such a run has no results to show, whatever its listing says.
    void results_lost() { results_lost_ = true; }
    bool results_handed() const { return !results_lost_; }
    // The folder of the run's files, ending in "/" ("" the working folder).
    std::string run_folder() const;

    // Releases a result record and its arrays; runresults is left as it is.
    void freerun(result* r);

    // Summary of the edit tables in the listing.
    void show_edit();

    // The checks run after the input is read: unique names, shot counts,
    // targets nothing observes, height-only targets, GPS-only networks, the
    // approximate values the user does not decline, the datum azimuth and
    // targets far from the origin.
    void check_edit();
    // Lists the images and computes a camera for each image whose station
    // still wants approximate values.
    void check_photo();
    // Diagnostic for tracker networks: keeps one shot per target, computes
    // approximate values from them and lists how far each other shot's
    // distance disagrees. The shots it sets aside stay deselected.
    void check_blunder();

    // Instrument readings (gons) to and from angles (radians). Kind 1 values,
    // kind 2 a-priori sigmas (reading to angle) or sign reversal (angle to
    // reading), any other kind plain scaling.
    double rawtoh(int kind, double v);
    double rawtov(int kind, double v);
    double rawtoaz(int kind, double v);
    double htoraw(int kind, double a);
    double vtoraw(int kind, double a);
    double aztoraw(int kind, double a);

    Feedback* pfb;
    // The input path, from sizing on the listing's; as long as the file
    // system takes (only the listing's heading line shows it).
    std::string filename;
    FILE* fout = nullptr;
    int istat = listing::run_statistics;   // a listing::runmode, set before each run
    int bug = 0;
    int dim = 3;
    model earth = {0, 6371000.0, {0.0, 0.0, 0.0}, 0.0, 37.43};
    int itermax = 9;
    double valstop = 5e-8;
    edit_sta* sta = nullptr;
    int maxsta = 0;
    edit_tar* tar = nullptr;
    int maxtar = 0;
    edit_mes* alldist = nullptr;
    int maxdist = 0;
    edit_mes* alldifh = nullptr;
    int maxdifh = 0;
    edit_mes* alldir1 = nullptr;
    int maxdir1 = 0;
    edit_mes* alldir2 = nullptr;
    int maxdir2 = 0;
    edit_mes* allaz = nullptr;
    int maxaz = 0;
    edit_gps* allgps = nullptr;
    int maxgps = 0;
    int flag_gps = 0;
    edit_tie* tie = nullptr;
    int maxtie = 0;
    int flag_photo = 0;
    edit_camera* cam = nullptr;
    int maxcam = 0;
    edit_image* imag = nullptr;   // new[]: the records hold strings
    int maximag = 0;
    double sig0_obsuv = 1.0;
    int unit_len = 0;
    // Reduction of the observed distances, one of `distreduction`.
    int ired_dist = 0;
    double sig0_dist = 1.0;
    double sig0_difh = 1.0;
    double sig0_dir1 = 1.0;
    double sig0_dir2 = 1.0;
    double sig0_az = 1.0;
    double sig0_gps = 1.0;
    int lumpmethod = 0;
    edit_lump* lumps = nullptr;
    int maxlump = 0;
    std::string filecon;
    edit_pair* pair = nullptr;
    int maxpair = 0;
    result* runresults = nullptr;
    // The older layout (set by the eight-count projectalloc) and the members
    // only its engine reads: the mode of the station distance parameters,
    // the connected-net phase (0 none, 1 export, 2 import), the lump count
    // and the reductions of height differences and directions.
    bool older_layout = false;
    int tdis_met = 0;
    int icon = 0;
    int nlump = 0;
    int ired_difh = 0;
    int ired_dir = 0;
    // 2-D runs keep azimuths without the 3-D check, so it starts at 0.
    double az_datum = 0.0;
    int idatum = -1;
    double Pi;

private:
    void check_name();
    void check_edit1D();
    void check_edit3D();
    void write_chk(const int (*stacount)[4], const int (*tarcount)[4]);

    int edit_app(int nsta, int nsta_known, int ntar, int ntar_known);
    void level_datum();
    int do_resect(int i, int nt, int ns);
    // Fills the solver's records from the selected horizontal directions of
    // station i to known targets, then, with `stations`, known stations; at
    // most `limit`. The number filled.
    int fill_known(int i, resect& solver, int limit, bool stations);
    // A resection's solver for station i, its log open and its records
    // allocated (else the failure is told, `who` naming the step), with the
    // station's name and kind.
    bool resect_ready(resect& solver, int i, const char* who);
    int do_orient(int i);
    void write_failure(const char* file, const char* stage, const std::string& reason);
    int do_inter(int t, int ntr, int nth);
    void chg_datum(int k);
    double lev_datum(int n, double* a, double* b);
    double chk_lev_datum(int n, double a, double b);
    double do_az();
    double azim(const double* a, const double* b);
    // Known targets and stations seen by a station's selected horizontal
    // directions (targets first, stations only while fewer than 3 targets).
    void count_known(int i, int* nt, int* ns);
    void reduce_origin(double* x);
    void restore_origin(double* x);
    // The first selected target or station of a name, or null.
    edit_tar* find_tar(const char* name, int sel);
    edit_sta* find_sta(const char* name, int sel);

    bool write_failed_ = false;
    bool results_lost_ = false;
    // The listing's stream buffer.
    static constexpr std::size_t foutbufsize = 256 * 1024;
    std::unique_ptr<char[]> foutbuf_;

    friend class project_probe; // tests reach the private steps through it
};
