// Known coordinates of the gathered points: the user's coordinate files
// (.BDD files and generic point files) first, then the point database.
#include "inputBuilder.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/lockwait.h"
#include "kalmor/paths.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"
#include "marlbank.h"

#include "formats/textrules.h"

#include <cmath>

namespace desk {

namespace {

// Shows a critical message box with only an OK button. Every failure report in this file goes
// through it, and the caller then gives up its step.
void stop(const std::string& text, const std::string& title)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, plat::Icon::Critical);
}

// The lines of a user's coordinate file, or false after the box that says
// it is missing.
bool readUserFile(std::vector<std::string>& lines, const std::string& folder, const std::string& file)
{
    // Folder and file are joined with nothing between them, so the folder must already end with
    // its separator.
    if (!FileExists(folder + file)) {
        stop("File " + file + " does not exist in the choosen path!", "File Not Found");
        return false;
    }
    lines = plat::readLines(folder + file);
    return true;
}

void problemReading(const std::string& file)
{
    stop("Problem reading from " + file + "!", "Problem Reading File");
}

// Fields are read from f[1] on: the name, then X, Y and Z. The angles stay at the PointRec
// defaults, and kind is recorded as SourceKind: 4 for .BDD points and 3 for generic ones.
PointRec userPoint(const std::vector<std::string>& f, int kind)
{
    PointRec p;
    p.Name = f[1];
    p.X = plat::val(f[2]);
    p.Y = plat::val(f[3]);
    p.Z = plat::val(f[4]);
    p.SourceKind = kind;
    return p;
}

} // namespace

void Geod(PointRec& p, double biasX, double biasY, double biasZ)
{
    // Only points below kGeodHeightLimit are corrected. A point at or above it, or one with a NaN
    // height, keeps its Z and gets no biasZ either.
    if (!(p.Z < kGeodHeightLimit))
        return;
    // sqrt(d² + R²) - R written so that a short distance keeps its digits.
    const double d2 = (p.X - biasX) * (p.X - biasX) + (p.Y - biasY) * (p.Y - biasY);
    // The correction grows with the squared horizontal distance from (biasX, biasY), and biasZ is
    // then added, so a point exactly at the bias position gets only biasZ.
    p.Z += d2 / (std::sqrt(d2 + kGeodRadius * kGeodRadius) + kGeodRadius) + biasZ;
}

size_t ReadBddFile(std::vector<PointRec>& list, const std::string& folder, const std::string& file)
{
    size_t n = 0;
    Step("basRead-ReadBddFile", [&] {
        std::vector<std::string> lines;
        if (!readUserFile(lines, folder, file))
            return;
        // The first line is skipped and the second must carry the BIAS header. A file of fewer
        // than two lines fails that check.
        const std::string bias = lines.size() >= 2 ? lines[1] : std::string();
        if (textrules::codeAt(bias, 1, 8) != "BIAS") {
            stop("Bias does not exist in file " + file + "!", "Bias Not Found");
            return;
        }
        // The bias X, Y and Z come from fixed character columns of that line, not from tokens.
        const double bx = plat::val(std::string(textrules::cols(bias, 10, 19)));
        const double by = plat::val(std::string(textrules::cols(bias, 22, 31)));
        const double bz = plat::val(std::string(textrules::cols(bias, 34, 42)));
        // Slot 0 stays empty so that points are numbered from 1. The caller's list is replaced
        // only once every line has parsed, so a bad line leaves it as it was and returns a count
        // of 0.
        std::vector<PointRec> read(1);
        for (size_t i = 2; i < lines.size(); ++i) {
            std::vector<std::string> f;
            // Every data line needs exactly seven fields: name, X, Y, Z and three angles. One bad
            // line rejects the whole file.
            if (Tokenize(f, lines[i]) != 7) {
                problemReading(file);
                return;
            }
            PointRec p = userPoint(f, 4);
            p.Yaw = plat::val(f[5]);
            p.Pitch = plat::val(f[6]);
            p.Angle3 = plat::val(f[7]);
            Geod(p, bx, by, bz);
            read.push_back(p);
        }
        list = std::move(read);
        // The count excludes slot 0, so a file of five lines gives three points.
        n = list.size() - 1;
    });
    return n;
}

size_t ReadGenFile(std::vector<PointRec>& list, const std::string& folder, const std::string& file)
{
    size_t n = 0;
    Step("basRead-ReadGenFile", [&] {
        std::vector<std::string> lines;
        if (!readUserFile(lines, folder, file))
            return;
        std::vector<PointRec> read(1);
        // Unlike a .BDD file there is no header: every line, the first included, must tokenize to
        // four or seven fields. Seven-field lines keep only their first four.
        for (const std::string& line : lines) {
            std::vector<std::string> f;
            const int fields = Tokenize(f, line);
            if (fields != 4 && fields != 7) {
                problemReading(file);
                return;
            }
            read.push_back(userPoint(f, 3));
        }
        list = std::move(read);
        n = list.size() - 1;
    });
    return n;
}

