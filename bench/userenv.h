// The bench tools run their steps as the installed starter runs the main
// program (packaging/kalmor.sh): with the C library's huge-page tunable added
// after the tunables already set, a value already set for it kept. The C
// library reads GLIBC_TUNABLES only when a process starts, so a tool that
// lacks it starts itself once more with it.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

namespace benchenv {

// GLIBC_TUNABLES as the starter would hand it on, or nothing when `current`
// names the huge-page tunable already.
inline std::optional<std::string> withHugePages(const char* current)
{
    const std::string name = "glibc.malloc.hugetlb=";
    std::string user = current ? current : "";
    if ((":" + user).find(":" + name) != std::string::npos)
        return std::nullopt;
    if (!user.empty() && user.back() == ':')
        user.pop_back();
    return (user.empty() ? "" : user + ":") + name + "1";
}

// Starts this program again with the tunable when it lacks it; returns only
// when it has it already (or the new start failed, then as it is).
inline void runAsUsersDo(char** argv)
{
    const std::optional<std::string> t = withHugePages(std::getenv("GLIBC_TUNABLES"));
    if (!t)
        return;
    setenv("GLIBC_TUNABLES", t->c_str(), 1);
    execv("/proc/self/exe", argv);
}

} // namespace benchenv
