/*
 * Turns the project's edit tables into the engine's arrays. fill_tarn drives it in a fixed order:
 * count the selected stations, targets and lumps; check connections; count observations and
 * epochs; verify and pool the sigma; split lumps by epoch; allocate; then fill points, ties and
 * each observation kind. Lump handling falls back to method 0 whenever one of its temporary tables
 * cannot be had. Name lookups go through hashed indexes held in names_, made lazily and remade
 * whenever the tables they were made from change.
 */
#include "tarn.h"

#include "namehash.h"

#include <cmath>
#include <cstring>

// The form gets the text as its only argument, so it must hold exactly one string conversion.
void tarn::tell(const char* text, const char* form)
{
    pfb->feedback(text);
    std::fprintf(fout, form, text);
}

// The indexes are made for tables that stay as they are while the engine
// looks names up. Still, a hit is checked against the table and a miss is
// looked up the plain way, so an index made before a table was filled, or
// an entry renamed or deselected since, makes the index again instead of
// answering wrong.
int tarn::tarnsearch(const char* name) const
{
    // The index is made on the first lookup even from this const method, so names_ must be
    // mutable.
    if (!names_)
        names_ = std::make_unique<tarnnames>();
    tarnnames& n = *names_;
    auto make = [&] {
        n.points.clear();
        n.points.reserve(static_cast<std::size_t>(npt > 0 ? npt : 0));
        for (int i = 0; i < npt; ++i)
            n.points.add(points[i].namept, i);
        n.pointsfor = points;
        n.npointsfor = npt;
    };
    auto plain = [&] {
        // Only the first nine characters are compared, so names that agree that far count as the
        // same point.
        for (int i = 0; i < npt; ++i)
            if (std::strncmp(points[i].namept, name, 9) == 0)
                return i;
        return -1;
    };
    // An index made for another points array or count is remade before it is used.
    if (n.pointsfor != points || n.npointsfor != npt)
        make();
    int i = n.points.find(name);
    // A hit is trusted only after the table itself confirms the name.
    if (i >= 0 && std::strncmp(points[i].namept, name, 9) == 0)
        return i;
    i = plain();
    // A name missed by the index but found plainly means the index is stale; remaking it lets the
    // next lookup hit. When neither search finds the name, the result is -1.
    if (i >= 0)
        make();
    return i;
}

// Returns a station's index, or maxsta plus a target's index. Only entries with sel at or above
// sel_unused are indexed and matched.
int tarn::searchnam(const char* name) const
{
    if (!names_)
        names_ = std::make_unique<tarnnames>();
    tarnnames& n = *names_;
    auto make = [&] {
        n.ends.clear();
        // The guard keeps a negative total from becoming a huge reserve size.
        n.ends.reserve(static_cast<std::size_t>(maxsta + maxtar > 0 ? maxsta + maxtar : 0));
        for (int i = 0; i < maxsta; ++i)
            if (sta[i].sel >= sel_unused)
                n.ends.add(sta[i].nam, i);
        for (int i = 0; i < maxtar; ++i)
            if (tar[i].sel >= sel_unused)
                n.ends.add(tar[i].nam, maxsta + i);
        n.stafor = sta;
        n.tarfor = tar;
        n.nstafor = maxsta;
        n.ntarfor = maxtar;
    };
    auto plain = [&] {
        for (int i = 0; i < maxsta; ++i)
            if (sta[i].sel >= sel_unused && std::strncmp(sta[i].nam, name, 9) == 0)
                return i;
        for (int i = 0; i < maxtar; ++i)
            if (tar[i].sel >= sel_unused && std::strncmp(tar[i].nam, name, 9) == 0)
                return maxsta + i;
        return -1;
    };
    // A candidate at or above maxsta is checked against tar[i - maxsta]; a negative index is a
    // miss.
    auto holds = [&](int i) {
        if (i < 0)
            return false;
        if (i < maxsta)
            return sta[i].sel >= sel_unused && std::strncmp(sta[i].nam, name, 9) == 0;
        return tar[i - maxsta].sel >= sel_unused && std::strncmp(tar[i - maxsta].nam, name, 9) == 0;
    };
    if (n.stafor != sta || n.tarfor != tar || n.nstafor != maxsta || n.ntarfor != maxtar)
        make();
    int i = n.ends.find(name);
    if (holds(i))
        return i;
    i = plain();
    if (i >= 0)
        make();
    return i;
}

