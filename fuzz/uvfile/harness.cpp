// An image-coordinate file, read by the engine's start on a small camera
// network: one camera station, five points, one image naming the file. The
// start must not fail on the file's contents, and every pair it keeps has
// both its points and finite values.
#include "fuzz_support.h"

#include "Feedback.h"
#include "tarn.h"

#include <cmath>
#include <cstring>
#include <unistd.h>

namespace {

// Copies at most eight characters; strncpy pads the rest of the field with zeros when the text is
// shorter, as every name used here is.
void setname(char (&field)[9], const char* text)
{
    std::strncpy(field, text, sizeof field - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 16 KiB are skipped without a run.
    if (size > 16384)
        return 0;
    const auto dir = fuzz::freshScratch();
    // Static, so the directory change happens once per process; the image's relative file name
    // "C1.uv" is then looked up from this folder.
    static const bool moved = chdir(fuzz::scratch().c_str()) == 0;
    FUZZ_CHECK(moved);
    fuzz::writeFile(dir / "C1.uv", std::string_view(reinterpret_cast<const char*>(data), size));

    static RecordingFeedback sink;
    static ScopedFeedbackHandler scope(&sink);
    // The sink is static and outlives each input, so its messages and questions are cleared before
    // every run.
    sink.messages.clear();
    sink.questions.clear();
    Feedback fb;
    project p(&fb, "net.inp");
    // Allocation must succeed before any station, target, camera or image field below is set.
    FUZZ_CHECK(p.projectalloc(1, 5, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0) == 0);
    p.dim = 3;
    p.istat = 0;
    p.itermax = 3;
    setname(p.sta[0].nam, "C1");
    p.sta[0].sel = 1;
    p.sta[0].x[2] = 60.0;
    for (int k = 0; k < 6; ++k) {
        p.sta[0].d[k] = 1;
        p.sta[0].sx[k] = 0.01;
    }
    const char* names[5] = {"G1", "G2", "G3", "G4", "N1"};
    const double xy[5][2] = {{-20, -20}, {20, -18}, {18, 22}, {-22, 19}, {1, 2}};
    for (int i = 0; i < 5; ++i) {
        edit_tar& t = p.tar[i];
        setname(t.nam, names[i]);
        t.sel = 1;
        t.x[0] = xy[i][0];
        t.x[1] = xy[i][1];
        for (int k = 0; k < 3; ++k) {
            t.d[k] = i < 4 ? 4 : 1;
            t.sx[k] = 0.01;
        }
    }
    p.flag_photo = 1;
    edit_camera& c = p.cam[0];
    c.sel = 1;
    setname(c.name, "CAM");
    c.size_in_pixel[0] = 4000;
    c.size_in_pixel[1] = 3000;
    c.scale_of_pixel[0] = c.scale_of_pixel[1] = 1e-5;
    c.par[0] = 0.05;
    const int d[10] = {0, 0, 0, -1, -1, -1, -1, -1, -1, -1};
    std::memcpy(c.d, d, sizeof d);
    p.imag[0].sel = 1;
    p.imag[0].fileuv = "C1.uv";
    setname(p.imag[0].station, "C1");
    setname(p.imag[0].camera, "CAM");

    {
        tarn t(&p);
        const int code = t.tarnstart();
        // The number of kept pairs can never exceed the input's byte count.
        FUZZ_CHECK(t.nobsuv >= 0 && t.nobsuv <= static_cast<int>(size));
        for (int i = 0; i < t.nobsuv; ++i) {
            // Both points must be set, and the u and v observations of a pair must share their
            // second point.
            FUZZ_CHECK(t.obsu[i].pt1 && t.obsu[i].pt2 && t.obsv[i].pt2 == t.obsu[i].pt2);
            FUZZ_CHECK(std::isfinite(t.obsu[i].val) && std::isfinite(t.obsv[i].val));
        }
        // The adjustment runs only when the start returned 0; the block ends the tarn before the
        // project.
        if (code == 0)
            t.tarnL2();
    }
    return 0;
}
