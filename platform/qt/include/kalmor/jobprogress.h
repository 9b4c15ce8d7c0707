// A long job's progress with a Cancel button, over the window that started
// it: a print of many pages can be stopped between two pages.
#pragma once

#include <memory>
#include <string>

class QProgressDialog;
class QWidget;

namespace plat {

class JobProgress {
public:
    // `total` steps; the dialog comes up after `showAfterMs` (0: at the
    // first step), so a short job shows none.
    JobProgress(QWidget* parent, const std::string& title, const std::string& label, int total, int showAfterMs);
    ~JobProgress();
    JobProgress(const JobProgress&) = delete;
    JobProgress& operator=(const JobProgress&) = delete;

    // `done` steps are done; false once the user asked to stop. The
    // window's events are handled here, so Cancel is heard.
    bool step(int done);
    bool stopped() const;

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace plat
