/*
 * Runs the observation lists inside the observation dialogs. Each ObservationSide shows the
 * readings one station, or one ordered point pair, holds for a target, and lets the user add,
 * modify and delete them. A side works on a private copy of the document's stored list. Add,
 * Modify and Delete change the copy and its display lines together. On Ok the side writes the
 * edited sigma texts to the matching records and, when it holds a copy outside ideal mode, swaps
 * that copy into the document. In ideal mode it shows records flagged kConObservation with values
 * computed from the geometry. OpenObservationDialog picks the sides from the dialog template and
 * the document's current selection.
 */
#include "zemo/editing/observationforms.h"

#include "zemo/editing/fieldtext.h"
#include "zemo/editing/mouse.h"
#include "zemo/editing/worklists.h"

#include "kalmor/format.h"

#include <algorithm>
#include <exception>
#include <iterator>

namespace zemo::editing {

// Collimations and point sightings carry a horizontal and a vertical angle, scale-bar sightings
// the four angles hL, vL, hR and vR, and distances and heights one value each.
int ValueCount(ObsKind kind)
{
    switch (kind) {
    case ObsKind::Collimation:
    case ObsKind::PointSighting:
        return 2;
    case ObsKind::SBarSighting:
        return 4;
    default:
        return 1;
    }
}

// Only kinds with more than one value tell direct readings from reverse ones.
bool HasType(ObsKind kind) { return ValueCount(kind) > 1; }

bool ReadingForm::OkEnabled() const { return AllNumbers(values); }

// Returns nothing unless every value parses and the count matches the kind, so a form built for
// one kind cannot fill another kind's Reading. The reverse flag is dropped for single-value kinds.
// Dereferencing ReadNumber relies on OkEnabled having accepted each value.
std::optional<Reading> ReadingForm::Read() const
{
    if (!OkEnabled() || static_cast<int>(values.size()) != ValueCount(kind))
        return std::nullopt;
    Reading r;
    r.reverse = HasType(kind) && reverse;
    for (size_t k = 0; k < values.size(); ++k)
        r.value[k] = *ReadNumber(values[k]);
    return r;
}

// Ideal lists are read-only: no line can be modified or deleted there.
bool ObservationSide::modifyEnabled(int line) const
{
    return !ideal_ && line >= 0 && line < static_cast<int>(lines_.size());
}

// Any added line enables the side, even one built with startsDisabled.
void ObservationSide::addLine(const std::string& line)
{
    lines_.push_back(line);
    enabled_ = true;
}

ReadingForm ObservationSide::AddForm() const
{
    ReadingForm f;
    f.kind = kind_;
    f.first = first_;
    f.second = second_;
    // One empty text per value the kind carries, for example four for a scale-bar sighting.
    f.values.assign(static_cast<size_t>(ValueCount(kind_)), std::string());
    return f;
}

// Starts from AddForm's shape and fills each value with %lf's six decimals, so 12.3456 shows as
// "12.345600".
std::optional<ReadingForm> ObservationSide::ModifyForm(int line) const
{
    const auto r = ReadingAt(line);
    if (!modifyEnabled(line) || !r)
        return std::nullopt;
    ReadingForm f = AddForm();
    f.reverse = r->reverse;
    for (size_t k = 0; k < f.values.size(); ++k)
        f.values[k] = Format("%lf", r->value[k]);
    return f;
}

namespace {

// --- What differs between the record types

std::string sd(double v) { return Format("%-10.6lf", v); }
std::string epoch(int v) { return Format("%d", v); }

// A sigma edit left as it was shown keeps the record's value, which its
// six decimals may round ("0.000000" of 0.0000004); an edited one stores
// the number it reads.
void setSigma(double& field, const std::vector<std::string>& e, size_t k)
{
    // An index past the end of the edits vector leaves that field unchanged, so a shorter edits
    // list changes fewer fields.
    if (k < e.size() && !plat::leftAsShown(e[k], sd(field)))
        if (auto v = ReadNumber(e[k]))
            field = *v;
}

void setInteger(int& field, const std::vector<std::string>& e, size_t k)
{
    if (k < e.size())
        if (auto v = ReadInteger(e[k]))
            field = *v;
}

// The edit texts each record type offers, in the order storeSigmas reads them back: angle sigmas
// first, then the distance or height sigma, then the epoch index where the type has one.
std::vector<std::string> sigmaTexts(const CONNECT1& r)
{
    return {sd(r.hSDAngle), sd(r.vSDAngle), epoch(r.epoch_index)};
}
std::vector<std::string> sigmaTexts(const CONNECT2& r) { return {sd(r.hSDAngle), sd(r.vSDAngle)}; }
std::vector<std::string> sigmaTexts(const CONNECT3& r) { return {sd(r.SDDistance), epoch(r.epoch_index)}; }
std::vector<std::string> sigmaTexts(const CONNECT4& r) { return {sd(r.SDDistance), epoch(r.epoch_index)}; }
std::vector<std::string> sigmaTexts(const CONNECT5& r) { return {sd(r.SDHeight)}; }
std::vector<std::string> sigmaTexts(const CONNECT6& r) { return {sd(r.SDHeight)}; }

// Positions must match sigmaTexts for the same type; a CONNECT1 edits list is {hSDAngle, vSDAngle,
// epoch_index}.
void storeSigmas(CONNECT1& r, const std::vector<std::string>& e)
{
    setSigma(r.hSDAngle, e, 0);
    setSigma(r.vSDAngle, e, 1);
    setInteger(r.epoch_index, e, 2);
}
void storeSigmas(CONNECT2& r, const std::vector<std::string>& e)
{
    setSigma(r.hSDAngle, e, 0);
    setSigma(r.vSDAngle, e, 1);
}
template <class R>   // CONNECT3, CONNECT4
void storeDistanceSigmas(R& r, const std::vector<std::string>& e)
{
    setSigma(r.SDDistance, e, 0);
    setInteger(r.epoch_index, e, 1);
}
void storeSigmas(CONNECT3& r, const std::vector<std::string>& e) { storeDistanceSigmas(r, e); }
void storeSigmas(CONNECT4& r, const std::vector<std::string>& e) { storeDistanceSigmas(r, e); }
void storeSigmas(CONNECT5& r, const std::vector<std::string>& e)
{
    setSigma(r.SDHeight, e, 0);
}
void storeSigmas(CONNECT6& r, const std::vector<std::string>& e)
{
    setSigma(r.SDHeight, e, 0);
}

// Pads every record's values to four so one Reading can hold any kind; unused entries are zero.
std::array<double, 4> valuesOf(const CONNECT1& r) { return {r.hAngle, r.vAngle, 0, 0}; }
std::array<double, 4> valuesOf(const CONNECT2& r) { return {r.hLAngle, r.vLAngle, r.hRAngle, r.vRAngle}; }
std::array<double, 4> valuesOf(const CONNECT3& r) { return {r.distance, 0, 0, 0}; }
std::array<double, 4> valuesOf(const CONNECT4& r) { return {r.distance, 0, 0, 0}; }
std::array<double, 4> valuesOf(const CONNECT5& r) { return {r.height, 0, 0, 0}; }
std::array<double, 4> valuesOf(const CONNECT6& r) { return {r.height, 0, 0, 0}; }

// Entries the record type does not hold are ignored.
void setValues(CONNECT1& r, const std::array<double, 4>& v)
{
    r.hAngle = v[0];
    r.vAngle = v[1];
}
void setValues(CONNECT2& r, const std::array<double, 4>& v)
{
    r.hLAngle = v[0];
    r.vLAngle = v[1];
    r.hRAngle = v[2];
    r.vRAngle = v[3];
}
void setValues(CONNECT3& r, const std::array<double, 4>& v) { r.distance = v[0]; }
void setValues(CONNECT4& r, const std::array<double, 4>& v) { r.distance = v[0]; }
void setValues(CONNECT5& r, const std::array<double, 4>& v) { r.height = v[0]; }
void setValues(CONNECT6& r, const std::array<double, 4>& v) { r.height = v[0]; }

// A record is a reading when kConObservation is clear; records with it set are the ones ideal mode
// shows.
bool isReading(int flags) { return (flags & kConObservation) == 0; }
// Add and Modify write 1 for direct and 2 for reverse, so only a record whose two low bits are 2
// shows as "Rev".
bool isReverse(int flags) { return (flags & 3) == 2; }

// The list line of a record; a collimation line rewritten by Modify does
// not pad its type.
std::string lineText(ObsKind kind, const char* type, const std::array<double, 4>& v,
                     bool afterModify)
{
    switch (kind) {
    case ObsKind::Collimation:
        return afterModify ? Format("%3s  %10.4lf  %10.4lf", type, v[0], v[1])
                           : Format("%-5s  %10.4lf  %10.4lf", type, v[0], v[1]);
    case ObsKind::PointSighting:
        return Format("%-5s  %10.4lf  %10.4lf", type, v[0], v[1]);
    default:
        // Distances and heights show one value, with a single space after the padded type.
        return Format("%-5s %10.4lf", type, v[0]);
    }
}

// A scale-bar line pads its type only when written by an Add or a Modify
// (`fresh`).
std::string sbarLine(const char* type, const std::array<double, 4>& v, bool fresh)
{
    return fresh ? Format("%-5s  %10.4lf  %10.4lf    %10.4lf    %10.4lf", type, v[0], v[1], v[2], v[3])
                 : Format("%3s  %10.4lf  %10.4lf    %10.4lf    %10.4lf", type, v[0], v[1], v[2], v[3]);
}

// Sends scale-bar sightings to sbarLine, whose padding follows fresh, and every other kind to
// lineText, whose collimation padding follows afterModify.
std::string recordLine(ObsKind kind, const char* type, const std::array<double, 4>& v,
                       bool fresh, bool afterModify)
{
    if (kind == ObsKind::SBarSighting)
        return sbarLine(type, v, fresh);
    return lineText(kind, type, v, afterModify);
}

// Station lists remove records through the document's static delete helpers, one per record type.
// CONNECT4 and CONNECT5 live in point-pair slot lists and are removed by PointPairSide::remove.
void removeRecord(std::vector<CONNECT1>& l, int t, int i) { zemoMDIClient::DelCollimate(l, t, i); }
void removeRecord(std::vector<CONNECT2>& l, int t, int i) { zemoMDIClient::DelSBDirect(l, t, i); }
void removeRecord(std::vector<CONNECT3>& l, int t, int i) { zemoMDIClient::DelDistance(l, t, i); }
void removeRecord(std::vector<CONNECT6>& l, int t, int i) { zemoMDIClient::DelHeight(l, t, i); }

const char* readingType(int flags) { return isReverse(flags) ? "Rev" : "Dir"; }

// If the copy throws, for example std::bad_alloc, the target is left empty and false is returned.
// The side then has no copy, and Ok writes sigmas straight into the stored list.
template <class R>
bool copyList(const std::vector<R>& from, std::vector<R>& to)
{
    try {
        to = from;
    } catch (const std::exception&) {
        to.clear();
        return false;
    }
    return true;
}

// --- A station's list

template <class R>
class StationSide : public ObservationSide {
public:
    // One station's list of observations of one target, for record type R held in the station
    // theodolite's lists. The constructor copies the whole stored list, all targets included, then
    // walks it in order. In ideal mode each observation-flagged record for the target gets
    // computed values and an "Ideal" line; otherwise each reading gets a "Dir" or "Rev" line.
    // edits ends holding the sigma texts of the last record for the target. An empty stored list
    // or a failed copy returns early, leaving hasCopy_ false and addEnabled_ at the base class's
    // setting.
    StationSide(zemoMDIClient& doc, ObsKind kind, int station, int target, bool startsDisabled)
        : ObservationSide(kind, doc.bIdeals), doc_(doc), station_(station), target_(target)
    {
        enabled_ = !startsDisabled;
        const THEODOLITE& t = doc.theoList[static_cast<size_t>(station)];
        first_ = t.name;
        second_ = targetName();
        const std::vector<R>& stored = storedList();
        if (stored.empty() || !copyList(stored, copy_))
            return;
        hasCopy_ = true;
        for (R& r : copy_) {
            if (r.target != target_)
                continue;
            edits = sigmaTexts(r);
            if (ideal_ && !isReading(r.flags)) {
                // Ideal values are computed into the copy only; Ok never swaps the copy in ideal
                // mode, so they do not reach the document.
                idealValues(r);
                addLine(recordLine(kind_, "Ideal", valuesOf(r), false, false));
            } else if (!ideal_ && isReading(r.flags)) {
                addLine(recordLine(kind_, readingType(r.flags), valuesOf(r), false, false));
            }
        }
        // Reached only when a copy exists, and adding is offered only outside ideal mode.
        addEnabled_ = !ideal_;
    }

