#include "compact.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Zero-filled; an empty network still gets a block, so null means no memory.
template <class T>
T* zeroed(long n)
{
    return static_cast<T*>(std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(T)));
}

template <class T>
void release(T*& p)
{
    std::free(p);
    p = nullptr;
}

} // namespace

int compact::exchange(int i, int j)
{
    return profile::exchange(nunk, compval, compadd, t, extra, i, j, fout);
}

void compact::titletype()
{
    std::fprintf(fout, "\n\nCompact storage solution\n");
    std::fprintf(fout, "Version 0.0\n");
}

// ------------------------------------------------------------------ profile

void compact::lower(const int* index, int n)
{
    int m = -1;
    for (int k = 0; k < n; ++k) {
        // Tables that were never numbered would send build outside the matrix.
        if (index[k] < -1 || index[k] >= nunk) {
            ++unnumbered_;
            return;
        }
        if (index[k] >= 0 && (m < 0 || index[k] < m))
            m = index[k];
    }
    if (m < 0)
        return;
    for (int k = 0; k < n; ++k) {
        if (index[k] >= 0 && compadd[index[k]] > m)
            compadd[index[k]] = m;
    }
}

namespace {

// Absolute index of a further parameter, or -1.
inline int further(int nunk1, int n1)
{
    return n1 == par_held ? -1 : nunk1 + n1;
}

} // namespace

void compact::env_row(const rowparams& p)
{
    int idx[10];
    int n = 0;
    for (int k = 0; k < p.ncoord; ++k)
        idx[n++] = p.coord[k];
    for (int k = 0; k < p.nfurther; ++k)
        idx[n++] = further(nunk1, p.further[k]);
    lower(idx, n);
}

void compact::env_dist(int i)
{
    rowparams p;
    params_dist(i, p);
    env_row(p);
}

void compact::env_difh(int i)
{
    rowparams p;
    params_difh(i, p);
    env_row(p);
}

// A vertical angle is sized with the horizontal direction's orientation too,
// so that the pair of rows to one target needs only its profile.
void compact::env_dir(kindangle kind, int i)
{
    rowparams p;
    if (kind == angle_horizontal)
        params_dir1(i, p);
    else
        params_dir2(i, p, true);
    env_row(p);
}

void compact::env_az(int i)
{
    rowparams p;
    params_az(i, p);
    env_row(p);
}

void compact::env_gps(int i)
{
    const stru_gps& o = gps[i];
    const int idx[6] = {o.pt1->n0[0], o.pt1->n0[1], o.pt1->n0[2], o.pt2->n0[0], o.pt2->n0[1], o.pt2->n0[2]};
    lower(idx, 6);
}

void compact::env_obsuv(int i)
{
    const measure& o = obsu[i];
    int idx[19];
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        idx[n++] = o.pt1->n0[k];
        idx[n++] = o.pt2->n0[k];
        idx[n++] = further(nunk1, o.pt1->n1[k]);
    }
    if (o.typ >= 0 && o.typ < ncam) {
        const calib& c = camera[o.typ];
        for (int k = 0; k < c.npar && k < 10; ++k)
            idx[n++] = further(nunk1, c.n1[k]);
    }
    lower(idx, n);
}

void compact::env_height(int i)
{
    lower(points[i].n0, 3);
}

int compact::pairs(int* pi, int* pj) const
{
    if (nunk3 > 0) {
        for (int k = 0; k < nunk3; ++k) {
            pi[k] = nunk1 - nunk3 + k;
            pj[k] = nunk1 + nunk2 + k;
        }
        return nunk3;
    }
    if (nlump > 0) {
        for (int k = 0; k < 7; ++k) {
            pi[k] = nunk1 - 7 + k;
            pj[k] = nunk - 7 + k;
        }
        return 7;
    }
    return 0;
}

