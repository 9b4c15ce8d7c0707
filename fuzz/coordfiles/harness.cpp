// The user's coordinate files: the input is a .BDD file, a line "=GEN=",
// then a generic point file. Each reader gives all of a file's points or
// none, never more points than the file has lines, names upper case without
// separators, and at most one box per reading.
#include "fuzz_ui.h"

#include "ErrorHandler.h"
#include "inputBuilder.h"

namespace {

size_t lineCount(const std::string& s)
{
    size_t n = 1;
    for (char c : s)
        n += c == '\n' || c == '\r';
    return n;
}

void checkPoints(const std::vector<desk::PointRec>& list, size_t count, int kind)
{
    FUZZ_CHECK(count == 0 || list.size() == count + 1);
    for (size_t i = 1; i <= count; ++i) {
        FUZZ_CHECK(list[i].SourceKind == kind);
        FUZZ_CHECK(!list[i].Name.empty());
        for (char c : list[i].Name)
            FUZZ_CHECK(c != ' ' && c != ',' && c != '\t' && c != '\r' && c != '\n' && !(c >= 'a' && c <= 'z'));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::mapDriveT();
    const auto t = fuzz::freshScratch();
    SetErrorLogPath((t / "ERROR.LOG").string());
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto [bdd, gen] = fuzz::splitAtMarker(text, "=GEN=");
    fuzz::writeFile(t / "NET.BDD", bdd);
    fuzz::writeFile(t / "PTS.TXT", gen);
    fuzz::QuietUi ui;
    plat::setUi(&ui);

    std::vector<desk::PointRec> list;
    const size_t b = desk::ReadBddFile(list, "T:\\", "NET.BDD");
    checkPoints(list, b, 4);
    FUZZ_CHECK(b <= lineCount(bdd));
    FUZZ_CHECK(ui.taken() <= 1);

    std::vector<desk::PointRec> points;
    const size_t g = desk::ReadGenFile(points, "T:\\", "PTS.TXT");
    checkPoints(points, g, 3);
    FUZZ_CHECK(g <= lineCount(gen));
    FUZZ_CHECK(ui.taken() <= 1);

    // The lookup over both files with every name of both, no database.
    desk::NetNames net;
    std::vector<std::string> names{""};
    for (const auto* l : {&list, &points})
        for (size_t i = 1; i < l->size() && i <= 20; ++i) {
            desk::PointRec p;
            p.Name = (*l)[i].Name;
            net.Points.push_back(p);
            ++net.nPoints;
            names.push_back(p.Name);
        }
    desk::UpdateCoordData(net, names, names.size() - 1, {"", "T:\\NET.BDD", "T:\\PTS.TXT"}, 2, {""}, 0, {""}, 0);
    for (size_t i = 1; i <= net.nPoints; ++i)
        FUZZ_CHECK(net.Points[i].SourceKind == 3 || net.Points[i].SourceKind == 4);
    ui.taken();
    plat::setUi(nullptr);
    return 0;
}
