// The simulated network as an adjustment input file in the simulation
// dialect of the input-file layouts.
#include "zemo/simfile.h"

#include "inputlayout.h"

#include <cstdint>
#include <cstdio>
#include <numbers>
#include <utility>

namespace zemo {
namespace {

namespace il = inputlayout;

// The a-priori sigma of parameter k from its two status bits.
double sigmaOf(int coordStat, int k, double weighted)
{
    // Bit 2k+1 is tested first, so a parameter with both bits gets sigma 0. Bit 2k alone gives the
    // weighted sigma, and neither bit gives the free marker that fixed() uses to drop records.
    // Example: k = 1 tests bit 3, then bit 2.
    if (coordStat & (1 << (2 * k + 1)))
        return 0.0;
    if (coordStat & (1 << (2 * k)))
        return weighted;
    return il::kFreeMark;
}

// A rotation's weight is a sigma in radians, as the simulator's own
// calculation takes it; the run reads the orientation line's sigmas in
// gons, as its angles, and turns them back with the full pi.
double rotationSigmaInGons(double radians)
{
    // Example: 0.001 rad gives about 0.0637 gon.
    return radians * 200.0 / std::numbers::pi;
}

// The engine takes a height difference as the second point's height minus
// the first's; the document holds the first's minus the second's (its
// screens and project file keep that), so the file carries it turned.
double engineHeightDifference(double height)
{
    return 0.0 - height;   // never a "-0.00000" for a level sight
}

} // namespace

// Position and theodolite number are joined by a space and left-justified to eight characters; a
// longer pair is kept whole. Example: pos 3, theo 12 gives "3 12" followed by four spaces.
std::string StationLabel(int pos, int theo)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d %d", pos, theo);
    char label[40];
    std::snprintf(label, sizeof label, "%-8s", buf);
    return label;
}

namespace {

// The network's records section by section, in the order the file lists them.
class InputExport {
public:
    // The header is taken once here; each section method appends to its own vector in r.
    explicit InputExport(const zemoMDIClient& doc) : doc(doc)
    {
        r.header = {doc.Project, doc.Task, doc.Date, doc.dimension};
    }

    // Sections are filled in file order, then the collected records are moved out of the object.
    il::InputRecords records()
    {
        coordinates();
        distances();
        heights();
        observations();
        fixed();
        return std::move(r);
    }

private:
    const zemoMDIClient& doc;
    il::InputRecords r;

    // Live theodolites in index order; points and sbars do the same for their arrays, so every
    // section lists items in index order.
    template <class F> void theos(F&& f) const
    {
        for (int i = 0; i < doc.nMaxTheos; ++i)
            if (doc.liveTheo(i))
                f(doc.theoList[static_cast<size_t>(i)]);
    }
    template <class F> void points(F&& f) const
    {
        for (int i = 0; i < doc.nMaxPoints; ++i)
            if (doc.livePoint(i))
                f(doc.pointList[static_cast<size_t>(i)]);
    }
    template <class F> void sbars(F&& f) const
    {
        for (int i = 0; i < doc.nMaxSBars; ++i)
            if (doc.liveSBar(i))
                f(doc.sbarList[static_cast<size_t>(i)]);
    }
    // An observation reaches the file only when both its observation and value flags are set.
    static bool written(int flags) { return (flags & kConObservation) && (flags & kConValue); }
    std::string pointName(int i) const
    {
        // A dead point index yields an empty name rather than reading its slot.
        return doc.livePoint(i) ? doc.pointList[static_cast<size_t>(i)].name : "";
    }
    // A scale bar's end names are its name with L or R appended. The same names are used in
    // coordinates, distances and observations, so the records match up.
    static std::string ends(const SCALEBAR& s, const char* end) { return std::string(s.name) + end; }
    static std::string label(const THEODOLITE& t) { return StationLabel(t.pos, t.theo); }

    void coordinates()
    {
        theos([&](const THEODOLITE& t) {
            // Rotations pass through GonToRad for the station record; fixed() writes the same
            // EngineRotations values without conversion.
            const auto rot = EngineRotations(t);
            r.stations.push_back(
                {label(t), true, {t.xReal, t.yReal, t.zReal}, {GonToRad(rot[0]), GonToRad(rot[1]), GonToRad(rot[2])}});
        });
        sbars([&](const SCALEBAR& s) {
            const auto e = SBarEnds(s);
            r.points.push_back({ends(s, "L"), true, {e.L.x, e.L.y, e.L.z}, {}});
            r.points.push_back({ends(s, "R"), true, {e.R.x, e.R.y, e.R.z}, {}});
        });
        points([&](const OBJECTPOINT& p) { r.points.push_back({p.name, true, {p.xReal, p.yReal, p.zReal}, {}}); });
    }

    void distances()
    {
        // Scale bar lengths come first, all with the document-wide SDSBarLength. Point-to-point
        // and then theodolite-to-point distances follow.
        sbars([&](const SCALEBAR& s) {
            r.distances.push_back({ends(s, "L"), ends(s, "R"), s.length, doc.SDSBarLength, false});
        });
        // Each observation with its own sigma, as the calculation weights it.
        for (int i = 0; i < doc.nMaxDists; ++i) {
            const CONNECT4& d = doc.distList[static_cast<size_t>(i)];
            if (d.live() && written(d.flags))
                r.distances.push_back({pointName(d.source), pointName(d.target), d.distance, d.SDDistance, false});
        }
        theos([&](const THEODOLITE& t) {
            for (const CONNECT3& d : t.dsList)
                if (written(d.flags))
                    r.distances.push_back({label(t), pointName(d.target), d.distance, d.SDDistance, false});
        });
    }

