#include "sorel.h"
#include "sorelstate.h"

#include "Feedback.h"
#include "formats/listing.h"
#include "input.h"
#include "kalmor/format.h"
#include "project.h"
#include "runnames.h"
#include "tarn.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// One run at a time, called from one thread.
Feedback* g_feedback = nullptr;
project* g_project = nullptr;

// The project keeps a pointer to the sink: release it first.
void release()
{
    delete g_project;
    g_project = nullptr;
    delete g_feedback;
    g_feedback = nullptr;
}

// A refusal of the driver's own: on the standard output as the stage
// messages, and through a sink too, so the user of a program with windows
// learns why the run did not start.
void refuse(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
    if (g_feedback) {
        g_feedback->feedback(text);
    } else {
        Feedback sink;
        sink.feedback(text);
    }
}

// The run's files as far as `stage`: a listing or report that could not be
// written whole fails the stage (the project has said why).
bool written(const char* stage)
{
    return g_project->listing_written(stage) && !g_project->write_failed() &&
           g_project->results_handed();
}

int startFailed(const char* stage, int code)
{
    std::printf("%s failed\n", stage);
    std::fflush(stdout);
    release();
    return code;
}

// The file the listing would replace, when it is one the run reads: the
// input ("NET.out" as input, in any letter case) or its parameter file.
// Empty when the listing is a file of its own.
std::string readFileAtListing(const std::string& input, const std::string& listing)
{
    return replacedInput(listing, {input, runname(input.c_str(), ".PAR"), runname(input.c_str(), ".par")});
}

} // namespace

namespace sorel {
Feedback* currentFeedback() { return g_feedback; }
project* currentProject() { return g_project; }
}

extern "C" int sorel_start(char* path)
{
    // The engine prints and reads its files through the C library: with the
    // decimal point, whatever the locale of the program that loaded us.
    const plat::FileNumbers point;
    // A run still held would be lost without its listing being closed.
    release();
    if (!path || !*path) {
        refuse("sorel_start: no input path");
        std::printf("get_size failed\n");
        std::fflush(stdout);
        return -1;
    }
    const std::string listing = runname(path, ".out");
    const std::string replaced = readFileAtListing(path, listing);
    if (!replaced.empty()) {
        std::printf("sorel_start: %s\n", replacesInputMessage("listing", listing, replaced).c_str());
        std::printf("projectalloc failed\n");
        std::fflush(stdout);
        return -2;
    }
    // Nothing may escape to the caller of a C export: an error thrown on the
    // way (memory, mostly) fails the stage it happened in.
    const char* stage = "get_size";
    int code = -1;
    std::unique_ptr<input> reader;
    try {
        g_feedback = new Feedback();
        g_project = new project(g_feedback, path);
        reader = std::make_unique<input>(g_project);
        if (reader->get_size() < 0)
            return startFailed(stage, code);
        // The reader's counts 1-7, then pairs, cameras, images, azimuths, GPS.
        stage = "projectalloc";
        code = -2;
        if (g_project->projectalloc(reader->nsta, reader->ntar, reader->ndist, reader->ndifh, reader->ndir1,
                                    reader->ndir2, reader->ntie, reader->npair, reader->ncam, reader->nimag,
                                    reader->naz, reader->ngps) < 0 ||
            !written(stage))
            return startFailed(stage, code);
        stage = "get_edit";
        code = -3;
        if (reader->get_edit() < 0 || !written(stage))
            return startFailed(stage, code);
        stage = "modif_edit";
        code = -4;
        if (reader->modif_edit() < 0 || !written(stage))
            return startFailed(stage, code);
        reader.reset();
        g_project->check_edit();
        g_project->check_photo();
        // The checks write to the listing and their reports: a start they
        // could not write is no start (the code of the last reading stage).
        if (!written("check_edit"))
            return startFailed("check_edit", code);
        return 0;
    } catch (const std::exception& e) {
        refuse((std::string("sorel_start: ") + e.what()).c_str());
        reader.reset();
        return startFailed(stage, code);
    }
}

extern "C" int sorel_go(int method)
{
    const plat::FileNumbers point;
    char buf[128];
    if (!g_project) {
        std::printf("sorel_go: no run started\n");
        std::fflush(stdout);
        return -3;
    }
    const listing::RunMethod* run = listing::findRunMethod(method);
    // An unknown method is refused once the run has started.
    g_project->istat = run ? run->run : method;
    std::unique_ptr<tarn> engine;
    try {
        engine = std::make_unique<tarn>(g_project);
        int code = engine->tarnstart();
        if (code < 0 || !written("tarnstart")) {
            std::snprintf(buf, sizeof buf, "tarnstart failed with code %d", code);
            g_feedback->feedback(buf);
            return -3;
        }

        if (!run) {
            g_feedback->feedback(listing::validChoices().c_str());
            return -9;
        }
        const char* label = run->label;
        int (tarn::*operation)() = &tarn::tarnL2;
        switch (run->solver) {
        case listing::Solver::L2: operation = &tarn::tarnL2; break;
        case listing::Solver::L1: operation = &tarn::tarnL1; break;
        case listing::Solver::Jordan: operation = &tarn::tarnjordan; break;
        }
        code = (engine.get()->*operation)();
        // Releasing the engine stores the run's results in the project and
        // writes the connection file: a run has finished only when all its
        // files are written whole, so the engine goes before the verdict.
        engine.reset();
        const bool whole = written(label);
        g_feedback->feedback(listing::verdict(*run, code >= 0 && whole).c_str());
        return whole ? 0 : -3;
    } catch (const std::exception& e) {
        std::snprintf(buf, sizeof buf, "sorel_go: %.100s", e.what());
        g_feedback->feedback(buf);
        engine.reset();
        return -3;
    }
}

extern "C" void sorel_stop(void)
{
    const plat::FileNumbers point;   // the listing's last lines
    release();
}
