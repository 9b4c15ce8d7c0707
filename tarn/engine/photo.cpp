// Photogrammetric input: the selected cameras, and the image-coordinate
// files of the selected images, each taken from a station with a camera.
#include "tarn.h"
#include "uvfile.h"
#include "runfiles.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A line gives a pair when it names a point and holds at least u and v.
bool usable(const uvfile::line& l)
{
    return l.n >= 2 && l.name[0] != '\0';
}

void fill_camera(calib& cb, const edit_camera& e, FILE* fout)
{
    std::memcpy(cb.name, e.name, sizeof cb.name);
    cb.name[8] = '\0';
    cb.sx = e.scale_of_pixel[0];
    cb.tx = e.size_in_pixel[0] / 2.0;
    cb.sy = e.scale_of_pixel[1];
    cb.ty = e.size_in_pixel[1] / 2.0;
    bool onlybasic = true;
    int held = 0;
    for (int q = 0; q < 10; ++q) {
        cb.par[q] = e.par[q];
        const int d = e.d[q];
        if (d == -1) {
            cb.n1[q] = -1;
            ++held;
        } else if (d == 4) {
            cb.n1[q] = -1;
        } else if (d == 3) {
            std::fprintf(fout, "no weighted implemented yet\n");
            cb.n1[q] = -1;
        } else {
            cb.n1[q] = 0;
        }
        if (q >= 3 && d != -1)
            onlybasic = false;
    }
    // Three parameters when the seven held ones are exactly the
    // distortion and axis terms: an estimated term must be numbered.
    cb.npar = held == 7 && onlybasic ? 3 : 10;
}

// One image line gives a u and a v observation of the same sighting; a
// line without its own deviations takes the default.
void set_uv_pair(measure& u, measure& v, int cam, stru_pt* station, stru_pt* target, const uvfile::line& l,
                 double sig0)
{
    const double su = l.n >= 3 ? l.val[2] : sig0;
    const double sv = l.n >= 4 ? l.val[3] : sig0;
    u = measure{};
    v = measure{};
    u.typ = v.typ = cam;
    u.pt1 = v.pt1 = station;
    u.pt2 = v.pt2 = target;
    u.val = l.val[0];
    u.sval = su;
    v.val = l.val[1];
    v.sval = sv;
}

} // namespace

void tarn::count_photo()
{
    project& p = *pproject;
    ncam = 0;
    for (int c = 0; c < p.maxcam; ++c)
        ncam += p.cam && p.cam[c].sel > sel_unused;
    nobsuv = 0;
    std::string text;
    for (int i = 0; i < p.maximag && p.imag; ++i) {
        edit_image& im = p.imag[i];
        if (im.sel <= sel_unused)
            continue;
        int count = 0;
        bool counts = false;
        const int s = searchnam(im.station);
        if (s >= 0 && s < maxsta && sta[s].sel > sel_unused) {
            if (FILE* f = open_run_file(im.fileuv.c_str())) {
                counts = true;
                while (uvfile::next(f, text)) {
                    const uvfile::line l = uvfile::parse(text);
                    if (!usable(l))
                        continue;
                    const int k = searchnam(l.name);
                    if (k >= 0 && (k < maxsta ? sta[k].sel > sel_unused : tar[k - maxsta].sel > sel_unused))
                        ++count;
                }
                std::fclose(f);
            }
        }
        // Fewer than four points cannot orient an image.
        if (counts && count > 3)
            nobsuv += count;
        else
            im.sel = -im.sel;
    }
}

int tarn::fill_photo()
{
    project& p = *pproject;
    int c = 0;
    for (int k = 0; k < p.maxcam && p.cam; ++k) {
        const edit_camera& e = p.cam[k];
        if (e.sel <= sel_unused)
            continue;
        if (c >= ncam) {
            std::fprintf(fout, "fill_photo: Pb in counting cameras");
            return -2;
        }
        calib& cb = camera[c++];
        fill_camera(cb, e, fout);
    }

    int n = 0;
    std::string text;
    for (int i = 0; i < p.maximag && p.imag; ++i) {
        const edit_image& im = p.imag[i];
        if (im.sel <= sel_unused)
            continue;
        int cam = -1;
        for (int k = 0; k < ncam && cam < 0; ++k)
            if (std::strncmp(camera[k].name, im.camera, 9) == 0)
                cam = k;
        if (cam < 0) {
            std::fprintf(fout, "fill_photo:Pb at image %d\n", i);
            std::fprintf(fout, "with camera %.9s\n", im.camera);
            return -1;
        }
        const int s = tarnsearch(im.station);
        if (s < 0 || s >= ntheo) {
            std::fprintf(fout, "fill_photo:Pb at image %d\n", i);
            std::fprintf(fout, "with station %.9s\n", im.station);
            return -1;
        }
        FILE* f = open_run_file(im.fileuv.c_str());
        if (!f)
            continue;
        while (uvfile::next(f, text)) {
            const uvfile::line l = uvfile::parse(text);
            if (!usable(l))
                continue;
            const int q = tarnsearch(l.name);
            if (q < 0)
                continue;
            if (n >= nobsuv) {
                std::fclose(f);
                std::fprintf(fout, "fill_photo: Pb in counting");
                return -2;
            }
            set_uv_pair(obsu[n], obsv[n], cam, &points[s], &points[q], l, sig0_obsuv);
            points[s].ntie += 2;
            points[q].ntie += 2;
            ++n;
        }
        std::fclose(f);
    }
    // A point counted but not in the adjustment has no pair: the arrays
    // are used as far as they were filled.
    nobsuv = n;
    return 0;
}
