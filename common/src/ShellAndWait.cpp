#include "basGeneral.h"

#include "kalmor/process.h"

void ShellAndWait(const std::string& program, const std::vector<std::string>& args)
{
    // The caller sees nothing of a program that could not be started.
    try {
        plat::runAndWait(program, args);
    } catch (...) {
    }
}
