#include "basquillopt.h"

#include "ErrorHandler.h"
#include "basEditor.h"
#include "basGeneral.h"
#include "inputlayout.h"
#include "runnames.h"

#include "kalmor/fileset.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include <algorithm>
#include <cmath>

namespace quillopt {

namespace {

constexpr const char* kFixedMark = "0.00000";   // a zero a-priori value: fixed
constexpr int kParValueColumn = 15;

// An empty line where a record line is due.
struct EmptyRecord {
    int line;
};

DatumStationEntry* findStation(Lists& l, const std::string& name)
{
    for (DatumStationEntry& s : l.Stations)
        if (s.Name == name)
            return &s;
    return nullptr;
}

DatumPointEntry* findPoint(Lists& l, const std::string& name)
{
    for (DatumPointEntry& p : l.Points)
        if (p.Name == name)
            return &p;
    return nullptr;
}

// The lines of the input file as the reader walks them.
class InputLines {
public:
    explicit InputLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    const std::string& next()
    {
        if (at_ >= lines_.size())
            plat::raise(plat::ErrInputPastEnd);
        return lines_[at_++];
    }
    // The tokens of the current line, which must hold a record.
    int record(std::vector<std::string>& t)
    {
        const int n = Tokenize(t, line());
        if (n == 0)
            throw EmptyRecord{lineNumber()};
        return n;
    }
    const std::string& line() const { return lines_.at(at_ - 1); }
    int lineNumber() const { return static_cast<int>(at_); }   // of the current line, from 1

private:
    std::vector<std::string> lines_;
    size_t at_ = 0;
};

void readStations(InputLines& in, Lists& lists)
{
    std::vector<std::string> t;
    for (;;) {
        const int n = in.record(t);
        if (t[1] == "END")
            return;
        if (n == 1 || n == 4 || n == 7) {
            DatumStationEntry s;
            s.Name = t[1];
            s.Group = "Default";
            if (n >= 4) {
                s.Z = plat::val(t[2]);
                s.X = plat::val(t[3]);
                s.Y = plat::val(t[4]);
            }
            if (n == 7) {   // given as roll, pitch, yaw
                s.Roll = plat::val(t[5]);
                s.Pitch = plat::val(t[6]);
                s.Yaw = plat::val(t[7]);
            }
            lists.Stations.push_back(s);
        }
        // The line after an entry (its a-priori line) is never looked at.
        in.next();
        in.next();
    }
}

void readPoints(InputLines& in, Lists& lists)
{
    std::vector<std::string> t;
    for (;;) {
        const int n = in.record(t);
        if (t[1] == "END")
            return;
        if (n == 1 || n == 4) {
            DatumPointEntry p;
            p.Name = t[1];
            if (n == 4) {
                p.Z = plat::val(t[2]);
                p.X = plat::val(t[3]);
                p.Y = plat::val(t[4]);
            }
            lists.Points.push_back(p);
        }
        in.next();
        in.next();
    }
}

// Flags are only ever switched on here.
template <size_t N>
void markFixed(std::array<bool, N>& flags, const std::vector<std::string>& t, const int (&order)[3])
{
    for (int k = 0; k < 3; ++k)
        if (t[5 + k] == kFixedMark)
            flags[order[k]] = true;
}

void readFixed(InputLines& in, Lists& lists)
{
    static const int kCoords[3] = {kZ, kX, kY};
    static const int kAngles[3] = {kRoll, kPitch, kYaw};
    std::vector<std::string> t;
    in.next();
    for (;;) {
        int n = in.record(t);
        if (t[1] == "END")
            return;
        lists.HasFixed = true;
        if (DatumStationEntry* s = findStation(lists, t[1])) {
            const bool taken = n == 7;
            if (taken)
                markFixed(s->Flag, t, kCoords);
            in.next();
            n = in.record(t);
            if (t[1] == s->Name) {
                if (n == 7)
                    markFixed(s->Flag, t, kAngles);
                in.next();
            }
            if (taken)
                continue;
            n = in.record(t);
            // The section's end is never passed over as a name.
            if (t[1] == "END")
                return;
        }
        if (DatumPointEntry* p = findPoint(lists, t[1])) {
            if (n == 7)
                markFixed(p->Flag, t, kCoords);
        }
        in.next();
    }
}

// From the title line to the fixed section's title line, which is then the
// current line; the stations and points on the way go into the lists.
void walkToFixed(InputLines& in, Lists& lists)
{
    std::vector<std::string> t;
    in.next();   // the title line
    for (int header = 0; header < 4;) {
        if (Tokenize(t, in.next()) > 0 &&
            (t[1] == "PROJECT" || t[1] == "TASK" || t[1] == "DATE" || t[1] == "LISTING"))
            ++header;
    }
    while (Tokenize(t, in.next()) == 0) {
    }
    in.next();   // after the stations' title line
    readStations(in, lists);
    in.next();   // the points' title line
    in.next();
    readPoints(in, lists);
    while (!(Tokenize(t, in.next()) > 0 && t[1] == "CONTROL")) {
    }
    in.next();   // the fixed section's title line
}

// A fixed line in the input-file layouts: a flag on holds its value (mark
// 0), off leaves it free.
std::string fixedLine(const std::string& name, double a, double b, double c, bool m1, bool m2, bool m3)
{
    auto mark = [](bool fixed) { return fixed ? 0.0 : inputlayout::kFreeMark; };
    return inputlayout::fixedLine(inputlayout::capture(), {name, {a, b, c}, {mark(m1), mark(m2), mark(m3)}, {}});
}

std::string keywordLine(const std::string& keyword, const std::string& value)
{
    std::string l = keyword;
    PlaceAt(l, kParValueColumn, value);
    return l;
}

std::string setLine(const std::string& keyword, const std::string& value)
{
    std::string l;
    PlaceAt(l, 3, keyword);
    PlaceAt(l, 11, value);
    return l;
}

bool anyOf(const DatumStationEntry& s)
{
    for (bool f : s.Flag)
        if (f)
            return true;
    return false;
}

bool anyOf(const DatumPointEntry& p) { return p.Flag[kZ] || p.Flag[kX] || p.Flag[kY]; }

void exclamation(const std::string& text, const std::string& title)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, plat::Icon::Exclamation);
}

} // namespace

