// The heading line of a connection file, "File: <name> for <c> connections
// in dimension <d>". Its name is a path of any length, blanks included: the
// line is read whole and its words taken from the end, so that the count
// and the dimension are the fourth and eighth words of a heading whose name
// has no blank, as they always were.
#pragma once

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace connhead {

struct heading {
    std::string name;   // the file the heading names
    int count = -1;
    int dim = -1;
};

// False when the line has fewer than eight words or its count or dimension
// is no whole number.
inline bool parse(const std::string& line, heading& h)
{
    struct word {
        std::size_t from, to;
    };
    std::vector<word> words;
    for (std::size_t i = 0; i < line.size();) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        const std::size_t from = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i > from)
            words.push_back({from, i});
    }
    if (words.size() < 8)
        return false;
    auto number = [&](const word& w, int& out) {
        const std::string text = line.substr(w.from, w.to - w.from);
        char* end = nullptr;
        const long v = std::strtol(text.c_str(), &end, 10);
        if (end == text.c_str() || *end != '\0' || v < -2147483647L || v > 2147483647L)
            return false;
        out = static_cast<int>(v);
        return true;
    };
    const std::size_t n = words.size();
    if (!number(words[n - 5], h.count) || !number(words[n - 1], h.dim))
        return false;
    h.name = line.substr(words[1].from, words[n - 7].to - words[1].from);
    return true;
}

} // namespace connhead
