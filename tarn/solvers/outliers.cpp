// Data snooping: every residual over its own standard deviation against the
// normal distribution, and further over the a-posteriori sigma against the
// tau distribution, each at the ordinary level and at the level shared out
// over the redundancy; the histograms of the normalized residuals beside
// the normal distribution's, with their goodness of fit.
#include "catstat.h"
#include "fields.h"
#include "method.h"

#include <cmath>
#include <cstdio>

namespace {

// The test counts of one observation kind in the statistics block.
struct counts {
    int* nout;
    int* nin;
    int* tout;
    int* tin;
    void add(const method::marks& m) const
    {
        if (nout == nullptr)
            return;
        *nout += m.N != ' ';
        *nin += m.N2 != ' ';
        *tout += m.T != ' ';
        *tin += m.T2 != ' ';
    }
};

// The test counts of one kind in the statistics block, none without one.
counts group(passing* p, int passing::*nout, int passing::*nin, int passing::*tout, int passing::*tin)
{
    return p ? counts{&(p->*nout), &(p->*nin), &(p->*tout), &(p->*tin)} : counts{};
}

// One listed residual: the two names, the observation, the residual, its
// deviation and the five marks.
void line(fields& out, FILE* fout, const char* n1, const char* n2, double val, double r, double sr,
          const method::marks& m)
{
    // "%s %s %15.6lf %15.6lf %10.6lf    %c   %c %c   %c %c\n"
    out.str(n1).chr(' ').str(n2).chr(' ').fixed(val, 15, 6).chr(' ').fixed(r, 15, 6).chr(' ').fixed(sr, 10, 6);
    out.str("    ").chr(m.H).str("   ").chr(m.N).chr(' ').chr(m.N2).str("   ").chr(m.T).chr(' ').chr(m.T2).chr('\n');
    out.put(fout);
}

} // namespace

int method::individual(double r, double sr, double s, double xN, char* markN, double xN2, char* markN2,
                       double xT, char* markT, double xT2, char* markT2, char* markH)
{
    const int unset = -2;
    int c = unset;
    double x = 0.0, w = 0.0;
    *markN = *markN2 = *markT = *markT2 = *markH = ' ';
    // A residual given no deviation (the network fixes it whole, or it is
    // held as a condition) passes; any other is tested, however small its
    // sigma.
    if (sr > 0.0) {
        x = r / sr;
        for (int i = 0; i < nhisto; ++i) {
            if (x <= xhisto[i]) {
                c = i - 1;
                break;
            }
        }
        x = std::fabs(x);
    } else {
        // A residual the network fixes completely passes and counts as zero.
        c = (nhisto - 1) / 2;
    }
    if (s > 1e-9)
        w = x / s;
    if (x > xN)
        *markN = 'N';
    if (x > xN2)
        *markN2 = '*';
    if (w > xT)
        *markT = 'T';
    if (w > xT2)
        *markT2 = '*';
    if (c == -1) {
        *markH = '*';
        c = 0;
    } else if (c == unset) {
        c = nhisto - 1;
        if (x > xmaxhisto)
            *markH = '*';
    }
    return c;
}

// Class bounds and the normal distribution's share of each class.
// A bound that rounding left next to zero is zero: otherwise the class
// beside it would count as the one that holds zero inside it, and be
// given nearly twice its probability.
void method::histogram_classes()
{
    const double step = 2.0 * xmaxhisto / nhisto;
    xhisto[0] = -xmaxhisto;
    for (int i = 1; i < nhisto; ++i) {
        xhisto[i] = xhisto[i - 1] + step;
        if (std::fabs(xhisto[i]) < 1e-9 * step)
            xhisto[i] = 0.0;
    }
    yhisto[0] = catstat::Q_normal(xmaxhisto);
    for (int i = 1; i < nhisto; ++i)
        yhisto[i] = catstat::Q_normal(std::fabs(xhisto[i]));
    for (int i = 0; i + 1 < nhisto; ++i) {
        if (xhisto[i] * xhisto[i + 1] < 0.0)
            yhisto[i] = 2.0 * (0.5 - yhisto[i]);
        else
            yhisto[i] = std::fabs(yhisto[i + 1] - yhisto[i]);
    }
    yhisto[nhisto - 1] = yhisto[0];
}

