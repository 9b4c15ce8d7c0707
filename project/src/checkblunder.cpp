// Blunder check for tracker networks: one shot per target fixes the points,
// every other shot's distance is compared with them.
#include "project.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

void project::check_blunder()
{
    char buf[96];
    if (dim != 3) {
        pfb->feedback("check_blunder: Only 3D checks implemented");
        return;
    }
    std::vector<int> ss, st;
    int ntrackers = 0;
    for (int i = 0; i < maxsta; ++i)
        if (sta[i].sel > 0) {
            ss.push_back(i);
            if (sta[i].typ > 0)
                ++ntrackers;
        }
    if (ntrackers != static_cast<int>(ss.size())) {
        pfb->feedback("check_blunder: Only trackers and/or total stations implemented");
        return;
    }
    for (int k = 0; k < maxtar; ++k)
        if (tar[k].sel > 0)
            st.push_back(k);
    const int ns = static_cast<int>(ss.size()), nt = static_cast<int>(st.size());
    if (ns < 2 || nt < 3) {
        pfb->feedback("check_blunder: Nothing to check!");
        return;
    }
    // tab[i][j]: shot index + 1 of station i to target j, negative when set aside.
    std::vector<std::vector<int>> tab(ns, std::vector<int>(nt, 0));
    std::vector<int> stot(ns, 0), ttot(nt, 0);
    for (int k = 0; k < maxdir1; ++k) {
        if (alldir1[k].sel <= 0)
            continue;
        for (int i = 0; i < ns; ++i) {
            if (std::strcmp(sta[ss[i]].nam, alldir1[k].nam1) != 0)
                continue;
            for (int j = 0; j < nt; ++j)
                if (std::strcmp(tar[st[j]].nam, alldir1[k].nam2) == 0) {
                    tab[i][j] = k + 1;
                    ++stot[i];
                    ++ttot[j];
                    break;
                }
            break;
        }
    }
    auto print = [&]() {
        for (int i = 0; i < ns; ++i) {
            std::fprintf(fout, "%s  ", sta[ss[i]].nam);
            for (int j = 0; j < nt; ++j)
                std::fprintf(fout, "%4d", tab[i][j]);
            std::fprintf(fout, "%6d\n", stot[i]);
        }
    };
    print();
    for (int i = 0; i < ns; ++i)
        if (stot[i] < 3) {
            std::snprintf(buf, sizeof buf, "check_blunder: Will not be able to compute station %s", sta[ss[i]].nam);
            pfb->feedback(buf);
        }
    for (int j = 0; j < nt; ++j)
        if (ttot[j] < 1) {
            std::snprintf(buf, sizeof buf, "check_blunder: Will not be able to compute target %s", tar[st[j]].nam);
            pfb->feedback(buf);
        }
    double product = 1.0;
    for (int j = 0; j < nt; ++j) {
        std::fprintf(fout, "%s   %7d  %lf\n", tar[st[j]].nam, ttot[j], product);
        product *= ttot[j];
    }
    std::snprintf(buf, sizeof buf, "check_blunder: There are %lf solutions", product);
    pfb->feedback(buf);

    for (int i = 0; i < ns; ++i)
        stot[i] = 0;
    for (int j = 0; j < nt; ++j) {
        bool kept = false;
        for (int i = 0; i < ns; ++i) {
            if (tab[i][j] <= 0)
                continue;
            if (!kept) {
                kept = true;
                ++stot[i];
            } else {
                tab[i][j] = -tab[i][j];
            }
        }
    }
    print();
    for (int i = 0; i < ns; ++i) {
        if (stot[i] > 2) {
            std::fprintf(fout, "station %s will be determined with %d shots\n", sta[ss[i]].nam, stot[i]);
            continue;
        }
        const int missing = 3 - stot[i];
        std::fprintf(fout, "%d shots should be added to station %s\n", missing, sta[ss[i]].nam);
        int restored = 0;
        for (int j = 0; j < nt && restored < missing; ++j)
            if (tab[i][j] < 0) {
                tab[i][j] = -tab[i][j];
                ++stot[i];
                ++restored;
            }
    }
    std::fprintf(fout, "After deselection\n");
    print();

    for (int i = 0; i < ns; ++i)
        for (int j = 0; j < nt; ++j)
            if (tab[i][j] < 0) {
                const int k = -tab[i][j] - 1;
                alldir1[k].sel = -alldir1[k].sel;
                if (k < maxdir2)
                    alldir2[k].sel = -alldir2[k].sel;
                if (k < maxdist)
                    alldist[k].sel = -alldist[k].sel;
            }
    if (edit_app(ns, 0, nt, 0) != 0)
        pfb->feedback("check_blunder: edit_app_three failed");
    for (int i = 0; i < ns; ++i)
        for (int j = 0; j < nt; ++j)
            if (tab[i][j] < 0) {
                const int k = -tab[i][j] - 1;
                const double* a = sta[ss[i]].x;
                const double* b = tar[st[j]].x;
                const double d = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                           (a[2] - b[2]) * (a[2] - b[2]));
                const double diff = k < maxdist ? d - alldist[k].val : d;
                std::fprintf(fout, "%s %s %15.6lf \n", alldir1[k].nam1, alldir1[k].nam2, diff);
            }
    std::fflush(fout);
}
