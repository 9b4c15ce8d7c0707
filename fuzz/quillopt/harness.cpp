// The parameter editor's readers on input files and parameter files as users
// leave them (the input is split at its first NUL byte: the input file
// before it, the parameter file after it). Reading ends in a result or a
// run-time error, never in a crash; when it succeeds, the fixed section
// rewritten from what was read reads back to the same flags.
#include "editor_fuzz.h"

#include "basquillopt.h"

#include "kalmor/errors.h"
#include "kalmor/ui.h"

#include <set>

namespace {

template <class Entries>
bool uniqueNames(const Entries& entries, std::set<std::string>& seen)
{
    for (const auto& e : entries)
        if (!seen.insert(e.Name).second)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = fuzz::editorFiles(data, size, "NET.INP", "NET.PAR");

    quillopt::frmquilloptState form;
    try {
        form.Form_Load(folder + "NET.INP");
    } catch (const plat::RtError&) {
        return 0;   // a file that could not be read: Main's trap reports it
    }
    if (!form.loaded)
        return 0;
    (void)quillopt::ParFileLines(form.lists, form.controls);

    std::set<std::string> names;
    const bool unique = uniqueNames(form.lists.Stations, names) && uniqueNames(form.lists.Points, names);
    if (!quillopt::RewriteFixedSection(folder, "NET.INP", form.lists, true))
        return 0;
    quillopt::Lists back;
    FUZZ_CHECK(quillopt::ReadInputFile(folder, "NET.INP", back));
    FUZZ_CHECK(back.Stations.size() == form.lists.Stations.size());
    FUZZ_CHECK(back.Points.size() == form.lists.Points.size());
    if (unique) {
        for (size_t i = 0; i < back.Stations.size(); ++i)
            FUZZ_CHECK(back.Stations[i].Flag == form.lists.Stations[i].Flag);
        for (size_t i = 0; i < back.Points.size(); ++i)
            FUZZ_CHECK(back.Points[i].Flag == form.lists.Points[i].Flag);
    }
    plat::setUi(nullptr);
    return 0;
}
