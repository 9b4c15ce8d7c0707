// netgen: writes a synthetic strip, line or grid network as <base>.INP and <base>.PAR.
//
//   netgen [--targets N] [--seed S] [--noise K] [--offset M] [--shuffled] [--line [--spacing M] [--per-station K] | --grid] BASE
#include "netgen.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    netgen::Options o;
    std::string base;
    // Arguments are read in order. An option that takes a value uses the next argument only if one
    // is left; otherwise it falls through to the usage error.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--targets" && hasValue)
            o.targets = std::atoi(argv[++i]);
        else if (a == "--seed" && hasValue)
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--noise" && hasValue)
            o.noise = std::atof(argv[++i]);
        else if (a == "--offset" && hasValue)
            o.offset = std::atof(argv[++i]);
        else if (a == "--shuffled")
            o.shuffled = true;
        else if (a == "--line")
            o.shape = netgen::Shape::Line;
        else if (a == "--grid")
            o.shape = netgen::Shape::Grid;
        else if (a == "--spacing" && hasValue)
            o.lineSpacing = std::atof(argv[++i]);
        else if (a == "--per-station" && hasValue)
            o.perStation = std::atoi(argv[++i]);
        else if (!a.empty() && a[0] != '-' && base.empty())
            base = a;
        else {
            // An unknown option, an option missing its value, or a second name that does not start
            // with a dash ends with status 2.
            std::fprintf(stderr, "usage: netgen [--targets N] [--seed S] [--noise K] [--offset M] [--shuffled] [--line [--spacing M] [--per-station K] | --grid] BASE\n");
            return 2;
        }
    }
    // Checked only after every argument is read: a base is required, and targets, spacing and
    // per-station must be positive. noise and offset are not checked.
    if (base.empty() || o.targets < 1 || o.lineSpacing <= 0 || o.perStation < 1) {
        std::fprintf(stderr, "usage: netgen [--targets N] [--seed S] [--noise K] [--offset M] [--shuffled] [--line [--spacing M] [--per-station K] | --grid] BASE\n");
        return 2;
    }
    netgen::Network n = netgen::generate(o);
    // A file that cannot be written gives status 1.
    if (!netgen::writeFiles(n, o, base)) {
        std::fprintf(stderr, "netgen: cannot write %s.INP / %s.PAR\n", base.c_str(), base.c_str());
        return 1;
    }
    std::printf("%s.INP: %zu stations, %zu targets, %zu sightings\n", base.c_str(), n.stations.size(),
                n.targets.size(), n.sightings.size());
    return 0;
}