// The first column of every row, lowered by each observation's parameters.
void compact::envelope_rows()
{
    // Every kind of row that can reach build lowers the profile, so every
    // coupling build adds has its place.
    if (ndist > 0 && bug != 0)
        std::fprintf(fout, "distances\n");
    for (int i = 0; i < ndist; ++i) {
        env_dist(i);
        if (bug != 0)
            std::fprintf(fout, "%8s  %8s%22.5lf%15.5lf    %d\n", dist[i].pt1->namept, dist[i].pt2->namept,
                         dist[i].val, dist[i].sval, dist[i].typ);
    }
    if (ndifh > 0 && bug != 0)
        std::fprintf(fout, "height differences\n");
    for (int i = 0; i < ndifh; ++i) {
        env_difh(i);
        if (bug != 0)
            std::fprintf(fout, "%8s  %8s%22.5lf%15.5lf\n", difh[i].pt1->namept, difh[i].pt2->namept,
                         difh[i].val, difh[i].sval);
    }
    if ((ndir1 > 0 || ndir2 > 0) && bug != 0)
        std::fprintf(fout, "directions\n");
    auto listdir = [&](kindangle kind, int i) {
        if (bug == 0)
            return;
        const measure& o = kind == angle_horizontal ? dir1[i] : dir2[i];
        const double v = toraw(kind, 1, o.val);
        const double s = toraw(kind, 0, o.sval);
        std::fprintf(fout, "%8s  %8s%22.5lf%15.5lf\n", o.pt1->namept, o.pt2->namept, v, s);
    };
    if (ndir1 == ndir2) {
        for (int i = 0; i < ndir2; ++i) {
            const measure& h = dir1[i];
            const measure& v = dir2[i];
            env_dir(angle_vertical, i);
            if (h.pt1 == v.pt1 && h.pt2 == v.pt2) {
                if (bug != 0)
                    std::fprintf(fout, "%8s  %8s%22.5lf%15.5lf%15.5lf%10.5lf\n", h.pt1->namept, h.pt2->namept,
                                 pproject->htoraw(1, h.val), pproject->vtoraw(1, v.val),
                                 pproject->htoraw(0, h.sval), pproject->vtoraw(0, v.sval));
            } else {
                // A pair that joins other points: the horizontal direction
                // needs its own rows.
                env_dir(angle_horizontal, i);
                if (bug != 0)
                    std::fprintf(fout, "dir1%4d %8s  %8s\ndir2%4d %8s  %8s\n", i, h.pt1->namept,
                                 h.pt2->namept, i, v.pt1->namept, v.pt2->namept);
            }
        }
    } else if (dim == 2 && ndir2 == 0) {
        for (int i = 0; i < ndir1; ++i) {
            env_dir(angle_horizontal, i);
            listdir(angle_horizontal, i);
        }
    } else {
        for (int i = 0; i < ndir1; ++i) {
            env_dir(angle_horizontal, i);
            listdir(angle_horizontal, i);
        }
        std::fprintf(fout, "\n");
        for (int i = 0; i < ndir2; ++i) {
            env_dir(angle_vertical, i);
            listdir(angle_vertical, i);
        }
    }
    for (int i = 0; i < naz; ++i)
        env_az(i);
    if (ngps > 0 && bug != 0)
        std::fprintf(fout, "gps baselines\n");
    for (int i = 0; i < ngps; ++i) {
        env_gps(i);
        if (bug != 0)
            std::fprintf(fout, "%8s  %8s%22.6lf%15.6lf%15.6lf\n", gps[i].pt1->namept, gps[i].pt2->namept,
                         gps[i].val[0], gps[i].val[1], gps[i].val[2]);
    }
    if (nobsuv > 0 && bug != 0)
        std::fprintf(fout, "photo coordinates\n");
    for (int i = 0; i < nobsuv; ++i) {
        env_obsuv(i);
        if (bug != 0)
            std::fprintf(fout, "%8s  %8s%22.5lf%15.5lf\n", obsu[i].pt1->namept, obsu[i].pt2->namept,
                         obsu[i].val, obsv[i].val);
    }
    if (nheight > 0) {
        for (int i = 0; i < npt; ++i) {
            if (points[i].defdatum[2] == datum_height)
                env_height(i);
        }
    }
}

// Lump parameters and imported points couple with many others; -1 when a
// lump has no place for its parameters.
int compact::coupled_rows()
{
    // Lump transformation parameters couple with everything: full rows.
    for (int l = 0; l < nlump; ++l) {
        for (int j = 0; j < lumps[l].ntime - 1; ++j) {
            const int b = nunk1 + lumps[l].n1[j];
            if (lumps[l].n1[j] < 0 || b + 7 > nunk) {
                std::fprintf(fout, "\n*** prepare: lump %d has no place for its parameters ***\n", lumps[l].indx);
                return -1;
            }
            for (int p = 0; p < 7; ++p)
                compadd[b + p] = 0;
        }
    }

    // The imported covariance couples all imported points.
    if ((icon == 2 || icon == 3) && nimport > 0) {
        int m = lcon[0];
        for (int p = 1; p < nimport; ++p)
            m = std::min(m, lcon[p]);
        for (int p = 0; p < nimport; ++p) {
            for (int k = 0; k < dim; ++k) {
                long& c = compadd[lcon[p] + k];
                c = std::min<long>(c, m);
            }
        }
    }
    return 0;
}

