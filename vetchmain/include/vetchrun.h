// The run of the transformation program as its window drives it: the input
// path from the command line or the open dialog, the names derived from it,
// the report written whole or not at all, and the menu commands.
#pragma once

#include <string>

namespace vetch {

constexpr int kIdmExit = 16385;   // File > Exit
constexpr int kIdmAbout = 20;     // Help > About

// What the run needs of its window.
class Frame {
public:
    virtual ~Frame() = default;
    // The status text; the status bar is shown and the window repainted at once.
    virtual void setStatus(const std::string& text) = 0;
    virtual void writeScrollLine(const std::string& text) = 0;
};

enum class RunEnd { Complete, Stopped };

// The scrolling text's lines naming the point file's line that stopped a
// run (" line 2 of D:\T\NET1.INU is faulty") and the report's path
// (" report written to D:\T\NET1.VTR"), written after every run that
// reached its files.
std::string FaultyLineText(const std::string& file, int line);
std::string ReportWrittenText(const std::string& report);
// A point file's line the run read on but the user should know of
// (" line 3 of D:\T\NET1.INU: not a real:1O00.0").
std::string FileNoteText(const std::string& file, int line, const std::string& text);

// Everything before the message loop: one whole run. `cmdln` is the
// command-line tail (a drive-form or native path, never cut), empty for the
// open dialog.
RunEnd rwMain(const std::string& cmdln, Frame& frame);

// A menu command: true when handled here, false when the window acts itself
// (Exit ends the program).
bool rwControl(int command);

// The command-line tail: the arguments joined by blanks, without trailing blanks.
std::string commandLineTail(int argc, char** argv);

} // namespace vetch
