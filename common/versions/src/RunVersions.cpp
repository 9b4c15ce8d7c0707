#include "RunVersions.h"

#include "basGeneral.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "runnames.h"

#include <set>

namespace {

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

int ListVersions(const std::string& inputPath, std::vector<std::string>& list)
{
    const size_t slash = inputPath.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : inputPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? inputPath : inputPath.substr(slash + 1);
    list.assign(1, std::string());
    if (FileExists(inputPath))
        list.push_back("Master");
    const std::string base = name.substr(0, runbase_length(name.c_str()));
    const std::string stem = plat::upper(base) + "_V";
    std::set<std::string> numbers;
    for (const std::string& found : plat::listDir(folder + base + "_v??.INP")) {
        const std::string upper = plat::upper(found);
        // stem plus 6 leaves room for exactly nn and ".INP". For stem "NET_V" that is 11
        // characters, so NET_v077.INP (12) is dropped.
        if (upper.size() != stem.size() + 6 || upper.compare(0, stem.size(), stem) != 0)
            continue;
        const std::string nn = upper.substr(stem.size(), 2);
        if (digit(nn[0]) && digit(nn[1]) && nn != "00")
            numbers.insert(nn);
    }
    for (const std::string& nn : numbers)
        list.push_back("Version " + nn);
    return static_cast<int>(list.size()) - 1;
}
