// The short residual report of a run without statistics: degrees of
// freedom, the test of the variance factor, sigma a priori and a posteriori,
// and every residual with a mark for how far out it lies.
#include "catstat.h"
#include "fields.h"
#include "formats/listing.h"
#include "method.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The mark of a histogram class; the later rule wins.
char mark(int c, int nhisto, double xmaxhisto)
{
    char m = ' ';
    // Flag values 9999 and −9999 get '*' unless a later rule matches.
    if (c == 9999 || c == -9999)
        m = '*';
    // The outermost classes get 'Q'. With at least ten classes and a range above 4.9, the next two
    // on each side get 'q'. Example: nhisto = 10 marks classes 1, 2, 7 and 8.
    if (c == 0 || c == nhisto - 1)
        m = 'Q';
    if (nhisto >= 10 && xmaxhisto > 4.9 && (c == 1 || c == 2 || c == nhisto - 2 || c == nhisto - 3))
        m = 'q';
    return m;
}

// Half a pixel is the tolerance of an image coordinate.
char pixelmark(double r)
{
    return std::fabs(r) > 0.5 ? '*' : ' ';
}

} // namespace

void method::write_variance_test(int dof, int pass, double variance)
{
    // L1 runs have no statistics block.
    if (temp_res)
        temp_res->dof = dof;
    double s = 0.0;
    if (dof >= 1) {
        std::fprintf(fout, listing::kDegreesOfFreedom.text, dof);
        std::fputs((pass == 1 ? listing::kOneTailedPass : listing::kOneTailedFail).text, fout);
        if (temp_res)
            temp_res->reschi2 = pass;
        std::fprintf(fout, listing::kVariance.text, variance);
        // A variance that is not positive gives sigma 0 rather than the square root of a negative
        // number.
        s = variance > 0.0 ? std::sqrt(variance) : 0.0;
    }
    if (temp_res)
        temp_res->s0post = s;
    std::fprintf(fout, listing::kSigmaApriori.text, sig0);
    std::fprintf(fout, listing::kSigmaAposteriori.text, s);
}

int method::justout()
{
    // Holds nhisto class lower bounds spaced 2·xmaxhisto/nhisto apart, starting at −xmaxhisto.
    // Example: xmaxhisto = 5 and nhisto = 10 give −5, −4, …, 4.
    xhisto = static_cast<double*>(std::calloc(static_cast<std::size_t>(nhisto > 0 ? nhisto : 1), sizeof(double)));
    if (!xhisto) {
        clean();
        return -6;
    }
    xhisto[0] = -xmaxhisto;
    for (int i = 1; i < nhisto; ++i)
        xhisto[i] = xhisto[i - 1] + 2.0 * xmaxhisto / nhisto;

    double S = 0.0;
    // S gathers what each residual group returns; justgps adds its part through the pointer.
    for (int kind = 0; kind < nkinds; ++kind)
        S += justresiduals(static_cast<kindno>(kind));
    if (ngps > 0)
        justgps(&S);
    if (nobsuv > 0)
        S += justobsuv();
    // A sum that is not finite would make the chi-square test meaningless, so the run stops with
    // −7.
    if (!std::isfinite(S)) {
        unfit("residuals", "a residual is not a finite number");
        clean();
        return -7;
    }

    std::fprintf(fout, "\n\nSimple residuals analysis\n\n");
    // Counts the observations (two per image point, three per baseline) minus the unknowns. Each
    // datum condition and each skipped observation also counts. Example: 10 distances, nunk1 +
    // nunk2 = 6 and nunk3 = 1 give 5.
    const int dof = ndist + ndifh + ndir1 + ndir2 + nheight + 2 * nobsuv + naz + 3 * ngps + nweight
                    - (nunk1 + nunk2 - nunk3) - (nskipdir1 + nskipdir2) - 2 * nskipuv;
    int pass = -1;
    double variance = 0.0;
    if (dof >= 1) {
        const double Q = catstat::Q_chi2(dof, S / (sig0 * sig0));
        // Example: with percent at 95 the test passes when Q exceeds 0.05.
        pass = Q > 1.0 - percent / 100.0 ? 1 : -1;
        // The variance factor is S / (dof·sig0²).
        variance = S / dof / sig0 / sig0;
    }
    write_variance_test(dof, pass, variance);

    for (int kind = 0; kind < nkinds; ++kind) {
        const kinddesc& d = obskinds[kind];
        const kindarrays k = arrays(static_cast<kindno>(kind));
        if (k.n <= 0)
            continue;
        std::fprintf(fout, "%s", d.plainheading);
        // One buffer serves every line, since put writes it and then clears it.
        fields out;
        for (int i = 0; i < k.n; ++i) {
            // A direction to a target on its station's axis has no residual.
            if ((d.angle == angle_horizontal || d.angle == angle_vertical) && onaxis(d.angle, i))
                continue;
            const measure& o = k.obs[i];
            // "%s %s %15.6lf %15.6lf         %c\n"
            out.str(o.pt1->namept).chr(' ').str(o.pt2->namept).chr(' ').fixed(toraw(d.angle, 1, o.val), 15, 6);
            out.chr(' ').fixed(toraw(d.angle, 0, toraw(d.angle, 2, o.res)), 15, 6).str("         ");
            out.chr(mark(o.flag, nhisto, xmaxhisto)).chr('\n').put(fout);
        }
    }
    if (ngps > 0) {
        std::fprintf(fout, "\n\ngps baseline residuals\n");
        for (int i = 0; i < ngps; ++i) {
            const stru_gps& g = gps[i];
            std::fprintf(fout, "%s %s %15.6lf %15.6lf         %c\n", g.pt1->namept, g.pt2->namept, g.val[0],
                         g.res[0], mark(g.flag[0], nhisto, xmaxhisto));
            // The second and third components are indented to line up under the first line's value
            // column.
            for (int k = 1; k < 3; ++k)
                std::fprintf(fout, "%33.6lf %15.6lf         %c\n", g.val[k], g.res[k],
                             mark(g.flag[k], nhisto, xmaxhisto));
        }
    }

    if (nobsuv > 0)
        justphoto();
    return 0;
}

