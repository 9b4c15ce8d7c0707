#include "zemoviews.h"

#include "editdialogs.h"
#include "zemo/applogic.h"
#include "zemocanvas.h"
#include "zemocommands.h"
#include "zemoframe.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace zemo {

zemoMDIChild::zemoMDIChild(const QString& title, QWidget* client)
{
    setWidget(client);
    setWindowTitle(title);
    setWindowIcon(QIcon(ZemoPixmap(kIconMain)));
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void zemoMDIChild::closeEvent(QCloseEvent* event)
{
    // A view lives as long as its document: closing it makes it an icon.
    event->ignore();
    showMinimized();
}

ZemoScrollView::ZemoScrollView(zemoClientWindow& owner) : owner_(owner)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setRange(0, 0);
        // The view moves when the thumb is let go, not while it is dragged.
        bar->setTracking(false);
        connect(bar, &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    }
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int a) { onAction(Qt::Horizontal, a); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int a) { onAction(Qt::Vertical, a); });
}

zemoMDIClient& ZemoScrollView::doc() const { return owner_.doc; }

int ZemoScrollView::cxV() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }
int ZemoScrollView::cyH() const { return cxV(); }

ScrollCode ScrollCodeOf(int sliderAction)
{
    switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollCode::LineUp;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollCode::LineDown;
    case QAbstractSlider::SliderPageStepSub: return ScrollCode::PageUp;
    case QAbstractSlider::SliderPageStepAdd: return ScrollCode::PageDown;
    default: return ScrollCode::Other;
    }
}

void ZemoScrollView::onAction(Qt::Orientation o, int action)
{
    if (action == QAbstractSlider::SliderMove)
        return;   // the drag ends at its thumb position
    scrollStep(o, ScrollCodeOf(action));
}

void ZemoScrollView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (calculating_)
        return;
    CalcScrollBars();
    viewport()->update();
    // The view's own size, not its client's: a scroll bar coming or going
    // (a listing loaded) is not the user's resize.
    if (owner_.viewsSettled && size() != lastSize_)
        doc().bFileDirty = true;
    lastSize_ = size();
}

void ZemoScrollView::applyMouseEffects(const editing::MouseEffects& fx)
{
    zemoCommands& commands = *owner_.commands;
    if (fx.release)
        owner_.releaseViewCapture();
    if (fx.capture)
        viewport()->grabMouse();
    if (fx.cursor)
        commands.setActiveCursor(*fx.cursor);
    if (fx.status)
        commands.StatBarMessage(*fx.status);
    if (fx.statusSelect)
        commands.StatBarSelect(*fx.statusSelect);
    if (fx.pointer)
        commands.StatBarDebug(*fx.pointer);
    if (fx.ellipsesGreyed)
        owner_.ellipsesGreyed = true;
    // Cut follows the selection (a status message forgets it), Ellipses
    // the flag: both as the menus and the tool bar show them after every
    // command.
    if (fx.cutEnabled || fx.status || fx.ellipsesGreyed)
        owner_.frame().updateCommandEnabling();
    if (fx.checkViewItems)
        owner_.checkViewItems();
    if (fx.redraw != editing::Redraw::None)
        owner_.UpdateViews();
    if (fx.calculate) {
        // Sent to the document window as its menu would.
        owner_.EvCommand(cmCalculate);
        owner_.frame().updateCommandEnabling();
    }
}

// --- Graphic views

void ViewOverlay::setPen(const Pen& pen)
{
    pen_ = pen;
    ops_.push_back([pen](Canvas& dc) { dc.setPen(pen); });
}

void ViewOverlay::line(int h1, int v1, int h2, int v2)
{
    ops_.push_back([=](Canvas& dc) { dc.line(h1, v1, h2, v2); });
}

void ViewOverlay::rectangle(int left, int top, int right, int bottom)
{
    ops_.push_back([=](Canvas& dc) { dc.rectangle(left, top, right, bottom); });
}

void ViewOverlay::dot(int left, int top, int right, int bottom, Rgb outline, Rgb fill)
{
    ops_.push_back([=](Canvas& dc) { dc.dot(left, top, right, bottom, outline, fill); });
}