    int RecordOfLine(int line) const override
    {
        if (ideal_ || line < 0)
            return -1;
        int n = 0;
        for (size_t i = 0; i < copy_.size(); ++i)
            if (copy_[i].target == target_ && isReading(copy_[i].flags) && n++ == line)
                return static_cast<int>(i);
        return -1;
    }

    std::optional<Reading> ReadingAt(int line) const override
    {
        const int i = RecordOfLine(line);
        if (i < 0)
            return std::nullopt;
        const R& r = copy_[static_cast<size_t>(i)];
        return Reading{isReverse(r.flags), valuesOf(r)};
    }

    // The new line is built from copy_.back(), so append must leave the new record at the end of
    // the copy. Flags 2 is written only for a reverse reading of a kind with a type; every other
    // reading gets 1.
    bool Add(const Reading& rd) override
    {
        if (!addEnabled_)
            return false;
        const int flags = HasType(kind_) && rd.reverse ? 2 : 1;
        if (!append(flags, rd.value))
            return false;
        addLine(recordLine(kind_, readingType(flags), valuesOf(copy_.back()), true, false));
        return true;
    }

    // For single-value kinds the flags stay as they were; only the values change. The line is
    // rebuilt with both fresh and afterModify set.
    bool Modify(int line, const Reading& rd) override
    {
        const int i = modifyEnabled(line) ? RecordOfLine(line) : -1;
        if (i < 0)
            return false;
        R& r = copy_[static_cast<size_t>(i)];
        setValues(r, rd.value);
        if (HasType(kind_))
            r.flags = rd.reverse ? 2 : 1;
        lines_[static_cast<size_t>(line)] =
            recordLine(kind_, readingType(r.flags), valuesOf(r), true, true);
        return true;
    }