bool ReadInputFile(const std::string& Folder, const std::string& FileName, Lists& lists, std::string* problem)
{
    if (!FileExists(Folder + FileName)) {
        plat::ui().msgBox("File " + Folder + FileName + " does not exist!", "File Not Found", plat::Buttons::OK,
                          plat::Icon::Critical);
        return false;
    }
    lists.Stations.clear();
    lists.Points.clear();
    lists.HasFixed = false;
    InputLines in(plat::readLines(Folder + FileName));
    try {
        walkToFixed(in, lists);
        readFixed(in, lists);
    } catch (const EmptyRecord& e) {
        if (problem)
            *problem = "Line " + std::to_string(e.line) + ": a record was expected, the line is empty.";
        return false;
    }
    return true;
}

bool RewriteFixedSection(const std::string& Folder, const std::string& FileName, const Lists& lists, bool optFix)
{
    std::vector<std::string> out;
    if (!FixedSectionLines(Folder, FileName, lists, optFix, out))
        return false;
    // Through a temporary file that replaces the input file when complete.
    return Step("basquillopt-RewriteFixedSection", [&] { plat::writeLines(Folder + FileName, out); }) ==
           StepOutcome::Done;
}

bool FixedSectionLines(const std::string& Folder, const std::string& FileName, const Lists& lists, bool optFix,
                       std::vector<std::string>& result)
{
    const std::string path = Folder + FileName;
    bool written = false;
    const StepOutcome outcome = Step("basquillopt-RewriteFixedSection", [&] {
        const std::vector<std::string> lines = plat::readLines(path);
        // The section is found as the reader finds it, never by a line
        // that only looks like its title (a station named "FIXED1").
        size_t f = 0;
        try {
            InputLines in(lines);
            Lists seen;
            walkToFixed(in, seen);
            f = static_cast<size_t>(in.lineNumber() - 1);
        } catch (const EmptyRecord&) {
            return;   // no section to rewrite: the file stays as it is
        } catch (const plat::RtError& e) {
            if (e.number() != plat::ErrInputPastEnd)
                throw;
            return;
        }
        if (plat::upper(lines[f].substr(0, 5)) != "FIXED")
            return;
        std::vector<std::string> t;
        size_t e = f + 1;
        while (e < lines.size() && !(Tokenize(t, lines[e]) > 0 && t[1] == "END"))
            ++e;
        if (e >= lines.size())
            return;
        std::vector<std::string> out(lines.begin(), lines.begin() + f + 1);
        if (optFix) {
            for (const DatumStationEntry& s : lists.Stations) {
                if (!anyOf(s))
                    continue;
                out.push_back(fixedLine(s.Name, s.Z, s.X, s.Y, s.Flag[kZ], s.Flag[kX], s.Flag[kY]));
                out.push_back(
                    fixedLine(s.Name, s.Yaw, s.Pitch, s.Roll, s.Flag[kRoll], s.Flag[kPitch], s.Flag[kYaw]));
            }
            for (const DatumPointEntry& p : lists.Points)
                if (anyOf(p))
                    out.push_back(fixedLine(p.Name, p.Z, p.X, p.Y, p.Flag[kZ], p.Flag[kX], p.Flag[kY]));
        }
        out.insert(out.end(), lines.begin() + e, lines.end());
        result = std::move(out);
        written = true;
    });
    return outcome == StepOutcome::Done && written;
}

