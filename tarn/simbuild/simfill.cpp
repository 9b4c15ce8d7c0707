// Loading of an older-layout project: points, observations and, in phase 2
// of a connected net, the primary points' coordinates and covariance.
#include "runnames.h"
#include "tarn.h"
#include "units.h"
#include "runfiles.h"
#include "connhead.h"
#include "uvfile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

// The steps run in order: point counts (chk_connect needs ncon), observation counts and sig0,
// verif, allocation of npt points, points, observations, and last the phase-2 coordinates, which
// overwrite filled points.
int tarn::sim_fill_tarn()
{
    project& p = *pproject;
    // Photogrammetric data forces 3-D before anything is counted.
    if (p.flag_photo == 1 && dim != 3) {
        dim = 3;
        tell("fill_tarn: With photogrammetric data, dim=3");
    }
    ntheo = nobj = ncon = 0;
    for (int i = 0; i < maxsta; ++i)
        if (sta[i].sel > sel_unused) {
            ++ntheo;
            ncon += sta[i].iprimary == 1;
        }
    for (int i = 0; i < maxtar; ++i)
        if (tar[i].sel > sel_unused) {
            ++nobj;
            ncon += tar[i].iprimary == 1;
        }
    if (sim_chk_connect() < 0) {
        tell("fill_tarn: Stop in chk_connect");
        return -1;
    }
    ndist = selectm(obs_dist, nullptr);
    ndifh = selectm(obs_difh, nullptr);
    ndir1 = selectm(obs_dir1, nullptr);
    ndir2 = selectm(obs_dir2, nullptr);
    if (p.flag_photo == 1) {
        // Each image observation counts twice, u and v, in nobs and in the sum below.
        sig0_obsuv = 0.09;
        count_photo();
    }
    const int nobs = ndist + ndifh + ndir1 + ndir2 + 2 * nobsuv;
    // sig0 is the count-weighted root mean square of the a-priori sigmas. For example, 3 distances
    // at 0.002 and 1 height difference at 0.004 give sqrt((3·4e-6 + 16e-6)/4) ≈ 0.0026.
    const double sumsq = ndist * sig0_dist * sig0_dist + ndifh * sig0_difh * sig0_difh
                         + ndir1 * sig0_dir1 * sig0_dir1 + ndir2 * sig0_dir2 * sig0_dir2
                         + 2 * nobsuv * sig0_obsuv * sig0_obsuv;
    // Without observations verif stops the load just below.
    sig0 = nobs > 0 ? std::sqrt(sumsq / nobs) : 0.0;
    if (verif() < 0) {
        tell("fill_tarn: Stop in verif");
        return -2;
    }
    npt = ntheo + nobj;
    if (tarnallocate() < 0) {
        tell("fill_tarn: Stop in tarnallocate");
        return -3;
    }
    sim_fill_pt();
    // The first kind whose fill fails returns its own code, -4 to -7; empty kinds are skipped.
    const struct {
        int kind, count, code;
    } stages[] = {{obs_dist, ndist, -4}, {obs_difh, ndifh, -5}, {obs_dir1, ndir1, -6}, {obs_dir2, ndir2, -7}};
    for (const auto& s : stages)
        if (s.count > 0 && fill_measure(s.kind, nullptr, 0, 0, 0) != 0)
            return s.code;
    // The photo steps of this build read nothing.
    if (icon == 2)
        sim_fill_connect();
    return 0;
}