    // Removes the record from the copy and its line from lines_ together, so the nth line stays
    // matched to the nth reading RecordOfLine counts.
    bool Delete(int line) override
    {
        const int i = modifyEnabled(line) ? RecordOfLine(line) : -1;
        if (i < 0)
            return false;
        removeRecord(copy_, target_, i);
        lines_.erase(lines_.begin() + line);
        return true;
    }

    // With a copy outside ideal mode, the sigma edits go to the target's records in the copy, and
    // the copy is swapped in, so adds, modifies and deletes reach the document only here.
    // Otherwise the edits go straight to the stored list. Every record for the target gets the
    // same edits. The copy is then emptied, so a second Ok writes sigmas to the stored list only.
    void Ok() override
    {
        std::vector<R>& stored = storedList();
        std::vector<R>& kept = !ideal_ && hasCopy_ ? copy_ : stored;
        for (R& r : kept)
            if (r.target == target_)
                storeSigmas(r, edits);
        if (!ideal_ && hasCopy_)
            stored.swap(copy_);
        copy_.clear();
        hasCopy_ = false;
    }

private:
    std::vector<R>& storedList() const;
    std::string targetName() const;
    void idealValues(R& r) const;
    bool append(int flags, const std::array<double, 4>& v);

    // A reference to the document, which must outlive the side.
    zemoMDIClient& doc_;
    int station_, target_;
    std::vector<R> copy_;
    bool hasCopy_ = false;
};

THEODOLITE& theoAt(zemoMDIClient& doc, int i) { return doc.theoList[static_cast<size_t>(i)]; }

// Collimations and point sightings share CONNECT1 and are told apart by kind_: thList holds
// collimations and ptList holds point sightings.
template <>
std::vector<CONNECT1>& StationSide<CONNECT1>::storedList() const
{
    THEODOLITE& t = theoAt(doc_, station_);
    return kind_ == ObsKind::Collimation ? t.thList : t.ptList;
}
template <>
std::vector<CONNECT2>& StationSide<CONNECT2>::storedList() const
{
    return theoAt(doc_, station_).sbList;
}
template <>
std::vector<CONNECT3>& StationSide<CONNECT3>::storedList() const
{
    return theoAt(doc_, station_).dsList;
}
template <>
std::vector<CONNECT6>& StationSide<CONNECT6>::storedList() const
{
    return theoAt(doc_, station_).hdList;
}

// For collimations the target indexes theoList; for point sightings it indexes pointList.
template <>
std::string StationSide<CONNECT1>::targetName() const
{
    return kind_ == ObsKind::Collimation ? doc_.theoList[static_cast<size_t>(target_)].name
                                         : doc_.pointList[static_cast<size_t>(target_)].name;
}
template <>
std::string StationSide<CONNECT2>::targetName() const
{
    return doc_.sbarList[static_cast<size_t>(target_)].name;
}
template <>
std::string StationSide<CONNECT3>::targetName() const
{
    return doc_.pointList[static_cast<size_t>(target_)].name;
}
template <>
std::string StationSide<CONNECT6>::targetName() const
{
    return doc_.pointList[static_cast<size_t>(target_)].name;
}

template <>
void StationSide<CONNECT1>::idealValues(CONNECT1& r) const
{
    if (kind_ == ObsKind::Collimation)
        doc_.CalcTheoAngle(station_, target_, r.hAngle, r.vAngle);
    else
        doc_.CalcPointAngle(station_, target_, r.hAngle, r.vAngle);
}
// Passes half the scale bar's length, with its azimuth and vertical angle, to CalcSBarAngle, which
// fills all four angles.
template <>
void StationSide<CONNECT2>::idealValues(CONNECT2& r) const
{
    const SCALEBAR& s = doc_.sbarList[static_cast<size_t>(target_)];
    doc_.CalcSBarAngle(station_, target_, s.length / 2, s.azimuth, s.vertAngle, r.hLAngle,
                       r.vLAngle, r.hRAngle, r.vRAngle);
}
template <>
void StationSide<CONNECT3>::idealValues(CONNECT3& r) const
{
    doc_.CalcDistance(station_, target_, r.distance);
}
template <>
void StationSide<CONNECT6>::idealValues(CONNECT6& r) const
{
    doc_.CalcHeight(station_, target_, r.height);
}

// Collimations and point sightings append through different helpers into the same CONNECT1 copy.
template <>
bool StationSide<CONNECT1>::append(int flags, const std::array<double, 4>& v)
{
    return kind_ == ObsKind::Collimation ? AddCollimate(copy_, target_, flags, v[0], v[1])
                                         : AddPtDirect(copy_, target_, flags, v[0], v[1]);
}
template <>
bool StationSide<CONNECT2>::append(int flags, const std::array<double, 4>& v)
{
    return AddSBDirect(copy_, target_, flags, v[0], v[1], v[2], v[3]);
}
template <>
bool StationSide<CONNECT3>::append(int flags, const std::array<double, 4>& v)
{
    return AddDistance(copy_, target_, flags, v[0]);
}
template <>
bool StationSide<CONNECT6>::append(int flags, const std::array<double, 4>& v)
{
    return AddHeight(copy_, target_, flags, v[0]);
}

// --- The point-to-point slot lists

template <class R>
class PointPairSide : public ObservationSide {
public:
    // Lists the observations from point a to point b held in the document's shared slot lists of
    // point distances or point heights. A slot list has nMax slots, nNum of them used; only slots
    // below both nMax and the vector size are read. A slot belongs to this pair when it is live
    // with source a and target b in that order, so records from b to a are not listed. The list
    // and both counts are copied together only when nNum is nonzero.
    PointPairSide(zemoMDIClient& doc, ObsKind kind, int a, int b)
        : ObservationSide(kind, doc.bIdeals), doc_(doc), a_(a), b_(b)
    {
        first_ = doc.pointList[static_cast<size_t>(a)].name;
        second_ = doc.pointList[static_cast<size_t>(b)].name;
        if (storedNum() == 0 || !copyList(storedList(), copy_.list))
            return;
        copy_.nMax = storedMax();
        copy_.nNum = storedNum();
        hasCopy_ = true;
        for (int i = 0; i < slots(copy_); ++i) {
            R& r = copy_.list[static_cast<size_t>(i)];
            if (!ofPair(r))
                continue;
            edits = sigmaTexts(r);
            if (ideal_ && !isReading(r.flags)) {
                idealValue(r);
                addLine(lineText(kind_, "Ideal", valuesOf(r), false));
            } else if (!ideal_ && isReading(r.flags)) {
                addLine(lineText(kind_, "Dir", valuesOf(r), false));
            }
        }
        addEnabled_ = !ideal_;
    }

