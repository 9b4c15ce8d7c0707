// The parts of the hand-back into the project's result record: statistics,
// the observation list and one row per point.
#include "tarn.h"

namespace {

// Code of coordinate k of a point: 1 estimated, 2 datum, 3 weighted, 4 fixed.
int coordcode(const stru_pt& p, int k)
{
    int c = 1;
    if (p.defdatum[k] == -1)
        c = 3;
    if (p.defdatum[k] == 0)
        c = 2;
    if (p.n0[k] == -1)
        c = 4;
    return c;
}

} // namespace

void tarn::fill_obs_stat()
{
    result& r = *pproject->runresults;
    // Runs without a statistics block (error propagation, L1) leave zeros.
    if (!temp_res || (istat != 0 && istat != 1))
        return;
    const passing& s = *temp_res;
    r.dof = s.dof;
    r.s0 = sig0;
    r.s0post = s.s0post;
    r.reschi2 = s.reschi2;
    if (istat != 1)
        return;
    r.s0dist = sig0_dist;
    r.s0postdist = s.s0postdist;
    r.fitdist = s.fitdist;
    r.noutdist = s.noutdist;
    r.nindist = s.nindist;
    r.toutdist = s.toutdist;
    r.tindist = s.tindist;
    r.s0difh = sig0_difh;
    r.s0postdifh = s.s0postdifh;
    r.fitdifh = s.fitdifh;
    r.noutdifh = s.noutdifh;
    r.nindifh = s.nindifh;
    r.toutdifh = s.toutdifh;
    r.tindifh = s.tindifh;
    r.s0dir1 = sig0_dir1;
    r.s0postdir1 = s.s0postdir1;
    r.fitdir1 = s.fitdir1;
    r.noutdir1 = s.noutdir1;
    r.nindir1 = s.nindir1;
    r.toutdir1 = s.toutdir1;
    r.tindir1 = s.tindir1;
    r.s0dir2 = sig0_dir2;
    r.s0postdir2 = s.s0postdir2;
    r.fitdir2 = s.fitdir2;
    r.noutdir2 = s.noutdir2;
    r.nindir2 = s.nindir2;
    r.toutdir2 = s.toutdir2;
    r.tindir2 = s.tindir2;
    r.s0az = sig0_az;
    r.s0postaz = s.s0postaz;
    r.fitaz = s.fitaz;
    r.noutaz = s.noutaz;
    r.ninaz = s.ninaz;
    r.toutaz = s.toutaz;
    r.tinaz = s.tinaz;
}

void tarn::flagdecode(int flag, int* f1, int* f2, int* f3, int* f4, int* f5)
{
    int* out[5] = {f1, f2, f3, f4, f5};
    int divisor = 10000;
    for (int* f : out) {
        *f = 0;
        if (flag / divisor == 1) {
            *f = 1;
            flag -= divisor;
        }
        divisor /= 10;
    }
}

int tarn::fill_obs_res()
{
    result& r = *pproject->runresults;
    project& p = *pproject;
    struct kind {
        const edit_mes* table;
        int size;
        const measure* arr;
        int count;
        int angle; // 0 length, 1 horizontal, 2 vertical
    };
    const kind kinds[4] = {{alldist, maxdist, dist, ndist, 0},
                           {alldifh, maxdifh, difh, ndifh, 0},
                           {alldir1, maxdir1, dir1, ndir1, 1},
                           {alldir2, maxdir2, dir2, ndir2, 2}};
    int n = 0, total = 0;
    for (const kind& k : kinds) {
        const int first = total;
        total += k.count;
        for (int i = 0; i < k.size; ++i) {
            if (k.table[i].sel <= 0)
                continue;
            // Tested before the row is written: more selected observations
            // than the engine holds would reach past both tables.
            if (n >= total) {
                pfb->feedback("Size problem in pproject->runresults");
                return -3;
            }
            const measure& m = k.arr[n - first];
            double res = m.res, sres = m.sres;
            if (k.angle == 1) {
                res = p.htoraw(0, p.htoraw(2, res));
                sres = p.htoraw(0, sres);
            } else if (k.angle == 2) {
                res = p.vtoraw(0, p.vtoraw(2, res));
                sres = p.vtoraw(0, sres);
            }
            r.selobs[n] = i;
            r.resobs[n] = res;
            if (istat == 1) {
                r.sresobs[n] = sres;
                flagdecode(m.flag, &r.flagobs1[n], &r.flagobs2[n], &r.flagobs3[n], &r.flagobs4[n],
                           &r.flagobs5[n]);
            }
            ++n;
        }
    }
    return 0;
}

void tarn::fill_1D(int row)
{
    result& r = *pproject->runresults;
    const stru_pt& p = points[row];
    r.x03[row] = p.x0[2];
    r.x3[row] = p.xpt[2];
    r.i3[row] = coordcode(p, 2);
    if (istat == 1 || istat == -2) {
        r.major13[row] = p.major[1];
        r.major23[row] = p.major[2];
        r.phi13[row] = Pi / 2.0;
        r.phi23[row] = Pi / 2.0;
    }
}

void tarn::fill_sta2D(int row)
{
    fill_tar2D(row);
}

void tarn::fill_tar2D(int row)
{
    result& r = *pproject->runresults;
    const stru_pt& p = points[row];
    r.x01[row] = p.x0[0];
    r.x02[row] = p.x0[1];
    r.x1[row] = p.xpt[0];
    r.x2[row] = p.xpt[1];
    r.i1[row] = coordcode(p, 0);
    r.i2[row] = coordcode(p, 1);
    if (istat == 1 || istat == -2) {
        r.major12[row] = p.major[0];
        r.minor12[row] = p.minor[0];
        r.phi12[row] = p.phi[0];
    }
}

void tarn::fill_sta3D(int row, int ipt)
{
    fill_tar3D(row, ipt);
    result& r = *pproject->runresults;
    const stru_pt& p = points[ipt];
    double* rot[3] = {r.rot1, r.rot2, r.rot3};
    double* srot[3] = {r.srot1, r.srot2, r.srot3};
    for (int k = 0; k < 3; ++k) {
        rot[k][row] = p.xex[k];
        srot[k][row] = p.sxex[k];
    }
}

void tarn::fill_tar3D(int row, int ipt)
{
    result& r = *pproject->runresults;
    const stru_pt& p = points[ipt];
    double* x0[3] = {r.x01, r.x02, r.x03};
    double* x[3] = {r.x1, r.x2, r.x3};
    double* sx[3] = {r.sx1, r.sx2, r.sx3};
    int* code[3] = {r.i1, r.i2, r.i3};
    for (int k = 0; k < 3; ++k) {
        x0[k][row] = p.x0[k];
        x[k][row] = p.xpt[k];
        sx[k][row] = p.sxpt[k];
        code[k][row] = coordcode(p, k);
    }
    if (istat == 1 || istat == -2) {
        double* major[3] = {r.major12, r.major13, r.major23};
        double* minor[3] = {r.minor12, r.minor13, r.minor23};
        double* phi[3] = {r.phi12, r.phi13, r.phi23};
        for (int k = 0; k < 3; ++k) {
            major[k][row] = p.major[k];
            minor[k][row] = p.minor[k];
            phi[k][row] = p.phi[k];
        }
    }
}
