// The engine's name indexes; the index itself is shared with the project's checks.
#pragma once

#include "nameindex.h"

// The engine's two indexes (its points; the project's selected stations and
// targets), each made for one table: the table's address and size, and made
// again when a lookup finds it out of date.
struct tarnnames {
    nameindex points;
    const void* pointsfor = nullptr;
    int npointsfor = -1;
    nameindex ends;
    const void* stafor = nullptr;
    const void* tarfor = nullptr;
    int nstafor = -1, ntarfor = -1;
};
