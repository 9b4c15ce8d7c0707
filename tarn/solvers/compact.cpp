#include "compact.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <unordered_map>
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

void compact::titletype()
{
    std::fprintf(fout, "\n\nCompact storage solution\n");
    std::fprintf(fout, "Version 0.0\n");
}

// ------------------------------------------------------------------ profile

void compact::lower(const int* index, int n)
{
    for (int k = 0; k < n; ++k) {
        // Tables that were never numbered would send build outside the matrix.
        if (index[k] < -1 || index[k] >= nunk) {
            ++unnumbered_;
            return;
        }
    }
    const std::size_t start = cliqidx_.size();
    for (int k = 0; k < n; ++k) {
        if (index[k] >= 0)
            cliqidx_.push_back(index[k]);
    }
    if (cliqidx_.size() > start)
        cliqptr_.push_back(static_cast<int>(cliqidx_.size()));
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
    if (ndist > 0 && dbg)
        dbg.note(dbgnote::distances);
    for (int i = 0; i < ndist; ++i) {
        env_dist(i);
        if (dbg)
            dbg.distance(dist[i]);
    }
    if (ndifh > 0 && dbg)
        dbg.note(dbgnote::height_differences);
    for (int i = 0; i < ndifh; ++i) {
        env_difh(i);
        if (dbg)
            dbg.observation(difh[i], difh[i].val, difh[i].sval);
    }
    if ((ndir1 > 0 || ndir2 > 0) && dbg)
        dbg.note(dbgnote::directions);
    auto listdir = [&](kindangle kind, int i) {
        if (dbg)
            list_direction(kind, i);
    };
    if (ndir1 == ndir2) {
        for (int i = 0; i < ndir2; ++i) {
            const measure& h = dir1[i];
            const measure& v = dir2[i];
            env_dir(angle_vertical, i);
            if (h.pt1 == v.pt1 && h.pt2 == v.pt2) {
                if (dbg)
                    list_direction_pair(i);
            } else {
                // A pair that joins other points: the horizontal direction
                // needs its own rows.
                env_dir(angle_horizontal, i);
                if (dbg)
                    dbg.direction_split(i, h, v);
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
    if (ngps > 0 && dbg)
        dbg.note(dbgnote::gps_baselines);
    for (int i = 0; i < ngps; ++i) {
        env_gps(i);
        if (dbg)
            dbg.baseline(gps[i]);
    }
    if (nobsuv > 0 && dbg)
        dbg.note(dbgnote::photo_coordinates);
    for (int i = 0; i < nobsuv; ++i) {
        env_obsuv(i);
        if (dbg)
            dbg.observation(obsu[i], obsu[i].val, obsv[i].val);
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
            if (lumps[l].n1[j] < par_first || b + 7 > nunk) {
                std::fprintf(fout, "\n*** prepare: lump %d has no place for its parameters ***\n", lumps[l].indx);
                return -1;
            }
            for (int p = 0; p < 7; ++p)
                full_.push_back(b + p);
        }
    }

    // The imported covariance couples all imported points.
    if ((icon == 2 || icon == 3) && nimport > 0) {
        std::vector<int> idx;
        for (int p = 0; p < nimport; ++p) {
            for (int k = 0; k < dim; ++k)
                idx.push_back(lcon[p] + k);
        }
        lower(idx.data(), static_cast<int>(idx.size()));
    }
    return 0;
}

namespace {

// Reverse Cuthill-McKee on a graph in compressed rows: the nodes in the
// order that keeps the profile of its matrix small. Each connected part
// starts from a node of large eccentricity (George and Liu); neighbours are
// taken by increasing degree, ties by index, so the order is reproducible.
std::vector<int> rcm(int m, const std::vector<long>& ptr, const int* adj)
{
    auto degree = [&](int v) { return static_cast<long>(ptr[v + 1] - ptr[v]); };
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(m));
    std::vector<int> level(static_cast<std::size_t>(m), -1);
    std::vector<char> done(static_cast<std::size_t>(m), 0);
    std::vector<int> bfs, nb;
    // The nodes of the part reached from r, level by level; the depth.
    auto levels = [&](int r) {
        bfs.clear();
        bfs.push_back(r);
        level[r] = 0;
        int depth = 0;
        for (std::size_t h = 0; h < bfs.size(); ++h) {
            const int v = bfs[h];
            for (long e = ptr[v]; e < ptr[v + 1]; ++e) {
                const int u = adj[e];
                if (level[u] < 0) {
                    level[u] = level[v] + 1;
                    depth = std::max(depth, level[u]);
                    bfs.push_back(u);
                }
            }
        }
        return depth;
    };
    auto reset = [&] {
        for (int v : bfs)
            level[v] = -1;
    };
    for (int s = 0; s < m; ++s) {
        if (done[s])
            continue;
        int r = s;
        int depth = levels(r);
        for (int tries = 0; tries < 8; ++tries) {
            int best = -1;
            for (int v : bfs) {
                if (level[v] == depth && (best < 0 || degree(v) < degree(best)))
                    best = v;
            }
            reset();
            const int d = levels(best);
            if (d <= depth) {
                reset();
                depth = levels(r);
                break;
            }
            r = best;
            depth = d;
        }
        reset();
        const std::size_t from = order.size();
        order.push_back(r);
        done[r] = 1;
        for (std::size_t h = from; h < order.size(); ++h) {
            const int v = order[h];
            nb.clear();
            for (long e = ptr[v]; e < ptr[v + 1]; ++e) {
                if (!done[adj[e]]) {
                    done[adj[e]] = 1;
                    nb.push_back(adj[e]);
                }
            }
            std::sort(nb.begin(), nb.end(), [&](int a, int b) {
                return degree(a) != degree(b) ? degree(a) < degree(b) : a < b;
            });
            order.insert(order.end(), nb.begin(), nb.end());
        }
    }
    std::reverse(order.begin(), order.end());
    return order;
}

} // namespace

std::vector<int> compact::datum_tail()
{
    // The conditions' coefficients on the coordinates, each row scaled to 1.
    const int R = nunk1 + nunk2;
    const std::size_t w = static_cast<std::size_t>(nunk1);
    std::vector<double> C(static_cast<std::size_t>(nunk3) * w, 0.0);
    datum_coefficients([&](int row, int col, double v) {
        if (row >= R && row < R + nunk3 && col < nunk1)
            C[static_cast<std::size_t>(row - R) * w + col] = v;
    });
    for (int r = 0; r < nunk3; ++r) {
        double* c = &C[r * w];
        double m = 0.0;
        for (std::size_t k = 0; k < w; ++k)
            m = std::max(m, std::fabs(c[k]));
        if (m > 0.0) {
            for (std::size_t k = 0; k < w; ++k)
                c[k] /= m;
        }
    }
    // Complete pivoting: each step takes the largest remaining coefficient.
    std::vector<int> tail;
    std::vector<char> rowdone(static_cast<std::size_t>(nunk3), 0), coldone(w, 0);
    for (int step = 0; step < nunk3; ++step) {
        int br = -1;
        std::size_t bc = 0;
        double best = 0.0;
        for (int r = 0; r < nunk3; ++r) {
            if (rowdone[r])
                continue;
            for (std::size_t k = 0; k < w; ++k) {
                if (!coldone[k] && std::fabs(C[r * w + k]) > best) {
                    best = std::fabs(C[r * w + k]);
                    br = r;
                    bc = k;
                }
            }
        }
        if (br < 0)
            return {};
        rowdone[br] = 1;
        coldone[bc] = 1;
        tail.push_back(static_cast<int>(bc));
        for (int r = 0; r < nunk3; ++r) {
            if (rowdone[r])
                continue;
            const double f = C[r * w + bc] / C[br * w + bc];
            if (f == 0.0)
                continue;
            for (std::size_t k = 0; k < w; ++k)
                C[r * w + k] -= f * C[br * w + k];
        }
    }
    return tail;
}

// The parameters the datum conditions (or the last lump parameters) take
// the place of are factorized last, after those conditions: the leading
// parameters then carry no defect. In the engine's numbering (ordered off,
// or lumps, whose parameters couple with everything) the conditions take the
// place of the last coordinate parameters, and the parameters between stay
// in front of them; in the profile order every parameter but those the
// conditions stand for comes first, so those must be the ones that fix the
// datum: the coordinates on which the conditions' matrix is best determined.
void compact::order(int total)
{
    int pi[7], pj[7];
    const int np = pairs(pi, pj);
    if (ordered && nlump == 0 && nunk3 > 0) {
        const std::vector<int> tail = datum_tail();
        if (static_cast<int>(tail.size()) == np)
            std::copy(tail.begin(), tail.end(), pi);
    }
    ord_.resize(static_cast<std::size_t>(total));
    pos_.assign(static_cast<std::size_t>(total), -1);
    if (!ordered || nlump > 0) {
        for (int p = 0; p < total; ++p)
            ord_[p] = p;
        for (int k = 0; k < np; ++k)
            std::swap(ord_[pi[k]], ord_[pj[k]]);
    } else {
        // The others: every parameter but the datum rows and the tail.
        std::vector<int> node(static_cast<std::size_t>(nunk), 0);
        for (int k = 0; k < np; ++k)
            node[pi[k]] = -1;
        int m = 0;
        std::vector<int> engine;
        engine.reserve(static_cast<std::size_t>(nunk));
        for (int i = 0; i < nunk; ++i) {
            if (node[i] == 0) {
                node[i] = m++;
                engine.push_back(i);
            }
        }
        // Which rows each node is in, then its neighbours. The rows' entries
        // are counted in int (cliqptr_ is), so these offsets fit it too.
        const std::size_t ncl = cliqptr_.size() - 1;
        std::vector<int> inptr(static_cast<std::size_t>(m) + 1, 0);
        for (int i : cliqidx_) {
            if (node[i] >= 0)
                ++inptr[node[i] + 1];
        }
        for (int v = 0; v < m; ++v)
            inptr[v + 1] += inptr[v];
        std::vector<int> in(static_cast<std::size_t>(inptr[m]));
        {
            std::vector<int> fill(inptr.begin(), inptr.end() - 1);
            for (std::size_t c = 0; c < ncl; ++c) {
                for (int e = cliqptr_[c]; e < cliqptr_[c + 1]; ++e) {
                    const int v = node[cliqidx_[e]];
                    if (v >= 0)
                        in[fill[v]++] = static_cast<int>(c);
                }
            }
        }
        // Each node's distinct neighbours, in the order of its rows: counted
        // first, so that the list is had once at its size, neither copied
        // while it grows nor left with unused room (the largest of the
        // numbering's arrays).
        std::vector<int> mark(static_cast<std::size_t>(m), -1);
        auto neighbours = [&](int v, auto&& take) {
            mark[v] = v;
            for (int r = inptr[v]; r < inptr[v + 1]; ++r) {
                const int c = in[r];
                for (int e = cliqptr_[c]; e < cliqptr_[c + 1]; ++e) {
                    const int u = node[cliqidx_[e]];
                    if (u >= 0 && mark[u] != v) {
                        mark[u] = v;
                        take(u);
                    }
                }
            }
        };
        std::vector<long> ptr(static_cast<std::size_t>(m) + 1, 0);
        for (int v = 0; v < m; ++v) {
            long d = 0;
            neighbours(v, [&](int) { ++d; });
            ptr[v + 1] = ptr[v] + d;
        }
        std::fill(mark.begin(), mark.end(), -1);
        // Not zeroed: every entry is written below.
        const std::unique_ptr<int[]> adj(new int[static_cast<std::size_t>(ptr[m] > 0 ? ptr[m] : 1)]);
        for (int v = 0; v < m; ++v) {
            long k = ptr[v];
            neighbours(v, [&](int u) { adj[k++] = u; });
        }
        std::vector<int>().swap(in);
        std::vector<int>().swap(inptr);
        const std::vector<int> o = rcm(m, ptr, adj.get());
        int p = 0;
        for (int v : o)
            ord_[p++] = engine[v];
        for (int k = 0; k < np; ++k)
            ord_[p++] = pj[k];
        for (int k = 0; k < np; ++k)
            ord_[p++] = pi[k];
    }
    for (int p = 0; p < total; ++p)
        pos_[ord_[p]] = p;
    // The rows of the interchanges are full.
    for (int k = 0; k < np; ++k) {
        full_.push_back(pi[k]);
        full_.push_back(pj[k]);
    }
    for (int i = nunk; i < total; ++i)
        full_.push_back(i);
}

// Each row starts at the first place any of its rows' parameters takes;
// the addresses follow from the first columns.
void compact::profile_from_cliques(int total)
{
    for (int p = 0; p < total; ++p)
        compadd[p] = p;
    const std::size_t ncl = cliqptr_.size() - 1;
    for (std::size_t c = 0; c < ncl; ++c) {
        int m = total;
        for (int e = cliqptr_[c]; e < cliqptr_[c + 1]; ++e)
            m = std::min(m, pos_[cliqidx_[e]]);
        for (int e = cliqptr_[c]; e < cliqptr_[c + 1]; ++e) {
            long& f = compadd[pos_[cliqidx_[e]]];
            f = std::min<long>(f, m);
        }
    }
    for (int i : full_)
        compadd[pos_[i]] = 0;
    long sum = 0;
    for (int p = 0; p < total; ++p) {
        const long len = p - compadd[p] + 1;
        compadd[p] = sum;
        sum += len;
    }
    compadd[total] = sum;
}

int compact::prepare()
{
    // The interchanges need as many coordinate parameters as they move.
    if ((nunk3 > 0 && nunk1 < nunk3) || (nunk3 == 0 && nlump > 0 && nunk1 < 7)) {
        std::fprintf(fout, "\n*** Not enough coordinate parameters for the interchanges ***\n");
        return -1;
    }
    const int total = nunk + nunk3;
    try {
        cliqptr_.assign(1, 0);
        cliqidx_.clear();
        full_.clear();
        // Room for every row the observations can give, had at once rather
        // than grown by doubling, a copy at each step; the room no row
        // fills is never touched.
        const long obs = static_cast<long>(ndist) + ndifh + ndir1 + ndir2 + naz;
        cliqptr_.reserve(static_cast<std::size_t>(obs + ngps + nobsuv + npt + 2));
        cliqidx_.reserve(static_cast<std::size_t>(10 * obs + 6L * ngps + 19L * nobsuv + 3L * npt +
                                                  static_cast<long>(dim) * nimport));
        envelope_rows();
        if (unnumbered_ > 0) {
            std::fprintf(fout, "\n*** prepare: %ld observations name parameters outside the %d unknowns ***\n",
                         unnumbered_, nunk);
            return -1;
        }
        if (coupled_rows() != 0)
            return -1;
        centre();
        order(total);
    } catch (const std::bad_alloc&) {
        std::fprintf(fout, "\n*** pb with allocation of the profile order ***\n");
        return -1;
    }
    compadd = zeroed<long>(static_cast<long>(total) + 1);
    if (!compadd) {
        std::fprintf(fout, "\n*** pb with allocation of compadd ***\n");
        return -1;
    }
    profile_from_cliques(total);
    std::vector<int>().swap(cliqptr_);
    std::vector<int>().swap(cliqidx_);

    nunk = total;

    compval = zeroed<double>(compadd[nunk]);
    delta = zeroed<double>(nunk);
    extra = zeroed<double>(nunk);
    t = zeroed<double>(nunk);
    if (!compval || !delta || !extra || !t) {
        std::fprintf(fout, "\n*** pb with compact allocation ***\n");
        return -1;
    }
    return 0;
}

double compact::normal(int i, int j) const
{
    return inprofile(i, j) ? const_cast<compact*>(this)->at(i, j) : 0.0;
}

bool compact::inprofile(int i, int j) const
{
    const int p = std::max(pos_[i], pos_[j]), q = std::min(pos_[i], pos_[j]);
    return q >= first(p);
}

// ----------------------------------------------------------------- assembly

void compact::initialize()
{
    outside_ = 0;
    std::fill(delta, delta + nunk, 0.0);
    // The rows are cleared as the assembly first reaches them; without
    // memory for their marks, all at once.
    try {
        unset_.assign(static_cast<std::size_t>(nunk), 1);
    } catch (const std::bad_alloc&) {
        std::vector<unsigned char>().swap(unset_);
        std::fill(compval, compval + compadd[nunk], 0.0);
    }
    add_imported();
    datum_conditions();
}

void compact::settle()
{
    for (int p = 0; p < static_cast<int>(unset_.size()); ++p)
        clear(p);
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
    const int last = nunk1 + nunk2 + nunk3;
    datum_coefficients([&](int row, int col, double v) {
        if (row < last)
            at(row, col) = v;
    });
}

void compact::datum_coefficients(const std::function<void(int, int, double)>& put)
{
    const int R = nunk1 + nunk2;
    if (dim == 1) {
        double s = 1.0;
        for (int i = 0; i < ndifh; ++i)
            s = std::min(s, difh[i].sval);
        if (s < 1e-5)
            s = 1e-5;
        for (int i = 0; i < npt; ++i) {
            if (points[i].defdatum[2] == datum_in && points[i].n0[2] >= par_first)
                put(R, points[i].n0[2], 1.0 / s);
        }
        return;
    }
    // A coefficient goes only where the point's coordinate is a parameter.
    auto set = [&](int row, int col, double v) {
        if (col >= 0)
            put(row, col, v);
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
    if (probing()) {
        probe_row(count1, count2);
        return;
    }
    // Each parameter's place, row origin and first column in the storage,
    // looked up once for the observation instead of once per pair; each
    // entry gets its terms in the order of adding pair by pair.
    constexpr int kMost = 7 + 17;
    int idx[kMost], pl[kMost], fst[kMost];
    long org[kMost];
    double va[kMost];
    const int n = count1 + count2;
    for (int a = 0; a < count1; ++a) {
        idx[a] = ia1[a + 1];
        va[a] = va1[a + 1];
    }
    for (int a = 0; a < count2; ++a) {
        idx[count1 + a] = nunk1 + ia2[a + 1];
        va[count1 + a] = va2[a + 1];
    }
    for (int a = 0; a < n; ++a) {
        const int p = pos_[static_cast<std::size_t>(idx[a])];
        clear(p);
        pl[a] = p;
        org[a] = compadd[p + 1] - 1 - p;
        fst[a] = first(p);
    }
    auto add = [&](int a, int b, double v) {
        const bool own = pl[a] >= pl[b];
        const int row = own ? a : b, col = own ? b : a;
        if (pl[col] < fst[row]) {
            // Lost coupling: the profile was sized too small.
            if (outside_++ == 0)
                std::fprintf(fout, "\n*** build: coupling %d %d outside the profile ***\n", idx[a], idx[b]);
            return;
        }
        compval[org[row] + pl[col]] += v;
    };
    for (int a = 0; a < count1; ++a) {
        const int i = idx[a];
        delta[i] += r * va[a];
        for (int b = 0; b < count1; ++b) {
            if (idx[b] <= i)
                add(a, b, va[a] * va[b]);
        }
    }
    for (int a = count1; a < n; ++a) {
        const int i = idx[a];
        delta[i] += r * va[a];
        for (int b = 0; b < count1; ++b)
            add(a, b, va[a] * va[b]);
        for (int b = count1; b < n; ++b) {
            if (idx[b] <= i)
                add(a, b, va[a] * va[b]);
        }
    }
}

void compact::buildgps(int k, int* idx, double* r)
{
    double W[3][3], rhs[6];
    baseline(k, r, W, rhs);
    if (probing()) {
        probe_gps(idx, W);
        return;
    }
    for (int a = 0; a < 6; ++a) {
        if (idx[a] < 0)
            continue;
        const double sa = a < 3 ? -1.0 : 1.0;
        delta[idx[a]] += rhs[a];
        for (int b = 0; b < 6; ++b) {
            if (idx[b] < 0 || idx[b] > idx[a])
                continue;
            const double sb = b < 3 ? -1.0 : 1.0;
            if (!inprofile(idx[a], idx[b])) {
                if (outside_++ == 0)
                    std::fprintf(fout, "\n*** build: coupling %d %d outside the profile ***\n", idx[a], idx[b]);
                continue;
            }
            at(idx[a], idx[b]) += sa * sb * W[a % 3][b % 3];
        }
    }
}

// ----------------------------------------------------------------- solution

void compact::probe_datum()
{
    if (nunk3 <= 0)
        return;
    const int last = nunk1 + nunk2 + nunk3;
    datum_coefficients([&](int row, int col, double c) {
        if (row < last)
            probed_ += (row == col ? 1.0 : 2.0) * c * probe_[row] * probe_[col];
    });
}

profile::design compact::design()
{
    return [this](const double* v) {
        std::vector<double> e(static_cast<std::size_t>(nunk), 0.0);
        for (int p = 0; p < nunk; ++p)
            e[static_cast<std::size_t>(ord_[p])] = v[p];
        return seen(e.data());
    };
}

// A coupling that found no place leaves a different system: solving it
// would pass a wrong result for a right one.
bool compact::lost() const
{
    if (outside_ == 0)
        return false;
    std::fprintf(fout, "\n*** build: %ld couplings outside the profile ***\n", outside_);
    return true;
}

void compact::badpivot(const char* routine, int bad)
{
    const int i = bad - 1;
    std::fprintf(fout, "\n*** Problem with routine %s at line %d ***\n", routine, ord_[i]);
    std::fprintf(fout, "pivot[%d]=%19.15lf\n", ord_[i], extra[i]);
    undetermined(routine, ord_[i]);
    if (dbg.normals())
        debugnormal();
}

int compact::resolution()
{
    if (lost())
        return -2;
    settle();
    for (int p = 0; p < nunk; ++p)
        t[p] = delta[ord_[p]];
    const int bad = cvec(nunk, compval, compadd, t, extra, design());
    if (bad != 0) {
        badpivot("cvec", bad);
        return -2;
    }
    for (int p = 0; p < nunk; ++p)
        delta[ord_[p]] = t[p];
    return 0;
}

// The inverse within the factor's profile, and the entries the statistics
// read outside it from solves with their columns.
class compact::selected : public cofactors {
public:
    explicit selected(const compact& s) : s_(s) {}
    double at(int a, int b) const override
    {
        if (a < 0 || b < 0 || a >= s_.nunk || b >= s_.nunk)
            missing(a, b);
        // The places looked up once; the profile is settled by now.
        int p = s_.pos_[static_cast<std::size_t>(a)], q = s_.pos_[static_cast<std::size_t>(b)];
        if (q > p)
            std::swap(p, q);
        if (q >= s_.first(p))
            return s_.compval[s_.compadd[p + 1] - 1 - p + q];
        const auto it = outside.find(key(a, b));
        if (it == outside.end())
            missing(a, b);
        return it->second;
    }
    // An observation's cofactor reads every pair of its up to 25
    // parameters: each parameter's place and the start of its row are
    // looked up once, each pair's entry once for both triangles.
    void block(const int* p, int n, double* Q) const override
    {
        constexpr int most = 32;
        if (n > most) {
            cofactors::block(p, n, Q);
            return;
        }
        int pos[most], from[most];
        for (int a = 0; a < n; ++a) {
            if (p[a] < 0)
                continue;
            if (p[a] >= s_.nunk)
                missing(p[a], p[a]);
            pos[a] = s_.pos_[static_cast<std::size_t>(p[a])];
            from[a] = s_.first(pos[a]);
        }
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b <= a; ++b) {
                double x = 0.0;
                if (p[a] >= 0 && p[b] >= 0) {
                    const bool lower = pos[a] >= pos[b];
                    const int r = lower ? pos[a] : pos[b], c = lower ? pos[b] : pos[a];
                    if (c >= (lower ? from[a] : from[b])) {
                        x = s_.compval[s_.compadd[r + 1] - 1 - r + c];
                    } else {
                        const auto it = outside.find(key(p[a], p[b]));
                        if (it == outside.end())
                            missing(p[a], p[b]);
                        x = it->second;
                    }
                }
                Q[a * n + b] = Q[b * n + a] = x;
            }
        }
    }
    static long long key(int a, int b)
    {
        if (a < b)
            std::swap(a, b);
        return static_cast<long long>(a) << 32 | static_cast<unsigned>(b);
    }
    std::unordered_map<long long, double> outside;

private:
    const compact& s_;
};

