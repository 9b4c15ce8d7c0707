// The statistics read the inverse of the normal matrix (the cofactors of the
// parameters) through this interface only, in the engine's parameter
// numbering. A solver that computes the whole inverse hands it over as
// densecofactors; the profile solver computes only the entries a run reads
// and answers with its own implementation.
//
// Asking for an entry that was not computed is a fault in the caller, not a
// value: at() then throws std::logic_error instead of answering zero.
#pragma once

#include <stdexcept>
#include <string>

class cofactors {
public:
    virtual ~cofactors() = default;
    // Entry (a, b) of the inverse; a and b are parameter indexes (>= 0).
    virtual double at(int a, int b) const = 0;
    // The n x n block of the inverse between the parameters p[0..n), row by
    // row into Q; 0 where either parameter is held (< 0), as the rows of
    // the observations leave them.
    virtual void block(const int* p, int n, double* Q) const
    {
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b)
                Q[a * n + b] = p[a] < 0 || p[b] < 0 ? 0.0 : at(p[a], p[b]);
        }
    }

protected:
    [[noreturn]] static void missing(int a, int b)
    {
        throw std::logic_error("inverse entry (" + std::to_string(a) + ", " + std::to_string(b)
                               + ") was not computed");
    }
};

// A full n x n inverse, row-major, owned by the caller.
class densecofactors : public cofactors {
public:
    densecofactors(const double* inv, int n) : inv_(inv), n_(n) {}
    double at(int a, int b) const override
    {
        if (a < 0 || b < 0 || a >= n_ || b >= n_)
            missing(a, b);
        return inv_[static_cast<long>(a) * n_ + b];
    }

private:
    const double* inv_;
    int n_;
};
