#include "kalmor/helpwindow.h"

#include "kalmor/helptarget.h"
#include "kalmor/qtplat.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace plat {

namespace {
QString fileQ(const std::string& native) { return QString::fromLocal8Bit(native.data(), static_cast<qsizetype>(native.size())); }
std::string fileS(const QString& native) { return native.toLocal8Bit().toStdString(); }
} // namespace

HelpWindow::HelpWindow(const std::string& helpFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), helpFolder_(helpFolder)
{
    setObjectName("helpWindow");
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
    QFile css(fileQ(helpFolder_ + "/help.css"));
    if (css.open(QIODevice::ReadOnly))
        browser_->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {contents, index, back_, forward_})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(760, 640);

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

void HelpWindow::showPage(const std::string& file, const std::string& anchor)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(fileQ(file)).absoluteFilePath());
    if (!anchor.empty())
        url.setFragment(toQ(anchor));
    browser_->setSource(url);
    show();
    raise();
    activateWindow();
}

std::string HelpWindow::currentFile() const
{
    return fileS(browser_->source().toLocalFile());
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
