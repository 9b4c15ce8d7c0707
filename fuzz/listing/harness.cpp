// The listing reader and the input-header reader on files as users leave
// them: the input is split at its first NUL byte, a listing (.OUT) before it
// and an input file after it. A listing without its closing line is refused
// whole (-2, nothing read); with it added, reading never crashes and ends
// with 0 or 1, or -3 (not one run's whole listing: said why, and of its
// final results said alike by the reading with statistics where it reaches
// them);
// the coordinates read without statistics are those read with them; the
// exchange files made from the record keep one line per point, and the
// update file's lines read back with their names whole.
#include "fuzz_ui.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "runResults.h"

#include "formats/exchange.h"

#include <cmath>

namespace {

bool sameCoordinates(const std::vector<desk::OutputPoint>& a, const std::vector<desk::OutputPoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Name != b[i].Name || a[i].X != b[i].X || a[i].Y != b[i].Y || a[i].Z != b[i].Z ||
            a[i].Rot1 != b[i].Rot1 || a[i].Rot3 != b[i].Rot3)
            return false;
    return true;
}

size_t countLines(const std::string& text)
{
    size_t n = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++n;
    return n;
}

bool finite(const desk::OutputPoint& p)
{
    for (double v : {p.X, p.Y, p.Z, p.EllPhi, p.EllA, p.EllB, p.SigZ})
        if (!std::isfinite(v))
            return false;
    return true;
}

// A name of letters, digits, signs and inner blanks: one a layout holds
// as written (a listing's damaged bytes aside).
bool plainName(const std::string& name)
{
    if (name.empty() || name.front() == ' ' || name.back() == ' ')
        return false;
    for (char c : name)
        if (c < ' ' || c > '~')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t nul = all.find('\0');
    const auto dir = fuzz::freshScratch();
    const std::string listing = all.substr(0, nul);
    fuzz::writeFile(dir / "CUT.OUT", listing);
    const bool open = !listing.empty() && listing.back() != '\n';
    fuzz::writeFile(dir / "NET.OUT", listing + (open ? "\r\n" : "") + desk::kListingEnd + "\r\n");
    fuzz::writeFile(dir / "NET.INP", nul == std::string::npos ? std::string() : all.substr(nul + 1));
    SetErrorLogPath((dir / "ERROR.LOG").string());
    fuzz::QuietUi ui;
    plat::setUi(&ui);
    const std::string folder = dir.string() + "/";

    desk::OutputResults cut;
    const int asCut = desk::ReadOutputFile(folder, "CUT.OUT", cut, true);
    FUZZ_CHECK(asCut == -3 || asCut == -2 || asCut == 0 || asCut == 1);
    FUZZ_CHECK(asCut != -2 || (cut.Points.empty() && cut.Stations.empty() && cut.Distances.empty()));

    desk::OutputResults full, coordinates;
    std::string why, whyWithout;
    const int withStatistics = desk::ReadOutputFile(folder, "NET.OUT", full, true, &why);
    const int without = desk::ReadOutputFile(folder, "NET.OUT", coordinates, false, &whyWithout);
    FUZZ_CHECK(withStatistics == -3 || withStatistics == 0 || withStatistics == 1);
    FUZZ_CHECK(without == -3 || without == 0 || without == 1);
    // The reading with statistics may stop at an L1 pass's row before the
    // final results; where it reaches them, both say the same of them. Its
    // standard deviations it alone reads, after the coordinates, whole then.
    const bool deviations = why.rfind("its standard deviations", 0) == 0;
    FUZZ_CHECK(withStatistics != -3 || deviations || (without == -3 && why == whyWithout));
    FUZZ_CHECK(!deviations || without == 1);
    FUZZ_CHECK(without != -3 || !whyWithout.empty());
    FUZZ_CHECK(without == 0 || sameCoordinates(full.Stations, coordinates.Stations));
    FUZZ_CHECK(without == 0 || sameCoordinates(full.Points, coordinates.Points));
    for (const auto* list : {&full.HorDirections, &full.VerDirections, &full.Distances, &full.HeightDiffs})
        for (const auto& pair : *list)
            FUZZ_CHECK(!pair.From.empty());

    const size_t entries = full.Stations.size() + full.Points.size();
    const plat::DateTime now{2026, 12, 12, 12, 0, 0};
    const std::string dbs = desk::DbsText(full, "LOC", "SURVEY", now);
    FUZZ_CHECK(countLines(dbs) == 1 + entries);
    FUZZ_CHECK(countLines(desk::XyzText(full, "NET.XYZ", "", "", "", now)) == 11 + entries);
    FUZZ_CHECK(countLines(desk::InuText(full)) == entries);
    FUZZ_CHECK(countLines(desk::StaText(full)) == 2 * entries);
    desk::TrgText(full);
    // A name may hold blanks: every finite point's line reads back through
    // the layout's reader with its name whole.
    const std::string header = dbs.substr(0, dbs.find("\r\n"));
    size_t from = header.size() + 2;
    for (auto* list : {&full.Stations, &full.Points})
        for (const auto& p : *list) {
            const size_t end = dbs.find("\r\n", from);
            if (finite(p) && plainName(p.Name)) {
                const exchange::Contents back =
                    exchange::readDbs({header, dbs.substr(from, end - from)}, p.Name.size());
                // A plane or levelling run's line is refused for the values
                // it lacks, naming the point.
                if (full.Plane || full.Levelling)
                    FUZZ_CHECK(back.refused && back.refused->lacks != exchange::Lacks::nothing && back.points.empty());
                else
                    FUZZ_CHECK(!back.refused && back.points.size() == 1 && back.points[0].name == p.Name);
            }
            from = end + 2;
        }

    // The header reader leaves its errors (a line of more fields than a
    // header has) to its caller.
    std::string project, task, date;
    try {
        FUZZ_CHECK(desk::ReadInputHeader(folder, "NET.INP", project, task, date));
    } catch (const plat::RtError&) {
    }
    plat::setUi(nullptr);
    return 0;
}
