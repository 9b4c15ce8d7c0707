// Lumps by epochs after the run: each lump point stands once per epoch in
// the point table, so the transformation between a lump's epochs is found
// afterwards by a similarity fit of its copies, and the copies are carried
// back to the reference epoch and averaged.
#include "tarn.h"

#include "simili.h"
#include "solvers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

void zero_scale_line(FILE* out, int indx, int epoch)
{
    std::fprintf(out, "backtrans: zero scale for lump %d at epoch %d, its points stay untransformed\n", indx, epoch);
}

} // namespace

int tarn::backtrans(int ilump, int j, double R[3][3])
{
    const lump& l = lumps[ilump];
    rotation_matrix(l.r1[j], l.r2[j], l.r3[j], R);
    if (l.m[j] != 0.0)
        return 0;
    zero_scale_line(fout, l.indx, l.epoch[j]);
    return -1;
}

int tarn::backsol(int ilump, int j, const double R[3][3], int ipt)
{
    const lump& l = lumps[ilump];
    if (l.m[j] == 0.0)
        return -1;
    double* x = points[ipt].xpt;
    const double d[3] = {x[0] - l.t1[j], x[1] - l.t2[j], x[2] - l.t3[j]};
    const double s = 1.0 / l.m[j];
    for (int c = 0; c < 3; ++c)
        x[c] = s * (d[0] * R[0][c] + d[1] * R[1][c] + d[2] * R[2][c]);
    return 0;
}

namespace {

simpoint record(const stru_pt& p)
{
    simpoint q{};
    std::memcpy(q.name, p.namept, sizeof q.name);
    q.name[8] = '\0';
    for (int c = 0; c < 3; ++c) {
        q.x[c] = p.xpt[c];
        q.sx[c] = 0.001;
    }
    return q;
}

const edit_lump* lumprecord(const project& p, int indx)
{
    for (int i = 0; i < p.maxlump; ++i)
        if (p.lumps && p.lumps[i].indx == indx)
            return &p.lumps[i];
    return nullptr;
}

} // namespace

// The table of one lump's copies: row r is a lump point (column 0 its
// station, or maxsta + its target), column e its copy at epoch e or -1; the
// row after the lump's last holds the usable points per epoch.
struct tarn::copytab {
    int ncols = 0;
    int nep = 0;
    int rows = 0;
    std::vector<int> tab;
    const std::vector<int>* itimetable = nullptr;
    int& cell(int r, int c) { return tab[static_cast<std::size_t>(r) * ncols + c]; }
    int* count() { return &cell(rows, 0); }
};

int tarn::usesimili(int final)
{
    // The records are made anew here; any left from loading go first.
    clean_lumps();

    std::vector<int> lumpindex;
    std::vector<int> itimetable;
    try {
        lumpindex.reserve(static_cast<std::size_t>(maxsta + maxtar));
        itimetable.reserve(static_cast<std::size_t>(maxdir1));
    } catch (const std::bad_alloc&) {
        pfb->feedback("usesimili: Could not allocate itimetable");
        return -1;
    }
    lump_numbers(lumpindex);
    lump_epochs(itimetable);

    copytab t;
    t.nep = static_cast<int>(itimetable.size());
    t.ncols = t.nep + 1;
    t.itimetable = &itimetable;
    try {
        t.tab.resize(static_cast<std::size_t>(npt + 1) * t.ncols);
    } catch (const std::bad_alloc&) {
        pfb->feedback("usesimili: Could not allocate tab");
        return -2;
    }
    if (lumpindex.empty())
        return 0;
    if (const int st = make_lumps(lumpindex, t.nep); st != 0)
        return st;
    for (int k = 0; k < nlump; ++k)
        simili_lump(k, t, itimetable, final);
    return 0;
}

