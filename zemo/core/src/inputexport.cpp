// The simulated network as an adjustment input file: title block, then the
// blocks the run-input reader finds by their headings.
#include "zemo/simfile.h"

#include <cstdarg>
#include <cstdio>

namespace zemo {
namespace {

class Lines {
public:
    void line(const std::string& s = {})
    {
        out_ += s;
        out_ += "\r\n";
    }
    // printf into the current line; `line` ends it.
    void add(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        char buf[512];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        cur_ += buf;
    }
    void end()
    {
        line(cur_);
        cur_.clear();
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_, cur_;
};

constexpr double kFree = 9.99999;

// The a-priori sigma of parameter k from its two status bits.
double sigmaOf(int coordStat, int k, double weighted)
{
    if (coordStat & (1 << (2 * k + 1)))
        return 0.0;
    if (coordStat & (1 << (2 * k)))
        return weighted;
    return kFree;
}

const char* kPointSigmas = "                1.00E+03       1.00E+03       1.00E+03";

} // namespace

std::string StationLabel(int pos, int theo)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d %d", pos, theo);
    char label[40];
    std::snprintf(label, sizeof label, "%-8s", buf);
    return label;
}

std::string InputFileText(const zemoMDIClient& doc)
{
    Lines out;
    const auto theos = [&](auto&& f) {
        for (int i = 0; i < doc.nMaxTheos; ++i)
            if (doc.liveTheo(i))
                f(doc.theoList[static_cast<size_t>(i)]);
    };
    const auto points = [&](auto&& f) {
        for (int i = 0; i < doc.nMaxPoints; ++i)
            if (doc.livePoint(i))
                f(doc.pointList[static_cast<size_t>(i)]);
    };
    const auto sbars = [&](auto&& f) {
        for (int i = 0; i < doc.nMaxSBars; ++i)
            if (doc.liveSBar(i))
                f(doc.sbarList[static_cast<size_t>(i)]);
    };
    const auto written = [](int flags) {
        return (flags & kConObservation) && (flags & kConValue);
    };
    const auto pointName = [&](int i) -> std::string {
        return doc.livePoint(i) ? doc.pointList[static_cast<size_t>(i)].name : "";
    };
    const auto ends = [](const SCALEBAR& s, const char* end) { return std::string(s.name) + end; };

    // Title block
    out.line("DOLN    8 H V N   -   ORIENTATION DATA CAPTURE (SIMULATION)");
    out.line();
    out.line("  PROJECT = " + doc.Project);
    out.line("     TASK = " + doc.Task);
    out.line("     DATE = " + doc.Date);
    out.add("Dimension    %d", doc.dimension);
    out.end();
    out.line("LISTING   = STATS");
    out.line();

    out.line("Theodolite Stations");
    theos([&](const THEODOLITE& t) {
        const double k = kPi * 0.005;
        out.add("%s%14.5f%14.5f%14.5f   %9.5f%9.5f%9.5f", StationLabel(t.pos, t.theo).c_str(),
                t.xReal, t.yReal, t.zReal, t.xRotation * k, t.yRotation * k, t.zRotation * k);
        out.end();
        out.line("               1.00E+04      1.00E+04      1.00E+04    1.0E-01  1.0E-01  1.0E-01");
    });
    out.line("END");

    out.line("Object Points");
    sbars([&](const SCALEBAR& s) {
        const auto e = SBarEnds(s);
        out.add("%-8s%15.5f%15.5f%15.5f", ends(s, "L").c_str(), e.L.x, e.L.y, e.L.z);
        out.end();
        out.line(kPointSigmas);
        out.add("%-8s%15.5f%15.5f%15.5f", ends(s, "R").c_str(), e.R.x, e.R.y, e.R.z);
        out.end();
        out.line(kPointSigmas);
    });
    points([&](const OBJECTPOINT& p) {
        out.add("%-8s%15.5f%15.5f%15.5f", p.name, p.xReal, p.yReal, p.zReal);
        out.end();
        out.line(kPointSigmas);
    });
    out.line("END");

    const auto pair = [&](const std::string& from, const std::string& to, double value,
                          double sigma) {
        out.add("%-8s  %-8s%15.5f %9.5f", from.c_str(), to.c_str(), value, sigma);
        out.end();
    };
    out.line("Distances");
    sbars([&](const SCALEBAR& s) { pair(ends(s, "L"), ends(s, "R"), s.length, doc.SDSBarLength); });
    for (int i = 0; i < doc.nMaxDists; ++i) {
        const CONNECT4& d = doc.distList[static_cast<size_t>(i)];
        if (d.live() && written(d.flags))
            pair(pointName(d.source), pointName(d.target), d.distance, doc.SDDistance);
    }
    theos([&](const THEODOLITE& t) {
        for (const CONNECT3& d : t.dsList)
            if (written(d.flags))
                pair(StationLabel(t.pos, t.theo), pointName(d.target), d.distance, doc.SDDistance);
    });
    out.line("END");

    bool heights = false;
    for (int i = 0; i < doc.nMaxHeights; ++i)
        heights = heights || doc.heightList[static_cast<size_t>(i)].live();
    theos([&](const THEODOLITE& t) { heights = heights || t.hdCount() > 0; });
    if (heights) {
        out.line("Height Differences");
        for (int i = 0; i < doc.nMaxHeights; ++i) {
            const CONNECT5& h = doc.heightList[static_cast<size_t>(i)];
            if (h.live() && written(h.flags))
                pair(pointName(h.source), pointName(h.target), h.height, doc.SDHeight);
        }
        theos([&](const THEODOLITE& t) {
            for (const CONNECT6& h : t.hdList)
                if (written(h.flags))
                    pair(StationLabel(t.pos, t.theo), pointName(h.target), h.height, doc.SDHeight);
        });
        out.line("END");
    }

    out.line("Observations");
    const auto obs = [&](const THEODOLITE& t, const std::string& target, double h, double v) {
        out.add("%s  %-8s%11.5f%11.5f%7.4f%7.4f", StationLabel(t.pos, t.theo).c_str(),
                target.c_str(), h, v, doc.hSDAngle, doc.vSDAngle);
        out.end();
    };
    theos([&](const THEODOLITE& t) {
        for (const CONNECT1& c : t.thList)
            if (written(c.flags) && doc.liveTheo(c.target)) {
                const THEODOLITE& b = doc.theoList[static_cast<size_t>(c.target)];
                obs(t, StationLabel(b.pos, b.theo), c.hAngle, c.vAngle);
            }
    });
    theos([&](const THEODOLITE& t) {
        for (const CONNECT2& c : t.sbList)
            if (written(c.flags) && doc.liveSBar(c.target)) {
                const SCALEBAR& s = doc.sbarList[static_cast<size_t>(c.target)];
                obs(t, ends(s, "L"), c.hLAngle, c.vLAngle);
                obs(t, ends(s, "R"), c.hRAngle, c.vRAngle);
            }
    });
    theos([&](const THEODOLITE& t) {
        for (const CONNECT1& c : t.ptList)
            if (written(c.flags))
                obs(t, pointName(c.target), c.hAngle, c.vAngle);
    });
    out.line("END");

    out.line("Control Information");
    out.line("Fixed Coordinates");
    theos([&](const THEODOLITE& t) {
        double s[6];
        for (int k = 0; k < 6; ++k)
            s[k] = sigmaOf(t.coordStat, k, k < 3 ? doc.SDTheoLocApx : doc.SDTheoRotApx);
        if (doc.dimension == 1)
            s[0] = s[1] = s[3] = s[4] = s[5] = 0;
        else if (doc.dimension == 2)
            s[2] = s[3] = s[4] = 0;
        bool listed = false;
        for (double v : s)
            listed = listed || v != kFree;
        if (!listed)
            return;
        const std::string label = StationLabel(t.pos, t.theo);
        out.add("%s %11.5f %11.5f %11.5f %7.5f %7.5f %7.5f", label.c_str(), t.xReal, t.yReal,
                t.zReal, s[0], s[1], s[2]);
        out.end();
        out.add("%s %11.5f %11.5f %11.5f %7.5f %7.5f %7.5f", label.c_str(), t.xRotation,
                t.yRotation, t.zRotation, s[3], s[4], s[5]);
        out.end();
    });
    points([&](const OBJECTPOINT& p) {
        double s[3];
        for (int k = 0; k < 3; ++k)
            s[k] = sigmaOf(p.coordStat, k, doc.SDPointLocApx);
        if (doc.dimension == 1)
            s[0] = s[1] = 0;
        else if (doc.dimension == 2)
            s[2] = 0;
        if (s[0] == kFree && s[1] == kFree && s[2] == kFree)
            return;
        out.add("%-8s %11.5f %11.5f %11.5f %7.5f %7.5f %7.5f", p.name, p.xReal, p.yReal, p.zReal,
                s[0], s[1], s[2]);
        out.end();
    });
    out.line("END");
    out.line("Relative error point pairs");
    out.line("END");
    return out.take();
}

} // namespace zemo
