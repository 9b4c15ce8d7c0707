#include "tarn.h"

namespace {

int fixed_codes(const stru_pt& p)
{
    return (p.n0[0] == par_held) + (p.n0[1] == par_held) + (p.n0[2] == par_held);
}

} // namespace

// The coordinates kept out of a free datum on the given axes, counted (and
// listed in debug runs); -1 when an axis keeps fewer than `margin` points in it.
int tarn::datum_excluded(int naxes, const int* axes, int margin)
{
    int c[3] = {0, 0, 0};
    for (int i = 0; i < npt; ++i)
        for (int q = 0; q < naxes; ++q) {
            const int a = axes[q];
            if (points[i].defdatum[a] == datum_in)
                continue;
            ++c[a];
            if (dbg)
                dbg.datum_unused(dim == 1 ? 3 : a, points[i].namept);
        }
    for (int q = 0; q < naxes; ++q) {
        const int a = axes[q];
        if (c[a] > npt - margin) {
            std::fprintf(fout, "datumcheck: not enough coordinate # %d to define the datum\n",
                         dim == 1 ? ia1[held_x3] : a);
            return -1;
        }
    }
    return 0;
}

// A height network: fixed heights, a free datum of one height, or weights.
int tarn::datum1d()
{
    if (ia1[held_x3] == 0 && nweight != npt) {
        if (dbg)
            dbg.note(dbgnote::datum_free_height);
        nunk3 = 1;
        datum[2] = 0.0;
        static const int axes[] = {2};
        if (datum_excluded(1, axes, 1) < 0)
            return -1;
    } else if (ia1[held_x3] == 0) {
        if (dbg)
            dbg.note(dbgnote::datum_weighted_height);
        nunk3 = 0;
    } else if (dbg) {
        dbg.datum_fixed(ia1[held_x3]);
    }
    return 0;
}

// A plane network: enough fixed coordinates (and the scale of distances),
// a free datum, or weights.
int tarn::datum2d()
{
    const int n = ia1[held_x1] + ia1[held_x2] + ia1[held_rot3];
    if (n > 0) {
        if (ia1[held_x1] == 1 && ia1[held_x2] == 1 && ia1[held_rot3] == 0) {
            for (int i = 0; i < ntheo; ++i)
                if (points[i].n0[0] == par_held && points[i].n0[1] == par_held) {
                    points[i].n1[2] = par_held;
                    ia1[held_rot3] = 1;
                    break;
                }
        }
        const int k = (ia1[held_rot3] > 0) + (ia1[held_x1] > 0) + (ia1[held_x1] > 1) + (ia1[held_x2] > 0)
                      + (ia1[held_x2] > 1);
        const int s = ndist > 0 ? 1 : 0;
        if (k + s < 4) {
            std::fprintf(fout, "datumcheck: Not enough information to define a datum\n");
            std::fprintf(fout, "\nTo define the datum, %d x1 fixed\n", ia1[held_x1]);
            std::fprintf(fout, "                     %d x2 \n", ia1[held_x2]);
            std::fprintf(fout, "                     %d rotations \n", ia1[held_rot3]);
            std::fprintf(fout, "                     %d distances \n\n", ndist);
            return -22;
        }
    } else if (nweight < 4) {
        if (dbg)
            dbg.note(dbgnote::datum_free);
        datum[0] = datum[1] = datum[5] = 0.0;
        nunk3 = 3;
        if (ndist == 0) {
            datum[6] = 0.0;
            nunk3 = 4;
        }
        static const int axes[] = {0, 1};
        if (datum_excluded(2, axes, 2) < 0)
            return -1;
    } else {
        if (dbg)
            dbg.note(dbgnote::datum_weighted);
        nunk3 = 0;
    }
    return 0;
}

