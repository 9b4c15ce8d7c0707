/*
 * Keeps the lists of sightings and measurements between network objects. Each direction, distance
 * or height record is built with its target and flags, then handed to appendRecord. Point-to-point
 * distances and heights live in slot lists instead: freeOrNewSlot reuses the first entry that is
 * not live or grows the list, takeSlot fills that entry and counts it in nNum, and freeSlots
 * clears kConLive to release entries. Slots are therefore reused rather than erased, so their
 * indices stay valid.
 */
#include "zemo/editing/worklists.h"

#include <algorithm>
#include <exception>

namespace zemo::editing {

namespace {

// Only target and flags are set here; the caller fills in the measured values before appending.
template <class R>
R sighting(int target, int flags)
{
    R r;
    r.target = target;
    r.flags = flags;
    return r;
}

template <class R>
int freeOrNewSlot(SlotList<R>& s)
{
    // Entries past nMax are never treated as free, even if the vector is longer.
    const int known = std::min(s.nMax, static_cast<int>(s.list.size()));
    for (int i = 0; i < known; ++i)
        if (!s.list[static_cast<size_t>(i)].live())
            return i;
    // For example, with nMax = 3 and all three entries live, slot 3 is used, the list grows to
    // four entries and nMax becomes 4. A negative nMax starts at slot 0.
    const int slot = std::max(s.nMax, 0);
    try {
        while (static_cast<int>(s.list.size()) <= slot) {
            s.list.reserve(s.list.size() + 1);
            s.list.emplace_back();
        }
    } catch (const std::exception&) {
        // If allocation fails, nMax is left as it was, so the new slot is not counted and the
        // caller reports failure.
        return -1;
    }
    s.nMax = slot + 1;
    return slot;
}

template <class R>
R& takeSlot(SlotList<R>& s, int slot, int source, int target, int flags)
{
    // Only source, target and flags are overwritten, so a reused slot keeps its old measurement
    // until the caller sets it. newSlot records the slot that was filled most recently.
    R& r = s.list[static_cast<size_t>(slot)];
    r.source = source;
    r.target = target;
    r.flags = flags;
    s.newSlot = slot;
    ++s.nNum;
    return r;
}

template <class R>
void freeSlots(SlotList<R>& s, int source, int target, int slot)
{
    const int n = std::min(s.nMax, static_cast<int>(s.list.size()));
    auto release = [&](R& r) {
        if (r.live()) {
            r.flags &= ~kConLive;
            --s.nNum;
        }
    };
    // With an explicit slot, source and target are ignored. Any index outside 0..n-1 other than -1
    // changes nothing.
    if (slot != -1) {
        if (slot >= 0 && slot < n)
            release(s.list[static_cast<size_t>(slot)]);
        return;
    }
    // With slot -1, every live entry that matches both ends is released, including duplicates. An
    // entry that is already released does not lower nNum again.
    for (int i = 0; i < n; ++i) {
        R& r = s.list[static_cast<size_t>(i)];
        if (r.live() && r.source == source && r.target == target)
            release(r);
    }
}

} // namespace

bool AddCollimate(std::vector<CONNECT1>& list, int target, int flags, double h, double v)
{
    CONNECT1 r = sighting<CONNECT1>(target, flags);
    r.hAngle = h;
    r.vAngle = v;
    return appendRecord(list, r);
}

bool AddPtDirect(std::vector<CONNECT1>& list, int target, int flags, double h, double v)
{
    // Sightings of points share the CONNECT1 record and the list handling of collimations.
    return AddCollimate(list, target, flags, h, v);
}

bool AddSBDirect(std::vector<CONNECT2>& list, int target, int flags, double hL, double vL,
                 double hR, double vR)
{
    CONNECT2 r = sighting<CONNECT2>(target, flags);
    r.hLAngle = hL;
    r.vLAngle = vL;
    r.hRAngle = hR;
    r.vRAngle = vR;
    return appendRecord(list, r);
}

bool AddDistance(std::vector<CONNECT3>& list, int target, int flags, double distance)
{
    CONNECT3 r = sighting<CONNECT3>(target, flags);
    r.distance = distance;
    return appendRecord(list, r);
}

bool AddHeight(std::vector<CONNECT6>& list, int target, int flags, double height)
{
    CONNECT6 r = sighting<CONNECT6>(target, flags);
    r.height = height;
    return appendRecord(list, r);
}

bool AddPtDistance(DistSlots& s, int source, int target, int flags, double distance)
{
    const int slot = freeOrNewSlot(s);
    // When the list cannot grow, nothing is written and nNum stays the same.
    if (slot < 0)
        return false;
    takeSlot(s, slot, source, target, flags).distance = distance;
    return true;
}

bool AddPtHeight(HeightSlots& s, int source, int target, int flags, double height)
{
    const int slot = freeOrNewSlot(s);
    if (slot < 0)
        return false;
    takeSlot(s, slot, source, target, flags).height = height;
    return true;
}

void DelPtDistanceMod(DistSlots& s, int source, int target, int slot)
{
    freeSlots(s, source, target, slot);
}

void DelPtHeightMod(HeightSlots& s, int source, int target, int slot)
{
    freeSlots(s, source, target, slot);
}

} // namespace zemo::editing
