// Splash, about, placeholder, folder set-up and progress forms.
#include "deskForms.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/paths.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QMovie>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cctype>

namespace deskui {

QIcon graphic(const char* file, QStyle::StandardPixmap fallback, const QWidget* w)
{
    try {
        const std::string path = AppPath() + "graphics\\" + file;
        if (FileExists(path)) {
            QIcon icon(toQ(plat::toNative(path)));
            if (!icon.isNull())
                return icon;
        }
    } catch (const std::exception&) {
    }
    return w->style()->standardIcon(fallback);
}

void guarded(const std::string& source, const std::function<void()>& work)
{
    RunGuarded(source, [&] { work(); return 0; });
}

void hiddenWhile(QDialog& screen, const std::function<void()>& work)
{
    QPointer<QDialog> guard(&screen);
    // QWidget's own hiding: QDialog's would leave its event loop.
    screen.QWidget::setVisible(false);
    struct ShowAgain {
        QPointer<QDialog>& s;
        ~ShowAgain()
        {
            if (s)
                s->show();
        }
    } again{guard};
    work();
}

namespace {

const char* const kDisclaimer =
    "This program is provided as is. Check every result before you rely on it.";

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QLabel* logo(QWidget* parent)
{
    auto* l = label("imgLogo", {}, parent);
    QPixmap pm;
    try {
        pm.load(toQ(plat::toNative(AppPath() + "graphics\\kalmor.png")));
    } catch (const std::exception&) {
    }
    l->setPixmap(pm);
    return l;
}

} // namespace

// ---- frmSplash --------------------------------------------------------------

frmSplash::frmSplash(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("frmSplash");
    auto* outer = new QVBoxLayout(this);
    fraSplash = new QFrame(this);
    fraSplash->setObjectName("fraSplash");
    fraSplash->setFrameStyle(QFrame::Box | QFrame::Raised);
    outer->addWidget(fraSplash);
    auto* grid = new QHBoxLayout(fraSplash);
    imgLogo = logo(fraSplash);
    grid->addWidget(imgLogo, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    grid->addLayout(texts);
    lblProduct = label("lblProduct", "KALMOR", fraSplash);
    QFont big = lblProduct->font();
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    lblProduct->setFont(big);
    lblPlatform = label("lblPlatform", "32-bit Windows Platform", fraSplash);
    lblVersion = label("lblVersion", toQ(desk::VersionText()), fraSplash);
    lblCompany = label("lblCompany", "The Kalmor project", fraSplash);
    lblWarning = label("lblWarning", kDisclaimer, fraSplash);
    lblWarning->setWordWrap(true);
    for (QLabel* l : {lblProduct, lblPlatform, lblVersion, lblCompany, lblWarning})
        texts->addWidget(l);
    for (QWidget* w : {static_cast<QWidget*>(fraSplash), static_cast<QWidget*>(imgLogo),
                       static_cast<QWidget*>(lblProduct), static_cast<QWidget*>(lblPlatform),
                       static_cast<QWidget*>(lblVersion), static_cast<QWidget*>(lblCompany),
                       static_cast<QWidget*>(lblWarning)})
        w->installEventFilter(this);

    tmrSplash = new QTimer(this);
    tmrSplash->setObjectName("tmrSplash");
    tmrSplash->setInterval(20000);
    connect(tmrSplash, &QTimer::timeout, this, [this] {
        tmrSplash->stop();
        accept();
    });
    tmrSplash->start();
}

void frmSplash::keyPressEvent(QKeyEvent*) { accept(); }

bool frmSplash::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        accept();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---- frmAbout ---------------------------------------------------------------

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAbout");
    setWindowTitle("About KALMOR for Windows");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QHBoxLayout(this);
    imgLogo = logo(this);
    grid->addWidget(imgLogo, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    grid->addLayout(texts);
    lblTitle = label("lblTitle", "KALMOR for Windows", this);
    lblVersion = label("lblVersion", toQ(desk::VersionText()), this);
    lblAppDescrip = label("lblAppDescrip", desk::kAppDescription, this);
    lblAppDescrip->setWordWrap(true);
    lblDisclaimer = label("lblDisclaimer", kDisclaimer, this);
    lblDisclaimer->setWordWrap(true);
    for (QLabel* l : {lblTitle, lblVersion, lblAppDescrip, lblDisclaimer})
        texts->addWidget(l);
    auto* buttons = new QHBoxLayout;
    cmdOK = button("cmdOK", "OK Continue", this);
    cmdSysInfo = button("cmdSysInfo", "System Information", this);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    texts->addLayout(buttons);
    setMinimumWidth(460);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this,
            [] { guarded("frmAbout-cmdSysInfo", desk::StartSysInfo); });
}

// ---- frmConstruct -----------------------------------------------------------

frmConstruct::frmConstruct(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmConstruct");
    setWindowTitle("Archive Subsystem");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(logo(this), 0, Qt::AlignTop);
    lblCaption = label("lblCaption", {}, this);
    lblCaption->setWordWrap(true);
    lblCaption->setMinimumWidth(300);
    row->addWidget(lblCaption, 1);
    v->addLayout(row);
    cmdHome = button("cmdHome", "OK - Continue", this);
    v->addWidget(cmdHome, 0, Qt::AlignRight);
    connect(cmdHome, &QPushButton::clicked, this, &QDialog::accept);
}

void frmConstruct::setCaption(const std::string& text)
{
    lblCaption->setText(toQ(text));
}

// ---- frmInit ----------------------------------------------------------------

frmInit::frmInit(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmInit");
    setWindowTitle("Initialization of KalmorDesk Directory Structure");
    auto* v = new QVBoxLayout(this);
    lblDescription = label("lblDescription", desk::kInitDescription, this);
    lblDescription->setWordWrap(true);
    v->addWidget(lblDescription);

    const auto drives = desk::InitDrives();
    const char start = desk::InitStartDrive(drives);
    auto driveList = [&](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        for (const auto& [letter, root] : drives) {
            c->addItem(toQ(std::string(1, static_cast<char>(std::tolower(letter))) + ": [" + root + "]"),
                       QChar(letter));
            if (letter == start)
                c->setCurrentIndex(c->count() - 1);
        }
        return c;
    };
    drvMain = driveList("drvMain");
    lblMain = label("lblMain", "Drive for data storage.  Can be network drive.", this);
    drvLocal = driveList("drvLocal");
    lblLocal = label("lblLocal", "Local directory for temp files and data returns.", this);
    for (auto [list, text] : {std::pair{drvMain, lblMain}, std::pair{drvLocal, lblLocal}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(list);
        row->addWidget(text, 1);
        v->addLayout(row);
    }
    auto* buttons = new QHBoxLayout;
    cmdOK = button("cmdOK", "OK", this);
    cmdCancel = button("cmdCancel", "Cancel", this);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    v->addLayout(buttons);
    setMinimumWidth(520);
    cmdOK->setDefault(true);
    cmdOK->setEnabled(!drives.empty());

    connect(cmdOK, &QPushButton::clicked, this, &frmInit::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Closing the window gives up like Cancel, so the INI-error state is set.
    connect(this, &QDialog::rejected, this, [] { desk::InitCancel(); });
}

void frmInit::cmdOK_Click()
{
    if (drvMain->currentIndex() < 0 || drvLocal->currentIndex() < 0)
        return;
    const char data = drvMain->currentData().toChar().toLatin1();
    const char local = drvLocal->currentData().toChar().toLatin1();
    bool done = false;
    guarded("frmInit-cmdOK", [&] { done = desk::InitCreateStructure(data, local); });
    if (done)
        accept();
}

// ---- progress dialogs ---------------------------------------------------------

frmMeter::frmMeter(Kind k, const std::string& dataType, QWidget* parent) : QDialog(parent), kind(k)
{
    static const char* const names[] = {"frmMoveMeter", "frmCopyMeter", "frmDeleteMeter", "frmSearch"};
    static const char* const anis[] = {"aniMoveMeter", "aniCopyMeter", "aniDeleteMeter", "aniSearch"};
    static const char* const bars[] = {"pbrMoveMeter", "prbCopyMeter", "prbDeleteMeter", ""};
    setObjectName(names[kind]);
    animation = label(anis[kind], {}, this);
    if (kind == Move || kind == Copy) {
        lblFromTitle = label("lblFromTitle", {}, this);
        lblFrom = label("lblFrom", {}, this);
        lblToTitle = label("lblToTitle", {}, this);
        lblTo = label("lblTo", {}, this);
    } else if (kind == Delete) {
        lblDeleteTitle = label("lblDeleteTitle", {}, this);
        lblDelete = label("lblDelete", {}, this);
    } else {
        lblSearch = label("lblSearch", {}, this);
        lblSearch->setWordWrap(true);
    }
    if (kind != Search) {
        progress = new QProgressBar(this);
        progress->setObjectName(bars[kind]);
        progress->setTextVisible(false);
    }
    // Designed size, used when loading is left early.
    resize(300, 200);
    LoadForm(dataType);
}

void frmMeter::setFiles(const std::string& from, const std::string& to)
{
    if (lblFrom)
        lblFrom->setText(toQ(from));
    if (lblTo)
        lblTo->setText(toQ(to));
    if (lblDelete)
        lblDelete->setText(toQ(from));
}

void frmMeter::setMessage(const std::string& text)
{
    if (lblSearch)
        lblSearch->setText(toQ(text));
}

void frmMeter::setSteps(int count)
{
    if (progress) {
        progress->setRange(0, count);
        progress->setValue(0);
    }
}

void frmMeter::setPosition(int position)
{
    if (progress)
        progress->setValue(position);
}

void frmMeter::SetMetrics()
{
    margin_ = 5;
    lineHeight_ = static_cast<int>(1.5 * fontMetrics().height() + 0.5);
}

void frmMeter::LoadForm(const std::string& dataType)
{
    const std::string source = objectName().toStdString() + "-LoadForm";
    if (kind == Search)
        setCursor(Qt::WaitCursor);
    SetMetrics();
    const std::string clip = kind == Delete ? desk::DeleteClip()
                           : kind == Search ? desk::SearchClip()
                                            : desk::CopyClip(dataType);
    if (Step(source, [&] { picture = desk::OpenClip(clip); }) == StepOutcome::Leave)
        return;
    if (Step(objectName().toStdString() + "-Init", [&] { Init(); }) == StepOutcome::Leave)
        return;
    if (!picture.empty()) {
        const QString file = toQ(plat::toNative(picture));
        if (file.endsWith(".gif", Qt::CaseInsensitive)) {
            movie = new QMovie(file, {}, this);
            animation->setMovie(movie);
            movie->start();   // loops as the file says
        } else {
            animation->setPixmap(QPixmap(file));
        }
    }
}

void frmMeter::Init()
{
    const int m = margin_, h = lineHeight_;
    QSize ani(80, 50);
    if (!picture.empty()) {
        QPixmap pm(toQ(plat::toNative(picture)));
        if (!pm.isNull())
            ani = pm.size();
    }
    animation->setGeometry(m, m, ani.width(), ani.height());
    const int innerWidth = ani.width() + 2 * m;
    const int rowWidth = innerWidth - 2 * m;
    int y = m + ani.height() + m;
    auto place = [&](QLabel* l, const QString& text, bool title) {
        if (!text.isNull())
            l->setText(text);
        if (title) {
            l->adjustSize();
            l->move(m, y);
        } else {
            l->setGeometry(m, y, rowWidth, h);
        }
        y += l->height() + m;
    };
    switch (kind) {
    case Move:
    case Copy:
        setWindowTitle(kind == Copy ? "Uploading File" : "");
        place(lblFromTitle, "From", true);
        place(lblFrom, {}, false);
        place(lblToTitle, "To", true);
        place(lblTo, {}, false);
        break;
    case Delete:
        setWindowTitle("Deleting 999 Files");
        place(lblDeleteTitle, "Deleting ...", true);
        place(lblDelete, " ", false);
        break;
    case Search:
        setWindowTitle("Searching ...");
        lblSearch->setGeometry(m, y, rowWidth, 2 * h);
        y += 2 * h + m;
        break;
    }
    if (progress) {
        progress->setGeometry(m, y, rowWidth, 2 * h / 3);
        y += progress->height() + m;
    }
    setFixedSize(innerWidth, y);
    laidOut = true;
}

} // namespace deskui
