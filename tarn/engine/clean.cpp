#include "tarn.h"

#include <initializer_list>

namespace {
template <class T>
void drop(T*& p)
{
    zerofree(p);
    p = nullptr;
}
} // namespace

// The lump records and their arrays.
void tarn::clean_lumps()
{
    if (lumps) {
        for (int i = 0; i < nlump; ++i) {
            lump& l = lumps[i];
            for (void* p : {(void*)l.n1, (void*)l.epoch, (void*)l.t1, (void*)l.t2, (void*)l.t3,
                            (void*)l.r1, (void*)l.r2, (void*)l.r3, (void*)l.m, (void*)l.st1,
                            (void*)l.st2, (void*)l.st3, (void*)l.sr1, (void*)l.sr2, (void*)l.sr3,
                            (void*)l.sm})
                zerofree(p);
        }
        drop(lumps);
    }
    nlump = 0;
}

// Releases the engine's own arrays; the connection tables go with the
// hand-back. Safe at every stage, since absent arrays are null.
void tarn::clean()
{
    drop(points);
    clean_lumps();
    drop(camera);
    drop(dist);
    drop(difh);
    drop(dir1);
    drop(dir2);
    drop(az);
    drop(gps);
    drop(obsu);
    drop(obsv);
    drop(temp_res);
}
