// The exchange files written from a run's results: the point-database
// update file, the coordinate file, the transformation program's point
// file, the station file and the simulator's target file.
#include "runResults.h"

#include "ErrorHandler.h"
#include "formats/exchange.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace desk {

namespace {

// Writes the whole text through a temporary file; true when it is in place.
bool Store(const char* writer, const std::string& folder, const std::string& fileName, const std::string& text)
{
    // The folder and file name are joined without a separator, so folder must already end with
    // one; the writer name is passed to Step as "basWrite-" plus writer.
    return Step(std::string("basWrite-") + writer, [&] { plat::writeFileAtomic(folder + fileName, text); }) ==
           StepOutcome::Done;
}

// Copies the name, coordinates, rotations, sigmas and ellipse fields; lacks is not set here, and
// DbsText sets it afterwards.
exchange::Point Exchanged(const OutputPoint& p)
{
    exchange::Point e;
    e.name = p.Name;
    e.x = p.X;
    e.y = p.Y;
    e.z = p.Z;
    e.rot1 = p.Rot1;
    e.rot2 = p.Rot2;
    e.rot3 = p.Rot3;
    e.sigX = p.SigX;
    e.sigY = p.SigY;
    e.sigZ = p.SigZ;
    e.ellPhi = p.EllPhi;
    e.ellA = p.EllA;
    e.ellB = p.EllB;
    return e;
}

// Each station, then each object point, as a line of the file.
template <typename Lay>
void EachPoint(const OutputResults& r, std::string& out, Lay lay)
{
    // All stations are written before any object point, each line ending in CRLF.
    for (const auto* list : {&r.Stations, &r.Points})
        for (const auto& p : *list)
            out += lay(Exchanged(p)) + "\r\n";
}

void Lines(const std::vector<std::string>& lines, std::string& out)
{
    for (const std::string& l : lines)
        out += l + "\r\n";
}

void Pairs(exchange::Keyword keyword, const std::vector<OutputPair>& pairs, std::string& out)
{
    for (const auto& p : pairs)
        out += exchange::trgPairLine(keyword, p.From.view(), p.To.view()) + "\r\n";
}

// "a", "b" and "c", each name in quotes.
std::string Quoted(const std::vector<std::string>& names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += std::string(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + "\"" + names[i] + "\"";
    return out;
}

} // namespace

std::string ExportNameRefusal(const OutputResults& r, exchange::File file)
{
    // Each upper-case name with the names the listing writes it as.
    std::vector<std::pair<std::string, std::vector<std::string>>> names;
    // The map holds each name's index into names, so groups keep the order of their first
    // appearance while duplicates are still found quickly.
    std::map<std::string, size_t> at;
    for (const auto* list : {&r.Stations, &r.Points})
        for (const OutputPoint& p : *list) {
            // A point with no Listed spelling is counted under its Name; repeated spellings are
            // stored once, so only distinct spellings make a clash.
            const std::string& listed = p.Listed.empty() ? p.Name : p.Listed;
            const auto [it, fresh] = at.emplace(p.Name, names.size());
            if (fresh)
                names.push_back({p.Name, {listed}});
            else if (auto& as = names[it->second].second; std::find(as.begin(), as.end(), listed) == as.end())
                as.push_back(listed);
        }
    std::string why;
    for (const auto& [name, as] : names)
        if (as.size() > 1)
            why += std::string(why.empty() ? "" : "  ") + "The names " + Quoted(as) +
                   " differ only in letter case: the file would carry " + (as.size() == 2 ? "both" : "all") + " as \"" +
                   name + "\".";
    // The blank check is made only for file kinds whose names may not hold blanks, and it tests
    // every distinct listed spelling.
    if (!exchange::namesMayHoldBlanks(file)) {
        std::vector<std::string> blank;
        for (const auto& [name, as] : names)
            for (const std::string& n : as)
                if (n.find_first_of(" \t") != std::string::npos)
                    blank.push_back(n);
        if (!blank.empty())
            why += std::string(why.empty() ? "" : "  ") + (blank.size() == 1 ? "The name " : "The names ") +
                   Quoted(blank) + (blank.size() == 1 ? " holds a blank" : " hold blanks") +
                   ", which the Vetch INU file cannot carry: the transformation program reads its lines word by "
                   "word.";
    }
    // An empty string means the names raise no objection; otherwise the reasons end with a note
    // that nothing was written.
    return why.empty() ? why : why + "  Nothing was written.";
}

// Every writer reads the time through this one shared function object, so assigning another clock
// changes the date each file is stamped with.
std::function<plat::DateTime()>& WriterClock()
{
    static std::function<plat::DateTime()> clock = [] { return plat::localNow(); };
    return clock;
}

// Only the part after the last dot is replaced, and ext is appended as given: "RUN1.LST" with
// ".XYZ" gives "RUN1.XYZ".
std::string DefaultExportName(const std::string& listingName, const std::string& ext)
{
    const size_t dot = listingName.rfind('.');
    return (dot == std::string::npos ? listingName : listingName.substr(0, dot)) + ext;
}

std::string DbsText(const OutputResults& r, const std::string& location, const std::string& survey,
                    const plat::DateTime& now)
{
    std::string out = exchange::dbsHeader(plat::formatDateTime(now, "MM-dd-yy"), location, survey) + "\r\n";
    // A plane run's points say they have no height, a levelling run's no
    // position, so its file never stores one.
    EachPoint(r, out, [&r](exchange::Point p) {
        // Plane is checked before Levelling, so a run marked as both is written as lacking height.
        p.lacks = r.Plane       ? exchange::Lacks::height
                  : r.Levelling ? exchange::Lacks::position
                                : exchange::Lacks::nothing;
        return exchange::dbsLine(p);
    });
    return out;
}

std::string XyzText(const OutputResults& r, const std::string& fileName, const std::string& project,
                    const std::string& task, const std::string& runDate, const plat::DateTime& now)
{
    std::string out;
    Lines(exchange::xyzHeader(project, task, plat::formatDateTime(now, "MM/dd/yyyy HH:mm:ss"), fileName, runDate), out);
    EachPoint(r, out, exchange::xyzLine);
    return out;
}

std::string InuText(const OutputResults& r)
{
    std::string out;
    EachPoint(r, out, exchange::inuLine);
    return out;
}

std::string StaText(const OutputResults& r)
{
    std::string out;
    // Every station or point line is followed by the gap line, including the last one in the file.
    const std::string gap = std::string(exchange::kStaGap) + "\r\n";
    for (const auto& s : r.Stations)
        out += exchange::staStationLine(Exchanged(s)) + "\r\n" + gap;
    for (const auto& p : r.Points)
        out += exchange::staPointLine(Exchanged(p)) + "\r\n" + gap;
    return out;
}

std::string TrgText(const OutputResults& r)
{
    using exchange::TrgBlock;
    std::string out;
    Lines(exchange::trgComments(TrgBlock::Theodolites), out);
    for (size_t k = 0; k < r.Stations.size(); ++k)
        out += exchange::trgTheoLine(Exchanged(r.Stations[k]), k) + "\r\n";
    Lines(exchange::trgComments(TrgBlock::Points), out);
    for (const auto& p : r.Points)
        out += exchange::trgPointLine(Exchanged(p)) + "\r\n";
    Lines(exchange::trgComments(TrgBlock::Directions), out);
    Pairs(exchange::Keyword::PDir, r.HorDirections, out);
    Lines(exchange::trgComments(TrgBlock::Distances), out);
    Pairs(exchange::Keyword::Dist, r.Distances, out);
    Lines(exchange::trgComments(TrgBlock::HeightDiffs), out);
    Pairs(exchange::Keyword::PtHDif, r.HeightDiffs, out);
    return out;
}

// Returns how many direction, distance and height-difference rows were dropped; vertical
// directions are dropped too but are not counted.
size_t LeaveOutPoints(OutputResults& r, const std::vector<std::string>& listedNames)
{
    const auto named = [&](const OutputPoint& p) {
        const std::string& listed = p.Listed.empty() ? p.Name : p.Listed;
        return std::find(listedNames.begin(), listedNames.end(), listed) != listedNames.end();
    };
    // Points are matched by their listed spelling, falling back to Name, and both stations and
    // object points are searched.
    for (auto* list : {&r.Stations, &r.Points})
        list->erase(std::remove_if(list->begin(), list->end(), named), list->end());
    // A row is a sighting between two entries of the file: one that names
    // an entry left out has nothing to join.
    const auto kept = [&](const PointName& name) {
        for (const auto* list : {&r.Stations, &r.Points})
            for (const OutputPoint& p : *list)
                if (p.Name == name)
                    return true;
        return false;
    };
    size_t left = 0;
    for (auto* rows : {&r.HorDirections, &r.VerDirections, &r.Distances, &r.HeightDiffs}) {
        const size_t before = rows->size();
        rows->erase(std::remove_if(rows->begin(), rows->end(),
                                   [&](const OutputPair& row) { return !kept(row.From) || !kept(row.To); }),
                    rows->end());
        if (rows != &r.VerDirections)   // the .TRG carries no vertical directions
            left += before - rows->size();
    }
    return left;
}

bool WriteDbsFile(const std::string& folder, const std::string& fileName, const OutputResults& results,
                  const std::string& location, const std::string& survey)
{
    // The date in the header comes from WriterClock at the moment of writing, as it does in
    // WriteXyzFile.
    return Store("WriteDbsFile", folder, fileName, DbsText(results, location, survey, WriterClock()()));
}

bool WriteXyzFile(const std::string& folder, const std::string& fileName, const OutputResults& results,
                  const std::string& project, const std::string& task, const std::string& runDate)
{
    return Store("WriteXyzFile", folder, fileName,
                 XyzText(results, fileName, project, task, runDate, WriterClock()()));
}

bool WriteInuFile(const std::string& folder, const std::string& fileName, const OutputResults& results)
{
    return Store("WriteInuFile", folder, fileName, InuText(results));
}

bool WriteStaFile(const std::string& folder, const std::string& fileName, const OutputResults& results)
{
    return Store("WriteStaFile", folder, fileName, StaText(results));
}

bool WriteTrgFile(const std::string& folder, const std::string& fileName, const OutputResults& results)
{
    return Store("WriteTrgFile", folder, fileName, TrgText(results));
}

} // namespace desk
