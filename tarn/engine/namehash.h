// Point and station names found in constant time. A key is the name as the
// engine compares names (strncmp over 9 characters): up to its first NUL, at
// most 9 characters, case and blanks kept. The first index entered under a
// name keeps it, since a point's epoch copies share its name.
#pragma once

#include <cstring>
#include <string>
#include <unordered_map>

class nameindex {
public:
    void clear() { map_.clear(); }
    void reserve(std::size_t n) { map_.reserve(n); }
    void add(const char* name, int index) { map_.try_emplace(key(name), index); }
    int find(const char* name) const
    {
        const auto it = map_.find(key(name));
        return it == map_.end() ? -1 : it->second;
    }

private:
    static std::string key(const char* name) { return std::string(name, ::strnlen(name, 9)); }
    std::unordered_map<std::string, int> map_;
};

// The engine's two indexes (its points; the project's selected stations and
// targets), each made for one table: the table's address and size, and made
// again when a lookup finds it out of date.
struct tarnnames {
    nameindex points;
    const void* pointsfor = nullptr;
    int npointsfor = -1;
    nameindex ends;
    const void* stafor = nullptr;
    const void* tarfor = nullptr;
    int nstafor = -1, ntarfor = -1;
};
