// The weighted seven-parameter similarity transformation B = t + m R A
// between two named point sets, both observed. A closed-form start (the
// rotation from the quaternion of the smallest eigenvalue) is refined by
// iterated least squares. Everything it reports goes to its own log
// "simili.out" in the working folder, rewritten by every instance.
#pragma once

#include <cstdio>

struct simpoint {
    char name[9];
    double x[3];
    double sx[3]; // standard deviations; may be raised or reset by the fit
};

class simili {
public:
    // Scale estimated from 1.0; rotation estimated when rot is nonzero.
    simili(int nA, simpoint* A, int nB, simpoint* B, double* params, int rot);
    // The same with the scale held at `scale`.
    simili(int nA, simpoint* A, int nB, simpoint* B, double* params, int rot, double scale);
    ~simili();
    simili(const simili&) = delete;
    simili& operator=(const simili&) = delete;

    // 0 ready; 1 no log; 2 no pair table; 3 fewer than 3 pairs; 4 some
    // paired A point has a zero deviation and no B point has; 5 the reverse.
    // The log "simili.out" goes to `log` (its full name).
    int startsimili(const char* log = "simili.out");
    // 0 done, results in params (t1, t2, t3, r1, r2, r3, m); 1 or 2 a work
    // array could not be had.
    int runsimili();
    // The log's stream, for the caller's check of its writes; null when it
    // could not be opened.
    FILE* log() const { return flog; }

    // Standard deviations of the seven results after runsimili (0 for a
    // parameter not estimated, and all 0 without redundancy).
    double sdev[7] = {};

    // Eigenvalues d and eigenvectors (columns of v) of the symmetric 4 x 4
    // matrix s, whose upper triangle is destroyed; then sorted by
    // decreasing eigenvalue.
    void jacobi(double s[4][4], double d[4], double v[4][4]);
    static void eigsort(double d[4], double v[4][4]);

private:
    struct pair {
        simpoint* a;
        simpoint* b;
    };
    void clearnorm();
    int normsimili();
    double fitsimili(bool listing);
    void angles_matrix();
    void centroids(double cA[3], double cB[3]) const;
    bool closed_form(const double cA[3], const double cB[3], double ang[3]);
    void floor_deviations();
    void start_parameters(const double ang[3], const double cA[3], const double cB[3]);
    int iterate(const double cA[3], const double cB[3]);
    void deviations();
    void report(int count);

    int nA;
    int nB;
    simpoint* A;
    simpoint* B;
    double* params;
    FILE* flog = nullptr;
    int npairs = 0;
    pair* pairs = nullptr;
    int irot;
    int iscale;
    int npar = 0;
    double scale;

    double p[7] = {};
    double R[3][3] = {};
    double N[28] = {};
    double t[7] = {};
    double wsum = 0.0; // weighted sum of squares of the last pass
};