void ViewOverlay::text(int h, int v, const std::string& text, TextAlign align)
{
    ops_.push_back([=](Canvas& dc) { dc.text(h, v, text, align); });
}

void ViewOverlay::picture(int left, int top, int picture, int mask)
{
    ops_.push_back([=](Canvas& dc) { dc.picture(left, top, picture, mask); });
}

void ViewOverlay::replay(Canvas& dc) const
{
    const PenScope keep(dc, Pen{});
    for (const auto& op : ops_)
        op(dc);
}

void ViewOverlay::clear()
{
    ops_.clear();
    pen_ = Pen{};
}

TZEMOWindow::TZEMOWindow(zemoClientWindow& owner, int v)
    : ZemoScrollView(owner), view(v), mouse_(owner.doc, v)
{
    // The pointer box follows the pointer, not only a drag.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(pal);
}

void TZEMOWindow::CalcScrollBars()
{
    calculating_ = true;
    QScrollBar* hb = horizontalScrollBar();
    QScrollBar* vb = verticalScrollBar();
    const ScrollRanges r = zemo::CalcScrollBars(doc(), view, viewport()->width(), viewport()->height(),
                                                cxV(), cyH(), hb->minimum() == hb->maximum(),
                                                vb->minimum() == vb->maximum());
    hb->setRange(0, std::max(r.h, 0));
    vb->setRange(0, std::max(r.v, 0));
    calculating_ = false;
}

ShownPart TZEMOWindow::shownPart() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(), viewport()->height()};
}

void TZEMOWindow::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    QtCanvas canvas(p);
    PaintView(canvas, doc(), view);
    overlay_.replay(canvas);
}

editing::MouseInput TZEMOWindow::input(const QMouseEvent& event)
{
    // The position is read against the client size and scroll position of
    // this moment.
    mouse_.SetClient(viewport()->width(), viewport()->height(), horizontalScrollBar()->value(),
                     verticalScrollBar()->value());
    const QPoint at = event.position().toPoint();
    const Qt::KeyboardModifiers keys = event.modifiers();
    return {at.x(), at.y(), keys.testFlag(Qt::ShiftModifier), keys.testFlag(Qt::ControlModifier)};
}

editing::ViewCanvases TZEMOWindow::canvases() const
{
    editing::ViewCanvases views{};
    for (int v = 0; v < 3; ++v)
        if (owner_.child[v] && !owner_.child[v]->isMinimized())
            views[static_cast<size_t>(v)] = &owner_.graphicView(v)->overlay_;
    return views;
}

void TZEMOWindow::apply(const editing::MouseEffects& fx)
{
    if (fx.unconfine)
        confine_.reset();
    if (fx.confine)
        confine_ = *fx.confine;
    applyMouseEffects(fx);
    if (fx.dialog != 0) {
        const bool ok = editing::RunEditDialog(this, doc(), fx.dialog);
        apply(mouse_.DialogClosed(ok, canvases()));
        // The selection was drawn in place in every view; its dialog closed,
        // OK or not, each view shows the document again without it.
        owner_.UpdateViews();
    }
}

void TZEMOWindow::repaintOverlays()
{
    for (int v = 0; v < 3; ++v)
        if (TZEMOWindow* w = owner_.graphicView(v))
            w->viewport()->update();
}

void TZEMOWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const editing::MouseInput in = input(*event);
    if (doc().gMode == editing::modeSelect) {
        // The press takes the old highlight off before it draws the new
        // one; a repaint from the document does the same.
        for (int v = 0; v < 3; ++v)
            if (TZEMOWindow* w = owner_.graphicView(v))
                w->overlay_.clear();
    }
    const editing::MouseEffects fx = mouse_.EvLButtonDown(in, canvases());
    repaintOverlays();
    apply(fx);
}

