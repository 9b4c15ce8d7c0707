// A plane run made as the windows make it: the input builder gathers the
// direction sets of a 3-D network (a plane run reduces no distance without
// its stations' heights), takes the targets from the
// point database and writes the stations without coordinates; the run
// holds the targets in the plane. Its exports carry the heights the input
// gave, a station's height the point database holds, and leave out, naming
// it, a station whose height nobody gave; each file read back by its
// layout's reader, under a desktop language of decimal commas.
#include "engineListing.h"

#include "DataTree.h"
#include "deskGlobals.h"
#include "inputBuilder.h"
#include "marlbank.h"

#include "formats/exchange.h"
#include "kalmor/locales.h"

#include <cmath>
#include <map>

using namespace enginelisting;

namespace {

// The network, its true coordinates (metres) and the point database's
// 3-D records written from them.
const roadtest::Point kStationsTrue[] = {{"S1", 1000, 1000, 100}, {"S2", 1060, 1000, 101}, {"S3", 1030, 1050, 99.5}};
const roadtest::Point kTargetsTrue[] = {{"T1", 1010.123, 1020.456, 102.5},
                                        {"T2", 1045.5, 1012.25, 98.75},
                                        {"T3", 1025.75, 1035.125, 104.0},
                                        {"T4", 1052.0, 1040.5, 100.25}};

class PlaneRunExport : public EngineRun {
protected:
    std::string savedCoord;
    fs::path database;

    void SetUp() override
    {
        EngineRun::SetUp();
        savedCoord = gCoordPath;
        gCoordPath = "D:\\COORD\\";
        database = driveD / "COORD" / "NORTH";
        fs::create_directories(database);
        WriteCoordNew("D:\\COORD\\NORTH\\", "NORTH");
        for (const auto& t : kTargetsTrue)
            store(t);
    }
    void TearDown() override
    {
        gCoordPath = savedCoord;
        EngineRun::TearDown();
    }

    // A 3-D record of the point, as an earlier 3-D run's update stores it.
    void store(const roadtest::Point& p)
    {
        marlbank::Databases db;
        db.Update(database.string() + "/", marlbank::dbDim3, p.name, "12/1/26", p.x, p.y, p.z);
    }

    // The input set as the builder writes it from the direction sets'
    // results (direction and zenith angle from the true coordinates), the targets' coordinates from the point database of
    // BRIDGE\NORTH, in "2 Dimension"; then the targets held, as the
    // parameter editor holds them. Returns the input's drive-form path.
    std::string build(const std::string& folder, const fs::path& native)
    {
        fs::create_directories(native);
        std::vector<desk::ResRec> results(1);
        for (const auto& s : kStationsTrue)
            for (const auto& t : kTargetsTrue) {
                const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
                double dir = std::atan2(dx, dy) * roadtest::kGon;
                if (dir < 0)
                    dir += 400.0;
                results.push_back({s.name, t.name, dir, std::atan2(std::hypot(dx, dy), dz) * roadtest::kGon,
                                   std::sqrt(dx * dx + dy * dy + dz * dz)});
            }
        desk::NetNames net;
        desk::ObservationSets obs;
        obs.AngleObs.resize(2);
        desk::AppendAngleObs(obs.AngleObs[1], net, results, results.size() - 1, desk::AngleWeightRec{0.0003, 0.0003});
        std::vector<std::string> names(1);
        for (size_t i = 1; i <= net.nPoints; ++i)
            names.push_back(net.Points[i].Name);
        desk::UpdateCoordData(net, names, net.nPoints, {""}, 0, {"", "BRIDGE\\NORTH"}, 1, {"", "3 Dimensional"}, 1);
        std::vector<desk::InputTypeRec> types(2);
        types[1].Section = "Angle";
        types[1].Entry = 1;
        desk::InputFiles files = desk::BuildInputFiles(types, 1, obs, net, folder, "NET.INP", "Bridge North plane",
                                                       "Spring 2027", "12/15/2026 10:00:00");
        files.dimension = 2;
        desk::WriteInputSet(folder, "NET", files);

        std::string held;
        for (const std::string& line : lines(slurp(native / "NET.INP"))) {
            held += line + "\r\n";
            if (line == "Fixed Coordinates")
                for (const auto& t : kTargetsTrue)
                    held += roadtest::pad(t.name, 8) + roadtest::num(t.x, 12) + roadtest::num(t.y, 12) +
                            roadtest::num(t.z, 12) + " 0.00000 0.00000 0.00000\r\n";
        }
        spit(native / "NET.INP", held);
        return folder + "NET.INP";
    }

