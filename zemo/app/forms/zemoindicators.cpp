#include "zemoindicators.h"

#include "xkblocks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QWindow>

#include <cstdint>

namespace zemo {

namespace {

void* x11Display()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
        return x11->display();
    return nullptr;
}

} // namespace

zemoModeIndicators::zemoModeIndicators(QStatusBar* bar) : QObject(bar)
{
    xkb_ = std::make_unique<XkbLocks>(x11Display());
    for (const char* text : {"CAPS", "NUM", "SCRL", "OVR"}) {
        auto* l = new QLabel(QString::fromLatin1(text), bar);
        l->setObjectName(QString::fromLatin1(text));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        // As wide as its text, so a change of state never moves the bar.
        l->setFixedWidth(l->fontMetrics().horizontalAdvance(l->text()) + 12);
        bar->addPermanentWidget(l);
        labels_.push_back(l);
    }
    qApp->installEventFilter(this);
    if (xkb_->valid())
        QCoreApplication::instance()->installNativeEventFilter(this);
    refresh();
}

zemoModeIndicators::~zemoModeIndicators()
{
    if (xkb_->valid())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    qApp->removeEventFilter(this);
}

void zemoModeIndicators::refresh()
{
    shown_ = ModeIndicators(xkb_->read(), overwrite_);
    for (size_t i = 0; i < labels_.size() && i < shown_.size(); ++i) {
        // A dark indicator keeps its place and shows its text greyed.
        labels_[i]->setVisible(shown_[i].shown);
        labels_[i]->setEnabled(shown_[i].lit);
    }
}

bool zemoModeIndicators::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A key reaches its window once before it goes to the widgets (and
        // perhaps their parents): counted there, Insert turns the mode once.
        if (qobject_cast<QWindow*>(watched)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Insert && !key->isAutoRepeat() &&
                key->modifiers() == Qt::NoModifier)
                overwrite_ = !overwrite_;
            refresh();
        }
        break;
    case QEvent::ApplicationActivate:
    case QEvent::WindowActivate:
        // The lock keys may have changed while another program had the keyboard.
        refresh();
        break;
    default:
        break;
    }
    return false;
}

bool zemoModeIndicators::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t" || !message)
        return false;
    // The first byte of an X event is its code (the top bit marks one sent
    // by another client).
    const int code = *static_cast<const std::uint8_t*>(message) & 0x7f;
    if (code == xkb_->eventBase())
        refresh();
    return false;
}

} // namespace zemo
