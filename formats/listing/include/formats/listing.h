// The adjustment listing's section headings and closing line, and the run
// methods: the engine writes the headings and the runner's listing reader
// finds its sections by them; the runner offers the run methods and the
// driver runs them. Each is changed here and nowhere else.
#pragma once

#include <cstddef>
#include <string_view>

namespace listing {

// A heading as the engine writes it (`text`: the line ends around it, and
// its printf fields), and the start of its line the runner's reader knows
// it by (`key`; empty when the reader does not look for it). A key may be
// shorter than the line: the reader takes older wordings of a line too.
struct Heading {
    const char* text;
    std::string_view key;

    // Whether `line` (a line of a listing, without its end) begins with
    // the key.
    bool begins(std::string_view line) const { return !key.empty() && line.substr(0, key.size()) == key; }
};

// The coordinates follow, after an empty line: an L1 run's, or a run's
// after its iterations (the field is their number).
inline constexpr Heading kFinalResults{"\n\nFinal results\n\n", "Final results"};
inline constexpr Heading kFinalResultsAfter{"\n\nFinal results after %d iterations\n\n", "Final results"};

// The standard deviations of the coordinates (the field is sigma a
// posteriori); in 2-D and 3-D their point ellipses follow, after the
// ellipse heading.
inline constexpr Heading kStandardDeviations{"\nStandard deviations (sigma a posteriori%9.3lf)\n", "Standard deviations"};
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

// The run mode of a project (its `istat`): what a run computes.
enum runmode {
    run_solution = 0,      // solution only
    run_statistics = 1,    // solution with inversion and statistics
    run_l1 = -1,           // L1-norm solution, no statistics
    run_propagation = -2,  // error propagation only, no iteration
};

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