// Instrument and target heights reduce directions only from a levelled
// instrument; anywhere else they are dropped with a note.
void tarn::drop_unlevelled_reductions()
{
    for (int kind : {4, 5}) {
        measure* obs = kind == 4 ? dir1 : dir2;
        const int count = kind == 4 ? ndir1 : ndir2;
        for (int i = 0; i < count; ++i) {
            measure& m = obs[i];
            if ((m.hpt1 == 0.0 && m.hpt2 == 0.0) || m.pt1->typ == pt_levelled)
                continue;
            std::fprintf(fout, "datumcheck: Cannot do dir%d reduction with non-levelled instrument\n", kind - 3);
            std::fprintf(fout, "     %s  %s\n", m.pt1->namept, m.pt2->namept);
            m.hpt1 = m.hpt2 = 0.0;
        }
    }
}

// Holds a single fully fixed point as the origin of a mixed datum; -1 when
// there is none.
int tarn::mixed_datum()
{
    for (int i = 0; i < npt; ++i)
        if (fixed_codes(points[i]) == 3) {
            std::fprintf(fout, "\nOnly %s fixed, experiment with mixed datum\n", points[i].namept);
            pproject->idatum = i;
            nunk3 = 3;
        }
    if (pproject->idatum == -1)
        return -1;
    // The fixed point becomes the origin; set_prepare gives the
    // coordinates back before anything is solved or reported,
    // the destructor when the start stops before it.
    const stru_pt& o = points[pproject->idatum];
    for (int a = 0; a < 3; ++a)
        mixshift[a] = o.xpt[a];
    for (int i = 0; i < npt; ++i)
        for (int a = 0; a < 3; ++a) {
            points[i].xpt[a] -= mixshift[a];
            points[i].x0[a] = points[i].xpt[a];
        }
    return 0;
}

// A spatial network with held coordinates: completes it with rotations where
// one fixed station allows, else checks that enough is held.
int tarn::datum3d_held()
{
    if (ia1[held_x1] == 1 && ia1[held_x2] == 1 && (ia1[held_x3] == 1 || nheight == 1)) {
        for (int i = 0; i < ntheo; ++i) {
            stru_pt& p = points[i];
            if (p.n0[0] != par_held || p.n0[1] != par_held
                || (p.n0[2] != par_held && p.defdatum[2] != datum_height))
                continue;
            if (ia1[held_rot1] == 0 && ndifh < 1) {
                p.n1[0] = par_held;
                ia1[held_rot1] = 1;
            }
            if (ia1[held_rot2] == 0 && ndifh < 1) {
                p.n1[1] = par_held;
                ia1[held_rot2] = 1;
            }
            if (ia1[held_rot3] == 0) {
                p.n1[2] = par_held;
                ia1[held_rot3] = 1;
            }
            break;
        }
    }
    int k = (ia1[held_x1] > 0) + (ia1[held_x1] > 1) + (ia1[held_x1] > 2) + (ia1[held_x2] > 0)
            + (ia1[held_x2] > 1) + (ia1[held_x2] > 2);
    for (int j = 1; j <= 3; ++j)
        k += ia1[held_x3] >= j || nheight >= j;
    k += ia1[held_rot1] >= 1 || ndifh >= 1;
    k += ia1[held_rot2] >= 1 || ndifh >= 1;
    k += ia1[held_rot3] > 0;
    int s = ndist > 0 ? 1 : 0;
    if (pproject->flag_gps == 1 || pproject->flag_gps == 9) {
        s = 1;
        k += ia1[held_rot1] == 0 && ndifh == 0;
        k += ia1[held_rot2] == 0 || ndifh == 0;
        k += ia1[held_rot3] == 0;
    }
    if (k + s >= 7) {
        if (k == 6 && s == 1 && ia1[held_rot3] == 1 && naz >= 1) {
            // The azimuths orient the network.
            for (int i = 0; i < ntheo; ++i)
                if (points[i].n1[2] == par_held)
                    points[i].n1[2] = par_free;
            ia1[held_rot3] = 0;
        }
    } else {
        int nx3 = 0;
        for (int i = 0; i < npt; ++i)
            nx3 += points[i].n0[2] == par_held || points[i].defdatum[2] == datum_height;
        std::fprintf(fout, "datumcheck: Not enough information to define a datum\n");
        std::fprintf(fout, "\nTo define the datum, %d x1 fixed\n", ia1[held_x1]);
        std::fprintf(fout, "                     %d x2 \n", ia1[held_x2]);
        std::fprintf(fout, "                     %d x3 \n", nx3);
        std::fprintf(fout, "                     %d Rx1 \n", ia1[held_rot1]);
        std::fprintf(fout, "                     %d Rx2 \n", ia1[held_rot2]);
        std::fprintf(fout, "                     %d Rx3 \n", ia1[held_rot3]);
        std::fprintf(fout, "                     %d distances \n\n", ndist);
        if (ia1[held_x1] == 1 && ia1[held_x2] == 1 && ia1[held_x3] == 1 && ndist >= 1) {
            if (mixed_datum() != 0)
                return -22;
        } else if (nweight == 0 && icon != 2 && icon != 3) {
            // Nothing else completes the datum: the normal system
            // would be singular.
            return -22;
        }
    }
    return 0;
}

