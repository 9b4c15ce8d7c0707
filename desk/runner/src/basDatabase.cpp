// The location tree of the point-database screens, the location rule, and
// the update of a location's 3-D points from an update file.
#include "pointDatabase.h"

#include "dbShared.h"
#include "tarnRunner.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "deskGlobals.h"
#include "formats/exchange.h"
#include "formats/textrules.h"
#include "kalmor/fileset.h"
#include "kalmor/errors.h"
#include "kalmor/fs.h"
#include "kalmor/lockwait.h"
#include "kalmor/paths.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"
#include "marlbank.h"

#include <algorithm>
#include <set>

namespace desk {

const char* const kDbaseRoot = "DATABASE\\";

namespace {

using namespace dbshared;

// The longest name the point database stores.
constexpr size_t kNameWidth = 8;

void tellNotStored(const std::string& updateFile)
{
    tell("The points of " + updateFile + " were not stored.  The database is as it was before the update.",
         "Update Failed", plat::Icon::Exclamation);
}

// A point of the update file as the point database stores it.
marlbank::DBRecord recordOf(const OutputPoint& p)
{
    marlbank::DBRecord r;
    r.PointName = p.Name;
    r.ZCoord = p.X;
    r.XCoord = p.Y;
    r.Elevation = p.Z;
    r.Phi = p.EllPhi;
    r.ZError = p.EllA;
    r.XError = p.EllB;
    r.ElevError = p.SigZ;
    return r;
}

// The update file's name of a stored value (its column, docs/exchange-files.md).
std::string columnOf(double marlbank::DBRecord::*member)
{
    using R = marlbank::DBRecord;
    const std::pair<double R::*, const char*> columns[] = {
        {&R::ZCoord, "X"},    {&R::XCoord, "Y"},    {&R::Elevation, "Z"},   {&R::Phi, "EllPhi"},
        {&R::ZError, "EllA"}, {&R::XError, "EllB"}, {&R::ElevError, "SigZ"}};
    for (const auto& [m, name] : columns)
        if (m == member)
            return name;
    return "a";
}

} // namespace

std::string roundedText(const RoundedValues& r)
{
    const std::string decimals = r.fewest == r.most       ? std::to_string(r.most)
                                 : r.most == r.fewest + 1 ? std::to_string(r.fewest) + " or " + std::to_string(r.most)
                                                          : std::to_string(r.fewest) + " to " + std::to_string(r.most);
    const bool one = r.values == 1;
    return std::to_string(r.values) + (one ? " value of " : " values of ") + std::to_string(r.points) +
           (r.points == 1 ? " point" : " points") + (one ? " does" : " do") +
           " not fit the point database's fields with all " + (one ? "its" : "their") +
           " decimals: " + (one ? "it was" : "they were") + " stored rounded to " + decimals +
           (r.most == 1 ? " decimal." : " decimals.");
}

std::vector<DbaseNode> DbaseTreeNodes(const std::vector<PthRec>& model, int count)
{
    std::vector<DbaseNode> nodes{{kDbaseRoot, kDbaseRoot, ""}};
    std::set<std::string> keys{kDbaseRoot};
    const int last = std::min<int>(count, static_cast<int>(model.size()) - 1);
    for (int i = 1; i <= last; ++i) {
        const PthRec& e = model[static_cast<size_t>(i)];
        // Entries of one location lie next to each other: the first of them stands for all.
        if (i > 1 && e.Location == model[static_cast<size_t>(i - 1)].Location)
            continue;
        const std::string choice = std::string(kDbaseRoot) + e.Root + "\\";
        const std::string location = choice + e.Location + "\\";
        if (keys.insert(choice).second)
            nodes.push_back({choice, e.Root, kDbaseRoot});
        if (keys.insert(location).second)
            nodes.push_back({location, e.Location, choice});
    }
    return nodes;
}

bool LocationFolder(const std::string& caption, std::string& location, std::string& folder)
{
    if (std::count(caption.begin(), caption.end(), '\\') != 3) {
        tell("Selected location not valid.  Please complete.", "Location Incomplete");
        return false;
    }
    const std::string bare = caption.substr(0, caption.size() - 1);
    location = bare.substr(bare.rfind('\\') + 1);
    folder = gCoordPath + location + "\\";
    return true;
}

int ReadDbs3DFile(std::vector<OutputPoint>& points, const std::string& folder, const std::string& fileName,
                  std::string& date, std::string& location, std::string& survey)
{
    int result = 0;
    Step("basRead-ReadDbs3DFile", [&] {
        if (!FileExists(folder + fileName)) {
            tell("File " + fileName + " does not exist in the choosen path!  Can not read", "File Not Found",
                plat::Icon::Critical);
            return;
        }
        const std::vector<std::string> lines = plat::readLines(folder + fileName);
        // The layout's one reader: a name may hold blanks, and a name longer
        // than the point database stores refuses the file before anything
        // is stored, never cut.
        const exchange::Contents file = exchange::readDbs(lines, kNameWidth);
        if (lines.empty() || (file.refused && file.refused->line == 1)) {
            tell("File " + fileName + " does not contain the proper header info!  Can not read", "Header Error",
                plat::Icon::Critical);
            return;
        }
        // A plane run's points have no height, a levelling run's no
        // position: storing them would put each at 0 there, so the file is
        // refused whole.
        if (file.refused && file.refused->lacks != exchange::Lacks::nothing) {
            tell("Line " + std::to_string(file.refused->line) + " of " + fileName + ": " + file.refused->why +
                     ".  Nothing was stored.",
                 file.refused->lacks == exchange::Lacks::height ? "No Heights" : "No Positions",
                 plat::Icon::Exclamation);
            return;
        }
        if (file.refused && file.refused->name) {
            tell("Line " + std::to_string(file.refused->line) + " of " + fileName + ": " + file.refused->why +
                     "!  Can not read",
                 "Problem Reading File", plat::Icon::Critical);
            return;
        }
        if (file.refused) {
            tell("Problem reading from " + fileName + "!", "Problem Reading File", plat::Icon::Critical);
            return;
        }
        std::vector<OutputPoint> read(1);
        for (const exchange::Point& e : file.points) {
            OutputPoint& p = read.emplace_back();
            p.Name = textrules::upper(e.name);
            p.X = e.x;
            p.Y = e.y;
            p.Z = e.z;
            p.EllPhi = e.ellPhi;
            p.EllA = e.ellA;
            p.EllB = e.ellB;
            p.SigZ = e.sigZ;
        }
        // A header alone would store nothing and say nothing.
        if (read.size() == 1) {
            tell("File " + fileName + " holds no points.  Nothing was stored.", "No Points",
                 plat::Icon::Exclamation);
            return;
        }
        // A value the point database cannot hold in its field even without
        // decimals refuses the file before anything is stored; one that
        // only loses decimals is stored rounded (said when complete).
        for (size_t i = 1; i < read.size(); ++i)
            for (const marlbank::StoredValue& v : marlbank::StoredValues(marlbank::dbDim3, recordOf(read[i])))
                if (v.text.empty()) {
                    // The digits a double holds of it (15), without zeros it never had.
                    std::string value = plat::formatMask(v.value, "0.00000");
                    value.erase(value.find_last_not_of('0') + 1);
                    if (value.back() == '.')
                        value.pop_back();
                    tell("Line " + std::to_string(i + 1) + " of " + fileName + ": the point " + read[i].Name +
                             " has the " + columnOf(v.member) + " value " + value +
                             ", whose integer digits do not fit its field in the point database.  Nothing was "
                             "stored.",
                         "Value Too Large", plat::Icon::Exclamation);
                    return;
                }
        date = textrules::upper(file.date);
        location = textrules::upper(file.location);
        survey = textrules::upper(file.survey);
        points = std::move(read);
        result = static_cast<int>(points.size()) - 1;
    });
    return result;
}

bool MakeCoordBackups(const std::string& folder, int kind, CoordBackupsBefore* before)
{
    static const char* bases[] = {"BNCHMARK", "MONUMENT", "3DIM", "IDEAL"};
    if (kind < 1 || kind > 4)
        return false;
    std::string bare = folder.substr(0, folder.size() - 1);
    const std::string reference = bare.substr(bare.rfind('\\') + 1);
    const std::string base = bases[kind - 1];
    const std::vector<std::string> names = {base + ".LST", base + ".IDX", base + ".DAT", reference + ".REF"};
    // One change of the folder (plat::copyFileSet): after a failure or a
    // kill the backups are, once the folder is settled, all of one state.
    std::vector<std::pair<std::string, std::string>> copies;
    for (const auto& n : names)
        copies.emplace_back(n, "Backup " + n);
    return Step("basDatabase-MakeCoordBackups", [&] {
               if (before) {
                   *before = {folder, {}, {}};
                   for (const auto& copy : copies)
                       if (FileExists(folder + copy.second))
                           before->earlier.emplace_back(copy.second, plat::readFile(folder + copy.second));
                       else
                           before->fresh.push_back(copy.second);
               }
               plat::copyFileSet(folder, copies);
           }) == StepOutcome::Done;
}

bool PutBackCoordBackups(const CoordBackupsBefore& before)
{
    // Backups left behind would say an update was made, and in a folder
    // whose sticky bit keeps them their maker's would refuse every
    // member's next update.
    return Step("basDatabase-PutBackCoordBackups", [&] {
               for (const std::string& name : before.fresh)
                   if (plat::isUsersOwn(before.folder + name))
                       plat::removeFile(before.folder + name);
               if (!before.earlier.empty())
                   plat::replaceFileSet(before.folder, before.earlier);
           }) == StepOutcome::Done;
}

bool Update3DPoints(const std::string& folder, const std::string& updateFile, RoundedValues* rounded)
{
    std::string fileFolder, fileName;
    SplitPath(updateFile, fileFolder, fileName);
    std::vector<OutputPoint> points;
    std::string date, location, survey;
    const int n = ReadDbs3DFile(points, fileFolder, fileName, date, location, survey);
    if (n == 0)
        return false;
    const std::string surveyDate = date.substr(0, 2) + date.substr(std::min<size_t>(3, date.size()), 2) +
                                   date.substr(std::min<size_t>(6, date.size()), 2);
    std::string bare = folder.substr(0, folder.size() - 1);
    const std::string reference = bare.substr(bare.rfind('\\') + 1);
    const StepOutcome stored = Step("basDatabase-Update3DPoints", [&] {
        const std::string native = nativeFolder(folder);
        marlbank::Databases db(plat::folderInUse);
        db.BeginUnit(native);
        for (int i = 1; i <= n; ++i) {
            const marlbank::DBRecord r = recordOf(points[static_cast<size_t>(i)]);
            db.Update(native, marlbank::dbDim3, r.PointName, surveyDate, r.ZCoord, r.XCoord, r.Elevation, r.Phi,
                      r.ZError, r.XError, r.ElevError, 0, 0);
        }
        db.AddToRef(native, reference, date, location, survey);
        db.CommitUnit();
    });
    if (stored != StepOutcome::Done) {
        tellNotStored(updateFile);
        return false;
    }
    if (rounded) {
        *rounded = {};
        for (int i = 1; i <= n; ++i) {
            bool counted = false;
            for (const marlbank::StoredValue& v :
                 marlbank::StoredValues(marlbank::dbDim3, recordOf(points[static_cast<size_t>(i)])))
                if (v.dropped > 0) {
                    rounded->fewest = rounded->values ? std::min(rounded->fewest, v.decimals) : v.decimals;
                    rounded->most = rounded->values ? std::max(rounded->most, v.decimals) : v.decimals;
                    ++rounded->values;
                    rounded->points += counted ? 0 : 1;
                    counted = true;
                }
        }
    }
    return true;
}

// ---- frmDbUpdate ----------------------------------------------------------------

void DbUpdateForm::Load()
{
    lblDirectory = kDbaseRoot;
    lblUpDateFile.clear();
    kind = None;
    tree = {{kDbaseRoot, kDbaseRoot, ""}};
    Step("basDatabase-SetupDbaseTree", [&] { tree = DbaseTreeNodes(gTreeModel, gTreeModelCount); });
}

void DbUpdateForm::Browse()
{
    Step("frmDbUpdate-cmdBrowse", [&] {
        plat::FileDialogRequest request;
        request.kind = plat::FileDialogRequest::Open;
        request.title = "Open";
        request.flags = 4;
        request.filter = "DBS Files (*.DBS)|*.dbs|All Files (*.*)|*.*";
        // The file is only read; its name goes into no file of the suite.
        request.anyLetters = true;
        // The folder of the file already chosen, else that of the last run
        // (its export's), else the folder last chosen in the data tree, else
        // the temporary folder.
        request.initDir = gTempPath;
        for (std::string folder : {lblUpDateFile.substr(0, lblUpDateFile.find_last_of('\\') + 1), LastRunFolder(),
                                   ReadINI("kd_kalmor.ini", "Last Path", "Kalmor")})
            if (!folder.empty() && DirExists(folder)) {
                request.initDir = folder;
                break;
            }
        const std::string chosen = plat::ui().fileDialog(request);
        if (!chosen.empty())
            lblUpDateFile = chosen;
    });
}

bool DbUpdateForm::Update()
{
    bool complete = false;
    Step("frmDbUpdate-cmdUpdate", [&] {
        if (kind == None) {
            tellMissingKind();
            return;
        }
        if (!FileExists(lblUpDateFile)) {
            tell("Update file name " + lblUpDateFile + " does not exist.", "File Name Invalid");
            return;
        }
        std::string location, folder;
        if (!LocationFolder(lblDirectory, location, folder))
            return;
        if (kind != ThreeDim) {
            tell("Update files carry 3-dimensional points only.  Nothing was stored.", "Update Not Made");
            return;
        }
        // The file is checked before anything is backed up or stored.
        std::string fileFolder, fileName, date, fileLocation, fileSurvey;
        SplitPath(lblUpDateFile, fileFolder, fileName);
        std::vector<OutputPoint> points;
        if (ReadDbs3DFile(points, fileFolder, fileName, date, fileLocation, fileSurvey) == 0)
            return;
        // A file written for another location would put its points into
        // this location's database. A file of a run outside the data
        // structure (a folder of two components or fewer) names none.
        if (!fileLocation.empty() && !plat::iequals(fileLocation, location) &&
            plat::ui().msgBox("The update file " + lblUpDateFile + " was written for location " + fileLocation +
                                  " (survey " + fileSurvey + "), but the chosen location is " + location +
                                  ".  Store its points in " + location + "?",
                              "Location Differs", plat::Buttons::YesNo, plat::Icon::Question) != plat::Answer::Yes)
            return;
        // One update of a location at a time, the suite over: its backups
        // are looked at, made and, where nothing is stored, put back under
        // one hold, so no other member's update comes between.
        plat::FolderLock updating(folder + "3DIM.DAT", plat::FolderLock::OfName{});
        // The backups are the state the update can be undone to: without
        // them nothing is stored, and the update is never called complete.
        CoordBackupsBefore backups;
        if (!MakeCoordBackups(folder, 3, &backups)) {
            tellNotStored(lblUpDateFile);
            return;
        }
        RoundedValues rounded;
        if (!Update3DPoints(folder, lblUpDateFile, &rounded)) {
            PutBackCoordBackups(backups);
            return;
        }
        tell(rounded.values == 0 ? std::string("Update complete") : "Update complete.  " + roundedText(rounded),
             "Update Complete");
        complete = true;
    });
    return complete;
}

} // namespace desk
