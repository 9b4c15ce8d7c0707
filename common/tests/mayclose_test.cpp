// An editor's window closed with changes not saved: the question and what
// each answer leaves.
#include "basEditor.h"

#include "kalmor/ui.h"

#include <gtest/gtest.h>

TEST(common_MayClose, AsksOnlyWithChangesAndClosesOnlyWhenNothingIsLost)
{
    // Each case gives the change flag and the scripted answer, then the expected result and save
    // count. An empty answer means no message box may appear, so the script is left empty and any
    // box shown would break the count check.
    struct Case {
        const char* what;
        bool changed;
        const char* answer;   // "" no box expected
        bool saveSucceeds;
        bool mayClose;
        int saves;
    };
    const Case cases[] = {
        {"nothing changed: no question", false, "", true, true, 0},
        {"Yes saves, then closes", true, "Yes", true, true, 1},
        {"Yes with a save that fails stays open", true, "Yes", false, false, 1},
        {"No drops the changes", true, "No", true, true, 0},
        {"Cancel stays open", true, "Cancel", true, false, 0},
    };
    for (const Case& c : cases) {
        // A new scripted UI is installed for each case, so the boxes shown and the answers used in
        // one case never reach the next.
        plat::ScriptedUi ui;
        plat::ScopedUi scope(&ui);
        if (*c.answer)
            ui.script = {c.answer};
        int saves = 0;
        // The save callback counts its calls and returns the case's outcome. With Yes and a
        // failing save, exactly one save runs and the window still may not close.
        const bool may = MayClose(c.changed, "BIAS.STR", [&] {
            ++saves;
            return c.saveSucceeds;
        });
        EXPECT_EQ(may, c.mayClose) << c.what;
        EXPECT_EQ(saves, c.saves) << c.what;
        // ASSERT rather than EXPECT, so shown[0] below is only read when exactly one box appeared.
        ASSERT_EQ(ui.count("msgbox"), *c.answer ? 1u : 0u) << c.what;
        if (*c.answer) {
            EXPECT_EQ(ui.shown[0].text, "Save changes to BIAS.STR?") << c.what;
            EXPECT_EQ(ui.shown[0].title, "Unsaved Changes") << c.what;
            // The box must offer Yes, No and Cancel, the three answers the cases script.
            EXPECT_NE(ui.shown[0].detail.find("YesNoCancel"), std::string::npos) << ui.shown[0].detail;
        }
    }
}
