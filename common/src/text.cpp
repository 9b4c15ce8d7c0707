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
    std::vector<std::string> found(1);   // position 0 unused
    size_t i = 0;
    while (i < line.size()) {
        if (isSeparator(line[i])) {
            ++i;
            continue;
        }
        if (static_cast<int>(found.size()) > kMaxFields)
            plat::raise(plat::ErrSubscript);   // the 51st field begins
        size_t end = i;
        while (end < line.size() && !isSeparator(line[end]))
            ++end;
        found.push_back(plat::upper(plat::trim(line.substr(i, end - i))));
        i = end;
    }
    fields = std::move(found);
    return static_cast<int>(fields.size() - 1);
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
