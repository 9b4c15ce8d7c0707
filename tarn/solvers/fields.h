// Listing lines built in a buffer and written with one call. A number goes
// in as printf's "%W.Pf" writes it: std::to_chars gives the same characters
// (both round the exact binary value to the nearest, ties to even, and keep
// the sign of a value that rounds to zero), without printf's parsing of the
// format and its arbitrary-precision arithmetic, which made the residual
// lists a tenth of a large run.
#pragma once

#include <charconv>
#include <cstdio>
#include <string>

class fields {
public:
    // printf's "%s" and "%c".
    fields& str(const char* s)
    {
        line_ += s;
        return *this;
    }
    fields& chr(char c)
    {
        line_ += c;
        return *this;
    }
    // printf's "%W.Pf": right-aligned in at least W characters.
    fields& fixed(double v, int width, int prec)
    {
        // The longest double with 9 decimals needs 320 characters.
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, prec);
        const int len = static_cast<int>(r.ptr - buf);
        if (len < width)
            line_.append(static_cast<std::size_t>(width - len), ' ');
        line_.append(buf, static_cast<std::size_t>(len));
        return *this;
    }
    const std::string& line() const { return line_; }
    // Writes the line and starts the next.
    void put(std::FILE* f)
    {
        std::fwrite(line_.data(), 1, line_.size(), f);
        line_.clear();
    }

private:
    std::string line_;
};
