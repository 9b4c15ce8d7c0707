// The parts of the hand-back into the project's result record: statistics,
// the observation list and one row per point.
#include "tarn.h"

void tarn::fill_obs_stat()
{
    // The project's result record must exist; istat decides how much is written.
    result& r = *pproject->runresults;
    // Runs without a statistics block (error propagation, L1) leave zeros.
    if (!temp_res || (istat != run_solution && istat != run_statistics))
        return;
    const passing& s = *temp_res;
    r.dof = s.dof;
    r.s0 = sig0;
    r.s0post = s.s0post;
    r.reschi2 = s.reschi2;
    // Per-kind values are written only in a full statistics run; a solution run stops after the
    // overall figures.
    if (istat != run_statistics)
        return;
    // Per observation kind: the a-priori sigma, then the fields of the
    // statistics block that the result record holds too (sigma a
    // posteriori, goodness of fit, outlier counts).
    for (int kind = 0; kind < nkinds; ++kind) {
        // obskinds holds pointers to members, so one loop copies the same fields for each kind
        // from the statistics block into the result record.
        const kinddesc& d = obskinds[kind];
        r.*d.s0 = kindat(static_cast<kindno>(kind)).sig0;
        r.*d.rpost = s.*d.post;
        for (int c = 0; c < 5; ++c)
            r.*d.rcounts[c] = s.*d.counts[c];
    }
}

void tarn::flagdecode(int flag, int* f1, int* f2, int* f3, int* f4, int* f5)
{
    int* out[5] = {f1, f2, f3, f4, f5};
    // Reads flag as five decimal digits from the ten-thousands down; each output is 1 only where
    // its digit is exactly 1, so 10110 gives 1, 0, 1, 1, 0. A digit above 1 is not subtracted, so
    // that output and every later one stay 0.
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
    // n counts rows written and indexes the engine's measures across all kinds. total is how many
    // the engine holds up to and including the current kind, and first is where that kind starts.
    int n = 0, total = 0;
    // The result record lists every kind before the azimuths.
    for (int kind = 0; kind < kind_az; ++kind) {
        const kindref k = kindat(static_cast<kindno>(kind));
        const kindangle angle = obskinds[kind].angle;
        const int first = total;
        total += *k.count;
        for (int i = 0; i < k.size; ++i) {
            // Observations at or below sel_unused get no row; selobs maps each row back to its
            // index in the kind's table.
            if (k.table[i].sel <= sel_unused)
                continue;
            // Tested before the row is written: more selected observations
            // than the engine holds would reach past both tables.
            if (n >= total) {
                pfb->feedback("Size problem in pproject->runresults");
                return -3;
            }
            const measure& m = (*k.arr)[n - first];
            double res = m.res, sres = m.sres;
            // For angle kinds, the residual passes through htoraw or vtoraw twice and its sigma
            // once; other kinds are copied unchanged.
            if (angle == angle_horizontal) {
                res = p.htoraw(0, p.htoraw(2, res));
                sres = p.htoraw(0, sres);
            } else if (angle == angle_vertical) {
                res = p.vtoraw(0, p.vtoraw(2, res));
                sres = p.vtoraw(0, sres);
            }
            r.selobs[n] = i;
            r.resobs[n] = res;
            // Sigmas and flags are written only in a statistics run.
            if (istat == run_statistics) {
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
    // Here row indexes both the point table and the result arrays.
    r.x03[row] = p.x0[2];
    r.x3[row] = p.xpt[2];
    r.i3[row] = coordcode(p, 2);
    if (withDeviations(istat)) {
        r.major13[row] = p.major[1];
        r.major23[row] = p.major[2];
        // A one-dimensional point has no horizontal ellipse; both of its angles are set to Pi/2.
        r.phi13[row] = Pi / 2.0;
        r.phi23[row] = Pi / 2.0;
    }
}

void tarn::fill_sta2D(int row)
{
    // A two-dimensional station has no extra fields, so its row is written as a target's.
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
    if (withDeviations(istat)) {
        r.major12[row] = p.major[0];
        r.minor12[row] = p.minor[0];
        r.phi12[row] = p.phi[0];
    }
}

void tarn::fill_sta3D(int row, int ipt)
{
    // row is the result row and ipt the point. A station row adds rotations and their sigmas to
    // the target fields.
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
    if (withDeviations(istat)) {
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
