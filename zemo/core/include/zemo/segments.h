// Where a connection line lies: lines of different kinds between the same two
// objects are shifted one pixel apart, the same way when drawn and when hit.
#pragma once

namespace zemo {

struct Segment {
    int ha = 0, va = 0, hb = 0, vb = 0;
    friend bool operator==(const Segment&, const Segment&) = default;
};

// The line of connection kind `kind` (selCollimate .. selPtHeight) from
// (h, v) to (h2, v2). Sightings and point height differences take the minus
// shift, (-1, -1) when dx·dy < 0 and (-1, +1) otherwise; distances the plus
// shift, (+1, +1) when dx·dy < 0 and (+1, -1) otherwise; collimations and
// theodolite height differences none.
Segment ShiftedSegment(int kind, int h, int v, int h2, int v2);

} // namespace zemo
