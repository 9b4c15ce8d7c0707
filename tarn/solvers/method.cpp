// The drivers of a run: iteration to convergence, inversion with the
// statistics, assembly of the normal equations, update of the parameters and
// the listings of corrections and final coordinates.
#include "formats/listing.h"
#include "layout.h"
#include "method.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

int method::solve()
{
    const layoutdesc& l = layoutof(older);
    char buf[256];
    // Titles and capped weights are listed before prepare, so they appear even when prepare stops
    // the run.
    titletype();
    list_capped_weights();
    if (prepare() != 0) {
        std::fprintf(fout, "\nProgram stops in prepare\n");
        clean();
        return -2;
    }
    pfb->feedback("Start resolution...");
    // bound is the largest correction accepted before the run stops: 1/valstop but at least one
    // million, so valstop 1e-4 gives one million and 1e-7 gives ten million.
    double bound = 1.0 / valstop;
    if (bound < 1000000.0)
        bound = 1000000.0;
    if (istat == run_propagation) {
        // Error propagation only: the storage is ready for stat, no pass is made.
        return 0;
    }

    // Convergence is judged on the coordinate corrections only, unless the layout extends it to
    // the further parameters.
    const int converging = l.converge_on_all ? nunk1 + nunk2 : nunk1;
    int iter = 0;
    bool again = false;
    for (;;) {
        // Each pass assembles the normal equations again from the current parameters and solves
        // them for delta.
        initialize();
        normalize();
        if (resolution() != 0) {
            std::fprintf(fout, "\nProgram stops in resolution\n");
            clean();
            return -3;
        }
        // This finite check over all nunk corrections runs only when the layout does not converge
        // on all parameters.
        for (int k = 0; k < nunk && !l.converge_on_all; ++k)
            if (!std::isfinite(delta[k])) {
                unfit("resolution", "a correction is not a finite number");
                clean();
                return -4;
            }
        // Parameters are updated before the size test, so a pass that stops on a large correction
        // still leaves it applied.
        update(iter);
        double largest = 0.0;
        // An L1 pass is held to the same limit on a correction's size.
        if (istat >= run_solution || istat == run_l1) {
            for (int k = 0; k < converging; ++k) {
                const double a = std::fabs(delta[k]);
                if (a > largest)
                    largest = a;
                // A correction that is not a number is no convergence either.
                if (!(a <= bound)) {
                    std::snprintf(buf, sizeof buf, "Problem at iteration %2d with delta[%d] %lf", iter, k,
                                  delta[k]);
                    pfb->feedback(buf);
                    clean();
                    return -4;
                }
            }
        }
        if (istat >= run_solution) {
            std::snprintf(buf, sizeof buf, "      Iteration %2d %22.7lf", iter, largest);
            pfb->feedback(buf);
        }
        // L1 passes go on as least squares' do. The pass that would end
        // them lists its linearised residuals as the run's last: they must
        // be the misclosures at the coordinates it reached.
        again = largest > valstop;
        if (!again && istat == run_l1) {
            const pass checked = check_pass();
            if (checked == pass::unchecked) {
                clean();
                return -4;
            }
            again = checked == pass::fails;
        }
        // The loop ends when no further pass is wanted or when iter has reached itermax.
        if (again && iter < itermax)
            ++iter;
        else
            break;
    }
    // A distance shorter than its height difference has no horizontal
    // length: its row held a length of 0 up to the last pass.
    if (short_distances()) {
        clean();
        return -4;
    }
    // iter equal to itermax lists the non-convergence line and, unless plain residuals are used,
    // the residual report, then stops with -4.
    if (iter == itermax) {
        std::fprintf(fout, listing::kNoConvergence.text, iter);
        if (!l.plainresiduals && justout() != 0)
            pfb->feedback("Pb with justout()");
        clean();
        return -4;
    }
    if (istat >= run_solution)
        pfb->feedback("The solution has converged");
    if (!coordinates_fit("update")) {
        clean();
        return -4;
    }
    // Results are listed only once every stop above has been passed: corrections first, then
    // coordinates in the older or current form.
    writedeltas();
    if (older)
        writecoor_older(iter);
    else
        writecoor(iter);
    // Only a solution run lists residuals here; plain residuals replace the report when the layout
    // asks for them.
    if (istat == run_solution && l.plainresiduals) {
        simple_residuals();
    } else if (istat == run_solution) {
        const int j = justout();
        if (j == -7)
            return -4;
        if (j != 0)
            pfb->feedback("Pb with justout()");
    }
    // solve cleans only for these two run types; otherwise the storage is left for stat, which
    // calls clean itself.
    if (istat == run_solution || istat == run_l1)
        clean();
    return 0;
}