void method::justphoto()
{
    // The listing part goes on when the file cannot be made.
    std::string path;
    // path is filled even on failure, so the refusal message can name the file.
    FILE* rej = pproject->open_report("rejects", &path);
    if (!rej)
        pproject->output_refused(path.c_str(), "justout", errno);
    if (rej)
        std::fprintf(rej, "%s\n", filename.c_str());
    std::fprintf(fout, "%s", photokind.plainheading);
    for (int i = 0; i < nobsuv; ++i) {
        const measure& u = obsu[i];
        if (u.sres < 0.0)
            continue;
        const double ru = u.res, rv = obsv[i].res;
        const char mu = pixelmark(ru), mv = pixelmark(rv);
        // Only image points with a residual over half a pixel in either coordinate go to the
        // rejects file.
        if (rej && (mu == '*' || mv == '*'))
            std::fprintf(rej, "%s %s %10.2lf%c %8.2lf%c\n", u.pt1->namept, u.pt2->namept, ru, mu, rv, mv);
        const calib& c = camera[u.typ];
        // The last two columns scale the residuals by the camera's sx and sy times 1000.
        std::fprintf(fout, "%s %s %10.2lf%c %8.2lf%c %15.1lf %7.1lf\n", u.pt1->namept, u.pt2->namept, ru, mu,
                     rv, mv, ru * c.sx * 1000.0, rv * c.sy * 1000.0);
    }
    if (rej) {
        std::fprintf(rej, "\nCamera information\n");
        for (int c = 0; c < ncam; ++c) {
            const calib& k = camera[c];
            std::fprintf(rej, "\n%-9s focal length %16.6lf\n", k.name, k.par[0]);
            std::fprintf(rej, "%10sprincipal point %13.6lf%13.6lf\n", "", k.par[1], k.par[2]);
            // An optional parameter group is listed when at least one of its members is not held.
            if (k.n1[3] != par_held || k.n1[4] != par_held)
                std::fprintf(rej, "%10saxis trans.  %16.2e%13.2e\n", "", k.par[3], k.par[4]);
            if (k.n1[5] != par_held || k.n1[6] != par_held || k.n1[7] != par_held)
                std::fprintf(rej, "%10sradial dist. %16.2e%13.2e%13.2e\n", "", k.par[5], k.par[6], k.par[7]);
            if (k.n1[8] != par_held || k.n1[9] != par_held)
                std::fprintf(rej, "%10sdecentering  %16.2e%13.2e\n", "", k.par[8], k.par[9]);
        }
        // Closed only when it was opened.
        pproject->close_output(rej, path.c_str(), "justout");
    }
}
