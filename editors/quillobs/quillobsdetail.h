// What the editor's readers, rules, writers and form share inside the
// library: its boxes and its keyed look-ups.
#pragma once

#include "quillobslists.h"

#include "kalmor/ui.h"

#include <string>
#include <unordered_map>

namespace quillobs::detail {

constexpr int kYes = 6;

inline void box(const std::string& text, const std::string& title, plat::Icon icon)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, icon);
}

// A station-target pair as one key of the look-ups that spare a scan of a
// whole list per record (names hold no line end).
inline std::string pairKey(const std::string& station, const std::string& target)
{
    return station + '\n' + target;
}

// The position of each name's first (or last) entry in a list.
template <class L, class F>
std::unordered_map<std::string, size_t> positions(const L& list, F name, bool last = false)
{
    std::unordered_map<std::string, size_t> at;
    at.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        if (last)
            at[name(list[i])] = i;
        else
            at.emplace(name(list[i]), i);
    }
    return at;
}

// A part the master file marks as never observed (its standard deviation
// negated, as the input builder writes a direction without its zenith
// angle). Switching it on would make it an observation of 0 gons.
inline bool neverObserved(double weight) { return weight < 0; }

} // namespace quillobs::detail
