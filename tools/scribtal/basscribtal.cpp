/*
 * Reads a TC2002 distance file into a Tc2FileRec and prints it. The first target block is read
 * token by token and fixes the layout that later blocks, read at fixed columns, must follow:
 * TwoValues (whether lines hold a reverse value), LineCount (measurement lines per set) and
 * SetCount. ReadTc2File turns a FormatStop or any other std::exception into a message box and a
 * result of 0. scribtalFile prints a station header and, for each target, tables that show up to
 * three sets side by side at the kGroups columns. It then sends the page as one job through
 * PrintPage.
 */
#include "basscribtal.h"

#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/filekinds.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"
#include "scrib/columns.h"

#include <cmath>
#include <cstdlib>

namespace scribtal {

namespace {

// A number as the instrument's lines hold it: blanks and TABs anywhere are
// skipped, the longest leading decimal number is taken, and text that does
// not begin with one reads 0. A number no double holds is an overflow.
double Number(const std::string& text)
{
    // Blanks are removed first, so "1 234.5" reads as 1234.5.
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t')
            s += c;
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // A sign or a point with no digit, as in "-" or ".", reads 0; ".5" counts one digit and reads
    // 0.5.
    if (mantissa == 0)
        return 0;
    size_t end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        // An exponent is kept only when it has digits: "2.5e" and "2.5e+" stop before the 'e' and
        // read 2.5, while "2.5e3" reads 2500.
        if (digits() > 0)
            end = i;
    }
    const double v = std::strtod(s.substr(0, end).c_str(), nullptr);
    if (!std::isfinite(v))
        plat::raise(plat::ErrOverflow);
    return v;
}

// Characters from..from+len-1 (1-based); empty beyond the end of the line.
std::string Slice(const std::string& line, size_t from, size_t len)
{
    // Slice(l, 3, 10) takes characters 3 to 12; a line that ends earlier gives whatever is left of
    // that range.
    return from - 1 < line.size() ? line.substr(from - 1, len) : std::string();
}

const std::string& Field(const std::vector<std::string>& f, int n, int i)
{
    // The range check uses n, the count Tokenize returned for the current line, not the size of f.
    if (i > n)
        plat::raise(plat::ErrSubscript);
    return f[static_cast<size_t>(i)];
}

char CharAt(const std::string& line, size_t pos)   // 1-based; 0 beyond the end
{
    return pos - 1 < line.size() ? line[pos - 1] : '\0';
}

void Box(const std::string& text, const std::string& title)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, plat::Icon::Exclamation);
}

struct FormatStop {
    std::string message;
};

// Hands out the file's lines in order; all of them are read when the Reader is built, and pos_
// marks the next one. rec_ lets fixedSet follow the LineCount and TwoValues that Read set from the
// first block.
class Reader {
public:
    Reader(const std::string& path, Tc2FileRec& rec)
        : rec_(rec), lines_(plat::readLinesUpTo(path, plat::kLargestFieldFile, "field "))
    {
    }

    std::string next()
    {
        // Running out of lines raises an input-past-end error, so a file that is cut short stops
        // the read.
        if (pos_ >= lines_.size())
            plat::raise(plat::ErrInputPastEnd);
        return lines_[pos_++];
    }
    std::string text() { return plat::trim(next()); }
    double number() { return Number(next()); }

    void block(Tc2TargetRec& t)
    {
        t.TargetName = text();
        readBlockRest(t);
    }
    void readBlockRest(Tc2TargetRec& t)
    {
        t.TargetHeight = number();
        t.Prism = text();
        t.TargetTemp = number();
        t.TargetRH = number();
        t.TargetPressure = number();
    }
    // LineCount measurement lines with the values at fixed columns, then the mean line.
    void fixedSet(Tc2TargetRec& t, int s)
    {
        for (int k = 1; k <= rec_.LineCount; ++k) {
            const std::string l = next();
            // Fixed columns: the direct distance is in characters 3 to 12 and the reverse in 15 to
            // 24; Number reads a blank slice as 0.
            t.DirDist[s][k] = Number(Slice(l, 3, 10));
            if (rec_.TwoValues)
                t.RevDist[s][k] = Number(Slice(l, 15, 10));
        }
        // The line after the LineCount measurement lines is the set's mean.
        t.SetMean[s] = number();
    }