namespace {

// A point with a lump index whose horizontal directions all carry an epoch
// can be split by epoch; one shot without an epoch takes it out of its lump.
bool keeps_lump(FILE* fout, const edit_mes* dir1, int maxdir1, const char* name, bool from, int& ilump)
{
    // Only selected shots without an epoch matter. from picks whether the point must be the
    // instrument (nam1) or the target (nam2). The first such shot reports the pair, clears ilump
    // and ends the search.
    for (int j = 0; j < maxdir1; ++j) {
        const edit_mes& m = dir1[j];
        if (m.sel <= sel_unused || m.itime != 0)
            continue;
        if (std::strncmp(from ? m.nam1 : m.nam2, name, 9) != 0)
            continue;
        std::fprintf(fout, "fill_tarn: no time for %s to %s\n", m.nam1, m.nam2);
        std::fprintf(fout, "           put lump index 0 to %s\n", name);
        ilump = 0;
        return false;
    }
    return true;
}

// Appends each distinct lump index once. A null table, left when its allocation failed, records
// nothing.
void add_lump(int* table, int& nlump, int indx)
{
    if (!table)
        return;
    for (int i = 0; i < nlump; ++i)
        if (table[i] == indx)
            return;
    table[nlump++] = indx;
}

} // namespace

// Counts the selected stations into ntheo and targets into nobj, and adds primary codes 1 and 2 to
// ncon and nimport. nss and nst count the points that keep their lump index. For example, stations
// with lumps 3, 3 and 5 give nss 3 and add 3 and 5 to the table.
void tarn::chk_numbers(int* ilumtable, int* nss, int* nst)
{
    ntheo = 0;
    int split = 0;
    for (int i = 0; i < maxsta; ++i) {
        edit_sta& s = sta[i];
        if (s.sel <= sel_unused)
            continue;
        ++ntheo;
        ncon += s.iprimary == 1;
        nimport += s.iprimary == 2;
        if (s.ilump != 0 && keeps_lump(fout, alldir1, maxdir1, s.nam, true, s.ilump)) {
            ++split;
            add_lump(ilumtable, nlump, s.ilump);
        }
    }
    *nss = split;
    nobj = 0;
    split = 0;
    for (int i = 0; i < maxtar; ++i) {
        edit_tar& t = tar[i];
        if (t.sel <= sel_unused)
            continue;
        ++nobj;
        ncon += t.iprimary == 1;
        nimport += t.iprimary == 2;
        if (t.ilump != 0 && keeps_lump(fout, alldir1, maxdir1, t.nam, false, t.ilump)) {
            ++split;
            add_lump(ilumtable, nlump, t.ilump);
        }
    }
    *nst = split;
    // Method 0 drops the gathered lumps. A lump method with no lump left is set back to 0.
    if (pproject->lumpmethod == 0) {
        nlump = 0;
    } else if (nlump == 0) {
        pfb->feedback("fill_tarn: Put back the lump methodology to 0");
        pproject->lumpmethod = 0;
    }
}

namespace {
template <class T>
bool grab(T*& p, int n)
{
    // An empty kind succeeds without allocating, so its pointer keeps its earlier value.
    if (n <= 0)
        return true;
    p = zeroalloc<T>(n);
    return p != nullptr;
}
template <class T>
void release(T*& p)
{
    zerofree(p);
    p = nullptr;
}
} // namespace

