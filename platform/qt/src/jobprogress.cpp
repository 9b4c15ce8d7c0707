#include "kalmor/jobprogress.h"

#include "kalmor/qtplat.h"

#include <QProgressDialog>

namespace plat {

JobProgress::JobProgress(QWidget* parent, const std::string& title, const std::string& label, int total,
                         int showAfterMs)
    : dialog_(std::make_unique<QProgressDialog>(toQ(label), QStringLiteral("Cancel"), 0, total, parent))
{
    dialog_->setObjectName(QStringLiteral("jobProgress"));
    dialog_->setWindowTitle(toQ(title));
    // Modal to its window: the job's window takes no other command while
    // it runs, and the dialog's Cancel is heard at each step.
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(showAfterMs);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
}

JobProgress::~JobProgress()
{
    dialog_->close();
}

bool JobProgress::step(int done)
{
    dialog_->setValue(done);
    return !dialog_->wasCanceled();
}

bool JobProgress::stopped() const
{
    return dialog_->wasCanceled();
}

} // namespace plat
