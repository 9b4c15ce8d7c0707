// The lump check: every lump must be a rigid group of at least three points
// seen at two or more epochs by at least three of its points each. Lumps
// that are not go back to the ordinary network; the others get their
// records, one transformation per epoch other than the reference.
#include "tarn.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr const char* eliminate = "           elimate all lumps notions\n";

} // namespace

// One accepted lump, with everything its record is built from.
struct tarn::lumpkept {
    int position;             // its number in the points' ilump
    int indx;
    int tref;
    std::vector<int> epochs;  // selected epochs, ascending
};

int tarn::lumpcheck()
{
    auto giveup = [&](const char* why) {
        std::fprintf(fout, "%s", why);
        std::fprintf(fout, "%s", eliminate);
        nlump = 0;
        for (int i = 0; i < npt; ++i)
            points[i].ilump = 0;
        return 0;
    };
    if (ired_dist != 0)
        return giveup("lumpcheck: no reduction on observations with lumps now\n");
    if (dim != 3)
        return giveup("lumpcheck: treat lumps only in 3 dimensions\n");
    for (int i = 0; i < ndifh; ++i)
        if (difh[i].itime != 0)
            return giveup("lumpcheck: no dot treat height differrences now\n");

    // The largest epoch, and the epoch of the last direction from a fully
    // fixed and oriented station: the natural reference.
    int E = 0, R = -1;
    for (int i = 0; i < ndir1; ++i) {
        const measure& m = dir1[i];
        E = std::max(E, m.itime);
        const stru_pt& s = *m.pt1;
        bool fixed = true;
        for (int k = 0; k < 3; ++k)
            fixed = fixed && (s.n0[k] == par_held || s.n0[k] == par_wanted_held) && s.n1[k] == par_held;
        if (fixed)
            R = m.itime;
    }
    if (E < 2)
        return giveup("lumpcheck: must have at least 2 epochs\n");

    std::vector<lumpkept> kept;
    try {
        for (int L = 1; L <= nlump; ++L)
            judge_lump(L, E, R, kept);
    } catch (const std::bad_alloc&) {
        std::fprintf(fout, "lumpcheck: Cannot allocate arrays\n");
        return -1;
    }

    // The records belong to the accepted lumps in their order; the points
    // are numbered after them, so that each record keeps its own lump.
    nlump = static_cast<int>(kept.size());
    for (int i = 0; i < npt; ++i) {
        int to = 0;
        for (int k = 0; k < nlump && to == 0; ++k)
            if (points[i].ilump == kept[k].position)
                to = k + 1;
        points[i].ilump = to;
    }
    if (nlump == 0)
        return 0;
    lumps = zeroalloc<lump>(nlump);
    if (!lumps) {
        nlump = 0;
        std::fprintf(fout, "lumpcheck: Cannot allocate lumps structure\n");
        return -1;
    }
    for (int k = 0; k < nlump; ++k)
        if (lump_record(lumps[k], kept[k]) != 0)
            return -1;
    return 0;
}

