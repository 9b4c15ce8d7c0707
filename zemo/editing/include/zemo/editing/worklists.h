// The working lists the observation dialogs edit: a copy of one station
// list, or a copy of the document's point-to-point slot list, and the
// operations with which their Add forms append readings.
#pragma once

#include "zemo/records.h"

#include <vector>

namespace zemo::editing {

// Each appends one record with the given fields (every other field 0) and
// returns false, leaving the list as it was, when the list cannot grow.
bool AddCollimate(std::vector<CONNECT1>& list, int target, int flags, double hAngle,
                  double vAngle);
bool AddPtDirect(std::vector<CONNECT1>& list, int target, int flags, double hAngle,
                 double vAngle);
bool AddSBDirect(std::vector<CONNECT2>& list, int target, int flags, double hLAngle,
                 double vLAngle, double hRAngle, double vRAngle);
bool AddDistance(std::vector<CONNECT3>& list, int target, int flags, double distance);
bool AddHeight(std::vector<CONNECT6>& list, int target, int flags, double height);

// A copy of one of the document's slot lists: the records, the slots known
// (`nMax`), the slots in use (`nNum`) and the slot written by the last Add.
template <class R>
struct SlotList {
    std::vector<R> list;
    int nNum = 0;
    int nMax = 0;
    int newSlot = -1;
};
using DistSlots = SlotList<CONNECT4>;
using HeightSlots = SlotList<CONNECT5>;

// A reading in the first free slot, or in a new slot at the end when every
// slot is in use; a reused slot keeps its other fields, a new one is zero.
// False, with nothing changed, when the list cannot grow.
bool AddPtDistance(DistSlots& slots, int source, int target, int flags, double distance);
bool AddPtHeight(HeightSlots& slots, int source, int target, int flags, double height);

// Frees slot `slot`, or with -1 every slot in use stored as (source, target).
void DelPtDistanceMod(DistSlots& slots, int source, int target, int slot);
void DelPtHeightMod(HeightSlots& slots, int source, int target, int slot);

} // namespace zemo::editing
