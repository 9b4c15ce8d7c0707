// The older layout's plain residual report of a solution-only run.
#include "catstat.h"
#include "layout.h"
#include "method.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

void method::simple_residuals()
{
    // The residual passes give each observation its histogram class.
    std::free(xhisto);
    // At least one element is allocated even when nhisto is 0, so a null pointer means only that
    // memory ran out, and then nothing is printed at all.
    xhisto = static_cast<double*>(std::calloc(static_cast<std::size_t>(std::max(nhisto, 1)), sizeof(double)));
    if (!xhisto)
        return;
    // Class bounds step evenly up from -xmaxhisto: with nhisto 4 and xmaxhisto 2 they are -2, -1,
    // 0 and 1.
    for (int k = 0; k < nhisto; ++k)
        xhisto[k] = -xmaxhisto + 2.0 * xmaxhisto / nhisto * k;
    const layoutdesc& l = layoutof(older);
    double sum = 0.0;
    for (int k = 0; k < l.kinds; ++k)
        sum += justresiduals(static_cast<kindno>(k));
    std::fprintf(fout, "\n\nSimple residuals analysis\n\n");
    // Each photo pair counts as two observations, and the datum conditions give back nunk3 of the
    // unknowns.
    const int dof = ndist + ndifh + ndir1 + ndir2 + nheight + 2 * nobsuv - (nunk1 + nunk2 - nunk3);
    int pass = -1;
    double variance = 0.0;
    // With no redundancy the test is not made, so pass stays -1 and variance stays 0.
    if (dof > 0) {
        // The test passes (1) when the upper-tail chi-square probability of sum, in percent, is at
        // least percent.
        pass = 100.0 * catstat::Q_chi2(dof, sum) < percent ? -1 : 1;
        variance = sum / dof / (sig0 * sig0);
    }
    write_variance_test(dof, pass, variance);
    for (int k = 0; k < l.kinds; ++k) {
        const kinddesc& d = obskinds[k];
        const kindarrays a = arrays(static_cast<kindno>(k));
        if (a.n <= 0)
            continue;
        std::fprintf(fout, "%s", d.plainheading);
        for (int i = 0; i < a.n; ++i) {
            const measure& o = a.obs[i];
            std::fprintf(fout, "%s %s %15.6lf %15.6lf\n", o.pt1->namept, o.pt2->namept, toraw(d.angle, 1, o.val),
                         toraw(d.angle, 0, toraw(d.angle, 2, o.res)));
        }
    }
}
