#include "basGeneral.h"

#include "kalmor/paths.h"
#include "kalmor/process.h"
#include "kalmor/ui.h"

void ShellAndWait(const std::string& program, const std::vector<std::string>& args)
{
    // The caller sees nothing of a program that could not be started.
    try {
        plat::runAndWait(program, args);
    } catch (...) {
    }
}

bool HandFileOver(const std::string& program, const std::string& file)
{
    std::string native = file;
    try {
        native = plat::toNative(file);
    } catch (const std::exception&) {
        // A path without a known drive goes as it is.
    }
    plat::HandOverResult r;
    try {
        r = plat::handOver(program, {native});
    } catch (const std::exception& e) {
        r = {true, e.what()};
    }
    if (r.failed)
        plat::ui().msgBox("The file " + file + " could not be opened: " + r.reason + ".", "Cannot Open File",
                          plat::Buttons::OK, plat::Icon::Exclamation);
    return !r.failed;
}