    int RecordOfLine(int line) const override
    {
        if (ideal_ || line < 0)
            return -1;
        int n = 0;
        for (int i = 0; i < slots(copy_); ++i)
            if (ofPair(copy_.list[static_cast<size_t>(i)]) &&
                isReading(copy_.list[static_cast<size_t>(i)].flags) && n++ == line)
                return i;
        return -1;
    }

    // Point-pair readings have no reverse form, so the flag is always false.
    std::optional<Reading> ReadingAt(int line) const override
    {
        const int i = RecordOfLine(line);
        if (i < 0)
            return std::nullopt;
        return Reading{false, valuesOf(copy_.list[static_cast<size_t>(i)])};
    }

    // The line shows the record at copy_.newSlot, where the append left it, rather than the
    // vector's last element.
    bool Add(const Reading& rd) override
    {
        if (!addEnabled_ || !append(rd.value[0]))
            return false;
        addLine(lineText(kind_, "Dir", valuesOf(copy_.list[static_cast<size_t>(copy_.newSlot)]),
                         false));
        return true;
    }

    bool Modify(int line, const Reading& rd) override
    {
        const int i = modifyEnabled(line) ? RecordOfLine(line) : -1;
        if (i < 0)
            return false;
        R& r = copy_.list[static_cast<size_t>(i)];
        setValues(r, rd.value);
        lines_[static_cast<size_t>(line)] = lineText(kind_, "Dir", valuesOf(r), false);
        return true;
    }