int method::stat()
{
    const layoutdesc& l = layoutof(older);
    // Error propagation lists the coordinates as given.
    if (istat == run_propagation && !coordinates_fit("error propagation")) {
        clean();
        return -5;
    }
    pfb->feedback("Start inversion...");
    if (inverse() != 0) {
        std::fprintf(fout, "\nProgram stops in inverse\n");
        clean();
        return -5;
    }
    double s0post = 1.0;
    // Error propagation skips residuals and tests and lists the statistics with a unit factor.
    if (istat != run_propagation) {
        // Baselines count as three observations, image pairs as two.
        const double n = ndist + ndifh + ndir1 + ndir2 + naz + 3.0 * ngps + 2.0 * nobsuv;
        const double sum = ndist * sig0_dist * sig0_dist + ndifh * sig0_difh * sig0_difh
                           + ndir1 * sig0_dir1 * sig0_dir1 + ndir2 * sig0_dir2 * sig0_dir2
                           + naz * sig0_az * sig0_az + 3.0 * ngps * sig0_gps * sig0_gps
                           + 2.0 * nobsuv * sig0_obsuv * sig0_obsuv;
        // sig0 becomes the root mean square of the a-priori sigmas weighted by their counts: 10
        // distances at 0.002 and 10 height differences at 0.001 give sqrt(5e-5/20) ≈ 0.00158.
        if (n > 0.0)
            sig0 = std::sqrt(sum / n);

        double red = 0.0, fdist = 0.0, fdifh = 0.0, fdir1 = 0.0, fdir2 = 0.0, faz = 0.0, fgps = 0.0, fobsuv = 0.0;
        const double vpv = residuals(&red, &fdist, &fdifh, &fdir1, &fdir2, &faz, &fgps, &fobsuv);
        if (!std::isfinite(vpv) || !std::isfinite(red)) {
            unfit("statistics", "a residual or its cofactor is not a finite number");
            clean();
            return -6;
        }
        s0post = variances(vpv, red, fdist, fdifh, fdir1, fdir2, faz, fgps, fobsuv);
        if (!std::isfinite(s0post)) {
            unfit("statistics", "the sigma a posteriori is not a finite number");
            clean();
            return -6;
        }
        // variances returns -1 without degrees of freedom; the statistics are then written with a
        // unit factor only when the layout wants them.
        if (s0post == -1.0) {
            pfb->feedback("      No degree of freedom -> no use of statistics");
            if (l.stats_without_dof) {
                writestats(1.0);
                if (icon == 1 || icon == 3)
                    writeQcon();
            }
            clean();
            return 0;
        }
        char buf[128];
        std::snprintf(buf, sizeof buf, "      Sigma a posteriori %16.7lf", s0post);
        pfb->feedback(buf);
        // red is the summed redundancy; adding 0.1 keeps a value just below an integer from
        // truncating down, so 11.9999 gives 12.
        const int k = static_cast<int>(red + 0.1);
        // The histogram gets no more classes than the redundancy and no fewer than three: nhisto
        // 10 with red 5 gives 5, with red 1 gives 3.
        nhisto = std::max(std::min(nhisto, k), 3);
        if (statalloc() < 0) {
            pfb->feedback("statalloc () - memory allocation failed");
            clean();
            return -1;
        }
        outliers(s0post, red);
    }
    writestats(s0post);
    if (icon == 1 || icon == 3) {
        if (older)
            writeQcon_older();
        else
            writeQcon();
    }
    clean();
    return 0;
}

