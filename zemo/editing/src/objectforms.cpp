/*
 * Builds the text forms for the theodolite, object point, scale bar and error-ellipse dialogs from
 * the selected record of a zemoMDIClient, and writes edited forms back. Each Load function takes
 * the slot from the low 16 bits of doc.selection and, when that slot is live, formats the record's
 * values. Each Store function reads the selection again, checks the slot is live, and asks
 * RefusedCoordinate whether a typed coordinate leaves the project limits; only then does it copy
 * fields back. Text left exactly as shown keeps the stored number, so opening and confirming a
 * dialog does not round values to their displayed decimals.
 */
#include "zemo/editing/objectforms.h"

#include "zemo/editing/fieldtext.h"

#include "kalmor/format.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace zemo::editing {

// Each coordinate status takes two bits of coordStat, slot k in bits 2k and 2k+1; coordStat 6
// gives code 2 for k = 0 and code 1 for k = 1.
int StatusCode(int coordStat, int k) { return (coordStat >> (2 * k)) & 3; }

// Packs codes into the two-bit layout StatusCode reads: statFix sets the high bit of slot k,
// statWgt the low bit, and any other code leaves both clear. For codes {statFix, statWgt, other},
// k = 0 sets bit 1 (2) and k = 1 sets bit 2 (4), giving 6. Bits past count stay zero, so a store
// replaces the whole word.
int CoordStatFromCodes(const int* codes, int count)
{
    int stat = 0;
    for (int k = 0; k < count; ++k) {
        if (codes[k] == statFix)
            stat |= 1 << (2 * k + 1);
        else if (codes[k] == statWgt)
            stat |= 1 << (2 * k);
    }
    return stat;
}

namespace {

// doc.label holds two sets of three axis letters; axisType 1 selects the second set (entries 3 to
// 5) and any other value selects the first.
char axisLetter(const zemoMDIClient& doc, int k)
{
    const int set = doc.axisType == 1 ? 1 : 0;
    return doc.label[3 * set + k];
}

// Coordinates are shown left-justified with three decimals in a ten-character field; untouched
// compares a field against this same text, so the two must stay in step.
std::string coordText(double v) { return Format("%-10.3lf", v); }

// The selected slot: the low 16 bits of the selection.
int selectedSlot(const zemoMDIClient& doc)
{
    return static_cast<int>(static_cast<std::uint32_t>(doc.selection) & 0xFFFFu);
}

// Fills the fields every record kind shares; the form type only needs name, abbrev, coord and
// valueLabel members.
template <class Form>
void loadCommon(const zemoMDIClient& doc, const COMMON& rec, Form& f)
{
    f.name = rec.name;
    f.abbrev = rec.abbrev;
    const double c[3] = {rec.xReal, rec.yReal, rec.zReal};
    for (int k = 0; k < 3; ++k) {
        f.coord[static_cast<size_t>(k)] = coordText(c[k]);
        f.valueLabel[static_cast<size_t>(k)] = ValueLabel(doc, k);
    }
}

// The selected record of that kind; none when its slot is not live.
const COMMON* selectedRecord(const zemoMDIClient& doc, int kind)
{
    const int i = selectedSlot(doc);
    if (kind == selTheo)
        return doc.liveTheo(i) ? &doc.theoList[static_cast<size_t>(i)] : nullptr;
    if (kind == selPoint)
        return doc.livePoint(i) ? &doc.pointList[static_cast<size_t>(i)] : nullptr;
    // Any kind other than selTheo and selPoint is treated as a scale bar.
    return doc.liveSBar(i) ? &doc.sbarList[static_cast<size_t>(i)] : nullptr;
}

// A limit as the user can find it again: three decimals, as "Parameter
// Info" shows it, and more where three would misstate it.
std::string limitText(double v)
{
    // Fixed notation of any double has at most 309 integer digits, so with twelve decimals it fits
    // in this buffer.
    char buf[400];
    std::string text;
    // Tries three to twelve decimals and stops at the first text that parses back to exactly v:
    // 0.5 stops at "0.500", while 0.0001 needs "0.0001". If no count reproduces v, the
    // twelve-decimal text is returned.
    for (int d = 3; d <= 12; ++d) {
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d);
        text.assign(buf, r.ptr);
        double back = 0;
        const auto b = std::from_chars(text.data(), text.data() + text.size(), back);
        if (b.ec == std::errc() && back == v)
            break;
    }
    return text;
}