std::vector<std::string> ParFileLines(const Lists& lists, const Controls& form)
{
    std::vector<std::string> out;
    out.push_back(keywordLine("Itermax", form.txtIteration));
    out.push_back(keywordLine("Valstop", form.txtValStop));
    out.push_back(keywordLine("Dimension", std::to_string(form.imcDimension)));
    if (form.chkEarthModel) {
        out.push_back("Model");
        out.push_back(keywordLine("coord", form.optCartesian ? "1" : "2"));
        out.push_back(keywordLine("radius", form.txtRadius));
        out.push_back(keywordLine("x1O", form.txtZbias));
        out.push_back(keywordLine("x2O", form.txtXbias));
        out.push_back(keywordLine("x3O", form.txtYbias));
        out.push_back(keywordLine("hO", form.txtHeight));
        out.push_back("End");
    }
    if (form.optFree) {
        out.push_back("Not in Datum");
        auto datum = [&](const std::string& name, bool z, bool x, bool y) {
            std::string l = name;
            PlaceAt(l, 12, z ? "1" : "0");
            PlaceAt(l, 14, x ? "1" : "0");
            PlaceAt(l, 16, y ? "1" : "0");
            out.push_back(l);
        };
        for (const DatumStationEntry& s : lists.Stations)
            datum(s.Name, s.Flag[kZ], s.Flag[kX], s.Flag[kY]);
        for (const DatumPointEntry& p : lists.Points)
            datum(p.Name, p.Flag[kZ], p.Flag[kX], p.Flag[kY]);
        out.push_back("End");
    }
    // The sets a file held are written back although the editor neither
    // shows nor changes them; the "Def" form goes with them.
    const char* def = nullptr;
    if (!form.chkIndividual) {
        if (form.scaleOffset == ScaleOffset::Scale)
            def = "Def2";
        else if (form.scaleOffset == ScaleOffset::Offset)
            def = "Def1";
        else if (form.scaleOffset == ScaleOffset::Both)
            def = "Def3";
    }
    if (def || !lists.Groups.empty()) {
        out.push_back("Tacheo");
        if (def)
            out.push_back(def);
        for (const StationGroupEntry& g : lists.Groups) {
            out.push_back("Set");
            out.push_back(setLine("ID", g.Name));
            out.push_back(setLine("offset", g.Offset ? "i" : "u"));
            out.push_back(setLine("k", g.Scale ? "i" : "u"));
            for (const DatumStationEntry& s : lists.Stations)
                if (s.Group == g.Name)
                    out.push_back(setLine("Station", s.Name));
            out.push_back("End");
        }
        out.push_back("End");
    }
    return out;
}