    bool Delete(int line) override
    {
        const int i = modifyEnabled(line) ? RecordOfLine(line) : -1;
        if (i < 0)
            return false;
        remove(i);
        lines_.erase(lines_.begin() + line);
        return true;
    }

    // Adopting the copy swaps back the list together with nMax and nNum, so the stored counts
    // describe the stored slots. Without a copy, or in ideal mode, only sigmas are written,
    // scanning no further than storedMax or the vector's size.
    void Ok() override
    {
        const bool adopt = !ideal_ && hasCopy_;
        std::vector<R>& kept = adopt ? copy_.list : storedList();
        const int n = adopt ? slots(copy_) : std::min(storedMax(), static_cast<int>(kept.size()));
        for (int i = 0; i < n; ++i)
            if (ofPair(kept[static_cast<size_t>(i)]))
                storeSigmas(kept[static_cast<size_t>(i)], edits);
        if (adopt) {
            storedList().swap(copy_.list);
            storedMax() = copy_.nMax;
            storedNum() = copy_.nNum;
        }
        copy_ = {};
        hasCopy_ = false;
    }

private:
    // Bounds every scan, so an nMax larger than the vector cannot index past it.
    static int slots(const SlotList<R>& s)
    {
        return std::min(s.nMax, static_cast<int>(s.list.size()));
    }
    bool ofPair(const R& r) const { return r.live() && r.source == a_ && r.target == b_; }

