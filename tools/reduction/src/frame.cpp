// The reduction program frame: parameter file, index scan and the run.
#include "reduction/frame.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/paths.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include <algorithm>
#include <memory>

namespace red {

namespace {

class NoProgress : public Progress {
public:
    void setMaximum(int) override {}
    void setValue(int) override {}
    void setProcessing(const std::string&) override {}
};

bool left(StepOutcome o) { return o == StepOutcome::Leave; }

} // namespace

int GetParamInfo(const std::string& module, const std::string& folder, const std::string& fileName,
                 int lines, ParamInfo& info)
{
    const std::string src = module + "-GetParamInfo";
    std::unique_ptr<plat::TextReader> in;
    if (left(Step(src, [&] { in = std::make_unique<plat::TextReader>(folder + fileName); })))
        return 0;
    auto next = [&]() -> std::string {
        if (!in)
            plat::raise(plat::ErrBadFileName);   // the open was skipped
        return in->lineInput();
    };
    if (left(Step(src, [&] { info.dataFolder = next(); })))
        return 0;
    std::string* parts[] = {&info.indexName, &info.result1, &info.result2};
    for (int k = 2; k <= lines && k <= 4; ++k) {
        std::string line;
        if (left(Step(src, [&] { line = next(); })))
            return 0;
        std::string dir, name;
        // Only the file-name part counts: the files lie in the data folder of line 1.
        if (left(Step(src, [&] { SplitPath(line, dir, name); })))
            return 0;
        *parts[k - 2] = name;
    }
    return 1;
}

void Warn(const std::string& text, const std::string& title)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, plat::Icon::Exclamation);
}

void FormatProblem(const std::string& folder, const std::string& fileName)
{
    Warn("Possible format problem in file " + folder + fileName + ".  Could be header or blank line.",
         "Format Problem");
}

void Pause()
{
    for (int i = 0; i < 10000; ++i)
        plat::ui().processEvents();
}

int ScanIndex(const IndexScanRules& spec, const std::string& dataFolder, const std::string& indexName,
              Progress& progress, const EntryReader& read)
{
    const std::string src = spec.module + "-" + spec.procedure;
    std::vector<std::string> lines;
    if (left(Step(src, [&] {
            lines = plat::readLines(dataFolder + indexName);
            if (lines.size() < 2)
                plat::raise(plat::ErrInputPastEnd);   // the two header lines are missing
        })))
        return 0;
    const size_t first = std::min<size_t>(2, lines.size());

    auto isMine = [&](const std::string& type) {
        return std::find(spec.types.begin(), spec.types.end(), type) != spec.types.end();
    };
    auto split = [&](const std::string& line, std::string& name, std::string& type) {
        std::vector<std::string> f;
        const int n = Tokenize(f, line);
        name = (n >= 1 ? f[1] : std::string()) + "." + (n >= 2 ? f[2] : std::string());
        type = n >= 2 ? f[2] : std::string();
    };

    int maximum = 0;
    for (size_t i = first; i < lines.size(); ++i) {
        std::string name, type;
        if (left(Step(src, [&] { split(lines[i], name, type); })))
            return 0;
        if (!spec.progressForTypesOnly || isMine(type))
            ++maximum;
    }
    progress.setMaximum(maximum);

    int total = 0, ordinal = 0, mine = 0;
    for (size_t i = first; i < lines.size(); ++i) {
        std::string name, type;
        if (left(Step(src, [&] { split(lines[i], name, type); })))
            return 0;
        ++ordinal;
        const bool ours = isMine(type);
        if (ours)
            ++mine;
        if (!spec.progressForTypesOnly || ours) {
            progress.setValue(spec.progressForTypesOnly ? mine : ordinal);
            progress.setProcessing(dataFolder + name);
            if (spec.eventTurnPerEntry)
                plat::ui().processEvents();
        }
        if (ours && left(Step(src, [&] { total += read(name, type); })))
            return 0;
        Pause();
    }
    return total;
}

void RunReduction(const ReductionProgram& spec, const std::string& argument, const FrameHooks& hooks)
{
    const std::string src = spec.module + "-Main";
    bool loaded = false;
    auto run = [&] {
        std::string path = plat::trim(argument);
        if (path.empty())
            path = spec.defaultParam;
        if (!FileExists(path)) {
            plat::ui().msgBox("Param file " + path + " does not exist.  Cannot continue.",
                              "Param File Not Found", plat::Buttons::OK, plat::Icon::Exclamation);
            return;
        }
        // A parameter file named by hand may be a native path or a bare name.
        std::string named = path;
        if (plat::isNativeAbsolute(named)) {
            try {
                named = plat::toDriveForm(named);
            } catch (const plat::RtError&) {
            }
        }
        std::string folder, name;
        if (named.find('\\') == std::string::npos) {
            name = named;
        } else if (left(Step(src, [&] { SplitPath(named, folder, name); }))) {
            return;
        }
        ParamInfo info;
        if (GetParamInfo(spec.module, folder, name, spec.paramLines, info) != 1) {
            plat::ui().msgBox("Problem reading param file " + path + ".  Can not continue.",
                              "Param File Error", plat::Buttons::OK, plat::Icon::Exclamation);
            return;
        }
        NoProgress none;
        Progress* form = nullptr;
        if (hooks.loadForm) {
            form = hooks.loadForm();
            loaded = true;
        }
        Progress& progress = form ? *form : none;
        const int count = hooks.scan(info, progress);
        if (count < 1)
            return;
        progress.setProcessing(info.dataFolder + info.result1);
        Pause();
        hooks.write(info);
    };
    struct Unload {
        const bool& loaded;
        const FrameHooks& hooks;
        ~Unload()
        {
            if (loaded && hooks.unloadForm)
                hooks.unloadForm();
        }
    } unload{loaded, hooks};
    // The steps trap their own errors; what still gets here is shown once and
    // the run ends, whatever the answer, since every stop passes the unload.
    try {
        run();
    } catch (const plat::ScriptError&) {
        throw;
    } catch (...) {
        plat::RtError err = toRtError(std::current_exception());
        ErrorHandler(err, src);
    }
}

std::string ArgumentText(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    return text;
}

} // namespace red
