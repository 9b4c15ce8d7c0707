// The nine-parameter adjustment: shifts T, rotations (α, β, γ) and scales m
// carry U into X as X = T + R·diag(m)·U, with residuals on both point lists
// and up to ten weighted linear constraints on the parameters.
#pragma once

#include "vetch/control.h"
#include "vetch/points.h"

#include <array>
#include <functional>
#include <vector>

namespace vetch {

using Params = std::array<double, 9>;   // Tx, Ty, Tz, α, β, γ, m1, m2, m3
using Mat3 = std::array<std::array<double, 3>, 3>;

// R = R3(γ)·R2(β)·R1(α).
Mat3 rot(const Params& y);

// X computed from one U point.
std::array<double, 3> transform(const Params& y, const Mat3& r, const double* u);

struct AdjustResult {
    bool converged = false;
    int iter = 0;                     // solutions of the iteration
    int finalPasses = 0;              // passes after it (0 when the iteration failed)
    Params lastCorrection{};          // of the last final pass (turned: its rotations the order's)
    Params y{};                       // final parameters
    Mat3 r{};                         // rotation matrix of the last iteration
    // Computed with the U axes in another order, as at a quarter turn about
    // Y: r is the final parameters' rotation matrix, which their angles
    // may not give back (see splitFree).
    bool turned = false;
    // At a quarter turn about Y the rotations about X and Z turn about one
    // axis: α is 0 and γ holds their sum (at -90 degrees, -(α - γ)); the
    // cofactors of γ are those of that sum, β's those of the turn about U's
    // Y axis.
    bool splitFree = false;
    std::array<double, 81> qdxdx{};   // cofactor matrix of the parameters (column-major)
    std::vector<double> resU, resX;   // residuals, 3 per common point
    double sig0p = 1.0;
    bool redundancy = false;
};

// No shift, no rotation, unit scales.
Params startValues();

// Where the iteration starts: the similarity transformation that fits the
// common points best (rotation from the quaternion of their centred
// coordinates, always proper; one scale, the ratio of their spreads). From
// no rotation, a set turned far about an axis can end at a mirror image;
// from here the iteration starts in the right valley. Points without spread
// give startValues().
Params closedFormStart(const CommonPoints& c);

// Whether points (3 coordinates each: the common points' U or X list) all
// stand in one place.
bool inOnePlace(const std::vector<double>& xyz);

// The rotations and scales (parameter numbers 3 to 8) neither the common
// points' geometry nor the constraints determine: all that no constraint
// holds when the U points stand in one place; on a line, the rotation about
// it and the scales it leaves free; in a plane parallel to two axes, the
// scale along the third. Empty when the points and constraints fix all,
// and when only the split between the rotations about X and Z is free at
// a quarter turn about Y while the points determine the map.
std::vector<int> undetermined(const CommonPoints& c, const Settings& s);

// The rotations (parameter numbers 3 to 5) that the constraints naming a
// rotation name, where those constraints are what leaves the map
// undetermined: at a quarter turn about Y the points determine the map in
// another axis order, which a constraint on the rotations rules out, and
// one that does not settle the split between the rotations about X and Z
// (one on the rotation about Y) leaves it free. Empty otherwise; `rows`
// gets the count of those constraints.
std::vector<int> heldAtTheLock(const CommonPoints& c, const Settings& s, int* rows = nullptr);

// Runs the iteration and the final passes. Where the rotations about X and
// Z lock or nearly so (close to a quarter turn about Y) while the points
// determine the map, the map is computed with the U axes in an order where
// nothing locks. `iteration` is told each solution's count; the report gets
// the solver's singular-matrix lines and, on failure, the no-convergence
// lines: of the iteration, or of final passes whose correction stays above
// the printed digits, naming the last one.
AdjustResult adjust(const CommonPoints& c, const Settings& s, const LineSink& report,
                    const std::function<void(int)>& iteration);

} // namespace vetch
