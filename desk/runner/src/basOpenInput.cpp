// The version viewer's reading of a version file.
#include "tarnRunner.h"

#include "basGeneral.h"
#include "kalmor/format.h"
#include "kalmor/textfile.h"
#include "runnames.h"

namespace desk {

const std::array<const char*, kVersionSections> kVersionHeaders = {
    "[Stations]", "[Points]", "[Tracker]", "[Total]", "[Angle]", "[Distance]", "[Height]", "[Gyro]"};
const std::array<const char*, kVersionSections> kVersionCaptions = {
    "Stations", "Points", "Tracker Obs", "Total Station Obs", "Angle Obs", "Distance Obs", "Height Obs", "Gyro Obs"};

VersionLists ReadVersionFile(const std::string& folder, const std::string& name)
{
    VersionLists lists;
    const std::vector<std::string> lines = plat::readLines(folder + name);
    size_t section = 0;
    // Starts at index 1, so the file's first line never lands in any section.
    for (size_t i = 1; i < lines.size(); ++i) {
        // A header only moves to the next section in order, so a header out of place is kept as an
        // ordinary line; e.g. lines {x, a, "[Points]", b} give section 0 {a} and section 1 {b}.
        if (section + 1 < lists.size() && lines[i] == kVersionHeaders[section + 1])
            ++section;
        else
            lists[section].push_back(lines[i]);
    }
    return lists;
}

std::string VersionFileName(const std::string& master, const std::string& entry)
{
    const std::string base = master.substr(0, runbase_length(master.c_str()));
    // The entry "Master" maps to the base name with no version suffix.
    if (entry == "Master")
        return base + ".VER";
    std::vector<std::string> fields;
    // Fields count from 1, so at least two fields are needed before field 2, the version number,
    // is read.
    if (Tokenize(fields, entry) < 2)
        return {};
    const double n = plat::val(fields[2]);
    return base + "_v" + plat::formatMask(plat::formatMask(n, "00"), "@@") + ".VER";
}

} // namespace desk