void TZEMOWindow::mouseMoveEvent(QMouseEvent* event)
{
    const editing::MouseInput in = input(*event);
    const bool dragging = mouse_.gDragFlag == 1 && doc().gMode == editing::modeSelect;
    if (dragging && confine_ && !editing::PtInRect(*confine_, in.x, in.y) &&
        !QGuiApplication::platformName().startsWith("wayland")) {
        // The object stops at the edge of the drawing area; so does the
        // pointer where the platform lets a program move it.
        const QPoint back(std::clamp(in.x, confine_->left, std::max(confine_->left, confine_->right - 1)),
                          std::clamp(in.y, confine_->top, std::max(confine_->top, confine_->bottom - 1)));
        QCursor::setPos(viewport()->mapToGlobal(back));
    }
    apply(mouse_.EvMouseMove(in, canvases()));
}

void TZEMOWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const editing::MouseInput in = input(*event);
    // The pointer is free once the button is up, whatever the mode now.
    confine_.reset();
    apply(mouse_.EvLButtonUp(in, canvases()));
}

void TZEMOWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A tool's second click is a click of its own; only the selection
    // opens dialogs.
    if (doc().gMode != editing::modeSelect) {
        mousePressEvent(event);
        return;
    }
    const editing::MouseInput in = input(*event);
    const editing::MouseEffects fx = mouse_.EvLButtonDblClk(in, canvases());
    repaintOverlays();
    apply(fx);
}

void TZEMOWindow::scrollStep(Qt::Orientation o, ScrollCode code)
{
    QScrollBar* bar = o == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    const int client = o == Qt::Horizontal ? viewport()->width() : viewport()->height();
    const int origin = ScrollOrigin(-bar->value(), code, client, bar->sliderPosition());
    bar->setSliderPosition(-origin);
}

// --- Text view

TTextWindow::TTextWindow(zemoClientWindow& owner) : ZemoScrollView(owner)
{
    font_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font_.setPixelSize(10);
    viewport()->setFont(font_);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    const QFontMetrics fm(font_);
    doc().lineHeight = fm.height() + fm.leading();
    measureLineLength();
}

void TTextWindow::measureLineLength()
{
    lineLength_ = doc().maxLines != 0 ? 80 * QFontMetrics(font_).averageCharWidth() : 0;
}

int TTextWindow::thumbPos() const { return verticalScrollBar()->value(); }

void TTextWindow::CalcScrollBars()
{
    calculating_ = true;
    QScrollBar* hb = horizontalScrollBar();
    QScrollBar* vb = verticalScrollBar();
    const TextScroll t = CalcTextScrollBars(doc(), lineLength_, viewport()->width(),
                                            viewport()->height(), cxV(), cyH(), vb->value(),
                                            vb->minimum() == vb->maximum());
    hb->setRange(0, std::max(t.ranges.h, 0));
    vb->setRange(0, std::max(t.ranges.v, 0));
    vb->setValue(t.thumbPos);
    calculating_ = false;
}

void TTextWindow::ListingLoaded()
{
    // The views are made before the project's listing is loaded: measured
    // only when the window was made, its lines could never be scrolled across.
    measureLineLength();
    calculating_ = true;
    verticalScrollBar()->setRange(0, std::max(doc().maxLines - doc().winLines, 0));
    verticalScrollBar()->setValue(0);
    calculating_ = false;
    viewport()->update();
}

void TTextWindow::paintEvent(QPaintEvent*)
{
    if (!doc().bValFile) {
        calculating_ = true;
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
        calculating_ = false;
    }
    QPainter p(viewport());
    p.setFont(font_);
    QtCanvas canvas(p);
    PaintTextView(canvas, doc(), thumbPos(), -horizontalScrollBar()->value());
}

void TTextWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || QWidget::mouseGrabber() != viewport())
        return;
    applyMouseEffects(editing::ToolClickElsewhere(doc()));
}

void TTextWindow::scrollStep(Qt::Orientation o, ScrollCode code)
{
    QScrollBar* bar = o == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    if (o == Qt::Horizontal) {
        const int origin = ScrollOrigin(-bar->value(), code, viewport()->width(), bar->sliderPosition());
        bar->setSliderPosition(-origin);
    } else {
        bar->setSliderPosition(TextVScroll(doc(), bar->value(), code, bar->sliderPosition(), bar->maximum()));
    }
}

} // namespace zemo
