// The global test of the estimated variance factor, the variance component
// of each observation kind, and the class tables of the outlier tests.
#include "catstat.h"
#include "formats/listing.h"
#include "method.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

template <class T>
T* zeroed(int n)
{
    // At least one element is allocated, so n of zero or below still gives a zero-filled block
    // unless memory runs out.
    return static_cast<T*>(std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(T)));
}

} // namespace

// Computes the degrees of freedom, the chi-square test of S/sig0², the variance factor and one
// component per observation kind including baselines and image pairs. It fills temp_res when one
// is given. Nothing is printed here.
method::variance_report method::variance_factors(double S, double dofc, double vdist, double vdifh, double vdir1,
                                                 double vdir2, double vaz, double vgps, double vphoto)
{
    variance_report r;
    // Weighted coordinates are no observations here: they only tie
    // parameters to their a-priori values.
    r.dof = ndist + ndifh + ndir1 + ndir2 + naz + 3 * ngps + nheight + 2 * nobsuv - (nunk1 + nunk2 - nunk3)
            - (nskipdir1 + nskipdir2) - 2 * nskipuv;
    // With no redundancy the report keeps its default values and temp_res is left untouched.
    if (r.dof <= 0)
        return r;
    const int dof = r.dof;
    if (dbg.above(1) && std::fabs(dofc - dof) > 1.0)
        dbg.degrees_of_freedom(dofc, dof);
    // Q is the upper-tail probability of the test value. For example, percent 95 gives alpha 0.05,
    // so the two-tailed test passes for Q between 0.025 and 0.975.
    const double Q = catstat::Q_chi2(dof, S / sig0 / sig0);
    const double alpha = 1.0 - percent / 100.0;
    r.one = Q > alpha;
    r.two = alpha / 2.0 < Q && Q < 1.0 - alpha / 2.0;
    if (temp_res != nullptr)
        temp_res->reschi2 = r.one ? 1 : -1;
    r.v = S / dof;
    r.s = std::sqrt(r.v);
    if (temp_res != nullptr) {
        temp_res->dof = dof;
        temp_res->s0post = r.s;
    }

    passing* p = temp_res;
    const char* apriori = "sigma a priori                    %15.6lf\n";
    const double values[nkinds] = {vdist, vdifh, vdir1, vdir2, vaz};
    // Where each kind's a-posteriori sigma is kept (null: not kept).
    double* stored[nkinds + 2] = {};
    for (int kind = 0; kind < nkinds; ++kind) {
        const kinddesc& d = obskinds[kind];
        const kindarrays k = arrays(static_cast<kindno>(kind));
        r.kinds[kind] = {k.n, values[kind], k.sig0, 0.0, d.variance, apriori, d.aposteriori};
        // Each kind's description names, through a pointer to member, the passing field that
        // receives its a-posteriori sigma.
        stored[kind] = p ? &(p->*d.post) : nullptr;
    }
    r.kinds[nkinds] = {ngps,
                       vgps,
                       sig0_gps,
                       0.0,
                       "\nvariance component for gps baseline   %15.6lf\n",
                       "sigma a priori                        %15.6lf\n",
                       "sigma a posteriori for gps baseline   %15.6lf\n"};
    r.kinds[nkinds + 1] = {
        nobsuv, vphoto, sig0_obsuv, 0.0, photokind.variance, apriori, photokind.aposteriori};
    stored[nkinds + 1] = p ? &(p->*photokind.post) : nullptr;
    for (int i = 0; i < nkinds + 2; ++i) {
        variance_report::component& k = r.kinds[i];
        // Kinds without observations keep sigma_post at zero and are not listed.
        if (k.count <= 0)
            continue;
        // A negative component is rounding of a kind without redundancy.
        k.sigma_post = k.value > 0.0 ? std::sqrt(k.value) : 0.0;
        if (stored[i] != nullptr)
            *stored[i] = k.sigma_post;
    }
    return r;
}

void method::write_variances(const variance_report& r) const
{
    // Without degrees of freedom only the notice is written; the tests and components are not.
    if (r.dof <= 0) {
        std::fputs(listing::kNoDegreeOfFreedom.text, fout);
        return;
    }
    std::fprintf(fout, "\n\n");
    std::fputs((r.one ? listing::kOneTailedPass : listing::kOneTailedFail).text, fout);
    std::fputs((r.two ? listing::kTwoTailedPass : listing::kTwoTailedFail).text, fout);
    std::fprintf(fout, listing::kDegreesOfFreedom.text, r.dof);
    std::fprintf(fout, listing::kVariance.text, r.v);
    std::fprintf(fout, listing::kSigmaApriori.text, sig0);
    std::fprintf(fout, listing::kSigmaAposteriori.text, r.s);
    for (const variance_report::component& k : r.kinds) {
        if (k.count <= 0)
            continue;
        std::fprintf(fout, k.title, k.value);
        std::fprintf(fout, k.apriori, k.sigma);
        std::fprintf(fout, k.aposteriori, k.sigma_post);
    }
}

double method::variances(double S, double dofc, double vdist, double vdifh, double vdir1, double vdir2,
                         double vaz, double vgps, double vphoto)
{
    const variance_report r = variance_factors(S, dofc, vdist, vdifh, vdir1, vdir2, vaz, vgps, vphoto);
    write_variances(r);
    // Returns -1 when there is no redundancy, otherwise the a-posteriori sigma.
    return r.dof > 0 ? r.s : -1.0;
}

int method::statalloc()
{
    xhisto = zeroed<double>(nhisto);
    yhisto = zeroed<double>(nhisto);
    table = zeroed<int>(nhisto);
    if (xhisto == nullptr || yhisto == nullptr || table == nullptr) {
        // Every failure calls clean before returning its code: -6 for the histogram or a table, -7
        // for the azimuths' table, -8 for any baseline table.
        clean();
        return -6;
    }
    int** perkind[nkinds] = {&tabdist, &tabdifh, &tabdir1, &tabdir2, &tabaz};
    for (int k = 0; k < nkinds; ++k) {
        // Tables are made only for kinds that have observations.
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