void method::describe(int p, char* out, int size) const
{
    // Parameter p is matched first against each point's coordinate indexes n0, then against the
    // further parameters of the first ntheo points, whose n1 index is offset by nunk1.
    for (int i = 0; i < npt; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (points[i].n0[k] == p) {
                std::snprintf(out, size, "coordinate %d of %s", k + 1, points[i].namept);
                return;
            }
        }
        for (int k = 0; i < ntheo && k < 6; ++k) {
            if (points[i].n1[k] != par_held && nunk1 + points[i].n1[k] == p) {
                std::snprintf(out, size, "parameter %d of station %s", k + 1, points[i].namept);
                return;
            }
        }
    }
    // Indexes past coordinates and further parameters are datum conditions numbered from 1; an
    // unmatched lower index is named by its number.
    if (p >= nunk1 + nunk2)
        std::snprintf(out, size, "datum condition %d", p - nunk1 - nunk2 + 1);
    else
        std::snprintf(out, size, "parameter %d", p);
}

void method::undetermined(const char* routine, int p)
{
    char what[64];
    describe(p, what, sizeof what);
    char line[160];
    std::snprintf(line, sizeof line, "%s: singular normal matrix, %s is not determined (datum or observations missing)",
                  routine, what);
    std::fprintf(fout, "\n*** %s ***\n", line);
    pfb->feedback(line);
}

void method::unfit(const char* stage, const char* what)
{
    char line[160];
    std::snprintf(line, sizeof line, "Program stops in %s: %s", stage, what);
    std::fprintf(fout, "\n%s\n", line);
    pfb->feedback(line);
}

bool method::coordinates_fit(const char* stage)
{
    // Eight digits before the point fill the coordinates' fields.
    for (int i = 0; i < npt; ++i)
        for (int k = 0; k < 3; ++k)
            if (!(std::fabs(points[i].xpt[k]) < 1e8)) {
                // Reached for NaN too, since any comparison with NaN is false.
                char what[96];
                std::snprintf(what, sizeof what, "coordinate %d of %s is not finite or does not fit the listing", k + 1,
                              points[i].namept);
                unfit(stage, what);
                return false;
            }
    return true;
}

void method::normalize()
{
    // Each kind adds its rows only when it has observations, always in this order.
    if (ndist > 0)
        norm_dist();
    if (ndifh > 0)
        norm_difh();
    if (ndir1 > 0)
        norm_dir1();
    if (ndir2 > 0)
        norm_dir2();
    if (naz > 0)
        norm_az();
    if (ngps > 0)
        norm_gps();
    if (nheight > 0)
        norm_height();
    // An imported connection brings its own weights through initialize.
    if (nweight > 0 && icon < 2)
        norm_weight();
    if (nlump > 0)
        norm_lump();
    if (nobsuv > 0)
        norm_photo();
    if (dbg.normals()) {
        dbg.note(dbgnote::normals_start);
        debugnormal();
        dbg.note(dbgnote::normals_end);
    }
}

std::FILE* method::open_mute()
{
    // The path is the POSIX null device; a null result makes quiet_normalize report failure.
    return std::fopen("/dev/null", "w");
}

bool method::quiet_normalize()
{
    // The assembly's notes and debug lines were written once already.
    std::FILE* muted = open_mute();
    if (!muted)
        return false;
    // fout and bug are replaced by the muted stream and level 0 around the assembly, and restored
    // before the muted file is closed.
    std::FILE* listing = fout;
    const int level = bug;
    fout = muted;
    bug = 0;
    normalize();
    fout = listing;
    bug = level;
    std::fclose(muted);
    return true;
}

