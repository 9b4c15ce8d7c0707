// Blunder check for tracker networks: one shot per target fixes the points,
// every other shot's distance is compared with them.
#include "project.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The shots of the selected stations (rows) to the selected targets
// (columns): tab[i][j] is the shot's index + 1, negative when set aside;
// stot and ttot count the shots per station and per target.
struct shots {
    // ss and st hold the indexes into p.sta and p.tar of the selected entries, in list order. Row
    // i of tab is station ss[i], and column j is target st[j].
    std::vector<int> ss, st;
    std::vector<std::vector<int>> tab;
    std::vector<int> stot, ttot;
    int ns() const { return static_cast<int>(ss.size()); }
    int nt() const { return static_cast<int>(st.size()); }
};

void fill_table(const project& p, shots& s)
{
    s.tab.assign(s.ns(), std::vector<int>(s.nt(), 0));
    s.stot.assign(s.ns(), 0);
    s.ttot.assign(s.nt(), 0);
    // Each selected direction goes in the row of the first selected station named nam1 and the
    // column of the first selected target named nam2. A direction whose names match none of these
    // leaves the table unchanged.
    for (int k = 0; k < p.maxdir1; ++k) {
        if (p.alldir1[k].sel <= sel_unused)
            continue;
        for (int i = 0; i < s.ns(); ++i) {
            if (std::strcmp(p.sta[s.ss[i]].nam, p.alldir1[k].nam1) != 0)
                continue;
            for (int j = 0; j < s.nt(); ++j)
                if (std::strcmp(p.tar[s.st[j]].nam, p.alldir1[k].nam2) == 0) {
                    // Storing k + 1 keeps 0 free for "no shot" and lets a negative sign mark a
                    // shot set aside.
                    s.tab[i][j] = k + 1;
                    ++s.stot[i];
                    ++s.ttot[j];
                    break;
                }
            // Only the first station of a given name is tried, even when no target matched.
            break;
        }
    }
}

void print_table(const project& p, const shots& s)
{
    for (int i = 0; i < s.ns(); ++i) {
        std::fprintf(p.fout, "%s  ", p.sta[s.ss[i]].nam);
        for (int j = 0; j < s.nt(); ++j)
            std::fprintf(p.fout, "%4d", s.tab[i][j]);
        std::fprintf(p.fout, "%6d\n", s.stot[i]);
    }
}

// What cannot be computed, and how many solutions the shots allow.
void tell_counts(const project& p, const shots& s)
{
    char buf[96];
    for (int i = 0; i < s.ns(); ++i)
        if (s.stot[i] < 3) {
            std::snprintf(buf, sizeof buf, "check_blunder: Will not be able to compute station %s", p.sta[s.ss[i]].nam);
            p.pfb->feedback(buf);
        }
    for (int j = 0; j < s.nt(); ++j)
        if (s.ttot[j] < 1) {
            std::snprintf(buf, sizeof buf, "check_blunder: Will not be able to compute target %s", p.tar[s.st[j]].nam);
            p.pfb->feedback(buf);
        }
    // Any one of a target's shots can fix it, so the choices multiply. Each listing line shows a
    // target's count with the product of the targets before it: counts 2, 3, 1 list 1, 2, 6, and
    // the feedback reports 6. A target with no shot makes the product 0.
    double product = 1.0;
    for (int j = 0; j < s.nt(); ++j) {
        std::fprintf(p.fout, "%s   %7d  %lf\n", p.tar[s.st[j]].nam, s.ttot[j], product);
        product *= s.ttot[j];
    }
    std::snprintf(buf, sizeof buf, "check_blunder: There are %lf solutions", product);
    p.pfb->feedback(buf);
}

