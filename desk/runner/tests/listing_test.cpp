// Reading a run's results back from its listing, and the header of its
// input file: the listings the engine writes for each kind of network and
// each run method, and listings written here line by line in the engine's
// layouts for what a run does not leave (cut files, a name twice, a
// deviation of no point).
#include "runnerFixture.h"

#include "engineListing.h"
#include "listingFixture.h"
#include "runResults.h"

#include <cctype>

using namespace runnertest;
using namespace listingfixture;

namespace {

// The 3-D listing of two stations and two object points.
std::string listing3D()
{
    // Rows and deviations are checked against this text: the tables hold 3 horizontal, 1 vertical,
    // 2 distance and 1 height difference rows. The deviation of "NOPE" names no station or point
    // and must leave no trace. S2 and P1 have no deviation line, so their sigmas and ellipse stay
    // zero. The closing title after the two empty lines must not be taken for a table.
    return heading() + station("s1", 0.001, 0.002, 0.003, 1000, 2000, 100, true) +
           station("S2", -0.01, 0.02, -0.03, 1100.5, 2050.25, 101.125, false) + kEmpty +
           point3("P1", 1010.123, 1020.456, 102.5) + point3("P2", -12.5, 1012.25, 98.75) + kEmpty + kPass + kEmpty +
           rows("distance residuals", {{"S1", "P1"}, {"S2", "P2"}}) +
           rows("height differences residuals", {{"S1", "P2"}}) +
           rows("horizontal direction residuals", {{"S1", "P1"}, {"S2", "P1"}, {"S2", "P2"}}) +
           rows("vertical direction residuals", {{"S2", "P2"}}) + sigmaHeading() +
           sigma3("S1", 0.001, 0.002, 0.003, 0.0025, 0.0015, 45.5) + sigma3("NOPE", 9, 9, 9, 9, 9, 9) +
           sigma3("P2", 0.0041, 0.0042, 0.0043, 0.005, 0.004, 312.7) + kEmpty + kEmpty +
           "Standard error on stations parameters\r\n";
}

// A point as the table gives it: name, X Y Z, Rot1..3, SigX..Z, EllPhi EllA EllB.
struct Expected {
    // Compared with OutputPoint::Name by exact equality, so letter case and blanks count.
    std::string name;
    // Twelve values in valuesOf's order; v pads a shorter list with zeros.
    std::vector<double> values;
};

// The order here is the order of Expected::values, with EllPhi before EllA and EllB. Reordering
// one side without the other shifts every expectation by a slot.
std::vector<double> valuesOf(const desk::OutputPoint& p)
{
    return {p.X, p.Y, p.Z, p.Rot1, p.Rot2, p.Rot3, p.SigX, p.SigY, p.SigZ, p.EllPhi, p.EllA, p.EllB};
}

// Records a failure for each point or value that differs; `what` names the case in every message.
void expectPoints(const std::vector<desk::OutputPoint>& got, const std::vector<Expected>& want, const char* what)
{
    // ASSERT returns from this helper alone, so a wrong count skips this list's value checks while
    // the caller goes on to the next list and case.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].Name, want[i].name) << what;
        const auto values = valuesOf(got[i]);
        // The tolerance is absolute, 1e-9, which the short decimals of these listings keep within.
        for (size_t k = 0; k < values.size(); ++k)
            EXPECT_NEAR(values[k], want[i].values[k], 1e-9) << what << " " << want[i].name << " value " << k;
    }
}

// Pads to the twelve slots of Expected::values. For example, v({1, 2, 3}) gives X 1, Y 2, Z 3 and
// nine zeros, and a 1-D point v({0, 0, 10.5, 0, 0, 0, 0, 0, 0.0012}) puts its height in Z and its
// deviation in SigZ. More than twelve values would be cut to twelve.
std::vector<double> v(std::initializer_list<double> first)
{
    std::vector<double> out(first);
    out.resize(12, 0.0);
    return out;
}

// One listing text read once, with what the reading must return and leave in the record.
struct Case {
    const char* what;
    std::string text;
    // Passed as ReadOutputFile's last argument. Without it, the expectations hold no deviations,
    // no ellipses and no residual rows.
    bool statistics;
    // 1 for a listing read to its end, 0 for one whose reading stops. What was read before the
    // stop stays in the record and is checked too.
    int result;
    std::vector<Expected> stations, points;
    // This is the order the test builds from the record, not the order of the listing's tables.
    std::vector<size_t> pairs;   // horizontal, vertical, distance, height difference rows
};

