#include "tarn.h"

// Undoes the mixed datum's shift: equations, results and the hand-back all
// work in the project's frame.
void tarn::unshift()
{
    if (mixshift[0] == 0.0 && mixshift[1] == 0.0 && mixshift[2] == 0.0)
        return;
    for (int i = 0; points && i < npt; ++i)
        for (int a = 0; a < 3; ++a) {
            points[i].xpt[a] += mixshift[a];
            points[i].x0[a] += mixshift[a];
        }
    for (double& s : mixshift)
        s = 0.0;
}

// Reduces the coordinates to the model and numbers the estimated parameters.
void tarn::set_prepare()
{
    unshift();

    const model& e = earth;
    for (int i = 0; i < npt; ++i) {
        double* x = points[i].xpt;
        if (e.typ == model_cartesian) {
            for (int a = 0; a < 3; ++a)
                x[a] -= e.xO[a];
            points[i].h = x[2] + e.hO + (x[0] * x[0] + x[1] * x[1]) / (2.0 * (e.r + e.hO + x[2]));
        } else if (e.typ == model_mixed) {
            x[0] -= e.xO[0];
            x[1] -= e.xO[1];
            points[i].h = x[2] - e.xO[2];
            if (dim == 3)
                x[2] = x[2] - ((x[0] * x[0] + x[1] * x[1]) / (2.0 * (e.r + points[i].h)) + e.hO) - e.xO[2];
        }
    }

    for (int i = 0; i < npt; ++i) {
        stru_pt& p = points[i];
        for (int a = 0; a < 3; ++a)
            p.x0[a] = p.xpt[a];
        for (int a = 0; a < 6; ++a)
            p.e0[a] = p.xex[a];
    }

    // Coordinates: targets first, then stations. A value still coded -9 is
    // fixed, as the fixing counters have it.
    int next = 0;
    auto number = [&](stru_pt& p) {
        for (int& n : p.n0)
            n = (n == par_held || n == par_wanted_held) ? par_held : next++;
    };
    for (int i = ntheo; i < npt; ++i)
        number(points[i]);
    for (int i = 0; i < ntheo; ++i)
        number(points[i]);
    nunk1 = next;

    // Nuisance parameters: station rotations, then shared tie parameters.
    // The tie codes are read before any of them is replaced by an index.
    int rot = 0;
    int* tied = ntheo > 0 ? zeroalloc<int>(3 * ntheo) : nullptr;
    for (int i = 0; i < ntheo; ++i) {
        stru_pt& p = points[i];
        for (int a = 0; a < 3; ++a)
            p.n1[a] = p.n1[a] == par_held ? par_held : rot++;
        for (int a = 0; a < 3; ++a) {
            if (tied)
                tied[3 * i + a] = p.n1[3 + a];
            p.n1[3 + a] = par_held;
        }
    }
    for (int t = 0; tied && t < pproject->maxtie; ++t)
        for (int a = 0; a < 3; ++a) {
            bool used = false;
            for (int i = 0; i < ntheo; ++i)
                if (tied[3 * i + a] == t) {
                    points[i].n1[3 + a] = rot;
                    used = true;
                }
            rot += used;
        }
    zerofree(tied);
    nunk2 = rot;

    number_cameras_and_lumps();
}

void tarn::number_cameras_and_lumps()
{
    for (int c = 0; c < ncam; ++c)
        for (int q = 0; q < camera[c].npar; ++q)
            if (camera[c].n1[q] != par_held)
                camera[c].n1[q] = nunk2++;
    for (int l = 0; lumps && l < nlump; ++l)
        for (int q = 0; q < lumps[l].ntime - 1; ++q) {
            lumps[l].n1[q] = nunk2;
            nunk2 += 7;
        }
    nunk = nunk1 + nunk2;
}
