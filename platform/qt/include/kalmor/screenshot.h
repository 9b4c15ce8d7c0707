// Documentation screenshots: a window's contents under a plain title bar
// with its caption, as an offscreen grab has no window frame.
#pragma once

#include "kalmor/ui.h"

#include <string>

class QWidget;

namespace plat {

bool saveFramedShot(QWidget& w, const std::string& file);

// The start of a screenshot tool, "TOOL SAMPLE_HOME OUT_DIR": the two
// folders, and the sample tree's Windows folder made the system's, before
// the QApplication is made. False, after the usage line, on other arguments.
bool sampleTreeArgs(int argc, char** argv, const char* tool, std::string& home, std::string& out);

// Held while a screenshot tool draws: nothing may ask anything (a box
// would throw), and the drives are those of the sample tree.
class ScreenshotSession {
public:
    ScreenshotSession();
    // What was shown while it held (a help page, a printout).
    const ScriptedUi& ui() const { return ui_; }

private:
    ScriptedUi ui_;
    ScopedUi scoped_{&ui_};
};

} // namespace plat