// A free spatial network: the datum parameters its observations leave open.
int tarn::datum3d_free()
{
    if (dbg)
        dbg.note(dbgnote::datum_free);
    datum[0] = datum[1] = datum[2] = 0.0;
    nunk3 = 3;
    if (naz < 1) {
        if (ia1[held_rot3] != 0) {
            std::fprintf(fout, "\ndatumcheck: Strange...\nSome Rx3 fixed\n");
            return -3;
        }
        datum[5] = 0.0;
        nunk3 += 1;
    }
    if (ndifh < 1) {
        if (ia1[held_rot1] == 0) {
            if (ia1[held_rot2] != 0) {
                std::fprintf(fout, "\ndatumcheck: Strange...\nNo Rx1 fixed but %d Rx2 fixed\n", ia1[held_rot2]);
                return -3;
            }
            datum[3] = datum[4] = 0.0;
            nunk3 = 6;
        } else if (ia1[held_rot2] == 0) {
            std::fprintf(fout, "\ndatumcheck: Strange...\nNo Rx2 fixed but %d Rx1 fixed\n", ia1[held_rot1]);
            return -3;
        }
    }
    if (ndist == 0) {
        datum[6] = 0.0;
        nunk3 += 1;
    }
    if (pproject->flag_gps == 9)
        nunk3 = 3;
    static const int axes[] = {0, 1, 2};
    if (datum_excluded(3, axes, 3) < 0)
        return -1;
    return 0;
}

int tarn::datum3d()
{
    drop_unlevelled_reductions();
    const int n = ia1[held_x1] + ia1[held_x2] + ia1[held_x3] + ia1[held_rot3] + nheight - 2 * nhonly;
    if (n != 0)
        return datum3d_held();
    if (nweight < 7)
        return datum3d_free();
    if (dbg)
        dbg.note(dbgnote::datum_weighted);
    nunk3 = 0;
    return 0;
}

// Every point needs as many observations as it has free coordinates.
int tarn::datum_observations()
{
    for (int i = 0; i < npt; ++i) {
        const stru_pt& p = points[i];
        if (p.ntie >= dim)
            continue;
        const int m = 3 - fixed_codes(p);
        if (p.ntie >= m)
            continue;
        std::fprintf(fout, "\ndatumcheck: Not enough observations for %s\n", p.namept);
        if (ndifh > 0 && p.defdatum[0] == datum_weighted && p.defdatum[1] == datum_weighted) {
            int count = 0;
            for (int j = 0; j < ndifh; ++j)
                count += (difh[j].pt1 == &p) + (difh[j].pt2 == &p);
            if (count == 0)
                return -7;
            if (dbg)
                dbg.datum_height_only(p.namept, count);
        }
    }
    return 0;
}

// Decides how the datum is defined and checks every point has enough observations.
int tarn::datumcheck()
{
    pproject->idatum = -1;
    int code = 0;
    if (dim == 1)
        code = datum1d();
    else if (dim == 2)
        code = datum2d();
    else if (dim == 3)
        code = datum3d();
    else {
        std::fprintf(fout, "\ndatumcheck: Problem with the dimension\n");
        return -2;
    }
    return code != 0 ? code : datum_observations();
}