// Addresses from first columns, full rows for the interchanges and the
// datum conditions; the number of interchanges.
int compact::addresses()
{
    // First columns become addresses.
    long total = 0;
    for (int i = 0; i < nunk; ++i) {
        const long len = i - compadd[i] + 1;
        compadd[i] = total;
        total += len;
    }
    compadd[nunk] = total;

    // The rows that change places with the datum conditions (or with the
    // last lump parameters) are full rows.
    int pi[7], pj[7];
    const int np = pairs(pi, pj);
    for (int k = 0; k < np; ++k) {
        const int i = pi[k];
        const long d = (i + 1) - (compadd[i + 1] - compadd[i]);
        for (int r = i + 1; r <= nunk; ++r)
            compadd[r] += d;
    }

    if (nunk3 > 0) {
        for (int k = 0; k < nunk3; ++k)
            compadd[nunk + k + 1] = compadd[nunk + k] + nunk + 1 + k;
        if (dim == 2 || dim == 3) {
            for (int k = 0; k < dim; ++k) {
                double sum = 0.0;
                int count = 0;
                for (int i = 0; i < npt; ++i) {
                    if (points[i].defdatum[k] == datum_in) {
                        sum += points[i].xpt[k];
                        ++count;
                    }
                }
                centroid[k] = count > 0 ? sum / count : 0.0;
            }
        }
        nunk += nunk3;
    }
    return np;
}

int compact::prepare()
{
    // The interchanges need as many coordinate parameters as they move.
    if ((nunk3 > 0 && nunk1 < nunk3) || (nunk3 == 0 && nlump > 0 && nunk1 < 7)) {
        std::fprintf(fout, "\n*** Not enough coordinate parameters for the interchanges ***\n");
        return -1;
    }
    compadd = zeroed<long>(static_cast<long>(nunk) + nunk3 + 1);
    if (!compadd) {
        std::fprintf(fout, "\n*** pb with allocation of compadd ***\n");
        return -1;
    }
    for (int i = 0; i <= nunk; ++i)
        compadd[i] = i;

    envelope_rows();
    if (unnumbered_ > 0) {
        std::fprintf(fout, "\n*** prepare: %ld observations name parameters outside the %d unknowns ***\n",
                     unnumbered_, nunk);
        return -1;
    }

    if (coupled_rows() != 0)
        return -1;
    const int np = addresses();

    if (np > 0 && !(t = zeroed<double>(nunk))) {
        std::fprintf(fout, "\n*** pb with allocation of t ***\n");
        return -1;
    }
    compval = zeroed<double>(compadd[nunk]);
    delta = zeroed<double>(nunk);
    extra = zeroed<double>(nunk);
    if (!compval || !delta || !extra) {
        std::fprintf(fout, "\n*** pb with compact allocation ***\n");
        return -1;
    }
    return 0;
}

// ----------------------------------------------------------------- assembly

void compact::initialize()
{
    outside_ = 0;
    std::fill(delta, delta + nunk, 0.0);
    std::fill(compval, compval + compadd[nunk], 0.0);
    add_imported();
    datum_conditions();
}

void compact::add_imported()
{
    if ((icon == 2 || icon == 3) && nimport > 0) {
        const int na = nimport * dim;
        auto reduced = [&](int r) {
            for (int i = 0; i < npt; ++i) {
                for (int k = 0; k < 3; ++k) {
                    if (points[i].n0[k] == r)
                        return points[i].x0[k] - points[i].xpt[k];
                }
            }
            return 0.0;
        };
        for (int a = 0; a < na; ++a) {
            const int ra = lcon[a / dim] + a % dim;
            for (int b = 0; b < na; ++b) {
                const int rb = lcon[b / dim] + b % dim;
                const double w = b <= a ? Qcon[a * (a + 1) / 2 + b] : Qcon[b * (b + 1) / 2 + a];
                if (rb <= ra)
                    at(ra, rb) += w;
                delta[ra] += w * reduced(rb);
            }
        }
    }
}

