// The listing's note on sigmas too small for their own weight: a user who
// gives one learns that the run weighted it as a condition instead.
#include "formats/listing.h"
#include "method.h"
#include "obsweights.h"

#include <cstdio>

void method::list_capped_weights()
{
    bool any = false;
    auto line = [&](const char* what, const char* from, const char* to, double sigma) {
        if (!any)
            std::fputs(listing::kCappedWeights.text, fout);
        any = true;
        std::fprintf(fout, "%-22s %-8s %-8s %11.3e\n", what, from, to, sigma);
    };
    for (int k = 0; k < nkinds; ++k) {
        const kindarrays a = arrays(static_cast<kindno>(k));
        for (int i = 0; i < a.n; ++i) {
            const measure& o = a.obs[i];
            if (cappedweight(a.sig0, o.sval))
                line(obskinds[k].word, o.pt1->namept, o.pt2->namept, toraw(obskinds[k].angle, 0, o.sval));
        }
    }
    for (int i = 0; i < nobsuv; ++i)
        for (const measure* o : {&obsu[i], &obsv[i]})
            if (cappedweight(sig0_obsuv, o->sval))
                line(photokind.word, o->pt1->namept, o->pt2->namept, o->sval);
    // Weighted values have no sigma of unit weight; an imported connection
    // brings its own weights instead.
    if (nweight == 0 || icon >= 2)
        return;
    static const char* const coordinate[3] = {"x", "y", "z"};
    static const char* const further[4] = {"rotation 1", "rotation 2", "rotation 3", "constant"};
    for (int i = 0; i < npt; ++i) {
        const stru_pt& p = points[i];
        for (int k = 0; k < 3; ++k)
            if (p.defdatum[k] == datum_weighted && p.n0[k] >= par_first && cappedweight(1.0, p.sxpt[k]))
                line("weighted coordinate", p.namept, coordinate[k], p.sxpt[k]);
        if (i >= ntheo)
            continue;
        for (int k = 0; k < 4; ++k) {
            const int d = k < 3 ? 3 + k : 6;
            if (p.defdatum[d] == datum_weighted && p.n1[k] >= par_first && cappedweight(1.0, p.sxex[k]))
                line("weighted station", p.namept, further[k], p.sxex[k]);
        }
    }
}
