#include "basquillopt.h"

#include "ErrorHandler.h"
#include "WriteNaming.h"
#include "basEditor.h"
#include "basGeneral.h"
#include "inputlayout.h"
#include "runinput.h"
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

// Flags are only ever switched on here: a mark of 0 holds the value, as the
// adjustment takes it.
template <size_t N>
void markFixed(std::array<bool, N>& flags, const double (&mark)[3], const int (&order)[3])
{
    for (int k = 0; k < 3; ++k)
        if (runinput::markKind(mark[k]) == runinput::MarkKind::Fixed)
            flags[order[k]] = true;
}

// The lists from the file as the adjustment reads it. Names are shown and
// written in upper case.
void fillLists(const runinput::InputFile& f, Lists& lists)
{
    for (const runinput::PointEntry& e : f.stations) {
        DatumStationEntry s;
        s.Name = plat::upper(e.name);
        s.Group = "Default";
        s.HasCoords = e.hasCoords;
        s.HasRotation = e.hasRotation;
        if (e.hasCoords) {
            s.Z = e.x[0];
            s.X = e.x[1];
            s.Y = e.x[2];
        }
        if (e.hasRotation) {   // given as roll, pitch, yaw
            s.Roll = e.rot[0];
            s.Pitch = e.rot[1];
            s.Yaw = e.rot[2];
        }
        lists.Stations.push_back(s);
    }
    for (const runinput::PointEntry& e : f.points) {
        DatumPointEntry p;
        p.Name = plat::upper(e.name);
        p.HasCoords = e.hasCoords;
        if (e.hasCoords) {
            p.Z = e.x[0];
            p.X = e.x[1];
            p.Y = e.x[2];
        }
        lists.Points.push_back(p);
    }
    static const int kCoords[3] = {kZ, kX, kY};
    static const int kAngles[3] = {kRoll, kPitch, kYaw};
    lists.HasFixed = !f.fixed.empty();
    for (const runinput::FixedEntry& e : f.fixed) {
        const std::string name = plat::upper(e.name);
        if (DatumStationEntry* s = findStation(lists, name)) {
            markFixed(s->Flag, e.mark, kCoords);
            if (e.hasRotation)
                markFixed(s->Flag, e.rotMark, kAngles);
        } else if (DatumPointEntry* p = findPoint(lists, name)) {
            markFixed(p->Flag, e.mark, kCoords);
        }
    }
}

// The file as the adjustment reads it; false, with the reader's message in
// `problem`, when the adjustment would refuse it.
bool readAsTheAdjustment(const std::string& path, const std::vector<std::string>& lines, runinput::InputFile& f,
                         std::string* problem)
{
    try {
        f = runinput::parseInputFile(path, lines);
        return true;
    } catch (const runinput::ReadError& e) {
        if (problem)
            *problem = e.what();
        return false;
    }
}

bool isLine(const std::string& line, const char* text)
{
    size_t a = line.find_first_not_of(" \t");
    size_t b = line.find_last_not_of(" \t");
    return a != std::string::npos && plat::upper(line.substr(a, b - a + 1)) == plat::upper(text);
}

bool anyOf(const DatumStationEntry& s)
{
    for (bool f : s.Flag)
        if (f)
            return true;
    return false;
}

bool anyOf(const DatumPointEntry& p) { return p.Flag[kZ] || p.Flag[kX] || p.Flag[kY]; }

// A fixed line's record: a flag on holds its value (mark 0), off leaves it
// free.
inputlayout::Fixed fixedRecord(const std::string& name, double a, double b, double c, bool m1, bool m2, bool m3)
{
    auto mark = [](bool fixed) { return fixed ? 0.0 : inputlayout::kFreeMark; };
    return {name, {a, b, c}, {mark(m1), mark(m2), mark(m3)}, {}};
}

// The fixed lines' records the lists give, each with the grid columns of
// its three values, in the order the section is written.
struct FixedOfList {
    inputlayout::Fixed record;
    const char* kind;
    const char* columns[3];
};