void compact::datum_conditions()
{
    if (nunk3 <= 0)
        return;
    const int R = nunk1 + nunk2;
    if (dim == 1) {
        double s = 1.0;
        for (int i = 0; i < ndifh; ++i)
            s = std::min(s, difh[i].sval);
        if (s < 1e-5)
            s = 1e-5;
        for (int i = 0; i < npt; ++i) {
            if (points[i].defdatum[2] == datum_in && points[i].n0[2] >= 0)
                at(R, points[i].n0[2]) = 1.0 / s;
        }
        return;
    }
    // A coefficient goes only where the point's coordinate is a parameter.
    auto set = [&](int row, int col, double v) {
        if (col >= 0 && row < nunk)
            at(row, col) = v;
    };
    for (int i = 0; i < npt; ++i) {
        const stru_pt& p = points[i];
        const double dx = p.xpt[0] - centroid[0];
        const double dy = p.xpt[1] - centroid[1];
        const double dz = p.xpt[2] - centroid[2];
        const int x = p.n0[0], y = p.n0[1], z = p.n0[2];
        const bool f0 = p.defdatum[0] == datum_in, f1 = p.defdatum[1] == datum_in,
                   f2 = p.defdatum[2] == datum_in;
        if (dim == 2) {
            if (f0) {
                set(R, x, 1.0);
                set(R + 2, x, -dy);
            }
            if (f1) {
                set(R + 1, y, 1.0);
                set(R + 2, y, dx);
            }
            if (nunk3 == 4) {
                if (f0)
                    set(R + 3, x, dx);
                if (f1)
                    set(R + 3, y, dy);
            }
            continue;
        }
        // Rotations about x, y and z starting at row r.
        auto rotations = [&](int r) {
            if (f2)
                set(r, y, -dz);
            if (f1)
                set(r, z, dy);
            if (f2)
                set(r + 1, x, dz);
            if (f0)
                set(r + 1, z, -dx);
            if (f1)
                set(r + 2, x, -dy);
            if (f0)
                set(r + 2, y, dx);
        };
        auto scale = [&](int r) {
            if (f0)
                set(r, x, dx);
            if (f1)
                set(r, y, dy);
            if (f2)
                set(r, z, dz);
        };
        if (pproject->idatum != -1) {
            rotations(R);
            continue;
        }
        if (f0)
            set(R, x, 1.0);
        if (f1)
            set(R + 1, y, 1.0);
        if (f2)
            set(R + 2, z, 1.0);
        if (nunk3 >= 6) {
            rotations(R + 3);
            if (nunk3 == 7)
                scale(R + 6);
        } else if (nunk3 >= 4) {
            if (f1)
                set(R + 3, x, -dy);
            if (f0)
                set(R + 3, y, dx);
            if (nunk3 == 5)
                scale(R + 4);
        }
    }
}

void compact::build(int count1, int count2, double r)
{
    auto add = [&](int i, int j, double v) {
        if (j < first(i)) {
            // Lost coupling: the profile was sized too small.
            if (outside_++ == 0)
                std::fprintf(fout, "\n*** build: coupling %d %d outside the profile ***\n", i, j);
            return;
        }
        at(i, j) += v;
    };
    for (int a = 1; a <= count1; ++a) {
        const int i = ia1[a];
        delta[i] += r * va1[a];
        for (int b = 1; b <= count1; ++b) {
            if (ia1[b] <= i)
                add(i, ia1[b], va1[a] * va1[b]);
        }
    }
    for (int a = 1; a <= count2; ++a) {
        const int i = nunk1 + ia2[a];
        delta[i] += r * va2[a];
        for (int b = 1; b <= count1; ++b)
            add(i, ia1[b], va2[a] * va1[b]);
        for (int b = 1; b <= count2; ++b) {
            if (nunk1 + ia2[b] <= i)
                add(i, nunk1 + ia2[b], va2[a] * va2[b]);
        }
    }
}

void compact::buildgps(int k, int* idx, double* r)
{
    double W[3][3], rhs[6];
    baseline(k, r, W, rhs);
    for (int a = 0; a < 6; ++a) {
        if (idx[a] < 0)
            continue;
        const double sa = a < 3 ? -1.0 : 1.0;
        delta[idx[a]] += rhs[a];
        for (int b = 0; b < 6; ++b) {
            if (idx[b] < 0 || idx[b] > idx[a])
                continue;
            const double sb = b < 3 ? -1.0 : 1.0;
            if (idx[b] < first(idx[a])) {
                if (outside_++ == 0)
                    std::fprintf(fout, "\n*** build: coupling %d %d outside the profile ***\n", idx[a], idx[b]);
                continue;
            }
            at(idx[a], idx[b]) += sa * sb * W[a % 3][b % 3];
        }
    }
}

