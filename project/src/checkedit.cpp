// The edit checks run once the input reader has filled the project.
#include "project.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

bool same(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// Negating a selection of 0 leaves 0.
void negate(int& sel)
{
    sel = -sel;
}

struct counts_deleter {
    void operator()(int (*p)[4]) const { zerofree(p); }
};
using counts = std::unique_ptr<int[][4], counts_deleter>;

counts make_counts(int n)
{
    return counts(static_cast<int (*)[4]>(std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(int[4]))));
}

} // namespace

void project::check_edit()
{
    check_name();
    if (dim == 3)
        check_edit3D();
    else if (dim == 1)
        check_edit1D();
    else
        pfb->feedback("check_edit: Only 1D and 3D checks implemented");
}

void project::check_name()
{
    char buf[64];
    for (int i = 0; i < maxsta; ++i) {
        for (int j = i + 1; j < maxsta; ++j) {
            if (sta[j].sel < 0 || !same(sta[i].nam, sta[j].nam))
                continue;
            std::snprintf(buf, sizeof buf, "check_name: %s appears twice in the station list", sta[i].nam);
            pfb->feedback(buf);
            negate(sta[i].sel == 1 ? sta[j].sel : sta[i].sel);
        }
        for (int k = 0; k < maxtar; ++k) {
            if (!same(sta[i].nam, tar[k].nam))
                continue;
            std::snprintf(buf, sizeof buf, "check_name: %s appears twice", sta[i].nam);
            pfb->feedback(buf);
            bool sighted = false;
            for (int m = 0; m < maxdir1 && !sighted; ++m)
                sighted = same(alldir1[m].nam1, sta[i].nam);
            if (!sighted && sta[i].sel >= 0)
                negate(sta[i].sel);
            if (sighted && tar[k].sel >= 0)
                tar[k].sel = -1;
        }
    }
    for (int i = 0; i < maxtar; ++i)
        for (int j = i + 1; j < maxtar; ++j) {
            if (tar[j].sel < 0 || !same(tar[i].nam, tar[j].nam))
                continue;
            std::snprintf(buf, sizeof buf, "check_name: %s appears twice in the target list", tar[i].nam);
            pfb->feedback(buf);
            (tar[i].sel == 1 ? tar[j].sel : tar[i].sel) = -1;
        }
}

void project::check_edit1D()
{
    if (maxtar < 1) {
        pfb->feedback("check_edit1D: No selected tar structures");
        return;
    }
    std::fprintf(fout, "\n1D checks on edit structures\n\n");
    int ntar = 0, nknown = 0, total = 0;
    for (int k = 0; k < maxtar; ++k) {
        if (tar[k].sel <= 0)
            continue;
        ++ntar;
        if (tar[k].sel == 1)
            ++nknown;
        int shots = 0;
        for (int m = 0; m < maxdifh; ++m)
            if (alldifh[m].sel > 0 && (same(alldifh[m].nam1, tar[k].nam) || same(alldifh[m].nam2, tar[k].nam)))
                ++shots;
        total += shots;
        if (bug) {
            std::fprintf(fout, "%s  with selection %d", tar[k].nam, tar[k].sel);
            std::fprintf(fout, " has %5d shots maximum\n", shots);
        }
    }
    if (bug)
        std::fprintf(fout, "\n%d targets (known %d) and %d shots\n\n", ntar, nknown, total / 2);
}

void project::write_chk(const int (*stacount)[4], const int (*tarcount)[4])
{
    FILE* f = std::fopen("project.chk", "w");
    if (!f) {
        pfb->feedback("check_edit: Cannot open chk file");
        return;
    }
    std::fprintf(f, "\nChecking Edits for %s\n\n", filename);
    auto line = [f](const char* name, int sel, const int* c) {
        std::fprintf(f, "%s   ", name);
        if (sel > 0)
            std::fprintf(f, "%5d shots     %4d%4d%4d%4d\n", c[0] + c[1] + c[2] + c[3], c[0], c[1], c[2], c[3]);
        else
            std::fprintf(f, "\n");
    };
    std::fprintf(f, "Stations\n");
    for (int i = 0; i < maxsta; ++i)
        line(sta[i].nam, sta[i].sel, stacount[i]);
    std::fprintf(f, "\nTargets\n");
    for (int k = 0; k < maxtar; ++k)
        line(tar[k].nam, tar[k].sel, tarcount[k]);
    std::fclose(f);
}