// A coordinate field that still shows what the dialog opened with: it keeps
// the record's value, as exact as the record holds it.
bool untouched(double stored, const std::string& text)
{
    return plat::leftAsShown(text, coordText(stored));
}

// The value a coordinate field stores; none when it holds no number.
std::optional<double> coordValue(double stored, const std::string& text)
{
    // An untouched field returns the stored double itself rather than its three-decimal text
    // reparsed, so 1.23456 survives a dialog that showed "1.235".
    if (untouched(stored, text))
        return stored;
    return ReadNumber(text);
}

// Checks each coordinate the user changed against the project's minimum and maximum for that axis,
// and reports the first one outside with its row and a message. Text that does not parse is not
// refused here; storeCommon then leaves that coordinate unchanged. Without a record the refusal
// stays default-constructed.
template <class Info>
CoordRefusal refusal(const zemoMDIClient& doc, const COMMON* rec, const Info& f)
{
    CoordRefusal r;
    if (!rec)
        return r;
    const double c[3] = {rec->xReal, rec->yReal, rec->zReal};
    const double lo[3] = {doc.xMin, doc.yMin, doc.zMin}, hi[3] = {doc.xMax, doc.yMax, doc.zMax};
    for (int k = 0; k < 3; ++k) {
        const auto u = static_cast<size_t>(k);
        // What the file holds is kept, in the limits or not.
        if (untouched(c[k], f.coord[u]))
            continue;
        const std::optional<double> v = ReadNumber(f.coord[u]);
        // The bounds are inclusive: a value equal to xMin or xMax passes.
        if (v && (*v < lo[k] || *v > hi[k])) {
            r.row = k;
            r.text = "The " + f.valueLabel[u] + " \"" + plat::latin1ToUtf8(plat::trim(f.coord[u])) +
                     "\" lies outside the limits of the project, " + limitText(lo[k]) + " ... " + limitText(hi[k]) +
                     ".  The limits are changed in Layout > Parameters.  Nothing was saved.";
            return r;
        }
    }
    return r;
}

// Name, abbreviation and coordinates; a coordinate is stored as typed.
void storeCommon(COMMON& rec, const std::string& name, int nameMax, const std::string& abbrev,
                 const std::array<std::string, 3>& coord)
{
    // CopyBounded cuts the name to the kind's maximum and the abbreviation to kAbbrevMax.
    CopyBounded(rec.name, name, nameMax);
    CopyBounded(rec.abbrev, abbrev, kAbbrevMax);
    double* c[3] = {&rec.xReal, &rec.yReal, &rec.zReal};
    // A coordinate whose text does not parse keeps its stored value, because coordValue returns
    // nothing for it.
    for (int k = 0; k < 3; ++k)
        if (auto v = coordValue(*c[k], coord[static_cast<size_t>(k)]))
            *c[k] = *v;
}

// A field left as it was shown (`shown` of the record's value) keeps the
// value; an edited one stores the number it reads.
void setNumber(double& field, const std::string& text, const std::string& shown)
{
    if (plat::leftAsShown(text, shown))
        return;
    if (auto v = ReadNumber(text))
        field = *v;
}

std::string lengthText(double v)
{
    return Format("%-10.3lf", v);
}
// Seven decimals, so a small standard deviation such as 0.0000123 keeps its digits on screen.
std::string sdLengthText(double v)
{
    return Format("%-10.7lf", v);
}

// Text that is not an integer leaves the field unchanged; no range is applied.
void setInteger(int& field, const std::string& text)
{
    if (auto v = ReadInteger(text))
        field = *v;
}

// Accepts only numbers within PosTheoRange of the current value; anything else, including text
// that does not parse, keeps the old number. With field 5 the range is -9 to 99, so 120 is
// rejected.
void setPairNumber(int& field, const std::string& text)
{
    const plat::WholeNumberRange holds = PosTheoRange(field);
    auto v = ReadInteger(text);
    if (v && *v >= holds.least && *v <= holds.most)
        field = *v;
}

} // namespace

