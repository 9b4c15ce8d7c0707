// kalmor_runfile INPUT: the adjustment of a run input as the runner starts
// it (sorel_start, sorel_go with the first method, sorel_stop), for the road
// walks' checks of what a program wrote. Its listing is <base>.out beside
// the input. Exit 0 when the run started and finished.
#include "sorel.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kalmor_runfile INPUT\n");
        return 2;
    }
    const std::string input = argv[1];
    std::vector<char> path(input.begin(), input.end());
    path.push_back('\0');
    if (sorel_start(path.data()) != 0) {
        std::fprintf(stderr, "kalmor_runfile: %s did not start\n", argv[1]);
        return 1;
    }
    const int go = sorel_go(0);
    sorel_stop();
    if (go != 0)
        std::fprintf(stderr, "kalmor_runfile: %s failed (%d)\n", argv[1], go);
    return go == 0 ? 0 : 1;
}
