// What a help request opens: a page of the program folder's help\ (with the
// place in it), an address for the system to open, or nothing found. Plain
// C++ so the choice is tested without a display.
#pragma once

#include <string>

namespace plat {

struct HelpTarget {
    enum class Kind { Nothing, External, Page, Missing };
    Kind kind = Kind::Nothing;
    std::string file;     // Page: the page's native path
    std::string anchor;   // Page: the place in it (without '#'), or empty
    std::string url;      // External: the address as asked
};

// A request as the programs make it: a page name under help\ ("index.html",
// "zemo/141.html#x"), a full path (drive or native), or an address with a
// scheme. `helpFolder` is the native help folder of the program folder.
HelpTarget resolveHelpRequest(const std::string& page, const std::string& helpFolder);

// A link met on the page `fromFile` (native path): a relative page, an
// anchor on the same page, a file: address, or any other address.
HelpTarget resolveHelpLink(const std::string& fromFile, const std::string& href);

// The contents or index page (`name`: "index.html", "keywords.html") for
// the page shown: that of the page's own folder (the simulator's pages keep
// theirs in help\zemo\), else that of the help folder.
HelpTarget helpSectionPage(const std::string& shownFile, const std::string& helpFolder, const std::string& name);

} // namespace plat
