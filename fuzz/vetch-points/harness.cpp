// Point files (.INU / .INX) as users and exporters leave them: any bytes read
// as either list. Reading never fails and never keeps more than 1,000 points;
// the lines it notes (a word that is no number, a name again) are lines of the file;
// a run against the sample X list either stops with its reason or reaches its
// results (never from a word that is no number or a name too long), and no report line ends in a blank.
#include "fuzz_support.h"

#include "kalmor/textfile.h"
#include "vetch/net1.h"
#include "vetch/points.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto dir = fuzz::freshScratch();
    const std::string file = (dir / "FUZZ.INU").string();
    fuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    const auto lines = plat::readLines(file);

    const vetch::LineSink sink = [](const std::string& l) { FUZZ_CHECK(l.empty() || l.back() != ' '); };
    vetch::PointList u, x;
    std::vector<vetch::LineNote> notes;
    const auto ru = vetch::readPoints(lines, ' ', 'U', 1.0, u, sink, nullptr, &notes);
    // Each note names a line of the file with a text of its own.
    for (const auto& n : notes)
        FUZZ_CHECK(n.line >= 1 && static_cast<size_t>(n.line) <= lines.size() && !n.text.empty() &&
                   n.text.back() != ' ');
    vetch::readPoints(lines, ' ', 'X', 1e-10, x, sink);
    FUZZ_CHECK(u.points.size() <= 1000 && x.points.size() <= 1000);
    FUZZ_CHECK((ru == vetch::ReadResult::TooManyPoints) == (lines.size() > 1000));

    // The whole run only on small files: each point costs three rows of the system.
    if (lines.size() > 40)
        return 0;
    const auto shape = vetch::net1::runShape({lines, vetch::net1::kInx, std::nullopt});
    FUZZ_CHECK(shape.stopped != shape.rotationMatrix);
    FUZZ_CHECK((ru != vetch::ReadResult::NotANumber && ru != vetch::ReadResult::LineRefused) || shape.stopped);
    FUZZ_CHECK(!shape.trailingBlank);
    return 0;
}
