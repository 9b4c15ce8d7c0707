/*
 * Helpers for placing text in fixed columns, checking the input path given on the command line,
 * splitting paths and asking to save before a close. The two placement helpers both go through
 * textrules::placeApart. CheckArgument and MayClose talk to the user through plat::ui() message
 * boxes and return whether the caller may go on.
 */
#include "basEditor.h"

#include "basGeneral.h"

#include "formats/textrules.h"
#include "kalmor/ui.h"

void PlaceAt(std::string& line, int column, const std::string& text)
{
    textrules::placeApart(line, column, text);
}

void PlaceEndingAt(std::string& line, int lastColumn, const std::string& text)
{
    // Starts the text so its last character lands on lastColumn: "abc" ending at column 10 starts
    // at 10 - 3 + 1 = 8.
    PlaceAt(line, lastColumn - static_cast<int>(text.size()) + 1, text);
}

std::string RightAlign(const std::string& text, int width)
{
    if (static_cast<int>(text.size()) >= width)
        return text;
    // Pads on the left only; a text at or past the width comes back whole, never cut: "42" at
    // width 5 gives "   42".
    return std::string(width - text.size(), ' ') + text;
}

bool CheckArgument(const std::string& InputPath)
{
    if (InputPath.empty()) {
        plat::ui().msgBox("No command line argument passed.  Can not continue.", "No Argument Passed",
                          plat::Buttons::OK, plat::Icon::Critical);
        return false;
    }
    if (!FileExists(InputPath)) {
        plat::ui().msgBox("Input file " + InputPath + " does not exist.  Cannot continue.", "Input File Not Found",
                          plat::Buttons::OK, plat::Icon::Exclamation);
        return false;
    }
    return true;
}

std::string CommandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i)
        line += (i > 1 ? " " : "") + std::string(argv[i]);
    return line;
}

void SplitInputPath(const std::string& path, std::string& folder, std::string& fileName)
{
    // Any "\" makes it a drive-form path, which SplitPath cuts at its last "\".
    if (path.find('\\') != std::string::npos) {
        SplitPath(path, folder, fileName);
        return;
    }
    // A native path: the same cut at its last "/".
    const size_t cut = path.rfind('/');
    // Without a "/" the folder is empty and the whole path is the name; "/a/b.txt" gives "/a/" and
    // "b.txt".
    folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    fileName = cut == std::string::npos ? path : path.substr(cut + 1);
}

bool MayClose(bool changed, const std::string& document, const std::function<bool()>& save)
{
    if (!changed)
        return true;
    switch (plat::ui().msgBox("Save changes to " + document + "?", "Unsaved Changes", plat::Buttons::YesNoCancel,
                              plat::Icon::Question)) {
    case plat::Answer::Yes:
        return save();
    case plat::Answer::No:
        return true;
    default:
        return false;   // Cancel, or the box closed: nothing is lost
    }
}
