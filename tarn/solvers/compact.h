// Least squares with the normal matrix in profile storage: the profile is
// fixed once from the observations, the datum defect of a free network is
// removed by bordering with datum conditions that are factorized in front of
// the last coordinate parameters, and the statistics read the inverse only
// where they need it.
//
// The solver factorizes in an order of its own (reverse Cuthill-McKee on the
// coupling of the parameters), which keeps the profile proportional to the
// network's size where the engine's numbering would not. Everything that
// goes in or out (rows, corrections, inverse entries, listings) stays in the
// engine's numbering: pos_ maps an engine index to its place in the
// storage, ord_ back.
#pragma once

#include "cofactors.h"
#include "method.h"
#include "profile.h"

#include <functional>
#include <utility>
#include <vector>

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
    // Every coefficient of the datum conditions: put(row, column, value),
    // engine numbering.
    void datum_coefficients(const std::function<void(int, int, double)>& put);
    int resolution() override;
    void build(int count1, int count2, double r) override;
    void buildgps(int k, int* idx, double* r) override;
    int inverse() override;

    // false: factorize in the engine's numbering (the datum conditions in
    // place of the last coordinate parameters), as the profile kernels are
    // tested; true: in the profile order.
    bool ordered = true;
    // The assembled normal matrix's element (i, j), engine numbering; 0
    // outside the profile. Whether (i, j) lies in the profile.
    double normal(int i, int j) const;
    bool inprofile(int i, int j) const;
    // The place of engine parameter i in the storage.
    int place(int i) const { return pos_[static_cast<std::size_t>(i)]; }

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
    // A failed pivot in the listing.
    void badpivot(const char* routine, int bad);
    // Element (i, j) of the stored matrix, engine numbering, either triangle.
    double& at(int i, int j)
    {
        int p = pos_[static_cast<std::size_t>(i)], q = pos_[static_cast<std::size_t>(j)];
        if (q > p)
            std::swap(p, q);
        clear(p);
        return compval[compadd[p + 1] - 1 - p + q];
    }
    // The assembly clears a row of the profile when it first adds to it,
    // while the row is fetched anyway: cleared all at once beforehand, every
    // row was fetched a second time at the first add, each a cache miss.
    // settle clears the rows no observation reached, before the profile is
    // read as a whole. Before the first assembly every row is still as
    // allocated, zero.
    void clear(int p)
    {
        const auto k = static_cast<std::size_t>(p);
        if (k < unset_.size() && unset_[k]) {
            std::fill(compval + compadd[p], compval + compadd[p + 1], 0.0);
            unset_[k] = 0;
        }
    }
    void settle();
    std::vector<unsigned char> unset_;
    int first(int p) const { return static_cast<int>(p + 1 - (compadd[p + 1] - compadd[p])); }
    // The factorization order: ord_[p] is the engine index factorized in
    // place p; the parameter sets of the rows (cliqptr_/cliqidx_, engine
    // numbering) decide it and the profile.
    void order(int total);
    // The coordinate parameters the datum conditions fix best, one per
    // condition; empty when the conditions are degenerate.
    std::vector<int> datum_tail();
    void profile_from_cliques(int total);
    std::vector<int> ord_, pos_;
    std::vector<int> cliqptr_, cliqidx_;
    // Rows stored full: the datum conditions, the parameters they are
    // factorized before, the lump parameters.
    std::vector<int> full_;
    // The selected inverse, once inverse has run.
    class selected;
    friend class selected;
    // The datum conditions' share of vᵀNv; the factorization's question
    // about a suspected dependency (a vector in the storage's order) put to
    // the observations.
    void probe_datum() override;
    profile::design design();
    // Couplings build found outside the profile in this assembly (none when
    // it is sized right), and the refusal to solve with them.
    long outside_ = 0;
    bool lost() const;
    // Rows whose parameter indexes lie outside the matrix (tables the
    // preparation never numbered).
    long unnumbered_ = 0;
};
