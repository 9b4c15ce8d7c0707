// startbench: how far the approximate values the edit checks compute lie
// from the truth, over networks laid out as the input builder writes them
// (netgen::fieldNetwork: database stations without orientation, stations
// without coordinates, held control, new points), and how their runs by
// method 1 end with the parameter file the runner lays beside an input.
//
//   startbench [--networks N] [--first-seed S] [--dir DIR]
#include "Feedback.h"
#include "fieldnet.h"
#include "input.h"
#include "netgen.h"
#include "project.h"
#include "sorel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

struct Tally {
    std::vector<double> distances;   // of every placed point from its truth
    int unplaced = 0;                // points the edit checks left to the engine
    int converged = 0, noConvergence = 0, failed = 0;
    std::map<int, int> iterations;   // iterations of the converged runs: count
};

// The first values of the points written without coordinates, as the edit
// checks of a run's start leave them (every question answered no, so they
// are computed).
void firstValues(const std::string& path, const netgen::FieldNetwork& n, Tally& t)
{
    Feedback fb;
    project p(&fb, path.c_str());
    input reader(&p);
    if (reader.get_size() < 0 ||
        p.projectalloc(reader.nsta, reader.ntar, reader.ndist, reader.ndifh, reader.ndir1, reader.ndir2, reader.ntie,
                       reader.npair, reader.ncam, reader.nimag, reader.naz, reader.ngps) < 0 ||
        reader.get_edit() < 0 || reader.modif_edit() < 0) {
        ++t.failed;
        return;
    }
    p.check_edit();
    auto look = [&](const char* name, int sel, const double* x) {
        for (const auto* list : {&n.stations, &n.points})
            for (const netgen::FieldPoint& f : *list) {
                if (f.name != name || !netgen::withoutCoordinates(f.role))
                    continue;
                if (sel != sel_known)
                    ++t.unplaced;
                else
                    t.distances.push_back(std::hypot(x[0] - f.x[0], x[1] - f.x[1], x[2] - f.x[2]));
            }
    };
    for (int i = 0; i < p.maxsta; ++i)
        look(p.sta[i].nam, p.sta[i].sel, p.sta[i].x);
    for (int i = 0; i < p.maxtar; ++i)
        look(p.tar[i].nam, p.tar[i].sel, p.tar[i].x);
}

void runEnd(const std::string& path, const std::string& listing, Tally& t)
{
    std::vector<char> buf(path.begin(), path.end());
    buf.push_back('\0');
    const int started = sorel_start(buf.data());
    const int went = started == 0 ? sorel_go(1) : started;
    sorel_stop();
    std::ifstream f(listing, std::ios::binary);
    const std::string out((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::string done = "Final results after ";
    const auto at = out.find(done);
    if (went == 0 && at != std::string::npos) {
        ++t.converged;
        ++t.iterations[std::atoi(out.c_str() + at + done.size())];
    } else if (out.find("No convergence after") != std::string::npos) {
        ++t.noConvergence;
    } else {
        ++t.failed;
    }
}

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return std::nan("");
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

} // namespace

int main(int argc, char** argv)
{
    int networks = 300;
    std::uint64_t first = 1;
    std::string dir = "startbench-runs";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--networks" && value)
            networks = std::atoi(argv[++i]);
        else if (a == "--first-seed" && value)
            first = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--dir" && value)
            dir = argv[++i];
        else {
            std::fprintf(stderr, "usage: startbench [--networks N] [--first-seed S] [--dir DIR]\n");
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Every question answered no, every message kept from the console.
    RecordingFeedback quiet;
    ScopedFeedbackHandler scope(&quiet);
    Tally t;
    for (int k = 0; k < networks; ++k) {
        const std::uint64_t seed = first + static_cast<std::uint64_t>(k);
        const netgen::FieldNetwork n = netgen::fieldNetwork(seed);
        const std::string base = dir + "/F" + std::to_string(seed);
        std::ofstream(base + ".INP", std::ios::binary) << netgen::fieldInputText(n, false);
        std::ofstream(base + ".PAR", std::ios::binary) << netgen::parFileText();
        firstValues(base + ".INP", n, t);
        runEnd(base + ".INP", base + ".out", t);
        quiet = RecordingFeedback();
    }
    const std::vector<double>& d = t.distances;
    const auto over = [&](double m) { return std::count_if(d.begin(), d.end(), [m](double x) { return x > m; }); };
    std::printf("networks %d (seeds %llu to %llu)\n", networks, static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(first + static_cast<std::uint64_t>(networks) - 1));
    std::printf("first values: %zu points placed, %d left to the engine\n", d.size(), t.unplaced);
    std::printf("distance from the truth, m: median %.3f, 90%% %.3f, 99%% %.3f, largest %.3f\n", quantile(d, 0.5),
                quantile(d, 0.9), quantile(d, 0.99), d.empty() ? std::nan("") : *std::max_element(d.begin(), d.end()));
    std::printf("placed over 0.1 m: %ld, over 1 m: %ld, over 10 m: %ld\n", static_cast<long>(over(0.1)),
                static_cast<long>(over(1.0)), static_cast<long>(over(10.0)));
    std::printf("runs (method 1, Itermax 10): %d converged, %d no convergence, %d failed otherwise\n", t.converged,
                t.noConvergence, t.failed);
    std::printf("iterations of the converged runs:");
    for (const auto& [it, count] : t.iterations)
        std::printf(" %d: %d", it, count);
    std::printf("\n");
    return 0;
}
