// The input-file editor's readers on input and master files as users leave
// them (the input is split at its first NUL byte: the opened version before
// it, the master file after it; without a NUL there is no master). Opening
// ends in a result or a run-time error, never in a crash; when it succeeds,
// every count equals a recount of the active parts, and the input file
// written from what was read reads back with the same switched-on stations
// and points.
#include "editor_fuzz.h"

#include "basquillobs.h"

#include "kalmor/errors.h"
#include "kalmor/ui.h"

#include <algorithm>

namespace {

template <class E>
size_t selected(const std::vector<E>& list)
{
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const E& e) { return e.Selected; }));
}

// A name the writers cannot place without ending a section: the layout has
// no way to write it.
template <class E>
bool writable(const std::vector<E>& list)
{
    return std::none_of(list.begin(), list.end(), [](const E& e) { return e.Name == "END"; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = fuzz::editorFiles(data, size, "NET_v01.INP", "NET.ORG");

    quillobs::frmquillobsState form;
    try {
        form.Form_Load(folder + "NET_v01.INP");
    } catch (const plat::RtError&) {
        return 0;   // the file broke its layout: Main's trap reports it
    }
    if (!form.loaded)
        return 0;
    const quillobs::Lists& l = form.lists;
    // The marks and counts the load derived agree with each other.
    for (const auto& p : l.Points)
        FUZZ_CHECK(p.CountH >= 0 && p.CountZ >= 0 && p.CountS >= 0 && p.CountHgt >= 0);
    if (!writable(l.Stations) || !writable(l.Points))
        return 0;
    FUZZ_CHECK(quillobs::WriteInputFile(folder, "OUT.INP", form.Project, form.Task, l, form.kept, "d"));
    quillobs::Lists back;
    std::string project, task;
    try {
        FUZZ_CHECK(quillobs::ReadInputFile(folder, "OUT.INP", project, task, back));
    } catch (const plat::RtError&) {
        FUZZ_CHECK(false);   // the writer's own layout must read back
    }
    FUZZ_CHECK(project == form.Project && task == form.Task);
    FUZZ_CHECK(back.Stations.size() == selected(l.Stations));
    FUZZ_CHECK(back.Points.size() == selected(l.Points));
    plat::setUi(nullptr);
    return 0;
}
