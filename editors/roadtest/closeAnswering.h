// The editors' tests of a close with changes: the window closed as its
// close box does, with the question answered.
#pragma once

#include "kalmor/ui.h"

#include <QApplication>
#include <QWidget>

#include <string>

namespace edtest {

// Closes `window`, answering the question with `answer` ("" when none is
// expected) and, when `saved`, the save's own box with OK; returns how many
// questions were asked.
inline size_t closeAnswering(QWidget& window, plat::ScriptedUi& ui, const std::string& answer, bool saved)
{
    ui.shown.clear();
    ui.script.clear();
    if (!answer.empty())
        ui.script.push_back(answer);
    if (saved)
        ui.script.push_back("OK");
    window.close();
    QApplication::processEvents();
    return ui.count("msgbox", "Save changes to");
}

} // namespace edtest
