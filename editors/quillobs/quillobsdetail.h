// What the editor's readers, rules, writers and form share inside the
// library: its boxes and its keyed look-ups.
#pragma once

#include "quillobslists.h"

#include "kalmor/ui.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillobs::detail {

constexpr int kYes = 6;

inline void box(const std::string& text, const std::string& title, plat::Icon icon)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, icon);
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

// The first entry of each station-target pair of a list, found by hashing
// the two names where they are: half a million sights are matched without a
// key string or a map node per sight. `KeyOf(i)` gives entry i's two names.
template <class KeyOf>
class PairIndex {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    explicit PairIndex(KeyOf keyOf, size_t expected = 0) : keyOf_(std::move(keyOf)) { rehash(expected); }

    size_t find(std::string_view a, std::string_view b) const
    {
        if (count_ == 0)
            return npos;
        for (size_t s = hash(a, b) & mask_;; s = (s + 1) & mask_) {
            const uint32_t v = slots_[s];
            if (v == 0)
                return npos;
            const auto [ka, kb] = keyOf_(v - 1);
            if (ka == a && kb == b)
                return v - 1;
        }
    }
    template <class E>
    size_t find(const E& e) const
    {
        return find(e.Station, e.Target);
    }

    // Entry i unless an earlier entry has its pair; the entry of the pair.
    size_t add(size_t i)
    {
        if ((count_ + 1) * 2 > slots_.size())
            rehash(slots_.size());
        const auto [a, b] = keyOf_(i);
        for (size_t s = hash(a, b) & mask_;; s = (s + 1) & mask_) {
            const uint32_t v = slots_[s];
            if (v == 0) {
                slots_[s] = static_cast<uint32_t>(i + 1);
                ++count_;
                return i;
            }
            const auto [ka, kb] = keyOf_(v - 1);
            if (ka == a && kb == b)
                return v - 1;
        }
    }

    bool empty() const { return count_ == 0; }

private:
    static size_t hash(std::string_view a, std::string_view b)
    {
        const size_t h = std::hash<std::string_view>()(a);
        return h ^ (std::hash<std::string_view>()(b) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
    void rehash(size_t entries)
    {
        size_t n = 16;
        while (n < entries * 2)
            n *= 2;
        std::vector<uint32_t> old(n, 0);
        old.swap(slots_);
        mask_ = n - 1;
        count_ = 0;
        for (uint32_t v : old)
            if (v != 0)
                place(v);
    }
    void place(uint32_t v)
    {
        const auto [a, b] = keyOf_(v - 1);
        size_t s = hash(a, b) & mask_;
        while (slots_[s] != 0)
            s = (s + 1) & mask_;
        slots_[s] = v;
        ++count_;
    }

    KeyOf keyOf_;
    std::vector<uint32_t> slots_;
    size_t mask_ = 0, count_ = 0;
};

// The two names of entry i of a list of observations (Station, Target) or
// heights (Backsight, Foresight).
template <class L>
struct KeysOf {
    const L* list;
    std::pair<std::string_view, std::string_view> operator()(size_t i) const
    {
        const auto& e = (*list)[i];
        if constexpr (requires { e.Backsight; })
            return {e.Backsight, e.Foresight};
        else
            return {e.Station, e.Target};
    }
};

template <class L>
using PairsOf = PairIndex<KeysOf<L>>;

// An empty index of a list's pairs, with room for `expected` of them.
template <class L>
PairsOf<L> pairsOf(const L& list, size_t expected)
{
    return PairsOf<L>(KeysOf<L>{&list}, expected);
}

// The first entry of each pair of a whole list.
template <class L>
PairsOf<L> firstPairs(const L& list)
{
    PairsOf<L> index = pairsOf(list, list.size());
    for (size_t i = 0; i < list.size(); ++i)
        index.add(i);
    return index;
}

} // namespace quillobs::detail
