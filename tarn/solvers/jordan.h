// Least squares with the normal equations kept as a full square matrix,
// solved and inverted in one Gauss-Jordan elimination with full pivoting per
// iteration. The datum defect of a free network is removed by bordering the
// matrix with datum conditions; an imported connection enters as weighted
// pseudo-observations of the imported points.
//
// Storage and time grow with nunk² and nunk³: this is the method for small
// networks and for checking the profile solver, not for large ones.
#pragma once

#include "method.h"
#include "profile.h"

class jordan : public method {
public:
    using method::method;

    void clean() override;
    void titletype() override;
    void debugnormal() override;
    int prepare() override;
    void initialize() override;
    int resolution() override;
    void build(int n1, int n2, double l) override;
    void buildgps(int i, int* idx, double* l) override;
    int inverse() override;

    // Solves a·x = b and inverts a in one pass: a is left as it was, b and x
    // end as the solution, ainv as the inverse, *det as the determinant.
    // 0; QC_MEMERR when a work array could not be had (nothing is changed);
    // c + 1 when at some step every remaining pivot is a tiny part of its
    // column and the largest, in column c, is a dependency (profile::
    // dependency; singular).
    int GaussJordan(double* a, double* b, int n, double* x, double* ainv, double* det);
    static void pswap(double* p, double* q);
    void SetQC_Error(int code) { QC_error = code; }
    int CheckQC_Error() const { return QC_error; }
    void CheckBadMem(const void* p);
    static double* GetMem(long n);
    static int* GetIntMem(long n);
    static int BadMem(const void* p) { return p ? 0 : -1; }
    static double CalcOverflow(double v) { return v <= 1e100 ? v : 1e100; }

    double nearzero = 1e-20;
    static constexpr int QC_MEMERR = -20;
    int QC_error = 0;
    double* norm = nullptr;     // nunk x nunk, row-major, both triangles
    // The inverse of the last elimination: the solver's own storage, handed
    // to the statistics by hand_inverse.
    double* full = nullptr;
    double det = 0.0;           // determinant of the last elimination

private:
    // Lists the observations for a debug run.
    // The shared list, then baselines and image coordinates.
    void list_observations();
    // The centroid of the datum points; false (with a listing line) when a
    // coordinate with datum conditions has no datum point.
    bool datum_centroid();
    void add_imported();
    void datum_rows();
    // norm(i, j) and norm(j, i) = v.
    void put(int i, int j, double v);
    // One elimination of norm and t into delta and full, with the listing
    // lines of a failure; the failure code of the solver, or 0.
    int eliminate();
    // The statistics read the inverse through the method's inv: the one
    // place that hands jordan's storage over.
    void hand_inverse() { cof = std::make_unique<densecofactors>(full, nunk); }
    bool inverted_ = false;
    // The datum conditions' share of vᵀNv, through put.
    void probe_datum() override;
    // Set while eliminate runs: a suspected dependency may then be put to
    // the observations (GaussJordan alone knows only its matrix).
    bool observed_ = false;
};
