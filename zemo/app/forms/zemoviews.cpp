#include "zemoviews.h"

#include "zemo/applogic.h"
#include "zemocanvas.h"
#include "zemoframe.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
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
    if (owner_.viewsSettled)
        doc().bFileDirty = true;
}

// --- Graphic views

TZEMOWindow::TZEMOWindow(zemoClientWindow& owner, int v) : ZemoScrollView(owner), view(v)
{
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

void TZEMOWindow::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    QtCanvas canvas(p);
    PaintView(canvas, doc(), view);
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
