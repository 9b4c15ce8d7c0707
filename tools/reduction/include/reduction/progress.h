// The progress window of the reduction programs, apart from its widgets:
// which form, its sizes in twips, and its load handler.
#pragma once

#include <string>

namespace red {

struct FormKind {
    std::string name;       // "frmboilarc"
    std::string caption;
    std::string clipFile;   // animation in the Graphics folder
};

extern const FormKind kFrmBoilarc;
extern const FormKind kFrmBoilbeam;
extern const FormKind kFrmBoilray;

// What the screen and the form's font give, in twips.
struct ScreenMetrics {
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
    double letterHeight = 195;   // height of "W" in the form's font
    int borderWidth = 0;         // outer minus inner size of the form
    int borderHeight = 0;
};

// Positions and sizes in twips; set by SetMetrics and Init.
struct ProgressLayout {
    int MX = 0, MY = 0, LH = 0;
    int animWidth = 2020, animHeight = 2020;
    int animLeft = 0, animTop = 0;
    int W = 0, BH = 0;
    int innerWidth = 0, innerHeight = 0, outerWidth = 0, outerHeight = 0;
    int titleLeft = 0, titleTop = 0;
    int processingLeft = 0, processingTop = 0;
    int barLeft = 0, barTop = 0;
};

// Nearest whole number, halves to the even one.
int RoundEven(double v);

void SetMetrics(const ScreenMetrics& m, ProgressLayout& l);
void InitLayout(const ScreenMetrics& m, ProgressLayout& l);

// The widget side of the form.
class ProgressFormHost {
public:
    virtual ~ProgressFormHost() = default;
    virtual ScreenMetrics metrics() = 0;
    virtual void openAnimation(const std::string& nativePath) = 0;
    virtual void applyLayout(const ProgressLayout& layout, const std::string& caption) = 0;
    virtual void startAnimation() = 0;
};

// AppPath & "..\Graphics\" & the clip file.
std::string ClipPath(const FormKind& kind);

// The load handler: metrics, animation, Init, start. Errors go to the error
// routine under "<form>-LoadForm" / "<form>-Init"; the reduction goes on
// whatever the answer.
void LoadProgressForm(const FormKind& kind, const std::string& clipPath, ProgressFormHost& host);

} // namespace red
