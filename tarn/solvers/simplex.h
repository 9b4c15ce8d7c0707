// Least absolute values: the weighted sum of the absolute residuals of the
// linearised observations is minimised by a simplex method on a condensed
// tableau. Every parameter and every residual is a pair of a variable and its
// complement; a column is switched between the two by negating it. The datum
// conditions of a free network are equality rows with artificial variables.
// Passes relinearised as least squares makes them, no statistics; the
// weights may first be balanced so that the observations' redundancy
// numbers come close to the network's mean.
#pragma once

#include "method.h"

#include <vector>

class simplex : public method {
public:
    using method::method;
    ~simplex() override;

    void clean() override;
    void titletype() override;
    void debugnormal() override {}
    int prepare() override;
    void initialize() override;
    int resolution() override;
    void build(int count1, int count2, double r) override;
    void buildgps(int k, int* idx, double* r) override;
    int inverse() override { return 0; }
    pass check_pass() override;

    // Weights from redundancy numbers: 0, -7 no memory, -5 a degenerate
    // direction (never, since such directions have no row).
    int balance();
    // The datum rows of a free network, after the observation rows.
    void finish_free();
    // Entering column: -1 none, 1 its own variable, 2 its complement (the
    // column is then negated). search1 looks at parameter columns, search2 at
    // residual columns, passing over the discarded ones while another column
    // pays; when only discarded ones still lower the objective, it turns to
    // the smallest rule for the rest of the phase (`smallest`).
    int search1(int m, int n, int* var, int* col);
    int search2(int m, int n, int* var, int* col, int* iobsout);
    // Pivot row for a column: the smallest ratio, the later row on a tie
    // (under the smallest rule the row of the smallest basic variable); -2
    // none.
    int block(int m, int n, int col);
    void exchange(int m, int n, int var, int col, int row);
    // Kind of variable v: 1 parameter, 2 its complement, 3 residual, 4 its
    // complement, 5 artificial; its pair (-1 for artificial) and index.
    void where(int v, int* pair, int* kind, int* index) const;
    void writetable();
    void debugsimplex(int m, int n);

    double c0 = 0.0;
    double* cost = nullptr;
    int* jpt1 = nullptr;
    int* jbas = nullptr;
    double** matrix = nullptr;
    double* bestpd = nullptr;
    int nobs = 0;
    // Phase 2 chooses by the smallest variable number (entering) and the
    // smallest basic variable on a tie (leaving): with variables allowed back
    // in, this keeps a degenerate tableau from cycling.
    bool smallest = false;
    // The most exchanges of the last phase; 0 for the default, far above
    // what a minimum needs (a test sets a small one).
    int cap2 = 0;

    // Observation rows the tableau has room for (every row the assembly
    // builds), and the rows whose weight the preparation knows; a row after
    // those takes its largest coefficient as weight, which leaves its term
    // of the objective as the assembly weighted it.
    int nrows = 0;
    int nknown = 0;
    // Rows the assembly handed over beyond the room counted (none when the
    // count is right); the solution refuses with them.
    long overflow = 0;
    // The least-squares solver's dependency test on the same rows: 0, or
    // (listed, and told as that solver tells it) -3 when a parameter is not
    // determined, -1 when the test cannot run.
    int dependency();
    // Rows of matrix allocated, and the columns of each.
    int mrows_ = 0;
    int ncols_ = 0;

    // After phase 0: the columns that hold artificial variables leave, the
    // rightmost first; the columns left, or -3 when one is missing.
    int dropartificial(int m, int n);
    // The new weight of a row of weight p whose p·a·N⁻¹·aᵀ is q, with rows
    // observations and nunk unknowns; q is cut to [0, 1].
    static double reweight(double& q, double p, int nunk, int rows);

private:
    // balance()'s work tables and its steps.
    struct Balancing;
    void balance_design(Balancing& b);
    double balance_form(const Balancing& b, int k) const;
    double balance_pass(Balancing& b, bool listed);
    // The pivot loop of a phase: search (1 or 2), row, pivot; its end code.
    // Both column choices: iobsout null for parameters.
    int search(int m, int n, int* var, int* col, int* iobsout);
    // The entering residual column under the smallest rule.
    int search_smallest(int m, int n, int* var, int* col);
    // Switches column col to the complement var, of reduced cost value.
    void complement(int m, int col, int var, double value);
    int loop(int phase, int m, int n, int limit, int* iobsout);
    // A phase's end, in the listing and as feedback.
    void phaseend(int phase, int res);
    // Phase 0 of a free network: the artificial variables leave the basis;
    // the columns left, or -3.
    int artificial_phase(int m, int n);
    // Phase 1's objective from the scaled weights of the residual rows.
    void first_costs(int m, int n);
    // The corrections and the residuals read from the final basis, listed;
    // -3 when they are not finite.
    int take_solution(int m);
    // Lumps: the stations' distance parameters leave the adjustment.
    void remove_nuisance();
    // The weights of the rows in the order the assembly builds them; a
    // direction on its station's axis gets no row (skip1_, skip2_).
    std::vector<double> row_weights();
    // The tableau and its vectors for m rows; -1, listed, without memory.
    int allocate_tableau(int m);
    void listresiduals();
    // Walks the rows the residual listing shows, in its order: heading(kind)
    // before each kind that has observations, row(observation, kind, its
    // row of the tableau) for each listed one.
    template <class Heading, class Row>
    void each_listed(Heading heading, Row row);
    // A residual of a kind in the units the listing shows it in, and the
    // last digit it is printed to.
    double shown_residual(kindno kind, double v) const;
    static constexpr double residual_digit = 1e-6;
    // Directions with no row (target on the station's axis), by kind.
    std::vector<char> skip1_, skip2_;
    // A pass after the first starts from the weights the preparation left
    // (balanced or not): the pass changes both tables.
    std::vector<double> weights_, balanced_;
    bool passed_ = false;
    // The weighted residuals of the last pass's linearised rows, and while
    // check_pass() assembles once more, the rows' weighted misclosures (build
    // records them there instead of filling the tableau).
    std::vector<double> linear_;
    std::vector<double>* misclosures_ = nullptr;
};
