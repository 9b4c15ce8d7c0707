// What a user may put in the place of a file the suite reads: the first byte
// of the input picks it (0 the rest of the input as a plain file, 1 a pipe
// no writer will open, 2 a link to /dev/zero, 3 a link to /dev/null, 4 a
// folder, 5 a link to a plain file), the second the reader. Every reader
// takes a plain file whole and refuses anything else at once with 75: none
// waits on a pipe or reads a device until memory runs out. INI files read as
// empty and are not written.
#include "fuzz_support.h"

#include "kalmor/errors.h"
#include "kalmor/fs.h"
#include "kalmor/ini.h"
#include "kalmor/textfile.h"

#include <functional>
#include <sys/stat.h>

namespace {

int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const plat::RtError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int kind = data[0] % 6, reader = data[1] % 5;
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const auto dir = fuzz::freshScratch();
    const std::string file = (dir / "NET.INP").string();
    switch (kind) {
    case 0: fuzz::writeFile(file, bytes); break;
    case 1: FUZZ_CHECK(::mkfifo(file.c_str(), 0644) == 0); break;
    case 2: std::filesystem::create_symlink("/dev/zero", file); break;
    case 3: std::filesystem::create_symlink("/dev/null", file); break;
    case 4: std::filesystem::create_directory(file); break;
    default:
        fuzz::writeFile(dir / "real", bytes);
        std::filesystem::create_symlink(dir / "real", file);
        break;
    }
    const bool plain = kind == 0 || kind == 5;
    const std::string copy = (dir / "COPY").string();
    int error = 0;
    switch (reader) {
    case 0:
        error = errorOf([&] { FUZZ_CHECK(plat::readFile(file) == bytes); });
        break;
    case 1: error = errorOf([&] { (void)plat::readLines(file); }); break;
    case 2:
        error = errorOf([&] {
            plat::TextReader in(file);
            while (!in.eof())
                (void)in.lineInput();
        });
        break;
    case 3:
        error = errorOf([&] { plat::copyFile(file, copy); });
        if (!error)
            FUZZ_CHECK(fuzz::readFile(copy) == bytes);
        break;
    default:
        (void)plat::iniSectionNames(file);
        if (!plain)
            FUZZ_CHECK(plat::iniRead(file, "Section", "Key").empty() && !plat::iniWrite(file, "Section", "Key", "v"));
        return 0;
    }
    if (plain)
        FUZZ_CHECK(error == 0);
    else
        FUZZ_CHECK(error == (reader == 3 && kind == 4 ? plat::ErrFileNotFound : plat::ErrPathFileAccess));
    return 0;
}