// Lump numbers of the engine points, by first appearance.
void tarn::lump_numbers(std::vector<int>& lumpindex)
{
    auto number = [&](int indx, const char* name, int from, int to) {
        int pos = 0;
        while (pos < static_cast<int>(lumpindex.size()) && lumpindex[pos] != indx)
            ++pos;
        if (pos == static_cast<int>(lumpindex.size()))
            lumpindex.push_back(indx);
        for (int i = from; i < to; ++i)
            if (std::strncmp(points[i].namept, name, 9) == 0)
                points[i].ilump = pos + 1;
    };
    for (int s = 0; s < maxsta; ++s)
        if (sta[s].sel > sel_unused && sta[s].ilump != 0)
            number(sta[s].ilump, sta[s].nam, 0, ntheo);
    for (int t = 0; t < maxtar; ++t)
        if (tar[t].sel > sel_unused && tar[t].ilump != 0)
            number(tar[t].ilump, tar[t].nam, ntheo, npt);
}

// The epochs, in the order the point copies were made.
void tarn::lump_epochs(std::vector<int>& itimetable) const
{
    for (int i = 0; i < maxdir1; ++i) {
        const edit_mes& m = alldir1[i];
        if (m.sel <= sel_unused || m.itime == 0)
            continue;
        bool known = false;
        for (int e : itimetable)
            known = known || e == m.itime;
        if (!known)
            itimetable.push_back(m.itime);
    }
}

// One record per lump, with room for its transformations; -3 (and none)
// when they cannot be had.
int tarn::make_lumps(const std::vector<int>& lumpindex, int nep)
{
    const int nl = static_cast<int>(lumpindex.size());
    lumps = zeroalloc<lump>(nl);
    bool ok = lumps != nullptr;
    if (ok) {
        nlump = nl;
        for (int k = 0; k < nl && ok; ++k) {
            lump& l = lumps[k];
            l.indx = lumpindex[k];
            l.ntime = nep;
            const int n = nep - 1;
            if (n <= 0)
                continue;
            l.n1 = zeroalloc<int>(n);
            l.epoch = zeroalloc<int>(n);
            double** arrays[] = {&l.t1, &l.t2, &l.t3, &l.r1, &l.r2, &l.r3, &l.m};
            ok = l.n1 && l.epoch;
            for (double** a : arrays) {
                *a = zeroalloc<double>(n);
                ok = ok && *a;
            }
        }
    }
    if (!ok) {
        pfb->feedback("usesimili: Could not allocate lumps");
        std::fprintf(fout, "usesimili: Could not allocate lumps\n");
        clean_lumps();
        return -3;
    }
    return 0;
}

void tarn::simili_lump(int k, copytab& t, const std::vector<int>& itimetable, int final)
{
    project& p = *pproject;
    lump& lp = lumps[k];
    // A lump given up before its transformations are known has none.
    lp.ntime = 1;
    if (!lump_copies(k, t))
        return;
    const int ref = lump_reference(lp, t);

    // The reference set.
    std::vector<simpoint> pref;
    pref.reserve(static_cast<std::size_t>(t.rows));
    for (int r = 0; r < t.rows; ++r)
        if (t.cell(r, ref) >= 0)
            pref.push_back(record(points[t.cell(r, ref)]));
    if (dbg) {
        dbg.note(dbgnote::lumps_reference);
        for (const simpoint& q : pref)
            dbg.lump_point(q.name, q.x);
    }
    lp.tref = itimetable[ref - 1];
    std::fprintf(fout, "\n");
    const edit_lump* el = lumprecord(p, lp.indx);
    if (el)
        lp.ltyp = el->ltype;
    int j = 0;
    // Epochs whose copies are in the reference frame at the end.
    std::vector<char> inframe(static_cast<std::size_t>(t.nep) + 1, 0);
    inframe[ref] = 1;

    // Each other usable epoch against the reference.
    int* count = t.count();
    for (int e = 1; e <= t.nep; ++e) {
        if (e == ref || count[e] < 0)
            continue;
        count[e] = -2;
        if (use_epoch(k, j, e, t, pref, el, final, inframe))
            ++j;
    }
    list_lump(lp, t, j);
    if (final == 1)
        mean_copies(t, inframe);
}