double method::seen(const double* v)
{
    // probe_ is set before the assembly so that the subclasses' build and buildgps see probing();
    // clearing it afterwards returns them to plain assembly.
    probe_ = v;
    probed_ = 0.0;
    const bool assembled = quiet_normalize();
    // The imported covariance adds vᵀQv over the imported points' parameters. Qcon is a packed
    // lower triangle with (a, b), b ≤ a, at a(a+1)/2+b, so (2, 1) is entry 4; lcon gives each
    // imported point's first parameter and dim their count.
    if (assembled && (icon == 2 || icon == 3) && nimport > 0) {
        const int na = nimport * dim;
        for (int a = 0; a < na; ++a) {
            const int ra = lcon[a / dim] + a % dim;
            for (int b = 0; b < na; ++b) {
                const int rb = lcon[b / dim] + b % dim;
                probed_ += v[ra] * (b <= a ? Qcon[a * (a + 1) / 2 + b] : Qcon[b * (b + 1) / 2 + a]) * v[rb];
            }
        }
    }
    if (assembled)
        probe_datum();
    const double q = probed_;
    probe_ = nullptr;
    // NaN marks a probe that could not be made because the listing could not be muted.
    return assembled ? q : std::nan("");
}

void method::probe_row(int n1, int n2)
{
    double s = 0.0;
    // The row's value at v: ia1 entries index v directly, ia2 entries after nunk1; the square is
    // summed since the row already carries its weight's square root.
    for (int a = 1; a <= n1; ++a)
        s += va1[a] * probe_[ia1[a]];
    for (int a = 1; a <= n2; ++a)
        s += va2[a] * probe_[nunk1 + ia2[a]];
    probed_ += s * s;
}

void method::probe_gps(const int* idx, const double W[3][3])
{
    // The first point's coordinates enter with the opposite sign.
    double d[3] = {};
    // idx holds the first point's x, y, z then the second's; a negative index is a held coordinate
    // and adds nothing to d, the baseline's change.
    for (int a = 0; a < 6; ++a) {
        if (idx[a] >= 0)
            d[a % 3] += (a < 3 ? -1.0 : 1.0) * probe_[idx[a]];
    }
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            probed_ += d[a] * W[a][b] * d[b];
}

