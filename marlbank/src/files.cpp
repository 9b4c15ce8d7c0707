// The database files: kinds, count headers, name list, point index, records
// and the chains that give each point its history.
#include "internal.h"

namespace marlbank::detail {

// For example, "A\r\nB\nC" gives lines at offsets 0, 3 and 5, each 1 long. "\n\n" gives two empty
// lines.
std::vector<Line> splitLines(const std::string& b)
{
    std::vector<Line> lines;
    size_t start = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        if (b[i] == '\r' || b[i] == '\n') {
            lines.push_back({lines.size(), start, i - start});
            if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < b.size())
        lines.push_back({lines.size(), start, b.size() - start});
    return lines;
}

// Built once per file and store; `names` marks it done. A name's first line wins, since emplace
// keeps an existing key. Blank names are skipped. `lines` counts every line, the header included.
Derived& nameLines(Store& s, const std::string& file, bool header)
{
    Derived& d = s.derived(file);
    if (d.names)
        return d;
    const std::string& b = s.read(file);
    const auto lines = splitLines(b);
    d.first.reserve(lines.size());
    // The key is the first 8 characters of the line, trimmed and upper-cased.
    for (size_t k = header ? 1 : 0; k < lines.size(); ++k) {
        const std::string key = nameKey(std::string_view(b).substr(lines[k].offset, std::min(lines[k].length, kNameWidth)));
        if (!key.empty())
            d.first.emplace(key, lines[k]);
    }
    d.lines = lines.size();
    d.names = true;
    return d;
}

// The answer is kept in `derived` until the bytes are replaced. An empty file counts as whole, and
// the header must fill a 16-byte slot like an entry.
bool wholeEntries(Store& s, const std::string& file)
{
    Derived& d = s.derived(file);
    if (d.checked)
        return d.whole;
    const std::string& idx = s.read(file);
    bool whole = idx.size() % kIdxLength == 0;
    for (size_t at = 0; whole && at < idx.size(); at += kIdxLength)
        whole = std::string_view(idx).substr(at, kIdxLength - 2).find_first_of("\r\n") == std::string_view::npos &&
                idx.compare(at + kIdxLength - 2, 2, "\r\n") == 0;
    d.checked = true;
    d.whole = whole;
    return whole;
}

namespace {

// The count is in the first line's columns 6 to 11; only that line is read.
int32_t readCount(Store& s, const std::string& name)
{
    // An empty file raises 62. A first line of 5 characters or fewer gives 0.
    const std::string& b = s.read(name);
    if (b.empty())
        raise(ErrInputPastEnd);
    const std::string_view head = std::string_view(b).substr(0, b.find_first_of("\r\n"));
    // For example, a header " 45" followed by a count right-aligned in 7 columns puts the count in
    // columns 4-10, and reading columns 6-11 gives counts of up to 5 digits.
    return valLong(head.size() > 5 ? head.substr(5, 6) : std::string_view());
}

Field f(double DBRecord::*m, size_t column, size_t width, const char* mask, size_t align = 0)
{
    // An `align` of 0 means the field's own width.
    return {m, column, width, mask, align ? align : width};
}

} // namespace

// For each kind, the 15 columns of name and date, the field widths and the 10 columns of
// references add up to the record length less 2. For BNCHMARK: 15+12+6+10 = 43 = 45-2. An unknown
// kind gives an empty base and no fields.
Kind GetFileBase(Dimension eType)
{
    switch (eType) {
    case dbDim1:
        return {"BNCHMARK", 45,
                {f(&DBRecord::Elevation, 16, 12, "#####0.00000"), f(&DBRecord::ElevError, 28, 6, "#0.000")}};
    case dbDim2:
        return {"MONUMENT", 73,
                {f(&DBRecord::ZCoord, 16, 12, "#####0.00000"), f(&DBRecord::XCoord, 28, 12, "#####0.00000"),
                 f(&DBRecord::Phi, 40, 6, "###0.0"), f(&DBRecord::ZError, 46, 8, "#0.00000"),
                 f(&DBRecord::XError, 54, 8, "#0.00000")}};
    case dbDim3:
        return {"3DIM", 93,
                {f(&DBRecord::ZCoord, 16, 12, "#####0.00000"), f(&DBRecord::XCoord, 28, 12, "#####0.00000"),
                 f(&DBRecord::Elevation, 40, 12, "#####0.00000"), f(&DBRecord::Phi, 52, 6, "###0.0"),
                 f(&DBRecord::ZError, 58, 8, "#0.00000"), f(&DBRecord::XError, 66, 8, "#0.00000"),
                 f(&DBRecord::ElevError, 74, 8, "#0.00000")}};
    case dbDimI:
        return {"IDEAL", 97,
                {f(&DBRecord::ZCoord, 16, 12, "#####0.00000"), f(&DBRecord::XCoord, 28, 12, "#####0.00000"),
                 f(&DBRecord::Elevation, 40, 12, "#####0.00000"), f(&DBRecord::Yaw, 52, 17, "#0.00000", 8),
                 f(&DBRecord::Pitch, 69, 17, "#0.00000", 8)}};
    default:
        return {};
    }
}

std::string countHeader(int recordLength, int32_t count, size_t width)
{
    // For example, countHeader(45, 3, 43) is " 45", then 3 right-aligned in 7 columns, blanks up
    // to 42 characters, and a final "0".
    std::string head = " " + std::to_string(recordLength) + alignRight(formatNumber(count, "######0"), 7);
    return alignLeft(head, width - 1) + "0";
}

std::string folderName(const std::string& path)
{
    std::string p = path;
    // Only one trailing separator is removed, so "/a/b/" gives "b" and "b" gives "b".
    if (!p.empty() && (p.back() == '/' || p.back() == '\\'))
        p.pop_back();
    const size_t cut = p.find_last_of("/\\");
    return cut == std::string::npos ? p : p.substr(cut + 1);
}

int32_t GetDatCount(Store& s, const std::string& base) { return readCount(s, base + ".DAT"); }
int32_t GetIdxCount(Store& s, const std::string& base) { return readCount(s, base + ".IDX"); }
int32_t GetRefCount(Store& s, const std::string& fileName) { return readCount(s, fileName + ".REF"); }

// Names compare trimmed and without case; a name of more than 8 characters
// was never stored whole, so it is never found.
bool FindInList(Store& s, const std::string& base, const std::string& name)
{
    const std::string file = base + ".LST";
    // Read before the name is checked, so a missing list raises 53 even for a blank name.
    s.read(file);
    const std::string key = nameKey(name);
    if (key.empty() || key.size() > kNameWidth)
        return false;
    return nameLines(s, file, false).first.count(key) != 0;
}

// Every line becomes a name, trimmed but not upper-cased; blank lines and repeats are kept.
std::vector<std::string> ReadList(Store& s, const std::string& base)
{
    const std::string& b = s.read(base + ".LST");
    std::vector<std::string> names;
    const auto lines = splitLines(b);
    names.reserve(lines.size());
    for (const auto& l : lines)
        names.push_back(trim(std::string_view(b).substr(l.offset, l.length)));
    return names;
}

// The header is line 1 and never an entry: the search starts at line 2.
Lookup FindIndex(Store& s, const std::string& base, const std::string& name)
{
    const std::string file = base + ".IDX";
    const std::string& b = s.read(file);
    const std::string key = nameKey(name);
    if (key.empty() || key.size() > kNameWidth)
        return {};
    const auto& first = nameLines(s, file, true).first;
    const auto it = first.find(key);
    if (it == first.end())
        return {};
    const Line& l = it->second;
    const std::string_view text = std::string_view(b).substr(l.offset, l.length);
    const int32_t record = valLong(text.size() > 8 ? text.substr(8, 8) : std::string_view());
    return {long(l.number + 1), record, l.offset, l.length};
}

// Each record's PrevRecord must lie below its own index, so a damaged chain
// ends (error 6) instead of going round for ever.
std::vector<std::string> ReadHistory(Store& s, const Kind& kind, int32_t newest)
{
    const std::string& b = s.read(kind.base + ".DAT");
    const size_t len = size_t(kind.recordLength);
    const size_t textLen = len - 2;
    std::vector<std::string> chain;
    int64_t i = newest;
    do {
        if (i < 1 || uint64_t(i) * len >= b.size())
            raise(ErrOverflow);
        std::string text = b.substr(size_t(i) * len, textLen);
        // PrevRecord is the last 6 characters of the record text.
        const int32_t prev = valLong(text.size() > textLen - 6 ? text.substr(textLen - 6) : std::string());
        if (prev < 0 || prev >= i)
            raise(ErrOverflow);
        chain.push_back(std::move(text));
        i = prev;
    } while (i != 0);
    return chain;
}

// Columns are 1-based. A field starting past the text reads as empty, so a number field gives 0
// and the date gives an empty text.
DBRecordPtr toRecord(const Kind& kind, const std::string& text, bool withRefs)
{
    auto field = [&](size_t column, size_t width) {
        return column - 1 < text.size() ? std::string_view(text).substr(column - 1, width) : std::string_view();
    };
    auto rec = std::make_shared<DBRecord>();
    // The point name is padded to 8 columns, and the keys set from it keep that padding.
    rec->PointName = alignLeft(std::string(field(1, kNameWidth)), kNameWidth);
    rec->SurveyDate = std::string(field(kDateColumn, kDateWidth));
    for (const auto& fl : kind.fields)
        (*rec).*(fl.member) = val(field(fl.column, fl.width));
    if (withRefs) {
        const size_t textLen = size_t(kind.recordLength) - 2;
        rec->UpdateRef = valLong(field(textLen - 9, 4));
        rec->PrevRecord = valLong(field(textLen - 5, 6));
    }
    return rec;
}

} // namespace marlbank::detail
