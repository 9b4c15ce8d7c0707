// The exchange files written from a run's results: the point-database
// update file, the coordinate file, the transformation program's point
// file, the station file and the simulator's target file.
#include "runResults.h"

#include "ErrorHandler.h"
#include "formats/textrules.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"

namespace desk {

namespace {

// One line of items placed at columns (from 1). The programs that read
// these files split lines at blanks, so an item never touches the text
// before it: when the line already reaches the item's column, or the item
// would follow a non-blank character directly, one blank goes between.
class Line {
public:
    Line& at(int column, const std::string& item)
    {
        textrules::placeApart(text_, column, item);
        return *this;
    }
    std::string end() const { return text_ + "\r\n"; }

private:
    std::string text_;
};

std::string number(double value, const char* mask, size_t width)
{
    return plat::rightAlign(plat::formatMask(value, mask), width);
}

const char* const kCoordinate = "####0.00000";

// Writes the whole text through a temporary file; true when it is in place.
bool Store(const char* writer, const std::string& folder, const std::string& fileName, const std::string& text)
{
    return Step(std::string("basWrite-") + writer, [&] { plat::writeFileAtomic(folder + fileName, text); }) ==
           StepOutcome::Done;
}

template <typename Each>
void EachPoint(const OutputResults& r, Each each)
{
    for (const auto& s : r.Stations)
        each(s);
    for (const auto& p : r.Points)
        each(p);
}

std::string Comments(std::initializer_list<const char*> lines)
{
    std::string out;
    for (const char* l : lines)
        out += std::string(l) + "\r\n";
    return out;
}

std::string Pairs(const char* keyword, const std::vector<OutputPair>& pairs)
{
    std::string out;
    for (const auto& p : pairs)
        out += Line().at(1, keyword).at(8, p.From).at(20, p.To).end();
    return out;
}

// A point of the transformation program's file and of the station file.
std::string PointLine(const OutputPoint& p)
{
    return Line()
        .at(1, p.Name)
        .at(10, number(p.X, kCoordinate, 11))
        .at(25, number(p.Y, kCoordinate, 11))
        .at(40, number(p.Z, kCoordinate, 11))
        .end();
}

// The coordinates of a target-file line, each followed by its status word.
Line& Unknowns(Line& line, const OutputPoint& p)
{
    return line.at(22, number(p.X, kCoordinate, 11))
        .at(34, "UNK")
        .at(38, number(p.Y, kCoordinate, 11))
        .at(50, "UNK")
        .at(54, number(p.Z, kCoordinate, 11));
}

} // namespace

std::function<plat::DateTime()>& WriterClock()
{
    static std::function<plat::DateTime()> clock = [] { return plat::localNow(); };
    return clock;
}

std::string DefaultExportName(const std::string& listingName, const std::string& ext)
{
    const size_t dot = listingName.rfind('.');
    return (dot == std::string::npos ? listingName : listingName.substr(0, dot)) + ext;
}

std::string DbsText(const OutputResults& r, const std::string& location, const std::string& survey,
                    const plat::DateTime& now)
{
    std::string out =
        Line().at(1, plat::formatDateTime(now, "MM-dd-yy")).at(11, location).at(21, survey).end();
    EachPoint(r, [&](const OutputPoint& p) {
        out += Line()
                   .at(1, p.Name)
                   .at(11, "0.0")
                   .at(23, "0.0")
                   .at(35, "0.0")
                   .at(46, number(p.X, kCoordinate, 11))
                   .at(58, number(p.Y, kCoordinate, 11))
                   .at(70, number(p.Z, kCoordinate, 11))
                   .at(82, number(p.EllPhi, "##0.0", 5))
                   .at(88, number(p.EllA, "0.00000", 7))
                   .at(96, number(p.EllB, "0.00000", 7))
                   .at(104, number(p.SigZ, "0.00000", 7))
                   .end();
    });
    return out;
}

std::string XyzText(const OutputResults& r, const std::string& fileName, const std::string& project,
                    const std::string& task, const std::string& runDate, const plat::DateTime& now)
{
    std::string out = Comments({" ", " "});
    out += "Job Id   :  " + project + "\r\n";
    out += "Part Id  :  " + task + "\r\n";
    out += "Date     :  " + plat::formatDateTime(now, "MM/dd/yyyy HH:mm:ss") + "\r\n";
    out += "File     :  " + fileName + "\r\n";
    out += "Run      :  " + runDate + "\r\n";
    out += Comments({"Final object point coordinates and standard errors", " ",
                     "               X             Y            Z          SX      SY      SZ", " "});
    EachPoint(r, [&](const OutputPoint& p) {
        out += Line()
                   .at(1, p.Name)
                   .at(11, number(p.X, "####0.000000", 12))
                   .at(25, number(p.Y, "####0.000000", 12))
                   .at(39, number(p.Z, "####0.000000", 12))
                   .at(54, number(p.SigX, ".000000", 7))
                   .at(62, number(p.SigY, ".000000", 7))
                   .at(70, number(p.SigZ, ".000000", 7))
                   .end();
    });
    return out;
}

std::string InuText(const OutputResults& r)
{
    std::string out;
    EachPoint(r, [&](const OutputPoint& p) { out += PointLine(p); });
    return out;
}

std::string StaText(const OutputResults& r)
{
    std::string out;
    for (const auto& s : r.Stations)
        out += Line()
                   .at(1, s.Name)
                   .at(10, number(s.X, "########0.00000", 14))
                   .at(25, number(s.Y, "########0.00000", 14))
                   .at(40, number(s.Z, "########0.00000", 14))
                   .at(56, number(s.Rot1, "#0.00000", 8))
                   .at(66, number(s.Rot2, "#0.00000", 8))
                   .at(76, number(s.Rot3, "#0.00000", 8))
                   .end() +
               " \r\n";
    for (const auto& p : r.Points)
        out += PointLine(p) + " \r\n";
    return out;
}

std::string TrgText(const OutputResults& r)
{
    std::string out = Comments({"# this is a comment line beginning with a pound sign", "#",
                                "# The following lines are for importing theodolite data", "#",
                                "# type  name  pos theo value 1   value 2   value 3    rot 1   rot 2   rot 3"});
    // Ten theodolites to a position, ten positions; the stations after the
    // hundredth get position 0, theodolite 0.
    size_t k = 0;
    for (const auto& s : r.Stations) {
        const size_t position = k < 100 ? k / 10 : 0, theodolite = k < 100 ? k % 10 : 0;
        ++k;
        Line line;
        line.at(1, "THEO").at(8, s.Name).at(17, std::to_string(position)).at(19, std::to_string(theodolite));
        out += Unknowns(line, s).at(66, "UNK 0.0 UNK 0.0 UNK 0.0 UNK").end();
    }
    out += Comments({"#", "# The following lines are for importing object point data", "#",
                     "# type  name           value 1   value 2   value 3"});
    for (const auto& p : r.Points) {
        Line line;
        line.at(1, "POINT").at(8, p.Name);
        out += Unknowns(line, p).at(66, "UNK").end();
    }
    out += Comments({"#", "# The following line is for importing scale bar data", "#",
                     "# type  name         value 1   value 2   value 3   length  azimuth  vertangle",
                     "#SCALE  NewScale        25.0     450.0     100.0     10.0      15      130", "#",
                     "# The following line is for importing collimation data", "#", "# type  station      target",
                     "#", "# The following line is for importing directions to object points", "#",
                     "# type  station      target"});
    out += Pairs("PDIR", r.HorDirections);
    out += Comments({"#", "# The following line is for importing directions to scale bars", "#",
                     "# type  station      target", "#SDIR   NewTheo      NewScale", "#",
                     "# The following line is for importing distances from theos to points", "#",
                     "# type  station      target", "#DIST   NewTheo      NewPoint"});
    out += Pairs("DIST", r.Distances);
    out += Comments({"#", "# The following line is for importing distances from point to point", "#",
                     "# type  station      target", "#PTDST  NewPoint     Point2"});
    out += Pairs("PTHDIF", r.HeightDiffs);
    return out;
}

bool WriteDbsFile(const std::string& folder, const std::string& fileName, const OutputResults& results,
                  const std::string& location, const std::string& survey)
{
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
