// The bias editor's reader of BIAS.STR on files as users leave them: it
// finds a row or raises a run-time error, never crashes; a file rewritten
// from what was found gives every written location back (unless the editor
// refuses a value of it), and every row the save did not write stands in it
// unchanged.
#include "fuzz_support.h"

#include "basquilloff.h"

#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/textfile.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto dir = fuzz::freshScratch();
    fuzz::writeFile(dir / "BIAS.STR", std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> lines;
    try {
        lines = plat::readLines((dir / "BIAS.STR").string());
    } catch (const plat::RtError&) {
        return 0;
    }
    // The names of the first rows, and the standard bias.
    std::vector<quilloff::BiasRec> list;
    for (const std::string& l : lines) {
        const std::string name = plat::upper(plat::trim(l.substr(0, std::min<size_t>(l.size(), 8))));
        if (name.empty() || l[0] == ';' || l[0] == ' ' || list.size() >= 5)
            continue;
        quilloff::BiasRec r;
        r.Name = name;
        list.push_back(r);
    }
    quilloff::BiasRec std;
    std.Name = "STDBIAS";
    list.push_back(std);
    for (auto& r : list) {
        try {
            r.HasEntry = quilloff::BiasFromLines(lines, r.Name, r);
        } catch (const plat::RtError& e) {
            FUZZ_CHECK(e.number() == plat::ErrSubscript);
        }
    }
    const std::vector<std::string> out = quilloff::BiasFileLines(list, lines);
    for (const auto& r : list) {
        // A value its row cannot hold is refused by the editor before a save.
        if (!r.HasEntry || !quilloff::FieldOutOfColumn(r).empty())
            continue;
        quilloff::BiasRec back;
        try {
            FUZZ_CHECK(quilloff::BiasFromLines(out, r.Name, back));
        } catch (const plat::RtError& e) {
            FUZZ_CHECK(e.number() == plat::ErrSubscript);
        }
    }
    for (const std::string& l : lines)
        if (!l.empty() && l[0] != ';' && l[0] != ' ')
            FUZZ_CHECK(std::find(out.begin(), out.end(), l) != out.end() ||
                       std::any_of(list.begin(), list.end(), [&](const quilloff::BiasRec& r) {
                           return r.HasEntry && r.Name == plat::upper(plat::trim(l.substr(0, std::min<size_t>(l.size(), 8))));
                       }));
    return 0;
}