// The goodness of fit of one histogram against the normal distribution's.
method::histogram_test method::histogram_fit(const int* tab, int total) const
{
    histogram_test h{std::vector<int>(tab, tab + nhisto), total, false};
    double T = 0.0;
    for (int i = 0; i < nhisto; ++i) {
        if (yhisto[i] > 1e-5 && total > 0) {
            const double d = static_cast<double>(tab[i]) / total - yhisto[i];
            T += d * d / yhisto[i];
        }
    }
    h.pass = !(100.0 * catstat::Q_chi2(nhisto - 2, T) < percent);
    return h;
}

void method::write_histogram(const histogram_test& h) const
{
    for (int c : h.counts)
        std::fprintf(fout, " %3d", c);
    std::fprintf(fout, "\nhistogram of normal distribution\n");
    for (int i = 0; i < nhisto; ++i)
        std::fprintf(fout, " %3d", static_cast<int>(h.total * yhisto[i] + 0.5));
    std::fprintf(fout, "\n%s the Chi2 goodness of fit test\n", h.pass ? "Pass" : "Fail");
}

int method::snoop(double r, double sr, double s, const limits& L, marks& m)
{
    return individual(r, sr, s, L.xN, &m.N, L.xN2, &m.N2, L.xT, &m.T, L.xT2, &m.T2, &m.H);
}

// The residuals of one observation kind, with its histogram's fit when it
// has more residuals than classes.
void method::test_kind(kindno kind, double s, const limits& L, outlier_report& r)
{
    const kinddesc& d = obskinds[kind];
    const kindarrays k = arrays(kind);
    passing* p = temp_res;
    const counts cnt = group(p, d.counts[1], d.counts[2], d.counts[3], d.counts[4]);
    outlier_report::section& sec = r.sections.emplace_back();
    sec.heading = d.heading;
    sec.table = kind;
    // Sized once: grown by doubling, the largest network's report would
    // hold up to twice its rows, and three times while one is copied.
    sec.lines.reserve(static_cast<std::size_t>(k.n));
    for (int i = 0; i < k.n; ++i) {
        // A direction to a target on its station's axis has no residual.
        if ((d.angle == angle_horizontal || d.angle == angle_vertical) && onaxis(d.angle, i))
            continue;
        measure& o = k.obs[i];
        // Lengths are listed as they are, angles through the kind's
        // reading conversion (whose kind 2 turns the residual's sign).
        const double res = d.angle == angle_length ? o.res : toraw(d.angle, 2, o.res);
        marks m;
        const int c = snoop(res, o.sres, s, L, m);
        ++table[c];
        ++k.tab[c];
        o.flag = m.word();
        cnt.add(m);
        sec.lines.push_back({i, m});
    }
    const int listed = static_cast<int>(sec.lines.size());
    if (listed > nhisto) {
        sec.histogram = d.histogram;
        sec.fitted = true;
        sec.fit = histogram_fit(k.tab, listed);
        if (p != nullptr)
            p->*d.counts[0] = sec.fit.pass ? 1 : -1;
    }
}

// The three components of every baseline's residual.
void method::test_gps(double s, const limits& L, outlier_report& r)
{
    outlier_report::section& sec = r.sections.emplace_back();
    sec.heading = "\n\ngps baselines residuals\n";
    sec.table = outlier_report::baselines;
    sec.lines.reserve(3 * static_cast<std::size_t>(ngps));
    for (int i = 0; i < ngps; ++i) {
        stru_gps& g = gps[i];
        for (int j = 0; j < 3; ++j) {
            marks m;
            const int c = snoop(g.res[j], g.sres[j], s, L, m);
            ++table[c];
            ++tabgps1[c];
            g.flag[j] = m.word();
            sec.lines.push_back({3 * i + j, m});
        }
    }
    if (ngps > nhisto)
        sec.histogram = "\nhistogram of gps baselines residuals\n";
}

