// The desktop languages the tests run the suite under: those with a decimal
// comma (de_DE.UTF-8, fr_FR.UTF-8, which groups thousands by U+202F, and
// it_IT.UTF-8 and es_ES.UTF-8, which group them by the point as German does), the
// Turkish one, whose "i" has no ASCII capital (tr_TR.UTF-8), and two with
// the decimal point that group thousands by U+2019 (de_CH.UTF-8) and by
// commas (en_US.UTF-8). A test machine may lack them: they are built for the tests
// with localedef into a folder of their own, which LOCPATH names, and a test
// that needs them fails with the reason when they cannot be built.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale.h>
#include <langinfo.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// (The test programs themselves: platform/testsupport/src/lsan.cpp.)
namespace testsupport {

inline const std::vector<std::string> kDesktopLanguages = {"de_DE.UTF-8", "tr_TR.UTF-8", "fr_FR.UTF-8", "de_CH.UTF-8",
                                                           "en_US.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8"};

namespace detail {

// The locale `name` ("de_DE.UTF-8") built into `folder` by localedef.
inline std::string buildLocale(const std::filesystem::path& folder, const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path target = folder / name;
    if (fs::exists(target / "LC_NUMERIC"))
        return {};
    const std::string source = name.substr(0, name.find('.'));
    const std::string charmap = name.substr(name.find('.') + 1);
    // Built beside the target and moved in whole, so a test running at the
    // same time never finds half a locale.
    const fs::path part = folder / (".part-" + std::to_string(::getpid()) + "-" + name);
    std::error_code ec;
    fs::remove_all(part, ec);
    const pid_t child = ::fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execlp("localedef", "localedef", "-i", source.c_str(), "-f", charmap.c_str(), part.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // localedef answers 1 for warnings of the locale sources while writing
    // the locale whole.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1 || !fs::exists(part / "LC_NUMERIC")) {
        fs::remove_all(part, ec);
        return "localedef -i " + source + " -f " + charmap + " failed (exit " +
               std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
               "; are the locale sources of the package \"locales\" installed?)";
    }
    fs::rename(part, target, ec);
    fs::remove_all(part, ec);   // another test was first
    return fs::exists(target / "LC_NUMERIC") ? std::string() : "cannot place " + target.string();
}

} // namespace detail

// The folder LOCPATH names for the desktop languages, with them built in
// it; LOCPATH is set to it for this program and the programs it starts.
// Throws std::runtime_error saying why when they cannot be had.
inline std::string desktopLocales()
{
    namespace fs = std::filesystem;
    static std::string made;
    if (!made.empty())
        return made;
    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder =
        fs::path(tmp && *tmp ? tmp : "/tmp") / ("kalmor-test-locales-" + std::to_string(::getuid()));
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& name : kDesktopLanguages)
        if (const std::string why = detail::buildLocale(folder, name); !why.empty())
            throw std::runtime_error("the desktop language " + name + " cannot be built: " + why);
    // The C library keeps the copy of LOCPATH it makes at each change of the
    // locale: no leak of the suite's, said to the leak checker of the
    // sanitizer build, here and in the programs started in a language.
    const fs::path suppressions = folder / "lsan.supp";
    if (!fs::exists(suppressions)) {
        const fs::path part = folder / (".lsan-" + std::to_string(::getpid()));
        if (std::FILE* f = std::fopen(part.c_str(), "w")) {
            std::fputs("leak:argz_add_sep\nleak:argz_create_sep\n", f);
            std::fclose(f);
            fs::rename(part, suppressions, ec);
        }
    }
    ::setenv("LOCPATH", folder.c_str(), 1);
    // What the tests rely on: the comma, and the "i" without an ASCII capital.
    const locale_t de = ::newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    const locale_t tr = ::newlocale(LC_ALL_MASK, "tr_TR.UTF-8", static_cast<locale_t>(nullptr));
    const bool comma = de && std::string(::nl_langinfo_l(RADIXCHAR, de)) == ",";
    const bool dotless = tr && ::toupper_l('i', tr) != 'I';
    if (de)
        ::freelocale(de);
    if (tr)
        ::freelocale(tr);
    if (!comma || !dotless)
        throw std::runtime_error("the desktop languages built in " + folder.string() +
                                 " do not load as expected (decimal comma: " + (comma ? "yes" : "no") +
                                 ", Turkish i: " + (dotless ? "yes" : "no") + ")");
    made = folder.string();
    return made;
}

// For its life the whole program is in the desktop language `name` (the C
// library's every category), as a program is whose application object took
// it from LANG; "C" back at the end.
class DesktopLanguage {
public:
    explicit DesktopLanguage(const std::string& name)
    {
        if (name != "C")
            desktopLocales();
        if (!std::setlocale(LC_ALL, name.c_str()))
            throw std::runtime_error("setlocale(LC_ALL, \"" + name + "\") failed");
    }
    ~DesktopLanguage() { std::setlocale(LC_ALL, "C"); }
    DesktopLanguage(const DesktopLanguage&) = delete;
    DesktopLanguage& operator=(const DesktopLanguage&) = delete;
};

// The environment of a program started under the desktop language `name`:
// LANG and LC_ALL, and LOCPATH where the languages were built.
inline std::vector<std::pair<std::string, std::string>> desktopEnvironment(const std::string& name)
{
    std::vector<std::pair<std::string, std::string>> env = {{"LANG", name}, {"LC_ALL", name}};
    if (name != "C") {
        const std::string folder = desktopLocales();
        env.emplace_back("LOCPATH", folder);
        const char* lsan = std::getenv("LSAN_OPTIONS");
        env.emplace_back("LSAN_OPTIONS", (lsan && *lsan ? std::string(lsan) + ":" : std::string()) +
                                             "suppressions=" + folder + "/lsan.supp");
    }
    return env;
}

} // namespace testsupport
