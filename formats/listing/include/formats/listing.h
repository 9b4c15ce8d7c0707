// The adjustment listing's section headings, its variance lines and closing
// line, and the run methods: the engine writes the headings and lines and
// the runner's listing reader finds them; the runner offers the run methods
// and the driver runs them and reports on them. Each is changed here and
// nowhere else.
#pragma once

#include "formats/runmode.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace listing {

// A heading or line as the engine writes it (`text`: the line ends around
// it, and its printf fields), and the start of its line the runner's reader
// knows it by (`key`; empty when the reader does not look for it). A key may
// be shorter than the line: the reader takes older wordings of a line too.
struct Heading {
    const char* text;
    std::string_view key;

    // Whether `line` (a line of a listing, without its end) begins with
    // the key.
    bool begins(std::string_view line) const { return !key.empty() && line.substr(0, key.size()) == key; }
};

// A coordinate line of the final results: the name as it stands, then its
// first value right-aligned in this many columns. A name may hold blanks;
// the reader finds where it ends by this width.
inline constexpr int kCoordinateWidth = 22;

// The summary of the network a run loaded, near the listing's start: the
// problem's line, then a count of each kind (a kind of none is not
// counted). The final results list every instrument and every point it
// counts, so the reader holds them against it: a listing whose results
// hold fewer, or two summaries, is not one run's whole listing.
inline constexpr Heading kSummary{"\nSummary\n", "Summary"};
inline constexpr Heading kInstrumentCount{"number of instruments            %5d\n", "number of instruments "};
inline constexpr Heading kPointCount{"number of points                 %5d\n", "number of points "};

// The decimals of the values of the final results: coordinates, a plane
// station's orientation, a 3-D station's position; a 3-D station's
// rotations (`kRotationDecimals`, the older layout's `kCoordinateDecimals`)
// and the scale on its position line. A value of fewer was cut short.
inline constexpr int kCoordinateDecimals = 6;
inline constexpr int kRotationDecimals = 9;
inline constexpr int kScaleDecimals = 7;
// A standard deviation and an ellipse's axes are of `kCoordinateDecimals`,
// the ellipse's bearing of these.
inline constexpr int kEllipseAngleDecimals = 1;

// The summary's line of a plane run: its coordinates hold no heights.
inline constexpr Heading kPlaneProblem{"2D problem\n", "2D problem"};
// The summary's line of a levelling run: its coordinates hold no positions.
inline constexpr Heading kLevellingProblem{"1D problem\n", "1D problem"};

// The coordinates follow, after an empty line: an L1 run's, or a run's
// after its iterations (the field is their number).
inline constexpr Heading kFinalResults{"\n\nFinal results\n\n", "Final results"};
inline constexpr Heading kFinalResultsAfter{"\n\nFinal results after %d iterations\n\n", "Final results"};

// The standard deviations of the coordinates (the field is sigma a
// posteriori, nine wide up to 9999.999 and apart from the words however
// large); in 2-D and 3-D their point ellipses follow, after the ellipse
// heading.
inline constexpr Heading kStandardDeviations{"\nStandard deviations (sigma a posteriori %8.3lf)\n",
                                             "Standard deviations"};
// The relative ellipses of the project's pairs (not read back), their
// field as above.
inline constexpr Heading kRelativeEllipse{"\nRelative Standard ellipse (sigma a posteriori %8.3lf)\n", {}};
inline constexpr Heading kPointEllipse{"Standard point confidence ellipse\n\n", "Standard point"};