std::vector<FixedOfList> fixedRecords(const Lists& lists)
{
    std::vector<FixedOfList> out;
    for (const DatumStationEntry& s : lists.Stations) {
        if (!anyOf(s))
            continue;
        out.push_back(
            {fixedRecord(s.Name, s.Z, s.X, s.Y, s.Flag[kZ], s.Flag[kX], s.Flag[kY]), "station", {"Z", "X", "Y"}});
        out.push_back({fixedRecord(s.Name, s.Yaw, s.Pitch, s.Roll, s.Flag[kRoll], s.Flag[kPitch], s.Flag[kYaw]),
                       "station",
                       {"Yaw", "Pitch", "Roll"}});
    }
    for (const DatumPointEntry& p : lists.Points)
        if (anyOf(p))
            out.push_back(
                {fixedRecord(p.Name, p.Z, p.X, p.Y, p.Flag[kZ], p.Flag[kX], p.Flag[kY]), "point", {"Z", "X", "Y"}});
    return out;
}

void exclamation(const std::string& text, const std::string& title)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, plat::Icon::Exclamation);
}

// The flags of a station or point whose values the input file does not
// give; `clear` switches them off. True when there was one.
bool unknownFlags(DatumStationEntry& s, bool clear)
{
    bool any = false;
    for (int k = 0; k < 6; ++k) {
        const bool known = k <= kY ? s.HasCoords : s.HasRotation;
        if (s.Flag[k] && !known) {
            any = true;
            if (clear)
                s.Flag[k] = false;
        }
    }
    return any;
}

bool unknownFlags(DatumPointEntry& p, bool clear)
{
    const bool any = !p.HasCoords && anyOf(p);
    if (any && clear)
        p.Flag = {};
    return any;
}

std::vector<std::string> unknownNames(Lists& lists, bool clear)
{
    std::vector<std::string> names;
    for (DatumStationEntry& s : lists.Stations)
        if (unknownFlags(s, clear))
            names.push_back(s.Name);
    for (DatumPointEntry& p : lists.Points)
        if (unknownFlags(p, clear))
            names.push_back(p.Name);
    return names;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

} // namespace

std::vector<std::string> FixedWithoutValues(const Lists& lists)
{
    Lists copy = lists;
    return unknownNames(copy, false);
}

std::vector<std::string> FreeWhatIsNotKnown(Lists& lists) { return unknownNames(lists, true); }

std::string ValueNoFixedLineHolds(const Lists& lists)
{
    for (const FixedOfList& x : fixedRecords(lists)) {
        const std::optional<int> k = inputlayout::fixedFieldBeyond(inputlayout::capture(), x.record);
        if (!k)
            continue;
        const double value = *k < 3 ? x.record.x[*k] : x.record.mark[*k - 3];
        return std::string("The ") + x.columns[*k % 3] + " value of " + x.kind + " " + x.record.name + " (" +
               inputlayout::fixed(value, 5, inputlayout::Rounding::Decimal) +
               ") cannot be held in the input file's fixed line: the adjustment reads values below " +
               inputlayout::fixed(inputlayout::kLargestValue, 0, inputlayout::Rounding::Decimal) + " in magnitude.";
    }
    return {};
}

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
    const std::string path = Folder + FileName;
    runinput::InputFile f;
    // Loaded as an editor's file: saved later only in the place of this one.
    if (!readAsTheAdjustment(path, plat::readLinesToEdit(path), f, problem))
        return false;
    fillLists(f, lists);
    return true;
}

bool RewriteFixedSection(const std::string& Folder, const std::string& FileName, const Lists& lists, bool optFix)
{
    std::vector<std::string> out;
    if (!FixedSectionLines(Folder, FileName, lists, optFix, out))
        return false;
    // Through a temporary file that replaces the input file when complete.
    return Step("basquillopt-RewriteFixedSection", [&] {
               WriteNaming(Folder + FileName, [&] { plat::saveEditedLines(Folder + FileName, out); });
           }) == StepOutcome::Done;
}

