// The reduction program frame: parameter file, index scan and the run.
#include "reduction/frame.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/paths.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include "formats/reduceparams.h"
#include "formats/surveyindex.h"
#include "runinput.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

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
    if (left(Step(src, [&] { reduceparams::takeLine(info, 1, next()); })))
        return 0;
    for (int k = 2; k <= lines && k <= 4; ++k) {
        std::string line;
        if (left(Step(src, [&] { line = next(); })))
            return 0;
        // Only the file-name part counts: the files lie in the data folder of line 1.
        if (left(Step(src, [&] {
                if (!reduceparams::takeLine(info, k, line))
                    plat::raise(plat::ErrInvalidCall);
            })))
            return 0;
    }
    return 1;
}

namespace {

// One file under two names: the same letters (names resolve ignoring case),
// the same native path, or one file reached through a link.
bool sameFile(const std::string& a, const std::string& b)
{
    if (plat::iequals(a, b))
        return true;
    try {
        const std::string na = plat::toNative(a), nb = plat::toNative(b);
        std::error_code ec;
        return na == nb || std::filesystem::equivalent(na, nb, ec);
    } catch (const plat::RtError&) {
        return false;   // a drive that is not there holds neither
    }
}

// The data files the index lists (with their companions), as the scan names them.
std::vector<std::string> dataFiles(const ReductionProgram& spec, const ParamInfo& info)
{
    std::vector<std::string> names;
    std::vector<std::string> lines;
    try {
        lines = plat::readLines(info.dataFolder + info.indexName);
    } catch (const plat::RtError&) {
        return names;   // the scan reports an index it cannot read, and writes nothing
    }
    for (const auto& e : surveyindex::readEntries(lines)) {
        if (e.tooManyFields || e.fields < 1 || e.otherFolder)
            continue;
        names.push_back(e.listName + "." + e.listType);
        for (const auto& [of, exts] : spec.companions)
            if (plat::iequals(of, e.listType))
                for (const auto& ext : exts)
                    names.push_back(e.listName + "." + ext);
    }
    return names;
}

} // namespace

std::string ResultRefusal(const ReductionProgram& spec, const ParamInfo& info, const std::string& param)
{
    std::vector<std::pair<const std::string*, const std::string*>> results{{&info.result1, &info.result1Folder}};
    if (spec.paramLines >= 4)
        results.emplace_back(&info.result2, &info.result2Folder);
    const std::vector<std::string> data = dataFiles(spec, info);
    std::string folderNative;
    try {
        folderNative = plat::toNative(info.dataFolder);
    } catch (const plat::RtError&) {
    }
    // Two names in the data folder: one file when they are the same letters
    // (names resolve ignoring case) or one is a link to the other. One stat
    // each, however long the index.
    auto sameHere = [&](const std::string& a, const std::string& b) {
        if (plat::iequals(a, b))
            return true;
        std::error_code ec;
        return !folderNative.empty() && std::filesystem::equivalent(std::filesystem::path(folderNative) / a,
                                                                    std::filesystem::path(folderNative) / b, ec);
    };
    for (size_t k = 0; k < results.size(); ++k) {
        const std::string& name = *results[k].first;
        const std::string& folder = *results[k].second;
        const std::string path = info.dataFolder + name;
        const std::string head = "Result file " + folder + name;
        if (!folder.empty() && !sameFile(folder, info.dataFolder))
            return head + " is not in the data folder " + info.dataFolder + ".  Can not continue.";
        auto replaces = [&](const std::string& what, const std::string& other) {
            return head + " would replace " + what + " " + other + ".  Can not continue.";
        };
        for (const std::string& d : data)
            if (sameHere(name, d))
                return replaces("the data file", info.dataFolder + d);
        if (sameHere(name, info.indexName))
            return replaces("the survey index", info.dataFolder + info.indexName);
        if (sameFile(path, param))
            return replaces("the param file", param);
        if (k == 1 && sameHere(name, info.result1))
            return replaces("the other result file", info.dataFolder + info.result1);
    }
    return {};
}

