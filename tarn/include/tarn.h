// The adjustment engine of one run, built on a filled and checked project.
//
// The run driver constructs it, calls tarnstart, then (only after a 0) one
// of tarnL2, tarnjordan or tarnL1, and destroys it; the destructor hands the
// results back into the project. Destroying it is valid at every stage.
#pragma once

#include "debuglisting.h"
#include "kinds.h"
#include "project.h"
#include "tarnrecords.h"

#include <memory>
#include <vector>

class approx;
class simplex;
class compact;
class jordan;
struct tarnnames;
struct simpoint;

class tarn {
public:
    explicit tarn(project* pproject);
    ~tarn();
    // The engine shares the project's tables and owns its own: a copy would
    // release them twice.
    tarn(const tarn&) = delete;
    tarn& operator=(const tarn&) = delete;

    // Loads, checks and prepares the network: 0, or -1 ... -6 by stage.
    int tarnstart();
    // Least squares in profile storage; the solver's code, -1 without a
    // statistics block.
    int tarnL2();
    // Least squares by Gauss-Jordan elimination; codes as tarnL2.
    int tarnjordan();
    // L1 norm; the solver's code. Never runs statistics.
    int tarnL1();

    // The simulator build's entry points (a project allocated in the older
    // layout): least squares in profile storage without statistics, with
    // them, and for error propagation without a statistics block; the same
    // with Gauss-Jordan elimination. tarnL1 serves both builds. An entry
    // point of one build on a project of the other writes nothing and
    // gives -1.
    int tarnL2sol();
    int tarnL2tot();
    int tarnL2err();
    int tarnjordan_tot();
    int tarnjordan_err();

    project* pproject;
    // The build, taken from the project's layout; the simulator build's
    // settings that the main build has no use for.
    bool older;
    int tdis_met;
    int ired_difh;
    int ired_dir;
    approx* papprox = nullptr;
    simplex* psimplex = nullptr;
    compact* pcompact = nullptr;
    jordan* pjordan = nullptr;
    Feedback* pfb;
    const std::string& filename;   // the project's, not a copy
    FILE* fout;
    int bug;
    debuglisting dbg{fout, bug};
    int dim;
    int istat;
    model earth;        // latO in radians here
    int itermax;
    double valstop;
    int ired_dist;
    int unit_len;
    int nlump = 0;
    lump* lumps = nullptr;
    int ncam = 0;
    calib* camera = nullptr;
    int icon = 0;
    int ncon = 0;
    int nimport = 0;
    int* lcon = nullptr;
    double* Qcon = nullptr;
    // The solver filled lcon and Qcon with the exported points' block.
    bool exported = false;
    edit_sta* sta;
    int maxsta;
    edit_tar* tar;
    int maxtar;
    edit_mes* alldist;
    int maxdist;
    edit_mes* alldifh;
    int maxdifh;
    edit_mes* alldir1;
    int maxdir1;
    edit_mes* alldir2;
    int maxdir2;
    double Pi;
    int iapprox = 0;
    stru_pt* points = nullptr;
    int ntheo = 0, nobj = 0, npt = 0;
    measure *dist = nullptr, *difh = nullptr, *dir1 = nullptr, *dir2 = nullptr;
    int ndist = 0, ndifh = 0, ndir1 = 0, ndir2 = 0;
    // The project row each loaded direction and zenith angle came from: a
    // direction and a zenith angle of one row are one sight, whichever of
    // the other rows' parts are switched off.
    std::vector<int> dir1row, dir2row;
    int nweight = 0;
    int nheight = 0;
    double sig0_dist, sig0_difh, sig0_dir1, sig0_dir2;
    double sig0 = 0.0;
    measure *obsu = nullptr, *obsv = nullptr;
    int nobsuv = 0;
    double sig0_obsuv;
    measure* az = nullptr;
    int naz = 0;
    double sig0_az;
    stru_gps* gps = nullptr;
    int ngps = 0;
    double sig0_gps;
    int nhonly = 0;
    int ia1[ndatumcounts] = {};   // the datum counts, indexed by datumcount
    int nunk1 = 0, nunk2 = 0, nunk3 = 0, nunk = 0;
    double datum[7] = {};
    passing* temp_res = nullptr;
    // Coordinates of the single fixed point of a mixed datum, taken off every
    // point by the datum check and given back before the origin reduction,
    // or before the hand-back when the start stops earlier.
    double mixshift[3] = {};

