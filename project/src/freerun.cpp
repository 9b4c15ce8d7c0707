#include "project.h"

#include <initializer_list>

namespace {
void release(std::initializer_list<void*> arrays)
{
    for (void* p : arrays)
        zerofree(p);
}
} // namespace

// Releases only the arrays that the record's own mode and dimension make
// present; the others may hold anything.
void project::freerun(result* r)
{
    release({r->sel});
    if (r->dim == 1) {
        release({r->x3, r->x03, r->sx3, r->i3});
    } else if (r->dim == 2 || r->dim == 3) {
        release({r->x1, r->x01, r->sx1, r->i1, r->x2, r->x02, r->sx2, r->i2});
        if (r->dim == 3) {
            release({r->x3, r->x03, r->sx3, r->i3});
            if (r->ntheo > 0)
                release({r->rot1, r->srot1, r->rot2, r->srot2, r->rot3, r->srot3});
        }
    }
    release({r->selobs, r->resobs});
    // The older layout's per-kind residuals; null in the newer one.
    release({r->seldist, r->rdist, r->seldifh, r->rdifh, r->seldir1, r->rdir1, r->seldir2, r->rdir2});
    if (r->istat == listing::run_statistics)
        release({r->sresobs, r->flagobs1, r->flagobs2, r->flagobs3, r->flagobs4, r->flagobs5});
    if (listing::withDeviations(r->istat))
        release({r->major12, r->minor12, r->phi12, r->major13, r->minor13, r->phi13, r->major23,
                 r->minor23, r->phi23});
    if (r->nlumptrans != 0)
        release({r->lindx, r->ltime, r->lref, r->lt1, r->lt2, r->lt3, r->lr1, r->lr2, r->lr3, r->lm,
                 r->lsdt1, r->lsdt2, r->lsdt3, r->lsdr1, r->lsdr2, r->lsdr3, r->lsdm});
    zerofree(r);
}
