// A canvas that keeps what is drawn on it as lines of text, so tests compare
// drawings as lists of primitives.
#pragma once

#include "zemo/canvas.h"

#include <string>
#include <vector>

namespace zemo::testing {

// Writes a colour as its three channels joined by commas with no spaces, so black reads "0,0,0";
// pen and dot records use this same form.
inline std::string describe(Rgb c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

class RecordingCanvas : public Canvas {
public:
    // One text record per drawing call, in call order. Tests may clear it to drop records they
    // don't want to compare.
    std::vector<std::string> ops;

    // Returns the stored pen without recording anything, so code that saves and restores the pen
    // adds only its setPen calls to the record.
    Pen pen() const override { return pen_; }
    void setPen(const Pen& p) override
    {
        pen_ = p;
        // Any style other than Solid and Dot is recorded as "dashdotdot".
        const char* style = p.style == PenStyle::Solid ? "solid"
                            : p.style == PenStyle::Dot ? "dot"
                                                       : "dashdotdot";
        ops.push_back("pen " + describe(p.colour) + " " + style);
    }
    void line(int h1, int v1, int h2, int v2) override
    {
        ops.push_back("line " + xy(h1, v1) + " " + xy(h2, v2));
    }
    void rectangle(int l, int t, int r, int b) override
    {
        ops.push_back("rect " + xy(l, t) + " " + xy(r, b));
    }
    void dot(int l, int t, int r, int b, Rgb outline, Rgb fill) override
    {
        ops.push_back("dot " + xy(l, t) + " " + xy(r, b) + " " + describe(outline) + " " +
                      describe(fill));
    }
    // The alignment is dropped, so two texts that differ only in alignment record the same.
    void text(int h, int v, const std::string& s, TextAlign) override
    {
        ops.push_back("text " + xy(h, v) + " " + s);
    }
    void picture(int l, int t, int pic, int mask) override
    {
        ops.push_back("picture " + xy(l, t) + " " + std::to_string(pic) + "/" +
                      std::to_string(mask));
    }

    // Public and static so tests can build expected line records in exactly this format.
    static std::string xy(int h, int v) { return "(" + std::to_string(h) + "," + std::to_string(v) + ")"; }

private:
    // The starting pen is never recorded, because only setPen appends a record.
    Pen pen_{kBlack, PenStyle::Solid};
};

} // namespace zemo::testing
