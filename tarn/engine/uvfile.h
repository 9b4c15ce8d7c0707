// One line of an image-coordinate file: the point name in the first eight
// columns, then u, v and optionally their two standard deviations. Lines of
// any length are read whole; only the first eight columns can name a point.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace uvfile {

struct line {
    char name[9] = {};
    double val[4] = {};
    int n = 0; // numbers read, at most 4
};

// The next line without its end (LF, CR LF or a lone CR at the end); false
// at the end of the file.
inline bool next(FILE* f, std::string& text)
{
    text.clear();
    int c = std::fgetc(f);
    if (c == EOF)
        return false;
    while (c != EOF && c != '\n') {
        text.push_back(static_cast<char>(c));
        c = std::fgetc(f);
    }
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return true;
}

// The name field loses its padding blanks (point names carry none); the
// numbers are read in turn until one is missing, as a scan of four would.
inline line parse(const std::string& text)
{
    line l;
    const std::size_t width = text.size() < 8 ? text.size() : 8;
    std::memcpy(l.name, text.data(), width);
    for (std::size_t k = width; k > 0 && (l.name[k - 1] == ' ' || l.name[k - 1] == '\t'); --k)
        l.name[k - 1] = '\0';
    // A NUL inside the field ends the name, as it would any C string.
    const char* p = text.c_str() + width;
    const char* end = text.c_str() + text.size();
    while (l.n < 4 && p < end) {
        char* stop = nullptr;
        const double v = std::strtod(p, &stop);
        // A value that is no number (nan, inf) would poison the adjustment.
        if (stop == p || !std::isfinite(v))
            break;
        l.val[l.n++] = v;
        p = stop;
    }
    return l;
}

} // namespace uvfile
