#include "vetchrun.h"

#include "kalmor/fs.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"
#include "runnames.h"
#include "vetch/run.h"

#include <optional>

namespace vetch {

namespace {

const char* const kMissingTitle = "Missing Input File";

void missing(const std::string& text)
{
    plat::ui().msgBox(text, kMissingTitle, plat::Buttons::OK, plat::Icon::Critical);
}

} // namespace

RunEnd rwMain(const std::string& cmdln, Frame& frame)
{
    auto stopped = [&] {
        frame.setStatus("Computations Stopped ...");
        return RunEnd::Stopped;
    };

    std::string zone = cmdln;
    const char* const required =
        "Input file required not in command line of selected by user!  Can not continue.";
    if (zone.empty()) {
        frame.setStatus("Prompting for Input file ...");
        plat::FileDialogRequest request;
        request.kind = plat::FileDialogRequest::Open;
        request.filter = "INU files (*.INU)|*.INU|All files (*.*)|*.*";
        zone = plat::ui().fileDialog(request);
        if (zone.empty()) {
            missing(required);
            return stopped();
        }
    } else if (!plat::isFile(zone)) {
        missing(required);
        return stopped();
    }

    // The base ends at the first "." of the file name, not of the whole path.
    const std::string inx = runname(zone.c_str(), ".INX");
    const std::string par = runname(zone.c_str(), ".PAR");
    const std::string vtr = runname(zone.c_str(), ".VTR");

    frame.setStatus("Opening Input/Output file(s) ...");
    if (!plat::isFile(zone)) {
        missing("Input file *.INU does not exist!  Can not continue.");
        return stopped();
    }
    if (!plat::isFile(inx)) {
        missing("Input file *.INX does not exist!  Can not continue.");
        return stopped();
    }
    RunInput in;
    in.u = plat::readLines(zone);
    in.x = plat::readLines(inx);
    if (plat::isFile(par))
        in.control = plat::readLines(par);

    plat::TextWriter report(vtr);
    RunCallbacks cb;
    cb.report = [&](const std::string& line) { report.line(line); };
    cb.status = [&](const std::string& text) { frame.setStatus(text); };
    cb.scroll = [&](const std::string& text) { frame.writeScrollLine(text); };
    const RunOutcome outcome = runTransformation(in, cb);
    report.close();

    if (outcome.stopped) {
        // A stop must not read as success: say so, show why and where.
        if (!outcome.stopLine.empty())
            frame.writeScrollLine(outcome.stopLine);
        if (outcome.faultyLine > 0)
            frame.writeScrollLine(FaultyLineText(outcome.faultyFile == 'U' ? zone : inx, outcome.faultyLine));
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
