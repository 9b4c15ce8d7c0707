// The progress window of a reduction program: a thin Qt form over the
// layout and load handler of reduction/progress.h.
#pragma once

#include "reduction/frame.h"
#include "reduction/progress.h"

#include <QWidget>

class QLabel;
class QMovie;
class QProgressBar;

namespace red {

class ReductionForm : public QWidget, public Progress, private ProgressFormHost {
    Q_OBJECT
public:
    explicit ReductionForm(const FormKind& kind);

    // Loads (runs the load handler) and shows without waiting.
    void loadAndShow();

    void setMaximum(int maximum) override;
    void setValue(int value) override;
    void setProcessing(const std::string& caption) override;

private:
    ScreenMetrics metrics() override;
    void openAnimation(const std::string& nativePath) override;
    void applyLayout(const ProgressLayout& layout, const std::string& caption) override;
    void startAnimation() override;
    int px(int twips, bool horizontal) const;

    FormKind kind_;
    QLabel* animation_;
    QLabel* lblProcessingTitle_;
    QLabel* lblProcessing_;
    QProgressBar* bar_;
    QMovie* movie_ = nullptr;
    ProgressLayout layout_;
    ScreenMetrics metrics_;
};

} // namespace red