// Fills the lump's table: one row per lump point, its copies in epoch order
// (a station row takes stations, a target row targets). False, with a word
// where the user must know, when the lump cannot be used.
bool tarn::lump_copies(int k, copytab& t)
{
    const lump& lp = lumps[k];
    const int nep = t.nep;
    const std::vector<int>& itimetable = *t.itimetable;
    int ntot = 0;
    for (int i = 0; i < npt; ++i)
        ntot += points[i].ilump == k + 1;
    std::fill(t.tab.begin(), t.tab.end(), -1);

    // One row per lump point, marked at the epochs it was observed.
    int rows = 0;
    bool loaded = true;
    auto mark = [&](int r, const char* name, bool from) {
        for (int i = 0; i < ndir1; ++i) {
            const measure& m = dir1[i];
            const stru_pt* q = from ? m.pt1 : m.pt2;
            if (m.itime <= 0 || !q || std::strncmp(q->namept, name, 9) != 0)
                continue;
            for (int e = 0; e < nep; ++e)
                if (itimetable[e] == m.itime)
                    t.cell(r, e + 1) = 1;
        }
    };
    for (int s = 0; s < maxsta && loaded; ++s) {
        if (sta[s].sel <= sel_unused || sta[s].ilump != lp.indx)
            continue;
        if (rows >= npt) {
            if (dbg)
                dbg.lump_not_loaded(true, k);
            loaded = false;
            break;
        }
        t.cell(rows, 0) = s;
        mark(rows++, sta[s].nam, true);
    }
    for (int tt = 0; tt < maxtar && loaded; ++tt) {
        if (tar[tt].sel <= sel_unused || tar[tt].ilump != lp.indx)
            continue;
        if (rows >= npt) {
            if (dbg)
                dbg.lump_not_loaded(false, k);
            loaded = false;
            break;
        }
        t.cell(rows, 0) = maxsta + tt;
        mark(rows++, tar[tt].nam, false);
    }
    t.rows = rows;
    if (!loaded) {
        pfb->feedback("usesimili: Could not load tab");
        return false;
    }
    auto rowname = [&](int r) { return t.cell(r, 0) < maxsta ? sta[t.cell(r, 0)].nam : tar[t.cell(r, 0) - maxsta].nam; };

    // The copies, in epoch order.
    bool complete = true;
    for (int r = 0; r < rows && complete; ++r) {
        const bool isstation = t.cell(r, 0) < maxsta;
        const int from = isstation ? 0 : ntheo, to = isstation ? ntheo : npt;
        int next = 1, found = 0;
        for (int i = from; i < to; ++i) {
            if (std::strncmp(points[i].namept, rowname(r), 9) != 0)
                continue;
            ++found;
            while (next <= nep && t.cell(r, next) != 1)
                ++next;
            if (next <= nep)
                t.cell(r, next++) = i;
        }
        complete = found > 0;
    }
    if (!complete)
        return false;

    if (dbg) {
        dbg.lump_table_title(lp.indx, rows);
        for (int r = 0; r < rows; ++r)
            dbg.lump_table_row(rowname(r), &t.cell(r, 1), nep);
    }

    // Every copy of the lump must have found its cell.
    int placed = 0;
    for (int r = 0; r < rows; ++r)
        for (int e = 1; e <= nep; ++e)
            placed += t.cell(r, e) >= 0;
    if (placed != ntot) {
        pfb->feedback("usesimili: pb with ntot");
        return false;
    }
    return true;
}