// Each case is read into a fresh record by the test below.
std::vector<Case> cases()
{
    // Levelling: one height per name, and a deviation line of one value. The reader puts the
    // height in Z and the deviation in SigZ, as the expectations show.
    const std::string levels = heading() + f("%s%22.6lf", "H1", 10.5) + f("%s%22.6lf", "H2", -3.25) + kEmpty +
                               kPass + kEmpty + rows("height differences residuals", {{"H1", "H2"}}) +
                               f("Standard deviations (sigma a posteriori%9.3lf)", 1.0) +
                               f("%s%15.6lf", "H1", 0.0012) + f("%s%15.6lf", "H2", 0.0034);
    // Two points of one name, a deviation of a name no point has, and a
    // name's second deviation line.
    const std::string levelsTwice = heading() + f("%s%22.6lf", "H1", 10.5) + f("%s%22.6lf", "H1", 11.0) +
                                    f("%s%22.6lf", "H2", -3.25) + kEmpty + kPass + kEmpty +
                                    f("Standard deviations (sigma a posteriori%9.3lf)", 1.0) +
                                    f("%s%15.6lf", "H1", 0.0012) + f("%s%15.6lf", "X9", 0.5) +
                                    f("%s%15.6lf", "H2", 0.0034) + f("%s%15.6lf", "H1", 0.0015);
    // Uses the singular titles "height difference" and "vertical angle", which count like the
    // plural and "direction" ones. The two height rows make its pairs {1, 1, 1, 2}.
    const std::string simple = heading() + point3("P1", 1, 2, 3) + point3("P2", 4, 5, 6) + kEmpty + kPass + kEmpty +
                               rows("distance residuals", {{"P1", "P2"}}) +
                               rows("height difference residuals", {{"P1", "P2"}, {"P2", "P1"}}) +
                               rows("horizontal direction residuals", {{"P1", "P2"}}) +
                               rows("vertical angle residuals", {{"P2", "P1"}});
    // The deviation line has no ellipse line after it. The sigmas are kept, but the reading
    // returns 0.
    const std::string beforeEllipse = heading() + point3("P1", 1, 2, 3) + kEmpty + kPass + kEmpty + sigmaHeading() +
                                      f("%s%15.6lf%15.6lf%15.6lf", "P1", 0.001, 0.002, 0.003);
    // A station and a point share the name S1. The first deviation line goes to the station and
    // the second to the point, in listing order, as the expectations below show.
    const std::string sameName = heading() + station("S1", 0.1, 0.2, 0.3, 1, 2, 3, false) + kEmpty +
                                 point3("S1", 5, 6, 7) + kEmpty + kPass + kEmpty + sigmaHeading() +
                                 sigma3("S1", 0.001, 0.002, 0.003, 0.004, 0.0035, 1.5) +
                                 sigma3("S1", 0.005, 0.006, 0.007, 0.008, 0.0075, 2.5) + kEmpty;
    // The engine's notes may follow the coordinates at once (a reduction's
    // "red_dist: ..." from the residual pass): words, not points.
    const std::string notes = "red_dist: distance S1 P1 shorter than its height difference\r\n"
                              "red_dist: distance S1 P2 shorter than its height difference\r\n";
    // Plane lines carry X and Y only, so Z stays zero.
    const std::string planeNotes = heading() + f("%s%22.6lf %15.6lf", "P1", 1.0, 2.0) +
                                   f("%s%22.6lf %15.6lf", "P2", 3.0, 4.0) + notes + kEmpty + kPass + kEmpty +
                                   rows("distance residuals", {{"S1", "P1"}});
    // A name may end in a colon: numbers follow it.
    const std::string spaceNotes = heading() + point3("P1", 1, 2, 3) + point3("P9:", 4, 5, 6) + notes + kEmpty + kPass +
                                   kEmpty + rows("distance residuals", {{"S1", "P1"}, {"S1", "P2"}});
    // Follows listing3D's argument order: position, then the three rotations from station(). Then
    // come sigma3's sigmas, with its last value in EllPhi (45.5) and the two before it in EllA and
    // EllB.
    const auto s1 = v({1000, 2000, 100, 0.001, 0.002, 0.003, 0.001, 0.002, 0.003, 45.5, 0.0025, 0.0015});
    // S2 has no deviation line, so only position and rotations are filled.
    const auto s2 = v({1100.5, 2050.25, 101.125, -0.01, 0.02, -0.03});
    const auto p1 = v({1010.123, 1020.456, 102.5});
    // P2's deviations come from its sigma3 line. The rotation slots are zero, as for every point.
    const auto p2 = v({-12.5, 1012.25, 98.75, 0, 0, 0, 0.0041, 0.0042, 0.0043, 312.7, 0.005, 0.004});
    // Cases with result 0 show the reading stopping at the first line that fits no row: the points
    // read before it stay, and no later ones are added. A listing without a "Final results" table
    // gives 0 with an empty record, while one that ends after its coordinates gives 1.
    return {
        {"3-D with stations", listing3D(), true, 1, {{"S1", s1}, {"S2", s2}}, {{"P1", p1}, {"P2", p2}}, {3, 1, 2, 1}},
        {"3-D coordinates only",
         listing3D(),
         false,
         1,
         {{"S1", v({1000, 2000, 100, 0.001, 0.002, 0.003})}, {"S2", s2}},
         {{"P1", p1}, {"P2", v({-12.5, 1012.25, 98.75})}},
         {0, 0, 0, 0}},
        {"1-D to its last deviation",
         levels,
         true,
         1,
         {},
         {{"H1", v({0, 0, 10.5, 0, 0, 0, 0, 0, 0.0012})}, {"H2", v({0, 0, -3.25, 0, 0, 0, 0, 0, 0.0034})}},
         {0, 0, 0, 1}},
        {"1-D: every point of a name takes its last deviation",
         levelsTwice,
         true,
         1,
         {},
         {{"H1", v({0, 0, 10.5, 0, 0, 0, 0, 0, 0.0015})},
          {"H1", v({0, 0, 11.0, 0, 0, 0, 0, 0, 0.0015})},
          {"H2", v({0, 0, -3.25, 0, 0, 0, 0, 0, 0.0034})}},
         {0, 0, 0, 0}},
        {"simple residual analysis", simple, true, 1, {}, {{"P1", v({1, 2, 3})}, {"P2", v({4, 5, 6})}}, {1, 1, 1, 2}},
        // The adjustment ends such a listing with its last row, no empty line.
        {"simple residual analysis to the file's last row",
         simple.substr(0, simple.size() - kEmpty.size()),
         true,
         1,
         {},
         {{"P1", v({1, 2, 3})}, {"P2", v({4, 5, 6})}},
         {1, 1, 1, 2}},
        {"ellipse line missing at the end",
         beforeEllipse,
         true,
         0,
         {},
         {{"P1", v({1, 2, 3, 0, 0, 0, 0.001, 0.002, 0.003})}},
         {0, 0, 0, 0}},
        {"cut inside an ellipse line",
         beforeEllipse + "               0.002500    0.00",
         true,
         0,
         {},
         {{"P1", v({1, 2, 3, 0, 0, 0, 0.001, 0.002, 0.003, 0, 0.0025, 0})}},
         {0, 0, 0, 0}},
        {"station and point of one name",
         sameName,
         true,
         1,
         {{"S1", v({1, 2, 3, 0.1, 0.2, 0.3, 0.001, 0.002, 0.003, 1.5, 0.004, 0.0035})}},
         {{"S1", v({5, 6, 7, 0, 0, 0, 0.005, 0.006, 0.007, 2.5, 0.008, 0.0075})}},
         {0, 0, 0, 0}},
        {"2-D points, then notes", planeNotes, true, 1, {}, {{"P1", v({1, 2})}, {"P2", v({3, 4})}}, {0, 0, 1, 0}},
        {"2-D points, then notes, coordinates only",
         planeNotes,
         false,
         1,
         {},
         {{"P1", v({1, 2})}, {"P2", v({3, 4})}},
         {0, 0, 0, 0}},
        {"3-D points, then notes",
         spaceNotes,
         true,
         1,
         {},
         {{"P1", v({1, 2, 3})}, {"P9:", v({4, 5, 6})}},
         {0, 0, 2, 0}},
        {"no final results", "  listing\r\nFinal result\r\n", true, 0, {}, {}, {0, 0, 0, 0}},
        {"coordinates only before a cut section",
         heading() + point3("P1", 1, 2, 3) + kEmpty + "distance residuals\r\nP1 P2",
         false,
         1,
         {},
         {{"P1", v({1, 2, 3})}},
         {0, 0, 0, 0}},
        // Two runs of one listing at once leave one cut or mixed: its
        // tables hold lines that are no rows of theirs. The reading stops
        // there (and the exports write nothing) rather than making points
        // of them, with or without statistics.
        {"coordinates cut inside a name",
         heading() + point3("P1", 1, 2, 3) + "T003\r\n" + kEmpty + kPass,
         false,
         0,
         {},
         {{"P1", v({1, 2, 3})}},
         {0, 0, 0, 0}},
        {"coordinates cut inside a name, with statistics",
         heading() + point3("P1", 1, 2, 3) + "T00",
         true,
         0,
         {},
         {{"P1", v({1, 2, 3})}},
         {0, 0, 0, 0}},
        {"another run's closing line among the coordinates",
         heading() + point3("P1", 1, 2, 3) + "  End of TARN Adjustment Output\r\n" + point3("P2", 4, 5, 6) + kEmpty,
         false,
         0,
         {},
         {{"P1", v({1, 2, 3})}},
         {0, 0, 0, 0}},
        {"a heading among the coordinates",
         heading() + point3("P1", 1, 2, 3) + kPass + kEmpty + rows("distance residuals", {{"P1", "P2"}}),
         true,
         0,
         {},
         {{"P1", v({1, 2, 3})}},
         {0, 0, 0, 0}},
        {"a coordinate that is no number",
         heading() + point3("P1", 1, 2, 3) + "P2    1012.500000 T003 98.750000\r\n" + kEmpty,
         false,
         0,
         {},
         {{"P1", v({1, 2, 3})}},
         {0, 0, 0, 0}},
        {"the first coordinates cut to a name",
         heading() + "T003\r\n" + point3("P1", 1, 2, 3) + kEmpty,
         false,
         0,
         {},
         {},
         {0, 0, 0, 0}},
        {"a station without its rotations",
         heading() + f("%s", "S1") + f(" xyz   :%22.6lf %15.6lf %15.6lf", 1.0, 2.0, 3.0) + kEmpty +
             point3("P1", 1, 2, 3) + kEmpty,
         false,
         0,
         {},
         {},
         {0, 0, 0, 0}},
        {"a residual row cut inside its first name",
         heading() + point3("P1", 1, 2, 3) + point3("P2", 4, 5, 6) + kEmpty + kPass + kEmpty +
             "distance residuals\r\nP1 P2     0.0012    -1.5000\r\nP\r\n" + kEmpty,
         true,
         0,
         {},
         {{"P1", v({1, 2, 3})}, {"P2", v({4, 5, 6})}},
         {0, 0, 1, 0}},
        // An L1 run writes nothing after its coordinates.
        {"points to the listing's end",
         heading() + point3("P1", 1, 2, 3),
         false,
         1,
         {},
         {{"P1", v({1, 2, 3})}},
         {0, 0, 0, 0}},
        {"points to the listing's end, with statistics",
         heading() + point3("P1", 1, 2, 3),
         true,
         1,
         {},
         {{"P1", v({1, 2, 3})}},
         {0, 0, 0, 0}},
    };
}