// Lump L (its number in the points' ilump) joins the kept ones, or goes
// back to the ordinary network with the reason in the listing. E is the
// largest epoch, R the natural reference (or -1).
void tarn::judge_lump(int L, int E, int R, std::vector<lumpkept>& kept)
{
    std::vector<int> members;
    for (int i = 0; i < npt; ++i)
        if (points[i].ilump == L)
            members.push_back(i);
    const int m = static_cast<int>(members.size());
    const char* fault = nullptr;
    if (m < 3)
        fault = "lumpcheck: lumps must contain at least 3 points\n";

    // Which member is seen at which epoch.
    std::vector<char> seen(static_cast<std::size_t>(m) * (E + 1), 0);
    std::vector<int> count(static_cast<std::size_t>(E) + 1, 0);
    for (int i = 0; i < ndir1 && !fault; ++i) {
        const int e = dir1[i].itime;
        if (e < 0 || e > E)
            continue;
        for (int q = 0; q < m; ++q) {
            if (&points[members[q]] != dir1[i].pt2)
                continue;
            char& c = seen[static_cast<std::size_t>(q) * (E + 1) + e];
            if (!c) {
                c = 1;
                ++count[e];
            }
            break;
        }
    }
    if (!fault && count[0] > 0)
        fault = "lumpcheck: lumps must not contain epoch 0\n";

    int ref = 0, c = 0;
    if (!fault) {
        if (R != -1 && R <= E && count[R] > 3) {
            ref = R;
            c = count[R];
        } else {
            ref = 1;
            for (int e = 2; e <= E; ++e)
                if (count[e] > count[ref])
                    ref = e;
            c = 0;
            for (int e = 1; e <= E; ++e)
                if (count[e] > 0 && (c == 0 || count[e] < c))
                    c = count[e];
        }
        if (c < 3)
            fault = "lumpcheck: all epochs must have 3 points\n";
    }
    std::vector<int> epochs;
    if (!fault) {
        for (int e = 1; e <= E; ++e)
            if (count[e] > 2)
                epochs.push_back(e);
        if (epochs.size() < 2)
            fault = "lumpcheck: must have at least 2 epochs\n";
    }
    if (fault) {
        std::fprintf(fout, "%s", fault);
        for (int q : members) {
            std::fprintf(fout, "           %8s put back to world\n", points[q].namept);
            points[q].ilump = 0;
        }
        return;
    }

    const char* first = points[members[0]].namept;
    int indx = 0;
    bool found = false;
    for (int s = 0; s < maxsta && !found; ++s)
        if (std::strncmp(sta[s].nam, first, 9) == 0)
            indx = sta[s].ilump, found = true;
    for (int t = 0; t < maxtar && !found; ++t)
        if (std::strncmp(tar[t].nam, first, 9) == 0)
            indx = tar[t].ilump, found = true;
    if (!found)
        std::fprintf(fout, "\nlumpcheck: stange no lump insex connection\n");
    kept.push_back({L, indx, ref, std::move(epochs)});
}

// The record of an accepted lump: its epochs, its reference (the user's
// own where the lump was seen at it) and the transformations the project
// holds for it. -1, with a listing line, when its arrays cannot be had.
int tarn::lump_record(lump& l, const lumpkept& a)
{
    const project& p = *pproject;
    l.indx = a.indx;
    l.ntime = static_cast<int>(a.epochs.size());
    l.tref = a.tref;
    const int n = l.ntime - 1;
    l.n1 = zeroalloc<int>(n);
    l.epoch = zeroalloc<int>(n);
    bool ok = l.n1 && l.epoch;
    for (double** arr : {&l.t1, &l.t2, &l.t3, &l.r1, &l.r2, &l.r3, &l.m}) {
        *arr = zeroalloc<double>(n);
        ok = ok && *arr;
    }
    if (!ok) {
        std::fprintf(fout, "lumpcheck: Cannot allocate lumps arrays\n");
        return -1;
    }
    if (withDeviations(istat)) {
        for (double** arr : {&l.st1, &l.st2, &l.st3, &l.sr1, &l.sr2, &l.sr3, &l.sm}) {
            *arr = zeroalloc<double>(n);
            ok = ok && *arr;
        }
        if (!ok) {
            std::fprintf(fout, "lumpcheck: Cannot allocate lumps stds\n");
            return -1;
        }
    }
    const edit_lump* rec = nullptr;
    for (int r = 0; r < p.maxlump && p.lumps && !rec; ++r)
        if (p.lumps[r].indx == l.indx)
            rec = &p.lumps[r];
    if (rec) {
        l.ltyp = rec->ltype;
        if (rec->nepoch > 0) {
            // A reference the lump was not seen at would leave one
            // epoch without a place: the lump's own one is kept.
            bool usable = false;
            for (int e : a.epochs)
                usable = usable || e == rec->tref;
            if (usable)
                l.tref = rec->tref;
            else
                std::fprintf(fout, "lumpcheck: reference epoch %d of lump %d not observed, %d kept\n",
                             rec->tref, l.indx, l.tref);
        }
    }
    int j = 0;
    for (int e : a.epochs) {
        if (e == l.tref || j >= n)
            continue;
        l.epoch[j] = e;
        l.m[j] = 1.0;
        for (int r = 0; rec && rec->epoch && r < rec->nepoch; ++r) {
            if (rec->epoch[r] != e)
                continue;
            l.m[j] = rec->m ? rec->m[r] : 1.0;
            if (rec->t1) {
                l.t1[j] = rec->t1[r];
                l.t2[j] = rec->t2[r];
                l.t3[j] = rec->t3[r];
                l.r1[j] = rec->r1[r];
                l.r2[j] = rec->r2[r];
                l.r3[j] = rec->r3[r];
            }
            break;
        }
        if (l.ltyp == lump_rigid)
            l.m[j] = 1.0;
        ++j;
    }
    return 0;
}
