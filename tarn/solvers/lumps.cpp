// Lump transformation parameters: an observation made at a transformed
// epoch of a lump sees the lump's points through x' = t + m R x, so its row
// gets the transformed coordinate difference, coordinate coefficients
// chained through m R, and the seven parameters of each transformed end.
#include "method.h"
#include "obsweights.h"

#include "solvers.h"

#include <cmath>

void method::mod2pi(double* angle)
{
    // 8 atan(1) is one full turn, 2π.
    const double turn = 8.0 * std::atan(1.0);
    // trunc rounds toward zero, so the sign is kept: -7 loses one turn and becomes about -0.717,
    // while 3 is left as it is.
    const double n = std::trunc(*angle / turn);
    if (n != 0.0)
        *angle -= n * turn;
}

void method::lumptrans(int l, int j, double x[3], double R[9])
{
    const lump& u = lumps[l];
    double M[3][3];
    rotation_matrix(u.r1[j], u.r2[j], u.r3[j], M);
    // R is the row-major copy of M, R[3c+k] being row c and column k, as lumpPD and chained read
    // it.
    for (int k = 0; k < 9; ++k)
        R[k] = M[k / 3][k % 3];
    const double t[3] = {u.t1[j], u.t2[j], u.t3[j]};
    double y[3];
    for (int c = 0; c < 3; ++c)
        y[c] = u.m[j] * (R[3 * c] * x[0] + R[3 * c + 1] * x[1] + R[3 * c + 2] * x[2]) + t[c];
    for (int c = 0; c < 3; ++c)
        x[c] = y[c];
}

void method::lumpdx(int kind, int i, double dx[3], double R1[9], double R2[9], int& j1, int& j2)
{
    // The kind code selects the observation array: 1 distances, 4 horizontal directions, 5
    // vertical directions, any other value the image u coordinates.
    const measure& o = kind == 1 ? dist[i] : kind == 4 ? dir1[i] : kind == 5 ? dir2[i] : obsu[i];
    const int e = o.itime;
    double x1[3], x2[3];
    for (int c = 0; c < 3; ++c) {
        x1[c] = o.pt1->xpt[c];
        x2[c] = o.pt2->xpt[c];
    }
    // Each end point is carried to the observation's epoch by its own lump;
    // at the reference epoch, or an epoch the lump does not list, it stays.
    auto carry = [&](const stru_pt& p, double x[3], double R[9], int& j) {
        j = -1;
        // ilump counts from 1; 0 or a value past nlump means the point belongs to no lump.
        const int l = p.ilump - 1;
        if (l < 0 || l >= nlump || lumps[l].tref == e)
            return;
        // Only the first ntime-1 epochs carry parameters; with no match j stays -1 and x and R are
        // left as they were.
        for (int q = 0; q < lumps[l].ntime - 1; ++q) {
            if (lumps[l].epoch[q] == e) {
                j = q;
                lumptrans(l, q, x, R);
                return;
            }
        }
    };
    carry(*o.pt1, x1, R1, j1);
    carry(*o.pt2, x2, R2, j2);
    for (int c = 0; c < 3; ++c)
        dx[c] = x2[c] - x1[c];
}

void method::epochdiff(int kind, int i, double d[3], double R1[9], double R2[9], int& j1, int& j2)
{
    const measure& o = kind == 1 ? dist[i] : kind == 4 ? dir1[i] : kind == 5 ? dir2[i] : obsu[i];
    j1 = j2 = -1;
    // Epoch 0, or a run without lumps, takes the plain coordinate difference and reports no
    // transformation on either end.
    if (o.itime != 0 && nlump > 0) {
        lumpdx(kind, i, d, R1, R2, j1, j2);
        return;
    }
    for (int k = 0; k < 3; ++k)
        d[k] = o.pt2->xpt[k] - o.pt1->xpt[k];
}