void AppendIdealData(std::vector<PointRec>& target, size_t& count, const std::vector<PointRec>& source,
                     size_t sourceCount)
{
    // Target is first trimmed to its count plus slot 0, so stale entries past count are dropped.
    // For example, count 3 and sourceCount 2 give entries 1 to 5. Source must hold at least
    // sourceCount entries after slot 0.
    target.resize(count + 1);
    target.insert(target.end(), source.begin() + 1, source.begin() + 1 + static_cast<long>(sourceCount));
    count += sourceCount;
}

namespace {

void copyStoredFields(PointRec& p, const marlbank::DBRecord& r, int kind)
{
    // Each kind of point stores only some coordinates: a benchmark its
    // height, a monument its position. The others keep what they had.
    if (kind != 1) {
        // The record's ZCoord becomes X and its XCoord becomes Y.
        p.X = r.ZCoord;
        p.Y = r.XCoord;
    }
    if (kind != 2)
        p.Z = r.Elevation;
    if (kind == 4) {
        p.Yaw = r.Yaw;
        p.Pitch = r.Pitch;
    }
    p.SourceKind = kind;
}

} // namespace

int CoordKind(const std::string& text)
{
    // kCoordKindNames is read from index 1 to 4 and the match is exact. A result of 0 means the
    // text names no kind, and UpdateCoordData skips it.
    for (int k = 1; k <= 4; ++k)
        if (text == kCoordKindNames[k])
            return k;
    return 0;
}

void UpdateCoordData(NetNames& net, const std::vector<std::string>& PointNames, size_t nNames,
                     const std::vector<std::string>& UserDbNames, size_t UserDbCount,
                     const std::vector<std::string>& CoordFolders, size_t nFolders,
                     const std::vector<std::string>& CoordTypes, size_t nTypes)
{
    // notFound is 1-based like the other lists; slot 0 later holds the number of names, as text.
    std::vector<std::string> notFound{"0"};
    const StepOutcome userDbs = Step("basInput-UpdateCoordData", [&] {
        std::vector<PointRec> known(1);
        size_t nKnown = 0;
        notFound.assign(1, "0");
        // Files are read in list order and their points concatenated. A name containing .BDD in
        // any case is read as a bias file and any other as a generic point file; a file that fails
        // adds nothing.
        for (size_t u = 1; u <= UserDbCount; ++u) {
            std::string folder, file;
            SplitPath(UserDbNames[u], folder, file);
            std::vector<PointRec> read(1);
            const size_t n = plat::upper(UserDbNames[u]).find(".BDD") != std::string::npos
                                 ? ReadBddFile(read, folder, file)
                                 : ReadGenFile(read, folder, file);
            if (n >= 1)
                AppendIdealData(known, nKnown, read, n);
        }
        for (size_t i = 1; i <= nNames; ++i) {
            const PointRec* hit = nullptr;
            // The first match wins, so a name found in two files takes its coordinates from the
            // earlier one.
            for (size_t k = 1; k <= nKnown && !hit; ++k)
                if (known[k].Name == PointNames[i])
                    hit = &known[k];
            // Names found in no user file are left for the point database to supply.
            if (!hit) {
                notFound.push_back(PointNames[i]);
                continue;
            }
            // Every point of the net with that name is overwritten, angles and SourceKind
            // included.
            for (size_t p = 1; p <= net.nPoints; ++p)
                if (net.Points[p].Name == PointNames[i]) {
                    PointRec& to = net.Points[p];
                    to.X = hit->X;
                    to.Y = hit->Y;
                    to.Z = hit->Z;
                    to.Yaw = hit->Yaw;
                    to.Pitch = hit->Pitch;
                    to.Angle3 = hit->Angle3;
                    to.SourceKind = hit->SourceKind;
                }
        }
    });
    // Only Leave ends the whole update. Any other outcome still runs the database lookups with the
    // names gathered so far.
    if (userDbs == StepOutcome::Leave)
        return;
    // For example, two misses give {"2", "A", "B"}.
    notFound[0] = std::to_string(notFound.size() - 1);

    for (size_t f = 1; f <= nFolders; ++f)
        for (size_t t = 1; t <= nTypes; ++t) {
            const int kind = CoordKind(CoordTypes[t]);
            if (kind == 0)
                continue;
            const std::string& entry = CoordFolders[f];
            // Only the part of the entry after its last backslash is kept and placed under
            // gCoordPath. An entry without a backslash is used whole, since npos plus 1 wraps to
            // 0.
            const std::string folder = gCoordPath + entry.substr(entry.rfind('\\') + 1) + "\\";
            const StepOutcome o = Step("basInput-UpdateCoordData", [&] {
                marlbank::Databases db(plat::folderInUse);
                std::vector<std::string> unused;
                // The query asks this folder for the notFound names with the kind's dimension.
                db.FindList(plat::toNative(folder), static_cast<marlbank::Dimension>(kind), notFound, unused);
                // Folders and types are applied in turn, so a point matched again later has its
                // stored fields overwritten by the later match.
                for (int k = 1; k <= db.Count(); ++k) {
                    const marlbank::DBRecordPtr r = db.Item(k);
                    const std::string name = plat::trim(r->PointName);
                    for (size_t p = 1; p <= net.nPoints; ++p)
                        if (net.Points[p].Name == name)
                            copyStoredFields(net.Points[p], *r, kind);
                }
                db.Clear();
            });
            if (o == StepOutcome::Leave)
                return;
        }
}

} // namespace desk