// Each case is written to RUN.OUT in the fixture's adjust directory and read by name, then checked
// for return value, stations, points and the count of each residual table.
TEST_F(RunnerTest, ListingsReadIntoTheirRecords)
{
    // Each case gets its own record, so no case sees another's rows.
    for (const Case& c : cases()) {
        spit(adjust / "RUN.OUT", closed(c.text));
        desk::OutputResults r;
        EXPECT_EQ(desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "RUN.OUT", r, c.statistics), c.result) << c.what;
        expectPoints(r.Stations, c.stations, c.what);
        expectPoints(r.Points, c.points, c.what);
        // Built in Case::pairs' order: horizontal, vertical, distance, height difference.
        const std::vector<size_t> pairs = {r.HorDirections.size(), r.VerDirections.size(), r.Distances.size(),
                                           r.HeightDiffs.size()};
        EXPECT_EQ(pairs, c.pairs) << c.what;
    }
    // No reading, not even a refused one, shows a message.
    EXPECT_TRUE(ui.shown.empty());
}

// Every listing the engine writes reads to its end, whatever the network
// and the run method: each station and point with the listing's
// coordinates, rotations, deviations and ellipse, each residual row, and
// without statistics the coordinates alone.
class EngineListing : public enginelisting::EngineRun, public testing::WithParamInterface<enginelisting::Network> {};