    std::vector<R>& storedList() const;
    int& storedMax() const;
    int& storedNum() const;
    void idealValue(R& r) const;
    bool append(double value);
    void remove(int slot);

    zemoMDIClient& doc_;
    int a_, b_;
    SlotList<R> copy_;
    bool hasCopy_ = false;
};

template <> std::vector<CONNECT4>& PointPairSide<CONNECT4>::storedList() const { return doc_.distList; }
template <> int& PointPairSide<CONNECT4>::storedMax() const { return doc_.nMaxDists; }
template <> int& PointPairSide<CONNECT4>::storedNum() const { return doc_.nNumDists; }
template <> std::vector<CONNECT5>& PointPairSide<CONNECT5>::storedList() const { return doc_.heightList; }
template <> int& PointPairSide<CONNECT5>::storedMax() const { return doc_.nMaxHeights; }
template <> int& PointPairSide<CONNECT5>::storedNum() const { return doc_.nNumHeights; }

template <>
void PointPairSide<CONNECT4>::idealValue(CONNECT4& r) const
{
    doc_.CalcPtDistance(a_, b_, r.distance);
}
template <>
void PointPairSide<CONNECT5>::idealValue(CONNECT5& r) const
{
    doc_.CalcPtHeight(a_, b_, r.height);
}

// The flags every record added through a point-pair side carries.
constexpr int kPairReading = kConLive | kConFaceI;   // 0x81

template <>
bool PointPairSide<CONNECT4>::append(double v)
{
    return AddPtDistance(copy_, a_, b_, kPairReading, v);
}
template <>
bool PointPairSide<CONNECT5>::append(double v)
{
    return AddPtHeight(copy_, a_, b_, kPairReading, v);
}
template <>
void PointPairSide<CONNECT4>::remove(int slot)
{
    DelPtDistanceMod(copy_, a_, b_, slot);
}
template <>
void PointPairSide<CONNECT5>::remove(int slot)
{
    DelPtHeightMod(copy_, a_, b_, slot);
}

} // namespace

// Returns nothing when the station is not a live theodolite, or the target is not live in the list
// its kind refers to: theodolites for collimations, scale bars for scale-bar sightings, object
// points otherwise. A kind outside the switch also gives nothing.
std::unique_ptr<ObservationSide> OpenStationSide(zemoMDIClient& doc, ObsKind kind, int station,
                                                 int target, bool startsDisabled)
{
    if (!doc.liveTheo(station))
        return nullptr;
    switch (kind) {
    case ObsKind::Collimation:
        if (!doc.liveTheo(target))
            return nullptr;
        return std::make_unique<StationSide<CONNECT1>>(doc, kind, station, target, startsDisabled);
    case ObsKind::PointSighting:
        if (!doc.livePoint(target))
            return nullptr;
        return std::make_unique<StationSide<CONNECT1>>(doc, kind, station, target, startsDisabled);
    case ObsKind::SBarSighting:
        if (!doc.liveSBar(target))
            return nullptr;
        return std::make_unique<StationSide<CONNECT2>>(doc, kind, station, target, startsDisabled);
    case ObsKind::Distance:
        if (!doc.livePoint(target))
            return nullptr;
        return std::make_unique<StationSide<CONNECT3>>(doc, kind, station, target, startsDisabled);
    case ObsKind::Height:
        if (!doc.livePoint(target))
            return nullptr;
        return std::make_unique<StationSide<CONNECT6>>(doc, kind, station, target, startsDisabled);
    }
    return nullptr;
}

// Only distances and heights exist between points, and both points must be live.
std::unique_ptr<ObservationSide> OpenPointPairSide(zemoMDIClient& doc, ObsKind kind, int a, int b)
{
    if (!doc.livePoint(a) || !doc.livePoint(b))
        return nullptr;
    if (kind == ObsKind::Distance)
        return std::make_unique<PointPairSide<CONNECT4>>(doc, kind, a, b);
    if (kind == ObsKind::Height)
        return std::make_unique<PointPairSide<CONNECT5>>(doc, kind, a, b);
    return nullptr;
}

// Each side commits on its own; a missing side is skipped.
void ObservationDialog::Ok()
{
    if (left)
        left->Ok();
    if (right)
        right->Ok();
}

// An unknown template returns a dialog with only templateId set. If the document's selectType
// differs from the entry's selection, the caption and help are set but no side is opened.
// Collimations get two sides, A observing B and B observing A, the second starting disabled until
// it holds a line. Point-pair dialogs get one side from targetA to targetB, and the rest one side
// from station to target.
ObservationDialog OpenObservationDialog(zemoMDIClient& doc, int templateId)
{
    struct Entry {
        int templateId;
        const char* caption;
        int helpContext;
        int selection;
        ObsKind kind;
    };
    // Each template maps to its caption, help context, required selection type and observation
    // kind; the point-pair templates reuse the Distance and Height kinds and differ only by
    // selection.
    static constexpr Entry entries[] = {
        {dlgCollimations, "Theodolite Collimations", 240, selCollimate, ObsKind::Collimation},
        {dlgPtSightings, "Object Point Sightings", 243, selPtDirect, ObsKind::PointSighting},
        {dlgSBSightings, "Scale Bar Sightings", 225, selSBDirect, ObsKind::SBarSighting},
        {dlgDistances, "Distances", 228, selDistance, ObsKind::Distance},
        {dlgHeights, "Height Differences", 234, selHeight, ObsKind::Height},
        {dlgPtDistances, "Point to Point Distances", 231, selPtDistance, ObsKind::Distance},
        {dlgPtHeights, "Point to Point Height Differences", 237, selPtHeight, ObsKind::Height},
    };
    ObservationDialog d;
    d.templateId = templateId;
    const auto e = std::find_if(std::begin(entries), std::end(entries),
                                [&](const Entry& x) { return x.templateId == templateId; });
    if (e == std::end(entries))
        return d;
    d.caption = e->caption;
    d.helpContext = e->helpContext;
    if (doc.selectType != e->selection)
        return d;
    if (e->selection == selCollimate) {
        d.left = OpenStationSide(doc, e->kind, doc.stationA, doc.stationB);
        d.right = OpenStationSide(doc, e->kind, doc.stationB, doc.stationA, true);
    } else if (e->selection == selPtDistance || e->selection == selPtHeight) {
        d.left = OpenPointPairSide(doc, e->kind, doc.targetA, doc.targetB);
    } else {
        d.left = OpenStationSide(doc, e->kind, doc.station, doc.target);
    }
    return d;
}

// An unknown template gives an entry of zeros with an empty caption.
FormTitle AddFormTitle(int listTemplate)
{
    switch (listTemplate) {
    case dlgCollimations: return {22022, "Add Collimation Data", 241};
    case dlgPtSightings: return {22032, "Add Point Sighting Data", 244};
    case dlgSBSightings: return {22034, "Add Scale Bar Sighting Data", 226};
    case dlgDistances: return {22024, "Add Distance Data", 229};
    case dlgHeights: return {22026, "Add Height Difference", 235};
    case dlgPtDistances: return {22028, "Add Point to Point Distance Data", 232};
    case dlgPtHeights: return {22030, "Add Point to Point Height Data", 238};
    default: return {0, "", 0};
    }
}

// The Modify titles pair with the Add titles template by template; an unknown template gives the
// same zero entry.
FormTitle ModifyFormTitle(int listTemplate)
{
    switch (listTemplate) {
    case dlgCollimations: return {22023, "Modify Collimation Data", 242};
    case dlgPtSightings: return {22033, "Modify Point Sighting", 245};
    case dlgSBSightings: return {22035, "Modify Scale Bar Sighting", 227};
    case dlgDistances: return {22025, "Modify Distance", 230};
    case dlgHeights: return {22027, "Modify Height Difference", 236};
    case dlgPtDistances: return {22029, "Modify Point to Point Distance", 233};
    case dlgPtHeights: return {22031, "Modify Point to Point Height", 239};
    default: return {0, "", 0};
    }
}

} // namespace zemo::editing
