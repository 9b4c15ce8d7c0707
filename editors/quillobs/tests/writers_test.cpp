// The input and master files the editor writes, byte for byte as it wrote
// them before its lines were laid out through the input-file layouts: the
// adjustment and the other editors parse them.
#include "quillobsTestSupport.h"

#include "inputlayout.h"
#include "runinput.h"
#include "sorel.h"

#include "kalmor/deviations.h"

#include <cmath>
#include <fstream>
#include <numbers>

using namespace qbtest;
using namespace quillobs;

namespace {

std::vector<std::string> golden(const std::string& name)
{
    std::ifstream in(std::string(KALMOR_TEST_DATA) + "/" + name, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class Writers : public QuillobsTest {
protected:
    frmquillobsState form;
};

} // namespace

TEST_F(Writers, InputAndMasterFilesAsTheyAlwaysWereWritten)
{
    network();
    form.Form_Load(Folder + "NET.INP");
    ASSERT_TRUE(form.loaded);
    const auto& l = form.lists;
    EXPECT_EQ(MasterFileLines("Net", "Epoch 1", l, "01/02/2027"), golden("master.ORG"));
    EXPECT_EQ(InputFileLines("Net", "Epoch 1", l, form.kept, "01/02/2027"), golden("all-on.INP"));

    // Station C and point Q off (and with them what they observe), the
    // first tracker's zenith angle and the total-station direction off.
    form.DblClick(GridKind::Stations, 3, 3, 2);
    form.DblClick(GridKind::Points, 2, 2, 2);
    form.DblClick(GridKind::Tracker, 1, 1, 6);
    form.DblClick(GridKind::Total, 1, 1, 3);
    ASSERT_TRUE(ui.shown.empty());
    EXPECT_EQ(InputFileLines("Net", "Epoch 1", l, form.kept, "01/02/2027"), golden("some-off.INP"));
    // The master keeps its records as they were, and each record left out
    // with an end (C-R and C-Q with C, P-Q with Q) also under "OUT" with
    // its parts as they are: C-Q's zenith angle, never observed, off.
    std::vector<std::string> master = golden("master.ORG");
    master.insert(master.end() - 1, {"OUT 1 DST C          R              25.00000   0.00200",
                                     "OUT 10 ANG C          Q          20.00000  100.00000 0.00030 -0.00100",
                                     "OUT 1 HGT P          Q              1.00000     0.00020"});
    EXPECT_EQ(MasterFileLines("Net", "Epoch 1", l, "01/02/2027"), master);
}

// Sigmas finer than the file's decimals, as the editor's lists keep them,
// come back from the master and reach the run through Save: two tracker
// stations held 300 m either side of a target on the line between them, and
// a levelled height difference from the first. The error propagation's
// a-priori deviations of the target are the figures worked out by hand: along
// the line sigma / sqrt 2 from the two distances; across it (0.00015 gon /
// rho) 300 m / sqrt 2 from the directions; in height the zenith angles'
// (0.00004 gon / rho) 300 m / sqrt 2 joined by the height difference's
// sigma (rho = 200 / pi gons a radian); to the listing's sixth decimal.
TEST_F(Writers, FineSigmasComeBackFromTheMasterAndReachTheRun)
{
    const struct {
        double distance, height;
        const char *distanceText, *heightText;
    } cases[] = {
        {0.000004, 0.0000075, "0.000004", "0.0000075"},   // five decimals: 0.00000 and 0.00001
        {0.000015, 0.000004, "0.000015", "0.000004"},     // 0.00002 and 0.00000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distanceText);
        Lists l;
        for (const auto& [name, first] : {std::pair<std::string, double>{"TS1", 1000}, {"TS2", 1600}}) {
            StationEntry s;
            s.Name = name;
            s.Z = first;
            s.X = 1000;
            s.Y = 100;
            s.Selected = s.HasCoordinates = true;
            l.Stations.push_back(s);
        }
        PointEntry p;
        p.Name = "L1";
        p.Z = 1300;
        p.X = 1000;
        p.Y = 100;
        p.Kind = 3;
        p.Selected = true;
        l.Points.push_back(p);
        for (const auto& [station, direction] : {std::pair<std::string, double>{"TS1", 0}, {"TS2", 200}}) {
            TrackerEntry k;
            k.Station = station;
            k.Target = "L1";
            k.HAngle = direction;
            k.ZAngle = 100;
            k.SDist = 300;
            k.HWeight = 0.00015;
            k.ZWeight = 0.00004;
            k.SWeight = c.distance;
            k.HOn = k.ZOn = k.SOn = k.StationOn = k.TargetOn = true;
            l.Trackers.push_back(k);
        }
        HeightEntry h;
        h.Backsight = "TS1";
        h.Foresight = "L1";
        h.HgtWeight = c.height;
        h.On = true;
        l.Heights.push_back(h);
        // Both stations held, each with its orientation line.
        Kept kept;
        for (const StationEntry& s : l.Stations) {
            Kept::Fixed& f = kept.fixed.emplace_back();
            f.entry.name = s.Name;
            f.entry.x[0] = s.Z;
            f.entry.x[1] = s.X;
            f.entry.x[2] = s.Y;
            f.entry.hasRotation = true;
            f.lines.push_back(inputlayout::fixedLine(inputlayout::capture(), {s.Name, {s.Z, s.X, s.Y}, {0, 0, 0}, ""}));
            f.lines.push_back(inputlayout::fixedLine(inputlayout::capture(), {s.Name, {0, 0, 0}, {0, 0, 0}, ""}));
        }
        ASSERT_TRUE(WriteMasterFile(Folder, "FINE.ORG", "Fine", "Sigmas", l, "01/02/2027"));
        ASSERT_TRUE(WriteInputFile(Folder, "FINE.INP", "Fine", "Sigmas", l, kept, "01/02/2027"));

        // Opened (the master read too) and saved.
        frmquillobsState editor;
        editor.Form_Load(Folder + "FINE.INP");
        ASSERT_TRUE(editor.loaded);
        ui.script = {"Yes", "OK"};
        ASSERT_TRUE(editor.cmdSave_Click());

        const std::string path = native("FINE.INP").string();
        const runinput::InputFile f = runinput::parseInputFile(path, runinput::readTextLines(path));
        ASSERT_EQ(f.distances.size(), 2u);
        ASSERT_EQ(f.heights.size(), 1u);
        ASSERT_EQ(f.observations.size(), 2u);
        for (const auto& d : f.distances)
            EXPECT_DOUBLE_EQ(d.sigma, c.distance);
        EXPECT_DOUBLE_EQ(f.heights[0].sigma, c.height);
        for (const auto& o : f.observations) {
            EXPECT_DOUBLE_EQ(o.sdirection, 0.00015);
            EXPECT_DOUBLE_EQ(o.szenith, 0.00004);
        }
        const std::string text = testsupport::readBytes(native("FINE.INP"));
        EXPECT_NE(text.find(" " + std::string(c.distanceText) + "   T\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find(" " + std::string(c.heightText) + "\r\n"), std::string::npos) << text;

        std::vector<char> start(path.begin(), path.end());
        start.push_back('\0');
        ASSERT_EQ(sorel_start(start.data()), 0);
        EXPECT_EQ(sorel_go(-2), 0);
        sorel_stop();
        const auto deviations = testsupport::pointDeviations(testsupport::readBytes(native("FINE.out")));
        ASSERT_EQ(deviations.count("L1"), 1u);
        const double rho = 200 / std::numbers::pi, across = 300 / std::sqrt(2.0);
        const double zenith = 0.00004 / rho * across;
        const double want[3] = {c.distance / std::sqrt(2.0), 0.00015 / rho * across,
                                1 / std::sqrt(1 / (zenith * zenith) + 1 / (c.height * c.height))};
        for (size_t a = 0; a < 3; ++a)
            EXPECT_NEAR(deviations.at("L1")[a], want[a], 0.5e-6 + 1e-12) << "axis " << a;
    }
}
