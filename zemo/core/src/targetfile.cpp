// Target file import: one object or connection a line, keywords in the first
// column, blank-separated arguments, read by the layout's line reading
// (exchange::targetLine), which takes a name with blanks whole where the
// runner places it.
#include "zemo/simfile.h"
#include "formats/textrules.h"

#include "formats/exchange.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace zemo {
namespace {

std::string upper(std::string s)
{
    for (char& c : s)
        c = textrules::upperChar(c);
    return s;
}

// A number word as the layout's readers take it.
std::optional<double> number(const std::string& w)
{
    return exchange::number(w);
}

std::optional<int> integer(const std::string& w)
{
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(w.c_str(), &end, 10);
    if (end == w.c_str() || *end != '\0' || errno == ERANGE || v < -2147483647L || v > 2147483647L)
        return std::nullopt;
    return static_cast<int>(v);
}

using Kw = exchange::Keyword;

} // namespace

bool GetLine(const std::string& text, size_t& pos, std::string& line)
{
    if (pos >= text.size())
        return false;
    const size_t nl = text.find('\n', pos);
    const size_t end = nl == std::string::npos ? text.size() : nl;
    line.assign(text, pos, end - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    return true;
}

int CalcStat(const std::array<std::string, 6>& statusWords)
{
    int stat = 0;
    for (int k = 0; k < 6; ++k) {
        const std::string w = upper(statusWords[static_cast<size_t>(k)]);
        if (w == "APX")
            stat += 1 << (2 * k);
        else if (w == "FIX")
            stat += 1 << (2 * k + 1);
    }
    return stat;
}

bool CheckLimits(zemoMDIClient& doc, const std::string&, double x, double y, double z)
{
    doc.xMin = std::min(doc.xMin, x);
    doc.xMax = std::max(doc.xMax, x);
    doc.yMin = std::min(doc.yMin, y);
    doc.yMax = std::max(doc.yMax, y);
    doc.zMin = std::min(doc.zMin, z);
    doc.zMax = std::max(doc.zMax, z);
    return true;
}

namespace {

// What became of a target file line: not readable whole (never acted on),
// an object made, or read with nothing new.
enum class LineResult { Skipped, Created, Read };

// Why a name is refused: a document name holds kNameChars characters, and
// a longer one is never cut. Empty when it fits.
std::string nameRefused(const std::string& n)
{
    return exchange::nameRefusal(n, static_cast<size_t>(kNameChars));
}

bool nameOk(const std::string& n)
{
    return nameRefused(n).empty();
}

bool statusOk(const std::string& s)
{
    return s.size() <= 3;
}

LineResult importTheo(zemoMDIClient& doc, const std::vector<std::string>& args)
{
    if (args.size() < 15 || !nameOk(args[0]))
        return LineResult::Skipped;
    const auto pos = integer(args[1]), theo = integer(args[2]);
    std::optional<double> v[6];
    std::array<std::string, 6> st;
    bool ok = pos && theo && *pos >= 0 && *pos <= 99 && *theo >= 0 && *theo <= 99;
    for (int k = 0; k < 6 && ok; ++k) {
        v[k] = number(args[static_cast<size_t>(3 + 2 * k)]);
        st[static_cast<size_t>(k)] = args[static_cast<size_t>(4 + 2 * k)];
        ok = v[k].has_value() && statusOk(st[static_cast<size_t>(k)]);
    }
    if (!ok)
        return LineResult::Skipped;
    CheckLimits(doc, args[0], *v[0], *v[1], *v[2]);
    return doc.NewTheo(args[0], "", *pos, *theo, *v[0], *v[1], *v[2], *v[3], *v[4], *v[5], CalcStat(st)) >= 0
               ? LineResult::Created
               : LineResult::Read;
}

LineResult importPoint(zemoMDIClient& doc, const std::vector<std::string>& args)
{
    if (args.size() < 7 || !nameOk(args[0]))
        return LineResult::Skipped;
    std::optional<double> v[3];
    std::array<std::string, 6> st = {"", "", "", "UNK", "UNK", "UNK"};
    bool ok = true;
    for (int k = 0; k < 3 && ok; ++k) {
        v[k] = number(args[static_cast<size_t>(1 + 2 * k)]);
        st[static_cast<size_t>(k)] = args[static_cast<size_t>(2 + 2 * k)];
        ok = v[k].has_value() && statusOk(st[static_cast<size_t>(k)]);
    }
    if (!ok)
        return LineResult::Skipped;
    CheckLimits(doc, args[0], *v[0], *v[1], *v[2]);
    return doc.NewPoint(args[0], "", *v[0], *v[1], *v[2], CalcStat(st)) >= 0 ? LineResult::Created
                                                                              : LineResult::Read;
}

LineResult importScale(zemoMDIClient& doc, const std::vector<std::string>& args)
{
    if (args.size() < 8 || !nameOk(args[0]))
        return LineResult::Skipped;
    std::optional<double> v[5];
    bool ok = true;
    for (int k = 0; k < 5 && ok; ++k)
        ok = (v[k] = number(args[static_cast<size_t>(1 + k)])).has_value();
    const auto az = integer(args[6]), va = integer(args[7]);
    if (!ok || !az || !va)
        return LineResult::Skipped;
    CheckLimits(doc, args[0], *v[0], *v[1], *v[2]);
    return doc.NewSBar(args[0], "", *v[0], *v[1], *v[2], *v[3], *v[4], *az, *va) >= 0 ? LineResult::Created
                                                                                       : LineResult::Read;
}

// A sighting from a station (or from a point, for PTDIST and PTHDIF) to
// the object the second name gives, made as the views make one: with its
// source selected.
LineResult importSighting(zemoMDIClient& doc, Kw kw, const std::vector<std::string>& args)
{
    if (args.size() < 2 || !nameOk(args[0]) || !nameOk(args[1]))
        return LineResult::Skipped;
    const bool fromPoint = kw == Kw::PtDist || kw == Kw::PtHDif;
    const int a = fromPoint ? doc.PointCheck(args[0]) : doc.TheoCheck(args[0]);
    if (a < 0)
        return LineResult::Read;
    COMMON& source = fromPoint ? static_cast<COMMON&>(doc.pointList[static_cast<size_t>(a)])
                               : static_cast<COMMON&>(doc.theoList[static_cast<size_t>(a)]);
    source.flags |= kObjSelected;
    int b = -1;
    switch (kw) {
    case Kw::Coll:
        if ((b = doc.TheoCheck(args[1])) >= 0) {
            doc.NewCollimate(nullptr, 0, b);
            doc.bCollimate = true;
        }
        break;
    case Kw::PDir:
        if ((b = doc.PointCheck(args[1])) >= 0) {
            doc.NewPtDirect(nullptr, 0, b);
            doc.bDirect = true;
        }
        break;
    case Kw::SDir:
        if ((b = doc.SBarCheck(args[1])) >= 0) {
            doc.NewSBDirect(nullptr, 0, b);
            doc.bDirect = true;
        }
        break;
    case Kw::Dist:
    case Kw::PtDist:
        if ((b = doc.PointCheck(args[1])) >= 0) {
            doc.NewDistance(nullptr, 0, b);
            doc.bDistance = true;
        }
        break;
    default:   // HDIF, PTHDIF
        if ((b = doc.PointCheck(args[1])) >= 0) {
            doc.NewHeight(nullptr, 0, b);
            doc.bHeight = true;
        }
        break;
    }
    source.flags = static_cast<std::uint8_t>(source.flags & ~kObjSelected);
    return LineResult::Read;
}

} // namespace

TargetImportReport ImportTargets(zemoMDIClient& doc, const std::string& text,
                                 const std::function<void(int, bool)>& check)
{
    TargetImportReport report;
    const double before[6] = {doc.xMin, doc.xMax, doc.yMin, doc.yMax, doc.zMin, doc.zMax};
    doc.xMin = doc.yMin = doc.zMin = 1e33;
    doc.xMax = doc.yMax = doc.zMax = -1e33;

    size_t pos = 0;
    std::string line;
    int lineNo = 0;
    while (GetLine(text, pos, line)) {
        ++lineNo;
        const exchange::TargetLine target = exchange::targetLine(line);
        const Kw kw = target.keyword;
        if (kw == Kw::None)
            continue;
        const std::vector<std::string>& args = target.args;
        const LineResult r = kw == Kw::Theo    ? importTheo(doc, args)
                             : kw == Kw::Point ? importPoint(doc, args)
                             : kw == Kw::Scale ? importScale(doc, args)
                                               : importSighting(doc, kw, args);
        if (r == LineResult::Created)
            ++report.objectsCreated;
        else if (r == LineResult::Skipped && report.linesSkipped++ == 0) {
            report.firstSkippedLine = lineNo;
            // The object's name, or a connection's first or second.
            for (size_t k = 0; k < std::min<size_t>(args.size(), kw >= Kw::Coll ? 2 : 1); ++k)
                if (report.firstSkippedWhy.empty())
                    report.firstSkippedWhy = nameRefused(args[k]);
        }
    }

    // Limits of ±1e33 are no box the views can draw.
    if (report.objectsCreated == 0) {
        doc.xMin = before[0];
        doc.xMax = before[1];
        doc.yMin = before[2];
        doc.yMax = before[3];
        doc.zMin = before[4];
        doc.zMax = before[5];
    }
    doc.SetWindowParms();
    doc.ProcessSimData();
    if (check)
        doc.CheckViewItems(check);
    return report;
}
} // namespace zemo
