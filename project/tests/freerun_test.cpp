#include "project.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALMOR_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KALMOR_ASAN 1
#endif
#ifdef KALMOR_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <atomic>
#include <malloc.h>
#endif

#ifndef KALMOR_ASAN
// The allocator's own statistics count a block kept in its per-thread cache
// as in use, so they cannot tell a released array from a leaked one. The C
// allocation functions are wrapped instead: they count the bytes the
// program holds and hand the work to the C library's allocator.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<long long> liveBytes{0};

void* counted(void* p)
{
    if (p)
        liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}

void uncount(void* p)
{
    if (p)
        liveBytes -= static_cast<long long>(malloc_usable_size(p));
}
} // namespace

extern "C" void* malloc(std::size_t n)
{
    return counted(__libc_malloc(n));
}

extern "C" void* calloc(std::size_t n, std::size_t size)
{
    return counted(__libc_calloc(n, size));
}

extern "C" void* realloc(void* p, std::size_t n)
{
    uncount(p);
    void* q = __libc_realloc(p, n);
    // A failed realloc leaves the old block in place.
    return q ? counted(q) : (n == 0 ? nullptr : counted(p));
}

extern "C" void free(void* p)
{
    uncount(p);
    __libc_free(p);
}
#endif

namespace {

// Bytes the program holds from the allocator: a record released completely
// brings them back to what they were before it was made.
long long heldBytes()
{
#ifdef KALMOR_ASAN
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return liveBytes.load();
#endif
}

// Every array of a result, by name. An array that the record's mode does not
// make present is set to the address of a local: releasing it would be
// reported by the sanitizers (or abort the allocator).
struct Member {
    std::string name;
    void** (*slot)(result&);
};
#define M(f) Member{#f, [](result& r) { return reinterpret_cast<void**>(&r.f); }}
const std::vector<Member> members = {
    M(sel), M(i1), M(i2), M(i3), M(x01), M(x02), M(x03), M(x1), M(x2), M(x3), M(sx1), M(sx2), M(sx3),
    M(rot1), M(rot2), M(rot3), M(srot1), M(srot2), M(srot3), M(selobs), M(resobs), M(sresobs),
    M(flagobs1), M(flagobs2), M(flagobs3), M(flagobs4), M(flagobs5), M(major12), M(minor12), M(phi12),
    M(major13), M(minor13), M(phi13), M(major23), M(minor23), M(phi23), M(lindx), M(ltime), M(lref),
    M(lt1), M(lt2), M(lt3), M(lr1), M(lr2), M(lr3), M(lm), M(lsdt1), M(lsdt2), M(lsdt3), M(lsdr1),
    M(lsdr2), M(lsdr3), M(lsdm)};
#undef M

const std::set<std::string> coords1 = {"x3", "x03", "sx3", "i3"};
const std::set<std::string> coords2 = {"x1", "x01", "sx1", "i1", "x2", "x02", "sx2", "i2"};
const std::set<std::string> rots = {"rot1", "rot2", "rot3", "srot1", "srot2", "srot3"};
const std::set<std::string> stats = {"sresobs", "flagobs1", "flagobs2", "flagobs3", "flagobs4", "flagobs5"};
const std::set<std::string> ellipses = {"major12", "minor12", "phi12", "major13", "minor13",
                                        "phi13", "major23", "minor23", "phi23"};
const std::set<std::string> lumptrans = {"lindx", "ltime", "lref", "lt1", "lt2", "lt3", "lr1", "lr2", "lr3",
                                         "lm", "lsdt1", "lsdt2", "lsdt3", "lsdr1", "lsdr2", "lsdr3", "lsdm"};

std::set<std::string> join(std::initializer_list<std::set<std::string>> parts)
{
    std::set<std::string> all = {"sel", "selobs", "resobs"};
    for (const auto& p : parts)
        all.insert(p.begin(), p.end());
    return all;
}

struct Case {
    const char* what;
    int istat, dim, ntheo, nlumptrans;
    std::set<std::string> allocated;
    bool othersForeign; // false: the arrays not allocated are null
};

result* makeRecord(const Case& c, int& foreign)
{
    result* r = zeroalloc<result>(1);
    r->istat = c.istat;
    r->dim = c.dim;
    r->ntheo = c.ntheo;
    r->nlumptrans = c.nlumptrans;
    for (const Member& m : members) {
        if (c.allocated.count(m.name))
            *m.slot(*r) = zeroalloc<double>(4);
        else if (c.othersForeign)
            *m.slot(*r) = &foreign;
    }
    return r;
}

TEST(FreeRun, ReleasesExactlyTheArraysTheRecordsModeMakesPresent)
{
    const Case cases[] = {
        {"solution only in 3-D", 0, 3, 2, 0, join({coords2, coords1, rots}), true},
        {"statistics in 2-D with lumps", 1, 2, 2, 3, join({coords2, stats, ellipses, lumptrans}), true},
        {"error propagation in 1-D", -2, 1, 0, 0, join({coords1, ellipses}), true},
        {"3-D without stations", 1, 3, 0, 0, join({coords2, coords1, stats, ellipses}), true},
        {"L1 in 3-D", -1, 3, 1, 0, join({coords2, coords1, rots}), true},
        {"unknown dimension", 0, 4, 2, 0, join({}), true},
        {"partly filled", 1, 3, 2, 2, {"sel", "x1", "selobs", "flagobs3", "lt2"}, false},
        {"nothing filled", 1, 3, 2, 2, {}, false},
    };
    Feedback fb;
    project p(&fb, "net.inp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int foreign = 0;
        const long long before = heldBytes();
        result* r = makeRecord(c, foreign);
        EXPECT_GT(heldBytes(), before);
        p.freerun(r);
        EXPECT_EQ(heldBytes(), before);
        EXPECT_EQ(foreign, 0);
    }
}

TEST(FreeRun, ProjectReleasesItsLastResults)
{
    Feedback fb;
    int foreign = 0;
    const Case c = {"partly filled", 1, 3, 1, 0, {"sel", "x2", "rot1", "major23"}, false};
    const long long before = heldBytes();
    {
        project p(&fb, "net.inp");
        p.runresults = makeRecord(c, foreign);
    }
    EXPECT_EQ(heldBytes(), before);
}

} // namespace