void OpenNaming(const std::string& path, const std::function<void()>& open)
{
    try {
        open();
    } catch (const plat::RtError& e) {
        if (e.number() != plat::ErrFileNotFound)
            throw;
        plat::raise(plat::ErrFileNotFound, "File not found: " + path);
    }
}

void Warn(const std::string& text, const std::string& title)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, plat::Icon::Exclamation);
}

void FormatProblem(const std::string& folder, const std::string& fileName, int line, const std::string& leftOut,
                   const std::string& linesOf, const std::string& found, const std::string& alsoFound)
{
    const std::string where =
        line > 0 ? ", line " + std::to_string(line) + (linesOf.empty() ? std::string() : " of " + linesOf)
                 : std::string();
    // A mistyped number is named as it stands, so the user finds it.
    std::string what = found.empty() ? "Could be header or blank line." : "Found " + found + ".";
    if (!alsoFound.empty())
        what += "  Further on: " + alsoFound + ".";
    Warn("Possible format problem in file " + folder + fileName + where + ".  " + what +
             (leftOut.empty() ? std::string() : "  Left out: " + leftOut + "."),
         "Format Problem");
}

bool NameFits(const std::string& name)
{
    return name.size() <= runinput::kMaxName;
}

void FormatNote::tell()
{
    if (told_)
        return;
    told_ = true;
    // A mistyped number on a later line than the first noted is named too.
    std::string further;
    if (!found_.empty() && foundLine_ != line_)
        further = (foundLine_ > 0 ? "line " + std::to_string(foundLine_) + ", " : std::string()) + found_;
    if (noted_)
        FormatProblem(folder_, fileName_, line_, leftOut_, linesOf_, lineFound_, further);
    // The input builder refuses such names; they are said where they can
    // be mended, in the field file.
    if (!longNames_.empty()) {
        std::string names;
        for (const auto& [n, l] : longNames_)
            names += (names.empty() ? "" : ", ") + n + (l > 0 ? " (line " + std::to_string(l) + ")" : std::string());
        Warn("Names longer than " + std::to_string(runinput::kMaxName) + " characters in file " + folder_ + fileName_ +
                 ", which the adjustment can not hold: " + names +
                 ".  The input builder will refuse them: shorten them in the field file and reduce it again.",
             "Names Too Long");
    }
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
            if (lines.size() < surveyindex::kHeaderLines)
                plat::raise(plat::ErrInputPastEnd);   // the two header lines are missing
        })))
        return 0;
    const std::vector<surveyindex::Entry> entries = surveyindex::readEntries(lines);

    auto isMine = [&](const std::string& type) {
        return std::find(spec.types.begin(), spec.types.end(), type) != spec.types.end();
    };
    // The programs' reading of an entry: fields 1 and 2 of the line. A name
    // reaching into another folder is refused: the index lists the files of
    // its own folder, and a planted entry must not make a program read (and
    // report) anybody's file.
    auto split = [&](const surveyindex::Entry& e, std::string& name, std::string& type) {
        if (e.tooManyFields)
            plat::raise(plat::ErrSubscript);
        name = e.listName + "." + e.listType;
        type = e.listType;
        if (e.otherFolder) {
            const size_t line = surveyindex::kHeaderLines + 1 + static_cast<size_t>(&e - entries.data());
            plat::raise(plat::ErrPathFileAccess, "Survey index " + dataFolder + indexName + ", line " +
                                                     std::to_string(line) + ": " + name +
                                                     " is not a file of the survey folder");
        }
    };

    int maximum = 0;
    for (const auto& e : entries) {
        std::string name, type;
        if (left(Step(src, [&] { split(e, name, type); })))
            return 0;
        if (!spec.progressForTypesOnly || isMine(type))
            ++maximum;
    }
    progress.setMaximum(maximum);

    int total = 0, ordinal = 0, mine = 0;
    for (const auto& e : entries) {
        std::string name, type;
        if (left(Step(src, [&] { split(e, name, type); })))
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
        // Before anything is read or written: a result never replaces what
        // the run reads, nor the other result.
        const std::string refusal = ResultRefusal(spec, info, path);
        if (!refusal.empty()) {
            plat::ui().msgBox(refusal, "Param File Error", plat::Buttons::OK, plat::Icon::Exclamation);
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