int compact::inverse()
{
    initialize();
    normalize();
    if (lost())
        return -2;
    settle();
    try {
        std::fill(t, t + nunk, 0.0);
        // The factor alone: no right-hand side to carry through.
        const int bad = cmat(nunk, 0, compval, compadd, nullptr, extra, design());
        if (bad != 0) {
            badpivot("cmat", bad);
            return -2;
        }
        auto sel = std::make_unique<selected>(*this);
        // Columns of the wanted entries that lie outside the profile, solved
        // while the factor is still there.
        std::vector<std::pair<int, int>> want;
        wanted(want);
        std::unordered_map<int, std::vector<int>> columns;
        for (auto [a, b] : want) {
            if (a >= 0 && b >= 0 && !inprofile(a, b))
                columns[b].push_back(a);
        }
        std::vector<double> x;
        for (auto& [b, rows] : columns) {
            x.assign(static_cast<std::size_t>(nunk), 0.0);
            x[pos_[b]] = 1.0;
            csolve(nunk, compval, compadd, x.data());
            for (int a : rows)
                sel->outside[selected::key(a, b)] = x[pos_[a]];
        }
        selinv(nunk, compval, compadd);
        cof = std::move(sel);
    } catch (const std::bad_alloc&) {
        std::fprintf(fout, "\n*** pb with allocation of inv ***\n");
        return -9;
    }
    return 0;
}

void compact::clean()
{
    release_shared();
    release(compadd);
    release(compval);
    release(extra);
    std::vector<unsigned char>().swap(unset_);
    cof.reset();
    std::vector<int>().swap(ord_);
    std::vector<int>().swap(pos_);
}

void compact::debugnormal()
{
    settle();
    dbg.note(dbgnote::normals_title);
    const double* rhs = istat == run_propagation ? nullptr : delta;
    auto row = [&](int i) {
        dbg.normal_line(i, rhs);
        const int q = pos_[i];
        for (long p = compadd[q]; p < compadd[q + 1]; ++p) {
            if (compval[p] != 0.0)
                dbg.normal_entry(p, compval[p]);
        }
    };
    dbg.note(dbgnote::type1);
    for (int i = 0; i < nunk1; ++i)
        row(i);
    dbg.note(dbgnote::type2);
    for (int i = nunk1; i < nunk1 + nunk2; ++i)
        row(i);
    dbg.note(dbgnote::type3);
    for (int i = nunk1 + nunk2; i < nunk; ++i)
        row(i);
    if (!rhs)
        return;
    dbg.note(dbgnote::rhs_title_spaced);
    dbg.rhs(delta, nunk, nunk1, nunk2);
}
