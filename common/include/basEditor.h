// What the small editors share: their start-up checks and how they place
// fields at columns of the text files they write.
//
// Placing fields:  A field placed at column n starts there, the line filled with
// blanks up to it; a field that would touch the text before it, or that the
// line has already passed, gets one blank in front instead, so every field
// stays a blank-separated token of its own for the readers.
#pragma once

#include <functional>
#include <string>

void PlaceAt(std::string& line, int column, const std::string& text);
// The same for a field right-aligned to end at `lastColumn`.
void PlaceEndingAt(std::string& line, int lastColumn, const std::string& text);
// `text` right-aligned in `width` characters; a longer text is kept whole.
std::string RightAlign(const std::string& text, int width);

// Main's checks of the command line, with their boxes ("No Argument Passed",
// "Input File Not Found"); true when the editor may open.
bool CheckArgument(const std::string& InputPath);
// The command line as one path: the arguments joined by blanks, as a shell
// splits a path with blanks.
std::string CommandLine(int argc, char** argv);
// Splits an input path at its last "\" (or, for a native path, "/") into
// the folder, with its separator, and the file name.
void SplitInputPath(const std::string& path, std::string& folder, std::string& fileName);

// An editor's window closed by the window manager or Exit while it holds
// changes not saved asks "Save changes to DOCUMENT?" (Yes saves, No drops
// them, Cancel keeps the window open), as a desktop program does. True when
// the window may close: nothing changed, the changes dropped, or `save`
// succeeded; `save` gives false after its own box.
bool MayClose(bool changed, const std::string& document, const std::function<bool()>& save);
