// The frame's mode indicators CAPS, NUM, SCRL and OVR at the right of the
// status bar. What they show is decided by zemo/applogic.h (ModeIndicators);
// this reads the lock keys from the X server's keyboard extension whenever
// the keyboard's state may have changed, and keeps the overwrite mode that
// Insert turns.
#pragma once

#include "zemo/applogic.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <memory>
#include <vector>

class QLabel;
class QStatusBar;

namespace zemo {

class XkbLocks;

class zemoModeIndicators : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit zemoModeIndicators(QStatusBar* bar);
    ~zemoModeIndicators() override;

    // The overwrite mode of the program, turned by each press of Insert.
    bool overwrite() const { return overwrite_; }
    // What the four indicators show now, left to right.
    const std::vector<ModeIndicator>& shown() const { return shown_; }
    QLabel* label(int i) const { return labels_.at(static_cast<size_t>(i)); }
    // Reads the lock keys again and shows them.
    void refresh();

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    std::unique_ptr<XkbLocks> xkb_;
    std::vector<QLabel*> labels_;
    std::vector<ModeIndicator> shown_;
    bool overwrite_ = false;
};

} // namespace zemo
