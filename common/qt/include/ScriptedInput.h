// The user's keys and clicks from a script, for tests that start a program
// with windows in a process of their own: the boxes it shows answer from
// $KALMOR_UI_SCRIPT, its windows take their input from $KALMOR_KEY_SCRIPT.
//
// One step a line; widgets are named by their object names (the forms name
// their controls), cells in grid numbering (row 0 and column 0 are the
// headers; "0 0" is the top-left corner):
//   focus NAME               give NAME the focus
//   click NAME               a left click in the middle of NAME
//   dblclick GRID ROW COL    a double-click on a cell or a header of a table
//   select GRID ROW COL      make a cell of a table current
//   type TEXT                the characters of TEXT, one key each
//   key KEY                  one key by its name ("Return", "Up", "Escape")
// A line that cannot be carried out ends the program with status 3, so a
// test never goes on from a state it did not mean.
#pragma once

#include <QString>

#include <string>
#include <vector>

class QTableView;
class QWidget;

namespace scriptedinput {

// Runs the steps of $KALMOR_KEY_SCRIPT, if set, once the event loop starts.
void startFromEnvironment();

// Runs steps now (tests in the same process); false names the bad step in `error`.
bool run(const std::vector<std::string>& steps, std::string* error = nullptr);

// The single events, for tests in the same process.
void doubleClickCell(QTableView* grid, int row, int col);
void clickWidget(QWidget* widget);
void typeText(const QString& text);
void pressKey(int key, const QString& text = {});

} // namespace scriptedinput
