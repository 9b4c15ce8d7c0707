// What the editors' harnesses share: every box answered at once, and one
// input split into the two files an editor reads.
#pragma once

#include "fuzz_support.h"

#include "ErrorHandler.h"

#include "kalmor/ui.h"

#include <string>

namespace fuzz {

// Every box answered at once, as cautiously as the console would.
class QuietUi : public plat::ScriptedUi {
public:
    plat::Answer msgBox(const std::string&, const std::string&, plat::Buttons buttons, plat::Icon, bool) override
    {
        return plat::answersOffered(buttons).back();
    }
    // A question with a chosen default gets it, as Enter would.
    plat::Answer msgBoxDefault(const std::string&, const std::string&, plat::Buttons, plat::Icon,
                               plat::Answer defaultAnswer) override
    {
        return defaultAnswer;
    }
};

// Installs the quiet boxes and writes the input into a fresh folder: the
// bytes before the first NUL as `first`, those after it (when there is a
// NUL) as `second`. Returns the folder with its trailing "/".
inline std::string editorFiles(const uint8_t* data, size_t size, const std::string& first, const std::string& second)
{
    static QuietUi ui;
    plat::setUi(&ui);
    const auto dir = freshScratch();
    SetErrorLogPath((dir / "ERROR.LOG").string());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t cut = bytes.find('\0');
    writeFile(dir / first, bytes.substr(0, cut));
    if (cut != std::string::npos)
        writeFile(dir / second, bytes.substr(cut + 1));
    return dir.string() + "/";
}

} // namespace fuzz
