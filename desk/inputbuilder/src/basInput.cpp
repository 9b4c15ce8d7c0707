// The builder screen's tree, its user database list, the start folder of
// the folder choosers and the date check of reduced-data folders.
#include "inputBuilder.h"

#include "DataTree.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/paths.h"
#include "kalmor/process.h"

#include "formats/textrules.h"

#include <algorithm>

namespace desk {

// ---- InputTree ---------------------------------------------------------------

bool InputTree::hasKey(const std::string& key) const
{
    // Root, type names and folder names share one key space, so a folder can take the name of
    // neither a type nor another folder.
    if (key == kRoot)
        return true;
    for (const auto& t : types_) {
        if (t.name == key)
            return true;
        if (std::find(t.folders.begin(), t.folders.end(), key) != t.folders.end())
            return true;
    }
    return false;
}

bool InputTree::isFolder(const std::string& key) const
{
    for (const auto& t : types_)
        if (std::find(t.folders.begin(), t.folders.end(), key) != t.folders.end())
            return true;
    return false;
}

// Any clash with an existing key throws ErrKeyAlreadyUsed.
void InputTree::addType(const std::string& name)
{
    if (hasKey(name))
        throw plat::RtError(plat::ErrKeyAlreadyUsed, "Key is not unique in collection: " + name);
    types_.push_back({name, {}});
}

// The type must exist before the folder is checked for uniqueness, so an unknown type gives
// ErrElementNotFound even for a duplicate folder.
void InputTree::addFolder(const std::string& type, const std::string& folder)
{
    auto it = std::find_if(types_.begin(), types_.end(), [&](const TypeNode& t) { return t.name == type; });
    if (it == types_.end())
        throw plat::RtError(ErrElementNotFound, "Element not found: " + type);
    if (hasKey(folder))
        throw plat::RtError(plat::ErrKeyAlreadyUsed, "Key is not unique in collection: " + folder);
    it->folders.push_back(folder);
}

// Only the first match across all types is removed; returns false when no type has the folder.
bool InputTree::removeFolder(const std::string& folder)
{
    for (auto& t : types_) {
        auto it = std::find(t.folders.begin(), t.folders.end(), folder);
        if (it != t.folders.end()) {
            t.folders.erase(it);
            return true;
        }
    }
    return false;
}

namespace {

// Gives null when no type has the name.
InputTree::TypeNode* nodeOf(const InputTree& tree, const std::string& name)
{
    for (const auto& t : tree.types())
        if (t.name == name)
            return const_cast<InputTree::TypeNode*>(&t);
    return nullptr;
}

} // namespace

// Fills two parallel 1-based lists, one row per folder with its type's name beside it. Types
// follow the order of types and folders follow tree order; a type missing from the tree adds
// nothing. Returns the number of rows.
size_t ListTreeFolders(const InputTree& tree, size_t count, const std::vector<InputTypeRec>& types,
                       std::vector<std::string>& typeNames, std::vector<std::string>& folders)
{
    typeNames.assign(1, {});
    folders.assign(1, {});
    for (size_t i = 1; i <= count && i < types.size(); ++i) {
        const auto* node = nodeOf(tree, types[i].Name);
        if (!node)
            continue;
        for (const auto& f : node->folders) {
            typeNames.push_back(types[i].Name);
            folders.push_back(f);
        }
    }
    return folders.size() - 1;
}

// Only the folders are removed; the type nodes stay.
void ClearTreeFolders(InputTree& tree, size_t count, const std::vector<InputTypeRec>& types)
{
    for (size_t i = 1; i <= count && i < types.size(); ++i)
        if (auto* node = nodeOf(tree, types[i].Name))
            node->folders.clear();
}

// ---- the user database list --------------------------------------------------

bool ParseUserDbValue(const std::string& value, UserDbEntry& entry)
{
    // The last word is the flag, and everything before it, separators inside included, is the
    // path.
    const std::string text = plat::trim(value);
    const auto sep = textrules::isWordSeparator;
    size_t end = text.size();
    while (end > 0 && sep(text[end - 1]))
        --end;
    size_t start = end;
    while (start > 0 && !sep(text[start - 1]))
        --start;
    // Start reaching 0 means the text holds one word only.
    if (start == 0)
        return false;   // one field: no path and flag
    std::string path = text.substr(0, start);
    while (!path.empty() && sep(path.back()))
        path.pop_back();
    path = plat::trim(path);
    if (path.empty())
        return false;
    double flag = 0;
    entry.path = path;
    // A flag that is not a number, or not exactly 1, leaves the entry unticked but still accepted.
    entry.ticked = plat::parseNumber(text.substr(start, end - start), flag) && flag == 1;
    return true;
}

std::vector<UserDbEntry> ReadUserDbList()
{
    std::vector<UserDbEntry> list;
    // Keys Names1 to kUserDbMax are read and blank or one-word values are skipped, so list
    // positions need not match key numbers.
    for (size_t n = 1; n <= kUserDbMax; ++n) {
        const std::string value = ReadINI(kInputIni, "User Database", "Names" + std::to_string(n));
        UserDbEntry e;
        if (!plat::trim(value).empty() && ParseUserDbValue(value, e))
            list.push_back(e);
    }
    return list;
}

void SaveUserDbList(const std::vector<UserDbEntry>& list)
{
    // Entries go to Names1 onward in list order. Keys past the end of the list get a blank so
    // older entries do not reappear, and entries past kUserDbMax are not written.
    for (size_t n = 1; n <= kUserDbMax; ++n) {
        const std::string key = "Names" + std::to_string(n);
        if (n <= list.size())
            WriteINI(kInputIni, "User Database", key,
                     plat::trim(list[n - 1].path + (list[n - 1].ticked ? " 1" : " 0")));
        else
            WriteINI(kInputIni, "User Database", key, " ");
    }
}

// Stored entries marked away keep their places. Shown entries keep the screen's order and are
// placed just before the next stored entry they reach; those never reached go at the end. For
// example, stored A, X (away), B with shown A, C, B gives A, X, C, B.
std::vector<StoredUserDb> StoredUserDbList(const std::vector<StoredUserDb>& stored,
                                           const std::vector<UserDbEntry>& shown)
{
    std::vector<StoredUserDb> list;
    size_t next = 0;   // the first shown entry not yet placed
    for (const StoredUserDb& s : stored) {
        if (s.away) {
            list.push_back(s);
            continue;
        }
        // The shown entries up to this one, as the screen orders them; one
        // deleted on the screen is found nowhere and left out.
        for (size_t i = next; i < shown.size(); ++i)
            if (shown[i].path == s.entry.path) {
                // Every shown entry up to the match is placed now, new ones included, all marked
                // not away.
                for (; next <= i; ++next)
                    list.push_back({shown[next], false});
                break;
            }
    }
    // Shown entries never matched, such as those added after the last stored one, are appended.
    for (; next < shown.size(); ++next)
        list.push_back({shown[next], false});
    return list;
}

// ---- folders -----------------------------------------------------------------

std::string StartFolderFor(const std::string& start, const std::string& word)
{
    // An empty word, or a start that already contains it, leaves the folder unchanged; so does a
    // path of fewer than five parts.
    if (word.empty() || start.find(word) != std::string::npos)
        return start;
    std::vector<std::string> parts;
    const int m = SplitPathParts(start, parts);
    if (m < 5)
        return start;
    // Parts are 1-based, so m - 1 is the next-to-last part: parts a, b, c, d, e become
    // a\b\c\word\e.
    parts[static_cast<size_t>(m - 1)] = word;
    std::string folder;
    for (int i = 1; i <= m; ++i)
        folder += parts[static_cast<size_t>(i)] + (i < m ? "\\" : "");
    // A trailing backslash on start is put back.
    if (!start.empty() && start.back() == '\\')
        folder += "\\";
    return folder;
}

// Returns -1 when no reduce rule of at least two words is found (section first, then File Types).
// Returns 0 when there are no .RES files or none named by the rule, and 3 when results exist but
// no data files. Returns 2 when CompareFileDates holds for the reference result and any data file,
// and 1 otherwise.
int CheckResDates(const std::string& folder, const std::string& section, const std::string& ext)
{
    std::string value = ReadINI("kd_datatype.ini", section, ext + "_Reduce");
    if (plat::trim(value).empty())
        value = ReadINI("kd_datatype.ini", "File Types", ext + "_Reduce");
    if (plat::trim(value).empty())
        return -1;
    std::vector<std::string> words;
    const int k = Tokenize(words, value);
    if (k < 2)
        return -1;
    std::vector<FileEntry> results, data;
    const int nResults = GetFiles(results, folder, "*.RES");
    const int nData = GetFiles(data, folder, "*." + ext);
    if (nResults <= 0)
        return 0;
    if (nData <= 0)
        return 3;
    const FileEntry* reference = nullptr;
    // The reference is the first of the rule's words, from the second on, that names a .RES file,
    // compared without regard to case.
    for (int j = 2; j <= k && !reference; ++j)
        for (int r = 1; r <= nResults; ++r)
            if (plat::upper(results[static_cast<size_t>(r)].Name) == plat::upper(words[static_cast<size_t>(j)])) {
                reference = &results[static_cast<size_t>(r)];
                break;
            }
    if (!reference)
        return 0;
    for (int d = 1; d <= nData; ++d)
        if (CompareFileDates(reference->Date, reference->Time, data[static_cast<size_t>(d)].Date,
                             data[static_cast<size_t>(d)].Time))
            return 2;
    return 1;
}

void StartTextEditorOn(const std::string& file)
{
    // Path and Name are joined directly, so Path must carry its own trailing separator.
    const std::string editor =
        ReadINIPath("kd_kalmor.ini", "General Editor", "Path") + ReadINIPath("kd_kalmor.ini", "General Editor", "Name");
    std::string native = file;
    try {
        // If the name cannot be converted, the editor is given the file as passed.
        native = plat::toNative(file);
    } catch (const plat::RtError&) {
    }
    // When the editor cannot be started, ErrFileNotFound is thrown with the editor's path.
    if (!plat::startDetached(editor, {native}))
        throw plat::RtError(plat::ErrFileNotFound, plat::errorDescription(plat::ErrFileNotFound) + ": " + editor);
}

// Gives one item per run of equal Location values in model[1] to model[count], using the run's
// first Root. Only neighbours are merged, so Locations X, X, Y, X give X, Y, X.
std::vector<std::string> CoordLocations(const std::vector<PthRec>& model, int count)
{
    std::vector<std::string> items;
    for (int i = 1; i <= count && static_cast<size_t>(i) < model.size(); ++i) {
        const PthRec& e = model[static_cast<size_t>(i)];
        if (i == 1 || e.Location != model[static_cast<size_t>(i - 1)].Location)
            items.push_back(e.Root + "\\" + e.Location);
    }
    return items;
}

} // namespace desk
