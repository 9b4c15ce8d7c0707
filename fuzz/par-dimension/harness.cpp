// A user's parameter file in which the input builder sets the dimension of
// the run it built: whenever the run reads the file, it reads the new one
// with that dimension and every other value as it was, and setting the
// same dimension again changes nothing.
#include "fuzz_support.h"

#include "inputlayout.h"
#include "runinput.h"

#include <optional>

namespace {

std::optional<runinput::ParFile> parsed(const std::vector<std::string>& lines)
{
    try {
        return runinput::parseParFile("NET.PAR", lines);
    } catch (const runinput::ReadError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const auto dir = fuzz::freshScratch();
    fuzz::writeFile(dir / "NET.PAR", std::string_view(reinterpret_cast<const char*>(data), size));
    // The lines as the builder takes them, as the run does.
    const std::vector<std::string> lines = runinput::readTextLines((dir / "NET.PAR").string());
    const std::optional<runinput::ParFile> before = parsed(lines);
    for (const int dimension : {1, 2, 3}) {
        const std::vector<std::string> set = inputlayout::withDimension(lines, dimension);
        FUZZ_CHECK(inputlayout::withDimension(set, dimension) == set);
        // Only Dimension lines change, or one is added.
        FUZZ_CHECK(set.size() == lines.size() || set.size() == lines.size() + 1);
        if (!before)
            continue;
        const std::optional<runinput::ParFile> after = parsed(set);
        FUZZ_CHECK(after.has_value());
        FUZZ_CHECK(after->dimension == dimension);
        FUZZ_CHECK(after->hasItermax == before->hasItermax && after->itermax == before->itermax);
        FUZZ_CHECK(after->hasValstop == before->hasValstop && after->valstop == before->valstop);
        FUZZ_CHECK(after->model == before->model && after->coord == before->coord && after->radius == before->radius);
        FUZZ_CHECK(after->notInDatum.size() == before->notInDatum.size());
        FUZZ_CHECK(after->each == before->each && after->groups.size() == before->groups.size());
    }
    return 0;
}
