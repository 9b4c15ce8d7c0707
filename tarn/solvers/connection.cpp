// The precision of selected points handed to later computations: the
// cofactor block of a connected net's exported points, packed for the
// connection file, and the stations' block written to "interplus.cov".
// Both read the unscaled cofactors through invat.
#include "method.h"
#include "runfiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A name field without the blanks that pad it.
std::string unpadded(const char* text, std::size_t n)
{
    // strnlen bounds the read at n characters, so a name field that fills its whole width with no
    // terminating NUL is still cut at n.
    std::string s(text, strnlen(text, n));
    const auto first = s.find_first_not_of(" \t\r\n");
    // An all-blank field becomes the empty string; otherwise a last non-blank character exists, so
    // the substring length is at least one.
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

// Both sides are trimmed of blanks, tabs and line ends before comparing, so the 8-character field
// "A1      " matches the name "A1"; the name side is read up to its NUL.
bool method::same_name(const char* field, std::size_t n, const char* name)
{
    return unpadded(field, n) == unpadded(name, std::strlen(name));
}

void method::writeQcon()
{
    auto tell = [&](const char* text) {
        pfb->feedback(text);
        std::fprintf(fout, "%s\n", text);
    };
    // The block has dim*nimport rows, packed as a lower triangle: for dim 3 and nimport 2 that is
    // 6 rows and 6*7/2 = 21 entries, all zeroed together with lcon.
    if (nimport > 0) {
        const long rows = static_cast<long>(dim) * nimport;
        std::fill(lcon, lcon + nimport, 0);
        std::fill(Qcon, Qcon + rows * (rows + 1) / 2, 0.0);
    }

    // The exported points: targets first, then stations, each looked up by
    // its name among the points of its kind.
    std::vector<int> found;
    // Only the first point with that name in [from, to) is taken, and nothing is added once ncon
    // points are found; targets are searched in ntheo..npt, stations in 0..ntheo.
    auto collect = [&](const char* name, int from, int to) {
        for (int i = from; i < to && static_cast<int>(found.size()) < ncon; ++i) {
            if (std::strcmp(points[i].namept, name) == 0) {
                found.push_back(i);
                return;
            }
        }
    };
    for (int i = 0; i < pproject->maxtar; ++i) {
        if (pproject->tar[i].iprimary == 1)
            collect(pproject->tar[i].nam, ntheo, npt);
    }
    for (int i = 0; i < pproject->maxsta; ++i) {
        if (pproject->sta[i].iprimary == 1)
            collect(pproject->sta[i].nam, 0, ntheo);
    }
    // ncon can only shrink here, to the number of points actually found.
    if (static_cast<int>(found.size()) < ncon)
        ncon = static_cast<int>(found.size());

    // Only a point whose coordinate parameters follow one another fits the
    // packed block.
    int kept = 0;
    for (int i : found) {
        const int* n0 = points[i].n0;
        // For dim 1 only the height parameter must be free; otherwise x must be free and y, and
        // for dim 3 also z, must follow it, because a component is later addressed as lcon +
        // offset.
        const bool ok = dim == 1 ? n0[2] != par_held
                                 : n0[0] != par_held && n0[1] == n0[0] + 1 && (dim == 2 || n0[2] == n0[0] + 2);
        if (!ok) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "writeQcon: %s cannot be exported", points[i].namept);
            tell(buf);
            continue;
        }
        // lcon keeps the first parameter of each accepted point, compacted in the order found.
        lcon[kept++] = dim == 1 ? n0[2] : n0[0];
    }
    if (kept < ncon) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "writeQcon: had %d exports (vs %d wanted)", kept, ncon);
        tell(buf);
        ncon = kept;
    }

    // Row r is component r % dim of point r / dim: with dim 3, r = 4 is point 1, parameter lcon[1]
    // + 1, stored at 4*5/2 + q.
    const int rows = dim * ncon;
    for (int r = 0; r < rows; ++r) {
        for (int q = 0; q <= r; ++q)
            Qcon[r * (r + 1) / 2 + q] = invat(lcon[r / dim] + r % dim, lcon[q / dim] + q % dim);
    }
    exported = true;
}

void method::export_interplus()
{
    if (dim != 3)
        return;
    // A station list that is not there is no request: nothing to say.
    if (FILE* sta = open_run_file(pproject->run_folder().append("interplus.sta").c_str()))
        input_for_interplus(sta);
}

void method::input_for_interplus(FILE* sta)
{
    // At least one int is allocated, so a net without stations still gets a valid table; taken
    // marks stations by index.
    int* taken = static_cast<int*>(std::calloc(static_cast<std::size_t>(ntheo > 0 ? ntheo : 1), sizeof(int)));
    if (!taken) {
        std::fprintf(fout, "\ninput_for_interplus: cannot allocate\n");
        std::fclose(sta);
        return;
    }
    auto usable = [&](const stru_pt& p) {
        for (int k = 0; k < 3; ++k) {
            // A station with any held parameter, in n0 or n1, is left out.
            if (p.n0[k] == par_held || p.n1[k] == par_held)
                return false;
        }
        return true;
    };
    char line[90];
    while (std::fgets(line, sizeof line, sta)) {
        for (int i = 0; i < ntheo; ++i) {
            // Only the first 8 characters of a line are compared; the first station of that name
            // ends the search even when it is not usable.
            if (same_name(line, 8, points[i].namept)) {
                if (usable(points[i]))
                    taken[i] = 1;
                break;
            }
        }
    }
    std::fclose(sta);

    std::vector<int> rows;
    int k = 0;
    for (int i = 0; i < ntheo; ++i)
        k += taken[i];
    // Fewer than two usable stations writes no file at all.
    if (k < 2) {
        std::fprintf(fout, "\ninput_for_interplus: need at least 2 stations\n");
        std::free(taken);
        return;
    }
    std::string path;
    FILE* cov = pproject->open_report("interplus.cov", &path);
    if (!cov) {
        pproject->output_refused(path.c_str(), "clean", errno);
        std::fprintf(fout, "\ninput_for_interplus: cannot open interplus.cov\n");
        std::free(taken);
        return;
    }
    std::fprintf(cov, "%d stations taken from %s\n", k, filename.c_str());
    for (int i = 0; i < ntheo; ++i) {
        if (!taken[i])
            continue;
        const stru_pt& p = points[i];
        std::fprintf(cov, "%s %15.6lf%15.6lf%15.6lf\n", p.namept, p.xpt[0], p.xpt[1], p.xpt[2]);
        std::fprintf(cov, "%8s %15.6lf%15.6lf%15.6lf\n", "", p.xex[0], p.xex[1], p.xex[2]);
        for (int c = 0; c < 3; ++c)
            rows.push_back(p.n0[c]);
    }
    // Rows list the taken stations' n0 parameters first, then their n1 parameters offset by nunk1,
    // in the same order; k stations give 6k rows and (6k)² lines, both triangles written.
    for (int i = 0; i < ntheo; ++i) {
        if (taken[i]) {
            for (int c = 0; c < 3; ++c)
                rows.push_back(nunk1 + points[i].n1[c]);
        }
    }
    for (int a : rows) {
        for (int b : rows)
            std::fprintf(cov, "%5d %5d %22.15lf\n", a, b, invat(a, b));
    }
    pproject->close_output(cov, path.c_str(), "clean");
    std::free(taken);
}
