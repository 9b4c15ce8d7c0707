// Databases: the collection, and search and update over the file routines.
#include "internal.h"

#include <algorithm>
#include <cmath>

namespace marlbank {

using namespace detail;

namespace {

// Used to refuse any name, date or text that holds a CR or LF, since a line end inside a field
// would split a record, entry or list line in two.
bool hasLineEnd(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Writes `text` over the start of a fixed-length line, which must be there
// whole: a rewrite never runs into a line end or past the file.
void overwrite(std::string& bytes, size_t offset, const std::string& text)
{
    // The first test refuses a rewrite that would run past the end of the file. The second refuses
    // one that would cover a line end. Either way nothing is replaced and 6 is raised.
    if (offset + text.size() > bytes.size() ||
        std::string_view(bytes).substr(offset, text.size()).find_first_of("\r\n") != std::string_view::npos)
        raise(ErrOverflow);
    bytes.replace(offset, text.size(), text);
}

// When the file's last line has no line end, one is added first so the new line does not join it.
// For example, "A" becomes "A\r\nB\r\n" after adding "B". An empty file just gets the line.
void appendLine(std::string& bytes, const std::string& line)
{
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
        bytes += "\r\n";
    bytes += line + "\r\n";
}

// A field's text in its width; a text that does not fit is refused (6).
std::string fieldText(const std::string& text, size_t width)
{
    if (text.size() > width)
        raise(ErrOverflow);
    return alignLeft(text, width);
}

// The formatted number is right-aligned in `align` columns, then padded on the right to `width`.
// Every call here passes the same value for both, so the number ends at the field's right edge.
std::string numberField(double v, const char* mask, size_t align, size_t width)
{
    return fieldText(alignRight(formatNumber(v, mask), align), width);
}

// The names of a list that the kind stores, with their newest records; the
// others in `missing`, both in the list's order.
struct Found {
    std::string name;
    int32_t newest;
};

// A name counts as found only when it is both listed and indexed. A listed name with no index
// entry goes to `missing`. Indices run from `first` to `last` but stop at the end of `names`.
void sortOut(Store& s, const Kind& kind, const std::vector<std::string>& names, size_t first, size_t last,
             std::vector<Found>& found, std::vector<std::string>& missing)
{
    for (size_t i = first; i <= last && i < names.size(); ++i) {
        Lookup l;
        // The index is searched only for a listed name, so an index entry whose name is not listed
        // is never found.
        if (FindInList(s, kind.base, names[i]))
            l = FindIndex(s, kind.base, names[i]);
        if (l.line)
            found.push_back({names[i], l.record});
        else
            missing.push_back(names[i]);
    }
}

// The number of names a list holds in elements 1..n; 9 when it holds fewer.
size_t listCount(const std::vector<std::string>& names, long n)
{
    // Element 0 holds the count, so `n` names need n+1 elements. For example, a vector of 3
    // elements with n = 3 raises 9. A count of 0 or less gives 0.
    if (n > 0 && size_t(n) >= names.size())
        raise(ErrSubscript);
    return n > 0 ? size_t(n) : 0;
}

} // namespace

// Walks the kind's fields in order and fits each value into its field's width with fitNumber. An
// unknown kind has no fields and gives an empty vector.
std::vector<StoredValue> StoredValues(Dimension eType, const DBRecord& values)
{
    std::vector<StoredValue> stored;
    for (const auto& fl : GetFileBase(eType).fields) {
        StoredValue v;
        v.member = fl.member;
        v.value = values.*(fl.member);
        v.text = fitNumber(v.value, fl.mask, fl.width, v.decimals);
        // `dropped` is how many of the mask's decimals the field could not hold: mask "#0.000"
        // kept to 2 decimals gives 1. It is 0 when the value did not fit at all.
        v.dropped = v.text.empty() ? 0 : maskDecimals(fl.mask) - v.decimals;
        stored.push_back(std::move(v));
    }
    return stored;
}

Databases::Databases() = default;
// Every Store this collection opens is given `wait_`, which it asks while another program holds
// the folder's lock.
Databases::Databases(LockWait wait) : wait_(std::move(wait)) {}
Databases::~Databases() = default;

// ---- the collection ------------------------------------------------------

int32_t Databases::Count() const { return int32_t(items_.size()); }

// `items_` keeps the order of the records and `keys_` finds them by upper-cased key; every change
// touches both so they stay in step.
void Databases::Clear()
{
    items_.clear();
    keys_.clear();
}

// Indices are 1-based; anything outside 1..Count raises 9.
size_t Databases::positionOf(long index) const
{
    if (index < 1 || size_t(index) > items_.size())
        raise(ErrSubscript);
    return size_t(index - 1);
}

size_t Databases::positionOf(const std::string& key) const
{
    const auto it = keys_.find(upper(key));
    if (it == keys_.end())
        raise(ErrInvalidCall);
    // The key's record is found again in `items_` by pointer, a linear search.
    return size_t(std::find(items_.begin(), items_.end(), it->second) - items_.begin());
}

DBRecordPtr Databases::Item(long index) const { return items_[positionOf(index)]; }
DBRecordPtr Databases::Item(const std::string& key) const { return items_[positionOf(key)]; }

void Databases::Remove(long index)
{
    const size_t p = positionOf(index);
    keys_.erase(upper(items_[p]->Key));
    items_.erase(items_.begin() + long(p));
}

void Databases::Remove(const std::string& key) { Remove(long(positionOf(key) + 1)); }

// The key is claimed before the record is appended, so a key already used (in any case) raises 457
// and leaves both containers as they were.
void Databases::add(DBRecordPtr rec)
{
    if (!keys_.emplace(upper(rec->Key), rec).second)
        raise(ErrKeyUsed);
    items_.push_back(std::move(rec));
}

DBRecordPtr Databases::Add(const std::string& strPointName, const std::string& strSurveyDate,
                           int32_t lngUpdateRef, int32_t lngPrevRecord, double dblZCoord, double dblXCoord,
                           double dblElevation, double dblPhi, double dblZError, double dblXError,
                           double dblElevError, double dblYaw, double dblPitch)
{
    // The point name is passed for both of the first two members.
    auto rec = std::make_shared<DBRecord>(DBRecord{strPointName, strPointName, strSurveyDate, dblZCoord,
                                                   dblXCoord, dblElevation, dblPhi, dblZError, dblXError,
                                                   dblElevError, dblYaw, dblPitch, lngUpdateRef, lngPrevRecord});
    add(rec);
    return rec;
}

// Only one unit may be open at a time; a second BeginUnit raises 5. The unit's Store holds the
// folder's write lock until it is committed or abandoned.
void Databases::BeginUnit(const std::string& strPathName)
{
    if (unit_)
        raise(ErrInvalidCall);
    unit_ = std::make_unique<Store>(strPathName, true, wait_);
}

void Databases::CommitUnit()
{
    if (!unit_)
        raise(ErrInvalidCall);
    // The unit is taken out before the commit, so the collection has no open unit afterwards even
    // when commit throws; the Store is then destroyed as the exception leaves.
    std::unique_ptr<Store> unit = std::move(unit_);
    unit->commit();
}

// Without a commit, nothing changed in the unit is put in place; later operations lock the folder
// for themselves.
void Databases::AbandonUnit() { unit_.reset(); }

// ---- update ------------------------------------------------------------------

void Databases::Update(const std::string& strPathName, Dimension eType, const std::string& strPointName,
                       const std::string& strSurveyDate, double dblZCoord, double dblXCoord, double dblElevation,
                       double dblPhi, double dblZError, double dblXError, double dblElevError, double dblYaw,
                       double dblPitch)
{
    // Everything is read and checked before the first change, so a refused
    // update changes nothing, inside a unit as well.
    const std::string name = trim(strPointName);
    // A blank name, one longer than 8 characters, or a line end in the name or date raises 5. A
    // date longer than 7 characters raises 6 in fieldText below.
    if (name.empty() || name.size() > kNameWidth || hasLineEnd(name) || hasLineEnd(strSurveyDate))
        raise(ErrInvalidCall);
    const Kind kind = GetFileBase(eType);
    // Only the doubles matter here, since StoredValues reads just the kind's fields.
    const DBRecord values{{}, {}, {}, dblZCoord, dblXCoord, dblElevation, dblPhi, dblZError, dblXError,
                          dblElevError, dblYaw, dblPitch, 0, 0};
    // Columns 1-8 hold the upper-cased name and columns 9-15 the right-aligned date, so the first
    // field starts at column 16.
    std::string data = alignLeft(upper(name), kNameWidth) + fieldText(alignRight(strSurveyDate, kDateWidth), kDateWidth);
    const auto stored = StoredValues(eType, values);
    // `stored` follows the same field list as `kind.fields`, so the two share an index.
    for (size_t i = 0; i < stored.size(); ++i) {
        const Field& fl = kind.fields[i];
        if (stored[i].text.empty())
            throw DbError(ErrOverflow,
                          "point " + upper(name) + ": " +
                              (std::isfinite(stored[i].value) ? "the value " + formatNumber(stored[i].value, fl.mask) +
                                                                    " has more integer digits than its field of " +
                                                                    std::to_string(fl.width) + " characters holds"
                                                              : std::string("a value that is no number")));
        // For IDEAL's Yaw (width 17, align 8), the number fills the first 8 columns and 9 blanks
        // follow.
        data += fieldText(alignRight(stored[i].text, fl.alignWidth), fl.width);
    }

    write(strPathName, [&](Store& s) {
        // The update reference is the count of the .REF named after the path's last folder, so
        // "/data/SITE1/" reads SITE1.REF. It goes into the record's 4 columns.
        const int32_t ref = GetRefCount(s, folderName(strPathName));
        const std::string refText = numberField(ref, "###0", 4, 4);
        const std::string idxName = kind.base + ".IDX", datName = kind.base + ".DAT", lstName = kind.base + ".LST";
        const Lookup entry = FindIndex(s, kind.base, name);
        // The header line is record 0, so a count of d means records 1..d-1. With BNCHMARK (45
        // bytes) and d = 3, the file must hold 135 bytes.
        const int32_t d = GetDatCount(s, kind.base);
        const size_t len = size_t(kind.recordLength);
        const std::string& dat = s.read(datName);
        // The new record gets index d and lands at byte d x record length,
        // and the count header is rewritten over a first line of full length.
        if (d < 1 || d + 1 >= kCountLimit || dat.size() != size_t(d) * len ||
            std::string_view(dat).substr(0, len - 2).find_first_of("\r\n") != std::string_view::npos)
            raise(ErrOverflow);
        const std::string& idx = s.read(idxName);
        if (!wholeEntries(s, idxName))
            raise(ErrOverflow);
        // 8 columns of name plus 6 of record number make the 14 characters of an entry; the record
        // number is the new record's d.
        const std::string idxEntry = alignLeft(upper(name), kNameWidth) + alignRight(formatNumber(d, "#####0"), 6);
        int32_t prev = 0, c = 0;
        if (entry.line) {
            prev = entry.record;
            if (prev < 0 || prev >= d || entry.offset != size_t(entry.line - 1) * kIdxLength ||
                entry.length != kIdxLength - 2)
                raise(ErrOverflow);
            // A new record on a damaged chain could never be read back.
            ReadHistory(s, kind, prev);
        } else {
            c = GetIdxCount(s, kind.base);
            // A new point's index must hold its header plus c whole entries, for example 48 bytes
            // when c = 2.
            if (c < 0 || c + 1 >= kCountLimit || idx.size() != size_t(c + 1) * kIdxLength)
                raise(ErrOverflow);
        }
        // The last 6 columns hold the previous record. A new point gets 0, which ends its chain in
        // ReadHistory.
        const std::string record = data + refText + numberField(prev, "#####0", 6, 6);
        const std::string datHeader = countHeader(kind.recordLength, d + 1, len - 2);
        // A name listed before without an index entry (an update cut short
        // by an older program) is not listed twice.
        const bool hasList = s.exists(lstName);
        const bool listed = hasList && FindInList(s, kind.base, name);

        // Everything is checked: the changes below cannot fail half-way
        // (whole entries and a full first line take every rewrite).
        std::string& idxBytes = s.edit(idxName);
        if (entry.line) {
            // An existing point only has its entry repointed to the new record; the index count
            // and the list stay as they are.
            overwrite(idxBytes, entry.offset, idxEntry);
        } else {
            overwrite(idxBytes, 0, countHeader(16, c + 1, kIdxLength - 2));
            // The name's line is added to what the searches derived, so a later lookup in the same
            // unit finds it without rebuilding.
            Derived& di = nameLines(s, idxName, true);
            di.first.emplace(upper(name), Line{di.lines++, idxBytes.size(), kIdxLength - 2});
            idxBytes += idxEntry + "\r\n";
        }
        std::string& datBytes = s.edit(datName);
        overwrite(datBytes, 0, datHeader);
        datBytes += record + "\r\n";
        if (!entry.line && !listed) {
            if (hasList) {
                // Built before `edit` from the old bytes. The new line is added by hand, its
                // offset counted back from the end, since appendLine may have put a line end
                // before it.
                Derived& dl = nameLines(s, lstName, false);
                std::string& lst = s.edit(lstName);
                appendLine(lst, name);
                dl.first.emplace(upper(name), Line{dl.lines++, lst.size() - name.size() - 2, name.size()});
            } else {
                // A kind without a list gets one holding just this name.
                s.put(lstName, name + "\r\n");
            }
        }
        return 0;
    });
}

int16_t Databases::AddToRef(const std::string& strPathName, const std::string& strFileName,
                            const std::string& strDate, const std::string& strLocation, const std::string& strSurvey)
{
    // The reference file lies in the database folder, whatever the name says.
    if (strFileName.find_first_of("/\\") != std::string::npos)
        raise(ErrBadFileName);
    // Line ends raise 5, after a name with a path separator has raised 52.
    if (hasLineEnd(strFileName) || hasLineEnd(strDate) || hasLineEnd(strLocation) || hasLineEnd(strSurvey))
        raise(ErrInvalidCall);
    return write(strPathName, [&](Store& s) {
        const int32_t r = GetRefCount(s, strFileName);
        // The header line counts itself, as in the other files: the new entry is numbered r and
        // the count becomes r+1.
        if (r < 1 || r + 1 >= kCountLimit)
            raise(ErrOverflow);
        std::string bytes = s.read(strFileName + ".REF");
        // The .REF header is 30 characters: the count header without its final "0". The file's
        // first line must be at least that long.
        overwrite(bytes, 0, countHeader(32, r + 1, 31).substr(0, 30));
        // 3+9+9+9 makes a 30-character entry. A text longer than its field is kept whole, pushes
        // the rest right, and the end is cut off at 30.
        const std::string entry = alignRight(formatNumber(r, "##0"), 3) + alignRight(strDate, 9) +
                                  alignRight(strLocation, 9) + alignRight(strSurvey, 9);
        appendLine(bytes, entry.substr(0, 30));
        s.put(strFileName + ".REF", std::move(bytes));
        return int16_t(1);
    });
}

// ---- search --------------------------------------------------------------------

int32_t Databases::FindList(const std::string& strPathName, Dimension eType,
                            const std::vector<std::string>& astrNameList, std::vector<std::string>& astrNotFoundList)
{
    // An empty vector raises 9. Element 0 holds the count as text; 0 or less empties the
    // collection and leaves `astrNotFoundList` as it was.
    if (astrNameList.empty())
        raise(ErrSubscript);
    const size_t n = listCount(astrNameList, valLong(astrNameList[0]));
    if (n == 0) {
        Clear();
        return 0;
    }
    const Kind kind = GetFileBase(eType);
    std::vector<DBRecordPtr> records;
    std::vector<std::string> missing;
    // The operation may run more than once when read without the lock, so each run starts with
    // empty results.
    read(strPathName, [&](Store& s) {
        records.clear();
        missing.clear();
        std::vector<Found> found;
        sortOut(s, kind, astrNameList, 1, n, found, missing);
        for (const auto& f : found) {
            // Only the newest record of each point is taken, with its references. A name given
            // twice gives two records with the same key, and the second raises 457 in `add`.
            auto rec = toRecord(kind, ReadHistory(s, kind, f.newest).front(), true);
            rec->Key = rec->PointName;
            records.push_back(std::move(rec));
        }
        return 0;
    });
    // The not-found list is written only when names are missing: element 0 gets their count and
    // the names follow in list order.
    if (!missing.empty()) {
        astrNotFoundList.resize(missing.size() + 1);
        astrNotFoundList[0] = std::to_string(missing.size());
        std::copy(missing.begin(), missing.end(), astrNotFoundList.begin() + 1);
    }
    // The collection is replaced only after the whole read has succeeded; a failing read leaves it
    // as it was.
    Clear();
    for (auto& r : records)
        add(std::move(r));
    return 0;
}

DBRecordPtr Databases::Find(const std::string& strPathName, Dimension eType, const std::string& strPointName)
{
    const Kind kind = GetFileBase(eType);
    DBRecordPtr rec = read(strPathName, [&](Store& s) -> DBRecordPtr {
        // A name that is not listed, or listed without an index entry, gives nullptr and leaves
        // the collection untouched.
        if (!FindInList(s, kind.base, strPointName))
            return nullptr;
        const Lookup l = FindIndex(s, kind.base, strPointName);
        if (!l.line)
            return nullptr;
        // Read without references, so UpdateRef and PrevRecord keep the DBRecord's defaults.
        return toRecord(kind, ReadHistory(s, kind, l.record).front(), false);
    });
    if (!rec)
        return nullptr;
    rec->Key = rec->PointName;
    Clear();
    add(rec);
    return rec;
}

void Databases::GetAll(const std::string& strPathName, Dimension eType)
{
    const Kind kind = GetFileBase(eType);
    std::vector<DBRecordPtr> records;
    read(strPathName, [&](Store& s) {
        records.clear();
        // Listed names without an index entry are skipped. A name listed twice would add the same
        // keys again and raise 457.
        const auto names = ReadList(s, kind.base);
        for (const auto& name : names) {
            const Lookup l = FindIndex(s, kind.base, name);
            if (!l.line)
                continue;
            const auto chain = ReadHistory(s, kind, l.record);
            for (size_t k = 0; k < chain.size(); ++k) {
                auto rec = toRecord(kind, chain[k], true);
                // Each record of a chain, newest first, is keyed by the 8-column name plus its
                // place, as in "ABC     1" and "ABC     2".
                rec->Key = rec->PointName + std::to_string(k + 1);
                records.push_back(std::move(rec));
            }
        }
        return 0;
    });
    Clear();
    for (auto& r : records)
        add(std::move(r));
}

} // namespace marlbank