    // Exported through the menu entry into the run's folder: the box and
    // the file's lines ("" and none when nothing was written).
    std::pair<std::string, std::vector<std::string>> exported(desk::TarnForm& form, const std::string& folder,
                                                              const fs::path& native, desk::Export e, const char* ext)
    {
        const std::string name = std::string("PLANE.") + ext;
        fs::remove(native / name);
        ui.shown.clear();
        ui.script = {folder + name, "OK"};
        form.ExportFile(e);
        const auto shown = boxes();
        return {shown.empty() ? std::string("no box") : shown.back(),
                fs::exists(native / name) ? lines(slurp(native / name)) : std::vector<std::string>{}};
    }
};

std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += std::string(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

// Stations the point database holds (all, one, none): each file carries
// the held ones at the database's height and the targets at the input's,
// and leaves the others out, naming them; the .TRG keeps every sighting
// between the points it carries. None is refused.
TEST_F(PlaneRunExport, StationsTakeTheDatabasesHeightOrAreLeftOutNamed)
{
    struct Case {
        const char* survey;
        std::vector<int> stored;   // the stations the database holds
    };
    // The database grows from case to case: none, S2, all.
    const Case cases[] = {{"SRV001", {}}, {"SRV002", {1}}, {"SRV003", {0, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.survey);
        for (int k : c.stored)
            store(kStationsTrue[k]);
        const std::string folder = std::string("D:\\KALMOR\\BRIDGE\\NORTH\\ADJUST\\") + c.survey + "\\";
        const fs::path native = driveD / "KALMOR" / "BRIDGE" / "NORTH" / "ADJUST" / c.survey;
        const std::string inputPath = build(folder, native);
        // The builder wrote the stations without coordinates, the targets
        // with the database's.
        const std::string inp = slurp(native / "NET.INP");
        ASSERT_NE(inp.find("S1\r\n"), std::string::npos) << inp;
        ASSERT_NE(inp.find("T1 "), std::string::npos) << inp;

        // The run and its exports on a desktop of decimal commas, as a
        // surveyor in France has it.
        testsupport::DesktopLanguage french("fr_FR.UTF-8");
        desk::TarnForm form;
        form.Load();
        form.SetInput(inputPath);
        form.methodIndex = 1;
        ui.shown.clear();
        ui.script = {"OK"};
        ASSERT_EQ(form.Run(), 0) << ::testing::PrintToString(form.runLog) << ::testing::PrintToString(boxes());
        const std::string listing = slurp(native / "NET.out");
        ASSERT_NE(listing.find("2D problem"), std::string::npos);

        // What each file should hold: the stations the database holds, at
        // its heights; the targets at theirs, which the input gave.
        std::vector<std::string> kept, left;
        std::map<std::string, double> height;
        for (int k = 0; k < 3; ++k) {
            const bool held = std::find(c.stored.begin(), c.stored.end(), k) != c.stored.end();
            (held ? kept : left).push_back(kStationsTrue[k].name);
            if (held)
                height[kStationsTrue[k].name] = kStationsTrue[k].z;
        }
        std::vector<std::string> all = kept;
        for (const auto& t : kTargetsTrue) {
            all.push_back(t.name);
            height[t.name] = t.z;
        }
        std::string says = "\nThe run was a plane run: the file's heights are those its input gave, which the run held";
        says += kept.empty()
                    ? "."
                    : "; for " + joined(kept) +
                          (kept.size() == 1 ? ", of which it gave none, that" : ", of which it gave none, those") +
                          " the point database holds for the location NORTH.";
        const std::string leftOut = left.empty()
                                        ? ""
                                        : "\n" + joined(left) + (left.size() == 1 ? " is" : " are") +
                                              " left out: neither the run's input nor the point database gives " +
                                              (left.size() == 1 ? "its height." : "their heights.");
        // Every sighting is a station's: 4 directions each.
        const std::string rowsLeft = left.empty() ? ""
                                                  : "  So are the " + std::to_string(4 * left.size()) +
                                                        " sightings that name " + (left.size() == 1 ? "it." : "them.");

        const auto expectHeights = [&](const std::vector<exchange::Point>& read, const char* file) {
            std::vector<std::string> names;
            for (const auto& p : read) {
                names.push_back(p.name);
                ASSERT_TRUE(height.count(p.name)) << file << " " << p.name;
                EXPECT_LE(std::fabs(p.z - height[p.name]), 0.5e-5) << file << " " << p.name;
            }
            EXPECT_EQ(names, all) << file;
        };
        for (const HeightFile& f : kHeightFiles) {
            SCOPED_TRACE(f.ext);
            const auto [box, text] = exported(form, folder, native, f.entry, f.ext);
            const bool trg = f.entry == desk::Export::Zemo;
            EXPECT_EQ(box, std::string("Finished|") + f.says + " file " + folder + "PLANE." + f.ext + " completed." +
                               says + leftOut + (trg ? rowsLeft : ""));
            ASSERT_FALSE(text.empty());
            const exchange::Contents read = f.read(text, 8);
            ASSERT_FALSE(read.refused) << read.refused->why;
            std::vector<exchange::Point> entries = read.stations;
            entries.insert(entries.end(), read.points.begin(), read.points.end());
            expectHeights(entries, f.ext);
            if (f.entry == desk::Export::Sta || trg) {
                EXPECT_EQ(read.stations.size(), kept.size());
            }
            if (trg) {
                // Every sighting between two points the file carries: each
                // kept station's four directions.
                EXPECT_EQ(read.directions.size(), 4 * kept.size());
                EXPECT_TRUE(read.distances.empty());
                for (const auto* rows : {&read.directions, &read.distances})
                    for (const exchange::Pair& p : *rows) {
                        EXPECT_NE(std::find(kept.begin(), kept.end(), p.from), kept.end()) << p.from;
                        EXPECT_TRUE(height.count(p.to)) << p.to;
                    }
            }
        }
    }
}

} // namespace