    Tc2FileRec& rec_;
    std::vector<std::string> lines_;
    size_t pos_ = 0;
};

int Read(const std::string& folder, const std::string& fileName, Tc2FileRec& rec)
{
    const std::string full = folder + fileName;
    Reader in(full, rec);
    // The header fields follow in this exact order; text fields are trimmed, and numeric ones go
    // through Number.
    std::string* texts[] = {&rec.HeaderLine1, &rec.HeaderLine2, &rec.Observer, &rec.Rman1, &rec.Rman2, &rec.Station};
    for (std::string* t : texts)
        *t = in.text();
    rec.InstrumentHeight = in.number();
    rec.Theodolite = in.text();
    rec.DistTolerance = in.number();
    for (std::string* t : {&rec.HeaderLine10, &rec.HeaderLine11, &rec.StnTherm, &rec.TgtTherm, &rec.Barometer,
                           &rec.HeaderLine15, &rec.HeaderLine16})
        *t = in.text();
    rec.StationTemp = in.number();
    rec.StationRH = in.number();
    rec.StationPressure = in.number();

    // Entry 0 stays empty, so targets are numbered from 1.
    rec.Targets.assign(2, Tc2TargetRec{});
    Tc2TargetRec& first = rec.Targets[1];
    in.block(first);
    if (in.next() != "Set 1")
        throw FormatStop{"Set 1 not found where expected in file " + full + ".  Cannot continue"};

    rec.SetCount = 1;
    std::vector<std::string> f;
    std::string line = in.next();
    // The first line of set 1 decides for the whole file: two fields mean that each line holds a
    // direct and a reverse distance.
    int n = Tokenize(f, line);
    rec.TwoValues = n == 2;
    rec.LineCount = 0;
    // Each set has up to five measurement lines. The line just read ends the set when its column 6
    // is '.'; after five lines, the next one is taken as the mean whatever it holds. Example:
    // three lines and then a mean give LineCount 3.
    for (int k = 1; k <= 5; ++k) {
        first.DirDist[1][k] = Number(Field(f, n, 1));
        if (rec.TwoValues)
            first.RevDist[1][k] = Number(Field(f, n, 2));
        ++rec.LineCount;
        line = in.next();
        n = Tokenize(f, line);
        if (CharAt(line, 6) == '.')
            break;
    }
    first.SetMean[1] = Number(line);

    line = in.next();
    // A single-set file has the mean of all sets here; otherwise "Set 2" follows.
    if (line != "Set 2") {
        first.MeanAllSets = Number(line);
    } else {
        for (int j = 2; j <= 4; ++j) {
            // Before sets 3 and 4, the line read is either the mean of all sets, known by a '.' at
            // column 5, or a set heading that is skipped unchecked; SetCount ends as the number of
            // the last set read.
            if (j > 2) {
                line = in.next();
                if (CharAt(line, 5) == '.') {
                    first.MeanAllSets = Number(line);
                    break;
                }
            }
            rec.SetCount = j;
            in.fixedSet(first, j);
            // After the fourth set, the next line is taken as the mean of all sets without any
            // check.
            if (j == 4)
                first.MeanAllSets = in.number();
        }
    }
    if (in.next() != "QUIT")
        throw FormatStop{"Quit not found where expected in file " + full + ".  Cannot continue."};

    // For blocks 2 to 1000, a slot is added before each name is read and dropped again when the
    // name is "END", so Targets ends with entries 1 to t - 1, and t - 1 blocks are counted.
    for (int t = 2; t <= 1000; ++t) {
        rec.Targets.resize(static_cast<size_t>(t) + 1);
        Tc2TargetRec& b = rec.Targets[static_cast<size_t>(t)];
        b.TargetName = in.text();
        if (b.TargetName == "END") {
            rec.TrailerLine = in.text();
            rec.Targets.resize(static_cast<size_t>(t));
            return t - 1;
        }
        in.readBlockRest(b);
        // Each later block must repeat "Set 1" to "Set SetCount" and is read with the first
        // block's LineCount and TwoValues.
        for (int s = 1; s <= rec.SetCount; ++s) {
            if (in.next() != "Set " + std::to_string(s))
                throw FormatStop{"Set " + std::to_string(s) + " not found where expected in file " + full +
                                 ".  Cannot continue"};
            in.fixedSet(b, s);
            if (s == rec.SetCount) {
                b.MeanAllSets = in.number();
                in.next();   // the block's closing line
            }
        }
    }
    // No "END" within 1000 blocks gives 0, and no box is shown for it.
    return 0;
}

} // namespace

