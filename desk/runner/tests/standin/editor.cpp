// A stand-in for the suite's editors: appends its arguments, one a line,
// to the file named by $RUNNER_EDITOR_LOG, and with $RUNNER_EDITOR_CREATE
// set creates that file too (a version or parameter file the editor saves).
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    if (const char* log = std::getenv("RUNNER_EDITOR_LOG")) {
        std::ofstream out(log, std::ios::app);
        out << "argc " << argc - 1 << "\n";
        for (int i = 1; i < argc; ++i)
            out << argv[i] << "\n";
    }
    if (const char* create = std::getenv("RUNNER_EDITOR_CREATE"))
        std::ofstream(create) << "saved\r\n";
    return 0;
}
