// A design's precision as Calculate gives it and as the main program's
// error propagation of its export gives it: the same model, so the same
// printed figures, with weighted orientations and tilts, a sighting's own
// sigmas and the document's sigmas changed without updating the
// observations. Both are checked against a propagation computed without
// the adjustment.
#include "zemo/coupling.h"
#include "zemo/dialoglogic.h"
#include "zemo/simfile.h"
#include "zemo/simfiles.h"
#include "zemo/testing/propagated.h"

#include "Feedback.h"
#include "project.h"
#include "sorel.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace zemo;

namespace {

// Per object of a listing's "Standard deviations" section: sigma x, y, z,
// then the x-y ellipse's major and minor semi-axes and its orientation in
// gons, each as printed.
using Figures = std::array<double, 6>;

std::map<std::string, Figures> listedFigures(const std::string& listing)
{
    std::map<std::string, Figures> out;
    const size_t at = listing.find("\nStandard deviations (sigma a posteriori");
    if (at == std::string::npos)
        return out;
    std::istringstream in(listing.substr(at + 1));
    std::string line;
    std::getline(in, line);   // the heading
    std::getline(in, line);   // "Standard point confidence ellipse"
    std::string name;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::istringstream words(line);
        const std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        if (w.size() < 3)
            break;
        std::array<double, 3> v{};
        for (size_t k = 0; k < 3; ++k)
            v[k] = std::stod(w[w.size() - 3 + k]);
        if (line.front() == ' ') {   // the ellipse of the object above
            if (name.empty())
                break;
            for (size_t k = 0; k < 3; ++k)
                out[name][3 + k] = v[k];
            continue;
        }
        // The name is what stands before the three figures (it may hold blanks).
        size_t end = line.size();
        for (int k = 0; k < 3; ++k) {
            end = line.find_last_not_of(' ', end - 1);
            end = line.find_last_of(' ', end);
        }
        name = line.substr(0, line.find_last_not_of(' ', end) + 1);
        for (size_t k = 0; k < 3; ++k)
            out[name][k] = v[k];
    }
    return out;
}

// The line of `text` that holds `fragment`; empty when none does.
std::string lineWith(const std::string& text, const std::string& fragment)
{
    const size_t at = text.find(fragment);
    if (at == std::string::npos)
        return {};
    const size_t from = text.rfind('\n', at);
    const size_t to = text.find('\n', at);
    return text.substr(from == std::string::npos ? 0 : from + 1, to - (from == std::string::npos ? 0 : from + 1));
}

// The two sides of one design and the independent propagation.
struct Sides {
    std::map<std::string, Figures> calculated, exported;
    std::map<std::string, zemo::testing::Propagated> independent;
    std::string exportText;
};

class ExportWeights : public ::testing::Test {
protected:
    testsupport::ScratchDir dir{"zemo-export-weights"};
    testsupport::WorkingDir cwd{dir.path()};
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};

    static void load(zemoMDIClient& doc, const char* file)
    {
        doc.CreateMemory();
        doc.OpenName = std::string(KALMOR_TEST_DATA) + "/" + file;
        ASSERT_TRUE(ReadSimFile(doc)) << file;
    }

    // The main program holds a levelled instrument's tilts; the design
    // holds them too wherever it does not weight them, so both sides run
    // the same model.
    static void holdTilts(zemoMDIClient& doc)
    {
        for (THEODOLITE& t : doc.theoList)
            if (t.live())
                for (int apx : {kStatRxApx, kStatRyApx})
                    if (!(t.coordStat & apx))
                        t.coordStat |= apx << 1;
    }

    Sides run(zemoMDIClient& doc)
    {
        Sides s;
        doc.SimulateObservations();
        {
            Feedback fb;
            auto p = std::make_unique<project>(&fb, "CALC.SIM");
            EXPECT_EQ(wsimtarn(doc, *p), 0);
            s.independent = zemo::testing::propagate(*p);
        }   // the listing is closed with its project
        // The simulator names a station "pos_theo", the run input "pos theo".
        for (auto& [name, f] : listedFigures(testsupport::readBytes(dir.path() / "CALC.out"))) {
            std::string label = name;
            for (const THEODOLITE& t : doc.theoList)
                if (t.live() && StationLabel(t) == name) {
                    label = StationLabel(t.pos, t.theo);
                    label.erase(label.find_last_not_of(' ') + 1);
                }
            s.calculated[label] = f;
        }
        for (const THEODOLITE& t : doc.theoList)
            if (t.live()) {
                std::string label = StationLabel(t.pos, t.theo);
                label.erase(label.find_last_not_of(' ') + 1);
                auto node = s.independent.extract(StationLabel(t));
                if (node.empty())
                    continue;
                node.key() = label;
                s.independent.insert(std::move(node));
            }

        doc.ExportName = (dir.path() / "RUN.INP").string();
        EXPECT_TRUE(WriteInputFile(doc));
        s.exportText = testsupport::readBytes(doc.ExportName);
        std::string path = doc.ExportName;
        EXPECT_EQ(sorel_start(path.data()), 0);
        EXPECT_EQ(sorel_go(-2), 0);
        sorel_stop();
        s.exported = listedFigures(testsupport::readBytes(dir.path() / "RUN.out"));
        return s;
    }

    // Every printed figure of both listings the same, and each the
    // independent value to its printed digits.
    static void sameOnBothSides(const Sides& s)
    {
        ASSERT_EQ(s.calculated.size(), 25u);   // eight stations, two bar ends, fifteen points
        ASSERT_EQ(s.exported.size(), s.calculated.size());
        for (const auto& [name, c] : s.calculated) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(s.exported.count(name));
            const Figures& e = s.exported.at(name);
            for (size_t k = 0; k < 6; ++k)
                EXPECT_EQ(c[k], e[k]) << "figure " << k;
            ASSERT_TRUE(s.independent.count(name));
            const auto& want = s.independent.at(name);
            for (size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(c[k], want.sd[k], 0.5e-6 + 1e-9) << "sigma " << k;
            const auto& ell = want.ellipse[0];
            EXPECT_NEAR(c[3], ell.major, 0.5e-6 + 1e-9) << "major";
            EXPECT_NEAR(c[4], ell.minor, 0.5e-6 + 1e-9) << "minor";
            if (ell.major - ell.minor > 1e-5) {
                EXPECT_NEAR(std::remainder(c[5] - ell.phi * 200 / M_PI, 200), 0, 0.05 + 1e-6) << "orientation";
            }
        }
    }
};

} // namespace

