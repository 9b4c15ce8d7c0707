#include "../../userenv.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// The same cases as the starter's own test (packaging/tests/starter_env_test.sh):
// the bench tools must measure the environment users get.
TEST(bench_UserEnv, HugePagesAfterTheUsersTunablesTheirOwnValueKept)
{
    struct Case {
        const char* user;             // nullptr: unset
        std::optional<std::string> want;  // nothing: left as it is
    };
    const Case cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2:", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2:glibc.malloc.tcache_count=0",
         "glibc.malloc.arena_max=2:glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.hugetlb=2:glibc.malloc.arena_max=2", std::nullopt},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0", std::nullopt},
        // Another tunable whose name ends the same is not this one.
        {"other.glibc.malloc.hugetlb=0", "other.glibc.malloc.hugetlb=0:glibc.malloc.hugetlb=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(benchenv::withHugePages(c.user), c.want) << (c.user ? c.user : "(unset)");
}
