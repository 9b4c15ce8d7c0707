// Connected nets: a run exports points (their adjusted coordinates and
// covariance go to the connection file when it ends) and imports points
// written by an earlier run, whose covariance enters as weights.
#include "method.h"
#include "tarn.h"
#include "runfiles.h"
#include "connhead.h"
#include "uvfile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The rows of the imported (or exported) block.
long rows_of(int dim, int n)
{
    return static_cast<long>(dim) * n;
}

} // namespace

// Decides the connected-net mode and allocates its tables.
int tarn::chk_connect()
{
    icon = 0;
    if (ncon >= dim)
        icon = 1;
    if (nimport >= dim)
        icon += 2;
    auto off = [&](const char* text) {
        pfb->feedback(text);
        std::fprintf(fout, "%s\n\n", text);
        icon = 0;
        return 0;
    };
    if (icon != 0 && istat == run_l1)
        return off("chk_connect: Simplex case => no connected net");
    if (istat == run_solution && icon == 1)
        return off("chk_connect: no export possible with solution only");
    if (icon == 0)
        return 0;
    const int most = ncon > nimport ? ncon : nimport;
    const long n = rows_of(dim, most);
    lcon = zeroalloc<int>(most);
    Qcon = zeroalloc<double>(static_cast<int>(n * (n + 1) / 2));
    nweight = dim * nimport;
    if (!lcon || !Qcon) {
        tell("chk_connect: Cannot allocate lcon or Qcon");
        return -1;
    }
    return 0;
}

// Reads the imported points and their covariance from the connection file.
// Any disagreement switches the connection off and the run goes on
// without it.
void tarn::connect_off(const char* file, int code, int nheld)
{
    // The whole name, however long the path.
    if (file)
        pfb->feedback(("fill_tarn: Cannot open " + std::string(file) + " file").c_str());
    else
        pfb->feedback(("fill_connect: Incompatibilities with " + std::to_string(code) + " code").c_str());
    icon = 0;
    // The held points' coordinates were counted as weighted ones.
    nweight -= dim * nheld;
    pfb->feedback("=>disable connected computation");
    if (!file && dbg)
        dbg.note(dbgnote::connect_disabled);
}

void tarn::fill_connect()
{
    FILE* f = open_run_file(pproject->filecon.c_str());
    if (!f) {
        connect_off(pproject->filecon.c_str(), 0, nimport);
        return;
    }
    int code = 0;
    char line[256];
    std::string first;
    connhead::heading head;
    if (!uvfile::next(f, first) || !connhead::parse(first, head) || head.count != nimport || head.dim != dim)
        code = 1;

    // The file's order of the imported points, and their coordinates.
    int* order = code == 0 ? zeroalloc<int>(nimport) : nullptr;
    double* xyz = code == 0 ? zeroalloc<double>(3 * nimport) : nullptr;
    if (code == 0 && (!order || !xyz))
        code = 2;
    for (int i = 0; code == 0 && i < nimport; ++i) {
        if (!std::fgets(line, sizeof line, f)) {
            code = 3;
            break;
        }
        order[i] = -1;
        for (int k = 0; k < nimport; ++k) {
            if (method::same_name(line, 8, points[lcon[k]].namept)) {
                order[i] = lcon[k];
                break;
            }
        }
        double* x = xyz + 3 * i;
        if (order[i] < 0 || std::strlen(line) <= 8 || std::sscanf(line + 8, "%lf%lf%lf", &x[0], &x[1], &x[2]) != 3)
            code = 3;
    }
    if (code == 0) {
        const long n = rows_of(dim, nimport);
        const long want = n * (n + 1) / 2;
        long got = 0;
        while (std::fgets(line, 80, f)) {
            double v;
            if (std::sscanf(line, "%lf", &v) != 1)
                continue;
            if (got == want) {
                code = 4;
                break;
            }
            Qcon[got++] = v;
        }
        if (code == 0 && got < want)
            code = 5;
    }
    std::fclose(f);
    if (code == 0) {
        for (int i = 0; i < nimport; ++i) {
            lcon[i] = order[i];
            for (int k = 0; k < 3; ++k)
                points[order[i]].xpt[k] = xyz[3 * i + k];
        }
        // The imported covariance becomes the weight of the imported
        // coordinates.
        invers(Qcon, dim * nimport);
    } else {
        connect_off(nullptr, code, nimport);
    }
    zerofree(order);
    zerofree(xyz);
}

// Replaces each imported point by the index of its first coordinate; a
// point whose coordinates are not consecutive parameters cannot carry the
// block and is left out.
int tarn::set_connect()
{
    int* ltemp = zeroalloc<int>(nimport);
    if (!ltemp) {
        tell("set_connect: cannot allocate ltemp");
        return -1;
    }
    int usable = 0;
    for (int i = 0; i < nimport; ++i) {
        const stru_pt& p = points[lcon[i]];
        const int u = dim == 1 ? p.n0[2] : p.n0[0];
        const bool ok = u != par_held && (dim == 1 || p.n0[1] == u + 1) && (dim != 3 || p.n0[2] == u + 2);
        if (!ok) {
            char buf[80];
            std::snprintf(buf, sizeof buf, "set_connect: %s cannot be used in connected net", p.namept);
            tell(buf);
            continue;
        }
        ltemp[usable++] = u;
        lcon[i] = -1 - lcon[i];
    }
    if (usable == 0) {
        tell("set_connect: put back icon to 0 because no connection");
        icon = 0;
        nweight -= dim * nimport;
    } else {
        if (usable < nimport)
            keep_imported(usable);
        for (int i = 0; i < usable; ++i)
            lcon[i] = ltemp[i];
    }
    zerofree(ltemp);
    return 0;
}

// Narrows the imported block to the usable points (their entries of lcon
// still hold -1 - point index, the others the point index): their weights
// come from the covariance of those points alone, not from the rows of the
// full weight matrix.
void tarn::keep_imported(int usable)
{
    const int n = dim * nimport;
    invers(Qcon, n);
    int r = 0;
    for (int i = 0; i < nimport; ++i) {
        if (lcon[i] >= 0)
            continue;
        for (int a = 0; a < dim; ++a, ++r) {
            const int from = dim * i + a;
            int q = 0;
            for (int j = 0; j <= i; ++j) {
                if (lcon[j] >= 0)
                    continue;
                // Destinations come before their sources: packing in place.
                for (int b = 0; b < dim && q <= r; ++b, ++q) {
                    const int to = dim * j + b;
                    Qcon[r * (r + 1) / 2 + q] = Qcon[from * (from + 1) / 2 + to];
                }
            }
        }
    }
    nweight -= dim * (nimport - usable);
    nimport = usable;
    invers(Qcon, dim * usable);
}