// Allocation stops at the first failure. It returns -1 for points and the plain observation kinds,
// and -2 for the camera and image arrays.
int tarn::tarnallocate()
{
    if (npt <= 0) {
        std::fprintf(fout, "\nMust have some points to adjust!!!\n");
        return -1;
    }
    points = zeroalloc<stru_pt>(npt);
    if (!points) {
        std::fprintf(fout, "\nProgram stops with the allocation of points\n");
        return -1;
    }
    // Every coordinate starts inside the datum until the datum check says otherwise.
    for (int i = 0; i < npt; ++i)
        points[i].defdatum[0] = points[i].defdatum[1] = points[i].defdatum[2] = datum_in;
    const char* failed = nullptr;
    int code = -1;
    if (!grab(dist, ndist))
        failed = "dist";
    else if (!grab(difh, ndifh))
        failed = "difh";
    else if (!grab(dir1, ndir1))
        failed = "dir1";
    else if (!grab(dir2, ndir2))
        failed = "dir2";
    else if (!grab(az, naz))
        failed = "az";
    else if (!grab(gps, ngps))
        failed = "gps";
    else if (!grab(camera, ncam))
        failed = "camera", code = -2;
    else if (!grab(obsu, nobsuv) || !grab(obsv, nobsuv))
        failed = "obsuv", code = -2;
    if (!failed)
        return 0;
    std::fprintf(fout, "\nProgram stops with the allocation of %s\n", failed);
    // Every array is released and nulled, so no partial set is left behind.
    release(points);
    release(dist);
    release(difh);
    release(dir1);
    release(dir2);
    release(az);
    release(gps);
    release(camera);
    release(obsu);
    release(obsv);
    return code;
}

// Counts the selected observations of every kind; the number of epochs of
// lumps by epochs, whose table it fills.
int tarn::count_observations(int* itimetable)
{
    project& p = *pproject;
    int ntimes = 0;
    ndist = selectm(obs_dist, itimetable);
    ndifh = selectm(obs_difh, itimetable);
    ndir1 = selectm(obs_dir1, itimetable);
    ndir2 = selectm(obs_dir2, itimetable);
    naz = selectm(obs_az, itimetable);
    if (p.flag_gps != 0)
        for (int i = 0; i < p.maxgps; ++i)
            ngps += p.allgps[i].sel > sel_unused;
    // The epoch count runs up to the first zero entry of the epoch table, at most maxdir1.
    if (p.lumpmethod == 9 && itimetable)
        while (ntimes < maxdir1 && itimetable[ntimes] != 0)
            ++ntimes;
    if (p.flag_photo == 1)
        count_photo();
    return ntimes;
}

// The a-priori sigma of unit weight pooled over all observations.
void tarn::pooled_sigma()
{
    // Image observations count twice, once for u and once for v. For example, 10 distances with
    // sigma 2 and 10 directions with sigma 1 give sumsq 50 over 20 observations, so sig0 is
    // sqrt(2.5), about 1.58.
    const int nobs = ndist + ndifh + ndir1 + ndir2 + 2 * nobsuv + naz + ngps;
    const double sumsq = ndist * sig0_dist * sig0_dist + ndifh * sig0_difh * sig0_difh +
                         ndir1 * sig0_dir1 * sig0_dir1 + ndir2 * sig0_dir2 * sig0_dir2 +
                         2 * nobsuv * sig0_obsuv * sig0_obsuv + naz * sig0_az * sig0_az +
                         ngps * sig0_gps * sig0_gps;
    // Without any observation the overall sigma falls back to unit weight.
    sig0 = nobs > 0 ? std::sqrt(sumsq / nobs) : 1.0;
}

// Allocates one row of ntimes + 1 ints per split point. nrows counts only the rows obtained, so
// cleanup frees just those. On failure lumps are switched off and 0 epochs are returned, which
// skips any splitting.
int tarn::alloc_isplit(int**& isplit, int& nrows, int n, int ntimes)
{
    isplit = zeroalloc<int*>(n);
    bool ok = isplit != nullptr;
    for (int r = 0; ok && r < n; ++r) {
        isplit[r] = zeroalloc<int>(ntimes + 1);
        ok = isplit[r] != nullptr;
        nrows += ok;
    }
    if (ok)
        return ntimes;
    pfb->feedback("fill_tarn: Could not allocate isplit");
    pproject->lumpmethod = 0;
    nlump = 0;
    for (int r = 0; r < nrows; ++r)
        zerofree(isplit[r]);
    zerofree(isplit);
    isplit = nullptr;
    nrows = 0;
    return 0;
}

