/*
 * Writes the reduction programs' result lines and reads them back. On the writing side, figure
 * rounds a value by the run input's decimal rule and pads it into its column, and fits admits only
 * values a reader can take back from that column. angleLines and trackerLines apply fits before
 * building any line, so a value that does not fit never reaches a file. On the reading side,
 * splitLines cuts a file's bytes into lines and splitFields upper-cases a line's fields and
 * numbers them from 1. readResults and readAngleResults build their records in a local vector and
 * move it into the caller's only when no fault stopped them, so a failed read leaves the caller's
 * records as they were.
 */
#include "formats/reduceresults.h"
#include "formats/textrules.h"
#include "inputlayout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace reduceresults {

// Only the direction column takes a sign; the zenith and distance columns leave signedValues
// false, so fits refuses any negative value in them.
const Column kDirectionColumn{9, true};
const Column kAngleColumn{9};
const Column kDistanceColumn{10};
const char* const kQuit = "QUIT";

namespace {

constexpr int kDecimals = 5;
// The direction file and the zenith file both place their value here, so the two files stay
// aligned for the same target name.
constexpr int kNameEnd = 15;   // a direction file's value starts here

// The result columns round as the builder's number masks do, on the value's
// 15 significant digits (so 2.675 keeps its printed 5): the run input's own
// decimal rounding.
std::string fixed(double value)
{
    // Decimal rounding supplies the unsigned zero and the "NaN"/"Infinity" texts that figure
    // promises, and rounds 2.675 on its printed digits to keep the 5.
    return inputlayout::fixed(value, kDecimals, inputlayout::Rounding::Decimal);
}

// Field n of a split line, or empty when the line has only `count` fields. When no zenith file is
// read, zn stays 0, so every zenith field reads as empty.
std::string field(const std::vector<std::string>& f, int n, int count)
{
    return n <= count ? f[static_cast<size_t>(n)] : std::string();
}

} // namespace

std::string figure(double value, const Column& column)
{
    const std::string text = fixed(value);
    // Pads only on the left; a text as long as the width or longer comes back whole. That is how
    // fits sees an overflow: -100 gives "-100.00000", ten characters against nine.
    return text.size() >= column.width ? text : std::string(column.width - text.size(), ' ') + text;
}

bool fits(double value, const Column& column)
{
    // isfinite is tested first, so a NaN is never measured by its "NaN" text. The sign test looks
    // at the value, not the printed text, so -0.000004, printed "0.00000", still fails an unsigned
    // column.
    return std::isfinite(value) && (value >= 0 || column.signedValues) && figure(value, column).size() <= column.width;
}

void placeField(std::string& line, int column, const std::string& text)
{
    // Clamps a column below 1 to 1 before the size_t cast, so a zero or negative column cannot
    // turn into a huge index.
    textrules::placeAt(line, static_cast<std::size_t>(column < 1 ? 1 : column), text);
}

bool fits(const Sighting& s)
{
    return fits(s.direction, kDirectionColumn) && fits(s.zenith, kAngleColumn);
}

std::vector<std::string> angleLines(const std::vector<StationGroup>& groups, bool zenith)
{
    std::vector<std::string> lines;
    for (const StationGroup& g : groups) {
        // The station line and "QUIT" are written even when every sighting of the group is
        // dropped, so the group still reads back with its name.
        lines.push_back(g.station);
        for (const Sighting& s : g.sightings) {
            if (!fits(s))
                continue;
            std::string line = s.target;
            placeField(line, kNameEnd, zenith ? figure(s.zenith, kAngleColumn) : figure(s.direction, kDirectionColumn));
            lines.push_back(std::move(line));
        }
        lines.push_back(kQuit);
    }
    return lines;
}

bool fits(const TrackerResult& r)
{
    return fits(r.horizontal, kDirectionColumn) && fits(r.zenith, kAngleColumn) && fits(r.distance, kDistanceColumn);
}

std::string trackerLine(const TrackerResult& r)
{
    std::string line = r.station;
    // Fields start at columns 10, 20, 30 and 40. The widths 9, 9 and 10 make the values end in
    // columns 28, 38 and 49, unless a long name pushes them right.
    placeField(line, 10, r.target);
    placeField(line, 20, figure(r.horizontal, kDirectionColumn));
    placeField(line, 30, figure(r.zenith, kAngleColumn));
    placeField(line, 40, figure(r.distance, kDistanceColumn));
    return line;
}

std::vector<std::string> trackerLines(const std::vector<TrackerResult>& results)
{
    std::vector<std::string> lines;
    // trackerLine writes any value it is given; this filter is what keeps a NaN, a too-wide or a
    // wrongly signed figure out of the file.
    for (const TrackerResult& r : results)
        if (fits(r))
            lines.push_back(trackerLine(r));
    return lines;
}