// The range always includes the held value, so a number already outside -9..99 can be kept: held
// 150 gives {-9, 150}.
plat::WholeNumberRange PosTheoRange(int held)
{
    // Position and theodolite numbers above two digits would overrun the
    // stations' labels.
    return {std::min(-9, held), std::max(99, held)};
}

std::string ValueLabel(const zemoMDIClient& doc, int k)
{
    return Format("%c value", axisLetter(doc, k));
}

std::string RotateLabel(const zemoMDIClient& doc, int k)
{
    return Format("%c rotate", axisLetter(doc, k));
}

std::string PlaneLabel(const zemoMDIClient& doc, int r)
{
    // Each row names the axes its plane spans: row 0 is axes 0 and 1, row 1 is axes 0 and 2, row 2
    // is axes 1 and 2. r must be 0 to 2.
    static constexpr int rows[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    return Format("%c-%c Plane", axisLetter(doc, rows[r][0]), axisLetter(doc, rows[r][1]));
}

// Keeps the last text that parsed as an integer in tempLumpIndex; StoreTheoInfo writes that value,
// not the lumpIndex text.
void TheoInfo::LumpIndexChanged(const std::string& text)
{
    if (auto v = ReadInteger(text))
        tempLumpIndex = *v;
}

void PointInfo::LumpIndexChanged(const std::string& text)
{
    if (auto v = ReadInteger(text))
        tempLumpIndex = *v;
}

// Labels and the ellipse flag are filled even when the slot is not live, so the dialog can open
// empty. A theodolite has six status slots, twelve bits of coordStat, against an object point's
// three.
TheoInfo LoadTheoInfo(const zemoMDIClient& doc)
{
    TheoInfo f;
    for (int k = 0; k < 3; ++k) {
        f.valueLabel[static_cast<size_t>(k)] = ValueLabel(doc, k);
        f.rotateLabel[static_cast<size_t>(k)] = RotateLabel(doc, k);
    }
    const int i = selectedSlot(doc);
    f.ellipseEnabled = doc.bValEllip;
    if (!doc.liveTheo(i))
        return f;
    const THEODOLITE& t = doc.theoList[static_cast<size_t>(i)];
    loadCommon(doc, t, f);
    f.pos = Format("%1d", t.pos);
    f.theo = Format("%1d", t.theo);
    f.posHolds = PosTheoRange(t.pos);
    f.theoHolds = PosTheoRange(t.theo);
    f.lumpIndex = Format("%d", t.lump_index);
    const double r[3] = {t.xRotation, t.yRotation, t.zRotation};
    for (int k = 0; k < 3; ++k)
        f.rotation[static_cast<size_t>(k)] = coordText(r[k]);
    for (int k = 0; k < 6; ++k)
        f.status[static_cast<size_t>(k)] = StatusCode(t.coordStat, k);
    f.tempLumpIndex = t.lump_index;
    return f;
}

CoordRefusal RefusedCoordinate(const zemoMDIClient& doc, const TheoInfo& f)
{
    return refusal(doc, selectedRecord(doc, selTheo), f);
}

CoordRefusal RefusedCoordinate(const zemoMDIClient& doc, const PointInfo& f)
{
    return refusal(doc, selectedRecord(doc, selPoint), f);
}

CoordRefusal RefusedCoordinate(const zemoMDIClient& doc, const SBarInfo& f)
{
    return refusal(doc, selectedRecord(doc, selSBar), f);
}

// Returns false and changes nothing when the slot is not live or a coordinate is refused. Position
// and theodolite numbers go through setPairNumber's range check, and rotations left as shown keep
// their stored values.
bool StoreTheoInfo(zemoMDIClient& doc, const TheoInfo& f)
{
    const int i = selectedSlot(doc);
    if (!doc.liveTheo(i) || RefusedCoordinate(doc, f).row >= 0)
        return false;
    THEODOLITE& t = doc.theoList[static_cast<size_t>(i)];
    storeCommon(t, f.name, kTheoNameMax, f.abbrev, f.coord);
    setPairNumber(t.pos, f.pos);
    setPairNumber(t.theo, f.theo);
    setNumber(t.xRotation, f.rotation[0], coordText(t.xRotation));
    setNumber(t.yRotation, f.rotation[1], coordText(t.yRotation));
    setNumber(t.zRotation, f.rotation[2], coordText(t.zRotation));
    t.coordStat = CoordStatFromCodes(f.status.data(), 6);
    t.lump_index = f.tempLumpIndex;
    return true;
}

PointInfo LoadPointInfo(const zemoMDIClient& doc)
{
    PointInfo f;
    for (int k = 0; k < 3; ++k)
        f.valueLabel[static_cast<size_t>(k)] = ValueLabel(doc, k);
    const int i = selectedSlot(doc);
    f.ellipseEnabled = doc.bValEllip;
    if (!doc.livePoint(i))
        return f;
    const OBJECTPOINT& p = doc.pointList[static_cast<size_t>(i)];
    loadCommon(doc, p, f);
    f.lumpIndex = Format("%d", p.lump_index);
    for (int k = 0; k < 3; ++k)
        f.status[static_cast<size_t>(k)] = StatusCode(p.coordStat, k);
    f.tempLumpIndex = p.lump_index;
    return f;
}

bool StorePointInfo(zemoMDIClient& doc, const PointInfo& f)
{
    const int i = selectedSlot(doc);
    if (!doc.livePoint(i) || RefusedCoordinate(doc, f).row >= 0)
        return false;
    OBJECTPOINT& p = doc.pointList[static_cast<size_t>(i)];
    storeCommon(p, f.name, kPointNameMax, f.abbrev, f.coord);
    p.coordStat = CoordStatFromCodes(f.status.data(), 3);
    p.lump_index = f.tempLumpIndex;
    return true;
}

SBarInfo LoadSBarInfo(const zemoMDIClient& doc)
{
    SBarInfo f;
    for (int k = 0; k < 3; ++k)
        f.valueLabel[static_cast<size_t>(k)] = ValueLabel(doc, k);
    const int i = selectedSlot(doc);
    if (!doc.liveSBar(i))
        return f;
    const SCALEBAR& s = doc.sbarList[static_cast<size_t>(i)];
    loadCommon(doc, s, f);
    // The name is cut to kSBarNameMax characters, the same bound storeCommon applies when storing.
    f.name = f.name.substr(0, kSBarNameMax);
    f.length = lengthText(s.length);
    f.sdLength = sdLengthText(s.SDLength);
    f.azimuth = Format("%-d", s.azimuth);
    f.vertAngle = Format("%-d", s.vertAngle);
    return f;
}

bool StoreSBarInfo(zemoMDIClient& doc, const SBarInfo& f)
{
    const int i = selectedSlot(doc);
    if (!doc.liveSBar(i) || RefusedCoordinate(doc, f).row >= 0)
        return false;
    SCALEBAR& s = doc.sbarList[static_cast<size_t>(i)];
    storeCommon(s, f.name, kSBarNameMax, f.abbrev, f.coord);
    setNumber(s.length, f.length, lengthText(s.length));
    setNumber(s.SDLength, f.sdLength, sdLengthText(s.SDLength));
    setInteger(s.azimuth, f.azimuth);
    setInteger(s.vertAngle, f.vertAngle);
    return true;
}

EllipseData LoadEllipseData(const zemoMDIClient& doc)
{
    EllipseData e;
    for (int r = 0; r < 3; ++r)
        e.plane[static_cast<size_t>(r)] = PlaneLabel(doc, r);
    // The record kind sits in the high 16 bits of selection. Only theodolites and object points
    // carry ellipse data, so any other kind or a dead slot returns just the plane labels.
    const int kind = static_cast<int>((static_cast<std::uint32_t>(doc.selection) >> 16) & 0xFFFFu);
    const int i = selectedSlot(doc);
    const COMMON* rec = nullptr;
    if (kind == selTheo && doc.liveTheo(i))
        rec = &doc.theoList[static_cast<size_t>(i)];
    else if (kind == selPoint && doc.livePoint(i))
        rec = &doc.pointList[static_cast<size_t>(i)];
    if (!rec)
        return e;
    for (size_t r = 0; r < 3; ++r) {
        e.A[r] = Format("%10.6lf", rec->A[r]);
        e.B[r] = Format("%10.6lf", rec->B[r]);
        e.phi[r] = Format("%8.2lf", rec->phi[r]);
    }
    return e;
}

} // namespace zemo::editing