bool WriteParFile(const std::string& Folder, const std::string& ParFileName, const Lists& lists,
                  const Controls& form)
{
    return Step("basquillopt-WriteParFile", [&] {
               plat::writeLines(Folder + ParFileName, ParFileLines(lists, form));
           }) == StepOutcome::Done;
}

namespace {

// The parameter file's lines as the reader walks them, each split into its
// upper-cased words (t[1] the first).
class ParLines {
public:
    explicit ParLines(const std::vector<std::string>& lines) : lines_(lines) {}
    // The next line; false when the file has ended.
    bool next()
    {
        if (i_ >= lines_.size())
            return false;
        n = Tokenize(t, lines_[i_++]);
        return true;
    }
    bool is(const char* word) const { return n > 0 && t[1] == word; }
    bool end() const { return is("END"); }

    std::vector<std::string> t;
    int n = 0;

private:
    const std::vector<std::string>& lines_;
    size_t i_ = 0;
};

// A block opens on the line after its keyword; a blank line there leaves
// the block unread, its lines taken as keywords. The block then runs to
// its END; `take` sees each line of it. False when the file ends first.
template <class F>
bool eachBlockLine(ParLines& in, F take, bool* opened = nullptr)
{
    if (!in.next())
        return false;
    if (in.n == 0)
        return true;
    if (opened)
        *opened = true;
    while (!in.end()) {
        take();
        if (!in.next())
            return false;
    }
    return true;
}

// An opened block turns the earth model on, even an empty one.
bool readModel(ParLines& in, ParRecords& r)
{
    bool opened = false;
    const bool complete = eachBlockLine(
        in,
        [&] {
            if (in.n < 2)
                return;
            const std::string& k = in.t[1];
            const std::string& v = in.t[2];
            if (k == "COORD" && plat::val(v) == 2)
                ++r.mixed;
            else if (k == "RADIUS")
                r.radius = v;
            else if (k == "X1O")
                r.x1O = v;
            else if (k == "X2O")
                r.x2O = v;
            else if (k == "X3O")
                r.x3O = v;
            else if (k == "HO")
                r.hO = v;
        },
        &opened);
    r.model = r.model || opened;
    return complete;
}

bool readDatum(ParLines& in, ParRecords& r)
{
    return eachBlockLine(in, [&] {
        if (in.n >= 4)
            r.notInDatum.push_back({in.t[1], {in.t[2] == "1", in.t[3] == "1", in.t[4] == "1"}});
    });
}

// A set's lines by position: ID, offset, k, then its stations to END. A
// line out of its place is passed over; offset and k without a group
// before them change nothing.
bool readSet(ParLines& in, ParRecords& r)
{
    auto mark = [&](const char* key, bool StationGroupEntry::*field) {
        if (in.n == 2 && in.t[1] == key && !r.groups.empty() && (in.t[2] == "U" || in.t[2] == "I"))
            r.groups.back().*field = in.t[2] == "I";
    };
    if (!in.next())
        return false;
    if (in.n == 2 && in.t[1] == "ID")
        r.groups.push_back({in.t[2], false, false});
    if (!in.next())
        return false;
    mark("OFFSET", &StationGroupEntry::Offset);
    if (!in.next())
        return false;
    mark("K", &StationGroupEntry::Scale);
    if (!in.next())
        return false;
    while (in.n == 0 || in.t[1] != "END") {
        if (in.n == 2 && in.t[1] == "STATION" && !r.groups.empty())
            r.members.push_back({r.groups.size() - 1, in.t[2]});
        if (!in.next())
            return false;
    }
    return true;
}

bool readTacheo(ParLines& in, ParRecords& r)
{
    bool setComplete = true;
    const bool complete = eachBlockLine(in, [&] {
        if (in.is("DEF1"))
            r.ties = ScaleOffset::Offset;
        if (in.is("DEF2"))
            r.ties = ScaleOffset::Scale;
        if (in.is("DEF3"))
            r.ties = ScaleOffset::Both;
        if (in.is("SET"))
            setComplete = readSet(in, r);
    });
    return setComplete && complete;
}

} // namespace

