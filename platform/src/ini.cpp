#include "kalmor/ini.h"

#include "internal.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"

#include <unordered_set>

namespace plat {

namespace detail {

namespace {

// A quoted value loses its surrounding quotes, as the profile calls do.
std::string unquote(std::string v)
{
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        return v.substr(1, v.size() - 2);
    return v;
}

bool sectionLine(const std::string& line, std::string& name)
{
    std::string t = ltrim(line);
    if (t.empty() || t[0] != '[')
        return false;
    auto close = t.find(']');
    name = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

bool keyLine(const std::string& line, std::string& key, std::string& value)
{
    std::string t = ltrim(line);
    if (t.empty() || t[0] == ';')
        return false;
    auto eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = trim(line.substr(0, eq));
    value = unquote(trim(line.substr(eq + 1)));
    return true;
}

} // namespace

std::vector<IniSection> parseIni(const std::string& bytes)
{
    std::vector<IniSection> out;
    // A byte-order mark before the first line would hide the first section
    // (drives.ini's too).
    for (auto& line : splitLines(withoutBom(bytes))) {
        std::string name, key, value;
        if (sectionLine(line, name))
            out.push_back({name, {}});
        else if (!out.empty() && keyLine(line, key, value))
            out.back().keys.emplace_back(key, value);
    }
    return out;
}

} // namespace detail

namespace {

std::string loadIni(const std::string& native)
{
    try {
        return detail::readWhole(native, native, kLargestIniFile, "INI ");
    } catch (const RtError&) {
        return {};   // a missing or unreadable file reads as empty
    }
}

const detail::IniSection* findSection(const std::vector<detail::IniSection>& secs,
                                      const std::string& section)
{
    for (auto& s : secs)
        if (iequals(s.name, section))
            return &s;
    return nullptr;
}

// Cuts a value at a line end, so a value can never add lines to the file.
std::string oneLine(const std::string& v)
{
    return v.substr(0, v.find_first_of("\r\n"));
}

} // namespace

std::string iniPath(const std::string& file)
{
    if (file.find_first_of("\\/") == std::string::npos && !hasDrive(file))
        return toNative(windowsDirNative() + "/" + file);
    return toNative(file);
}

std::string iniProblem(const std::string& file)
{
    std::string native;
    try {
        native = iniPath(file);
        if (detail::nativeIsDir(native))
            return "a folder, not a file to read";
        (void)detail::readWhole(native, native, kLargestIniFile, "INI ");
        return {};
    } catch (const RtError& e) {
        if (e.number() == ErrFileNotFound)
            return {};
        // The reason alone: the caller names the file.
        const std::string prefix = "file " + native + ": ";
        const std::string& d = e.description();
        return d.compare(0, prefix.size(), prefix) == 0 ? d.substr(prefix.size()) : d;
    }
}

std::string iniRead(const std::string& file, const std::string& section,
                    const std::string& key, size_t maxChars)
{
    try {
        auto secs = detail::parseIni(loadIni(iniPath(file)));
        if (auto* s = findSection(secs, section))
            for (auto& [k, v] : s->keys)
                if (iequals(k, key))
                    return v.substr(0, std::min(maxChars, v.find('\0')));
    } catch (const RtError&) {
    }
    return {};
}

namespace {

// Sets one key in the lines of a file: in place when it exists, else after
// the last line of its section, else in a new section at the end.
void setValue(std::vector<std::string>& lines, const std::string& section, const std::string& key,
              const std::string& value)
{
    std::string val = oneLine(value);
    std::string newLine = trim(oneLine(key)) + "=" + val;
    bool inSection = false, done = false;
    size_t lastInSection = 0;   // index after the section's last non-blank line
    bool found = false;
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string name;
        if (detail::sectionLine(lines[i], name)) {
            if (inSection)
                break;   // end of the first matching section
            inSection = iequals(name, section) && !found;
            if (inSection) {
                found = true;
                lastInSection = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        std::string k, v;
        if (detail::keyLine(lines[i], k, v) && iequals(k, key)) {
            auto eq = lines[i].find('=');
            lines[i] = lines[i].substr(0, eq) + "=" + val;   // keeps the key as written
            done = true;
        } else if (!trim(lines[i]).empty()) {
            lastInSection = i + 1;
        }
    }
    if (!done) {
        if (found) {
            lines.insert(lines.begin() + long(lastInSection), newLine);
        } else {
            lines.push_back("[" + trim(oneLine(section)) + "]");
            lines.push_back(newLine);
        }
    }
}

} // namespace

bool iniWrite(const std::string& file, const std::string& section,
              const std::string& key, const std::string& value)
{
    return iniWriteAll(file, {{section, key, value}});
}

bool iniWriteAll(const std::string& file, const std::vector<IniValue>& values, int* error, std::string* said)
{
    std::string native;
    try {
        native = iniPath(file);
        // Programs of the suite share the INI files: one read-change-write at
        // a time, so no program's change is lost to another's.
        FolderLock lock(native);
        // Only a missing file starts empty: a file that is there but cannot
        // be read would otherwise be replaced by the keys written now. A
        // link another user could have planted is refused: the new file
        // would hold its target's lines.
        FileToRewrite file = detail::readToRewrite(native, detail::shownName(native), kLargestIniFile, "INI ");
        std::string old = std::move(file.bytes), bom;
        // A byte-order mark stays where it was, before the first line;
        // several are one.
        if (old.compare(0, 3, detail::kBom) == 0) {
            bom = detail::kBom;
            old = detail::withoutBom(std::move(old));
        }
        auto lines = detail::splitLines(old);
        for (const IniValue& v : values)
            setValue(lines, v.section, v.key, v.value);
        std::string bytes = bom;
        for (auto& l : lines)
            bytes += l + "\r\n";
        rewriteFile(native, file, bytes);
        return true;
    } catch (const RtError& e) {
        if (error)
            *error = e.number();
        // The words say which file, whatever the failure: a number's bare
        // description gains the file's name.
        if (said)
            *said = e.description() != errorDescription(e.number()) && !e.description().empty()
                        ? e.description()
                        : "file " + (native.empty() ? file : detail::shownName(native)) +
                              ": not written: " + errorDescription(e.number());
        return false;
    }
}

std::vector<std::pair<std::string, std::string>> iniSection(const std::string& file,
                                                            const std::string& section)
{
    try {
        auto secs = detail::parseIni(loadIni(iniPath(file)));
        if (auto* s = findSection(secs, section))
            return s->keys;
    } catch (const RtError&) {
    }
    return {};
}

std::vector<std::string> iniSectionNames(const std::string& file)
{
    std::vector<std::string> names;
    try {
        std::unordered_set<std::string> seen;
        for (auto& s : detail::parseIni(loadIni(iniPath(file))))
            if (seen.insert(upper(s.name)).second)
                names.push_back(s.name);
    } catch (const RtError&) {
    }
    return names;
}

} // namespace plat
