// The control file: the separator and iteration limit (first pass), then the
// constraints, the class sigmas and the classes of the common points' coordinates.
#pragma once

#include "vetch/points.h"

#include <array>
#include <string>
#include <vector>

namespace vetch {

constexpr int kMaxConstraints = 10;

struct Settings {
    char sep = ' ';
    int itermax = 10;
    double fix = 1e-7;    // sigmas until the sigma section ends, then cofactors
    double flt = 0.01;
    double unk = 1000.0;
    double weiz = 1e18;   // weight of the predefined scale constraints
    int d = 0;            // number of constraints
    std::array<std::array<double, 9>, kMaxConstraints> ctrans{};
    std::array<double, kMaxConstraints> z{};
    std::array<double, kMaxConstraints> pz{};   // weights, then cofactors
    std::string codc;     // "" (none), "NO  ", "EXP ", "1SCA" or "ERR "

    // The cofactor the X coordinates get by default: (FIX/FLT)².
    double defaultXCofactor() const { return fix * fix / flt / flt; }
};

// Sets the separator and the iteration limit from the file's first lines.
// `notes`, when given, gets each word that is no number with its line.
void firstPass(const std::vector<std::string>& lines, Settings& s, const LineSink& report,
               std::vector<LineNote>* notes = nullptr);

// Reads the rest; s.codc == "ERR " ends the run. `notes`, when given, gets
// each word that is no number and each class line's name too long for a
// point, with its line.
void lecpar(const std::vector<std::string>& lines, CommonPoints& common, Settings& s, const LineSink& report,
            std::vector<LineNote>* notes = nullptr);

// Every word of the file that is no number and every name too long, each
// with its line, before the points are known: both passes read as they
// would be, writing nothing.
std::vector<LineNote> controlFaults(const std::vector<std::string>& lines);

} // namespace vetch