void method::lumpPD(int l, int j, const double x[3], const double R[9], double P[3][7])
{
    const lump& u = lumps[l];
    const double m = u.m[j];
    const double c1 = std::cos(u.r1[j]), s1 = std::sin(u.r1[j]);
    const double c2 = std::cos(u.r2[j]), s2 = std::sin(u.r2[j]);
    const double c3 = std::cos(u.r3[j]), s3 = std::sin(u.r3[j]);
    // D is a factor shared by the derivatives of the y and z rows by the second rotation.
    const double D = (c3 * x[0] + s3 * x[1]) * c2 - s2 * x[2];
    double Rx[3];
    for (int c = 0; c < 3; ++c)
        Rx[c] = R[3 * c] * x[0] + R[3 * c + 1] * x[1] + R[3 * c + 2] * x[2];
    // Columns 0 to 2 are the translations (identity), 3 to 5 the three rotations, and 6 the scale,
    // whose derivative is R x.
    for (int c = 0; c < 3; ++c) {
        for (int p = 0; p < 3; ++p)
            P[c][p] = c == p ? 1.0 : 0.0;
        P[c][5] = m * (R[3 * c] * x[1] - R[3 * c + 1] * x[0]);
        P[c][6] = Rx[c];
    }
    // The first row does not depend on the first rotation.
    P[0][3] = 0.0;
    P[0][4] = -m * (c2 * x[2] + (c3 * x[0] + s3 * x[1]) * s2);
    P[1][3] = m * Rx[2];
    P[1][4] = m * s1 * D;
    P[2][3] = -m * Rx[1];
    P[2][4] = m * c1 * D;
}

void method::a2_lump(int b, double f, const double g[3], const double P[3][7])
{
    for (int p = 0; p < 7; ++p) {
        // ia2[0] counts the entries already in the row; the seven lump parameters starting at b
        // are appended after them, each with f times the gradient g projected on column p of P.
        const int n = ++ia2[0];
        ia2[n] = b + p;
        va2[n] = f * (g[0] * P[0][p] + g[1] * P[1][p] + g[2] * P[2][p]);
    }
}

double method::chained(const double g[3], int k, const double R[9], const stru_pt& p, int j) const
{
    if (j == -1)
        return g[k];
    const double m = lumps[p.ilump - 1].m[j];
    // Multiplies by m Rᵀ: column k of R is R[k], R[3+k], R[6+k].
    return m * (R[k] * g[0] + R[3 + k] * g[1] + R[6 + k] * g[2]);
}

void method::lumprow(const stru_pt& p, int j, const double R[9], double f, const double g[3])
{
    // A point at the reference epoch or outside any lump adds no lump parameters to the row.
    if (j == -1)
        return;
    const int l = p.ilump - 1;
    double P[3][7];
    lumpPD(l, j, p.xpt, R, P);
    a2_lump(lumps[l].n1[j], f, g, P);
}

void method::norm_lump()
{
    // Each condition is a one-entry row on a further parameter with the large weight, pulling its
    // correction to a target: for a rigid lump with m = 1.002 the reduced value is -0.002, so the
    // scale correction brings m back to 1.
    constexpr double big = conditionweight;
    auto condition = [&](int index, double reduced) {
        ia2[1] = index;
        va2[1] = big;
        build(0, 1, reduced * big);
    };
    const project& pr = *pproject;
    for (int l = 0; l < nlump; ++l) {
        const lump& u = lumps[l];
        const int n = u.ntime - 1;
        // A shift lump holds its three rotations at zero through conditions on parameters 3 to 5.
        if (u.ltyp == lump_shift) {
            for (int j = 0; j < n; ++j) {
                condition(u.n1[j] + 3, -u.r1[j]);
                condition(u.n1[j] + 4, -u.r2[j]);
                condition(u.n1[j] + 5, -u.r3[j]);
            }
        }
        if (u.ltyp == lump_rigid) {
            for (int j = 0; j < n; ++j)
                condition(u.n1[j] + 6, 1.0 - u.m[j]);
            continue;
        }
        // Non-rigid lumps look up the project's edit record with the same indx; a record with
        // another reference epoch or without its epoch, code or scale arrays adds nothing.
        const edit_lump* rec = nullptr;
        for (int r = 0; r < pr.maxlump && pr.lumps && !rec; ++r)
            if (pr.lumps[r].indx == u.indx)
                rec = &pr.lumps[r];
        if (!rec || rec->tref != u.tref || !rec->epoch || !rec->d || !rec->m)
            continue;
        for (int j = 0; j < n; ++j) {
            for (int r = 0; r < rec->nepoch; ++r) {
                if (rec->epoch[r] != u.epoch[j])
                    continue;
                // Only an epoch whose code is 4 has its scale held to the recorded value; the
                // first record epoch that matches ends the search either way.
                if (rec->d[r] == 4)
                    condition(u.n1[j] + 6, rec->m[r] - u.m[j]);
                break;
            }
        }
    }
}