void method::update(int iter)
{
    if (dbg && istat != run_l1)
        dbg.iteration(iter, delta, nunk, nunk1, nunk2);
    for (int i = 0; i < npt; ++i) {
        stru_pt& p = points[i];
        for (int k = 0; k < 3; ++k) {
            // Held parameters get no correction; coordinates index delta directly, further
            // parameters after nunk1.
            if (p.n0[k] != par_held)
                p.xpt[k] += delta[p.n0[k]];
        }
        if (i < ntheo) {
            for (int k = 0; k < 6; ++k) {
                if (p.n1[k] != par_held)
                    p.xex[k] += delta[nunk1 + p.n1[k]];
            }
        }
    }
    for (int c = 0; c < ncam; ++c) {
        // At most ten calibration parameters are updated, the ten that writecoor lists.
        for (int k = 0; k < camera[c].npar && k < 10; ++k) {
            if (camera[c].n1[k] != par_held)
                camera[c].par[k] += delta[nunk1 + camera[c].n1[k]];
        }
    }
    for (int l = 0; l < nlump; ++l) {
        lump& u = lumps[l];
        for (int j = 0; j < u.ntime - 1; ++j) {
            // An epoch's seven corrections lie consecutively from n1[j]: three translations, three
            // rotations, then the scale.
            const double* c = delta + nunk1 + u.n1[j];
            u.t1[j] += c[0];
            u.t2[j] += c[1];
            u.t3[j] += c[2];
            u.r1[j] += c[3];
            u.r2[j] += c[4];
            u.r3[j] += c[5];
            // Each rotation is reduced by whole turns after its update, keeping it within one
            // turn.
            mod2pi(&u.r1[j]);
            mod2pi(&u.r2[j]);
            mod2pi(&u.r3[j]);
            u.m[j] += c[6];
        }
    }
    // Outside a plane model, a point not held in height gets h = z + hO + (x²+y²)/(2(r+hO+z)); x =
    // 1000, y = z = hO = 0 and r = 6,371,000 give about 0.0785.
    if (dim == 3 && earth.typ != model_plane) {
        for (int i = 0; i < npt; ++i) {
            stru_pt& p = points[i];
            if (p.defdatum[2] == datum_height)
                continue;
            const double x = p.xpt[0], y = p.xpt[1], z = p.xpt[2];
            const double den = 2.0 * (earth.r + earth.hO + z);
            p.h = (den != 0.0 ? (x * x + y * y) / den : 0.0) + earth.hO + z;
        }
    }
    // The datum corrections after nunk1+nunk2 go to datum[] in a fixed order per dimension and
    // count: in 2-D with four they are datum 0, 1, 5 and 6. An unlisted combination leaves n at 0
    // and datum unchanged.
    if (nunk3 > 0 && istat != run_l1) {
        static const int d1[] = {2};
        static const int d23[] = {0, 1, 5};
        static const int d24[] = {0, 1, 5, 6};
        static const int d33[] = {0, 1, 2};
        static const int d34[] = {0, 1, 2, 5};
        static const int d35[] = {0, 1, 2, 5, 6};
        static const int d36[] = {0, 1, 2, 3, 4, 5};
        static const int d37[] = {0, 1, 2, 3, 4, 5, 6};
        const int* order = nullptr;
        int n = 0;
        if (dim == 1) {
            order = d1;
            n = 1;
        } else if (dim == 2 && nunk3 == 3) {
            order = d23;
            n = 3;
        } else if (dim == 2 && nunk3 == 4) {
            order = d24;
            n = 4;
        } else if (dim == 3 && nunk3 >= 3 && nunk3 <= 7) {
            const int* tables[] = {d33, d34, d35, d36, d37};
            order = tables[nunk3 - 3];
            n = nunk3;
        }
        const int b = nunk1 + nunk2;
        for (int k = 0; k < n; ++k)
            datum[order[k]] += delta[b + k];
    }
}

void method::writedeltas()
{
    std::fprintf(fout, "\n\nCorrections to coordinates\n\n");
    // Corrections are listed as differences from x0, not as the last pass's delta.
    for (int i = 0; i < npt; ++i) {
        const stru_pt& p = points[i];
        if (dim == 1)
            std::fprintf(fout, "%s%22.6lf\n", p.namept, p.xpt[2] - p.x0[2]);
        else if (dim == 2)
            std::fprintf(fout, "%s%22.6lf %15.6lf\n", p.namept, p.xpt[0] - p.x0[0], p.xpt[1] - p.x0[1]);
        else
            std::fprintf(fout, "%s%22.6lf %15.6lf %15.6lf\n", p.namept, p.xpt[0] - p.x0[0],
                         p.xpt[1] - p.x0[1], p.xpt[2] - p.x0[2]);
    }
    // Lump parameters are listed only in 3-D.
    if (dim != 3 || nlump <= 0)
        return;
    std::fprintf(fout, "\n\nLumps information\n");
    for (int l = 0; l < nlump; ++l) {
        const lump& u = lumps[l];
        std::fprintf(fout, "\nLump %d observed at %d epochs is made of:\n", u.indx, u.ntime);
        for (int i = 0; i < npt; ++i) {
            if (points[i].ilump == l + 1)
                std::fprintf(fout, "     %s\n", points[i].namept);
        }
        for (int j = 0; j < u.ntime - 1; ++j) {
            std::fprintf(fout, "\nEpoch %d versus %d\n", u.epoch[j], u.tref);
            // The fourth translation figure is the translation's length.
            const double s = u.t1[j] * u.t1[j] + u.t2[j] * u.t2[j] + u.t3[j] * u.t3[j];
            std::fprintf(fout, "translation%19.6lf%16.6lf%16.6lf%16.6lf\n", u.t1[j], u.t2[j], u.t3[j],
                         s > 0.0 ? std::sqrt(s) : 0.0);
            std::fprintf(fout, "rotation     %17.6lf %15.6lf %15.6lf\n", u.r1[j], u.r2[j], u.r3[j]);
            std::fprintf(fout, "scale        %17.6lf\n", u.m[j]);
        }
    }
}