int ReadTc2File(const std::string& folder, const std::string& fileName, Tc2FileRec& rec)
{
    // Resetting here means a read that fails before set 1 leaves TwoValues false.
    rec.TwoValues = false;
    try {
        return Read(folder, fileName, rec);
    } catch (const FormatStop& stop) {
        Box(stop.message, "Format Error");
    } catch (const std::exception&) {
        // Any other std::exception gets a general format box; both catch paths end by returning 0.
        Box("Problem with the format of " + folder + fileName + "can not print file", "Error in File Format");
    }
    return 0;
}

namespace {

struct Group {
    // Columns of one set group: its "Set n" heading, the caption, the dashes under it, the
    // distance and the residual.
    int heading, caption, dashes, distance, residual;
};
// There are three groups, so a table shows at most three sets side by side, and a fourth set needs
// a table of its own.
const Group kGroups[] = {{17, 12, 11, 11, 23}, {38, 34, 33, 33, 45}, {59, 56, 55, 55, 67}};

void Rule(scrib::ColumnPage& p) { p.line("    " + std::string(71, '=')); }

// One distance table: `sets` are the set numbers shown, group by group.
void Table(scrib::ColumnPage& p, const Tc2FileRec& rec, const Tc2TargetRec& t, const std::vector<int>& sets,
           bool closingRule)
{
    // g must not exceed 3, the size of kGroups; every call in scribtalFile passes one to three
    // sets.
    const size_t g = sets.size();
    for (size_t i = 0; i < g; ++i)
        p.at(kGroups[i].heading, "Set " + std::to_string(sets[i]));
    p.endLine();
    for (size_t i = 0; i < g; ++i)
        p.at(kGroups[i].caption, "Dist (m)  Res(mm)");
    p.endLine();
    for (size_t i = 0; i < g; ++i)
        p.at(kGroups[i].dashes, "---------  -------");
    p.endLine();

    const bool oneSet = rec.SetCount == 1;
    auto rows = [&](const char* first, const std::array<std::array<double, 6>, 5>& dist, int label) {
        for (int k = 1; k <= rec.LineCount; ++k) {
            // Only the first two rows carry a label: "Dir" or "Rev" on row 1 and "Meas" on row 2.
            if (k == 1)
                p.at(label, first);
            else if (k == 2)
                p.at(label, "Meas");
            for (size_t i = 0; i < g; ++i) {
                const int s = sets[i];
                // The row's departure from its set's mean, in millimetres.
                const double residual = (t.SetMean[s] - dist[s][k]) * 1000.0;
                p.at(kGroups[i].distance, scrib::Fig(dist[s][k], "###0.0000", 9));
                p.at(kGroups[i].residual, scrib::Fig(residual, "#0.00", 5));
            }
            p.endLine();
        }
    };
    rows("Dir", t.DirDist, oneSet ? 6 : 5);
    if (rec.TwoValues)
        rows("Rev", t.RevDist, 5);
    for (size_t i = 0; i < g; ++i)
        p.at(kGroups[i].distance, "----------");
    p.endLine();
    p.at(oneSet && !rec.TwoValues ? 6 : 5, "Mean");
    for (size_t i = 0; i < g; ++i)
        p.at(kGroups[i].distance, scrib::Fig(t.SetMean[sets[i]], "###0.00000", 10));
    p.endLine();
    if (closingRule)
        Rule(p);
}

} // namespace