    void heights()
    {
        // The block is written when the network has any height difference,
        // even one without a value yet.
        r.heightSection = false;
        // Presence is decided over every live entry before the written filter, so the block can
        // appear with no lines in it.
        for (int i = 0; i < doc.nMaxHeights; ++i)
            r.heightSection = r.heightSection || doc.heightList[static_cast<size_t>(i)].live();
        theos([&](const THEODOLITE& t) { r.heightSection = r.heightSection || t.hdCount() > 0; });
        for (int i = 0; i < doc.nMaxHeights; ++i) {
            const CONNECT5& h = doc.heightList[static_cast<size_t>(i)];
            if (h.live() && written(h.flags))
                r.heights.push_back(
                    {pointName(h.source), pointName(h.target), engineHeightDifference(h.height), h.SDHeight});
        }
        theos([&](const THEODOLITE& t) {
            for (const CONNECT6& h : t.hdList)
                if (written(h.flags))
                    r.heights.push_back({label(t), pointName(h.target), engineHeightDifference(h.height), h.SDHeight});
        });
    }

    // Collimations come first, then scale bars, then points. A scale-bar sighting becomes two
    // observations, one to each end, sharing its sigmas. Dead targets are skipped for the first
    // two. Point sightings take pointName's empty name.
    void observations()
    {
        const auto obs = [&](const THEODOLITE& t, const std::string& target, double h, double v, double sh, double sv) {
            r.observations.push_back({label(t), target, h, v, sh, sv});
        };
        theos([&](const THEODOLITE& t) {
            for (const CONNECT1& c : t.thList)
                if (written(c.flags) && doc.liveTheo(c.target))
                    obs(t, label(doc.theoList[static_cast<size_t>(c.target)]), c.hAngle, c.vAngle, c.hSDAngle,
                        c.vSDAngle);
        });
        theos([&](const THEODOLITE& t) {
            for (const CONNECT2& c : t.sbList)
                if (written(c.flags) && doc.liveSBar(c.target)) {
                    const SCALEBAR& s = doc.sbarList[static_cast<size_t>(c.target)];
                    obs(t, ends(s, "L"), c.hLAngle, c.vLAngle, c.hSDAngle, c.vSDAngle);
                    obs(t, ends(s, "R"), c.hRAngle, c.vRAngle, c.hSDAngle, c.vSDAngle);
                }
        });
        theos([&](const THEODOLITE& t) {
            for (const CONNECT1& c : t.ptList)
                if (written(c.flags))
                    obs(t, pointName(c.target), c.hAngle, c.vAngle, c.hSDAngle, c.vSDAngle);
        });
    }

    // Each theodolite gives two records, position and then engine rotations, with location sigmas
    // from SDTheoLocApx and rotation sigmas from SDTheoRotApx in gons. Dimension 1 zeroes all but
    // the z position. Dimension 2 zeroes z and the first two rotations.
    void fixed()
    {
        theos([&](const THEODOLITE& t) {
            double s[6];
            for (int k = 0; k < 6; ++k)
                s[k] = sigmaOf(t.coordStat, k, k < 3 ? doc.SDTheoLocApx : rotationSigmaInGons(doc.SDTheoRotApx));
            if (doc.dimension == 1)
                s[0] = s[1] = s[3] = s[4] = s[5] = 0;
            else if (doc.dimension == 2)
                s[2] = s[3] = s[4] = 0;
            bool listed = false;
            for (double v : s)
                listed = listed || v != il::kFreeMark;
            if (!listed)
                return;
            r.fixed.push_back({label(t), {t.xReal, t.yReal, t.zReal}, {s[0], s[1], s[2]}, {}});
            const auto rot = EngineRotations(t);
            r.fixed.push_back({label(t), {rot[0], rot[1], rot[2]}, {s[3], s[4], s[5]}, {}});
        });
        points([&](const OBJECTPOINT& p) {
            double s[3];
            for (int k = 0; k < 3; ++k)
                s[k] = sigmaOf(p.coordStat, k, doc.SDPointLocApx);
            if (doc.dimension == 1)
                s[0] = s[1] = 0;
            else if (doc.dimension == 2)
                s[2] = 0;
            // A point whose three sigmas are all the free marker is left out, as are theodolites
            // above.
            if (s[0] == il::kFreeMark && s[1] == il::kFreeMark && s[2] == il::kFreeMark)
                return;
            r.fixed.push_back({p.name, {p.xReal, p.yReal, p.zReal}, {s[0], s[1], s[2]}, {}});
        });
    }
};

} // namespace

std::string InputFileText(const zemoMDIClient& doc)
{
    // Records are built, rendered as lines in the simulation layout and joined into one text.
    return il::joinLines(il::inputLines(il::simulation(), InputExport(doc).records()));
}

// Produces one line: the byte count and a 64-bit digest in 16 zero-padded hex digits, ended with
// CR LF. Each byte is taken unsigned so characters above 127 don't sign-extend, xored into the
// state, and the state multiplied by the constant. An empty input gives the starting value.
std::string ExportRecordText(const std::string& inputBytes)
{
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    for (const char c : inputBytes) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001b3ULL;
    }
    char line[64];
    std::snprintf(line, sizeof line, "%zu %016llx\r\n", inputBytes.size(), static_cast<unsigned long long>(digest));
    return line;
}

} // namespace zemo
