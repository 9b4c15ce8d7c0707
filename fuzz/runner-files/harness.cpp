// The runner's readers on files as users leave them: the input is split at
// its first NUL byte, a version file (.VER) before it and an input file after
// it. The version file is read by section, and then taken as a listing that
// gets the banner made from the input file's header and the closing line:
// reading never crashes, no line is lost, and the listing stands between its
// banner and its closing line byte for byte.
#include "fuzz_support.h"

#include "runResults.h"
#include "tarnRunner.h"

#include "kalmor/errors.h"
#include "kalmor/textfile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t nul = all.find('\0');
    const std::string ver = all.substr(0, nul), inp = nul == std::string::npos ? std::string() : all.substr(nul + 1);
    const auto dir = fuzz::freshScratch();
    fuzz::writeFile(dir / "NET.VER", ver);
    fuzz::writeFile(dir / "NET.INP", inp);
    const std::string folder = dir.string() + "/";

    const auto lines = plat::readLines(folder + "NET.VER");
    const desk::VersionLists lists = desk::ReadVersionFile(folder, "NET.VER");
    size_t entries = 0;
    for (const auto& l : lists)
        entries += l.size();
    size_t headers = 0;
    for (size_t i = 1, next = 1; i < lines.size(); ++i)
        if (next < desk::kVersionSections && lines[i] == desk::kVersionHeaders[next]) {
            ++headers;
            ++next;
        }
    FUZZ_CHECK(entries + headers + (lines.empty() ? 0 : 1) == lines.size());

    desk::WriteOutputBanner(folder + "NET.INP", folder + "NET.VER");
    const std::string after = fuzz::readFile(dir / "NET.VER");
    // The closing line, on a line of its own after the listing's last.
    std::string body = after;
    for (const char* end : {"\r\n", "\n"}) {
        const std::string closing = std::string(desk::kListingEnd) + end;
        if (body.size() >= closing.size() && body.compare(body.size() - closing.size(), closing.size(), closing) == 0) {
            body.resize(body.size() - closing.size());
            if (!ver.empty() && ver.back() != '\n')
                body.resize(body.size() - std::strlen(end));
            break;
        }
    }
    FUZZ_CHECK(body.size() < after.size());
    FUZZ_CHECK(body.size() >= ver.size() && body.compare(body.size() - ver.size(), ver.size(), ver) == 0);
    FUZZ_CHECK(after.rfind(" \r\n", 0) == 0 || after.rfind(" \n", 0) == 0);
    return 0;
}