void project::check_edit3D()
{
    counts sc = make_counts(maxsta);
    if (!sc) {
        pfb->feedback("check_edit: Cannot allocate sta structures");
        return;
    }
    counts tc = make_counts(maxtar);
    std::unique_ptr<int[]> fromsta(new (std::nothrow) int[maxtar > 0 ? maxtar : 1]());
    if (!tc || !fromsta) {
        pfb->feedback("check_edit: Cannot allocate tar structures");
        return;
    }
    edit_mes* tables[4] = {alldist, alldifh, alldir1, alldir2};
    const int sizes[4] = {maxdist, maxdifh, maxdir1, maxdir2};

    int nsta = 0, nsta_known = 0;
    for (int i = 0; i < maxsta; ++i) {
        if (sta[i].sel <= 0)
            continue;
        for (int t = 0; t < 4; ++t)
            for (int m = 0; m < sizes[t]; ++m)
                if (tables[t][m].sel > 0 && (same(tables[t][m].nam1, sta[i].nam) || same(tables[t][m].nam2, sta[i].nam)))
                    ++sc[i][t];
        ++nsta;
        if (sta[i].sel == 1)
            ++nsta_known;
    }
    int ntar = 0, ntar_known = 0;
    for (int k = 0; k < maxtar; ++k) {
        if (tar[k].sel <= 0)
            continue;
        for (int t = 0; t < 4; ++t)
            for (int m = 0; m < sizes[t]; ++m) {
                const edit_mes& o = tables[t][m];
                // Directions count at the point they run to only.
                if (o.sel <= 0 || !(same(o.nam2, tar[k].nam) || (t < 2 && same(o.nam1, tar[k].nam))))
                    continue;
                ++tc[k][t];
                if (t == 0)
                    for (int i = 0; i < maxsta; ++i)
                        if (sta[i].sel > 0 && same(sta[i].nam, o.nam1))
                            ++fromsta[k];
            }
        ++ntar;
        if (tar[k].sel == 1)
            ++ntar_known;
    }

    if (pfb->decision("Do you want a file report on number of shots?", "Check Info"))
        write_chk(sc.get(), tc.get());

    int nhonly = 0;
    for (int k = 0; k < maxtar; ++k) {
        edit_tar& tg = tar[k];
        if (tg.sel <= 0 || tc[k][0] || tc[k][2] || tc[k][3])
            continue;
        if (!tc[k][1]) {
            negate(tg.sel);
            --ntar;
            std::fprintf(fout, "check_edit3D: Deselect target %s for lack of observation\n", tg.nam);
        } else {
            tg.sel += 100;
            tg.d[0] = tg.d[1] = -1;
            for (int c = 0; c < 3; ++c)
                if (tg.x[c] == 0.0)
                    tg.x[c] = earth.xO[c];
            ++nhonly;
        }
    }

    int ngps = 0;
    for (int g = 0; g < maxgps; ++g)
        if (allgps[g].sel > 0)
            ++ngps;

    if (nsta == 0) {
        if (ngps > 0) {
            std::fprintf(fout, "check_edit3D: Case of GPS only\n");
            flag_gps = 9;
            for (int k = 0; k < maxtar; ++k)
                if (tar[k].sel == 2)
                    tar[k].sel = 1;
        }
    } else {
        int withdist = 0;
        for (int k = 0; k < maxtar; ++k)
            if (tar[k].sel > 0 && fromsta[k] > 0)
                ++withdist;
        if (ntar - nhonly == withdist && (nsta_known != nsta || ntar_known != ntar)) {
            pfb->feedback("check_edit3D: some approximate values are missing");
            if (!pfb->decision("Do you want to skip the computatation of approximate values?", "Check Info"))
                if (edit_app(nsta, nsta_known, ntar, ntar_known) != 0)
                    pfb->feedback("check_edit: edit_app_three failed");
        }
    }

    az_datum = 0.0;
    if (maxaz > 0)
        az_datum = do_az();

    if (earth.typ != 0) {
        double limit = 5000.0;
        for (int m = 0; m < maxdist; ++m)
            if (alldist[m].val > limit)
                limit *= 2.0;
        for (int k = 0; k < maxtar; ++k) {
            if (tar[k].sel <= 0)
                continue;
            const double dx = tar[k].x[0] - earth.xO[0], dy = tar[k].x[1] - earth.xO[1];
            if (std::sqrt(dx * dx + dy * dy) > limit)
                std::fprintf(fout, "Warning %s far from the origin\n", tar[k].nam);
        }
    }
}
