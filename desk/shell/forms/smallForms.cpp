// Splash, about, placeholder, folder set-up and progress forms.
#include "deskForms.h"
#include "formats/textrules.h"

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

// Looks for the named picture in the program folder's graphics subfolder and returns it when the
// file exists and Qt can load it. A missing file, a picture that loads as null, or an exception
// from the path lookup all fall through to the style's standard icon `fallback` taken from `w`.
QIcon graphic(const char* file, QStyle::StandardPixmap fallback, const QWidget* w)
{
    try {
        const std::string path = AppPath() + "graphics\\" + file;
        if (FileExists(path)) {
            QIcon icon(plat::pathToQ(path));
            if (!icon.isNull())
                return icon;
        }
    } catch (const std::exception&) {
    }
    return w->style()->standardIcon(fallback);
}

// Runs `work` under RunGuarded with `source` as the error source and drops RunGuarded's int
// result. The About and Init buttons use it so that an error in their handler goes to the
// program's error handling instead of escaping the click handler.
void guarded(const std::string& source, const std::function<void()>& work)
{
    RunGuarded(source, [&] { work(); return 0; });
}

// Hides `screen` while `work` runs, then shows it again at the place it had. The ShowAgain object
// shows it from its destructor, so the dialog also reappears when `work` throws. The QPointer lets
// it skip that step when `work` destroyed the dialog.
void hiddenWhile(QDialog& screen, const std::function<void()>& work)
{
    QPointer<QDialog> guard(&screen);
    // Back where it stood, not where the window manager would put it.
    const QPoint at = plat::placeOf(&screen);
    // QWidget's own hiding: QDialog's would leave its event loop.
    screen.QWidget::setVisible(false);
    // Holds a reference to `guard` rather than a copy, so it sees the pointer set to null if the
    // dialog is deleted during `work`.
    struct ShowAgain {
        QPointer<QDialog>& s;
        QPoint at;
        ~ShowAgain()
        {
            if (s)
                plat::showAt(s, at);
        }
    } again{guard, at};
    // `again` is destroyed when this call returns or unwinds, and that is the moment the dialog
    // comes back.
    work();
}

namespace {

// The splash and About boxes both show this one text.
const char* const kDisclaimer =
    "This program is provided as is. Check every result before you rely on it.";

// Every child gets an object name because frmMeter later finds its labels by name with findChild.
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

// The pixmap stays null if the path lookup throws or the file does not load, so the label is
// simply empty and the form still builds.
QLabel* logo(QWidget* parent)
{
    auto* l = label("imgLogo", {}, parent);
    QPixmap pm;
    try {
        pm.load(plat::pathToQ(AppPath() + "graphics\\kalmor.png"));
    } catch (const std::exception&) {
    }
    l->setPixmap(pm);
    return l;
}

} // namespace

// ---- frmSplash --------------------------------------------------------------

frmSplash::frmSplash(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // A frameless splash that closes through accept() on any key press, on a mouse press on the
    // frame or any of its labels, or after 20 seconds. accept() makes the caller's exec() return.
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
    // Triples the default point size for the product name, for example 9 pt becomes 27 pt.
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
    // A click lands on the child under the cursor, not on the dialog, so the filter goes on every
    // visible part. eventFilter turns each press into accept().
    for (QWidget* w : {static_cast<QWidget*>(fraSplash), static_cast<QWidget*>(imgLogo),
                       static_cast<QWidget*>(lblProduct), static_cast<QWidget*>(lblPlatform),
                       static_cast<QWidget*>(lblVersion), static_cast<QWidget*>(lblCompany),
                       static_cast<QWidget*>(lblWarning)})
        w->installEventFilter(this);

    tmrSplash = new QTimer(this);
    tmrSplash->setObjectName("tmrSplash");
    tmrSplash->setInterval(20000);
    connect(tmrSplash, &QTimer::timeout, this, [this] {
        // A QTimer repeats by default; stopping it keeps a later timeout from calling accept() a
        // second time.
        tmrSplash->stop();
        accept();
    });
    tmrSplash->start();
}

void frmSplash::keyPressEvent(QKeyEvent*) { accept(); }