int scribtalFile(const std::string& folder, const std::string& fileName, const Tc2FileRec& rec, int targetCount)
{
    scrib::ColumnPage p;
    p.blank();
    p.line("    TC2002 Distance Measurement File : " + folder + fileName);
    Rule(p);
    p.blank();
    p.at(6, "Station : " + rec.Station).at(48, "Observer  : " + rec.Observer).endLine();
    p.at(48, "Rman1     : " + rec.Rman1).endLine();
    p.at(6, rec.HeaderLine1).at(16, rec.HeaderLine2).at(48, "Rman2     : " + rec.Rman2).endLine();
    p.at(48, rec.HeaderLine10 + ", " + rec.HeaderLine11).endLine();
    p.at(6, "Theodolite : " + rec.Theodolite).endLine();
    p.at(6, "Height     : " + scrib::Fig(rec.InstrumentHeight, "0.00000") + " m")
        .at(48, "Dist tol  : " + scrib::Fig(rec.DistTolerance, "0.00000") + " m")
        .endLine();
    p.at(48, "Stn Therm : " + rec.StnTherm).endLine();
    p.at(6, "T(C) RH(%)  P(mb)").at(48, "Tgt Therm : " + rec.TgtTherm).endLine();
    p.at(6, scrib::Fig(rec.StationTemp, "#0.0", 4))
        .at(11, scrib::Fig(rec.StationRH, "##0.0", 5))
        .at(17, scrib::Fig(rec.StationPressure, "#000.0", 6))
        .at(48, "Barometer : " + rec.Barometer)
        .endLine();
    Rule(p);

    // Targets are taken from index 1 and stop at targetCount or at the end of the vector,
    // whichever comes first.
    for (int n = 1; n <= targetCount && static_cast<size_t>(n) < rec.Targets.size(); ++n) {
        const Tc2TargetRec& t = rec.Targets[static_cast<size_t>(n)];
        p.blank();
        p.at(5, "Target : " + t.TargetName).at(29, "T(C) RH(%)  P(mb)").at(55, "Mean all sets").endLine();
        p.at(5, "Prism  : " + t.Prism)
            .at(29, scrib::Fig(t.TargetTemp, "#0.0"))
            .at(35, scrib::Fig(t.TargetRH, "#0.0"))
            .at(40, scrib::Fig(t.TargetPressure, "#000.0"))
            .at(55, scrib::Fig(t.MeanAllSets, "###0.00000", 10))
            .endLine();
        p.at(5, "Tgt Ht : " + scrib::Fig(t.TargetHeight, "0.00000") + " m").endLine();
        p.blank();
        // SetCount is 1 to 4 after Read. A count of 4 falls to the default branch, which prints
        // sets 1 to 3 and then set 4 alone in the first group's columns.
        switch (rec.SetCount) {
        case 1: Table(p, rec, t, {1}, true); break;
        case 2: Table(p, rec, t, {1, 2}, true); break;
        case 3: Table(p, rec, t, {1, 2, 3}, true); break;
        default:
            // With reverse values the set-4 table follows the first without a rule.
            Table(p, rec, t, {1, 2, 3}, !rec.TwoValues);
            Table(p, rec, t, {4}, true);
            break;
        }
    }
    return scrib::PrintPage("basscribtal-scribtalFile", folder, fileName, p);
}

bool RunScribtal(const std::string& argument)
{
    std::string folder, fileName;
    // An argument that names no file in a folder stops here with a box, and nothing is read.
    if (!scrib::SplitArgument(argument, folder, fileName)) {
        Box("Problem with the format of " + argument + "can not print file", "Error in File Format");
        return false;
    }
    Tc2FileRec rec;
    const int count = ReadTc2File(folder, fileName, rec);
    // True needs at least one target read and the page printed.
    return count > 0 && scribtalFile(folder, fileName, rec, count) == 1;
}

} // namespace scribtal
