// The input types and weights of kd_input.ini, the observation sets sized
// from them and the rule that turns weights into standard deviations.
#include "inputBuilder.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "formats/reduceresults.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"

#include <cmath>
#include <type_traits>

namespace desk {

namespace {

// The message carries the section, key and raw value that failed.
[[noreturn]] void mismatch(const std::string& section, const std::string& key, const std::string& value)
{
    throw plat::RtError(plat::ErrTypeMismatch, plat::errorDescription(plat::ErrTypeMismatch) + ": [" + section +
                                                   "] " + key + "=" + value);
}

int16_t readNumber(const std::string& section)
{
    return IniWhole(section, "Number");
}

// Gyro and Offset count entries but have no weights or observation sets.
bool hasWeights(const std::string& section)
{
    return section != "Gyro" && section != "Offset";
}

} // namespace

double IniNumber(const std::string& section, const std::string& key)
{
    const std::string value = ReadINI(kInputIni, section, key);
    double d = 0;
    // The trimmed value must parse as a number, or ErrTypeMismatch is thrown.
    if (!plat::parseNumber(plat::trim(value), d))
        mismatch(section, key, value);
    return d;
}

int16_t IniWhole(const std::string& section, const std::string& key)
{
    const double d = IniNumber(section, key);
    // For example, 2.5 gives 2 and 3.5 gives 4 under the default rounding mode.
    const double r = std::nearbyint(d);   // a whole-number conversion rounds half to even
    // A value that rounds outside int16_t raises ErrOverflow; 32767.6, for instance, rounds to
    // 32768.
    if (r < -32768 || r > 32767)
        throw plat::RtError(plat::ErrOverflow, plat::errorDescription(plat::ErrOverflow) + ": [" + section + "] " +
                                                   key);
    return static_cast<int16_t>(r);
}

// Sections are walked in kInputSections order, each with its Number of entries. Entry is the
// 1-based index within the section, which ApplyWeights uses to find a type's weights and
// observation set.
size_t ReadIniInputTypes(std::vector<InputTypeRec>& InputTypes)
{
    std::vector<InputTypeRec> read(1);
    bool ended = false;
    for (const char* section : kInputSections) {
        int16_t number = 0;
        // Leave stops the walk: types already read still replace InputTypes, but 0 is returned.
        // Any other outcome leaves number at 0, so that section adds no types.
        if (Step("basRead-ReadIniInputTypes", [&] { number = readNumber(section); }) == StepOutcome::Leave) {
            ended = true;
            break;
        }
        for (int16_t i = 1; i <= number; ++i) {
            const std::string n = std::to_string(i);
            InputTypeRec r;
            r.Section = section;
            r.Name = ReadINI(kInputIni, section, "Name" + n);
            r.Icon = ReadINI(kInputIni, section, "Icon" + n);
            r.Location = ReadINIPath(kInputIni, section, "Location" + n);
            r.Entry = i;
            read.push_back(r);
        }
    }
    const size_t count = read.size() - 1;
    // With no entries at all, InputTypes keeps its old content.
    if (count > 0)
        InputTypes = std::move(read);
    return ended ? 0 : count;
}

WeightsRead ReadIniWeights(WeightsTable& w)
{
    WeightsRead result;
    // These live outside the step, so after a failure they still name the section and key being
    // read.
    std::string section, key;
    // Each value goes through here, so a failure knows its key.
    auto num = [&](const std::string& name, int16_t i) {
        key = name + std::to_string(i);
        return IniNumber(section, key);
    };
    auto whole = [&](const std::string& name, int16_t i) {
        key = name + std::to_string(i);
        return IniWhole(section, key);
    };
    const StepOutcome outcome = Step("basRead-ReadIniWeights", [&] {
        for (const char* s : kInputSections) {
            section = s;
            key = "Number";
            const int16_t number = IniWhole(section, key);
            // Sections with no entries, and Gyro and Offset, are skipped and their tables left as
            // they were.
            if (number <= 0 || !hasWeights(section))
                continue;
            // Tables are sized Number + 1 and filled from 1 to match each input type's Entry. Keys
            // carry the entry number, as in HAngle3.
            const auto size = static_cast<size_t>(number) + 1;
            // Tracker and Total share their keys; Total adds HDist.
            auto linear = [&](auto& rows) {
                rows.assign(size, {});
                for (int16_t i = 1; i <= number; ++i) {
                    auto& r = rows[static_cast<size_t>(i)];
                    r.HAngle = num("HAngle", i);
                    r.ZAngle = num("ZAngle", i);
                    r.SDist = num("SDist", i);
                    if constexpr (std::is_same_v<std::decay_t<decltype(r)>, TotalWeightRec>)
                        r.HDist = num("HDist", i);
                    r.LHAngle = num("LHAngle", i);
                    r.LZAngle = num("LZAngle", i);
                    // LinAngle is read as a whole number, and sigmasOf derives angle sigmas from
                    // the linear errors only when it is 1.
                    r.LinAngle = whole("LinAngle", i);
                }
            };
            if (section == "Tracker") {
                linear(w.TrackerWeights);
            } else if (section == "Total") {
                linear(w.TotalWeights);
            } else if (section == "Height") {
                w.HeightWeights.assign(size, 0.0);
                for (int16_t i = 1; i <= number; ++i)
                    w.HeightWeights[static_cast<size_t>(i)] = num("HDiff", i);
            } else if (section == "Angle") {
                w.AngleWeights.assign(size, {});
                for (int16_t i = 1; i <= number; ++i) {
                    auto& r = w.AngleWeights[static_cast<size_t>(i)];
                    r.HAngle = num("HAngle", i);
                    r.ZAngle = num("ZAngle", i);
                }
            } else {
                // Any section not matched above fills DistanceWeights with SDist and HDist.
                w.DistanceWeights.assign(size, {});
                for (int16_t i = 1; i <= number; ++i) {
                    auto& r = w.DistanceWeights[static_cast<size_t>(i)];
                    r.SDist = num("SDist", i);
                    r.HDist = num("HDist", i);
                }
            }
        }
    });
    if (outcome != StepOutcome::Done) {
        // A skipped value leaves the rest unread just the same: the weights
        // are not complete, and nobody may use them as if they were.
        result.ok = false;
        result.section = section;
        result.key = key;
    }
    return result;
}

// Turns a linear error at a distance into an angle: atan gives radians and 200 / π converts them
// to gon. For example, 1 mm at 10 m gives about 0.0064 gon. A zero, negative or NaN distance gives
// 100.
double AngleSigma(double linear, double distance)
{
    if (!(distance > 0))
        return 100.0;
    return std::atan(linear / distance) * 200 / 3.141592654;
}

namespace {

// A sigma computed from a linear error is the instrument's alone; the angle
// reaches the adjustment held to the results' last decimal, and on a long
// sight that rounding (uniform over kLastDecimal, a sigma of kLastDecimal /
// sqrt 12) is larger than the tracker's own error. Both go into the weight.
double HeldAngleSigma(double instrument, double distance)
{
    // Without a positive distance, the value from AngleSigma passes through unchanged.
    if (!(distance > 0))
        return instrument;
    // Rounding is a variance, so it is added to the square of the instrument sigma, not to the
    // sigma itself.
    const double rounding = reduceresults::kLastDecimal * reduceresults::kLastDecimal / 12;
    return std::sqrt(instrument * instrument + rounding);
}

template <class W>
Sigmas sigmasOf(const W& w, double distance)
{
    // The distance sigma always comes from the table; only the angle sigmas depend on LinAngle.
    Sigmas s;
    s.sDist = w.SDist;
    if (w.LinAngle == 1) {
        // Each angle sigma combines the linear error at this distance with the rounding term, so
        // shorter sights get larger sigmas.
        s.hAngle = HeldAngleSigma(AngleSigma(w.LHAngle, distance), distance);
        s.zAngle = HeldAngleSigma(AngleSigma(w.LZAngle, distance), distance);
    } else {
        s.hAngle = w.HAngle;
        s.zAngle = w.ZAngle;
    }
    return s;
}

template <class Set, class W>
void applyLinear(Set& set, const W& w)
{
    // Every observation in the set is re-weighted from its own stored slope distance; both Count
    // and the vector's size bound the loop.
    for (size_t k = 1; k <= set.Count && k < set.Obs.size(); ++k) {
        auto& o = set.Obs[k];
        const Sigmas s = sigmasOf(w, o.SDist);
        o.HAngleSigma = s.hAngle;
        o.ZAngleSigma = s.zAngle;
        o.SDistSigma = s.sDist;
    }
}

template <class V>
const typename V::value_type* at(const V& v, int16_t entry)
{
    // An entry of 0 or less, or past the end, gives null, which callers treat as nothing to apply.
    return entry > 0 && static_cast<size_t>(entry) < v.size() ? &v[static_cast<size_t>(entry)] : nullptr;
}

template <class V>
typename V::value_type* at(V& v, int16_t entry)
{
    return entry > 0 && static_cast<size_t>(entry) < v.size() ? &v[static_cast<size_t>(entry)] : nullptr;
}

} // namespace

Sigmas ObservationSigmas(const TrackerWeightRec& w, double distance) { return sigmasOf(w, distance); }
Sigmas ObservationSigmas(const TotalWeightRec& w, double distance) { return sigmasOf(w, distance); }

void InitObsArrays(ObservationSets& sets)
{
    // Each section's sets vector is replaced by Number + 1 empty sets, dropping anything gathered
    // before. The skip rule matches ReadIniWeights so that set and weight indices stay in step.
    Step("basInput-InitObsArrays", [&] {
        for (const char* s : kInputSections) {
            const std::string section = s;
            const int16_t n = readNumber(section);
            if (n <= 0 || !hasWeights(section))
                continue;
            const auto size = static_cast<size_t>(n) + 1;
            // As in ReadIniWeights, a section not named here sizes DistanceObs.
            if (section == "Tracker")
                sets.TrackerObs.assign(size, {});
            else if (section == "Total")
                sets.TotalObs.assign(size, {});
            else if (section == "Height")
                sets.HeightObs.assign(size, {});
            else if (section == "Angle")
                sets.AngleObs.assign(size, {});
            else
                sets.DistanceObs.assign(size, {});
        }
    });
}

void ApplyWeights(ObservationSets& sets, const std::vector<InputTypeRec>& types, size_t count,
                  const WeightsTable& w)
{
    // Each input type's set and weights are found by its section and Entry. When either is missing
    // the type is skipped, and Gyro, Offset or any other section name is ignored.
    for (size_t i = 1; i <= count && i < types.size(); ++i) {
        const InputTypeRec& t = types[i];
        if (t.Section == "Tracker") {
            auto* set = at(sets.TrackerObs, t.Entry);
            const auto* wr = at(w.TrackerWeights, t.Entry);
            if (set && wr)
                applyLinear(*set, *wr);
        } else if (t.Section == "Total") {
            auto* set = at(sets.TotalObs, t.Entry);
            const auto* wr = at(w.TotalWeights, t.Entry);
            if (set && wr)
                applyLinear(*set, *wr);
        } else if (t.Section == "Angle") {
            auto* set = at(sets.AngleObs, t.Entry);
            const auto* wr = at(w.AngleWeights, t.Entry);
            if (set && wr)
                for (size_t k = 1; k <= set->Count && k < set->Obs.size(); ++k) {
                    // Angle sets take the direction sigma as Sigma1 and the zenith sigma as
                    // Sigma2, as AppendAngleObs does.
                    set->Obs[k].Sigma1 = wr->HAngle;
                    set->Obs[k].Sigma2 = wr->ZAngle;
                }
        } else if (t.Section == "Distance") {
            auto* set = at(sets.DistanceObs, t.Entry);
            const auto* wr = at(w.DistanceWeights, t.Entry);
            // Distance sets take SDist only.
            if (set && wr)
                for (size_t k = 1; k <= set->Count && k < set->Obs.size(); ++k)
                    set->Obs[k].Sigma1 = wr->SDist;
        } else if (t.Section == "Height") {
            auto* set = at(sets.HeightObs, t.Entry);
            const auto* wr = at(w.HeightWeights, t.Entry);
            // Height sets take the section's single HDiff value.
            if (set && wr)
                for (size_t k = 1; k <= set->Count && k < set->Obs.size(); ++k)
                    set->Obs[k].HDiffSigma = *wr;
        }
    }
}

} // namespace desk