ParRecords ReadParRecords(const std::vector<std::string>& lines, bool hasFixed)
{
    ParRecords r;
    ParLines in(lines);
    while (r.complete && in.next()) {
        if (in.n == 0)
            continue;
        const std::string key = in.t[1];
        if (in.n < 2 && (key == "ITERMAX" || key == "VALSTOP" || key == "DIMENSION"))
            continue;   // a keyword without its value is passed over
        if (key == "ITERMAX") {
            r.itermax.push_back(in.t[2]);
        } else if (key == "VALSTOP") {
            r.valstop = in.t[2];
        } else if (key == "DIMENSION") {
            const long index = std::lround(plat::val(in.t[2]));
            if (index >= 1 && index <= 3)
                r.dimension = static_cast<int>(index);
        } else if (key == "MODEL") {
            r.complete = readModel(in, r);
        } else if (key == "NOT" && !hasFixed) {
            // With fixed coordinates the block is not interpreted; its
            // lines meet no keyword.
            r.complete = readDatum(in, r);
        } else if (key == "TACHEO") {
            r.complete = readTacheo(in, r);
        }
    }
    return r;
}

void FillFromParRecords(const ParRecords& r, Lists& lists, frmquilloptState& form, bool& AnyNotInDatum)
{
    Controls& c = form.controls;
    for (const std::string& text : r.itermax) {
        c.txtIteration = text;
        const long count = std::lround(plat::val(text));
        // A count the scroll bar cannot take leaves it where it is.
        if (count >= 1 && count <= 100)
            form.vsbIteration_Change(static_cast<int>(-count));
    }
    if (r.valstop)
        c.txtValStop = *r.valstop;
    if (r.dimension)
        form.SetDimension(r.dimension);
    if (r.model)
        form.chkEarthModel_Click(true);
    for (int k = 0; k < r.mixed; ++k)
        form.optMixed_Click();
    const std::pair<const std::optional<std::string>*, std::string*> model[] = {
        {&r.radius, &c.txtRadius}, {&r.x1O, &c.txtZbias}, {&r.x2O, &c.txtXbias},
        {&r.x3O, &c.txtYbias},     {&r.hO, &c.txtHeight}};
    for (const auto& [value, control] : model)
        if (*value)
            *control = **value;
    for (const ParRecords::Datum& d : r.notInDatum) {
        // Points first: a name shared with a station sets the point's.
        bool* flags = nullptr;
        if (DatumPointEntry* p = findPoint(lists, d.name))
            flags = p->Flag.data();
        else if (DatumStationEntry* s = findStation(lists, d.name))
            flags = s->Flag.data();
        if (flags)
            for (int k = 0; k < 3; ++k) {
                flags[k] = d.flags[static_cast<size_t>(k)];
                AnyNotInDatum = AnyNotInDatum || flags[k];
            }
    }
    if (r.ties)
        form.SetScaleOffset(*r.ties);
    lists.Groups = r.groups;
    for (const auto& [group, name] : r.members)
        for (DatumStationEntry& s : lists.Stations)
            if (plat::upper(s.Name) == name) {
                s.Group = lists.Groups[group].Name;
                break;
            }
}