// Returns true for mouse presses, so the press ends the splash and goes no further. All other
// events follow QDialog's handling.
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
    // The dialog deletes itself when it closes, so the code that opened it must not use or delete
    // the pointer afterwards.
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
    // Starting the system information program runs under its own error source, so a failure is
    // reported rather than leaving the click handler.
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
    // The text arrives later through setCaption. The minimum width keeps the word-wrapped caption
    // from shrinking into a narrow column.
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

    // Pairs of a drive letter and its folder. `start` is the current drive when it is offered,
    // otherwise the first one.
    const auto drives = desk::InitDrives();
    const char start = desk::InitStartDrive(drives);
    auto driveList = [&](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        for (const auto& [letter, root] : drives) {
            // An entry reads as the lower-case letter, a colon and the folder in brackets. The
            // letter itself, as given, is stored as item data, which cmdOK_Click reads back.
            c->addItem(toQ(std::string(1, textrules::lowerChar(letter)) + ": [" + root + "]"), QChar(letter));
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
    // With no drive offered, OK stays disabled, and only Cancel or closing the window leaves the
    // form.
    cmdOK->setEnabled(!drives.empty());

    connect(cmdOK, &QPushButton::clicked, this, &frmInit::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Closing the window gives up like Cancel, so the INI-error state is set.
    connect(this, &QDialog::rejected, this, [] { desk::InitCancel(); });
}

// Both lists need a selection. The two letters go to InitCreateStructure under the error guard,
// and the form accepts only when that call returns true; otherwise it stays open for another try.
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

// The callers' kinds are the plain layout's, in the same order.
static_assert(static_cast<int>(desk::MeterKind::Move) == frmMeter::Move &&
              static_cast<int>(desk::MeterKind::Copy) == frmMeter::Copy &&
              static_cast<int>(desk::MeterKind::Delete) == frmMeter::Delete &&
              static_cast<int>(desk::MeterKind::Search) == frmMeter::Search);

frmMeter::frmMeter(Kind k, const std::string& dataType, QWidget* parent) : QDialog(parent), kind(k)
{
    // This cast is sound only because of the static_assert above, which makes the two enums share
    // values; for example Copy becomes MeterKind::Copy.
    const desk::MeterKind meterKind = static_cast<desk::MeterKind>(kind);
    const desk::MeterNames names = desk::MeterObjects(meterKind);
    setObjectName(names.form);
    animation = label(names.animation, {}, this);
    // Only the labels of this kind are created. The setters test each member pointer before using
    // it. Title labels are not kept as members; titleSize and applyLayout find them by name.
    if (kind == Move || kind == Copy) {
        label("lblFromTitle", {}, this);
        lblFrom = label("lblFrom", {}, this);
        label("lblToTitle", {}, this);
        lblTo = label("lblTo", {}, this);
    } else if (kind == Delete) {
        label("lblDeleteTitle", {}, this);
        lblDelete = label("lblDelete", {}, this);
    } else {
        lblSearch = label("lblSearch", {}, this);
        lblSearch->setWordWrap(true);
    }
    // A search meter has no bar, so setSteps and setPosition do nothing for it.
    if (kind != Search) {
        progress = new QProgressBar(this);
        progress->setObjectName(names.bar);
        progress->setTextVisible(false);
    }
    // Designed size, used when loading is left early.
    resize(300, 200);
    if (kind == Search)
        setCursor(Qt::WaitCursor);
    // LoadMeterForm gets the dialog itself and picture_, and its result is kept in laidOut_.
    laidOut_ = desk::LoadMeterForm(meterKind, dataType, *this, picture_);
}

// Move and copy meters show both paths, a delete meter shows `from` in its single label, and a
// search meter ignores both.
void frmMeter::setFiles(const std::string& from, const std::string& to)
{
    // Paths: their names as the file system gives them.
    if (lblFrom)
        lblFrom->setText(shownQ(from));
    if (lblTo)
        lblTo->setText(shownQ(to));
    if (lblDelete)
        lblDelete->setText(shownQ(from));
}

void frmMeter::setMessage(const std::string& text)
{
    if (lblSearch)
        lblSearch->setText(toQ(text));
}

// The bar is reset to zero whenever the step count changes. For example, setSteps(40) followed by
// setPosition(10) fills a quarter of the bar.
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

int frmMeter::fontHeight()
{
    return fontMetrics().height();
}

// Returns the empty MeterSize{} when the file does not load as a picture.
desk::MeterSize frmMeter::pictureSize(const std::string& picture)
{
    const QPixmap pm(plat::pathToQ(picture));
    return pm.isNull() ? desk::MeterSize{} : desk::MeterSize{pm.width(), pm.height()};
}

desk::MeterSize frmMeter::titleSize(const std::string& name, const std::string& text)
{
    // A title is as large as the label makes itself for its text.
    QLabel* l = findChild<QLabel*>(toQ(name), Qt::FindDirectChildrenOnly);
    // adjustSize resizes the label to its size hint for the new text, and the width and height are
    // read after that.
    l->setText(toQ(text));
    l->adjustSize();
    return {l->width(), l->height()};
}

// Moves every part to its rectangle from `layout` and sets the caption. Rows marked keepText keep
// the text they already have, such as one set through titleSize or the setters.
void frmMeter::applyLayout(const desk::MeterLayout& layout)
{
    const auto rect = [](const desk::MeterRect& r) { return QRect(r.left, r.top, r.width, r.height); };
    animation->setGeometry(rect(layout.animation));
    setWindowTitle(toQ(layout.caption));
    for (const desk::MeterLabel& row : layout.labels) {
        QLabel* l = findChild<QLabel*>(toQ(row.name), Qt::FindDirectChildrenOnly);
        if (!row.keepText)
            l->setText(toQ(row.text));
        l->setGeometry(rect(row.rect));
    }
    if (progress)
        progress->setGeometry(rect(layout.bar));
    // A fixed size stops the user from resizing the window away from the computed positions.
    setFixedSize(layout.size.width, layout.size.height);
}

// A `.gif` file gets a QMovie owned by the dialog, so it plays while the meter is open. Any other
// file is shown as a still pixmap, and a file that does not load leaves the label empty.
void frmMeter::showPicture(const std::string& picture)
{
    const QString file = plat::pathToQ(picture);
    if (file.endsWith(".gif", Qt::CaseInsensitive)) {
        movie = new QMovie(file, {}, this);
        animation->setMovie(movie);
        movie->start();   // loops as the file says
    } else {
        animation->setPixmap(QPixmap(file));
    }
}

} // namespace deskui
