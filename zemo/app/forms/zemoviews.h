// The simulator's view windows: the MDI child frame, the three graphic views
// and the text view. What they show and how they scroll is computed by
// zemo/views.h; these windows only hand it their sizes and a painter.
#pragma once

#include "zemo/editing/mouse.h"
#include "zemo/printout.h"
#include "zemo/views.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QMdiSubWindow>

#include <functional>
#include <optional>
#include <vector>

namespace zemo {

class zemoClientWindow;

// The step of a scroll bar's action (QAbstractSlider::SliderAction); Other
// for a move of its thumb.
ScrollCode ScrollCodeOf(int sliderAction);

// A view's frame: created minimised; its close box only minimises it.
class zemoMDIChild : public QMdiSubWindow {
    Q_OBJECT
public:
    zemoMDIChild(const QString& title, QWidget* client);

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The base of the views: scroll bars driven by the views' arithmetic, and
// a resize by the user marking the document changed.
class ZemoScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ZemoScrollView(zemoClientWindow& owner);
    virtual void CalcScrollBars() = 0;
    zemoMDIClient& doc() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Carries out what a mouse event decided, apart from the confinement
    // and the dialog, which only the graphic views have.
    void applyMouseEffects(const editing::MouseEffects& fx);
    // One scroll step of a bar; the bar's position may be overridden here.
    virtual void scrollStep(Qt::Orientation o, ScrollCode code) = 0;
    int cxV() const;
    int cyH() const;

    zemoClientWindow& owner_;
    bool calculating_ = false;

private:
    void onAction(Qt::Orientation o, int action);

    QSize lastSize_;
};

// What the mouse draws in place (selection highlights, source marks, new
// observation lines) between two full repaints. Qt draws only when a window
// paints, so the view keeps these drawings and paints them over the
// document's picture until the document asks for a full repaint.
class ViewOverlay : public Canvas {
public:
    Pen pen() const override { return pen_; }
    void setPen(const Pen& pen) override;
    void line(int h1, int v1, int h2, int v2) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void dot(int left, int top, int right, int bottom, Rgb outline, Rgb fill) override;
    void text(int h, int v, const std::string& text, TextAlign align) override;
    void picture(int left, int top, int picture, int mask) override;

    // Draws everything kept, in order, on `dc`.
    void replay(Canvas& dc) const;
    void clear();
    bool empty() const { return ops_.empty(); }

private:
    std::vector<std::function<void(Canvas&)>> ops_;
    Pen pen_;
};

class TZEMOWindow : public ZemoScrollView {
    Q_OBJECT
public:
    TZEMOWindow(zemoClientWindow& owner, int view);
    void CalcScrollBars() override;
    const int view;
    // The part of the drawing the window shows: its scroll position and
    // client size.
    ShownPart shownPart() const;

    // What the mouse drew since the last full repaint.
    ViewOverlay& overlay() { return overlay_; }
    editing::ViewMouse& mouse() { return mouse_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollStep(Qt::Orientation o, ScrollCode code) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    editing::MouseInput input(const QMouseEvent& event);
    // The overlays of the graphic views that are shown (not minimised).
    editing::ViewCanvases canvases() const;
    void apply(const editing::MouseEffects& fx);
    // The graphic views repainted, with what was drawn in place.
    void repaintOverlays();

    editing::ViewMouse mouse_;
    ViewOverlay overlay_;
    // The drawing area the pointer is kept in during a drag (client pixels).
    std::optional<editing::Rect> confine_;
};

class TTextWindow : public ZemoScrollView {
    Q_OBJECT
public:
    explicit TTextWindow(zemoClientWindow& owner);
    void CalcScrollBars() override;
    // After a listing was loaded: first line, range of the listing, repaint.
    void ListingLoaded();
    int thumbPos() const;
    int lineLength() const { return lineLength_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollStep(Qt::Orientation o, ScrollCode code) override;
    // A tool holding the mouse here cannot use the click: the tool ends.
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The width of 80 average characters, 0 without a listing.
    void measureLineLength();

    QFont font_;
    int lineLength_ = 0;
};

} // namespace zemo
