#include "vetchrun.h"
#include "formats/textrules.h"

#include "kalmor/errors.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"
#include "runnames.h"
#include "vetch/run.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace vetch {

namespace {

const char* const kMissingTitle = "Missing Input File";

void missing(const std::string& text)
{
    plat::ui().msgBox(text, kMissingTitle, plat::Buttons::OK, plat::Icon::Critical);
}

// "<what> <path>: <reason>!  Can not continue.", the path said once: some
// of the platform's reasons name the file themselves ("file <path>: ...").
std::string cannotText(const std::string& what, const std::string& path, const plat::RtError& e)
{
    const std::string& reason = e.description();
    const std::string prefix = "file " + path;
    const std::string said = reason.rfind(prefix, 0) == 0 ? what + reason.substr(4) : what + " " + path + ": " + reason;
    return said + "!  Can not continue.";
}

// The lines of an input file, or nullopt after its box.
std::optional<std::vector<std::string>> readInput(const std::string& path)
{
    try {
        return plat::readLines(path);
    } catch (const plat::RtError& e) {
        missing(cannotText("Input file", path, e));
        return std::nullopt;
    }
}

// A path on an unmapped drive stays as given: reading it will say why.
std::string nativeOrAsGiven(const std::string& path)
{
    try {
        return plat::toNative(path);
    } catch (const plat::RtError&) {
        return path;
    }
}

} // namespace

RunEnd rwMain(const std::string& cmdln, Frame& frame)
{
    auto stopped = [&] {
        frame.setStatus("Computations Stopped ...");
        return RunEnd::Stopped;
    };

    std::string zone = cmdln;
    if (zone.empty()) {
        frame.setStatus("Prompting for Input file ...");
        plat::FileDialogRequest request;
        request.kind = plat::FileDialogRequest::Open;
        request.filter = "INU files (*.INU)|*.INU|All files (*.*)|*.*";
        zone = plat::ui().fileDialog(request);
        if (zone.empty()) {
            missing("Input file required not in command line of selected by user!  Can not continue.");
            return stopped();
        }
    }

    // The base ends at the first "." of the file name, not of the whole path.
    const std::string inx = runname(zone.c_str(), ".INX");
    const std::string par = runname(zone.c_str(), ".PAR");
    const std::string vtr = runname(zone.c_str(), ".VTR");

    // The report must never take the place of a file the run reads (a .VTR
    // given as the input, a link): refused before anything is read or written.
    {
        const std::vector<std::string> inputs = {zone, inx, par};
        std::vector<std::string> natives;
        for (const std::string& f : inputs)
            natives.push_back(nativeOrAsGiven(f));
        const std::string replaced = replacedInput(nativeOrAsGiven(vtr), natives);
        if (!replaced.empty()) {
            const auto at = std::find(natives.begin(), natives.end(), replaced) - natives.begin();
            std::string text = replacesInputMessage("report", vtr, inputs[static_cast<std::size_t>(at)]);
            text[0] = textrules::upperChar(text[0]);
            plat::ui().msgBox(text + ".  Can not continue.", "Report Not Written", plat::Buttons::OK,
                              plat::Icon::Critical);
            return stopped();
        }
    }

    frame.setStatus("Opening Input/Output file(s) ...");
    RunInput in;
    auto u = readInput(zone);
    if (!u)
        return stopped();
    auto x = readInput(inx);
    if (!x)
        return stopped();
    in.u = std::move(*u);
    in.x = std::move(*x);
    // A missing control file means the defaults; one that is there but
    // cannot be read is no such thing.
    if (plat::exists(par)) {
        auto control = readInput(par);
        if (!control)
            return stopped();
        in.control = std::move(*control);
    }

    auto pathOf = [&](char file) { return file == 'U' ? zone : file == 'X' ? inx : par; };
    RunOutcome outcome;
    try {
        plat::TextWriter report(vtr);
        RunCallbacks cb;
        cb.report = [&](const std::string& line) { report.line(line); };
        cb.status = [&](const std::string& text) { frame.setStatus(text); };
        cb.scroll = [&](const std::string& text) { frame.writeScrollLine(text); };
        cb.fileNote = [&](char file, const LineNote& note) {
            frame.writeScrollLine(FileNoteText(pathOf(file), note.line, note.text));
        };
        cb.fileName = pathOf;
        outcome = runTransformation(in, cb);
        report.close();
    } catch (const plat::RtError& e) {
        plat::ui().msgBox(cannotText("Report file", vtr, e), "Report Not Written", plat::Buttons::OK,
                          plat::Icon::Critical);
        return stopped();
    }

    if (outcome.stopped) {
        // A stop must not read as success: say so, show why and where.
        if (outcome.faulty.empty() && !outcome.stopLine.empty())
            frame.writeScrollLine(outcome.stopLine);
        for (const FaultyLine& f : outcome.faulty) {
            frame.writeScrollLine(f.why);
            frame.writeScrollLine(FaultyLineText(pathOf(f.file), f.line));
        }
        frame.writeScrollLine(ReportWrittenText(vtr));
        return stopped();
    }
    frame.writeScrollLine(ReportWrittenText(vtr));
    frame.setStatus("Computations Complete ...");
    return RunEnd::Complete;
}

std::string FaultyLineText(const std::string& file, int line)
{
    return " line " + std::to_string(line) + " of " + file + " is faulty";
}

std::string ReportWrittenText(const std::string& report) { return " report written to " + report; }

std::string FileNoteText(const std::string& file, int line, const std::string& text)
{
    return " line " + std::to_string(line) + " of " + file + ": " + text;
}

bool rwControl(int command)
{
    switch (command) {
    case kIdmAbout:
        plat::ui().msgBox("Vetchel is a 9 parameter coordinate transformation program.",
                          "About Vetchel Program");
        return true;
    case kIdmExit:
        return false;
    default:
        plat::ui().msgBox("Command not implemented", "default");
        return true;
    }
}

std::string commandLineTail(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace vetch
