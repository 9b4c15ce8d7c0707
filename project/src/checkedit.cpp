// The edit checks run once the input reader has filled the project.
#include "project.h"

#include "nameindex.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_set>
#include <vector>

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

// How many rows ahead a loop asks for the index slots of the names it will
// look up: enough to cover a wait for memory.
constexpr int kAhead = 8;

struct counts_deleter {
    void operator()(int (*p)[4]) const { zerofree(p); }
};
using counts = std::unique_ptr<int[][4], counts_deleter>;

counts make_counts(int n)
{
    return counts(static_cast<int (*)[4]>(std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(int[4]))));
}

// The selected entries (sel > 0) of a station or target list, by name.
template <class Entry>
namelists selected(const Entry* list, int n)
{
    namelists byname;
    byname.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) {
        if (i + kAhead < n)
            byname.prefetch(list[i + kAhead].nam);
        if (list[i].sel > sel_unused)
            byname.add(list[i].nam, i);
    }
    return byname;
}

// The entries of a name, with the name sought before remembered: a table
// of observations lists each station's sights one after the other.
class lastfind {
public:
    explicit lastfind(const namelists& byname) : byname_(byname), found_(byname.find("")) {}
    namelists::range find(const char* name)
    {
        if (!known_ || std::strncmp(name, key_, sizeof key_) != 0) {
            std::memset(key_, 0, sizeof key_);
            std::memcpy(key_, name, ::strnlen(name, sizeof key_));
            found_ = byname_.find(name);
            known_ = true;
        }
        return found_;
    }

private:
    const namelists& byname_;
    char key_[9] = {};
    namelists::range found_;
    bool known_ = false;
};