bool FixedSectionLines(const std::string& Folder, const std::string& FileName, const Lists& lists, bool optFix,
                       std::vector<std::string>& result)
{
    const std::string path = Folder + FileName;
    bool written = false;
    const StepOutcome outcome = Step("basquillopt-RewriteFixedSection", [&] {
        const std::vector<std::string> lines = plat::readLines(path);
        // Only a file the adjustment reads is rewritten; its section is then
        // the one heading of that name and runs to the next END.
        runinput::InputFile read;
        if (!readAsTheAdjustment(path, lines, read, nullptr))
            return;
        size_t f = 0;
        while (f < lines.size() && !isLine(lines[f], inputlayout::kFixed))
            ++f;
        size_t e = f + 1;
        while (e < lines.size() && !isLine(lines[e], inputlayout::kEnd))
            ++e;
        if (e >= lines.size())
            return;
        std::vector<std::string> out(lines.begin(), lines.begin() + f + 1);
        if (optFix) {
            // A line the adjustment would refuse is never written.
            if (!ValueNoFixedLineHolds(lists).empty())
                return;
            for (const FixedOfList& x : fixedRecords(lists))
                out.push_back(inputlayout::fixedLine(inputlayout::capture(), x.record));
        }
        out.insert(out.end(), lines.begin() + e, lines.end());
        result = std::move(out);
        written = true;
    });
    return outcome == StepOutcome::Done && written;
}

namespace {

// The records the form's boxes make: the iteration count, the stop value,
// the dimension and the earth model.
inputlayout::Parameters BoxRecords(const Controls& form)
{
    inputlayout::Parameters p;
    p.itermax = form.txtIteration;
    p.valstop = form.txtValStop;
    p.dimension = form.imcDimension;
    p.model = form.chkEarthModel;
    p.earth = {!form.optCartesian, form.txtRadius, form.txtZbias, form.txtXbias, form.txtYbias, form.txtHeight};
    return p;
}

} // namespace

inputlayout::Parameters ParFileRecords(const Lists& lists, const Controls& form)
{
    namespace il = inputlayout;
    il::Parameters p = BoxRecords(form);
    p.datumBlock = form.optFree;
    if (form.optFree) {
        for (const DatumStationEntry& s : lists.Stations)
            p.notInDatum.push_back({s.Name, {s.Flag[kZ], s.Flag[kX], s.Flag[kY]}});
        for (const DatumPointEntry& pt : lists.Points)
            p.notInDatum.push_back({pt.Name, {pt.Flag[kZ], pt.Flag[kX], pt.Flag[kY]}});
    }
    if (!form.chkIndividual) {
        if (form.scaleOffset == ScaleOffset::Scale)
            p.ties = il::Ties::Scale;
        else if (form.scaleOffset == ScaleOffset::Offset)
            p.ties = il::Ties::Offset;
        else if (form.scaleOffset == ScaleOffset::Both)
            p.ties = il::Ties::Both;
    }
    // The sets a file held are written back although the editor neither
    // shows nor changes them.
    for (const StationGroupEntry& g : lists.Groups) {
        il::StationSet set{g.Name, g.Offset, g.Scale, {}};
        for (const DatumStationEntry& s : lists.Stations)
            if (s.Group == g.Name)
                set.stations.push_back(s.Name);
        p.sets.push_back(std::move(set));
    }
    return p;
}

std::vector<std::string> ParFileLines(const Lists& lists, const Controls& form)
{
    return inputlayout::parameterLines(ParFileRecords(lists, form));
}

bool WriteParFile(const std::string& Folder, const std::string& ParFileName, const Lists& lists,
                  const Controls& form)
{
    return Step("basquillopt-WriteParFile", [&] {
               const std::vector<std::string> lines = ParFileLines(lists, form);
               WriteNaming(Folder + ParFileName, [&] { plat::saveEditedLines(Folder + ParFileName, lines); });
           }) == StepOutcome::Done;
}

namespace {

using runinput::GivenLines;

namespace par = inputlayout::par;

// What each line's words mean to the editor: the words are taken in upper
// case, a value as typed; a line short of its words, or of another
// keyword, is passed over.
class ParTaker : public runinput::LenientParSink {
public:
    explicit ParTaker(ParRecords& r) : r_(r) {}

    // An opened block turns the earth model on, even an empty one.
    void opened(runinput::ParPlace block) override
    {
        if (block == runinput::ParPlace::Model)
            r_.model = true;
    }