// Each network is run by every method, and the listing the engine wrote is read both ways. Each
// reading is compared value by value with what readListing takes from the same text.
TEST_P(EngineListing, ReadsToItsEndWithTheListingsValues)
{
    using namespace enginelisting;
    // Supplied by one of the two instantiations below.
    const Network& n = GetParam();
    // Called once for each run method, with that run's mode and its listing's text.
    eachRun(n, [&](desk::TarnForm&, int mode, const std::string& text) {
        const listing::RunMethod* method = listing::findRunMethod(mode);
        // A propagation run has no final results. Both readings return 0 and leave stations and
        // points empty.
        if (method->run == listing::run_propagation) {
            // The deviations of the points where they stand: no results to read.
            EXPECT_EQ(text.find("Final results"), std::string::npos);
            for (bool statistics : {true, false}) {
                desk::OutputResults r;
                EXPECT_EQ(desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "NET.OUT", r, statistics), 0);
                EXPECT_TRUE(r.Points.empty() && r.Stations.empty());
            }
            return;
        }
        // Parses the text apart from ReadOutputFile, using the network's dimension and names, and
        // gives the values the reader must match.
        const ListedRun listed = readListing(text, n.dimension, namesOf(n));
        ASSERT_FALSE(listed.points.empty());
        // Every name of the network is found, as a station or as a point.
        ASSERT_EQ(listed.stations.size() + listed.points.size(), namesOf(n).size());
        for (bool statistics : {true, false}) {
            SCOPED_TRACE(statistics ? "with statistics" : "coordinates only");
            desk::OutputResults r;
            // ASSERT inside this loop ends only the current run's check. eachRun goes on to the
            // next method.
            ASSERT_EQ(desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "NET.OUT", r, statistics), 1);
            const auto same = [&](const std::vector<desk::OutputPoint>& got, const std::vector<Listed>& want) {
                ASSERT_EQ(got.size(), want.size());
                for (size_t i = 0; i < got.size(); ++i) {
                    const desk::OutputPoint& g = got[i];
                    const Listed& w = want[i];
                    EXPECT_EQ(g.Name, w.name);
                    // Coordinates and rotations are compared in both readings. Sigmas and ellipse
                    // must be zero when read without statistics.
                    const bool dev = statistics;
                    const double values[][2] = {{g.X, w.x},
                                                {g.Y, w.y},
                                                {g.Z, w.z},
                                                {g.Rot1, w.rot[0]},
                                                {g.Rot2, w.rot[1]},
                                                {g.Rot3, w.rot[2]},
                                                {g.SigX, dev ? w.sx : 0},
                                                {g.SigY, dev ? w.sy : 0},
                                                {g.SigZ, dev ? w.sz : 0},
                                                {g.EllA, dev ? w.a : 0},
                                                {g.EllB, dev ? w.b : 0},
                                                {g.EllPhi, dev ? w.phi : 0}};
                    // The tolerance is relative, 1e-12 of the wanted value and never below 1e-12
                    // absolute. For example, 2050.25 allows about 2.05e-9.
                    for (size_t k = 0; k < std::size(values); ++k)
                        EXPECT_NEAR(values[k][0], values[k][1], 1e-12 * std::max(1.0, std::fabs(values[k][1])))
                            << w.name << " value " << k;
                }
            };
            same(r.Stations, listed.stations);
            same(r.Points, listed.points);
            // Set only by a reading with statistics of a listing that has deviations.
            EXPECT_EQ(r.Deviations, statistics && listed.deviations);
            // Joins the rows under each spelling of a title, in the order given. Without
            // statistics it is empty, so that reading must leave every pair table empty.
            const auto rowsOf = [&](std::initializer_list<const char*> titles) {
                std::vector<std::pair<std::string, std::string>> all;
                if (statistics)
                    for (const char* t : titles)
                        if (listed.rows.count(t))
                            all.insert(all.end(), listed.rows.at(t).begin(), listed.rows.at(t).end());
                return all;
            };
            // Keeps only From and To, which is what the tables are compared on.
            const auto pairs = [](const std::vector<desk::OutputPair>& p) {
                std::vector<std::pair<std::string, std::string>> all;
                for (const desk::OutputPair& x : p)
                    all.emplace_back(x.From, x.To);
                return all;
            };
            EXPECT_EQ(pairs(r.Distances), rowsOf({"distance residuals"}));
            EXPECT_EQ(pairs(r.HeightDiffs), rowsOf({"height differences residuals", "height difference residuals"}));
            EXPECT_EQ(pairs(r.HorDirections), rowsOf({"horizontal direction residuals"}));
            EXPECT_EQ(pairs(r.VerDirections), rowsOf({"vertical direction residuals", "vertical angle residuals"}));
        }
        // What the test took for a run with statistics is one.
        EXPECT_EQ(listed.deviations, method->run == listing::run_statistics);
    });
}

