/*
 * Copies a zemoMDIClient document's settings into the working values and display texts of six
 * settings dialogs, updates them as the forms report edits, and writes them back when OK is
 * pressed. Each struct's constructor reads the document, its T... or TextChanged handlers change
 * only the working copies, and CanClose stores those copies. Tables of member pointers tie each
 * field index to the document member it edits, so the constructor and CanClose walk the same
 * order. Numbers are parsed by ScanDouble and ScanInt, which leave the target untouched on
 * unreadable text, so such a field keeps its last good value.
 */
#include "zemo/dialoglogic.h"

#include "kalmor/format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <cstdio>
#include <utility>

namespace zemo {

namespace {

// Handlers parse at most this many characters of an edit.
constexpr size_t kFieldChars = 127;   // what a handler reads of its edit

// Pads with spaces up to `width`; a longer string comes back whole and is never cut, as printf's
// minimum width behaves.
std::string padRight(std::string s, int width)
{
    if (static_cast<int>(s.size()) < width)
        s.append(static_cast<size_t>(width) - s.size(), ' ');
    return s;
}

// Writes exactly `decimals` digits after the point and then left-aligns the result; for example,
// 2.5 in fixed form, width 10, 3 decimals gives "2.500" followed by five spaces.
std::string format(double value, std::chars_format how, int width, int decimals)
{
    char buf[400];   // the widest fixed double with its decimals
    const auto res = std::to_chars(buf, buf + sizeof buf, value, how, decimals);
    return padRight(std::string(buf, res.ptr), width);
}

// A unit code as an index of the conversion table: a corrupt code counts as metres.
int unitIndex(int units) { return units >= 0 && units <= 3 ? units : kMetres; }

// The three axis letters of an axis type ("XYZ" or "ZXY").
std::string axisLetter(const zemoMDIClient& doc, int axisType, int axis)
{
    // Axis type 0 reads doc.label[0..2] and any other type reads label[3..5]; for example,
    // axisType 1, axis 2 reads label[5].
    return std::string(1, doc.label[(axisType == 0 ? 0 : 3) + axis]);
}

// Returns the first n characters, or the whole string when it is shorter.
std::string cut(const std::string& s, size_t n) { return s.substr(0, std::min(n, s.size())); }

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains `from` (as "\r\n"
    // contains "\n") is not expanded again; "a\nb" becomes "a\r\nb".
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

template <class T>
T* slotOf(std::vector<T>& list, int used, int i)
{
    // Yields the element only when i lies below both the used count and the vector's size;
    // otherwise it returns nullptr.
    const int n = std::min(used, static_cast<int>(list.size()));
    return i >= 0 && i < n ? &list[static_cast<size_t>(i)] : nullptr;
}

// Records whose own sigma equals the old global one follow the new one.
template <class List, class Member>
void follow(List& list, size_t count, Member member, double oldValue, double newValue)
{
    // The test is exact equality, so only records still holding the identical old value move, and
    // the count is capped by the list's size.
    for (size_t i = 0; i < std::min(count, list.size()); ++i)
        if (list[i].*member == oldValue)
            list[i].*member = newValue;
}

// The document members behind the dialogs' fields, in the fields' order.
using DocDouble = double zemoMDIClient::*;
using DocInt = int zemoMDIClient::*;
// The order must match ParameterInfo::Limit, because the constructor and CanClose index this array
// by that enum.
constexpr DocDouble kLimitMembers[ParameterInfo::kLimits] = {
    &zemoMDIClient::xMin, &zemoMDIClient::xMax, &zemoMDIClient::xDef,
    &zemoMDIClient::yMin, &zemoMDIClient::yMax, &zemoMDIClient::yDef,
    &zemoMDIClient::zMin, &zemoMDIClient::zMax, &zemoMDIClient::zDef};
// These follow the first kDoubles entries of DisplayInfo::Field.
constexpr DocDouble kDisplayDoubles[DisplayInfo::kDoubles] = {
    &zemoMDIClient::objScale1, &zemoMDIClient::objScale2, &zemoMDIClient::objScale3,
    &zemoMDIClient::ellScale,  &zemoMDIClient::hInterval, &zemoMDIClient::vInterval};
// These are the Field entries from GlobalPoint on, indexed by field minus kDoubles.
constexpr DocInt kDisplayInts[DisplayInfo::kFields - DisplayInfo::kDoubles] = {
    &zemoMDIClient::globalPoint, &zemoMDIClient::globalPos, &zemoMDIClient::globalTheo,
    &zemoMDIClient::cur_lump_index, &zemoMDIClient::cur_epoch_index};

} // namespace

// The text is cut to kFieldChars and converted from Latin-1 to UTF-8 before the platform parses
// it.
bool ScanDouble(const std::string& text, double& out)
{
    // The whole text as the desktop writes numbers: "1.500,25" is never 1.5.
    const std::optional<double> v = plat::numberFieldValue(plat::latin1ToUtf8(cut(text, kFieldChars)));
    if (!v)
        return false;   // the field keeps its value; OK names it
    out = *v;
    return true;
}

bool ScanInt(const std::string& text, int& out)
{
    const std::optional<long long> v = plat::wholeNumberFieldValue(plat::latin1ToUtf8(cut(text, kFieldChars)));
    // The 64-bit result is range-checked, so a number outside int fails like text that is not a
    // number and never wraps.
    if (!v || *v < -2147483648LL || *v > 2147483647LL)
        return false;
    out = static_cast<int>(*v);
    return true;
}

std::string FormatFixed(double value, int width, int decimals)
{
    return format(value, std::chars_format::fixed, width, decimals);
}

std::string FormatExp(double value, int width, int decimals)
{
    return format(value, std::chars_format::scientific, width, decimals);
}

// Maps each template to the help context of its opening command; for example, 22008 maps to 181,
// which the help table lists.
int DialogHelpContext(int templateId)
{
    switch (templateId) {
    case 22005: return 141;
    case 22006: return 142;
    case 22007: return 143;
    case 22008: return 181;
    case 22009: return 187;
    case 22010: return 186;
    default: return 0;
    }
}

// --- Project Info

ProjectInfo::ProjectInfo(const zemoMDIClient& doc)
    : project(doc.Project), task(doc.Task), date(doc.Date), comment(replaceAll(doc.Comment, "\r\n", "\n"))
{
}

bool ProjectInfo::CanClose(zemoMDIClient& doc) const
{
    // Each of the three single-line fields keeps at most 79 characters.
    doc.Project = cut(project, 79);
    doc.Task = cut(task, 79);
    doc.Date = cut(date, 79);
    // Newlines become CR LF before the cut, so the 499-character limit counts the stored pairs; a
    // cut that falls between '\r' and '\n' leaves a lone '\r', which the next step drops.
    std::string c = cut(replaceAll(comment, "\n", "\r\n"), 499);
    if (!c.empty() && c.back() == '\r')
        c.pop_back();   // a line break cut in two
    doc.Comment = c;
    return true;
}

// --- Parameter Info

ParameterInfo::ParameterInfo(const zemoMDIClient& doc)
    : oldUnits(doc.units), tempUnits(doc.units), tempAxisType(doc.axisType)
{
    // Each text shows three decimals in at least ten columns, while `temp` keeps the unrounded
    // document value until an edit or a unit change replaces it.
    for (size_t i = 0; i < kLimits; ++i) {
        temp[i] = doc.*kLimitMembers[i];
        text[i] = FormatFixed(temp[i], 10, 3);
    }
    // The private copy of the 4x4 conversion table lets TUnits convert values without the
    // document.
    std::copy(&doc.convTab[0][0], &doc.convTab[0][0] + 16, &convTab_[0][0]);
    // Row labels come from the document's letters: keep them for RowLabels.
    for (int a = 0; a < 2; ++a)
        for (int i = 0; i < 3; ++i)
            letters_[static_cast<size_t>(a * 3 + i)] = axisLetter(doc, a, i);
}

std::array<std::string, 3> ParameterInfo::RowLabels() const
{
    // Any axis type other than 0 selects the second triple of letters.
    const size_t base = tempAxisType == 0 ? 0 : 3;
    return {letters_[base], letters_[base + 1], letters_[base + 2]};
}

// Any value other than 0 becomes 1.
void ParameterInfo::TCoordinates(int axisType) { tempAxisType = axisType == 0 ? 0 : 1; }

bool ParameterInfo::TUnits(int units)
{
    // The previous working unit becomes the source of the conversion, so switching from metres to
    // feet and then to inches converts the second time from feet.
    oldUnits = tempUnits;
    // Any code outside 0..2 becomes 3.
    tempUnits = units >= 0 && units <= 2 ? units : 3;
    if (tempUnits == oldUnits)
        return false;
    // The factor is convTab_[from][to]. Because each converted limit is reformatted to three
    // decimals and read back, the working limits are rounded to what the edits show at every
    // switch.
    const double f = convTab_[unitIndex(oldUnits)][tempUnits];
    // Shown again with three decimals, and read back from what is shown.
    for (int i = 0; i < kLimits; ++i)
        TLimit(i, FormatFixed(temp[static_cast<size_t>(i)] * f, 10, 3));
    return true;
}

void ParameterInfo::TLimit(int limit, const std::string& t)
{
    // A limit index out of range is ignored.
    if (limit < 0 || limit >= kLimits)
        return;
    text[static_cast<size_t>(limit)] = t;
    // The text is always kept, but the number only when it parses, so an unreadable edit leaves
    // the previous value in temp.
    ScanDouble(t, temp[static_cast<size_t>(limit)]);
}

bool ParameterInfo::CanClose(zemoMDIClient& doc) const
{
    // The document's lengths and every live object's coordinates are scaled only if the unit
    // really changed. The factor goes from the document's saved unit to the dialog's final one, so
    // switches in between do not compound.
    if (tempUnits != doc.units) {
        const double f = doc.convTab[unitIndex(doc.units)][tempUnits];
        for (double* v : {&doc.SDDistance, &doc.SDHeight, &doc.SDTheoLocApx, &doc.SDPointLocApx,
                          &doc.SDSBarLength, &doc.defLength, &doc.objScale1, &doc.objScale2,
                          &doc.objScale3, &doc.ellScale, &doc.hInterval, &doc.vInterval})
            *v *= f;
        auto scale = [f](COMMON& r) {
            r.xReal *= f;
            r.yReal *= f;
            r.zReal *= f;
        };
        // Only slots reported live are scaled, up to the nMax counts.
        for (int i = 0; i < doc.nMaxTheos; ++i)
            if (doc.liveTheo(i))
                scale(doc.theoList[static_cast<size_t>(i)]);
        for (int i = 0; i < doc.nMaxPoints; ++i)
            if (doc.livePoint(i))
                scale(doc.pointList[static_cast<size_t>(i)]);
        for (int i = 0; i < doc.nMaxSBars; ++i)
            if (doc.liveSBar(i)) {
                SCALEBAR& b = doc.sbarList[static_cast<size_t>(i)];
                scale(b);
                // A scale bar's length is scaled along with its coordinates.
                b.length *= f;
            }
    }
    // The limits are stored as they are, because TUnits already converted them into the final
    // unit.
    for (size_t i = 0; i < kLimits; ++i)
        doc.*kLimitMembers[i] = temp[i];
    doc.units = tempUnits;
    doc.axisType = tempAxisType;
    return true;
}

// --- Display Info

DisplayInfo::DisplayInfo(const zemoMDIClient& doc)
    : bound(doc.bBound), hGrid(doc.bHGrid), vGrid(doc.bVGrid)
{
    // Metres and millimetres label the scales "1 cm =" with the document's axis letters; every
    // other unit uses "1 in =" with the fixed letters "XYZ".
    const bool metric = doc.units == kMetres || doc.units == kMillimetres;
    for (int i = 0; i < 3; ++i)
        scaleLabels[static_cast<size_t>(i)] =
            metric ? axisLetter(doc, doc.axisType, i) + ":  1 cm =" : std::string("XYZ").substr(static_cast<size_t>(i), 1) + ":  1 in =";
    ellLabel = metric ? " :  1 cm =" : " :  1 in =";
    // Any unit code other than metres, millimetres and feet shows "in".
    lengthUnit = doc.units == kMetres ? "m" : doc.units == kMillimetres ? "mm" : doc.units == kFeet ? "feet" : "in";
    // The ellipse scale is in the document's length unit, as the object scales are.
    ellUnit = lengthUnit;

    for (size_t i = 0; i < tempDouble.size(); ++i) {
        tempDouble[i] = doc.*kDisplayDoubles[i];
        // The ellipse scale shows three decimals and the other scales and intervals two; for
        // example, 2.5 shows as "2.50" padded to ten columns.
        text[i] = FormatFixed(tempDouble[i], 10, i == EllScale ? 3 : 2);
    }
    for (size_t i = 0; i < tempInt.size(); ++i) {
        tempInt[i] = doc.*kDisplayInts[i];
        text[kDoubles + i] = std::to_string(tempInt[i]);
    }
}

// Only the integer fields are limited; the double fields return 0, meaning no limit.
int DisplayInfo::MaxChars(int field)
{
    switch (field) {
    case GlobalPoint: return 3;
    case GlobalPos: return 2;
    case GlobalTheo: return 1;
    case CurLumpIndex:
    case CurEpochIndex: return 2;
    default: return 0;
    }
}

void DisplayInfo::TextChanged(int field, const std::string& t)
{
    if (field < 0 || field >= kFields)
        return;
    text[static_cast<size_t>(field)] = t;
    // As in TLimit, a failed parse leaves the working value unchanged.
    if (field < kDoubles)
        ScanDouble(t, tempDouble[static_cast<size_t>(field)]);
    else
        ScanInt(t, tempInt[static_cast<size_t>(field - kDoubles)]);
}

bool DisplayInfo::CanClose(zemoMDIClient& doc) const
{
    // Every working value is stored as it stands, with no range check.
    doc.bBound = bound;
    doc.bHGrid = hGrid;
    doc.bVGrid = vGrid;
    for (size_t i = 0; i < tempDouble.size(); ++i)
        doc.*kDisplayDoubles[i] = tempDouble[i];
    for (size_t i = 0; i < tempInt.size(); ++i)
        doc.*kDisplayInts[i] = tempInt[i];
    return true;
}

// --- Theodolite Setup

namespace {

// Gives two spaces followed by the name padded to eight columns, or "  none" for an empty name;
// for example, "T1" gives "  T1" followed by six spaces.
std::string controlTail(const std::string& name) { return name.empty() ? "  none" : "  " + padRight(name, 8); }

} // namespace

TheodoliteSetup::TheodoliteSetup(const zemoMDIClient& doc) : dataEntry(doc.dataEntry == 0 ? 0 : 1)
{
    controls.push_back({"none", 0xFFFF});
    // With orient 1 the controls are every live point whose coordinates are all fixed; otherwise
    // they are only the first live theodolite flagged kObjFirstTheo. The data holds the slot's low
    // 16 bits.
    if (doc.orient == 1) {
        for (int i = 0; i < doc.nMaxPoints; ++i)
            if (doc.livePoint(i) && allCoordsFixed(doc.pointList[static_cast<size_t>(i)].coordStat))
                controls.push_back({doc.pointList[static_cast<size_t>(i)].name, static_cast<std::uint32_t>(i & 0xFFFF)});
    } else {
        for (int i = 0; i < doc.nMaxTheos; ++i)
            if (doc.liveTheo(i) && (doc.theoList[static_cast<size_t>(i)].flags & kObjFirstTheo) != 0) {
                controls.push_back({doc.theoList[static_cast<size_t>(i)].name, static_cast<std::uint32_t>(i & 0xFFFF)});
                break;
            }
    }

    for (int i = 0; i < doc.nMaxTheos; ++i) {
        if (!doc.liveTheo(i))
            continue;
        const THEODOLITE& t = doc.theoList[static_cast<size_t>(i)];
        // A control slot that holds no object of its kind reads as none.
        std::string name;
        // initTarget names a point slot when orient is 1 and a theodolite slot otherwise; a slot
        // that is not live leaves the name empty.
        if (doc.orient == 1 ? doc.livePoint(t.initTarget) : doc.liveTheo(t.initTarget))
            name = doc.orient == 1 ? doc.pointList[static_cast<size_t>(t.initTarget)].name
                                   : doc.theoList[static_cast<size_t>(t.initTarget)].name;
        // The line whose text is the name itself, not one that merely begins with it.
        int line = 0;
        for (size_t c = 1; c < controls.size() && !name.empty(); ++c)
            if (controls[c].text == name) {
                line = static_cast<int>(c);
                break;
            }
        char head[64];
        // Right-aligns pos and theo in two columns each and left-aligns the name in eight.
        std::snprintf(head, sizeof head, " %2d  %2d   %-8s  ", t.pos, t.theo, t.name);
        heads_.push_back(head);
        tails_.push_back(controlTail(name));
        theos.push_back({});
        // rebuild sets the low bits first, and it keeps the high bits, so the slot is placed in
        // bits 16 and up afterwards.
        rebuild(static_cast<int>(theos.size()) - 1, (t.flags & kObjActive) != 0, tails_.back(), line);
        theos.back().data |= static_cast<std::uint32_t>(i) << 16;
    }
    // Selecting the first line loads its control line and status, and tIndex then copies that
    // control line.
    if (!theos.empty())
        TTheolist(0);
    tIndex = controlSelection;
}

void TheodoliteSetup::rebuild(int line, bool isActive, const std::string& tail, int controlLine)
{
    Line& l = theos[static_cast<size_t>(line)];
    l.text = heads_[static_cast<size_t>(line)] + (isActive ? "active  " : "inactive") + tail;
    tails_[static_cast<size_t>(line)] = tail;
    l.data = (l.data & 0xFFFF0000u) | (isActive ? kActiveBit : 0u) | (static_cast<std::uint32_t>(controlLine) & 0x7FFF);
}

void TheodoliteSetup::TTheolist(int line)
{
    if (line < 0 || line >= static_cast<int>(theos.size()))
        return;
    sIndex = line;
    controlSelection = static_cast<int>(theos[static_cast<size_t>(line)].data & 0x7FFF);
    active = (theos[static_cast<size_t>(line)].data & kActiveBit) != 0;
}

void TheodoliteSetup::TTarget(int line)
{
    if (line < 0 || line >= static_cast<int>(controls.size()))
        return;
    tIndex = controlSelection = line;
    if (sIndex < 0 || sIndex >= static_cast<int>(theos.size()))
        return;
    const bool isActive = (theos[static_cast<size_t>(sIndex)].data & kActiveBit) != 0;
    rebuild(sIndex, isActive, controlTail(line == 0 ? std::string() : controls[static_cast<size_t>(line)].text), line);
}

void TheodoliteSetup::TActive()
{
    active = true;
    // Only the status changes; the tail and the control line are kept.
    if (sIndex >= 0 && sIndex < static_cast<int>(theos.size()))
        rebuild(sIndex, true, tails_[static_cast<size_t>(sIndex)], static_cast<int>(theos[static_cast<size_t>(sIndex)].data & 0x7FFF));
}

void TheodoliteSetup::TInactive()
{
    active = false;
    if (sIndex >= 0 && sIndex < static_cast<int>(theos.size()))
        rebuild(sIndex, false, tails_[static_cast<size_t>(sIndex)], static_cast<int>(theos[static_cast<size_t>(sIndex)].data & 0x7FFF));
}

bool TheodoliteSetup::CanClose(zemoMDIClient& doc) const
{
    for (const Line& l : theos) {
        // Each line finds its slot through the high bits, and a slot beyond nMaxTheos or the
        // list's size is skipped.
        THEODOLITE* t = slotOf(doc.theoList, doc.nMaxTheos, SlotOf(l.data));
        if (t == nullptr)
            continue;
        if ((l.data & kActiveBit) != 0)
            t->flags |= kObjActive;
        else
            t->flags &= static_cast<std::uint8_t>(~kObjActive);
        const size_t c = l.data & 0x7FFF;
        t->initTarget = c < controls.size() ? ControlSlot(controls[c].data) : -1;
    }
    doc.dataEntry = dataEntry;
    return true;
}

// --- Standard Deviations

StandardDeviations::StandardDeviations(const zemoMDIClient& doc) : updateGlobal(doc.bUpdateGlobal)
{
    // The three location and rotation sigmas show in exponent form, eight columns with two
    // decimals (0.001 gives "1.00e-03"); the rest show fixed with six decimals.
    text = {FormatExp(doc.SDTheoLocApx, 8, 2),  FormatExp(doc.SDPointLocApx, 8, 2),
            FormatExp(doc.SDTheoRotApx, 8, 2),  FormatFixed(doc.SDSBarLength, 10, 6),
            FormatFixed(doc.hSDAngle, 10, 6),   FormatFixed(doc.vSDAngle, 10, 6),
            FormatFixed(doc.SDDistance, 10, 6), FormatFixed(doc.SDHeight, 10, 6)};
    // This snapshot lets CanClose tell edited fields from untouched ones.
    shown_ = text;
}

bool StandardDeviations::CanClose(zemoMDIClient& doc) const
{
    doc.bUpdateGlobal = updateGlobal;
    // The number a field holds; none where it is no number or is left as shown.
    auto edited = [&](Field field) -> std::optional<double> {
        double v = 0;
        // A field counts only when the platform finds it changed from its opening text and it
        // parses; otherwise the document keeps its exact value.
        if (plat::leftAsShown(text[field], shown_[field]) || !ScanDouble(text[field], v))
            return std::nullopt;
        return v;
    };
    // These three are stored without updating any record.
    for (auto [field, member] : {std::pair{TheoLoc, &doc.SDTheoLocApx}, std::pair{TheoRot, &doc.SDTheoRotApx},
                                 std::pair{PointLoc, &doc.SDPointLocApx}})
        if (const std::optional<double> v = edited(field))
            *member = *v;

    // A negative count counts as zero, and the loop is also capped by the list's size.
    const size_t theos = static_cast<size_t>(std::max(doc.nMaxTheos, 0));
    auto eachTheo = [&](auto visit) {
        for (size_t i = 0; i < std::min(theos, doc.theoList.size()); ++i)
            visit(doc.theoList[i]);
    };
    auto update = [&](Field field, double& member, auto followers) {
        const std::optional<double> v = edited(field);
        if (!v)
            return;
        // Followers run only when the value changed and the global update is checked, and they run
        // before `member` is overwritten. For example, going from 0.01 to 0.02 moves the records
        // that hold exactly 0.01 to 0.02.
        if (*v != member && updateGlobal)
            followers(member, *v);
        member = *v;
    };
    update(SBarLength, doc.SDSBarLength, [&](double from, double to) {
        follow(doc.sbarList, static_cast<size_t>(std::max(doc.nMaxSBars, 0)), &SCALEBAR::SDLength, from, to);
    });
    update(HAngle, doc.hSDAngle, [&](double from, double to) {
        eachTheo([&](THEODOLITE& t) {
            // The horizontal-angle sigma lives in three observation lists of every theodolite.
            follow(t.thList, t.thList.size(), &CONNECT1::hSDAngle, from, to);
            follow(t.ptList, t.ptList.size(), &CONNECT1::hSDAngle, from, to);
            follow(t.sbList, t.sbList.size(), &CONNECT2::hSDAngle, from, to);
        });
    });
    update(VAngle, doc.vSDAngle, [&](double from, double to) {
        eachTheo([&](THEODOLITE& t) {
            follow(t.thList, t.thList.size(), &CONNECT1::vSDAngle, from, to);
            follow(t.ptList, t.ptList.size(), &CONNECT1::vSDAngle, from, to);
            follow(t.sbList, t.sbList.size(), &CONNECT2::vSDAngle, from, to);
        });
    });
    update(Distance, doc.SDDistance, [&](double from, double to) {
        eachTheo([&](THEODOLITE& t) { follow(t.dsList, t.dsList.size(), &CONNECT3::SDDistance, from, to); });
        // The distance sigma appears in both each theodolite's dsList and the document's distList,
        // up to nMaxDists.
        follow(doc.distList, static_cast<size_t>(std::max(doc.nMaxDists, 0)), &CONNECT4::SDDistance, from, to);
    });
    update(Height, doc.SDHeight, [&](double from, double to) {
        eachTheo([&](THEODOLITE& t) { follow(t.hdList, t.hdList.size(), &CONNECT6::SDHeight, from, to); });
        follow(doc.heightList, static_cast<size_t>(std::max(doc.nMaxHeights, 0)), &CONNECT5::SDHeight, from, to);
    });
    return true;
}

// --- Adjustment Info

AdjustmentInfo::AdjustmentInfo(const zemoMDIClient& doc)
    : ideals(doc.bIdeals), recalc(doc.bRecalc), autosave(doc.bAutosave), lumps(doc.bLumps)
{
    char buf[16];
    // "%2d" right-aligns in two columns, so 5 shows as " 5".
    std::snprintf(buf, sizeof buf, "%2d", doc.iterLimit);
    iterLimit = buf;
    std::snprintf(buf, sizeof buf, "%2d", doc.dimension);
    dimension = buf;
}

bool AdjustmentInfo::CanClose(zemoMDIClient& doc) const
{
    doc.bIdeals = ideals;
    doc.bRecalc = recalc;
    doc.bAutosave = autosave;
    doc.bLumps = lumps;
    // Text that does not parse leaves the document's value in place.
    ScanInt(cut(iterLimit, 15), doc.iterLimit);
    ScanInt(cut(dimension, 15), doc.dimension);
    // A dimension outside 1..3, whether typed or left over, becomes 3; iterLimit gets no such
    // check.
    if (doc.dimension < 1 || doc.dimension > 3)
        doc.dimension = 3;
    return true;
}

} // namespace zemo