// The two image coordinates of every image point.
void method::test_photo(double s, const limits& L, outlier_report& r)
{
    const kinddesc& d = photokind;
    const counts cnt = group(temp_res, d.counts[1], d.counts[2], d.counts[3], d.counts[4]);
    outlier_report::section& sec = r.sections.emplace_back();
    sec.heading = d.heading;
    sec.images.reserve(static_cast<std::size_t>(nobsuv));
    for (int i = 0; i < nobsuv; ++i) {
        measure& u = obsu[i];
        measure& v = obsv[i];
        if (u.sres < 0.0)
            continue;
        marks mu, mv;
        ++table[snoop(u.res, u.sres, s, L, mu)];
        ++table[snoop(v.res, v.sres, s, L, mv)];
        u.flag = mu.word();
        v.flag = mv.word();
        cnt.add(mu);
        cnt.add(mv);
        sec.images.push_back({i, mu, mv});
    }
    if (nobsuv > nhisto)
        sec.histogram = d.histogram;
}

method::outlier_report method::outlier_tests(double s, double dofc)
{
    histogram_classes();

    const double alpha = 1.0 - percent / 100.0;
    const int n = static_cast<int>(dofc + 0.1);
    const limits L{catstat::x_normal(alpha / 2.0), catstat::x_normal(alpha / (2.0 * dofc)),
                   catstat::x_tau(n, alpha / 2.0), catstat::x_tau(n, alpha / (2.0 * dofc))};

    outlier_report r;
    for (int kind = 0; kind < nkinds; ++kind) {
        if (arrays(static_cast<kindno>(kind)).n > 0)
            test_kind(static_cast<kindno>(kind), s, L, r);
    }
    if (ngps > 0)
        test_gps(s, L, r);
    if (nobsuv > 0)
        test_photo(s, L, r);

    if (dim != 1) {
        const int N = ndist + ndifh + ndir1 + ndir2 + naz + 3 * ngps + 2 * nobsuv - (nskipdir1 + nskipdir2) - 2 * nskipuv;
        r.all = true;
        r.allfit = histogram_fit(table, N);
    }
    return r;
}

method::listed_residual method::listed(const outlier_report::section& sec, const outlier_report::residual& l) const
{
    if (sec.table == outlier_report::baselines) {
        const stru_gps& g = gps[l.obs / 3];
        const int j = l.obs % 3;
        return {g.pt1->namept, g.pt2->namept, g.val[j], g.res[j], g.sres[j]};
    }
    const kinddesc& d = obskinds[sec.table];
    const measure& o = arrays(static_cast<kindno>(sec.table)).obs[l.obs];
    // As test_kind tested it: an angle's residual through its reading's
    // sign, then as a deviation.
    const double res = d.angle == angle_length ? o.res : toraw(d.angle, 2, o.res);
    return {o.pt1->namept, o.pt2->namept, toraw(d.angle, 1, o.val), toraw(d.angle, 0, res),
            toraw(d.angle, 0, o.sres)};
}

void method::write_outliers(const outlier_report& r) const
{
    fields out;
    for (const outlier_report::section& sec : r.sections) {
        std::fprintf(fout, "%s", sec.heading);
        for (const outlier_report::residual& l : sec.lines) {
            const listed_residual v = listed(sec, l);
            line(out, fout, v.name1, v.name2, v.val, v.r, v.sr, l.m);
        }
        for (const outlier_report::image& l : sec.images) {
            const measure& u = obsu[l.obs];
            const measure& v = obsv[l.obs];
            std::fprintf(fout, "%s %s %7.3lf %6.3lf  %c   %c %c   %c %c", u.pt1->namept, u.pt2->namept, u.res,
                         u.sres, l.mu.H, l.mu.N, l.mu.N2, l.mu.T, l.mu.T2);
            std::fprintf(fout, "  %7.3lf %6.3lf  %c   %c %c   %c %c\n", v.res, v.sres, l.mv.H, l.mv.N, l.mv.N2,
                         l.mv.T, l.mv.T2);
        }
        if (sec.histogram != nullptr)
            std::fprintf(fout, "%s", sec.histogram);
        if (sec.fitted)
            write_histogram(sec.fit);
    }
    if (r.all) {
        std::fprintf(fout, "\nhistogram of all observations residuals\n");
        write_histogram(r.allfit);
    }
}

void method::outliers(double s, double dofc)
{
    write_outliers(outlier_tests(s, dofc));
}
