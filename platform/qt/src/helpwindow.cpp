#include "kalmor/helpwindow.h"

#include "kalmor/helppages.h"
#include "kalmor/helptarget.h"
#include "kalmor/qtplat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace plat {

namespace {
// The window's size where the screen has room, and the narrowest it is made
// to stand beside the window it came from.
constexpr int kWidth = 760, kHeight = 640, kMinWidth = 480;
} // namespace

// The window manager's border is known only once a window is shown: then
// the window is moved (and shortened) to lie whole on its screen's free area.
// A watcher of its own, holding its own state, so nothing of the window's
// class is touched while the window goes.
class KeepWhole : public QObject {
public:
    explicit KeepWhole(QWidget* w) : QObject(w), w_(w) { w->installEventFilter(this); }
    // Watches for a few seconds once the border is known: the window
    // manager may frame and place the window in more than one step, and on
    // a loaded machine the border may come seconds after the placing.
    void arm()
    {
        armed_ = true;
        since_.invalidate();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (!armed_ || watched != w_ || !w_->isVisible() ||
            !(type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) ||
            w_->frameGeometry() == w_->geometry())
            return false;
        if (!since_.isValid()) {
            since_.start();
        } else if (since_.elapsed() > 3000) {
            armed_ = false;
            return false;
        }
        const QScreen* s = w_->screen() ? w_->screen() : QApplication::primaryScreen();
        if (!s)
            return false;
        const QRect area = s->availableGeometry();
        QRect frame = w_->frameGeometry();
        if (frame.height() > area.height()) {
            w_->resize(w_->width(), w_->height() - (frame.height() - area.height()));
            frame.setHeight(area.height());
        }
        const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
        const int y = std::clamp(frame.y(), area.top(), area.bottom() + 1 - frame.height());
        if (QPoint(x, y) != frame.topLeft())
            w_->move(x, y);
        return false;
    }

private:
    QWidget* w_;
    bool armed_ = false;
    QElapsedTimer since_;
};

HelpWindow::HelpWindow(const std::string& helpFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), helpFolder_(helpFolder)
{
    setObjectName("helpWindow");
    // Help open on its own keeps no program running once its screens close.
    setAttribute(Qt::WA_QuitOnClose, false);
    keepWhole_ = new KeepWhole(this);
    setWindowTitle("Help");
    auto* contents = new QPushButton("&Contents");
    contents->setObjectName("helpContents");
    auto* index = new QPushButton("&Index");
    index->setObjectName("helpIndex");
    back_ = new QPushButton("&Back");
    back_->setObjectName("helpBack");
    forward_ = new QPushButton("&Forward");
    forward_->setObjectName("helpForward");
    back_->setEnabled(false);
    forward_->setEnabled(false);

    browser_ = new QTextBrowser;
    browser_->setObjectName("helpBrowser");
    // Links are ours to follow: pages in this window, other addresses to the system.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    // The pages' look, also where the browser does not follow their <link>.
    QFile css(fileNameToQ(helpFolder_ + "/help.css"));
    if (css.open(QIODevice::ReadOnly))
        browser_->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {contents, index, back_, forward_})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(kWidth, kHeight);

    connect(contents, &QPushButton::clicked, this, [this] { showNamed("index.html"); });
    connect(index, &QPushButton::clicked, this, [this] { showNamed("keywords.html"); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
    });
}

void HelpWindow::showPage(const std::string& file, const std::string& anchor, QWidget* from)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(fileNameToQ(file)).absoluteFilePath());
    if (!anchor.empty())
        url.setFragment(toQ(anchor));
    browser_->setSource(url);
    QWidget* owner = from ? from->window() : nullptr;
    if (owner == this)
        owner = nullptr;
    const bool wasShown = isVisible();
    const bool newOwner = owner && owner != parentWidget();
    if (newOwner)
        belongTo(owner);
    // Beside the window help was asked in; asked again there, it stays where
    // the user put it.
    if (owner && (newOwner || !wasShown)) {
        const QScreen* screen = owner->screen() ? owner->screen() : QApplication::primaryScreen();
        const QRect of = owner->frameGeometry();
        const QSize frame = owner->frameGeometry().size() - owner->size();   // the window manager's border
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const HelpRect at =
            placeBeside({of.x(), of.y(), of.width(), of.height()}, kWidth + frame.width(), kHeight + frame.height(),
                        {area.x(), area.y(), area.width(), area.height()}, kMinWidth + frame.width());
        resize(at.width - frame.width(), at.height - frame.height());
        move(at.x, at.y);
        keepWhole_->arm();   // again once its own border is known
    }
    show();
    raise();
    activateWindow();
}

void HelpWindow::belongTo(QWidget* owner)
{
    if (QWidget* old = parentWidget())
        old->removeEventFilter(this);
    const QPoint at = pos();
    const bool shown = isVisible();
    setParent(owner, Qt::Window);
    setAttribute(Qt::WA_QuitOnClose, false);
    if (owner)
        owner->installEventFilter(this);
    if (shown) {
        move(at);
        show();
    }
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The window help was asked in closes: the help stays with the window
    // that window belongs to (a box's screen), else it closes with it; either
    // way it is not deleted with it.
    if (watched == parentWidget() && event->type() == QEvent::Hide) {
        QWidget* closing = parentWidget();
        QWidget* next = closing->parentWidget() ? closing->parentWidget()->window() : nullptr;
        if (!next)
            hide();
        belongTo(next);
    }
    return false;
}

std::string HelpWindow::currentFile() const
{
    return fileNameFromQ(browser_->source().toLocalFile());
}

void HelpWindow::showNamed(const char* name)
{
    const HelpTarget t = helpSectionPage(currentFile(), helpFolder_, name);
    if (t.kind == HelpTarget::Kind::Page)
        showPage(t.file, t.anchor);
    else
        QMessageBox::information(this, "Help", toQ(std::string("The help page ") + name + " cannot be found."));
}

void HelpWindow::follow(const QUrl& link)
{
    const std::string href = fromQ(link.toString());
    const HelpTarget t = resolveHelpLink(currentFile(), href);
    switch (t.kind) {
    case HelpTarget::Kind::Page:
        showPage(t.file, t.anchor);
        break;
    case HelpTarget::Kind::External:
        QDesktopServices::openUrl(link);
        break;
    default:
        QMessageBox::information(this, "Help", toQ("The help page " + href + " cannot be found."));
        break;
    }
}

HelpWindow* HelpWindow::instance(const std::string& helpFolder)
{
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow(helpFolder);
        // Gone with the program's event loop, before the application object.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window.data(), &QObject::deleteLater);
    }
    return window.data();
}

} // namespace plat
