// Point and station names found in constant time. A key is the name as the
// programs compare names: up to its first NUL, at most 9 characters (the
// size of every name field), case and blanks kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace namehashing {

// A name's nine bytes up to its first NUL, the rest zero.
struct key {
    std::uint64_t lo = 0;
    std::uint8_t hi = 0;
};

inline key keyOf(const char* name)
{
    unsigned char b[9] = {};
    std::memcpy(b, name, ::strnlen(name, 9));
    key k;
    std::memcpy(&k.lo, b, 8);
    k.hi = b[8];
    return k;
}

inline std::uint64_t hashOf(const key& k)
{
    // Every byte of the name stirs every bit (the names of a network
    // differ mostly in their last characters).
    std::uint64_t h = k.lo ^ (std::uint64_t(k.hi) * 0x9E3779B97F4A7C15ull);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// An open table of names, 16 bytes a slot, each with one number: the
// engine looks up millions of names among a hundred thousand, and a node
// and a string per name would cost a wait for memory at each.
class table {
public:
    struct slot {
        std::uint64_t lo = 0;
        int value = -1;   // -1: empty
        std::uint8_t hi = 0;
    };

    bool empty() const { return slots_.empty(); }
    std::size_t size() const { return slots_.size(); }
    void clear()
    {
        slots_.clear();
        used_ = 0;
    }
    // Room for n names without growing.
    void reserve(std::size_t n)
    {
        std::size_t cap = 16;
        while (cap < 2 * n)
            cap *= 2;
        if (cap > slots_.size())
            rehash(cap);
    }
    // The slot of a name, made its own when new (growing the table first
    // when it would be over half full); the caller gives a new one its value.
    std::size_t insert(const key& k)
    {
        if (2 * (used_ + 1) > slots_.size())
            rehash(slots_.empty() ? 16 : 2 * slots_.size());
        const std::size_t at = place(k);
        if (slots_[at].value < 0) {
            slots_[at].lo = k.lo;
            slots_[at].hi = k.hi;
            ++used_;
        }
        return at;
    }
    // The slot of a name: its own, or the empty one where it would go.
    std::size_t place(const key& k) const
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hashOf(k)) & mask;; i = (i + 1) & mask)
            if (slots_[i].value < 0 || (slots_[i].lo == k.lo && slots_[i].hi == k.hi))
                return i;
    }
    slot& operator[](std::size_t i) { return slots_[i]; }
    const slot& operator[](std::size_t i) const { return slots_[i]; }
    // Asks for a name's first slot to be brought into the cache: a loop a
    // few rows ahead of its lookups hides the wait.
    void prefetch(const char* name) const
    {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[hashOf(keyOf(name)) & (slots_.size() - 1)]);
    }
private:
    void rehash(std::size_t cap)
    {
        std::vector<slot> old(cap);
        old.swap(slots_);
        for (std::size_t i = 0; i < old.size(); ++i)
            if (old[i].value >= 0) {
                const std::size_t at = place({old[i].lo, old[i].hi});
                slots_[at] = old[i];
            }
    }

    std::vector<slot> slots_;
    std::size_t used_ = 0;
};

} // namespace namehashing

// One index per name: the first index entered under a name keeps it, since
// a point's epoch copies share its name.
class nameindex {
public:
    void clear() { table_.clear(); }
    void reserve(std::size_t n) { table_.reserve(n); }
    void add(const char* name, int index)
    {
        auto& s = table_[table_.insert(namehashing::keyOf(name))];
        if (s.value < 0)
            s.value = index;
    }
    int find(const char* name) const
    {
        if (table_.empty())
            return -1;
        return table_[table_.place(namehashing::keyOf(name))].value;
    }

private:
    namehashing::table table_;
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
        table_.reserve(n);
    }
    void add(const char* name, int index)
    {
        const int e = static_cast<int>(entries_.size());
        entries_.push_back({index, -1, e});
        auto& s = table_[table_.insert(namehashing::keyOf(name))];
        if (s.value < 0) {
            s.value = e;
        } else {
            entry& head = entries_[static_cast<std::size_t>(s.value)];
            entries_[static_cast<std::size_t>(head.last)].next = e;
            head.last = e;
        }
    }
    range find(const char* name) const
    {
        if (table_.empty())
            return {this, -1};
        return {this, table_[table_.place(namehashing::keyOf(name))].value};
    }
    void prefetch(const char* name) const { table_.prefetch(name); }

private:
    struct entry {
        int index;
        int next;   // the next entry of the same name, -1 at the last
        int last;   // at a name's first entry: its last
    };

    namehashing::table table_;
    std::vector<entry> entries_;
};