// The residual lists of each observation kind: that of the simple residual
// analysis (`...Plain`) and that of the statistics; the rows follow, up to
// an empty line.
inline constexpr Heading kDistanceResiduals{"\n\ndistance residuals\n", "distance residuals"};
inline constexpr Heading kHeightDifferencePlain{"\n\nheight difference residuals\n", "height difference residuals"};
inline constexpr Heading kHeightDifferenceResiduals{"\n\nheight differences residuals\n", "height differences"};
inline constexpr Heading kHorizontalPlain{"\n\nhorizontal direction residuals\n", "horizontal direction"};
inline constexpr Heading kHorizontalResiduals{"\nhorizontal direction residuals\n", "horizontal direction"};
inline constexpr Heading kVerticalPlain{"\n\nvertical angle residuals\n", "vertical angle residuals"};
inline constexpr Heading kVerticalResiduals{"\nvertical direction residuals\n", "vertical direction"};
inline constexpr Heading kAzimuthResiduals{"\n\nazimuth residuals\n", {}};
inline constexpr Heading kPhotoPlain{"\n\nphoto coordinates (pixel and 1/1000th unit)\n", {}};
inline constexpr Heading kPhotoResiduals{"\nphoto coordinates residuals in pixels\n", {}};

// The observations whose sigmas are too small for their own weight, which
// the run held as conditions: a line each ("horizontal direction   TR1
// G002   2.194e-07"), up to an empty line. Its lines begin with the kind's
// word, as the residual lists' headings do, and are no residuals: the
// reader passes the section over.
inline constexpr Heading kCappedWeights{"\nSigmas too small for their own weight, weighted as conditions (1e8):\n",
                                        "Sigmas too small for their own weight"};

// The sections of the listing whose lines, up to an empty line, the reader
// passes over, lest a line of them be taken for a heading it looks for.
inline constexpr const Heading* kPassedOverSections[] = {&kCappedWeights};

// The variance factor's lines, as the statistics and the simple residual
// analysis write them (the fields: the degrees of freedom, the variance
// factor, sigma a priori and a posteriori). The runner reports a run's
// statistics by the keyed ones.
inline constexpr Heading kOneTailedPass{"Pass the one-tailed test on the estimated variance factor\n",
                                        "Pass the one-tailed test"};
inline constexpr Heading kOneTailedFail{"Fail the one-tailed test on the estimated variance factor\n",
                                        "Fail the one-tailed test"};
inline constexpr Heading kTwoTailedPass{"Pass the two-tailed test on the estimated variance factor\n",
                                        "Pass the two-tailed test"};
inline constexpr Heading kTwoTailedFail{"Fail the two-tailed test on the estimated variance factor\n",
                                        "Fail the two-tailed test"};
inline constexpr Heading kDegreesOfFreedom{"degree of freedom =%7d\n", {}};
inline constexpr Heading kVariance{"variance          =%14.6lf\n", {}};
inline constexpr Heading kSigmaApriori{"sig a priori      =%14.6lf\n", {}};
inline constexpr Heading kSigmaAposteriori{"sig a posteriori  =%14.6lf\n", "sig a posteriori  ="};
// The statistics of a run without degrees of freedom: this line alone.
inline constexpr Heading kNoDegreeOfFreedom{"\n\nvariances: no degree of freedom -> no use of statistics\n",
                                            "variances: no degree of freedom"};

// Whether `line` has the one-tailed test's words where its verdict lines
// have them ("the one-tailed", after "Pass " or "Fail "), whatever stands
// before: such a line follows the coordinates of a network without object
// points, where the reader would look for them.
constexpr bool hasOneTailedWords(std::string_view line)
{
    constexpr size_t at = 5;
    constexpr std::string_view words = kOneTailedPass.key.substr(at, 14);
    return line.substr(std::min(at, line.size()), words.size()) == words;
}

// The residual lists the runner reads back, and the table each fills, in
// the order the reader tries them.
enum class ResidualList { Distances, HeightDiffs, HorDirections, VerDirections };
struct ResidualSection {
    const Heading* heading;
    ResidualList list;
};
inline constexpr ResidualSection kResidualSections[] = {
    {&kDistanceResiduals, ResidualList::Distances},
    {&kHeightDifferenceResiduals, ResidualList::HeightDiffs},
    {&kHeightDifferencePlain, ResidualList::HeightDiffs},
    {&kHorizontalResiduals, ResidualList::HorDirections},
    {&kVerticalResiduals, ResidualList::VerDirections},
    {&kVerticalPlain, ResidualList::VerDirections},
};