// Station "4 4" holds its orientation with a weight of 1e-4 (Standard
// Deviations' "Theo Rotation", radians): both sides weight it alike, and
// its x is 0.001438 m where a weight read as 1e-4 gon would give 0.001113.
TEST_F(ExportWeights, WeightedOrientation)
{
    zemoMDIClient doc;
    load(doc, "ZN12-W2.SIM");
    ASSERT_EQ(doc.SDTheoRotApx, 0.0001);
    holdTilts(doc);
    const Sides s = run(doc);
    sameOnBothSides(s);
    ASSERT_TRUE(s.exported.count("4 4"));
    EXPECT_EQ(s.exported.at("4 4")[0], 0.001438);
    // The weight reaches the run input in gons, as its orientation does.
    EXPECT_NE(s.exportText.find("-372.80000 0.00000 0.00000 0.00636619772368\r\n"), std::string::npos);
}

// The same station's tilts weighted too, with a weight wide and narrow.
TEST_F(ExportWeights, WeightedTilts)
{
    for (const double weight : {0.0001, 0.1, 0.00002}) {
        SCOPED_TRACE(weight);
        zemoMDIClient doc;
        load(doc, "ZN12-W2.SIM");
        doc.SDTheoRotApx = weight;
        for (THEODOLITE& t : doc.theoList)
            if (t.live() && t.pos == 4 && t.theo == 4)
                t.coordStat |= kStatRxApx | kStatRyApx;
        holdTilts(doc);
        sameOnBothSides(run(doc));
    }
}

// The sighting S6 -> pillar13 with its own sigmas, Horz 0.00001234 and
// Vert 0.0000456789 gon: Calculate gives pillar13 sigma y 0.000707 as
// designed, and the run of the export the same as Calculate with the
// tilts held.
TEST_F(ExportWeights, ASightingsOwnSigmas)
{
    zemoMDIClient doc;
    load(doc, "ZN12-OB.SIM");
    {
        Feedback fb;
        doc.SimulateObservations();
        auto p = std::make_unique<project>(&fb, "DESIGN.SIM");
        ASSERT_EQ(wsimtarn(doc, *p), 0);
    }
    const auto designed = listedFigures(testsupport::readBytes(dir.path() / "DESIGN.out"));
    ASSERT_TRUE(designed.count("pillar13"));
    EXPECT_EQ(designed.at("pillar13")[1], 0.000707);

    holdTilts(doc);
    const Sides s = run(doc);
    sameOnBothSides(s);
    // The sighting's line carries its own sigmas, the others the document's.
    EXPECT_NE(lineWith(s.exportText, " 0.00001234 0.0000456789\r").find("pillar13"), std::string::npos);
    EXPECT_EQ(lineWith(s.exportText, "2 0       pillar13").substr(40), " 0.0005 0.0005\r");
}

// Standard Deviations changed with "Update Global Values?" unticked: the
// observations keep their sigmas, which Calculate and the export both take;
// ticked, those of the old value follow the new one on both sides.
TEST_F(ExportWeights, GlobalSigmasChangedWithAndWithoutUpdatingTheObservations)
{
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update);
        zemoMDIClient doc;
        load(doc, "ZN12-OB.SIM");
        StandardDeviations dialog(doc);
        dialog.updateGlobal = update;
        dialog.text[StandardDeviations::HAngle] = "0.0015";
        dialog.text[StandardDeviations::VAngle] = "0.002";
        dialog.text[StandardDeviations::Distance] = "0.003";
        dialog.text[StandardDeviations::Height] = "0.0004";
        ASSERT_TRUE(dialog.CanClose(doc));
        holdTilts(doc);
        const Sides s = run(doc);
        sameOnBothSides(s);
        const char* sigmas = update ? " 0.0015 0.0020\r\n" : " 0.0005 0.0005\r\n";
        EXPECT_NE(s.exportText.find("4 4       P12        43.28328  106.52527" + std::string(sigmas)),
                  std::string::npos);
        // The sighting set on its own keeps its sigmas either way.
        EXPECT_NE(lineWith(s.exportText, " 0.00001234 0.0000456789\r").find("pillar13"), std::string::npos);
    }
}