    // Debug dumps of the point and observation tables to the listing; the
    // run itself never calls them.
    void showpoints();
    void showmeasures();

    // Lump transformation j of lump position ilump maps x to t + m R x.
    // backtrans fills R from its angles (-1, with a listing line, when its
    // scale is zero); backsol carries point ipt back to the reference epoch
    // in place (-1 and the point unchanged when the scale is zero).
    int backtrans(int ilump, int j, double R[3][3]);
    int backsol(int ilump, int j, const double R[3][3], int ipt);

    // What the similarity fit of one epoch's copies of a lump against its
    // reference set found; the epoch's residual lines are written from it
    // alone.
    struct epoch_fit {
        int indx = 0;          // the lump's number
        int epoch = 0, tref = 0;
        int status = 0;        // startsimili's code, else runsimili's: 0 fitted
        double par[7] = {};    // t1, t2, t3, r1, r2, r3, m: pend = t + m R pref
        double R[3][3] = {};
        bool invertible = false; // nonzero scale: the copies can be carried back
        // Each point of both sets, in the reference set's order: its copy
        // less the transformed reference position.
        struct residual {
            char name[9];
            double r[3];
        };
        std::vector<residual> residuals;
    };
    // Fits pend (the copies at epoch) to pref (the reference set of lump
    // lp, whose record el may hold its type and held scales); writes no line
    // but debug. The fit may change the sets' deviations.
    epoch_fit fit_epoch(const lump& lp, int epoch, std::vector<simpoint>& pref, std::vector<simpoint>& pend,
                        const edit_lump* el);
    void write_epoch_fit(const epoch_fit& f) const;

private:
    // tarnstart's stages in order; tarnstart adds the check of the listing.
    int startstages();
    // Stages of tarnstart, each in its own source file.
    int fill_tarn();
    int count_observations(int* itimetable);
    void pooled_sigma();
    // The epoch split table, one row of ntimes + 1 per station and target;
    // its epoch count, 0 (no lumps) when it cannot be made.
    int alloc_isplit(int**& isplit, int& nrows, int n, int ntimes);
    // The stations tied per distance constant (ia1), from the tie records.
    void count_ties();
    void chk_numbers(int* ilumtable, int* nss, int* nst);
    int tarnallocate();
    // The name lookups' test reaches them through this.
    friend struct tarnnamesprobe;
    // A point's index by name (the first of equal names), or -1.
    int tarnsearch(const char* name) const;
    // A selected station's index, or maxsta + a selected target's, or -1.
    int searchnam(const char* name) const;
    // The indexes behind both, made on first use.
    mutable std::unique_ptr<tarnnames> names_;
    void fill_isplit(int** isplit, int nss, int nst, int ntimes, const int* itimetable);
    void fill_pt(const int* ilumtable, int** isplit, int nss, int nst, int ntimes);
    void pt_coordinates(stru_pt& pt, int sel, const double* x, const double* sx, const int* d, bool mixed);
    // A station's rotations (both layouts), then its distance constants
    // and ties (the newer layout).
    void station_rotations(stru_pt& pt, const edit_sta& s);
    void station_parameters(stru_pt& pt, const edit_sta& s, int i);
    void single_mixed_height();
    void duplicate(int kind, int k, int n);
    int selectm(int kind, int* itimetable);
    int verif();
    // The points without a height at the ends of distances a plane run
    // reduces by heights, listed; their count.
    int heightless_ends();
    int checkm(int kind);
    void deselall(int kind);
    int fill_measure(int kind, int** isplit, int nss, int nst, int ntimes);
    // For each loaded direction, the loaded zenith angle of the same sight,
    // or -1 where that zenith angle is switched off.
    std::vector<int> zenith_of_sights() const;
    int fill_gps();
    static void invers(double* a, int n);
    // The project table, size, engine count and array of an observation kind
    // (its obskind code), with the word that names it in messages
    // (obskinds in kinds.h).
    struct kindref {
        edit_mes* table;
        int size;
        int* count;
        measure** arr;
        const char* word;
        double sig0;
    };
    kindref kindat(kindno k);
    kindref kindof(int code);
    // One line for the user: through the sink and into the listing, "%s\n"
    // or with the blank line the older layout's connection checks leave.
    void tell(const char* text, const char* form = "%s\n");
    // Photogrammetric input and the connected net: counted, read and set up
    // by their own stages.
    void count_photo();
    int fill_photo();
    int chk_connect();
    void fill_connect();
    // The connection switched off, the run going on without it: the sink
    // told that the file cannot be opened (file given) or its code of
    // incompatibility, and the nheld points' weights taken back.
    void connect_off(const char* file, int code, int nheld);
    void trigapprox();
    void summary();
    int lumpcheck();
    // Its parts: one lump judged (kept or put back to the network), and the
    // record of a kept one.
    struct lumpkept;
    void judge_lump(int L, int E, int R, std::vector<lumpkept>& kept);
    int lump_record(lump& l, const lumpkept& a);
    int datumcheck();
    // The parts of datumcheck: one per dimension, the spatial one in its
    // held and free forms, and the check of each point's observations.
    int datum_excluded(int naxes, const int* axes, int margin);
    int datum1d();
    int datum2d();
    int datum3d();
    void drop_unlevelled_reductions();
    int datum3d_held();
    int mixed_datum();
    int datum3d_free();
    int datum_observations();
    int tarnapprox();
    void set_prepare();
    // The cameras' and the lump epochs' parameters numbered after the
    // stations'; nunk made the sum.
    void number_cameras_and_lumps();
    // Gives back the mixed datum's shift to every point, once.
    void unshift();
    int set_connect();
    void keep_imported(int usable);
    void summary2();
    void outputapprox();