// Counts the points per epoch (an epoch with fewer than 3 is not used, -1)
// and picks the reference epoch: the lump's own when it is usable, else the
// first, or when the first is unusable the last with the most points.
int tarn::lump_reference(const lump& lp, copytab& t) const
{
    const project& p = *pproject;
    const int nep = t.nep;
    const std::vector<int>& itimetable = *t.itimetable;
    int* count = t.count();
    int best = -1;
    for (int e = 1; e <= nep; ++e) {
        int n = 0;
        for (int r = 0; r < t.rows; ++r)
            n += t.cell(r, e) >= 0;
        count[e] = n < 3 ? -1 : n;
        best = std::max(best, count[e]);
    }

    int ref = -1;
    for (int i = 0; i < p.maxlump && p.lumps && ref < 0; ++i) {
        const edit_lump& el = p.lumps[i];
        if (el.indx != lp.indx || el.tref <= 0)
            continue;
        int col = 0;
        for (int e = 0; e < nep; ++e)
            if (itimetable[e] == el.tref)
                col = e + 1;
        if (col == 0)
            continue;
        if (count[col] >= 0)
            ref = col;
        break;
    }
    if (ref < 0) {
        ref = 1;
        for (int e = 2; e <= nep && count[1] < 0; ++e)
            if (count[e] == best)
                ref = e;
    }
    return ref;
}

// Epoch e against the reference set: the fit, its residual lines, new
// points joined to the reference set and, with final 1, the epoch's copies
// carried back. False when the fit fails (no transformation j then).
bool tarn::use_epoch(int k, int j, int e, copytab& t, std::vector<simpoint>& pref, const edit_lump* el, int final,
                     std::vector<char>& inframe)
{
    lump& lp = lumps[k];
    std::vector<simpoint> pend;
    std::vector<int> copies;
    for (int r = 0; r < t.rows; ++r)
        if (t.cell(r, e) >= 0) {
            pend.push_back(record(points[t.cell(r, e)]));
            copies.push_back(t.cell(r, e));
        }
    const epoch_fit f = fit_epoch(lp, (*t.itimetable)[e - 1], pref, pend, el);
    if (f.status != 0)
        return false;
    lp.epoch[j] = f.epoch;
    double* kept[7] = {&lp.t1[j], &lp.t2[j], &lp.t3[j], &lp.r1[j], &lp.r2[j], &lp.r3[j], &lp.m[j]};
    for (int q = 0; q < 7; ++q)
        *kept[q] = f.par[q];
    write_epoch_fit(f);
    if (!f.invertible)
        return true;
    join_reference(pref, pend, f);
    if (final == 1) {
        for (int c : copies)
            backsol(k, j, f.R, c);
        inframe[e] = 1;
    }
    return true;
}

tarn::epoch_fit tarn::fit_epoch(const lump& lp, int epoch, std::vector<simpoint>& pref, std::vector<simpoint>& pend,
                                const edit_lump* el)
{
    epoch_fit f;
    f.indx = lp.indx;
    f.epoch = epoch;
    f.tref = lp.tref;
    const int nref = static_cast<int>(pref.size()), nend = static_cast<int>(pend.size());
    if (dbg)
        dbg.lump_epochs(epoch, nend, lp.tref, nref);
    const bool rotate = !el || el->ltype != 1;
    bool held = false;
    double scale = 1.0;
    if (el && el->ltype == 2) {
        held = true;
    } else if (el && el->tref == lp.tref) {
        for (int r = 0; r < el->nepoch && el->epoch && el->d; ++r)
            if (el->epoch[r] == epoch && el->d[r] == 4) {
                held = true;
                scale = el->m[r];
                break;
            }
    }
    double* par = f.par;
    simili fit = held ? simili(nref, pref.data(), nend, pend.data(), par, rotate, scale)
                      : simili(nref, pref.data(), nend, pend.data(), par, rotate);
    const std::string log = pproject->run_folder() + "simili.out";
    f.status = fit.startsimili(log.c_str());
    if (dbg)
        dbg.lump_simili(false, f.status);
    if (f.status == 0) {
        f.status = fit.runsimili();
        if (dbg)
            dbg.lump_simili(true, f.status);
    }
    if (fit.log())
        pproject->output_written(fit.log(), log.c_str(), "usesimili");
    else if (f.status == 1)
        pproject->output_refused(log.c_str(), "usesimili", errno);
    if (f.status != 0)
        return f;
    rotation_matrix(par[3], par[4], par[5], f.R);
    f.invertible = par[6] != 0.0;
    const double (&R)[3][3] = f.R;
    for (const simpoint& a : pref)
        for (const simpoint& b : pend) {
            if (std::strcmp(a.name, b.name) != 0)
                continue;
            epoch_fit::residual v{};
            std::memcpy(v.name, b.name, sizeof v.name);
            for (int c = 0; c < 3; ++c)
                v.r[c] = b.x[c] - (par[c] + par[6] * (R[c][0] * a.x[0] + R[c][1] * a.x[1] + R[c][2] * a.x[2]));
            f.residuals.push_back(v);
        }
    return f;
}