// One shot per target fixes it (the first station's); the others are set
// aside, then given back to stations left with fewer than three.
void keep_fixing_shots(const project& p, shots& s)
{
    // From here on, stot counts only the shots kept, while ttot keeps the full count.
    for (int i = 0; i < s.ns(); ++i)
        s.stot[i] = 0;
    for (int j = 0; j < s.nt(); ++j) {
        bool kept = false;
        for (int i = 0; i < s.ns(); ++i) {
            if (s.tab[i][j] <= 0)
                continue;
            // The kept shot belongs to the station that comes first in ss. Every other station's
            // shot to this target is negated.
            if (!kept) {
                kept = true;
                ++s.stot[i];
            } else {
                s.tab[i][j] = -s.tab[i][j];
            }
        }
    }
    print_table(p, s);
    // A station needs at least three shots. One left with fewer gets back set-aside shots in
    // column order: one kept shot, with shots set aside in columns 0, 2 and 4, restores columns 0
    // and 2.
    for (int i = 0; i < s.ns(); ++i) {
        if (s.stot[i] > 2) {
            std::fprintf(p.fout, "station %s will be determined with %d shots\n", p.sta[s.ss[i]].nam, s.stot[i]);
            continue;
        }
        const int missing = 3 - s.stot[i];
        std::fprintf(p.fout, "%d shots should be added to station %s\n", missing, p.sta[s.ss[i]].nam);
        int restored = 0;
        for (int j = 0; j < s.nt() && restored < missing; ++j)
            if (s.tab[i][j] < 0) {
                s.tab[i][j] = -s.tab[i][j];
                ++s.stot[i];
                ++restored;
            }
    }
    std::fprintf(p.fout, "After deselection\n");
    print_table(p, s);
}

// Deselects the shots set aside, in all three observation lists.
void toggle_set_aside(project& p, const shots& s)
{
    for (int i = 0; i < s.ns(); ++i)
        for (int j = 0; j < s.nt(); ++j)
            if (s.tab[i][j] < 0) {
                // The same k indexes alldir2 and alldist, so those lists are taken as parallel to
                // alldir1. A k past the end of a shorter list is skipped there.
                const int k = -s.tab[i][j] - 1;
                p.alldir1[k].sel = -p.alldir1[k].sel;
                if (k < p.maxdir2)
                    p.alldir2[k].sel = -p.alldir2[k].sel;
                if (k < p.maxdist)
                    p.alldist[k].sel = -p.alldist[k].sel;
            }
}

// Each shot set aside against the points the others fixed.
void list_differences(const project& p, const shots& s)
{
    for (int i = 0; i < s.ns(); ++i)
        for (int j = 0; j < s.nt(); ++j)
            if (s.tab[i][j] < 0) {
                const int k = -s.tab[i][j] - 1;
                const double* a = p.sta[s.ss[i]].x;
                const double* b = p.tar[s.st[j]].x;
                const double d = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                           (a[2] - b[2]) * (a[2] - b[2]));
                // A shot with no distance entry lists the whole computed distance in place of a
                // difference.
                const double diff = k < p.maxdist ? d - p.alldist[k].val : d;
                std::fprintf(p.fout, "%s %s %15.6lf \n", p.alldir1[k].nam1, p.alldir1[k].nam2, diff);
            }
}

} // namespace

void project::check_blunder()
{
    if (dim != 3) {
        pfb->feedback("check_blunder: Only 3D checks implemented");
        return;
    }
    shots s;
    int ntrackers = 0;
    for (int i = 0; i < maxsta; ++i)
        if (sta[i].sel > sel_unused) {
            s.ss.push_back(i);
            // Every selected station must be of a type above sta_angles; otherwise the check stops
            // before changing anything.
            if (sta[i].typ > sta_angles)
                ++ntrackers;
        }
    if (ntrackers != s.ns()) {
        pfb->feedback("check_blunder: Only trackers and/or total stations implemented");
        return;
    }
    for (int k = 0; k < maxtar; ++k)
        if (tar[k].sel > sel_unused)
            s.st.push_back(k);
    if (s.ns() < 2 || s.nt() < 3) {
        pfb->feedback("check_blunder: Nothing to check!");
        return;
    }
    fill_table(*this, s);
    print_table(*this, s);
    tell_counts(*this, s);
    keep_fixing_shots(*this, s);
    // The set-aside shots are deselected before edit_app runs, so the positions that
    // list_differences uses come from the kept shots alone. These shots stay deselected when the
    // check returns.
    toggle_set_aside(*this, s);
    // Zero is passed as the count of known stations and targets.
    if (edit_app(s.ns(), 0, s.nt(), 0) != 0)
        pfb->feedback("check_blunder: edit_app_three failed");
    list_differences(*this, s);
    std::fflush(fout);
}
