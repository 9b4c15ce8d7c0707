// The small least-squares solvers of the network model and the numerics they
// share with the adjustment engine: the rotation matrix of three angles,
// packed symmetric storage, observation rows, the packed inverse and the
// horizontal error ellipse.
//
// Angles are radians. An instrument at S with rotation angles (a1, a2, a3)
// sees a point P in its own frame at l = R^T (P - S); a direction hz and an
// elevation v give the unit vector (cos v cos hz, cos v sin hz, sin v).
#pragma once

#include <cstdio>
#include <string>

// R = R1(a1) R2(a2) R3(a3), each factor rotating the coordinate frame.
void rotation_matrix(double a1, double a2, double a3, double R[3][3]);

// The three angles of a rotation matrix made by rotation_matrix: 0, or 1 when
// they cannot be separated.
int matangles(const double M[3][3], double* a1, double* a2, double* a3);

// Index of element (i, j), 0-based, of a symmetric matrix stored as its lower
// triangle row by row.
int packindex(int i, int j);

// One observation row, already multiplied by the square root of its weight:
// n coefficients a for the parameters idx (increasing), right-hand side f.
struct obsrow {
    int n = 0;
    int idx[9] = {};
    double a[9] = {};
    double f = 0.0;
};

// Adds the row to the packed normal matrix and the right-hand side.
void addrow(const obsrow& row, double* norm, double* t);

// Inverts a packed symmetric n x n matrix in place (root-free Cholesky). An
// exactly zero pivot is skipped (its row of the inverse stays empty); the
// result is the number of pivots skipped, so a caller can refuse a singular
// system.
int packinvert(double* a, int n);

// Unit vector of a direction hz and an elevation v in the instrument frame.
void unitvec(double hz, double v, double u[3]);

// Orthonormal frame e[0], e[1], e[2] of three points: e[0] along p1 - p0,
// e[1] in their plane. False when they do not span a plane, with "norm of v1
// too small" or "norm of v2 too small" written to msg.
bool triad(const double p0[3], const double p1[3], const double p2[3], double e[3][3], FILE* msg);

// The solution block of a solver's log: position, its standard deviations
// (variances below floor count as 0 and are set to 0 in q) and the
// horizontal error ellipse. q is the packed inverse, position first.
void log_position(FILE* flog, const char* name, const double x[3], double* q, double floor);

// Semi-axes a >= b and the direction phi of the major axis, clockwise from
// the first axis, in (0, pi].
void errellipse(double sxx, double syy, double sxy, double* a, double* b, double* phi);

// One observing station of an intersection.
struct inter_sta {
    char name[9];
    int epoch;          // 0: no lump transformation
    double x[3];
    double rot[3];
    double hz, shz;
    double v, sv;
    double dist, sdist; // trackers only
};

// A target position p of the reference epoch is seen at m M(r1, r2, r3) p + t.
struct inter_lump {
    int epoch;
    double t1, t2, t3;
    double r1, r2, r3;
    double m;
};

// Coordinates of one target from stations of known position and angles:
// trackers (direction, elevation, distance) first, then theodolites. Logs to
// "interplus.out".
class interplus {
public:
    // A log that cannot be opened, or a failed allocation, leaves sta_obs null.
    // The log "interplus.out" goes into `folder` ("" the working folder, else
    // ending in "/").
    interplus(int ntracker, int ntheodolite, int icov, int nlump, int iref, const std::string& folder = "");
    ~interplus();
    interplus(const interplus&) = delete;
    interplus& operator=(const interplus&) = delete;

    // 0 solved (in x); 1 no approximation; 2 a station on the target;
    // 3 no memory; 4 a singular or diverging iteration; 5 no convergence.
    // On a nonzero code x may hold anything but is never used by the project.
    int runinter();