void method::writecoor(int iter)
{
    if (istat == run_l1)
        std::fprintf(fout, "%s", listing::kFinalResults.text);
    else
        std::fprintf(fout, listing::kFinalResultsAfter.text, iter + 1);
    // The 2-D and 3-D lines take their values from shown_coordinate, while the 1-D lines print
    // xpt[2] as it is.
    auto X = [&](const stru_pt& p) { return shown_coordinate(older, earth, dim, p, 0); };
    auto Y = [&](const stru_pt& p) { return shown_coordinate(older, earth, dim, p, 1); };
    auto Z = [&](const stru_pt& p) { return shown_coordinate(older, earth, dim, p, 2); };
    if (dim == 1) {
        for (int i = 0; i < npt; ++i)
            std::fprintf(fout, "%s%*.6lf\n", points[i].namept, listing::kCoordinateWidth, points[i].xpt[2]);
    } else if (dim == 2) {
        for (int i = 0; i < npt; ++i) {
            const stru_pt& p = points[i];
            std::fprintf(fout, "%s%*.6lf  %15.6lf", p.namept, listing::kCoordinateWidth, X(p), Y(p));
            if (i < ntheo)
                std::fprintf(fout, "%22.6lf\n", p.xex[2]);
            else
                std::fprintf(fout, "\n");
        }
    } else {
        for (int i = 0; i < ntheo; ++i) {
            const stru_pt& p = points[i];
            std::fprintf(fout, "%s\n", p.namept);
            // The fourth rotation figure and the two extra xyz figures are printed only when those
            // parameters are estimated.
            if (p.n1[5] != par_held)
                std::fprintf(fout, "RxRyRz :%22.9lf %15.9lf %15.9lf %15.9lf\n", p.xex[0], p.xex[1], p.xex[2],
                             p.xex[5]);
            else
                std::fprintf(fout, "RxRyRz :%22.9lf %15.9lf %15.9lf\n", p.xex[0], p.xex[1], p.xex[2]);
            if (p.n1[3] != par_held || p.n1[4] != par_held)
                std::fprintf(fout, " xyz   :%22.6lf %15.6lf %15.6lf %15.6lf %13.7lf\n", X(p), Y(p), Z(p),
                             p.xex[3], p.xex[4]);
            else
                std::fprintf(fout, " xyz   :%22.6lf %15.6lf %15.6lf\n", X(p), Y(p), Z(p));
        }
        std::fprintf(fout, "\n");
        for (int i = ntheo; i < npt; ++i) {
            const stru_pt& p = points[i];
            std::fprintf(fout, "%s%*.6lf %15.6lf %15.6lf\n", p.namept, listing::kCoordinateWidth, X(p), Y(p), Z(p));
        }
    }
    if (nobsuv == 0)
        return;
    std::fprintf(fout, "\nCamera information\n");
    for (int c = 0; c < ncam; ++c) {
        const calib& k = camera[c];
        std::fprintf(fout, "\n%-9s focal length %16.6lf\n", k.name, k.par[0]);
        std::fprintf(fout, "%10sprincipal point %13.6lf%13.6lf\n", "", k.par[1], k.par[2]);
        // A camera with three parameters lists only focal length and principal point; each later
        // group is listed when any of its parameters is estimated.
        if (k.npar <= 3)
            continue;
        auto estimated = [&](int from, int to) {
            for (int p = from; p <= to; ++p) {
                if (k.n1[p] != par_held)
                    return true;
            }
            return false;
        };
        if (estimated(3, 4))
            std::fprintf(fout, "%10saxis trans.  %16.2e%13.2e\n", "", k.par[3], k.par[4]);
        if (estimated(5, 7))
            std::fprintf(fout, "%10sradial dist. %16.2e%13.2e%13.2e\n", "", k.par[5], k.par[6], k.par[7]);
        if (estimated(8, 9))
            std::fprintf(fout, "%10sdecentering  %16.2e%13.2e\n", "", k.par[8], k.par[9]);
    }
}