void tarn::write_epoch_fit(const epoch_fit& f) const
{
    if (!f.invertible)
        zero_scale_line(fout, f.indx, f.epoch);
    std::fprintf(fout, "Between epochs %d and %d\n", f.epoch, f.tref);
    for (const epoch_fit::residual& v : f.residuals)
        std::fprintf(fout, "%s  %20.6lf%16.6lf%16.6lf\n", v.name, v.r[0], v.r[1], v.r[2]);
}

// A point first seen at the fitted epoch joins the reference set, carried
// back into its frame.
void tarn::join_reference(std::vector<simpoint>& pref, const std::vector<simpoint>& pend, const epoch_fit& f)
{
    const double* par = f.par;
    const double (&R)[3][3] = f.R;
    const std::size_t nold = pref.size();
    for (const simpoint& b : pend) {
        bool known = false;
        for (std::size_t i = 0; i < nold; ++i)
            known = known || std::strcmp(pref[i].name, b.name) == 0;
        if (known)
            continue;
        simpoint a = b;
        double d[3];
        for (int c = 0; c < 3; ++c)
            d[c] = b.x[c] - par[c];
        for (int c = 0; c < 3; ++c) {
            a.x[c] = (R[0][c] * d[0] + R[1][c] * d[1] + R[2][c] * d[2]) / par[6];
            a.sx[c] = 0.001;
        }
        if (dbg) {
            dbg.note(dbgnote::lumps_one_more);
            dbg.lump_point(a.name, a.x);
        }
        pref.push_back(a);
    }
}

// The lump, its points and its nfit transformations in the listing.
void tarn::list_lump(lump& lp, copytab& t, int nfit)
{
    lp.ntime = nfit + 1;
    std::fprintf(fout, "\nLump %d observed at %d epochs is made of:\n", lp.indx, lp.ntime);
    for (int r = 0; r < t.rows; ++r) {
        for (int e = 1; e <= t.nep; ++e)
            if (t.cell(r, e) >= 0) {
                std::fprintf(fout, "     %s\n", points[t.cell(r, e)].namept);
                break;
            }
    }
    for (int q = 0; q < nfit; ++q) {
        std::fprintf(fout, "\nEpoch %d versus %d\n", lp.epoch[q], lp.tref);
        std::fprintf(fout, "translation%19.6lf%16.6lf%16.6lf\n", lp.t1[q], lp.t2[q], lp.t3[q]);
        std::fprintf(fout, "rotation     %17.6lf %15.6lf %15.6lf\n", lp.r1[q], lp.r2[q], lp.r3[q]);
        std::fprintf(fout, "scale        %17.6lf\n", lp.m[q]);
    }
}

// One position per point: the mean of its copies in the reference frame; a
// copy at an epoch left untransformed keeps its own.
void tarn::mean_copies(copytab& t, const std::vector<char>& inframe)
{
    for (int r = 0; r < t.rows; ++r) {
        double mean[3] = {};
        int n = 0;
        for (int e = 1; e <= t.nep; ++e)
            if (t.cell(r, e) >= 0 && inframe[e]) {
                for (int c = 0; c < 3; ++c)
                    mean[c] += points[t.cell(r, e)].xpt[c];
                ++n;
            }
        for (int e = 1; e <= t.nep && n > 0; ++e)
            if (t.cell(r, e) >= 0 && inframe[e])
                for (int c = 0; c < 3; ++c)
                    points[t.cell(r, e)].xpt[c] = mean[c] / n;
    }
}
