/*
 * Prints a summary of the project's edit tables to fout: stations with name and type, targets, the
 * photogrammetry flag, cameras with focal length, pixel count and pixel size, and images with
 * their uv file, coordinate system, camera and station.
 */
#include "project.h"

void project::show_edit()
{
    std::fprintf(fout, "\nSummary of the Edit structures in project\n");
    // A table whose count is not positive is left out entirely, so an empty project prints only
    // the opening and closing lines.
    if (maxsta > 0) {
        std::fprintf(fout, "\nStructure edit_sta\n");
        for (int i = 0; i < maxsta; ++i)
            std::fprintf(fout, "%5d   %s      of type %d\n", i, sta[i].nam, sta[i].typ);
    }
    if (maxtar > 0) {
        std::fprintf(fout, "\nStructure edit_tar\n");
        for (int i = 0; i < maxtar; ++i)
            std::fprintf(fout, "%5d   %s\n", i, tar[i].nam);
    }
    if (flag_photo)
        std::fprintf(fout, "\nProject with photogrammetric data\n");
    if (maxcam > 0) {
        std::fprintf(fout, "\nStructure edit_cam\n");
        for (int i = 0; i < maxcam; ++i) {
            const edit_camera& c = cam[i];
            // Cameras and images at or below sel_unused are skipped, but the printed index stays
            // the array position, so the numbers can jump.
            if (c.sel <= sel_unused)
                continue;
            std::fprintf(fout, "%5d   %s\n", i, c.name);
            std::fprintf(fout, "%7s focal in mm%9.2lf\n", " ", c.par[0]);
            std::fprintf(fout, "%7s number of pixels  %d  %d\n", " ", c.size_in_pixel[0], c.size_in_pixel[1]);
            std::fprintf(fout, "%7s dimension in mm %9.7lf %9.7lf\n", " ", c.scale_of_pixel[0],
                         c.scale_of_pixel[1]);
        }
    }
    if (maximag > 0) {
        std::fprintf(fout, "\nStructure edit_image\n");
        for (int i = 0; i < maximag; ++i) {
            const edit_image& m = imag[i];
            if (m.sel <= sel_unused)
                continue;
            std::fprintf(fout, "%5d   %s", i, m.fileuv.c_str());
            // Only sel equal to image_cornered is called cornered pixels; any other used image is
            // listed in centered world units.
            std::fprintf(fout, m.sel == image_cornered ? "  in cornered pixel\n" : "  in centered world unit\n");
            std::fprintf(fout, "%7s %s\n", " ", m.camera);
            std::fprintf(fout, "%7s %s\n", " ", m.station);
        }
    }
    std::fprintf(fout, "\nEnd of Summary of the Edit structures in project\n");
}
