// The global test of the estimated variance factor, the variance component
// of each observation kind, and the class tables of the outlier tests.
#include "catstat.h"
#include "method.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// One observation kind in the component block: its listing lines and where
// its a-posteriori sigma is kept (null: not kept).
struct component {
    int count;
    double value;
    double sigma;
    const char* title;
    const char* apriori;
    const char* aposteriori;
    double* stored;
};

template <class T>
T* zeroed(int n)
{
    return static_cast<T*>(std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(T)));
}

} // namespace

double method::variances(double S, double dofc, double vdist, double vdifh, double vdir1, double vdir2,
                         double vaz, double vgps, double vphoto)
{
    // Weighted coordinates are no observations here: they only tie
    // parameters to their a-priori values.
    const int dof = ndist + ndifh + ndir1 + ndir2 + naz + 3 * ngps + nheight + 2 * nobsuv
                    - (nunk1 + nunk2 - nunk3) - (nskipdir1 + nskipdir2) - 2 * nskipuv;
    if (dof <= 0) {
        std::fprintf(fout, "\n\nvariances: no degree of freedom -> no use of statistics\n");
        return -1.0;
    }
    if (dbg.above(1) && std::fabs(dofc - dof) > 1.0)
        dbg.degrees_of_freedom(dofc, dof);
    const double Q = catstat::Q_chi2(dof, S / sig0 / sig0);
    const double alpha = 1.0 - percent / 100.0;

    std::fprintf(fout, "\n\n");
    const bool one = Q > alpha;
    std::fprintf(fout, "%s the one-tailed test on the estimated variance factor\n", one ? "Pass" : "Fail");
    const bool two = alpha / 2.0 < Q && Q < 1.0 - alpha / 2.0;
    std::fprintf(fout, "%s the two-tailed test on the estimated variance factor\n", two ? "Pass" : "Fail");
    if (temp_res != nullptr)
        temp_res->reschi2 = one ? 1 : -1;

    const double v = S / dof;
    std::fprintf(fout, "degree of freedom =%7d\n", dof);
    std::fprintf(fout, "variance          =%14.6lf\n", v);
    const double s = std::sqrt(v);
    std::fprintf(fout, "sig a priori      =%14.6lf\n", sig0);
    std::fprintf(fout, "sig a posteriori  =%14.6lf\n", s);
    if (temp_res != nullptr) {
        temp_res->dof = dof;
        temp_res->s0post = s;
    }

    passing* r = temp_res;
    const char* apriori = "sigma a priori                    %15.6lf\n";
    const double values[nkinds] = {vdist, vdifh, vdir1, vdir2, vaz};
    component kinds[nkinds + 2];
    for (int kind = 0; kind < nkinds; ++kind) {
        const kinddesc& d = obskinds[kind];
        const kindarrays k = arrays(static_cast<kindno>(kind));
        kinds[kind] = {
            k.n, values[kind], k.sig0, d.variance, apriori, d.aposteriori, r ? &(r->*d.post) : nullptr};
    }
    kinds[nkinds] = {ngps,
                     vgps,
                     sig0_gps,
                     "\nvariance component for gps baseline   %15.6lf\n",
                     "sigma a priori                        %15.6lf\n",
                     "sigma a posteriori for gps baseline   %15.6lf\n",
                     nullptr};
    kinds[nkinds + 1] = {nobsuv,
                         vphoto,
                         sig0_obsuv,
                         photokind.variance,
                         apriori,
                         photokind.aposteriori,
                         r ? &(r->*photokind.post) : nullptr};
    for (const component& k : kinds) {
        if (k.count <= 0)
            continue;
        // A negative component is rounding of a kind without redundancy.
        const double sc = k.value > 0.0 ? std::sqrt(k.value) : 0.0;
        std::fprintf(fout, k.title, k.value);
        if (k.stored != nullptr)
            *k.stored = sc;
        std::fprintf(fout, k.apriori, k.sigma);
        std::fprintf(fout, k.aposteriori, sc);
    }
    return s;
}

int method::statalloc()
{
    xhisto = zeroed<double>(nhisto);
    yhisto = zeroed<double>(nhisto);
    table = zeroed<int>(nhisto);
    if (xhisto == nullptr || yhisto == nullptr || table == nullptr) {
        clean();
        return -6;
    }
    int** perkind[nkinds] = {&tabdist, &tabdifh, &tabdir1, &tabdir2, &tabaz};
    for (int k = 0; k < nkinds; ++k) {
        if (arrays(static_cast<kindno>(k)).n > 0 && (*perkind[k] = zeroed<int>(nhisto)) == nullptr) {
            clean();
            // The azimuths' table has its own code.
            return k == kind_az ? -7 : -6;
        }
    }
    if (ngps > 0) {
        tabgps1 = zeroed<int>(nhisto);
        tabgps2 = zeroed<int>(nhisto);
        tabgps3 = zeroed<int>(nhisto);
        if (tabgps1 == nullptr || tabgps2 == nullptr || tabgps3 == nullptr) {
            clean();
            return -8;
        }
    }
    return 0;
}
