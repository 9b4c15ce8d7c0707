#include "ReductionForm.h"

#include "kalmor/format.h"
#include "kalmor/qtplat.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QMovie>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace red {

ReductionForm::ReductionForm(const FormKind& kind)
    : kind_(kind),
      animation_(new QLabel(this)),
      lblProcessingTitle_(new QLabel(this)),
      lblProcessing_(new QLabel(this)),
      bar_(new QProgressBar(this))
{
    setObjectName(QString::fromStdString(kind.name));
    setWindowTitle(QString::fromStdString(kind.caption));
    animation_->setFrameShape(QFrame::StyledPanel);
    animation_->setAlignment(Qt::AlignCenter);
    bar_->setTextVisible(false);
    // An index without entries of the program's kind has nothing to count:
    // the bar then stays empty instead of showing a busy indicator.
    bar_->setRange(0, 1);
    bar_->setValue(0);
}

void ReductionForm::loadAndShow()
{
    LoadProgressForm(kind_, ClipPath(kind_), *this);
    // Its boxes come up over it: both over the window the program was
    // started from (alone: the screen's middle), not where the window
    // manager puts a program's first window.
    plat::placeWindow(this);
    show();
}

void ReductionForm::setMaximum(int maximum)
{
    bar_->setRange(0, maximum > 0 ? maximum : 1);
}

void ReductionForm::setValue(int value)
{
    bar_->setValue(value);
}

void ReductionForm::setProcessing(const std::string& caption)
{
    lblProcessing_->setText(QString::fromStdString(plat::latin1ToUtf8(caption)));
    lblProcessing_->adjustSize();
}

ScreenMetrics ReductionForm::metrics()
{
    ScreenMetrics m;
    const double dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const double dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    m.twipsPerPixelX = 1440.0 / dpiX;
    m.twipsPerPixelY = 1440.0 / dpiY;
    m.letterHeight = QFontMetrics(font()).boundingRect(QStringLiteral("W")).height() * m.twipsPerPixelY;
    m.borderWidth = 0;   // the window manager draws the frame outside the inner size
    m.borderHeight = 0;
    metrics_ = m;
    return m;
}

void ReductionForm::openAnimation(const std::string& nativePath)
{
    // The toolkit plays no AVI; the clip's GIF twin beside it is shown instead.
    const QString gif = plat::fileNameToQ(nativePath.substr(0, nativePath.size() - 4) + ".gif");
    if (!nativePath.ends_with(".avi") || !QFileInfo::exists(gif))
        return;
    movie_ = new QMovie(gif, {}, this);
    animation_->setMovie(movie_);
}

int ReductionForm::px(int twips, bool horizontal) const
{
    const double t = horizontal ? metrics_.twipsPerPixelX : metrics_.twipsPerPixelY;
    return static_cast<int>(twips / t + 0.5);
}

void ReductionForm::applyLayout(const ProgressLayout& l, const std::string& caption)
{
    layout_ = l;
    setFixedSize(px(l.innerWidth, true), px(l.innerHeight, false));
    animation_->setGeometry(px(l.animLeft, true), px(l.animTop, false), px(l.animWidth, true),
                            px(l.animHeight, false));
    setWindowTitle(QString::fromStdString(caption));
    lblProcessingTitle_->setText(QStringLiteral("Processing :"));
    lblProcessingTitle_->adjustSize();
    lblProcessingTitle_->move(px(l.titleLeft, true), px(l.titleTop, false));
    lblProcessing_->setText(QStringLiteral(" "));
    lblProcessing_->adjustSize();
    lblProcessing_->move(px(l.processingLeft, true), px(l.processingTop, false));
    bar_->setGeometry(px(l.barLeft, true), px(l.barTop, false), px(l.W, true), px(l.BH, false));
}

void ReductionForm::startAnimation()
{
    if (movie_)
        movie_->start();   // loops as the file says
}

} // namespace red