    void line(runinput::ParPlace place, const std::vector<std::string_view>& words) override
    {
        t_.clear();
        for (std::string_view w : words)
            t_.push_back(plat::upper(std::string(w)));
        using P = runinput::ParPlace;
        switch (place) {
        case P::Top: top(); break;
        case P::Model: model(); break;
        case P::Datum:
            if (t_.size() >= 4)
                r_.notInDatum.push_back({t_[0], {t_[1] == "1", t_[2] == "1", t_[3] == "1"}});
            break;
        case P::Tacheo:
            if (is(par::kDef1))
                r_.ties = ScaleOffset::Offset;
            else if (is(par::kDef2))
                r_.ties = ScaleOffset::Scale;
            else if (is(par::kDef3))
                r_.ties = ScaleOffset::Both;
            break;
        // A set's lines by position: a line out of its place is passed over;
        // offset and k without a group before them change nothing.
        case P::SetId:
            if (pair(par::kId))
                r_.groups.push_back({t_[1], false, false});
            break;
        case P::SetOffset: mark(par::kOffset, &StationGroupEntry::Offset); break;
        case P::SetK: mark(par::kK, &StationGroupEntry::Scale); break;
        case P::SetStation:
            if (pair(par::kStation) && !r_.groups.empty())
                r_.members.push_back({r_.groups.size() - 1, t_[1]});
            break;
        }
    }

private:
    bool is(std::string_view keyword) const { return !t_.empty() && inputlayout::isParKeyword(t_[0], keyword); }
    bool pair(std::string_view keyword) const { return t_.size() == 2 && inputlayout::isParKeyword(t_[0], keyword); }

    void top()
    {
        if (t_.size() < 2)
            return;   // a keyword without its value is passed over
        const std::string& value = t_[1];
        if (is(par::kItermax)) {
            r_.itermax.push_back(value);
        } else if (is(par::kValstop)) {
            r_.valstop = value;
        } else if (is(par::kDimension)) {
            const long index = std::lround(plat::val(value));
            if (index >= 1 && index <= 3)
                r_.dimension = static_cast<int>(index);
        }
    }

    void model()
    {
        if (t_.size() < 2)
            return;
        const std::string& v = t_[1];
        if (is(par::kCoord) && plat::val(v) == 2)
            ++r_.mixed;
        else if (is(par::kRadius))
            r_.radius = v;
        else if (is(par::kX1O))
            r_.x1O = v;
        else if (is(par::kX2O))
            r_.x2O = v;
        else if (is(par::kX3O))
            r_.x3O = v;
        else if (is(par::kHO))
            r_.hO = v;
    }

    void mark(std::string_view key, bool StationGroupEntry::*field)
    {
        if (pair(key) && !r_.groups.empty() && (t_[1] == "U" || t_[1] == "I"))
            r_.groups.back().*field = t_[1] == "I";
    }

    ParRecords& r_;
    std::vector<std::string> t_;
};

} // namespace