    // The solver runs of the public calls: the statistics block when asked
    // (its message when it cannot be had), then the solver created on the
    // engine's state, solve, statistics when asked, and its destruction.
    template <class Solver>
    int run(Solver*& slot, bool withblock, const char* blockmsg, bool withstat);
    template <class Solver>
    int runsolver(Solver*& slot, bool withstat);

    // Results into the project (destructor), then release of the arrays.
    int backtoproject();
    int write_connection();
    int hand_back_lumps(result* r, bool withsd);
    // Lumps by epochs: the transformations between each lump's epochs from
    // its adjusted copies; with final 1 the copies are carried back and
    // averaged. 0, or -1 ... -3 when its tables cannot be had.
    int usesimili(int final);
    // Its stages: the lump numbers and epochs, the lump records, then each
    // lump through its table of copies (rows: lump points; columns: epochs).
    struct copytab;
    void lump_numbers(std::vector<int>& lumpindex);
    void lump_epochs(std::vector<int>& itimetable) const;
    int make_lumps(const std::vector<int>& lumpindex, int nep);
    void simili_lump(int k, copytab& t, const std::vector<int>& itimetable, int final);
    bool lump_copies(int k, copytab& t);
    int lump_reference(const lump& lp, copytab& t) const;
    bool use_epoch(int k, int j, int e, copytab& t, std::vector<simpoint>& pref, const edit_lump* el, int final,
                   std::vector<char>& inframe);
    void join_reference(std::vector<simpoint>& pref, const std::vector<simpoint>& pend, const epoch_fit& f);
    void list_lump(lump& lp, copytab& t, int nfit);
    void mean_copies(copytab& t, const std::vector<char>& inframe);
    void clean_lumps();
    int hand_back_points(result* r, bool withsd);
    int epoch_copies(int from, int to) const;
    bool grab_point_rows(result* r, int npt1, int ntheo1);
    int grab_ellipses(result* r, int n);
    void hand_back_ties();
    void clean();
    // The parts of the hand-back: statistics, the observation list, one
    // result row of a point, and the five flags of an outlier flag word.
    void fill_obs_stat();
    int fill_obs_res();
    void fill_1D(int row);
    void fill_sta2D(int row);
    void fill_tar2D(int row);
    void fill_sta3D(int row, int ipt);
    void fill_tar3D(int row, int ipt);
    static void flagdecode(int flag, int* f1, int* f2, int* f3, int* f4, int* f5);

    // The simulator build's own stages (tarn/simbuild/); the shared ones
    // above run unchanged.
    int sim_fill_tarn();
    int sim_chk_connect();
    void sim_fill_pt();
    void sim_fill_station(stru_pt& pt, const edit_sta& e, bool mixed);
    void sim_fill_connect();
    void sim_set_prepare();
    void sim_distance_parameters();
    void sim_earth_frame();
    void sim_number_parameters();
    int sim_set_connect();
    int sim_backtoproject();
    int sim_back_residuals(result* r);
    int sim_back_points(result* r, bool ellipses);

    friend struct simbuild_probe; // tests run the stages one by one
};