// The notes with which a stage stops a run, by the words that begin them:
// the iterations that did not converge (the field is their number), the
// datum check ("datumcheck: Not enough information to define a datum"),
// the approximation's stages ("In guess_spread:" and its next line "Cannot
// find 2 theodolites with at least 3 common shots", "In approx: no
// approximate position for T1"). A note runs to an empty line. The runner
// shows the last such note of a failed run's listing in its box.
inline constexpr Heading kNoConvergence{"\nNo convergence after %d iterations\n", "No convergence after"};
inline constexpr std::string_view kStopNotes[] = {
    kNoConvergence.key,
    "datumcheck: ",
    "In approx: ",
    "In guess_spread:",
    "in guess_spread: ",
    "guess_spread: ",
    "guess_solve: ",
    "guess_o1o2: ",
    "In spread: ",
    "colli_spread: ",
    "Strange in colli_spread: ",
    "Patch_spread: ",
    "resec: ",
    "tarnstart: ",
};

// The approximation's note on the points it could not place, after the
// lines that name each: the points (or, when every point has its position,
// the stations without orientation), each station with the unplaced points
// it observes (a point the input file gives marked), the stations their own
// sights could not place or orient, and what lets the run start. It begins with a key
// of kStopNotes, so the runner shows it whole; its lines name at most
// kApproxNamed points each, then how many more.
inline constexpr Heading kApproxUnplaced{"In approx: the observations place no approximate position for %s\n",
                                         "In approx: "};
inline constexpr const char* kApproxObserves = "station %s observes %s\n";
inline constexpr const char* kApproxGivenMark = " (given)";
inline constexpr Heading kApproxUnoriented{"In approx: the observations give no approximate orientation for %s\n",
                                           "In approx: "};
inline constexpr const char* kApproxStationItself = "station %s is not placed by its own sights\n";
inline constexpr const char* kApproxNotOriented = "station %s is not oriented by its own sights\n";
inline constexpr const char* kApproxLetsStart =
    "approximate coordinates for %s in the input file let the run start\n\n";
inline constexpr const char* kApproxKeepGiven =
    "the coordinates of the input file let the run start without new approximate values\n\n";
inline constexpr int kApproxNamed = 20;

// How the engine solves the normal equations of a run.
enum class Solver { L2, L1, Jordan };

// The run methods the driver takes: its method number (`mode`), the run
// mode it sets, the solver, the label the driver reports "<label>
// finished" or "<label> failed" under, and the choice in the runner's
// method list (null: not offered there; the list keeps this order).
struct RunMethod {
    int mode;
    runmode run;
    Solver solver;
    const char* label;
    const char* text;
};
inline constexpr RunMethod kRunMethods[] = {
    {0, run_solution, Solver::L2, "tarnL2sol", "(0) - Compact w/ No inversion"},
    {1, run_statistics, Solver::L2, "tarnL2tot", "(1) - Compact w/ Inversion"},
    {-1, run_l1, Solver::L1, "tarnL1", "(-1) - L1 Norm/Simplex"},
    {7, run_statistics, Solver::Jordan, "jordan tot", "(7) - Jordan w/ Inversion"},
    {-2, run_propagation, Solver::L2, "tarnL2err", nullptr},
    {8, run_propagation, Solver::Jordan, "jordan err", nullptr},
};

// The run method of a method number; null for none.
const RunMethod* findRunMethod(int mode);

// What the driver reports after a run by the method: "<label> finished" or
// "<label> failed".
std::string verdict(const RunMethod& m, bool finished);

// The driver's answer to a method number of no run method: the numbers of
// all, rising ("Valid choices are -2,-1,0,1,7,8").
std::string validChoices();

// The line that closes a finished run's listing, after the engine's last.
inline constexpr char kListingEnd[] = "  End of TARN Adjustment Output";

// Whether a heading's key is the start of its line: the text with the line
// ends before it taken off.
constexpr bool keyed(const Heading& h)
{
    std::string_view line(h.text);
    while (!line.empty() && line.front() == '\n')
        line.remove_prefix(1);
    return line.substr(0, h.key.size()) == h.key;
}

} // namespace listing
