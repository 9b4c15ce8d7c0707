// Field splitting and text replacement of the general module.
#include "basGeneral.h"

#include "kalmor/errors.h"
#include "kalmor/format.h"

#include "formats/textrules.h"

#include <array>
#include <span>

namespace {

// The fields of a line into out[1..n]; n, or error 9 at a 51st field.
int splitFields(std::string_view line, std::array<std::string_view, textrules::kMaxWords + 1>& out)
{
    const std::size_t n = textrules::splitWords(line, std::span(out).subspan(1));
    if (n == textrules::kTooManyWords)
        plat::raise(plat::ErrSubscript);   // the 51st field begins
    return static_cast<int>(n);
}

} // namespace

int Tokenize(std::vector<std::string>& fields, const std::string& line)
{
    // Split first, so a line of too many fields leaves `fields` as it was.
    std::array<std::string_view, textrules::kMaxWords + 1> views;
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
        f.assign(views[static_cast<size_t>(k)]);
        for (char& c : f)
            c = textrules::upperChar(c);
    }
    return n;
}

int TokenizeViews(std::vector<std::string_view>& fields, std::string_view line)
{
    std::array<std::string_view, textrules::kMaxWords + 1> views;
    const int n = splitFields(line, views);
    fields.assign(views.begin(), views.begin() + n + 1);
    return n;
}

int TokenizeAsWritten(std::vector<std::string>& fields, const std::string& line)
{
    std::array<std::string_view, textrules::kMaxWords + 1> views;
    const int n = splitFields(line, views);
    std::vector<std::string> out(views.begin(), views.begin() + n + 1);
    fields = std::move(out);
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