// ----------------------------------------------------------------- solution

// A coupling that found no place leaves a different system: solving it
// would pass a wrong result for a right one.
bool compact::lost() const
{
    if (outside_ == 0)
        return false;
    std::fprintf(fout, "\n*** build: %ld couplings outside the profile ***\n", outside_);
    return true;
}

int compact::resolution()
{
    if (lost())
        return -2;
    int pi[7], pj[7];
    const int np = pairs(pi, pj);
    for (int k = 0; k < np; ++k) {
        if (exchange(pi[k], pj[k]) != 0)
            return -1;
        std::swap(delta[pi[k]], delta[pj[k]]);
    }
    const int bad = cvec(nunk, compval, compadd, delta, extra);
    if (bad != 0) {
        const int i = bad - 1;
        std::fprintf(fout, "\n*** Problem with routine cvec at line %d ***\n", i);
        std::fprintf(fout, "pivot[%d]=%19.15lf\n", i, extra[i]);
        if (bug == 9)
            debugnormal();
        return -2;
    }
    for (int k = 0; k < np; ++k)
        std::swap(delta[pi[k]], delta[pj[k]]);
    return 0;
}

int compact::inverse()
{
    initialize();
    normalize();
    if (lost())
        return -2;
    const long n = nunk;
    inv = zeroed<double>(n * n);
    if (!inv) {
        std::fprintf(fout, "\n*** pb with allocation of inv ***\n");
        return -9;
    }
    for (long i = 0; i < n; ++i)
        inv[i * n + i] = 1.0;
    int pi[7], pj[7];
    const int np = pairs(pi, pj);
    for (int k = 0; k < np; ++k) {
        if (exchange(pi[k], pj[k]) != 0)
            return -1;
    }
    const int bad = cmat(nunk, nunk, compval, compadd, inv, extra);
    if (bad != 0) {
        const int i = bad - 1;
        std::fprintf(fout, "\n*** Problem with routine cmat at line %d ***\n", i);
        std::fprintf(fout, "pivot[%d]=%19.15lf\n", i, extra[i]);
        if (bug == 9)
            debugnormal();
        return -2;
    }
    for (int k = 0; k < np; ++k) {
        const long a = pi[k], b = pj[k];
        for (long c = 0; c < n; ++c)
            std::swap(inv[a * n + c], inv[b * n + c]);
        for (long r = 0; r < n; ++r)
            std::swap(inv[r * n + a], inv[r * n + b]);
    }
    return 0;
}

void compact::clean()
{
    release_shared();
    release(compadd);
    release(compval);
    release(extra);
    release(inv);
}

void compact::debugnormal()
{
    std::fprintf(fout, "\nNormal matrix line by line\n");
    auto row = [&](int i) {
        if (istat == -2)
            std::fprintf(fout, "line %d \n", i);
        else
            std::fprintf(fout, "line %d   delta %25.12lf\n", i, delta[i]);
        for (long p = compadd[i]; p < compadd[i + 1]; ++p) {
            if (compval[p] != 0.0)
                std::fprintf(fout, "%ld    %25.12lf\n", p, compval[p]);
        }
    };
    std::fprintf(fout, "type 1\n");
    for (int i = 0; i < nunk1; ++i)
        row(i);
    std::fprintf(fout, "type 2\n");
    for (int i = nunk1; i < nunk1 + nunk2; ++i)
        row(i);
    std::fprintf(fout, "type 3\n");
    for (int i = nunk1 + nunk2; i < nunk; ++i)
        row(i);
    if (istat == -2)
        return;
    std::fprintf(fout, "\nRHS to check \n");
    for (int i = 0; i < nunk; ++i) {
        if (i < nunk1)
            std::fprintf(fout, "first RHS     #%3d = %25.12lf\n", i, delta[i]);
        else if (i < nunk1 + nunk2)
            std::fprintf(fout, "other RHS     #%3d = %25.12lf\n", i - nunk1, delta[i]);
        else
            std::fprintf(fout, "datum RHS     #%3d = %25.12lf\n", i - nunk1 - nunk2, delta[i]);
    }
}