    char name[9] = "";
    double x[3] = {0.0, 0.0, 0.0};
    inter_sta* sta_obs = nullptr;
    double* cov = nullptr;      // packed 6N x 6N covariance of the station parameters
    int icov;
    int nlump;
    int iref;
    inter_lump* lumps = nullptr;
    FILE* flog = nullptr;
    int ntracker;
    int ntheodolite;
    double Pi;
    double* norm = nullptr;
    double* t = nullptr;
    int nunk;
    double tol = 1e-7;          // convergence threshold and smallest horizontal distance
    double tiny = 1e-22;

private:
    struct geom {
        double R[3][3];
        double c1, s1, c2, s2, c3, s3;
        double M[3][3];
        bool lumped;
        double d[3], l[3];
        double dh, ds;
    };
    void geometry(int k, geom& g) const;
    int approx();
    int iteration(int i, double* last);
    // Station k's observation rows added to the normal equations.
    void add_station(int k);
    void listing();
    void release();
};

// One observed point of a resection.
struct resect_tar {
    char name[9];
    double x[3];
    double hz, shz;
    double v, sv;
    double dist, sdist; // read only for a tracker
};

// `kind` of a resection: what its station measures.
enum resectkind {
    resect_tracker = 1,      // directions, zenith angles and distances
    resect_theodolite = 2,   // directions and zenith angles
};

// Position and angles of one station from points of known coordinates. Logs
// to "resect.out".
class resect {
public:
    // A log that cannot be opened, or a failed allocation, leaves tar_obs null.
    // The log goes into `folder` as for interplus.
    explicit resect(int npoints, const std::string& folder = "");
    ~resect();
    resect(const resect&) = delete;
    resect& operator=(const resect&) = delete;

    // 0 solved (x, rot); 1 no approximation; 2 a point on the station;
    // 3 no memory; 4 a singular or diverging iteration; 5 no convergence.
    int runresect();
    // The angles alone of a station whose position x is given, from the
    // points it sights: with hold_tilts the turn about the third axis (the
    // tilts kept as rot[0], rot[1] hold them; one point is enough), else all
    // three (two points apart as seen from it, with their zenith angles).
    // Codes as runresect's.
    int runorient();
    // The indexes of the three records best spread as seen from the station
    // (p preset by the caller, kept when no triple qualifies).
    void pickthree(int p[3]) const;

    int kind = 0;   // a resectkind
    bool hold_tilts = false;   // runorient: the first two angles are given
    char name[9] = "";
    double x[3] = {0.0, 0.0, 0.0};
    double rot[3] = {0.0, 0.0, 0.0};
    resect_tar* tar_obs = nullptr;
    FILE* flog = nullptr;
    int npoints;
    double Pi;
    double* norm = nullptr;
    double* t = nullptr;
    int nunk = 6;
    double tol = 0.001;         // convergence threshold on the position

private:
    // pickthree from 0, 1, 2, with the choice in the log.
    void pick(int p[3], const char* method);
    void approx_track();
    int approx_delambre();
    int iteration(int i, double* last);
    // The rows of a point's direction and zenith angle at the present values.
    void rows(const resect_tar& r, const double R[3][3], obsrow& h, obsrow& v) const;
    int approx_turn();
    int approx_frame();
    int orient_iteration(int i, double* last);
    void listing();
    void residuals();
};

// Closed-form camera resection from three points and a check point read from
// "closephoto.in"; everything goes to "closephoto.out", both in `folder` as
// for interplus.
class closephoto {
public:
    explicit closephoto(const std::string& folder = "");
    ~closephoto();
    closephoto(const closephoto&) = delete;
    closephoto& operator=(const closephoto&) = delete;

    int runphoto();

    void choose3(int n, const double* x, const double* y, int p[3]) const;
    // Each point is X, Y, Z, x, y. Result 0, or 1 when no camera is found.
    int munjy(double f, const double p1[5], const double p2[5], const double p3[5], const double p4[5],
              double* X0, double* Y0, double* Z0, double* om, double* ph, double* ka);
    // Real roots of l^4 + a l^3 + b l^2 + c l + d; their number (0, 2 or 4).
    static int quartic(double a, double b, double c, double d, double roots[4]);
    static int anglesfrommatrix(const double M[3][3], double* om, double* ph, double* ka);
    static void matrixfromangles(double om, double ph, double ka, double M[3][3]);
    int check4th(const double M[3][3], const double P0[3], const double p4[5], double f);
    static int anglesfrommatrix2(const double M[3][3], double* a1, double* a2, double* a3);

    FILE* flog = nullptr;
    std::string folder;
    double Pi;
};
