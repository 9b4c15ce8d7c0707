// Least squares with the normal matrix in profile storage: the profile is
// fixed once from the observations, the datum defect of a free network is
// removed by bordering with datum conditions that are moved in front of the
// last coordinate parameters, and the full inverse serves the statistics.
#pragma once

#include "method.h"
#include "profile.h"

class compact : public method, public profile {
public:
    using method::method;

    void clean() override;
    void titletype() override;
    void debugnormal() override;
    int prepare() override;
    // The parts of prepare: the profile of the observations, the rows that
    // couple with many, the addresses and full rows.
    void envelope_rows();
    int coupled_rows();
    int addresses();
    void initialize() override;
    // The parts of initialize: the imported covariance of the connected
    // points, the datum conditions of a free network.
    void add_imported();
    void datum_conditions();
    int resolution() override;
    void build(int count1, int count2, double r) override;
    void buildgps(int k, int* idx, double* r) override;
    int inverse() override;

    int exchange(int i, int j);

    // Lower the profile for one observation of each kind; the kinds with a
    // row take its parameters from params_<kind>.
    void env_row(const rowparams& p);
    void env_dist(int i);
    void env_difh(int i);
    void env_dir(kindangle kind, int i);
    void env_az(int i);
    void env_gps(int i);
    void env_obsuv(int i);
    // Rows of a fixed height condition (one point's coordinates).
    void env_height(int i);

    long* compadd = nullptr;
    double* compval = nullptr;
    double* extra = nullptr;

private:
    // Every parameter of one row (absolute indexes, -1 none) couples with
    // the smallest of them: its rows start no later than that column.
    void lower(const int* index, int n);
    // The pairs (i, j) interchanged before a factorization; their count.
    int pairs(int* pi, int* pj) const;
    double& at(int i, int j) { return compval[compadd[i + 1] - 1 - i + j]; }
    int first(int i) const { return static_cast<int>(i + 1 - (compadd[i + 1] - compadd[i])); }
    // Couplings build found outside the profile in this assembly (none when
    // it is sized right), and the refusal to solve with them.
    long outside_ = 0;
    bool lost() const;
    // Rows whose parameter indexes lie outside the matrix (tables the
    // preparation never numbered).
    long unnumbered_ = 0;
};
