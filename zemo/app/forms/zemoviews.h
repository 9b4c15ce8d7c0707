// The simulator's view windows: the MDI child frame, the three graphic views
// and the text view. What they show and how they scroll is computed by
// zemo/views.h; these windows only hand it their sizes and a painter.
#pragma once

#include "zemo/views.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QMdiSubWindow>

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
    // One scroll step of a bar; the bar's position may be overridden here.
    virtual void scrollStep(Qt::Orientation o, ScrollCode code) = 0;
    int cxV() const;
    int cyH() const;

    zemoClientWindow& owner_;
    bool calculating_ = false;

private:
    void onAction(Qt::Orientation o, int action);
};

class TZEMOWindow : public ZemoScrollView {
    Q_OBJECT
public:
    TZEMOWindow(zemoClientWindow& owner, int view);
    void CalcScrollBars() override;
    const int view;

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollStep(Qt::Orientation o, ScrollCode code) override;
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

private:
    // The width of 80 average characters, 0 without a listing.
    void measureLineLength();

    QFont font_;
    int lineLength_ = 0;
};

} // namespace zemo
