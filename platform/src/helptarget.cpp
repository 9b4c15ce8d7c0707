/*
 * Turns a help request, or a link inside a help page, into a target: a local page with its anchor,
 * an external URL passed on whole, or a missing page. Requests resolve against the help folder and
 * links against the folder of their page. A local path becomes a page only when toNative converts
 * it and it names an existing file that is not a folder.
 */
#include "kalmor/helptarget.h"
#include "formats/textrules.h"

#include "kalmor/errors.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"

#include <cctype>

namespace plat {

namespace {

// "http", "mailto", "file"... when the text starts with a URL scheme; a drive
// letter ("C:") is not one.
std::string schemeOf(const std::string& s)
{
    const auto colon = s.find(':');
    // A colon at index 0 or 1 is no scheme, so "C:\help" stays a path.
    if (colon == std::string::npos || colon < 2)
        return {};
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Any character outside the scheme set, such as the "#" in "index.html#a:b", means no
        // scheme.
        if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.') || (i == 0 && !std::isalpha(c)))
            return {};
    }
    std::string scheme = s.substr(0, colon);
    for (auto& c : scheme)
        c = textrules::lowerChar(c);
    return scheme;
}

// "%20" and the like in a link's path.
std::string percentDecoded(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only a complete escape decodes, "a%20b" giving "a b"; a stray or short "%" is kept as
        // written.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

HelpTarget pageOrMissing(const std::string& path, const std::string& anchor)
{
    HelpTarget t;
    std::string native;
    // A path toNative rejects (a bad name, an unmapped drive) counts as missing instead of
    // raising.
    try {
        native = toNative(path);
    } catch (const RtError&) {
    }
    if (native.empty() || !exists(native) || isDir(native)) {
        t.kind = HelpTarget::Kind::Missing;
        return t;
    }
    t.kind = HelpTarget::Kind::Page;
    t.file = native;
    t.anchor = anchor;
    return t;
}

void splitAnchor(const std::string& s, std::string& path, std::string& anchor)
{
    const auto hash = s.find('#');
    path = s.substr(0, hash);
    // Splits at the first "#"; without one the anchor is empty.
    anchor = hash == std::string::npos ? std::string() : s.substr(hash + 1);
}

std::string fileUrlPath(const std::string& url)
{
    std::string rest = url.substr(5);   // after "file:"
    if (rest.rfind("//", 0) == 0) {
        rest = rest.substr(2);
        const auto slash = rest.find('/');
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);   // host dropped
    }
    return percentDecoded(rest);
}

} // namespace

HelpTarget resolveHelpRequest(const std::string& page, const std::string& helpFolder)
{
    if (page.empty())
        return {};
    std::string path, anchor;
    splitAnchor(page, path, anchor);
    const std::string scheme = schemeOf(page);
    if (scheme == "file")
        return pageOrMissing(fileUrlPath(path), anchor);
    if (!scheme.empty()) {
        HelpTarget t;
        t.kind = HelpTarget::Kind::External;
        // Other schemes keep the anchor inside the URL.
        t.url = page;
        return t;
    }
    // A bare anchor such as "#home" opens index.html in the help folder.
    if (path.empty())
        return pageOrMissing(helpFolder + "/index.html", anchor);
    if (hasDrive(path) || isNativeAbsolute(path))
        return pageOrMissing(path, anchor);
    return pageOrMissing(helpFolder + "/" + path, anchor);
}

HelpTarget resolveHelpLink(const std::string& fromFile, const std::string& href)
{
    std::string path, anchor;
    splitAnchor(href, path, anchor);
    const std::string scheme = schemeOf(href);
    if (scheme == "file")
        return pageOrMissing(fileUrlPath(path), anchor);
    if (!scheme.empty()) {
        HelpTarget t;
        t.kind = HelpTarget::Kind::External;
        t.url = href;
        return t;
    }
    // A bare anchor stays in the page the link is in.
    if (path.empty())
        return pageOrMissing(fromFile, anchor);
    if (path[0] == '/')
        return pageOrMissing(percentDecoded(path), anchor);
    const auto slash = fromFile.rfind('/');
    // Relative links join the linking page's folder, "." when its name has no "/"; link paths are
    // percent-decoded here and for "/" links, unlike help requests.
    const std::string folder = slash == std::string::npos ? std::string(".") : fromFile.substr(0, slash);
    return pageOrMissing(folder + "/" + percentDecoded(path), anchor);
}

HelpTarget helpSectionPage(const std::string& shownFile, const std::string& helpFolder, const std::string& name)
{
    const auto slash = shownFile.rfind('/');
    if (slash != std::string::npos) {
        // The page's own folder first, then the help folder; neither result carries an anchor.
        HelpTarget own = pageOrMissing(shownFile.substr(0, slash) + "/" + name, {});
        if (own.kind == HelpTarget::Kind::Page)
            return own;
    }
    return pageOrMissing(helpFolder + "/" + name, {});
}

} // namespace plat
