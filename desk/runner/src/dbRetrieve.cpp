// The retrieval screen of the point database: its readers of the work list
// and of the bias file, the listing written through marlbank, and what the
// user does with the listing (copy, print, edit).
#include "pointDatabase.h"

#include "dbShared.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "deskGlobals.h"
#include "deskShell.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/lockwait.h"
#include "kalmor/paths.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"
#include "marlbank.h"
#include "tarnRunner.h"

namespace desk {

namespace {

using namespace dbshared;

const char* const kIni = "kd_kalmor.ini";

// The first 8 characters of a line, trimmed.
std::string firstEight(const std::string& line) { return plat::trim(line.substr(0, std::min<size_t>(line.size(), 8))); }

// One row for each data kind: the marlbank dimension, the listing name written in the temp folder,
// the base name of the kind's .LST work list, and the copy dialog's second filter.
struct KindEntry {
    int dimension;
    const char* listing;
    const char* base;
    const char* filter;   // the copy dialog's second filter
};

// Indexed by DbUpdateForm::Kind - 1.
const KindEntry kKinds[] = {
    {marlbank::dbDim1, "BNCHMARK.OUT", "BNCHMARK", "1D Files(*.1D)|*.1D"},
    {marlbank::dbDim2, "MONUMENT.OUT", "MONUMENT", "2D Files(*.2D)|*.2D"},
    {marlbank::dbDimI, "IDEAL.OUT", "IDEAL", "ID Files(*.ID)|*.ID"},
    {marlbank::dbDim3, "3DIM.OUT", "3DIM", "3D Files(*.3D)|*.3D"},
};

} // namespace

// Slot 0 of `names` is left empty and each line's trimmed first 8 characters follow it, so 3 lines
// give 4 entries and a return of 3. The return is -1 when WORK.LST is absent (names untouched) or
// when the step fails.
int16_t ReadWorkListFile(std::vector<std::string>& names)
{
    int16_t count = -1;
    Step("basRead-ReadWorkListFile", [&] {
        const std::string file = gWorkPath + "WORK.LST";
        if (!FileExists(file))
            return;
        const std::vector<std::string> lines = plat::readLines(file);
        // The count is 16 bits wide: a longer file is cut to what it carries.
        const size_t n = std::min<size_t>(lines.size(), INT16_MAX);
        // Discards whatever the caller passed in, so entries from an earlier retrieval never
        // remain.
        names.assign(1, std::string());
        for (size_t i = 0; i < n; ++i)
            names.push_back(firstEight(lines[i]));
        count = static_cast<int16_t>(n);
    });
    return count;
}

// BIAS.STR is searched twice: first for the location's row, then for the STDBIAS row as a
// fallback. Blank rows, rows led by a space or ';', and rows with fewer than 5 tokens are skipped.
// fields[2] through fields[5] fill bias[1] through bias[4], and bias[0] is not touched.
bool ReadBiasFile(const std::string& location, BiasValues& bias)
{
    bool found = false;
    Step("basRead-ReadBiasFile", [&] {
        const std::vector<std::string> lines = plat::readLines(gInitPath + "BIAS.STR");
        // Row names are upper-cased; so is the code, or a location typed in
        // lower case would silently take another location's bias.
        for (const std::string& wanted : {plat::upper(location), std::string("STDBIAS")}) {
            for (const auto& line : lines) {
                if (line.empty() || line[0] == ' ' || line[0] == ';')
                    continue;
                if (plat::upper(firstEight(line)) != wanted)
                    continue;
                std::vector<std::string> fields;
                if (Tokenize(fields, line) < 5)
                    continue;
                for (size_t k = 1; k <= 4; ++k)
                    bias[k] = plat::val(fields[k + 1]);
                found = true;
                // Leaves the whole step, so the first usable row wins and STDBIAS is read only
                // when the location has none.
                return;
            }
        }
    });
    return found;
}

// ---- frmDbRetrieve ----------------------------------------------------------------

void DbRetrieveForm::Load()
{
    // The tree starts as the root alone, so a failed tree setup still leaves one node to click.
    // Clicking it then sets the directory and clears any listing.
    kind = DbUpdateForm::None;
    unit = Meters;
    coords = Current;
    status.clear();
    printerPresent_ = gPrinterPresent;
    printerSetupEnabled = gPrinterPresent;
    tree = {{kDbaseRoot, kDbaseRoot, ""}};
    Step("basDatabase-SetupDbaseTree", [&] { tree = DbaseTreeNodes(gTreeModel, gTreeModelCount); });
    ClickNode(kDbaseRoot);
}

// Each choice below ends in Reset: a listing made under the earlier choices is no longer offered
// to Copy, Print or Edit.
void DbRetrieveForm::ClickNode(const std::string& key)
{
    lblDirectory = key;
    Reset();
}

void DbRetrieveForm::ChooseKind(Kind k)
{
    kind = k;
    Reset();
}

void DbRetrieveForm::ChooseUnit(Unit u)
{
    unit = u;
    Reset();
}

void DbRetrieveForm::ChooseCoords(Coords c)
{
    coords = c;
    Reset();
}

void DbRetrieveForm::Reset()
{
    outputShown = false;
    lblOutputFile.clear();
}

// Checks run in the order coordinates, units, kind, and the first one missing shows its box and
// returns false. On success `directory` becomes the location with a trailing backslash, which
// Retrieve strips again for the bias lookup.
bool DbRetrieveForm::SetupRetrieve(std::string& directory, std::string& folder, std::string& listing,
                                   std::string& base, int& units, int& dimension)
{
    bool ok = false;
    Step("basDatabase-SetupRetrieve", [&] {
        if (coords == NoCoords) {
            tell("Must select an option from the Coordinate Date box.  Either to retreive all coordinates or just "
                 "the current coordinates",
                "Missing Coordinate Data");
            return;
        }
        if (unit == NoUnit) {
            tell("Must select an option from the Units box.  Either meters, inches, or feet.", "Missing Units Data");
            return;
        }
        if (kind == DbUpdateForm::None) {
            tellMissingKind();
            return;
        }
        std::string location;
        if (!LocationFolder(directory, location, folder))
            return;
        directory = location + "\\";
        units = unit == Meters ? marlbank::dbMeters : unit == Inches ? marlbank::dbInches : marlbank::dbFeet;
        // The kind is 1-based, so its entry is kind - 1. The first entry sets lblOutputFile to the
        // temp path + "BNCHMARK.OUT".
        const KindEntry& k = kKinds[kind - 1];
        dimension = k.dimension;
        listing = k.listing;
        base = k.base;
        lblOutputFile = gTempPath + listing;
        ok = true;
    });
    return ok;
}

// The busy pointer and the animation are set before the inner lambda and undone after it, so every
// early return in between still clears them. Returns true only when marlbank wrote the listing.
bool DbRetrieveForm::Retrieve()
{
    const std::string source = "frmDbRetrieve-cmdRetrieve";
    std::string directory = lblDirectory;
    if (hooks_.busy)
        hooks_.busy(true);
    std::string picture;
    Step(source, [&] { picture = OpenClip(AppPath() + kAnimationClip); });
    if (!picture.empty() && hooks_.animation)
        hooks_.animation(picture);

    bool shown = false;
    [&] {
        std::string folder, listing, base;
        int units = 0, dimension = 0;
        if (!SetupRetrieve(directory, folder, listing, base, units, dimension))
            return;
        // A skipped copy would list the names of the previous retrieval's
        // kind: without the new work list there is no listing.
        if (Step(source, [&] { plat::copyFile(folder + base + ".LST", gWorkPath + "WORK.LST"); }) !=
            StepOutcome::Done)
            return;
        std::vector<std::string> names(1);
        // A missing work list (-1) becomes 0 names. Slot 0 is then overwritten with the count as
        // text, e.g. {"3", A, B, C} for three names, in the form the marlbank writer is handed.
        const int n = std::max<int>(ReadWorkListFile(names), 0);
        names.resize(static_cast<size_t>(n) + 1);
        names[0] = std::to_string(n);
        BiasValues bias{};
        // The directory ends with the backslash SetupRetrieve added; the bias rows are named
        // without it.
        if (!ReadBiasFile(directory.substr(0, directory.size() - 1), bias)) {
            // The busy pointer is lifted while the user reads the box and set again afterwards.
            // The retrieval then goes on with zero bias.
            if (hooks_.busy)
                hooks_.busy(false);
            tell("Bias not read in properly!", "Bias Problem", plat::Icon::Exclamation);
            if (hooks_.busy)
                hooks_.busy(true);
            bias = {};
        }
        const StepOutcome written = Step(source, [&] {
            marlbank::Databases db(plat::folderInUse);
            std::vector<std::string> notFound(1);
            int32_t notFoundCount = 0;
            // All entries of the bias, index 0 included, go to marlbank in order.
            const std::vector<double> constants(bias.begin(), bias.end());
            const auto kindOf = static_cast<marlbank::Dimension>(dimension);
            const auto unitOf = static_cast<marlbank::Units>(units);
            // "Current" lists only the current coordinates; any other choice goes to the history
            // listing. Both write into the temp folder, where lblOutputFile points.
            if (coords == Current)
                db.WriteList(nativeFolder(folder), kindOf, names, n, notFound, notFoundCount, nativeFolder(gTempPath),
                             constants, unitOf, plat::withBackslash(folder));
            else
                db.WriteHistoryList(nativeFolder(folder), kindOf, names, n, notFound, notFoundCount,
                                    nativeFolder(gTempPath), constants, unitOf, plat::withBackslash(folder));
        });
        if (written != StepOutcome::Done)
            return;
        status = "Retreival Complete";
        outputShown = true;
        shown = true;
    }();
    // On any failure the output name is cleared, so no later action works on a listing of an
    // earlier retrieval.
    if (!shown)
        Reset();
    if (!picture.empty() && hooks_.animation)
        hooks_.animation({});
    if (hooks_.busy)
        hooks_.busy(false);
    return shown;
}

void DbRetrieveForm::Copy()
{
    Step("frmDbRetrieve-cmdCopy", [&] {
        plat::FileDialogRequest request;
        request.kind = plat::FileDialogRequest::Save;
        request.title = "Save As";
        request.flags = 4;
        request.initDir = gTempPath;
        // The kind's own filter first, so the dialog opens on it; 3-D tested first.
        for (const KindEntry* k : {&kKinds[3], &kKinds[1], &kKinds[0], &kKinds[2]}) {
            if (lblOutputFile.find(k->listing) != std::string::npos) {
                request.filter = std::string(k->filter) + "|";
                break;
            }
        }
        request.filter += "All Files (*.*)|*.*";
        const std::string chosen = plat::ui().fileDialog(request);
        if (chosen.empty())
            return;
        // An existing file is replaced only after the user agrees; answering No leaves it as it
        // is.
        if (FileExists(chosen) &&
            plat::ui().msgBox("File " + chosen + " already exists.  Do you wish to overwrite?", "File Already Exists",
                              plat::Buttons::YesNo, plat::Icon::Question) == plat::Answer::No)
            return;
        // The copying hook is always told that the copy ended, even when copyFile throws. The
        // rethrow lets Step report the error.
        if (hooks_.copying)
            hooks_.copying(true, lblOutputFile, chosen);
        try {
            plat::copyFile(lblOutputFile, chosen);
        } catch (...) {
            if (hooks_.copying)
                hooks_.copying(false, {}, {});
            throw;
        }
        if (hooks_.copying)
            hooks_.copying(false, {}, {});
        status = chosen + " copied";
    });
}

void DbRetrieveForm::Print()
{
    Step("frmDbRetrieve-cmdPrint", [&] {
        std::string folder, file;
        // PrintListing takes the folder and the file name separately.
        SplitPath(lblOutputFile, folder, file);
        // Only a listing that reached the printer is reported as sent.
        if (PrintListing(folder, file) == 1) {
            // Without a printer the listing went to a PDF file: say where.
            tell("Output file " + lblOutputFile + " " + PrintedTo("sent to printer") + ".", "Printing Complete");
        }
    });
}

void DbRetrieveForm::Edit()
{
    // Nothing to edit until a retrieval succeeded; Reset clears this flag.
    if (!outputShown)
        return;
    Step("frmDbRetrieve-cmdEdit", [&] {
        // Both the editor's path and its name must be present in the INI file before the editor is
        // started.
        if (ReadINIPath(kIni, "General Editor", "Path").empty() ||
            ReadINIPath(kIni, "General Editor", "Name").empty()) {
            tell("No editor found in INI file.  Can not edit file.", "Editor Not Found", plat::Icon::Exclamation);
            return;
        }
        StartGeneralEditor(lblOutputFile);
    });
}

void DbRetrieveForm::PrinterSetupItem()
{
    Step("frmDbRetrieve-mnuPrinter", [] {
        // Setup starts at one copy with a page range of 0 to 0; the values it returns are not used
        // here.
        int copies = 1, from = 0, to = 0;
        PrinterSetup(copies, from, to);
    });
}

} // namespace desk