// The test name keeps only the letters and digits of the network's description, so "3-D, two
// stations" becomes "3Dtwostations".
INSTANTIATE_TEST_SUITE_P(EveryNetwork, EngineListing, testing::ValuesIn(enginelisting::kNetworks),
                         [](const testing::TestParamInfo<enginelisting::Network>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// Names with blanks ("1 0", "T 1", "0 0": the simulator names its stations
// so) and names that differ only in letter case, in 3-D, the plane and
// levelling: each station, point and residual row by its whole name.
INSTANTIATE_TEST_SUITE_P(Named, EngineListing, testing::ValuesIn(enginelisting::kNamedNetworks),
                         [](const testing::TestParamInfo<enginelisting::Network>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// Damaged listings (the listing fuzz corpus keeps them) in which a residual
// list's rows run over a "Final results" line: the reading without
// statistics, the exports' reading, passes over the lists as the reading
// with them does, so it never takes the list's headings or rotation and
// position lines for points, and refuses what that reading refuses.
TEST_F(RunnerTest, ADamagedListingIsReadAlikeWithAndWithoutStatistics)
{
    // The corpus is found relative to the test data directory and normalised, so the "../" steps
    // are resolved.
    const fs::path corpus = (fs::path(KALMOR_TEST_DATA) / "../../../../fuzz/listing/corpus").lexically_normal();
    // Files headings-as-points-1 to -5. A missing one fails the test through the ASSERT below.
    for (int k = 1; k <= 5; ++k) {
        const fs::path file = corpus / ("headings-as-points-" + std::to_string(k) + ".txt");
        SCOPED_TRACE(file.filename().string());
        ASSERT_TRUE(fs::exists(file));
        spit(adjust / "RUN.OUT", closed(slurp(file)));
        desk::OutputResults full, coordinates;
        // Both readings use the same file, so a difference in their results comes from the reader
        // alone.
        const int with = desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "RUN.OUT", full, true);
        const int without = desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "RUN.OUT", coordinates, false);
        EXPECT_EQ(with, 0);
        EXPECT_EQ(without, 0);
        // What a refused reading leaves in the record is never exported; a
        // reading to its end holds no heading as a point.
        for (const auto* list : {&coordinates.Stations, &coordinates.Points})
            for (const desk::OutputPoint& p : *list)
                for (const char* heading : {"VARIANCE", "ARIANCE", "HORIZONT", "XYZ", "RXRYRZ", "VERTICAL", "STANDARD"})
                    EXPECT_TRUE(without != 1 || p.Name != heading) << p.Name;
    }
}

// A listing with its summary is held against it: every instrument and
// point it counts, each row as the engine writes it, in either layout of a
// 3-D station, the plane's and levelling's; else it is not one run's whole
// listing, said alike with and without statistics. The damaged listings of
// the fuzz corpus (real listings cut, closed, doubled) are each refused; one
// cut in its standard deviations by the reading with statistics alone.
TEST_F(RunnerTest, AListingIsHeldAgainstItsSummary)
{
    // Counts of zero or less write no line. Every summary adds a distance count of 4, which must
    // not be taken for instruments or points.
    const auto summary = [](const char* problem, int instruments, int points) {
        std::string s = "\r\nSummary\r\n" + std::string(problem) + "\r\n";
        if (instruments > 0)
            s += f("number of instruments            %5d", instruments);
        if (points > 0)
            s += f("number of points                 %5d", points);
        return s + f("number of distances              %5d", 4) + kEmpty;
    };
    // Only the "Final results" heading: the case texts add their own lines after it.
    const std::string results = heading();
    // The older layout: rotations and position to 6 decimals, an offset
    // without a scale.
    const std::string older = f("%s", "S1") + f("RxRyRz :%22.6lf %15.6lf %15.6lf", 0.1, 0.2, 0.3) +
                              f(" xyz   :%22.6lf %15.6lf %15.6lf %15.6lf", 1.0, 2.0, 3.0, 0.001);
    const std::string twoPoints = point3("P1", 1, 2, 3) + point3("P2", 4, 5, 6);
    const std::string tail = kEmpty + kPass + kEmpty;
    // The station line has a third value, its orientation. The points have only two values.
    const std::string plane = f("%s%22.6lf  %15.6lf%22.6lf", "S1", 1.0, 2.0, -1.570796) +
                              f("%s%22.6lf  %15.6lf", "P1", 3.0, 4.0) + f("%s%22.6lf  %15.6lf", "P2", 5.0, 6.0);
    // Two heights, counted as points, or as a station and a point when the summary counts an
    // instrument.
    const std::string levels = f("%s%22.6lf", "H1", 10.5) + f("%s%22.6lf", "H2", -3.25);
    struct Whole {
        const char* what;
        std::string text;
        int result;
        std::string why;
    };
    // A refused listing returns -3 with the reason given below. A whole one returns 1 with no
    // reason. In the cut-short cases, a line in neither layout is not counted, so the listing
    // falls one short of its summary.
    const Whole cases[] = {
        {"3-D, a station of each layout",
         summary("3D problem", 2, 2) + results + station("S2", 0.1, 0.2, 0.3, 1, 2, 3, true) + older + kEmpty +
             twoPoints + tail,
         1, ""},
        {"3-D without stations", summary("3D problem", 0, 2) + results + kEmpty + twoPoints + tail, 1, ""},
        {"plane", summary("2D problem", 1, 2) + results + plane + tail, 1, ""},
        {"levelling", summary("1D problem", 0, 2) + results + levels + tail, 1, ""},
        {"levelling of a station", summary("1D problem", 1, 1) + results + levels + tail, 1, ""},
        {"a point fewer than counted", summary("3D problem", 0, 3) + results + kEmpty + twoPoints + tail, -3,
         "its final results hold 2 of the 3 points its summary counts"},
        {"a point more than counted", summary("3D problem", 0, 1) + results + kEmpty + twoPoints + tail, -3,
         "its final results hold lines beyond the 1 point its summary counts"},
        {"a station fewer than counted", summary("3D problem", 2, 2) + results + older + kEmpty + twoPoints + tail, -3,
         "its final results hold 3 of the 4 stations and points its summary counts"},
        {"a rotation of fewer decimals",
         summary("3D problem", 1, 2) + results + f("%s", "S1") + f("RxRyRz :%22.9lf %15.9lf %15.6lf", 0.1, 0.2, 0.3) +
             f(" xyz   :%22.6lf %15.6lf %15.6lf", 1.0, 2.0, 3.0) + kEmpty + twoPoints + tail,
         -3, "its final results hold 2 of the 3 stations and points its summary counts"},
        {"a scale cut short",
         summary("3D problem", 1, 2) + results + f("%s", "S1") + f("RxRyRz :%22.9lf %15.9lf %15.9lf", 0.1, 0.2, 0.3) +
             f(" xyz   :%22.6lf %15.6lf %15.6lf %15.6lf %13.5lf", 1.0, 2.0, 3.0, 0.001, 1.0) + kEmpty + twoPoints +
             tail,
         -3, "its final results hold 2 of the 3 stations and points its summary counts"},
        {"a plane station without its orientation",
         summary("2D problem", 2, 1) + results + f("%s%22.6lf  %15.6lf", "S0", 7.0, 8.0) +
             plane.substr(0, plane.rfind("P2")) + tail,
         -3, "its final results hold 2 of the 3 stations and points its summary counts"},
        {"a height cut short",
         summary("1D problem", 0, 2) + results + f("%s%22.3lf", "H1", 10.5) + levels.substr(levels.find("H2")) + tail,
         -3, "its final results hold 1 of the 2 points its summary counts"},
        {"a count of no number",
         summary("3D problem", 0, 2) + "number of points                 x\r\n" + results + kEmpty + twoPoints + tail,
         -3, "its summary's counts of instruments and points cannot be read"},
        {"another run's closing line among its lines",
         summary("3D problem", 0, 2) + results + kEmpty + twoPoints + tail + "  End of TARN Adjustment Output\r\n" +
             kPass,
         -3, "it holds the lines of more than one run"},
        {"a second summary",
         summary("3D problem", 0, 2) + results + kEmpty + twoPoints + tail + summary("3D problem", 0, 2), -3,
         "it holds the lines of more than one run"},
    };
    // Each case is read with and without statistics. It must give the same result and the same
    // reason both ways.
    for (const Whole& c : cases)
        for (bool statistics : {true, false}) {
            spit(adjust / "RUN.OUT", closed(c.text));
            desk::OutputResults r;
            std::string why;
            // The reason is written through the optional last argument and is empty when nothing
            // is refused.
            EXPECT_EQ(desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "RUN.OUT", r, statistics, &why), c.result)
                << c.what << (statistics ? "" : ", coordinates only");
            EXPECT_EQ(why, c.why) << c.what;
        }

    // Only corpus files whose names begin with "not-whole-" are read here; rfind with position 0
    // tests the prefix.
    const fs::path corpus = (fs::path(KALMOR_TEST_DATA) / "../../../../fuzz/listing/corpus").lexically_normal();
    int damaged = 0;
    for (const auto& e : fs::directory_iterator(corpus)) {
        if (e.path().filename().string().rfind("not-whole-", 0) != 0)
            continue;
        ++damaged;
        spit(adjust / "RUN.OUT", closed(slurp(e.path())));
        // Cut in its standard deviations, its coordinates are whole.
        const bool coordinatesWhole = e.path().filename().string().find("deviations") != std::string::npos;
        for (bool statistics : {true, false}) {
            desk::OutputResults r;
            std::string why;
            const bool whole = coordinatesWhole && !statistics;
            EXPECT_EQ(desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "RUN.OUT", r, statistics, &why), whole ? 1 : -3)
                << e.path().filename();
            EXPECT_EQ(why.empty(), whole) << e.path().filename();
        }
    }
    // The corpus must hold exactly nine such files, so adding or removing one means changing this
    // count.
    EXPECT_EQ(damaged, 9);
    EXPECT_TRUE(ui.shown.empty());
}

