// The simulator's one command table: for each command id its menu text,
// status-bar hint, whether a help page answers it from its menu item, its
// tool and what answers it. Menus, tool bar, hints, menu help and dispatch
// all read it; a command is added here, with its id in zemo/commandids.h.
#pragma once

#include "zemo/commandids.h"

#include <optional>
#include <vector>

namespace zemo {

// The cursors of the tools (the window holds their resources).
enum class ToolCursor { Arrow, Point, Theo, SBar, Direct, Dist, DirDis, Height };

struct Tool {
    int gMode;
    ToolCursor cursor;
    bool measuring;
};

// What a command does; the window that carries it out dispatches on this,
// never on the id.
enum class Handler {
    FileNew,
    FileOpen,
    FileClose,
    Save,
    SaveAs,
    Import,
    Export,
    Print,
    PrintSetup,
    Exit,
    Cut,
    SettingsDialog,
    LayoutSwitch,
    BarSwitch,
    Tool,
    Update,
    Calculate,
    Cascade,
    Tile,
    ArrangeIcons,
    HelpContents,
    HelpUsing,
    HelpAbout,
    HelpDisclaim,
};

struct Command {
    int id;
    const char* menu;         // the item's text in the document's menu bar
    const char* hint;         // nullptr: none
    bool menuHelp;            // a help page answers it from a highlighted menu item
    std::optional<Tool> tool; // the tool a tool command chooses
    Handler handler;
};

const std::vector<Command>& Commands();
// The entry of `id`, or nullptr for an id that is no command.
const Command* CommandOf(int id);

} // namespace zemo
