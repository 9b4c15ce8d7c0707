// The run modes: what a run computes. The project keeps one (its `istat`),
// the engine runs by it and the run methods of the listing's table set it;
// the network model lies below the listing's other tables, so the names
// stand here alone. Standard library only.
#pragma once

namespace listing {

// The run mode of a project (its `istat`): what a run computes.
enum runmode {
    run_solution = 0,       // solution only
    run_statistics = 1,     // solution with inversion and statistics
    run_l1 = -1,            // L1-norm solution, no statistics
    run_propagation = -2,   // error propagation only, no iteration
};

// Whether a run of this mode gives the standard deviations (and with them
// the ellipses and the connection covariance): statistics or error
// propagation.
constexpr bool withDeviations(int mode)
{
    return mode == run_statistics || mode == run_propagation;
}

} // namespace listing