// Calls `f` once for each entry of `byname` an observation from `nam1` to
// `nam2` touches (at its first end only when `first` is set, its second end
// only when `second` is).
template <class F>
void each_end(lastfind& byname, const namelists& all, const char* nam1, const char* nam2, bool first, bool second,
              F f)
{
    const bool loop = same(nam1, nam2);
    if (first)
        for (const int i : byname.find(nam1))
            f(i);
    if (second && !(first && loop))
        for (const int i : all.find(nam2))
            f(i);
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

// Only entries of equal names meet in these loops, so each entry is compared
// with the others of its name alone, in the order of the lists.
void project::check_name()
{
    namelists stas, tars;
    stas.reserve(static_cast<std::size_t>(maxsta > 0 ? maxsta : 0));
    tars.reserve(static_cast<std::size_t>(maxtar > 0 ? maxtar : 0));
    for (int i = 0; i < maxsta; ++i)
        stas.add(sta[i].nam, i);
    for (int k = 0; k < maxtar; ++k) {
        if (k + kAhead < maxtar)
            tars.prefetch(tar[k + kAhead].nam);
        tars.add(tar[k].nam, k);
    }
    // The names that sight a direction, wanted only where a station's name
    // is a target's too: made on the first such name.
    std::unordered_set<std::string_view> sighting;
    bool sightingMade = false;
    auto sighted = [&](const char* name) {
        if (!sightingMade) {
            for (int m = 0; m < maxdir1; ++m)
                sighting.insert(std::string_view(alldir1[m].nam1, ::strnlen(alldir1[m].nam1, 9)));
            sightingMade = true;
        }
        return sighting.count(std::string_view(name, ::strnlen(name, 9))) > 0;
    };

    char buf[64];
    for (int i = 0; i < maxsta; ++i) {
        if (i + kAhead < maxsta) {
            stas.prefetch(sta[i + kAhead].nam);
            tars.prefetch(sta[i + kAhead].nam);
        }
        for (const int j : stas.find(sta[i].nam)) {
            if (j <= i || sta[j].sel < sel_unused)
                continue;
            std::snprintf(buf, sizeof buf, "check_name: %s appears twice in the station list", sta[i].nam);
            pfb->feedback(buf);
            negate(sta[i].sel == sel_known ? sta[j].sel : sta[i].sel);
        }
        for (const int k : tars.find(sta[i].nam)) {
            std::snprintf(buf, sizeof buf, "check_name: %s appears twice", sta[i].nam);
            pfb->feedback(buf);
            const bool isSighting = sighted(sta[i].nam);
            if (!isSighting && sta[i].sel >= sel_unused)
                negate(sta[i].sel);
            if (isSighting && tar[k].sel >= sel_unused)
                tar[k].sel = -1;
        }
    }
    for (int i = 0; i < maxtar; ++i) {
        if (i + kAhead < maxtar)
            tars.prefetch(tar[i + kAhead].nam);
        for (const int j : tars.find(tar[i].nam)) {
            if (j <= i || tar[j].sel < sel_unused)
                continue;
            std::snprintf(buf, sizeof buf, "check_name: %s appears twice in the target list", tar[i].nam);
            pfb->feedback(buf);
            (tar[i].sel == sel_known ? tar[j].sel : tar[i].sel) = -1;
        }
    }
}

void project::check_edit1D()
{
    if (maxtar < 1) {
        pfb->feedback("check_edit1D: No selected tar structures");
        return;
    }
    std::fprintf(fout, "\n1D checks on edit structures\n\n");
    const namelists targets = selected(tar, maxtar);
    lastfind from(targets);
    std::vector<int> shots(static_cast<std::size_t>(maxtar), 0);
    for (int m = 0; m < maxdifh; ++m)
        if (alldifh[m].sel > sel_unused)
            each_end(from, targets, alldifh[m].nam1, alldifh[m].nam2, true, true, [&](int k) { ++shots[k]; });
    int ntar = 0, nknown = 0, total = 0;
    for (int k = 0; k < maxtar; ++k) {
        if (tar[k].sel <= sel_unused)
            continue;
        ++ntar;
        if (tar[k].sel == sel_known)
            ++nknown;
        total += shots[k];
        if (bug) {
            std::fprintf(fout, "%s  with selection %d", tar[k].nam, tar[k].sel);
            std::fprintf(fout, " has %5d shots maximum\n", shots[k]);
        }
    }
    if (bug)
        std::fprintf(fout, "\n%d targets (known %d) and %d shots\n\n", ntar, nknown, total / 2);
}

void project::write_chk(const int (*stacount)[4], const int (*tarcount)[4])
{
    std::string path;
    FILE* f = open_report("project.chk", &path);
    if (!f) {
        output_refused(path.c_str(), "check_edit", errno);
        return;
    }
    std::fprintf(f, "\nChecking Edits for %s\n\n", filename.c_str());
    auto line = [f](const char* name, int sel, const int* c) {
        std::fprintf(f, "%s   ", name);
        if (sel > sel_unused)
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
    close_output(f, path.c_str(), "check_edit");
}

namespace {

// Targets seen by height differences only: without any observation they
// are deselected (ntar goes down), else their plan position is held (at the
// origin where it is unknown). Their count.
int height_only_targets(project& p, const counts& tc, int& ntar)
{
    int nhonly = 0;
    for (int k = 0; k < p.maxtar; ++k) {
        edit_tar& tg = p.tar[k];
        if (tg.sel <= sel_unused || tc[k][0] || tc[k][2] || tc[k][3])
            continue;
        if (!tc[k][1]) {
            negate(tg.sel);
            --ntar;
            std::fprintf(p.fout, "check_edit3D: Deselect target %s for lack of observation\n", tg.nam);
        } else {
            tg.sel += 100;
            tg.d[0] = tg.d[1] = -1;
            for (int c = 0; c < 3; ++c)
                if (tg.x[c] == 0.0)
                    tg.x[c] = p.earth.xO[c];
            ++nhonly;
        }
    }
    return nhonly;
}

// On the earth's curve, a target farther from the origin than the longest
// distance (doubled from 5 km until it fits) is worth a warning.
void warn_far_from_origin(const project& p)
{
    double limit = 5000.0;
    for (int m = 0; m < p.maxdist; ++m)
        if (p.alldist[m].val > limit)
            limit *= 2.0;
    for (int k = 0; k < p.maxtar; ++k) {
        if (p.tar[k].sel <= sel_unused)
            continue;
        const double dx = p.tar[k].x[0] - p.earth.xO[0], dy = p.tar[k].x[1] - p.earth.xO[1];
        if (std::sqrt(dx * dx + dy * dy) > limit)
            std::fprintf(p.fout, "Warning %s far from the origin\n", p.tar[k].nam);
    }
}

} // namespace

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
    for (int i = 0; i < maxsta; ++i)
        if (sta[i].sel > sel_unused) {
            ++nsta;
            if (sta[i].sel == sel_known)
                ++nsta_known;
        }
    int ntar = 0, ntar_known = 0;
    for (int k = 0; k < maxtar; ++k)
        if (tar[k].sel > sel_unused) {
            ++ntar;
            if (tar[k].sel == sel_known)
                ++ntar_known;
        }
    // Each observation counts at the selected stations and targets of its
    // names, found by name instead of by comparing every pair.
    const namelists stations = selected(sta, maxsta);
    const namelists targets = selected(tar, maxtar);
    lastfind stationFrom(stations), targetFrom(targets);
    for (int t = 0; t < 4; ++t)
        for (int m = 0; m < sizes[t]; ++m) {
            // The second ends of a table's rows lie anywhere in the indexes.
            if (m + kAhead < sizes[t]) {
                stations.prefetch(tables[t][m + kAhead].nam2);
                targets.prefetch(tables[t][m + kAhead].nam2);
            }
            const edit_mes& o = tables[t][m];
            if (o.sel <= sel_unused)
                continue;
            each_end(stationFrom, stations, o.nam1, o.nam2, true, true, [&](int i) { ++sc[i][t]; });
            const int from = t == 0 ? static_cast<int>(stationFrom.find(o.nam1).size()) : 0;
            // Directions count at the point they run to only.
            each_end(targetFrom, targets, o.nam1, o.nam2, t < 2, true, [&](int k) {
                ++tc[k][t];
                fromsta[k] += from;
            });
        }

    if (pfb->decision("Do you want a file report on number of shots?", "Check Info"))
        write_chk(sc.get(), tc.get());

    const int nhonly = height_only_targets(*this, tc, ntar);

    int ngps = 0;
    for (int g = 0; g < maxgps; ++g)
        if (allgps[g].sel > sel_unused)
            ++ngps;

    if (nsta == 0) {
        if (ngps > 0) {
            std::fprintf(fout, "check_edit3D: Case of GPS only\n");
            flag_gps = 9;
            for (int k = 0; k < maxtar; ++k)
                if (tar[k].sel == sel_wanted)
                    tar[k].sel = sel_known;
        }
    } else {
        int withdist = 0;
        for (int k = 0; k < maxtar; ++k)
            if (tar[k].sel > sel_unused && fromsta[k] > 0)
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

    if (earth.typ != model_plane)
        warn_far_from_origin(*this);
}