std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // A CR directly followed by LF is taken as one end. An LF followed by CR counts as two
            // ends, so "A\n\r" gives "A" and an empty line.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // Only a non-empty tail is added. A trailing end therefore opens no line, yet "\r\n" alone
    // still gives one empty line from the end itself.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

int splitFields(std::vector<std::string>& fields, const std::string& line)
{
    std::vector<std::string_view> words;
    if (!textrules::splitWords(line, words, textrules::kMaxWords))
        return -1;
    // Slot 0 is an empty placeholder, so field n sits at fields[n]. On the -1 return above, this
    // line is never reached and fields keeps its old contents.
    fields.assign(1, std::string());
    for (std::string_view w : words)
        fields.push_back(textrules::upper(w));
    return static_cast<int>(words.size());
}

ReadReport readResults(const std::vector<std::string>& lines, std::vector<ResultRecord>& records)
{
    ReadReport report;
    // Sized lines.size() + 1 so that records[i] is line i; slot 0 stays default.
    std::vector<ResultRecord> read(lines.size() + 1);
    for (size_t i = 1; i <= lines.size(); ++i) {
        std::vector<std::string> f;
        const int n = splitFields(f, lines[i - 1]);
        // Lines are checked in order and the first fault returns. A later line with too many
        // fields is never seen after an earlier short line.
        if (n < 0) {
            report.fault = Fault::TooManyFields;
            return report;
        }
        if (n < 3) {
            report.fault = Fault::ShortLine;
            return report;
        }
        ResultRecord& r = read[i];
        r.from = f[1];
        r.to = f[2];
        for (int k = 0; k < 3; ++k)
            r.values[k] = field(f, 3 + k, n);
    }
    // Moved only after every line has passed, so any fault leaves the caller's records unchanged.
    records = std::move(read);
    return report;
}

ReadReport readAngleResults(const std::vector<std::string>& directions, const std::vector<std::string>* zeniths,
                            std::vector<ResultRecord>& records)
{
    ReadReport report;
    std::vector<ResultRecord> read(1);
    // `at` indexes both files at once, so line i of the zenith file is always read beside line i
    // of the direction file.
    size_t at = 0, group = 0;
    // One line of each file, split; the zenith file must keep up.
    std::vector<std::string> d, z;
    int dn = 0, zn = 0;
    auto next = [&] {
        // The direction file is checked first. If both files run out together, the fault is
        // reported with inZenith false.
        if (at >= directions.size()) {
            report.fault = Fault::PastEnd;
        } else if (zeniths && at >= zeniths->size()) {
            report.fault = Fault::PastEnd;
            report.inZenith = true;
        } else {
            dn = splitFields(d, directions[at]);
            // The zenith line is split only when the direction line split, and either overflow
            // gives the same TooManyFields, which names neither file.
            zn = zeniths && dn >= 0 ? splitFields(z, (*zeniths)[at]) : 0;
            if (dn < 0 || zn < 0)
                report.fault = Fault::TooManyFields;
            ++at;
        }
        return report.fault == Fault::None;
    };
    auto mismatch = [&](const char* what, const std::string& name) {
        // Without a zenith file, names are never compared.
        if (!zeniths || name == field(z, 1, zn))
            return false;
        report.fault = Fault::NameMismatch;
        report.what = what;
        report.name = name;
        report.other = field(z, 1, zn);
        return true;
    };
    // The loop only tests for the end at a group boundary. A file that ends inside a group is
    // caught by next in the inner loop, as PastEnd.
    while (at < directions.size()) {
        if (!next())
            return report;
        const std::string station = field(d, 1, dn);
        if (mismatch("Station", station))
            return report;
        ++group;
        for (;;) {
            if (!next())
                return report;
            const std::string target = field(d, 1, dn);
            // Compared after splitFields has upper-cased it, so "quit" and "Quit" close the group
            // too. The zenith line at the same index is split but its name is not compared.
            if (target == kQuit)
                break;
            if (mismatch("Target", target))
                return report;
            // The value must be present in the direction line and, when a zenith file is read, in
            // the zenith line as well. For this fault, `name` carries the target and `other` the
            // station.
            if (dn < 2 || (zeniths && zn < 2)) {
                report.fault = Fault::NoValue;
                report.name = target;
                report.other = station;
                return report;
            }
            ResultRecord r;
            r.from = station;
            r.to = target;
            // Groups are counted from 1 per station line, so every record of one station shares
            // its number. A group with no sightings uses up a number without producing a record.
            r.group = group;
            // d[2] exists because dn is at least 2. Only the second field is taken; any further
            // fields on the line are ignored.
            r.values[0] = d[2];
            if (zeniths)
                r.values[1] = z[2];
            read.push_back(std::move(r));
        }
    }
    records = std::move(read);
    return report;
}

} // namespace reduceresults