void method::release_shared()
{
    // The interplus export reads the inverse, so it runs before the shared arrays are freed.
    if (cof)
        export_interplus();
    // Each pointer is nulled after free, so a second call frees nothing twice.
    for (double** p : {&t, &delta, &xhisto, &yhisto}) {
        std::free(*p);
        *p = nullptr;
    }
    for (int** p : {&table, &tabdist, &tabdifh, &tabdir1, &tabdir2, &tabaz, &tabgps1, &tabgps2, &tabgps3}) {
        std::free(*p);
        *p = nullptr;
    }
}

// The observations as the solvers' debug listings show them (distances,
// height differences, directions), values and sigmas in the file's units.
void method::list_observations()
{
    dbg.note(dbgnote::distances);
    for (int i = 0; i < ndist; ++i)
        dbg.observation(dist[i], dist[i].val, dist[i].sval);
    dbg.note(dbgnote::height_differences);
    for (int i = 0; i < ndifh; ++i)
        dbg.observation(difh[i], difh[i].val, difh[i].sval);
    dbg.note(dbgnote::directions);
    auto angles = [&](kindangle a, int n) {
        for (int i = 0; i < n; ++i)
            list_direction(a, i);
    };
    // With equal counts the two direction arrays are walked in step: a pair with the same two end
    // points shares one line, any other pair is listed apart.
    if (ndir1 == ndir2) {
        for (int i = 0; i < ndir1; ++i) {
            const measure& h = dir1[i];
            const measure& v = dir2[i];
            if (h.pt1 == v.pt1 && h.pt2 == v.pt2)
                list_direction_pair(i);
            else
                dbg.direction_split(i, h, v);
        }
    } else if (dim == 2 && ndir2 == 0) {
        angles(angle_horizontal, ndir1);
    } else {
        // Otherwise horizontal directions and vertical angles are listed in turn, separated by a
        // blank note.
        angles(angle_horizontal, ndir1);
        dbg.note(dbgnote::blank);
        angles(angle_vertical, ndir2);
    }
}

// One direction of the debug listing, reading and sigma in the file's units.
void method::list_direction(kindangle kind, int i)
{
    const measure& o = kind == angle_horizontal ? dir1[i] : dir2[i];
    dbg.observation(o, toraw(kind, 1, o.val), toraw(kind, 0, o.sval));
}

// The horizontal and vertical direction of one sighting on one line.
void method::list_direction_pair(int i)
{
    const measure& h = dir1[i];
    const measure& v = dir2[i];
    dbg.direction_pair(h, pproject->htoraw(1, h.val), pproject->vtoraw(1, v.val), pproject->htoraw(0, h.sval),
                       pproject->vtoraw(0, v.sval));
}

int method::find_centroid()
{
    int empty = -1;
    for (int k = 0; k < dim; ++k) {
        double sum = 0.0;
        int count = 0;
        for (int i = 0; i < npt; ++i) {
            // Only points marked datum_in on axis k count toward its centroid.
            if (points[i].defdatum[k] == datum_in) {
                sum += points[i].xpt[k];
                ++count;
            }
        }
        centroid[k] = count > 0 ? sum / count : 0.0;
        // An axis without such points keeps 0 and the first of them is returned: in 2-D with datum
        // points marked only in y, axis 0 is returned.
        if (count == 0 && empty < 0)
            empty = k;
    }
    return empty;
}

void method::centre()
{
    // 1-D runs and runs without datum conditions leave the centroid as it was.
    if (nunk3 > 0 && (dim == 2 || dim == 3))
        find_centroid();
}