int tarn::sim_chk_connect()
{
    // Without primary points a requested connection is switched off with a note.
    if (ncon == 0) {
        if (icon != 0) {
            tell("chk_connect: no connected point found!", "%s\n\n");
            icon = 0;
        }
        return 0;
    }
    // L1 runs and solution-only phase-1 runs cannot form a connected net: both counts are zeroed
    // rather than failing.
    if (istat == run_l1) {
        tell("chk_connect: Simplex case => no connected net", "%s\n\n");
        ncon = icon = 0;
        return 0;
    }
    if (istat == run_solution && icon == 1) {
        tell("chk_connect: no phase 1 on solution only", "%s\n\n");
        ncon = icon = 0;
        return 0;
    }
    // Qcon is a packed triangle of dim·ncon rows: dim 3 with 2 primary points gives n = 6 and 21
    // entries. In phase 2 each of the n coordinates gets a weight equation.
    const int n = dim * ncon;
    if (icon == 2)
        nweight = n;
    lcon = zeroalloc<int>(ncon);
    Qcon = zeroalloc<double>(n * (n + 1) / 2);
    if (!lcon || !Qcon) {
        tell("fill_tarn: Cannot allocate lcon or Qcon");
        return -1;
    }
    return 0;
}

namespace {

bool held(int d)
{
    return d < 0 || d == edit_fixed;
}

} // namespace

// A station's point from its older record: coordinates, rotations, and the
// distance constant and scale, solved for together or held together.
void tarn::sim_fill_station(stru_pt& pt, const edit_sta& e, bool mixed)
{
    std::memcpy(pt.namept, e.nam, sizeof pt.namept);
    // A tied station is typed pt_distances; other types pass through.
    pt.typ = e.typ == sta_tied ? pt_distances : e.typ;
    pt_coordinates(pt, e.sel, e.x, e.sx, e.d, mixed);
    station_rotations(pt, e);
    // The index correction stays fixed.
    pt.xex[3] = e.x[6];
    pt.sxex[3] = e.sx[6];
    pt.xex[4] = 1.0;
    // The distance constant and scale share the held status of the record's seventh code. When
    // free, they are counted as tied offset and tied scale in ia1; the index correction n1[5] is
    // always held.
    if (held(e.d[6])) {
        pt.n1[3] = pt.n1[4] = par_held;
    } else {
        pt.n1[3] = pt.n1[4] = par_free;
        ++ia1[6];
        ++ia1[7];
    }
    pt.n1[5] = par_held;
}

void tarn::sim_fill_pt()
{
    // Datum counts and ncon restart because the points and lcon are refilled.
    for (int& c : ia1)
        c = 0;
    ncon = 0;

    // Lump numbers in order of first appearance, at most nlump of them.
    int* table = nlump > 0 ? zeroalloc<int>(nlump) : nullptr;
    // If the table cannot be had, nlump drops to 0 and no point gets a lump.
    if (nlump > 0 && !table)
        nlump = 0;
    int nused = 0;
    // Returns the 1-based position of a lump number, adding it on first sight: numbers 7, 4, 7
    // give 1, 2, 1. It returns 0 for no lump, no table, or a full table.
    auto lumppos = [&](int indx) {
        if (!table || indx == 0)
            return 0;
        for (int k = 0; k < nused; ++k)
            if (table[k] == indx)
                return k + 1;
        if (nused == nlump)
            return 0;
        table[nused++] = indx;
        return nused;
    };

    const bool mixed = dim == 3 && earth.typ == model_mixed;
    // Records the point index of each primary point while a connection is on and lcon exists.
    auto primary = [&](int i, int iprimary) {
        if (icon != 0 && iprimary == 1 && lcon)
            lcon[ncon++] = i;
    };

    int i = 0;
    for (int s = 0; s < maxsta && i < ntheo; ++s) {
        const edit_sta& e = sta[s];
        if (e.sel <= sel_unused)
            continue;
        stru_pt& pt = points[i];
        sim_fill_station(pt, e, mixed);
        pt.ilump = lumppos(e.ilump);
        primary(i, e.iprimary);
        ++i;
    }
    for (int t = 0; t < maxtar && i < npt; ++t) {
        const edit_tar& e = tar[t];
        if (e.sel <= sel_unused)
            continue;
        stru_pt& pt = points[i];
        std::memcpy(pt.namept, e.nam, sizeof pt.namept);
        pt_coordinates(pt, e.sel, e.x, e.sx, e.d, mixed);
        for (int& n : pt.n1)
            n = par_held;
        pt.ilump = lumppos(e.ilump);
        primary(i, e.iprimary);
        ++i;
    }
    zerofree(table);
}