// Reads listing3D with statistics, then again into the same record without clearing it, and
// finally a file that is not there.
TEST_F(RunnerTest, ListingPairsKeepTheirNamesAndARecordIsExtended)
{
    spit(adjust / "RUN.OUT", closed(listing3D()));
    desk::OutputResults r;
    ASSERT_EQ(desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "RUN.OUT", r, true), 1);
    ASSERT_EQ(r.HorDirections.size(), 3u);
    // Rows keep the listing's order and each row's two names: the second horizontal row is S2 to
    // P1.
    EXPECT_EQ(r.HorDirections[1].From, "S2");
    EXPECT_EQ(r.HorDirections[1].To, "P1");
    EXPECT_EQ(r.HeightDiffs.at(0).To, "P2");
    // The second reading adds to the record: its two stations follow the first two. Without
    // statistics it adds no rows, so the three horizontal rows stay.
    ASSERT_EQ(desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "RUN.OUT", r, false), 1);
    EXPECT_EQ(r.Stations.size(), 4u);
    EXPECT_EQ(r.HorDirections.size(), 3u);
    // A missing file returns -1 and leaves the record as it was, with the four points of the two
    // readings.
    EXPECT_EQ(desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "NONE.OUT", r, true), -1);
    EXPECT_EQ(r.Points.size(), 4u);
}

