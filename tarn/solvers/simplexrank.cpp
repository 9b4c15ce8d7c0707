// The dependency test of the L1 solution. The simplex reads its corrections
// from a basis, so a network that leaves a parameter undetermined would
// still give a solution, that parameter simply unmoved. The least-squares
// solver's factorization of the normal matrix of the same rows finds such a
// parameter first and names it as the least-squares methods do.
#include "compact.h"
#include "simplex.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

int simplex::dependency()
{
    // The test's own listing lines are wanted only when it refuses.
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    if (!out) {
        std::fprintf(fout, "pb with the dependency test\n");
        return -1;
    }
    int code = 0;
    std::unique_ptr<compact> c(new (std::nothrow) compact(
        pproject, points, dist, difh, dir1, dir2, ntheo, nobj, ndist, ndifh, ndir1, ndir2, nweight, nheight,
        sig0_dist, sig0_difh, sig0_dir1, sig0_dir2, sig0, ia1, ired_dist, nunk1, nunk2, nunk3, nunk, datum, nlump,
        lumps, icon, ncon, nimport, lcon, Qcon, naz, az, sig0_az, ngps, gps, sig0_gps, nobsuv, obsu, obsv,
        sig0_obsuv, ncam, camera, nullptr));
    if (!c) {
        std::fprintf(out, "pb with the dependency test\n");
        code = -1;
    } else {
        c->fout = out;
        c->bug = 0;
        c->older = older;
        c->ired_dir = ired_dir;
        c->ired_difh = ired_difh;
        // Baselines give the simplex no row.
        c->ngps = 0;
        if (c->prepare() != 0) {
            code = -1;
        } else {
            c->initialize();
            c->normalize();
            if (c->resolution() != 0)
                code = -3;
        }
        c->clean();
    }
    std::fclose(out);
    if (code != 0 && text)
        std::fputs(text, fout);
    std::free(text);
    return code;
}
