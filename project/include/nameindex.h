// Point and station names found in constant time. A key is the name as the
// programs compare names: up to its first NUL, at most 9 characters (the
// size of every name field), case and blanks kept.
#pragma once

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

inline std::string namekey(const char* name)
{
    return std::string(name, ::strnlen(name, 9));
}

// One index per name: the first index entered under a name keeps it, since
// a point's epoch copies share its name.
class nameindex {
public:
    void clear() { map_.clear(); }
    void reserve(std::size_t n) { map_.reserve(n); }
    void add(const char* name, int index) { map_.try_emplace(namekey(name), index); }
    int find(const char* name) const
    {
        const auto it = map_.find(namekey(name));
        return it == map_.end() ? -1 : it->second;
    }

private:
    std::unordered_map<std::string, int> map_;
};

// Every index entered under a name, in the order entered.
class namelists {
public:
    void reserve(std::size_t n) { map_.reserve(n); }
    void add(const char* name, int index) { map_[namekey(name)].push_back(index); }
    const std::vector<int>& find(const char* name) const
    {
        static const std::vector<int> none;
        const auto it = map_.find(namekey(name));
        return it == map_.end() ? none : it->second;
    }

private:
    std::unordered_map<std::string, std::vector<int>> map_;
};
