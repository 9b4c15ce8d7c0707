// frmObsWeights: one tab per input-type entry, one field per weight.
#include "inputBuilder.h"

#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/ui.h"

#include <charconv>
#include <map>
#include <optional>
#include <cstdio>

namespace desk {

// Formats a weight with the %.15g format to cap it at 15 significant digits, parses that text back
// with plat::parseNumber, then prints the rounded double in fixed notation with to_chars. For
// example, 0.1+0.2 becomes "0.3" rather than a long fixed tail. If the parse fails, or the fixed
// form does not fit in 64 characters (1e300 needs 301), the %.15g text is returned, and it may
// hold an exponent.
std::string WeightText(double value)
{
    // At most 15 significant digits, written without an exponent.
    char general[32];
    std::snprintf(general, sizeof general, "%.15g", value);
    double rounded = 0;
    if (!plat::parseNumber(general, rounded))
        return general;
    char out[64];
    const auto r = std::to_chars(out, out + sizeof out, rounded, std::chars_format::fixed);
    return r.ec == std::errc() ? std::string(out, r.ptr) : std::string(general);
}

namespace {

template <class V>
const typename V::value_type* at(const V& v, int16_t entry)
{
    // Returns null for entry zero or below and for entries past the end, so slot 0 of each weights
    // vector is never read and entries count from 1.
    return entry > 0 && static_cast<size_t>(entry) < v.size() ? &v[static_cast<size_t>(entry)] : nullptr;
}

// Fills slot k of the tab's four parallel arrays without a bounds check, so they must hold at
// least six slots for the Tracker and Total layout (fields 1 to 5).
void field(WeightTab& t, int k, const char* title, const std::string& value)
{
    t.titles[static_cast<size_t>(k)] = title;
    t.values[static_cast<size_t>(k)] = value;
    t.visible[static_cast<size_t>(k)] = true;
    t.enabled[static_cast<size_t>(k)] = true;
}

// A missing record gives an empty string, so the field shows blank.
std::string text(const double* v) { return v ? WeightText(*v) : std::string(); }

// The keys each field of a tab writes, in the order they are written.
struct Written {
    // Field 0 is not a text field: its value comes from the tab's linear flag and is written as
    // "1" or "0".
    int field;   // 0: the check box
    const char* key;
};
std::vector<Written> keysOf(const WeightTab& t)
{
    // Tracker and Total tabs write either fields 4 and 5 as LHAngle/LZAngle (linear) or fields 1
    // and 2 as HAngle/ZAngle, so the other pair is neither checked nor written. Any other section
    // writes nothing.
    if (t.section == "Tracker" || t.section == "Total")
        return t.linear ? std::vector<Written>{{4, "LHAngle"}, {5, "LZAngle"}, {3, "SDist"}, {0, "LinAngle"}}
                        : std::vector<Written>{{1, "HAngle"}, {2, "ZAngle"}, {3, "SDist"}, {0, "LinAngle"}};
    if (t.section == "Angle")
        return {{1, "HAngle"}, {2, "ZAngle"}};
    if (t.section == "Distance")
        return {{1, "SDist"}};
    if (t.section == "Height")
        return {{1, "HDiff"}};
    return {};
}

} // namespace

void ObsWeightsForm::Setup()
{
    InputTypeCount = ReadIniInputTypes(InputTypes);
    weightsRead = ReadIniWeights(weights);
    tabs.clear();
    // Stops at both the count read from the file and the vector size, starting at 1 to match the
    // entries that at() accepts.
    for (size_t k = 1; k <= InputTypeCount && k < InputTypes.size(); ++k) {
        const InputTypeRec& e = InputTypes[k];
        WeightTab t;
        t.caption = e.Name;
        t.icon = AppPath() + "Graphics\\" + e.Icon;
        t.section = e.Section;
        t.entry = e.Entry;
        if (e.Section == "Tracker" || e.Section == "Total") {
            double h = 0, z = 0, s = 0, lh = 0, lz = 0;
            // have stays false when the entry has no record, which leaves all five fields blank
            // and lin at 0, so the tab starts non-linear.
            bool have = false;
            int16_t lin = 0;
            if (e.Section == "Tracker") {
                if (const auto* w = at(weights.TrackerWeights, e.Entry)) {
                    h = w->HAngle, z = w->ZAngle, s = w->SDist, lh = w->LHAngle, lz = w->LZAngle, lin = w->LinAngle;
                    have = true;
                }
            } else if (const auto* w = at(weights.TotalWeights, e.Entry)) {
                h = w->HAngle, z = w->ZAngle, s = w->SDist, lh = w->LHAngle, lz = w->LZAngle, lin = w->LinAngle;
                have = true;
            }
            field(t, 1, "Horiz Angle", text(have ? &h : nullptr));
            field(t, 2, "Zenith Angle", text(have ? &z : nullptr));
            field(t, 3, "Distance", text(have ? &s : nullptr));
            field(t, 4, "Horizontal Error", text(have ? &lh : nullptr));
            field(t, 5, "Zenith Error", text(have ? &lz : nullptr));
            t.linearVisible = true;
            // The tab is pushed before SetLinear because SetLinear finds it by index and needs
            // linearVisible already set. With lin == 1, fields 3 to 5 end up enabled and fields 1
            // and 2 disabled.
            tabs.push_back(t);
            SetLinear(tabs.size() - 1, lin == 1);
            continue;
        }
        if (e.Section == "Angle") {
            const auto* w = at(weights.AngleWeights, e.Entry);
            field(t, 1, "Horiz Angle", w ? WeightText(w->HAngle) : std::string());
            field(t, 2, "Zenith Angle", w ? WeightText(w->ZAngle) : std::string());
        } else if (e.Section == "Distance") {
            const auto* w = at(weights.DistanceWeights, e.Entry);
            field(t, 1, "Distance", w ? WeightText(w->SDist) : std::string());
        } else if (e.Section == "Height") {
            // HeightWeights holds plain numbers, so the element pointer goes straight to text.
            field(t, 1, "Height Diff", text(at(weights.HeightWeights, e.Entry)));
        }
        tabs.push_back(t);
    }
}

void ObsWeightsForm::SetLinear(size_t tab, bool on)
{
    // Indexes outside tabs, and tabs without the check box, are left untouched.
    if (tab >= tabs.size() || !tabs[tab].linearVisible)
        return;
    WeightTab& t = tabs[tab];
    t.linear = on;
    t.enabled[1] = t.enabled[2] = !on;
    t.enabled[3] = true;
    t.enabled[4] = t.enabled[5] = on;
}

bool ObsWeightsForm::OK()
{
    // Every field that would be written must hold a number, read as the
    // desktop writes numbers and written as the files keep them, or nothing is.
    std::map<std::pair<size_t, int>, std::string> numbers;
    // The first pass converts every field that would be written before anything is saved. The
    // first bad field shows a message and returns false with no write.
    for (size_t k = 0; k < tabs.size(); ++k)
        for (const Written& w : keysOf(tabs[k])) {
            const WeightTab& t = tabs[k];
            // The check box needs no check, since its value comes from t.linear.
            if (w.field == 0)
                continue;
            const std::string& v = t.values[static_cast<size_t>(w.field)];
            // The field text is converted from Latin-1 to UTF-8 before parsing, and the normalized
            // text from numberFieldText is what gets saved, not the raw field text.
            const std::optional<std::string> number = plat::numberFieldText(plat::latin1ToUtf8(v));
            if (number) {
                numbers[{k, w.field}] = *number;
            } else {
                plat::ui().msgBox("The " + t.titles[static_cast<size_t>(w.field)] + " weight \"" + v + "\" of " +
                                      t.caption + " is not a number.  Nothing was saved.",
                                  "Invalid Weight", plat::Buttons::OK, plat::Icon::Exclamation);
                return false;
            }
        }
    // One rewrite of the file: a kill or a second save at the same time never
    // leaves some weights new and the rest old.
    std::vector<plat::IniValue> values;
    for (size_t k = 0; k < tabs.size(); ++k)
        for (const Written& w : keysOf(tabs[k])) {
            const WeightTab& t = tabs[k];
            // The key is the base name followed by the entry number, for example HAngle with entry
            // 3 gives "HAngle3" under the tab's section.
            const std::string key = w.key + std::to_string(t.entry);
            // The lookup always finds a value, because the first pass stored every non-zero field
            // of these same keys.
            const std::string value = w.field == 0 ? (t.linear ? "1" : "0") : numbers[{k, w.field}];
            values.push_back({t.section, key, value});
        }
    int error = 0;
    std::string said;
    // On failure, the code and message from WriteINIKeys are shown and OK returns false, as it
    // does for invalid input.
    if (!WriteINIKeys(kInputIni, values, &error, &said)) {
        plat::ui().msgBox("Error " + std::to_string(error) + ": " + said + ".  The weights were not saved.",
                          "Weights Not Saved", plat::Buttons::OK, plat::Icon::Exclamation);
        return false;
    }
    return true;
}

} // namespace desk
