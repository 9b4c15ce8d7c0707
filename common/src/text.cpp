// Field splitting and text replacement of the general module.
#include "basGeneral.h"

#include "kalmor/errors.h"
#include "kalmor/format.h"

namespace {
constexpr int kMaxFields = 50;   // the field tables hold positions 0 to 50

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t'; }
}

int Tokenize(std::vector<std::string>& fields, const std::string& line)
{
    // A line that is one of the fields is split from a copy: the fields are
    // overwritten below.
    if (!fields.empty() && &line >= fields.data() && &line < fields.data() + fields.size()) {
        const std::string copy = line;
        return Tokenize(fields, copy);
    }
    // Counted first, so a line of too many fields leaves `fields` as it was.
    int n = 0;
    for (size_t i = 0; i < line.size();) {
        if (isSeparator(line[i])) {
            ++i;
            continue;
        }
        if (n == kMaxFields)
            plat::raise(plat::ErrSubscript);   // the 51st field begins
        ++n;
        while (i < line.size() && !isSeparator(line[i]))
            ++i;
    }
    // The strings of the line before keep their storage: splitting each line
    // of a large file allocates nothing once the fields are long enough.
    fields.resize(static_cast<size_t>(n) + 1);
    fields[0].clear();   // position 0 unused
    size_t k = 1;
    for (size_t i = 0; i < line.size();) {
        if (isSeparator(line[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < line.size() && !isSeparator(line[end]))
            ++end;
        std::string& f = fields[k++];
        f.assign(line, i, end - i);
        for (char& c : f)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        i = end;
    }
    return n;
}

std::string ReplaceFirst(const std::string& text, const std::string& find, const std::string& replacement)
{
    if (find.empty())
        return {};
    const size_t at = text.find(find);
    if (at == std::string::npos)
        return {};
    return text.substr(0, at) + replacement + text.substr(at + find.size());
}
