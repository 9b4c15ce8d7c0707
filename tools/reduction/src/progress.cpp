/*
 * Builds the progress window of the reduction programs, with each of the three form kinds naming a
 * caption and an animation clip. LoadProgressForm runs each stage inside Step under the kind's
 * name. It reads screen metrics first, then checks and opens the clip, then lays out the form and
 * starts the animation. All sizes are twips rounded by RoundEven. SetMetrics must run before
 * InitLayout, which reads MX, MY and LH.
 */
#include "reduction/progress.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"

#include <cmath>

namespace red {

const FormKind kFrmBoilarc{"frmboilarc", "Reduce Direction Data", "reducetot.avi"};
const FormKind kFrmBoilbeam{"frmboilbeam", "Reduce SMX Tracker Data", "boilbeam.avi"};
const FormKind kFrmBoilray{"frmboilray", "Reduce LTD Tracker Data", "boilray.avi"};

// Rounds halves to the even neighbour. For 2.5, floor 2 is even and stays 2. For 1.5, floor 1 is
// odd and becomes 2. Any fraction above 0.5 rounds up, so 2.6 gives 3.
int RoundEven(double v)
{
    const double f = std::floor(v);
    const double d = v - f;
    double r = f;
    if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0.0))
        r = f + 1;
    return static_cast<int>(r);
}

void SetMetrics(const ScreenMetrics& m, ProgressLayout& l)
{
    l.MX = RoundEven(m.twipsPerPixelX * 5);
    l.MY = RoundEven(m.twipsPerPixelY * 5);
    l.LH = RoundEven(m.letterHeight * 1.5);
}

void InitLayout(const ScreenMetrics& m, ProgressLayout& l)
{
    const int AW = l.animWidth, AH = l.animHeight;
    l.W = AW + 50 * l.MX;
    l.animLeft = RoundEven(l.W / 2.0 - AW / 2.0 + l.MX + m.borderWidth / 2.0);
    l.animTop = l.MY;
    l.BH = RoundEven(l.LH * 2.0 / 3.0);
    l.innerWidth = 2 * l.MX + l.W;
    l.innerHeight = 5 * l.MY + 2 * l.LH + l.BH + AH;
    l.outerWidth = l.innerWidth + m.borderWidth;
    l.outerHeight = l.innerHeight + m.borderHeight;
    l.titleLeft = l.MX;
    l.titleTop = AH + 2 * l.MY;
    l.processingLeft = 2 * l.MX;
    l.processingTop = AH + 3 * l.MY + l.LH;
    l.barLeft = l.MX;
    l.barTop = AH + 4 * l.MY + 2 * l.LH;
}

std::string ClipPath(const FormKind& kind)
{
    return AppPath() + "..\\Graphics\\" + kind.clipFile;
}

void LoadProgressForm(const FormKind& kind, const std::string& clipPath, ProgressFormHost& host)
{
    const std::string load = kind.name + "-LoadForm";
    ProgressLayout l;
    ScreenMetrics m;
    // When a step reports Leave, the handler returns at once. A missing clip therefore never
    // reaches openAnimation, applyLayout or startAnimation.
    auto leave = [](StepOutcome o) { return o == StepOutcome::Leave; };
    if (leave(Step(load, [&] {
            m = host.metrics();
            SetMetrics(m, l);
        })))
        return;
    // The clip is taken as 2020 twips square, and InitLayout reads this size, so it must be set
    // before the Init step.
    l.animWidth = l.animHeight = 2020;
    if (leave(Step(load, [&] {
            std::string native = plat::toNative(clipPath);
            if (!plat::isFile(native))
                plat::raise(plat::ErrFileNotFound, "File not found: " + clipPath);
            host.openAnimation(native);
        })))
        return;
    // Init traps its own errors; the load handler goes on after it either way.
    Step(kind.name + "-Init", [&] {
        InitLayout(m, l);
        host.applyLayout(l, kind.caption);
    });
    Step(load, [&] { host.startAnimation(); });
}

} // namespace red
