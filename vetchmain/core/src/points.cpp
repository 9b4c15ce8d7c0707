#include "vetch/points.h"

#include "formats/exchange.h"

#include <algorithm>
#include <cstddef>
#include <map>

namespace vetch {

namespace {

// The report's conversion line without its leading blank.
std::string noteText(const std::string& reportLine)
{
    const std::size_t first = reportLine.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : reportLine.substr(first);
}

} // namespace

ReadResult readPoints(const std::vector<std::string>& lines, char sep, char system,
                      double defaultCofactor, PointList& list, const LineSink& report,
                      int* faultyLine, std::vector<LineNote>* notes)
{
    std::map<std::string, int> firstLine;   // name -> line it was first read on
    const std::string which = system == 'U' ? "U" : "X";
    list.points.clear();
    int firstBadWord = 0, firstRefused = 0;
    // A line refused whole is no point: told with its line, and the file is
    // read on, so that every such line is told in one run.
    auto refuse = [&](int lineNo, const std::string& why) {
        if (firstRefused == 0) {
            firstRefused = lineNo;
            report("");
            report(" check the input file for the " + which + " coordinates system");
        }
        report(" line " + std::to_string(lineNo) + ": " + why);
        if (notes)
            notes->push_back({lineNo, why, false, true});
    };
    const std::size_t count = std::min<std::size_t>(lines.size(), kMaxPoints);
    for (std::size_t i = 0; i < count; ++i) {
        if (const std::string why = lineRefusal(lines[i]); !why.empty()) {
            refuse(static_cast<int>(i) + 1, why);
            continue;
        }
        const auto words = cut(lines[i], sep, kMaxWords, report);
        if (words.size() < 4) {
            if (faultyLine)
                *faultyLine = static_cast<int>(i) + 1;
            report("");
            report(" check the input file for the " + which + " coordinates system");
            return ReadResult::TooFewWords;
        }
        const int lineNo = static_cast<int>(i) + 1;
        // A word that is no number is told with its line, for the window.
        const LineSink convert = [&](const std::string& l) {
            report(l);
            if (firstBadWord == 0)
                firstBadWord = lineNo;
            if (notes)
                notes->push_back({lineNo, noteText(l), false});
        };
        // A name longer than the program holds is refused, never cut: two
        // names that differ only after the cut would become one point.
        const std::string longName = exchange::nameRefusal(words[0], kNameLength);
        if (!longName.empty()) {
            refuse(lineNo, longName);
            continue;
        }
        Point p;
        p.name = name8(words[0]);
        for (int k = 0; k < 3; ++k)
            p.xyz[k] = chreal(words[1 + k], convert);
        p.cof = {defaultCofactor, defaultCofactor, defaultCofactor};
        if (words.size() == 7)
            for (int k = 0; k < 3; ++k)
                p.cof[k] = chreal(words[4 + k], convert);
        const auto [seen, fresh] = firstLine.emplace(p.name, lineNo);
        if (!fresh && notes) {
            std::string shown = p.name;
            shown.erase(shown.find_last_not_of(' ') + 1);
            notes->push_back({lineNo, "point " + shown + " again, first on line " + std::to_string(seen->second), true});
        }
        list.points.push_back(p);
    }
    // Points beyond the limit would be lost without a word; blank lines
    // after the last point are no points.
    const bool beyond =
        std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(count), lines.end(),
                    [](const std::string& l) { return l.find_first_not_of(" \t\x1a") != std::string::npos; });
    if (beyond) {
        report("");
        report(" more than 1000 points in the input file for the " + which + " coordinates system");
        return ReadResult::TooManyPoints;
    }
    if (firstRefused > 0) {
        if (faultyLine)
            *faultyLine = firstRefused;
        return ReadResult::LineRefused;
    }
    // The converter's 0 for such a word was never in the file: no
    // transformation is computed from it.
    if (firstBadWord > 0) {
        if (faultyLine)
            *faultyLine = firstBadWord;
        return ReadResult::NotANumber;
    }
    return ReadResult::Ok;
}

CommonPoints matchPoints(PointList& u, PointList& x)
{
    CommonPoints c;
    for (Point& pu : u.points) {
        for (Point& px : x.points) {
            if (px.paired || px.name != pu.name)
                continue;
            pu.paired = px.paired = true;
            c.names.push_back(pu.name);
            c.u.insert(c.u.end(), pu.xyz.begin(), pu.xyz.end());
            c.x.insert(c.x.end(), px.xyz.begin(), px.xyz.end());
            c.equ.insert(c.equ.end(), pu.cof.begin(), pu.cof.end());
            c.eqx.insert(c.eqx.end(), px.cof.begin(), px.cof.end());
            c.fixedU.push_back({false, false, false});
            c.fixedX.push_back({false, false, false});
            break;
        }
    }
    return c;
}

} // namespace vetch
