#include "zemocanvas.h"

#include "kalmor/qtplat.h"

#include <QHash>

static void initZemoResources() { Q_INIT_RESOURCE(zemo); }

namespace zemo {

namespace {

QColor qColour(Rgb c) { return QColor(c.r, c.g, c.b); }

Qt::PenStyle qStyle(PenStyle s)
{
    switch (s) {
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

} // namespace

QPixmap ZemoPixmap(int id)
{
    static bool loaded = (initZemoResources(), true);
    (void)loaded;
    static QHash<int, QPixmap> cache;
    auto it = cache.find(id);
    if (it == cache.end())
        it = cache.insert(id, QPixmap(QString(":/zemo/%1.png").arg(id)));
    return *it;
}

QCursor ZemoCursor(int id)
{
    // The hourglass is held by its middle, the others by the arrow's tip.
    const int hot = id == 24014 ? 14 : 0;
    return QCursor(ZemoPixmap(id), hot, hot);
}

QtCanvas::QtCanvas(QPainter& painter) : p_(painter)
{
    p_.setBrush(Qt::NoBrush);
    setPen(pen_);
}

void QtCanvas::setPen(const Pen& pen)
{
    pen_ = pen;
    QPen q(qColour(pen.colour));
    q.setWidth(1);
    // One device pixel also on a page picture drawn shrunk (the preview).
    q.setCosmetic(true);
    q.setStyle(qStyle(pen.style));
    p_.setPen(q);
}

void QtCanvas::line(int h1, int v1, int h2, int v2) { p_.drawLine(h1, v1, h2, v2); }

void QtCanvas::rectangle(int left, int top, int right, int bottom)
{
    // Like the classic rectangle, the outline ends one pixel inside the right
    // and bottom coordinates (a one-pixel pen draws width + 1 columns).
    p_.drawRect(left, top, right - 1 - left, bottom - 1 - top);
}

void QtCanvas::dot(int left, int top, int right, int bottom, Rgb outline, Rgb fill)
{
    const QPen old = p_.pen();
    const QBrush oldBrush = p_.brush();
    p_.setPen(qColour(outline));
    p_.setBrush(qColour(fill));
    p_.drawEllipse(left, top, right - 1 - left, bottom - 1 - top);
    p_.setPen(old);
    p_.setBrush(oldBrush);
}

void QtCanvas::text(int h, int v, const std::string& text, TextAlign align)
{
    // The listing the text view paints is one byte a character, with the
    // names of folders as the file system gives them.
    const QString s = plat::shownQ(text);
    const QFontMetrics fm = p_.fontMetrics();
    const int w = fm.horizontalAdvance(s);
    const QPen old = p_.pen();
    p_.setPen(Qt::black);
    switch (align) {
    case TextAlign::TopLeft: p_.drawText(h, v + fm.ascent(), s); break;
    case TextAlign::BaselineLeft: p_.drawText(h, v, s); break;
    case TextAlign::BaselineRight: p_.drawText(h - w, v, s); break;
    case TextAlign::TopCenter: p_.drawText(h - w / 2, v + fm.ascent(), s); break;
    case TextAlign::BottomCenter: p_.drawText(h - w / 2, v - fm.descent(), s); break;
    }
    p_.setPen(old);
}

void QtCanvas::picture(int left, int top, int picture, int)
{
    p_.drawPixmap(left, top, ZemoPixmap(picture));
}

} // namespace zemo
