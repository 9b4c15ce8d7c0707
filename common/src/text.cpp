// Field splitting and text replacement of the general module.
#include "basGeneral.h"

#include "kalmor/errors.h"
#include "kalmor/format.h"

namespace {
constexpr int kMaxFields = 50;   // the field tables hold positions 0 to 50

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t'; }
}

namespace {

// The fields of a line into out[1..n]; n, or error 9 at a 51st field.
int splitFields(std::string_view line, std::string_view (&out)[kMaxFields + 1])
{
    int n = 0;
    for (size_t i = 0; i < line.size();) {
        if (isSeparator(line[i])) {
            ++i;
            continue;
        }
        if (n == kMaxFields)
            plat::raise(plat::ErrSubscript);   // the 51st field begins
        size_t end = i;
        while (end < line.size() && !isSeparator(line[end]))
            ++end;
        out[++n] = line.substr(i, end - i);
        i = end;
    }
    return n;
}

} // namespace

int Tokenize(std::vector<std::string>& fields, const std::string& line)
{
    // Split first, so a line of too many fields leaves `fields` as it was.
    std::string_view views[kMaxFields + 1];
    const int n = splitFields(line, views);
    // A line that is one of the fields is split from a copy: the fields are
    // overwritten below.
    if (!fields.empty() && &line >= fields.data() && &line < fields.data() + fields.size()) {
        const std::string copy = line;
        return Tokenize(fields, copy);
    }
    // The strings of the line before keep their storage: splitting each line
    // of a large file allocates nothing once the fields are long enough.
    fields.resize(static_cast<size_t>(n) + 1);
    fields[0].clear();   // position 0 unused
    for (int k = 1; k <= n; ++k) {
        std::string& f = fields[static_cast<size_t>(k)];
        f.assign(views[k]);
        for (char& c : f)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    }
    return n;
}

int TokenizeViews(std::vector<std::string_view>& fields, std::string_view line)
{
    std::string_view views[kMaxFields + 1];
    const int n = splitFields(line, views);
    fields.assign(views, views + n + 1);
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