bool ReadParFile(const std::string& Folder, const std::string& ParFileName, Lists& lists, frmquilloptState& form,
                 bool& AnyNotInDatum)
{
    AnyNotInDatum = false;
    const ParRecords r = ReadParRecords(plat::readLines(Folder + ParFileName), lists.HasFixed);
    FillFromParRecords(r, lists, form, AnyNotInDatum);
    return r.complete;
}

std::string ParFileNameFor(const std::string& FileName)
{
    return runname(FileName.c_str(), ".PAR");
}

void frmquilloptState::Form_Load(const std::string& InputPath)
{
    SplitInputPath(InputPath, Folder, FileName);
    ParFileName = ParFileNameFor(FileName);
    // A change of the input and its parameter file cut short is finished
    // (or dropped) before either is read.
    plat::settleFileSet(Folder);
    std::string problem;
    if (!ReadInputFile(Folder, FileName, lists, &problem)) {
        std::string text = "Error reading input file " + Folder + FileName + ".  Can not setup Par file";
        if (!problem.empty())
            text += "\r\n" + problem;
        exclamation(text, "Input File Error");
        return;
    }
    lblFileNameTitle = "Par File = " + Folder + ParFileName;
    Controls& c = controls;
    c.txtIteration = "10";
    vsbIteration_Change(-10);
    c.txtValStop = "0.00001";
    optCartesian_Click();
    c.txtRadius = "6372508.025";
    c.txtZbias = c.txtXbias = c.txtYbias = "0.00000";
    c.txtHeight = "65.98600";
    dimensionItems = true;
    SetDimension(lists.Stations.empty() ? 1 : 3);
    chkIndividual_Click(false);
    SetScaleOffset(ScaleOffset::None);
    chkEarthModel_Click(false);
    SetGridHeaders();
    if (lists.HasFixed)
        optFix_Click();
    else
        optFree_Click();
    auto allCoordinates = [&] {
        for (DatumStationEntry& s : lists.Stations)
            s.Flag[kZ] = s.Flag[kX] = s.Flag[kY] = true;
        for (DatumPointEntry& p : lists.Points)
            p.Flag[kZ] = p.Flag[kX] = p.Flag[kY] = true;
    };
    if (FileExists(Folder + ParFileName)) {
        bool anyNotInDatum = false;
        if (!ReadParFile(Folder, ParFileName, lists, *this, anyNotInDatum))
            exclamation("Error reading " + Folder + ParFileName + ".  Some values may not be accurate.",
                        "Error in Par File");
        else if (!anyNotInDatum && !lists.HasFixed)
            allCoordinates();
    } else {
        fileLabelRed = true;
        if (!lists.HasFixed)
            allCoordinates();
    }
    loaded = true;
}

void frmquilloptState::SetGridHeaders()
{
    if (controls.optFree) {
        stationHeaders = {"Station", "Use Z", "Use X", "Use Y", "N/A Yaw", "N/A Pitch", "N/A Roll"};
        pointHeaders = {"Point", "Use Z", "Use X", "Use Y"};
    } else {
        stationHeaders = {"Station", "Fix Z", "Fix X", "Fix Y", "Fix Yaw", "Fix Pitch", "Fix Roll"};
        pointHeaders = {"Point", "Fix Z", "Fix X", "Fix Y"};
    }
}

void frmquilloptState::chkEarthModel_Click(bool checked)
{
    controls.chkEarthModel = checked;
    earthModelEnabled = checked;
}