// A large network's residual tables are sized from a first pass over the
// listing: a table one row short of its rows is moved into twice the memory
// at its last row. Each must hold exactly its rows, also when the record
// held rows before (the reader appends).
TEST_F(RunnerTest, ListingResidualTablesAreSizedToTheirRows)
{
    // Both spellings of the height title appear, so HeightDiffs must be sized for the four rows of
    // the two tables together.
    const std::string simple = heading() + point3("P1", 1, 2, 3) + point3("P2", 4, 5, 6) + kEmpty + kPass + kEmpty +
                               rows("distance residuals", {{"P1", "P2"}, {"P2", "P1"}, {"P1", "P2"}}) +
                               rows("height differences residuals", {{"P1", "P2"}, {"P2", "P1"}}) +
                               rows("height difference residuals", {{"P1", "P2"}, {"P2", "P1"}}) +
                               rows("horizontal direction residuals", {{"P1", "P2"}, {"P2", "P1"}}) +
                               rows("vertical angle residuals", {{"P2", "P1"}, {"P1", "P2"}, {"P2", "P1"}});
    struct SizedCase {
        const char* what;
        std::string text;
        // Filled with copies of the row A to B before reading, so the reader must size each table
        // for these rows plus the ones it reads.
        size_t held;   // rows in each table before the reading
    };
    const SizedCase sized[] = {
        {"3-D", listing3D(), 0},
        {"3-D appended", listing3D(), 3},
        {"simple residual analysis", simple, 0},
        {"simple residual analysis appended", simple, 2},
        {"to the file's last row", simple.substr(0, simple.size() - kEmpty.size()), 0},
    };
    for (const SizedCase& c : sized) {
        spit(adjust / "RUN.OUT", closed(c.text));
        desk::OutputResults r;
        // The same prefill for all four tables. For example, "3-D appended" starts with 3
        // horizontal rows, reads 3 more, and must end with both size and capacity at 6.
        for (auto* table : {&r.HorDirections, &r.VerDirections, &r.Distances, &r.HeightDiffs})
            table->assign(c.held, {"A", "B"});
        ASSERT_EQ(desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "RUN.OUT", r, true), 1) << c.what;
        for (auto* table : {&r.HorDirections, &r.VerDirections, &r.Distances, &r.HeightDiffs})
            EXPECT_EQ(table->capacity(), table->size()) << c.what << ", " << table->size() << " rows";
    }
}

