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

namespace {

// The system's opener with no desktop program for text files would try a
// terminal editor and fail, or hang past the time a refusal is listened for.
bool noTextProgram(const std::string& program)
{
    return plat::isSystemOpener(program) && !plat::desktopOpensText();
}

plat::HandOverResult handTo(const std::string& program, const std::string& file)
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
    return r;
}

} // namespace

bool HandFileOver(const std::string& program, const std::string& file)
{
    if (noTextProgram(program)) {
        plat::ui().msgBox("This desktop has no program to edit " + file +
                              " with: name an editor as Path and Name in the [General Editor] section of kd_kalmor.ini.",
                          "Cannot Open File", plat::Buttons::OK, plat::Icon::Exclamation);
        return false;
    }
    const plat::HandOverResult r = handTo(program, file);
    if (r.failed)
        plat::ui().msgBox("The file " + file + " could not be opened: " + r.reason + ".", "Cannot Open File",
                          plat::Buttons::OK, plat::Icon::Exclamation);
    return !r.failed;
}

void ViewTextFile(const std::string& program, const std::string& file)
{
    if (noTextProgram(program) || handTo(program, file).failed)
        plat::ui().showTextFile(file);
}