void frmquilloptState::chkIndividual_Click(bool checked)
{
    if (checked) {
        controls.chkIndividual = true;
        plat::ui().msgBox("This option not yet available", "Not Available", plat::Buttons::OK,
                          plat::Icon::Information);
        chkIndividual_Click(false);   // clearing the box raises the handler again
        return;
    }
    controls.chkIndividual = false;
    scaleOptionsEnabled = true;
    scaleOffsetTabEnabled = false;
}

void frmquilloptState::optFix_Click()
{
    controls.optFree = false;
    SetGridHeaders();
}

void frmquilloptState::optFree_Click()
{
    controls.optFree = true;
    SetGridHeaders();
}

void frmquilloptState::optMixed_Click()
{
    controls.optCartesian = false;
    plat::ui().msgBox("The mixed coordinate option is for a special coordinate type used at DOLN.  If any doubts "
                      "do not use it.",
                      "Mixed Coordinates", plat::Buttons::OK, plat::Icon::Information);
}

void frmquilloptState::optCartesian_Click() { controls.optCartesian = true; }

void frmquilloptState::vsbIteration_Change(int value)
{
    value = std::clamp(value, -100, -1);
    if (value == controls.vsbIteration)
        return;   // no change, no handler
    controls.vsbIteration = value;
    controls.txtIteration = std::to_string(-value);
}

void frmquilloptState::SetDimension(int index) { controls.imcDimension = index; }

void frmquilloptState::SetScaleOffset(ScaleOffset choice) { controls.scaleOffset = choice; }

bool frmquilloptState::FlagOf(Grid grid, int row, int col) const
{
    if (grid == Grid::Stations)
        return lists.Stations.at(row - 1).Flag.at(col - 1);
    return lists.Points.at(row - 1).Flag.at(col - 1);
}

bool frmquilloptState::FlagDblClick(Grid grid, int R, int C, int RS, int CS)
{
    const bool stations = grid == Grid::Stations;
    const int count = static_cast<int>(stations ? lists.Stations.size() : lists.Points.size());
    // Under the free adjustment the angle columns are "N/A".
    const int lastCol = stations && !controls.optFree ? 6 : 3;
    if (R < 1 || R > count || C < 1 || C > lastCol)
        return false;
    auto flag = [&](int row, int col) -> bool& {
        return stations ? lists.Stations[row - 1].Flag[col - 1] : lists.Points[row - 1].Flag[col - 1];
    };
    currentRow = R;
    currentCol = C;
    if (R != RS) {
        // A column: row R decides for every record, selected or not.
        const bool v = flag(R, C);
        for (int r = 1; r <= count; ++r) {
            flag(r, C) = !v;
            currentRow = r;
        }
    } else if (C == 1 && C != CS) {
        // A row: FlagZ decides.
        const bool v = flag(R, 1);
        for (int c = 1; c <= lastCol; ++c) {
            flag(R, c) = !v;
            currentCol = c;
        }
    } else {
        flag(R, C) = !flag(R, C);
    }
    return true;
}

void frmquilloptState::cmdOk_Click()
{
    if (!loaded)
        return;   // records from an unread input file are never written
    // The fixed section and the parameter file are one change: a kill never
    // leaves the new fixed points with the old parameters.
    auto text = [](const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& l : lines)
            bytes += l + "\r\n";
        return bytes;
    };
    std::vector<plat::SetFile> files;
    std::vector<std::string> input;
    if (FixedSectionLines(Folder, FileName, lists, !controls.optFree, input))
        files.emplace_back(FileName, text(input));
    else
        exclamation("Error re-writing " + Folder + FileName + ".  Some values may not be accurate.",
                    "Error in Input File");
    files.emplace_back(ParFileName, text(ParFileLines(lists, controls)));
    if (Step("basquillopt-WriteParFile", [&] { plat::replaceFileSet(Folder, files); }) != StepOutcome::Done)
        exclamation("Error writing " + Folder + ParFileName + ".  Some values may not be accurate.",
                    "Error in Par File");
}

} // namespace quillopt
