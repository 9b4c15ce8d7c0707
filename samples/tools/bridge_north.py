#!/usr/bin/env python3
"""Writes the field files of the sample survey at the north abutment of the
bridge: two theodolite stations observing two sets of directions and zenith
angles, and one laser tracker station observing each point in both faces.

The observations are computed from the true coordinates below and given
random errors of the size the input builder's weights assume (0.3 mgon for
a theodolite mean of two sets, 10 micrometres across and 20 along the line
for a tracker mean of two faces), so that the adjustment's variance test
passes. The seed is fixed: running it again writes the same files.

    python3 samples/tools/bridge_north.py OUT_DIR
"""
import math
import random
import sys

GON = 200.0 / math.pi

# Pillars of the control network (in the point database) and the targets on
# the abutment, x east, y north, z height, metres.
CONTROLS = [
    ("C1", 1000.000, 2000.000, 101.250),
    ("C2", 1048.500, 1996.200, 100.870),
    ("C3", 1052.300, 2041.800, 103.420),
    ("C4", 996.800, 2045.600, 102.150),
]
TARGETS = [
    ("P1", 1015.230, 2021.450, 98.640),
    ("P2", 1021.870, 2024.120, 98.655),
    ("P3", 1028.440, 2026.980, 98.610),
    ("P4", 1016.120, 2022.310, 104.980),
    ("P5", 1022.760, 2025.020, 105.020),
    ("P6", 1029.330, 2027.860, 104.960),
]
# Stations: position and the circle reading of north in the first set.
THEODOLITES = [
    ("ST1", 1010.000, 1985.000, 100.400, 37.5210),
    ("ST2", 1040.000, 1987.000, 100.600, 312.0480),
]
TRACKER = ("TRK1", 1022.000, 2012.000, 100.200, 151.2370)

THEO_READING_SIGMA = 0.0006   # gon, one face reading: 0.3 mgon for the mean of four
COLLIMATION = 0.0009          # gon
INDEX = 0.0012                # gon
TRACKER_LATERAL = 0.00001     # m, the builder's linear angle sigma of a tracker mean
TRACKER_DISTANCE = 0.00002    # m, of a tracker mean


def polar(frm, to):
    dx, dy, dz = to[1] - frm[1], to[2] - frm[2], to[3] - frm[3]
    azimuth = math.atan2(dx, dy) * GON % 400.0
    zenith = math.atan2(math.hypot(dx, dy), dz) * GON
    return azimuth, zenith, math.sqrt(dx * dx + dy * dy + dz * dz)


def f4(v):
    return "%.4f" % v


def direction_file(rng, station, points, date, start, end, observer):
    name, _, _, _, north = station
    sets = 2
    lines = ["  %s  " % date, start, observer, "R. HALE", "T. MORROW", name, "T2002", "0.5", "0.2",
             "OVERCAST", "CALM"]
    lines += ["%s %s" % (p[0], "PILLAR" if p[0].startswith("C") else "TARGET") for p in points]
    lines.append("END")
    reduced = [[None] * len(points) for _ in range(sets)]
    for s in range(sets):
        offset = north + 100.0 * s
        first = None
        for k, p in enumerate(points):
            az, zen, _ = polar(station, p)
            e = lambda: rng.gauss(0.0, THEO_READING_SIGMA)
            hd = round((az + offset + COLLIMATION + e()) % 400.0, 4)
            hr = round((az + offset + 200.0 - COLLIMATION + e()) % 400.0, 4)
            vd = round(zen + INDEX + e(), 4)
            vr = round(400.0 - zen + INDEX + e(), 4)
            # The face mean of the direction, the face-right reading taken back
            # by half a turn onto the face-left one.
            back = (hr - 200.0) % 400.0
            if back - hd > 200.0:
                back -= 400.0
            elif hd - back > 200.0:
                back += 400.0
            h = (hd + back) / 2.0
            if first is None:
                first = h
            hz = round((h - first) % 400.0, 4)
            v = round((vd - vr + 400.0) / 2.0, 4)
            reduced[s][k] = (hz, v, (vd + vr - 400.0) / 2.0)
            lines += ["%s %s" % (f4(hd), f4(vd)), "%s %s" % (f4(hr), f4(vr)), "%s %s" % (f4(hz), f4(v))]
    means = []
    for k in range(len(points)):
        hs = [reduced[s][k][0] for s in range(sets)]
        # A direction near zero in one set and near 400 in the other.
        hs = [h - 400.0 if h - hs[0] > 200.0 else h + 400.0 if hs[0] - h > 200.0 else h for h in hs]
        means.append(((sum(hs) / sets) % 400.0, sum(reduced[s][k][1] for s in range(sets)) / sets))
    diffs = []
    for s in range(sets):
        for k in range(len(points)):
            dh = reduced[s][k][0] - means[k][0]
            dh = dh - 400.0 if dh > 200.0 else dh + 400.0 if dh < -200.0 else dh
            diffs.append((dh * 1000.0, (reduced[s][k][1] - means[k][1]) * 1000.0))
    dof = (len(points) - 1) * (sets - 1)
    one_h = math.sqrt(sum(d[0] ** 2 for d in diffs) / dof)
    one_v = math.sqrt(sum(d[1] ** 2 for d in diffs) / (len(points) * (sets - 1)))
    index = sum(r[2] for row in reduced for r in row) / (sets * len(points)) * 1000.0
    lines.append("----------")
    lines.append("%.2f %.2f" % (one_h, one_v))
    lines.append("%.2f %.2f" % (one_h / math.sqrt(sets), one_v / math.sqrt(sets)))
    lines += ["%.6f %.6f" % m for m in means]
    lines += ["%.1f %.1f" % d for d in diffs]
    lines.append("INDEX %.2f" % index)
    lines.append("----------")
    lines.append(end)
    return lines


def tracker_file(rng, station, points):
    name, _, _, _, north = station
    records = []
    for p in points:
        az, zen, dist = polar(station, p)
        h = (az - north) % 400.0
        across = TRACKER_LATERAL * math.sqrt(2.0) / dist * GON
        for face in ("FL", "FR"):
            eh, ev = rng.gauss(0.0, across), rng.gauss(0.0, across)
            ed = rng.gauss(0.0, TRACKER_DISTANCE * math.sqrt(2.0))
            if face == "FL":
                hh, vv = (h + eh) % 400.0, zen + ev
            else:
                hh, vv = (h + 200.0 + eh) % 400.0, 400.0 - zen + ev
            records.append("%s_%s %.6f %.6f %.6f" % (face, p[0], hh, vv, dist + ed))
    # The instrument writes its first sighting, then a line of its own.
    return records[:1] + ["%s LTD EXPORT GON METRE" % name] + records[1:]


def write(path, lines):
    with open(path, "w", newline="") as f:
        f.write("".join(l + "\r\n" for l in lines))


def main():
    out = sys.argv[1]
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 51)
    everything = CONTROLS + TARGETS
    write(out + "/ST1.DIR", direction_file(rng, THEODOLITES[0], everything, "06.05.26", "08:10", "09:05", "J. SMITH"))
    write(out + "/ST2.DIR", direction_file(rng, THEODOLITES[1], everything, "06.05.26", "09:40", "10:32", "J. SMITH"))
    write(out + "/TRK1.LTD", tracker_file(rng, TRACKER, everything))


if __name__ == "__main__":
    main()
