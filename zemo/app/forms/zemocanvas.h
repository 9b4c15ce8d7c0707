// The document's canvas over a QPainter, and the program's pictures and
// cursors kept in its resources.
#pragma once

#include "zemo/canvas.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>

namespace zemo {

// A picture of the program's resources by number (button faces, object
// symbols, the status strip, the icon); a null pixmap for an unknown one.
QPixmap ZemoPixmap(int id);
// A cursor of the program's resources by number.
QCursor ZemoCursor(int id);

class QtCanvas : public Canvas {
public:
    explicit QtCanvas(QPainter& painter);
    Pen pen() const override { return pen_; }
    void setPen(const Pen& pen) override;
    void line(int h1, int v1, int h2, int v2) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void dot(int left, int top, int right, int bottom, Rgb outline, Rgb fill) override;
    void text(int h, int v, const std::string& text, TextAlign align) override;
    // The symbols carry their own transparency: the mask is not needed.
    void picture(int left, int top, int picture, int mask) override;

private:
    QPainter& p_;
    Pen pen_;
};

} // namespace zemo
