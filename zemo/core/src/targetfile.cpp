// Target file import: one object or connection a line, each read into its
// record by the layout's own reading (exchange::trgRecord), which takes a
// name with blanks whole where the runner places it; what the document
// makes of a record, and every line it passes over with the reason, here.
#include "zemo/simfile.h"
#include "formats/textrules.h"

#include "formats/exchange.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace zemo {
namespace {

std::string upper(std::string s)
{
    for (char& c : s)
        c = textrules::upperChar(c);
    return s;
}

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

// What became of a target file line: an object made, read with nothing new,
// or passed over for a reason of its kind (`why` names the line's words).
struct LineResult {
    enum Kind { Created, Read, Skipped } kind = Read;
    TargetSkip reason = TargetSkip::Unreadable;
    std::string why;
};

LineResult created(bool made)
{
    return {made ? LineResult::Created : LineResult::Read, TargetSkip::Unreadable, {}};
}

LineResult skipped(TargetSkip reason, std::string why)
{
    return {LineResult::Skipped, reason, std::move(why)};
}

// A status word the document holds: "UNK", "APX", "FIX".
std::string statusRefused(const std::vector<std::string>& status)
{
    for (const std::string& s : status)
        if (s.size() > 3)
            return "the status word " + s + " is longer than 3 characters";
    return {};
}

LineResult importTheo(zemoMDIClient& doc, const exchange::TrgRecord& r)
{
    for (int n : {r.position, r.theodolite})
        if (n < 0 || n > 99)
            return skipped(TargetSkip::Unreadable,
                           "the station " + r.name + " has the number " + std::to_string(n) + ", not one of 0 to 99");
    if (std::string why = statusRefused(r.status); !why.empty())
        return skipped(TargetSkip::Unreadable, why);
    std::array<std::string, 6> st;
    std::copy(r.status.begin(), r.status.end(), st.begin());
    CheckLimits(doc, r.name, r.x, r.y, r.z);
    return created(
        doc.NewTheo(r.name, "", r.position, r.theodolite, r.x, r.y, r.z, r.rot1, r.rot2, r.rot3, CalcStat(st)) >= 0);
}

LineResult importPoint(zemoMDIClient& doc, const exchange::TrgRecord& r)
{
    if (std::string why = statusRefused(r.status); !why.empty())
        return skipped(TargetSkip::Unreadable, why);
    // A point has no rotations: theirs are free.
    std::array<std::string, 6> st = {"", "", "", "UNK", "UNK", "UNK"};
    std::copy(r.status.begin(), r.status.end(), st.begin());
    CheckLimits(doc, r.name, r.x, r.y, r.z);
    return created(doc.NewPoint(r.name, "", r.x, r.y, r.z, CalcStat(st)) >= 0);
}

LineResult importScale(zemoMDIClient& doc, const exchange::TrgRecord& r)
{
    CheckLimits(doc, r.name, r.x, r.y, r.z);
    return created(doc.NewSBar(r.name, "", r.x, r.y, r.z, r.length, r.lengthSigma, r.azimuth, r.verticalAngle) >= 0);
}

// The connection `make` to the target from `source` (a station's or a
// point's), made as the views make one: with its source selected.
void connect(zemoMDIClient& doc, COMMON& source, const std::function<void()>& make)
{
    source.flags |= kObjSelected;
    make();
    source.flags = static_cast<std::uint8_t>(source.flags & ~kObjSelected);
}

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

// A sighting between the two objects a connection line names. A direction
// goes from a station, to a point or (a collimation) to a station; a
// distance or height difference from a station or point to a point, or,
// taken the other way round, from a point to a station. The simulator holds
// none between two stations and no direction from a point.
LineResult importSighting(zemoMDIClient& doc, const exchange::TrgRecord& r)
{
    using Kw = exchange::Keyword;
    const std::string& a = r.pair.from;
    const std::string& b = r.pair.to;
    const int theoA = doc.TheoCheck(a), theoB = doc.TheoCheck(b);
    const int pointA = doc.PointCheck(a), pointB = doc.PointCheck(b);
    const auto theo = [&doc](int i) -> COMMON& { return doc.theoList[static_cast<size_t>(i)]; };
    const auto point = [&doc](int i) -> COMMON& { return doc.pointList[static_cast<size_t>(i)]; };
    const auto unknown = [](const char* kind, const std::string& name) {
        return skipped(TargetSkip::UnknownName, std::string("no ") + kind + " is named " + quoted(name));
    };
    const auto itself = [](const char* kind, const std::string& name) {
        return skipped(TargetSkip::NotHeld, std::string("the ") + kind + " " + quoted(name) + " sights itself");
    };
    switch (r.keyword) {
    case Kw::Coll:
    case Kw::PDir:
    case Kw::SDir: {
        if (theoA < 0)
            return pointA >= 0 ? skipped(TargetSkip::NotHeld, "a direction from the point " + quoted(a) +
                                                                  ": the simulator sights from stations only")
                               : unknown(r.keyword == Kw::PDir ? "station or point" : "station", a);
        const int bar = r.keyword == Kw::SDir ? doc.SBarCheck(b) : -1;
        // PDIR sights a point, else (as the runner writes a collimation)
        // a station; COLL a station.
        const bool toPoint = r.keyword == Kw::PDir && pointB >= 0;
        if (r.keyword == Kw::SDir && bar < 0)
            return unknown("scale bar", b);
        if (r.keyword != Kw::SDir && !toPoint && theoB < 0)
            return unknown(r.keyword == Kw::PDir ? "station or point" : "station", b);
        if (r.keyword != Kw::SDir && !toPoint && theoB == theoA)
            return itself("station", a);
        connect(doc, theo(theoA), [&] {
            if (r.keyword == Kw::SDir)
                doc.NewSBDirect(nullptr, 0, bar);
            else if (toPoint)
                doc.NewPtDirect(nullptr, 0, pointB);
            else
                doc.NewCollimate(nullptr, 0, theoB);
        });
        (toPoint || r.keyword == Kw::SDir ? doc.bDirect : doc.bCollimate) = true;
        return created(false);
    }
    default: {
        const bool distance = r.keyword == Kw::Dist || r.keyword == Kw::PtDist;
        const auto make = [&](COMMON& source, int target) {
            connect(doc, source, [&] {
                if (distance)
                    doc.NewDistance(nullptr, 0, target);
                else
                    doc.NewHeight(nullptr, 0, target);
            });
            (distance ? doc.bDistance : doc.bHeight) = true;
            return created(false);
        };
        // The first name where the keyword places it (a station for DIST
        // and HDIF, a point for PTDST and PTHDIF), else where it is.
        const bool stationFirst = r.keyword == Kw::Dist || r.keyword == Kw::HDif;
        if (pointB >= 0) {
            if (theoA >= 0 && (stationFirst || pointA < 0))
                return make(theo(theoA), pointB);
            if (pointA >= 0)
                return pointA == pointB ? itself("point", a) : make(point(pointA), pointB);
        }
        if (pointA >= 0 && theoB >= 0)
            return make(theo(theoB), pointA);
        if (theoA >= 0 && theoB >= 0)
            return skipped(TargetSkip::NotHeld, std::string(distance ? "a distance" : "a height difference") +
                                                    " between the stations " + quoted(a) + " and " + quoted(b) +
                                                    ": the simulator holds none between stations");
        return unknown("station or point", theoA < 0 && pointA < 0 ? a : b);
    }
    }
}

} // namespace

