// The suite's message and input boxes wide enough for the window manager to
// show their titles whole, whatever short text they carry.
#include "CutTexts.h"
#include "QtTestApp.h"

#include "kalmor/qtplat.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The texts `show` leaves cut in the box it opens, the box closed after.
std::vector<std::string> cutInBox(const std::function<void()>& show)
{
    std::vector<std::string> cut{"no box was shown"};
    QTimer::singleShot(0, [&cut] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            cut = cuttexts::CutTexts(box);
            box->reject();
        }
    });
    show();
    return cut;
}

TEST(BoxTitles, AMessageBoxIsAsWideAsItsTitle)
{
    struct Case { const char* title; const char* text; plat::Icon icon; } cases[] = {
        {"Update Complete", "Update complete", plat::Icon::None},
        {"Input File Creation", "Input file completed", plat::Icon::Information},
        {"Bias Saved", "Update of bias values completed.", plat::Icon::None},
    };
    plat::QtUi ui;
    for (const Case& c : cases)
        EXPECT_EQ(cutInBox([&] { ui.msgBox(c.text, c.title, plat::Buttons::OK, c.icon); }),
                  std::vector<std::string>{})
            << c.title;
}

TEST(BoxTitles, AnInputBoxIsAsWideAsItsTitle)
{
    plat::QtUi ui;
    EXPECT_EQ(cutInBox([&] { ui.inputBox("Enter TARN input file name", "Enter Input File Name", "NET"); }),
              std::vector<std::string>{});
}

} // namespace