void tarn::count_ties()
{
    const project& p = *pproject;
    for (int i = 0; i < p.maxtie; ++i) {
        const int t = p.tie[i].typ;
        // A combined type counts toward each kind it names; type 21, for example, adds one to the
        // offset, scale and index counts.
        ia1[tied_offset] += t == 6 || t == 13 || t == 14 || t == 21;
        ia1[tied_scale] += t == 7 || t == 13 || t == 15 || t == 21;
        ia1[tied_index] += t == 8 || t == 14 || t == 15 || t == 21;
    }
}

int tarn::fill_tarn()
{
    project& p = *pproject;
    if (p.flag_photo == 1 && dim != 3) {
        // Photogrammetric data is only handled in 3-D, so the dimension is forced.
        dim = 3;
        tell("fill_tarn: With photogrammetric data, dim=3");
    }
    int* ilumtable = nullptr;
    // Losing this table only disables lumps; chk_numbers then gets a null table, which add_lump
    // ignores.
    if (!grab(ilumtable, maxsta + maxtar)) {
        pfb->feedback("fill_tarn: Could not allocate ilumtable=> no lumps");
        p.lumpmethod = 0;
        nlump = 0;
    }
    int nss = 0, nst = 0;
    chk_numbers(ilumtable, &nss, &nst);
    if (chk_connect() < 0) {
        zerofree(ilumtable);
        tell("fill_tarn: Stop in chk_connect");
        return -1;
    }
    int* itimetable = nullptr;
    if (p.lumpmethod == 9 && !grab(itimetable, maxdir1)) {
        pfb->feedback("fill_tarn: Could not allocate itimetable=> no lumps");
        p.lumpmethod = 0;
        nlump = 0;
    }
    int ntimes = count_observations(itimetable);

    // Every early return from here on releases the temporary tables.
    int** isplit = nullptr;
    int nrows = 0;
    auto clean_templump = [&]() {
        zerofree(ilumtable);
        zerofree(itimetable);
        for (int r = 0; r < nrows; ++r)
            zerofree(isplit[r]);
        zerofree(isplit);
        isplit = nullptr;
        nrows = 0;
    };

    if (verif() < 0) {
        clean_templump();
        tell("fill_tarn: Stop in verif");
        return -2;
    }
    pooled_sigma();

    // Splitting is needed only when there are epochs and at least one point keeps a lump.
    if (ntimes != 0 && nss + nst > 0)
        ntimes = alloc_isplit(isplit, nrows, nss + nst, ntimes);
    if (ntimes > 0)
        fill_isplit(isplit, nss, nst, ntimes, itimetable);
    // npt must be set before tarnallocate, which sizes the points array from it.
    npt = ntheo + nobj;
    if (tarnallocate() < 0) {
        clean_templump();
        tell("fill_tarn: Stop in tarnallocate");
        return -3;
    }
    fill_pt(ilumtable, isplit, nss, nst, ntimes);
    count_ties();
    // Each observation kind is filled in this order and has its own return code, so the caller can
    // tell which stage stopped.
    const struct {
        int kind, count, code;
    } stages[] = {{obs_dist, ndist, -4}, {obs_difh, ndifh, -5}, {obs_dir1, ndir1, -6}, {obs_dir2, ndir2, -7},
                  {obs_az, naz, -9}};
    for (const auto& s : stages) {
        if (s.count > 0 && fill_measure(s.kind, isplit, nss, nst, ntimes) != 0) {
            clean_templump();
            return s.code;
        }
    }
    if (p.flag_gps != 0 && fill_gps() < 0) {
        clean_templump();
        return -10;
    }
    if (p.flag_photo == 1 && fill_photo() < 0) {
        clean_templump();
        return -8;
    }
    clean_templump();
    if (ntimes != 0) {
        // The epochs live on as separate point copies, not as lump parameters.
        nlump = 0;
        for (int i = 0; i < npt; ++i)
            points[i].ilump = 0;
    }
    if (icon == 2 || icon == 3)
        fill_connect();
    // The name indexes serve the filling; a later lookup makes them again.
    // Kept, they would sit in the solution's peak for nothing.
    names_.reset();
    return 0;
}
