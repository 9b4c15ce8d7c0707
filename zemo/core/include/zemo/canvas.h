// What the document draws on: the views paint it on the screen, the
// printouts on the printer, and tests record it. Coordinates are logical
// pixels of the view's drawing (the scroll position already applied).
#pragma once

#include <cstdint>
#include <string>

namespace zemo {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kMagenta{255, 0, 255};

enum class PenStyle { Solid, Dot, DashDotDot };

// Pens are one pixel wide.
struct Pen {
    Rgb colour;
    PenStyle style = PenStyle::Solid;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// Where a text's anchor point lies on the text.
enum class TextAlign { TopLeft, BaselineLeft, BaselineRight, TopCenter, BottomCenter };

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual Pen pen() const = 0;
    virtual void setPen(const Pen& pen) = 0;
    virtual void line(int h1, int v1, int h2, int v2) = 0;
    virtual void rectangle(int left, int top, int right, int bottom) = 0;
    // A filled circle inside the box, outlined in `outline`.
    virtual void dot(int left, int top, int right, int bottom, Rgb outline, Rgb fill) = 0;
    virtual void text(int h, int v, const std::string& text, TextAlign align) = 0;
    // A picture by resource number, its top-left corner at (left, top), drawn
    // through its mask: only the picture's own pixels cover what lies below.
    virtual void picture(int left, int top, int picture, int mask) = 0;
};

// Selects a pen for its lifetime and gives the previous one back.
class PenScope {
public:
    PenScope(Canvas& c, const Pen& p) : c_(c), old_(c.pen()) { c_.setPen(p); }
    ~PenScope() { c_.setPen(old_); }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    Canvas& c_;
    Pen old_;
};

} // namespace zemo
