// Point and station names found in constant time. A key is the name as the
// programs compare names: up to its first NUL, at most 9 characters (the
// size of every name field), case and blanks kept.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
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

// Every index entered under a name, in the order entered. An open table of
// the names' bytes and a chain through one array: the run's checks look up
// millions of names among a hundred thousand, and a list per name would
// cost as many allocations.
class namelists {
public:
    class range {
    public:
        class iterator {
        public:
            iterator(const namelists* l, int at) : l_(l), at_(at) {}
            int operator*() const { return l_->entries_[static_cast<std::size_t>(at_)].index; }
            iterator& operator++()
            {
                at_ = l_->entries_[static_cast<std::size_t>(at_)].next;
                return *this;
            }
            bool operator!=(const iterator& o) const { return at_ != o.at_; }

        private:
            const namelists* l_;
            int at_;
        };
        range(const namelists* l, int first) : l_(l), first_(first) {}
        iterator begin() const { return {l_, first_}; }
        iterator end() const { return {l_, -1}; }
        std::size_t size() const
        {
            std::size_t n = 0;
            for (iterator i = begin(); i != end(); ++i)
                ++n;
            return n;
        }

    private:
        const namelists* l_;
        int first_;
    };

    void reserve(std::size_t n)
    {
        entries_.reserve(n);
        std::size_t cap = 16;
        while (cap < 2 * n)
            cap *= 2;
        if (cap > slots_.size())
            rehash(cap);
    }
    void add(const char* name, int index)
    {
        if (2 * (used_ + 1) > slots_.size())
            rehash(slots_.empty() ? 16 : 2 * slots_.size());
        const int e = static_cast<int>(entries_.size());
        entries_.push_back({index, -1});
        const key k = keyOf(name);
        slot& s = slots_[place(k)];
        if (s.first < 0) {
            s = {k, e, e};
            ++used_;
        } else {
            entries_[static_cast<std::size_t>(s.last)].next = e;
            s.last = e;
        }
    }
    range find(const char* name) const
    {
        if (slots_.empty())
            return {this, -1};
        return {this, slots_[place(keyOf(name))].first};
    }

private:
    // A name's nine bytes up to its first NUL, the rest zero.
    struct key {
        std::uint64_t lo = 0;
        std::uint8_t hi = 0;
        bool operator==(const key& o) const { return lo == o.lo && hi == o.hi; }
    };
    struct slot {
        key k;
        int first = -1;   // -1: empty
        int last = -1;
    };
    struct entry {
        int index;
        int next;   // the next entry of the same name, -1 at the last
    };

    static key keyOf(const char* name)
    {
        unsigned char b[9] = {};
        std::memcpy(b, name, ::strnlen(name, 9));
        key k;
        std::memcpy(&k.lo, b, 8);
        k.hi = b[8];
        return k;
    }
    // The slot of a name: its own, or the empty one where it would go.
    std::size_t place(const key& k) const
    {
        // Every byte of the name stirs every bit (the names of a network
        // differ mostly in their last characters).
        std::uint64_t h = k.lo ^ (std::uint64_t(k.hi) * 0x9E3779B97F4A7C15ull);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 33;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask)
            if (slots_[i].first < 0 || slots_[i].k == k)
                return i;
    }
    void rehash(std::size_t cap)
    {
        std::vector<slot> old(cap);
        old.swap(slots_);
        for (const slot& s : old)
            if (s.first >= 0)
                slots_[place(s.k)] = s;
    }

    std::vector<slot> slots_;
    std::size_t used_ = 0;
    std::vector<entry> entries_;
};
