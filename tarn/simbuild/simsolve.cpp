// The simulator build's iteration and statistics steps of the solver.
#include "catstat.h"
#include "method.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int method::solve_older()
{
    char buf[160];
    titletype();
    if (prepare() != 0) {
        std::fprintf(fout, "\nProgram stops in prepare\n");
        clean();
        return -2;
    }
    pfb->feedback("Start resolution...");
    const double bound = std::max(1.0 / valstop, 1.0e6);
    // Error propagation takes the network at its given coordinates.
    if (istat == -2)
        return 0;

    int iter = 0;
    for (;;) {
        initialize();
        normalize();
        if (resolution() != 0) {
            std::fprintf(fout, "\nProgram stops in resolution\n");
            clean();
            return -3;
        }
        update(iter);
        if (istat == -1)
            break;
        double largest = 0.0;
        for (int k = 0; k < nunk1 + nunk2; ++k) {
            const double a = std::fabs(delta[k]);
            // A correction that is not a number diverges too.
            if (!(a <= bound)) {
                std::snprintf(buf, sizeof buf, "Problem at iteration %2d with delta[%d] %lf", iter, k, delta[k]);
                pfb->feedback(buf);
                clean();
                return -4;
            }
            largest = std::max(largest, a);
        }
        std::snprintf(buf, sizeof buf, "      Iteration %2d %22.7lf", iter, largest);
        pfb->feedback(buf);
        if (largest > valstop && iter < itermax)
            ++iter;
        else
            break;
    }
    if (iter == itermax) {
        std::fprintf(fout, "\nNo convergence after %d iterations\n", iter);
        clean();
        return -4;
    }
    if (istat >= 0)
        pfb->feedback("The solution has converged");
    if (!coordinates_fit("update")) {
        clean();
        return -4;
    }
    writedeltas();
    writecoor_older(iter);
    if (istat == 0) {
        simple_residuals();
        clean();
    }
    return 0;
}

void method::simple_residuals()
{
    // The residual passes give each observation its histogram class.
    std::free(xhisto);
    xhisto = static_cast<double*>(std::calloc(static_cast<std::size_t>(std::max(nhisto, 1)), sizeof(double)));
    if (!xhisto)
        return;
    for (int k = 0; k < nhisto; ++k)
        xhisto[k] = -xmaxhisto + 2.0 * xmaxhisto / nhisto * k;
    double sum = 0.0;
    for (kindno k : {kind_dist, kind_difh, kind_dir1, kind_dir2})
        sum += justresiduals(k);
    std::fprintf(fout, "\n\nSimple residuals analysis\n\n");
    const int dof = ndist + ndifh + ndir1 + ndir2 + nheight + 2 * nobsuv - (nunk1 + nunk2 - nunk3);
    if (temp_res)
        temp_res->dof = dof;
    double s = 0.0;
    if (dof > 0) {
        std::fprintf(fout, "degree of freedom =%7d\n", dof);
        const double x = 100.0 * catstat::Q_chi2(dof, sum);
        const bool pass = !(x < percent);
        std::fprintf(fout, pass ? "Pass the one-tailed test on the estimated variance factor\n"
                                : "Fail the one-tailed test on the estimated variance factor\n");
        if (temp_res)
            temp_res->reschi2 = pass ? 1 : -1;
        const double variance = sum / dof / (sig0 * sig0);
        std::fprintf(fout, "variance          =%14.6lf\n", variance);
        s = variance > 0.0 ? std::sqrt(variance) : 0.0;
    }
    if (temp_res)
        temp_res->s0post = s;
    std::fprintf(fout, "sig a priori      =%14.6lf\n", sig0);
    std::fprintf(fout, "sig a posteriori  =%14.6lf\n", s);

    project& p = *pproject;
    const struct {
        const char* heading;
        measure* obs;
        int n;
        int angle; // 0 lengths, 1 horizontal, 2 vertical
    } lists[] = {
        {"\n\ndistance residuals\n", dist, ndist, 0},
        {"\n\nheight difference residuals\n", difh, ndifh, 0},
        {"\n\nhorizontal direction residuals\n", dir1, ndir1, 1},
        {"\n\nvertical angle residuals\n", dir2, ndir2, 2},
    };
    for (const auto& l : lists) {
        if (l.n <= 0)
            continue;
        std::fprintf(fout, "%s", l.heading);
        for (int i = 0; i < l.n; ++i) {
            const measure& o = l.obs[i];
            double v = o.val, r = o.res;
            if (l.angle == 1) {
                v = p.htoraw(1, v);
                r = p.htoraw(0, p.htoraw(2, r));
            } else if (l.angle == 2) {
                v = p.vtoraw(1, v);
                r = p.vtoraw(0, p.vtoraw(2, r));
            }
            std::fprintf(fout, "%s %s %15.6lf %15.6lf\n", o.pt1->namept, o.pt2->namept, v, r);
        }
    }
}

int method::stat_older()
{
    if (istat == -2 && !coordinates_fit("error propagation")) {
        clean();
        return -5;
    }
    pfb->feedback("Start inversion...");
    if (inverse() != 0) {
        std::fprintf(fout, "\nProgram stops in inverse\n");
        clean();
        return -5;
    }
    double s = 1.0;
    if (istat != -2) {
        const int n = ndist + ndifh + ndir1 + ndir2;
        const double sum = ndist * sig0_dist * sig0_dist + ndifh * sig0_difh * sig0_difh
                           + ndir1 * sig0_dir1 * sig0_dir1 + ndir2 * sig0_dir2 * sig0_dir2;
        if (n > 0)
            sig0 = std::sqrt(sum / n);
        double red = 0.0, fdist = 0.0, fdifh = 0.0, fdir1 = 0.0, fdir2 = 0.0, faz = 0.0, fgps = 0.0,
               fobsuv = 0.0;
        const double vpv = residuals(&red, &fdist, &fdifh, &fdir1, &fdir2, &faz, &fgps, &fobsuv);
        if (!std::isfinite(vpv) || !std::isfinite(red)) {
            unfit("statistics", "a residual or its cofactor is not a finite number");
            clean();
            return -6;
        }
        s = variances(vpv, red, fdist, fdifh, fdir1, fdir2, faz, fgps, fobsuv);
        if (!std::isfinite(s)) {
            unfit("statistics", "the sigma a posteriori is not a finite number");
            clean();
            return -6;
        }
        if (s == -1.0) {
            pfb->feedback("      No degree of freedom -> no use of statistics");
            clean();
            return 0;
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "      Sigma a posteriori %16.7lf", s);
        pfb->feedback(buf);
        nhisto = std::max(std::min(nhisto, static_cast<int>(red + 0.1)), 3);
        if (statalloc() < 0) {
            pfb->feedback("statalloc () - memory allocation failed");
            clean();
            return -1;
        }
        outliers(s, red);
    }
    writestats_older(s);
    if (icon == 1)
        writeQcon_older();
    clean();
    return 0;
}