TargetImportReport ImportTargets(zemoMDIClient& doc, const std::string& text,
                                 const std::function<void(int, bool)>& check)
{
    using Kw = exchange::Keyword;
    TargetImportReport report;
    const double before[6] = {doc.xMin, doc.xMax, doc.yMin, doc.yMax, doc.zMin, doc.zMax};
    doc.xMin = doc.yMin = doc.zMin = 1e33;
    doc.xMax = doc.yMax = doc.zMax = -1e33;

    size_t pos = 0;
    std::string line;
    int lineNo = 0;
    while (GetLine(text, pos, line)) {
        ++lineNo;
        const exchange::TrgRecord r = exchange::trgRecord(line, static_cast<size_t>(kNameChars));
        LineResult result;
        if (r.keyword == Kw::None) {
            // Comments and lines without a word hold nothing.
            const std::string word = exchange::words(line).empty() ? "" : std::string(exchange::words(line)[0]);
            if (word.empty() || line[0] == '#')
                continue;
            result = skipped(TargetSkip::NoKeyword, quoted(word) + " is no keyword of the file");
        } else if (!r.refused.empty()) {
            result = skipped(TargetSkip::Unreadable, r.refused);
        } else {
            result = r.keyword == Kw::Theo    ? importTheo(doc, r)
                     : r.keyword == Kw::Point ? importPoint(doc, r)
                     : r.keyword == Kw::Scale ? importScale(doc, r)
                                              : importSighting(doc, r);
        }
        if (result.kind == LineResult::Created)
            ++report.objectsCreated;
        if (result.kind != LineResult::Skipped)
            continue;
        if (report.linesSkipped++ == 0) {
            report.firstSkippedLine = lineNo;
            report.firstSkippedWhy = result.why;
        }
        TargetImportReport::Skipped& s = report.skipped[static_cast<size_t>(result.reason)];
        if (s.lines++ == 0) {
            s.firstLine = lineNo;
            s.why = result.why;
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

std::string TargetImportMessage(const TargetImportReport& report)
{
    static const char* const what[] = {
        "could not be read",
        "begin with no keyword",
        "name no object of the document",
        "hold a sighting the simulator cannot hold",
    };
    // A sentence per reason, in the order of their first lines.
    std::vector<size_t> order;
    for (size_t k = 0; k < report.skipped.size(); ++k)
        if (report.skipped[k].lines > 0)
            order.push_back(k);
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return report.skipped[a].firstLine < report.skipped[b].firstLine; });
    std::string text;
    for (size_t k : order) {
        const TargetImportReport::Skipped& s = report.skipped[k];
        if (!text.empty())
            text += "\n";
        text += std::to_string(s.lines) + " line(s) of the target file " + what[k] +
                " and were skipped; the first is line " + std::to_string(s.firstLine) + ": " + s.why + ".";
    }
    return text;
}
} // namespace zemo
