// Stored outcomes of a reader: what it makes of each case, compared with the
// outcomes a file holds, written by the reader as it stood. A change of a
// reading changes them on purpose: then KALMOR_WRITE_GOLDENS=1 writes them
// anew, for the change to be read in the diff.
#pragma once

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The run input files the suite's tests and its sample tree hold, from the
// top of the source tree: what the readers of them are pinned on.
inline const std::vector<std::string> kSuiteRunInputs = {
    "samples/tree/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/NET1/NET.INP",
    "samples/tree/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/NET1/NET_v01.INP",
    "bench/netgen/tests/data/line30.INP",
    "bench/netgen/tests/data/strip12.INP",
    "zemo/core/tests/data/sample-dimension2.INP",
    "zemo/core/tests/data/sample-dimension3.INP",
    "editors/quillobs/tests/data/all-on.INP",
    "editors/quillobs/tests/data/some-off.INP",
    "desk/inputbuilder/tests/data/create/NET.INP",
};

// A record as one line of fields, numbers to the last bit.
class Dump {
public:
    Dump& n(double v)
    {
        char b[40];
        std::snprintf(b, sizeof b, " %a", v);
        o_ << b;
        return *this;
    }
    Dump& t(const std::string& s)
    {
        o_ << " [" << s << "]";
        return *this;
    }
    Dump& i(long v)
    {
        o_ << ' ' << v;
        return *this;
    }
    Dump& end()
    {
        o_ << '\n';
        return *this;
    }
    std::string str() const { return o_.str(); }

private:
    std::ostringstream o_;
};

// "records <digest>": a 64-bit FNV-1a digest of a dump, for the many cases
// whose records would otherwise fill megabytes of stored outcomes that
// differ in a line each.
inline std::string recordsDigest(const std::string& dump)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : dump) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char b[40];
    std::snprintf(b, sizeof b, "records %016llx\n", static_cast<unsigned long long>(h));
    return b;
}

// A file of outcomes by case: "@@ <bytes> <case>", a line end, the
// outcome's bytes, a line end.
class Goldens {
public:
    explicit Goldens(fs::path path) : path_(std::move(path))
    {
        const char* w = std::getenv("KALMOR_WRITE_GOLDENS");
        writing_ = w && std::string(w) == "1";
        if (writing_)
            return;
        const std::string all = readBytes(path_);
        size_t at = 0;
        while (at < all.size()) {
            const size_t eol = all.find('\n', at);
            if (all.compare(at, 3, "@@ ") != 0 || eol == std::string::npos) {
                bad_ = true;
                return;
            }
            const std::string head = all.substr(at + 3, eol - at - 3);
            const size_t blank = head.find(' ');
            const size_t size = std::stoul(head.substr(0, blank));
            stored_[head.substr(blank + 1)] = all.substr(eol + 1, size);
            at = eol + 1 + size + 1;
        }
    }
    ~Goldens()
    {
        if (writing_)
            std::ofstream(path_, std::ios::binary | std::ios::trunc) << written_;
    }
    Goldens(const Goldens&) = delete;
    Goldens& operator=(const Goldens&) = delete;

    bool readable() const { return writing_ || (!bad_ && !stored_.empty()); }
    const fs::path& path() const { return path_; }

    // The outcome of a case, checked against the stored one (or stored).
    void check(const std::string& name, const std::string& now)
    {
        ++compared_;
        if (writing_) {
            written_ += "@@ " + std::to_string(now.size()) + " " + name + "\n" + now + "\n";
            return;
        }
        const auto it = stored_.find(name);
        ASSERT_NE(it, stored_.end()) << name << " is not in " << path_;
        ASSERT_EQ(now, it->second) << name;
        ++found_;
    }
    // Every stored case was read again.
    void allCompared() const
    {
        if (!writing_) {
            EXPECT_EQ(found_, stored_.size()) << path_;
        }
    }
    int compared() const { return compared_; }

private:
    fs::path path_;
    bool writing_ = false, bad_ = false;
    std::map<std::string, std::string> stored_;
    std::string written_;
    int compared_ = 0;
    size_t found_ = 0;
};

// Each line of `lines` removed, cut at each of `places`, its character at
// each place replaced by each of `characters` and its letters in the other
// case: `each(mutated, "line <n> ...")` for each, the cases of a line in
// that order. Stops after a line that gave a fatal failure.
template <class Each>
void eachLineMutated(const std::vector<std::string>& lines, const std::vector<size_t>& places,
                     const std::string& characters, Each each)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string where = "line " + std::to_string(i + 1);
        auto with = [&](const std::string& line) {
            std::vector<std::string> v = lines;
            v[i] = line;
            return v;
        };
        std::vector<std::string> removed = lines;
        removed.erase(removed.begin() + static_cast<std::ptrdiff_t>(i));
        each(removed, where + " removed");
        const std::string& body = lines[i];
        for (size_t cut : places)
            if (cut < body.size())
                each(with(body.substr(0, cut)), where + " cut at " + std::to_string(cut));
        for (size_t at : places)
            for (char c : characters)
                if (at < body.size()) {
                    std::string changed = body;
                    changed[at] = c;
                    each(with(changed), where + " with '" + std::string(1, c) + "' at " + std::to_string(at));
                }
        std::string other = body;
        for (char& c : other)
            c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
        each(with(other), where + " in the other case");
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// The file cut before each line: `each(first lines, "cut before line <n>")`.
template <class Each>
void eachCut(const std::vector<std::string>& lines, Each each)
{
    for (size_t i = 0; i < lines.size(); ++i)
        each(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i)),
             "cut before line " + std::to_string(i + 1));
}

} // namespace testsupport