void tarn::sim_fill_connect()
{
    // A pointer file, with the run's .con name, names the connection file to read.
    const std::string pointer = runname(filename.c_str(), ".con");
    char line[257];
    std::FILE* con = nullptr;
    if (std::FILE* ptr = open_run_file(pointer.c_str())) {
        // Its first line names the file to read: a connection file's heading
        // (a name of any length, blanks included), or a word after the first.
        std::string first;
        if (uvfile::next(ptr, first)) {
            connhead::heading head;
            std::string target;
            if (connhead::parse(first, head)) {
                target = head.name;
            } else {
                std::istringstream words(first);
                std::string skipped;
                words >> skipped >> target;
            }
            if (!target.empty())
                con = open_run_file(target.c_str());
        }
        std::fclose(ptr);
    }
    // Switched off, the weight equations of the primary points are not formed.
    if (!con) {
        // Without a readable file the connection is turned off, naming the pointer file.
        connect_off(pointer.c_str(), 0, ncon);
        return;
    }

    // Problem codes: 1 heading wrong or its count or dimension unlike the net's, 2 allocation, 3
    // unknown name or fewer than three numbers, 4 too many covariance lines, 5 file ends early.
    int problem = 0;
    std::string first;
    connhead::heading head;
    if (!uvfile::next(con, first) || !connhead::parse(first, head) || head.count != ncon || head.dim != dim)
        problem = 1;
    int* order = problem ? nullptr : zeroalloc<int>(ncon);
    if (!problem && !order && ncon > 0)
        problem = 2;
    // A name not found is a problem, yet the remaining lines are still read.
    for (int r = 0; r < ncon && (problem == 0 || problem == 3); ++r) {
        if (!std::fgets(line, sizeof line, con)) {
            problem = 5;
            break;
        }
        // The name comes from the first eight columns after leading blanks; the three coordinates
        // come from column 8 on.
        char name[9] = "";
        int b = 0;
        while (b < 8 && line[b] == ' ')
            ++b;
        int e = b;
        while (e < 8 && line[e] != '\0' && line[e] != '\n')
            ++e;
        std::memcpy(name, line + b, static_cast<std::size_t>(e - b));
        double x[3] = {};
        const bool full = std::strlen(line) > 8 && std::sscanf(line + 8, "%lf %lf %lf", &x[0], &x[1], &x[2]) == 3;
        // Names are sought among the primary points only.
        int found = -1;
        for (int k = 0; k < ncon && found < 0; ++k)
            if (std::strncmp(points[lcon[k]].namept, name, 9) == 0)
                found = lcon[k];
        if (found < 0 || !full) {
            problem = 3;
            continue;
        }
        for (int a = 0; a < 3; ++a)
            points[found].xpt[a] = x[a];
        // order keeps the file's row order, which the covariance below follows.
        if (order)
            order[r] = found;
    }
    if (!problem) {
        // lcon is put into file order. Then each line holds one value of the packed triangle: dim
        // 2 with 3 points gives 21 lines.
        std::memcpy(lcon, order, sizeof(int) * static_cast<std::size_t>(ncon));
        const int n = dim * ncon;
        const int m = n * (n + 1) / 2;
        int k = 0;
        while (!problem && std::fgets(line, sizeof line, con)) {
            if (k == m) {
                problem = 4;
                break;
            }
            Qcon[k++] = std::strtod(line, nullptr);
        }
        if (!problem && k < m)
            problem = 5;
    }
    zerofree(order);
    // Only a complete read reaches invers; any problem turns the connection off with its code.
    if (problem) {
        connect_off(nullptr, problem, ncon);
    } else {
        invers(Qcon, dim * ncon);
    }
    std::fclose(con);
}