ParRecords ReadParRecords(const std::vector<std::string>& lines, bool hasFixed)
{
    ParRecords r;
    GivenLines in(lines);
    ParTaker taker(r);
    // With fixed coordinates the datum block is not read as one: its lines
    // meet no keyword.
    try {
        runinput::readLenientPar(in, taker, !hasFixed);
    } catch (const runinput::LenientStop& stop) {
        // Too many words on a line stops the reading with run-time error 9,
        // as the editor's splitting always did.
        if (stop.why() != runinput::LenientStop::Why::FileEnds)
            plat::raise(plat::ErrSubscript);
        r.complete = false;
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
    const ParRecords r = ReadParRecords(plat::readLinesToEdit(Folder + ParFileName), lists.HasFixed);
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
    // The file's own fixed lines are shown as they stand: OK names any that
    // lacks its values rather than dropping it unseen.
    controls.optFree = !lists.HasFixed;
    SetGridHeaders();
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
    loadedLists_ = lists;
    loadedControls_ = controls;
}

bool frmquilloptState::HasChanges() const
{
    return loaded && (lists != loadedLists_ || controls != loadedControls_);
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
    const std::vector<std::string> cleared = FreeWhatIsNotKnown(lists);
    if (!cleared.empty())
        plat::ui().msgBox("A fixed point keeps the coordinates the input file gives it.  These have none and are "
                          "left free: " +
                              joined(cleared) + ".",
                          "Fixed Coordinates", plat::Buttons::OK, plat::Icon::Information);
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

namespace {

// Each box the file takes a number from, by the title the user reads, with
// the line of the parameter file it makes (parameterLines: Itermax,
// Valstop, Dimension, then Model, coord, radius, x1O, x2O, x3O, hO).
struct NumberBox {
    const char* title;
    std::string Controls::*text;
    int line;
    bool whole = false;
};
constexpr NumberBox kNumberBoxes[] = {{"Maximum Iterations", &Controls::txtIteration, 1, true},
                                      {"Val Stop", &Controls::txtValStop, 2},
                                      {"Earth Radius", &Controls::txtRadius, 6},
                                      {"Z Bias", &Controls::txtZbias, 7},
                                      {"X Bias", &Controls::txtXbias, 8},
                                      {"Y Bias", &Controls::txtYbias, 9},
                                      {"Height", &Controls::txtHeight, 10}};

bool boxWritten(const Controls& form, const NumberBox& box)
{
    return form.chkEarthModel || box.line <= 2;
}

// A box's number as the file keeps it, by the box's rule.
std::optional<std::string> boxNumber(const Controls& form, const NumberBox& box)
{
    const std::string typed = plat::latin1ToUtf8(form.*box.text);
    // A whole number of any size: the run's reader names what it takes.
    return box.whole ? plat::wholeNumberDigits(typed) : plat::numberFieldText(typed);
}

} // namespace

std::string ValueTheRunRefuses(const Controls& form)
{
    // Each box's whole text as the desktop writes numbers, as the file keeps it.
    Controls kept = form;
    for (const NumberBox& box : kNumberBoxes) {
        if (!boxWritten(form, box))
            continue;
        const std::optional<std::string> number = boxNumber(form, box);
        if (!number && box.whole)
            return plat::wholeNumberRefusedText(box.title, form.*box.text, "");
        if (!number)
            return std::string("The ") + box.title + " \"" + form.*box.text + "\" is not a number.";
        kept.*box.text = *number;
    }
    // The limits are the run's own: its reader takes the lines these boxes
    // make, as it will take the file; a refusal names the box.
    try {
        runinput::parseParFile("the parameter file", inputlayout::parameterLines(BoxRecords(kept)));
    } catch (const runinput::ReadError& e) {
        std::string takes = e.expected();
        takes = takes.substr(0, takes.find(" after \""));
        for (const NumberBox& box : kNumberBoxes)
            if (boxWritten(form, box) && box.line == e.line())
                return std::string("The ") + box.title + " \"" + form.*box.text + "\" is refused: the run takes " +
                       takes + ".";
        return std::string(e.what()) + ".";
    }
    return {};
}

void KeepNumbersAsFilesDo(Controls& form)
{
    for (const NumberBox& box : kNumberBoxes)
        if (const auto number = boxNumber(form, box))
            form.*box.text = *number;
}

bool frmquilloptState::cmdOk_Click()
{
    if (!loaded)
        return true;   // records from an unread input file are never written
    if (const std::string refused = ValueTheRunRefuses(controls); !refused.empty()) {
        exclamation(refused + "  Nothing was saved.", plat::kNumberRefusedTitle);
        return false;
    }
    KeepNumbersAsFilesDo(controls);
    if (!controls.optFree) {
        // A fixed line without known values would hold the point at zero.
        const std::vector<std::string> unknown = FixedWithoutValues(lists);
        if (!unknown.empty()) {
            exclamation("These points are marked fixed but the input file gives no coordinates (or orientation) "
                        "for them: " +
                            joined(unknown) + ".  Clear their marks or give their values.  Nothing was saved.",
                        "No Coordinates to Fix");
            return false;
        }
        if (const std::string beyond = ValueNoFixedLineHolds(lists); !beyond.empty()) {
            exclamation(beyond + "  Nothing was saved.", kValueBeyondTitle);
            return false;
        }
    }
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
    std::string names;
    for (const auto& f : files)
        names += (names.empty() ? "" : ", ") + Folder + f.first;
    if (Step("basquillopt-WriteParFile", [&] { WriteNaming(names, [&] { plat::replaceFileSet(Folder, files); }); }) !=
        StepOutcome::Done)
        exclamation("Error writing " + Folder + ParFileName + ".  Some values may not be accurate.",
                    "Error in Par File");
    return true;
}

} // namespace quillopt
