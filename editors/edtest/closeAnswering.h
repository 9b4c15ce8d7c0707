// The editors' tests of a close with changes: the window closed as its
// close box does, with the question answered.
#pragma once

#include "kalmor/ui.h"

#include <QApplication>
#include <QWidget>

#include <string>

namespace edtest {

// The three answers to the question and what each leaves: the file saved,
// the window still open.
struct CloseCase {
    const char* answer;
    bool saved, open;
};
inline constexpr CloseCase kCloseCases[] = {{"Yes", true, false}, {"No", false, false}, {"Cancel", false, true}};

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