// Reads the project, task and date from an input file's header. The text after the first "=" is
// kept as written, leading blank included.
TEST_F(RunnerTest, InputHeaderGivesTheValuesAfterTheirEqualsSign)
{
    struct HeaderCase {
        const char* what;
        std::string text;
        std::string project, task, date;
    };
    // The keys are found in any order and any letter case among the lines, and the listing line in
    // between is passed over. A line without "=" gives the whole line as its value. "DATE =D=E"
    // gives "D=E", and a missing key leaves its value empty while the reading still succeeds.
    const HeaderCase headers[] = {
        {"listing before date", "TITLE\r\n\r\n  PROJECT = NET1\r\n  listing = x.out\r\n     TASK = ALIGN\r\n"
                                "     Date = 12/01/2026\r\nTheodolite Stations\r\n",
         " NET1", " ALIGN", " 12/01/2026"},
        {"key without equals sign", "T\r\nproject NET1\r\nTASK =A\r\nDATE =D=E\r\nLISTING =L\r\n", "project NET1", "A",
         "D=E"},
        {"fewer than four key lines", "T\r\n\r\n\r\nPROJECT = P\r\nTASK = T", " P", " T", ""},
        {"nothing after the title", "T\r\n", "", "", ""},
    };
    // Each header is written to H.INP in the adjust directory and read by name.
    for (const auto& h : headers) {
        spit(adjust / "H.INP", h.text);
        std::string project, task, date;
        EXPECT_TRUE(desk::ReadInputHeader("D:\\SURV\\ADJUST\\", "H.INP", project, task, date)) << h.what;
        EXPECT_EQ(project, h.project) << h.what;
        EXPECT_EQ(task, h.task) << h.what;
        EXPECT_EQ(date, h.date) << h.what;
    }
    std::string project, task, date;
    // The one answer for the message the missing file raises.
    ui.script = {"OK"};
    // A missing file returns false after a "File Not Found" message that names the whole path.
    EXPECT_FALSE(desk::ReadInputHeader("D:\\SURV\\", "NONE.INP", project, task, date));
    EXPECT_EQ(boxes(), std::vector<std::string>{"File Not Found|File D:\\SURV\\NONE.INP does not exist!"});
    // The detail holds the message's button and its critical kind.
    EXPECT_EQ(ui.shown.back().detail, "OK,Critical");
}

} // namespace
