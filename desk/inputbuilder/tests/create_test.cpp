// Creating the input file set: gathering, known coordinates and the four
// files, compared byte for byte with files laid out by hand.
#include "builderFixture.h"
#include "reducedNetwork.h"

#include "DataTree.h"
#include "Feedback.h"
#include "basGeneral.h"
#include "formats/reduceresults.h"
#include "inputlayout.h"
#include "marlbank.h"
#include "sorel.h"

#include "kalmor/denselsq.h"
#include "kalmor/deviations.h"

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <regex>
#include <sstream>

#include "kalmor/fileset.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace buildertest;

namespace {

// The bias line: "BIAS" in columns 1-8, the values in 10-19, 22-31, 34-42.
const std::string kBias = std::string("BIAS    ") + " " + "  1000.000" + "  " + "  1000.000" + "  " + "    0.500";

class Create : public BuilderTest {
protected:
    std::unique_ptr<desk::InputForm> form;
    std::string adjust;   // the folder the selector answers
    std::vector<std::string> asked;

    void SetUp() override
    {
        BuilderTest::SetUp();
        gCoordPath = "D:\\KALMOR\\COORD\\";
        spit(windows / "kd_datatype.ini", "[Data Types]\r\nEpochs=DIRECT TRACKER DIST LEVEL\r\n");
        inputIni({"[Tracker]", "Number=1", "Name1=Laser", "Location1=TRACKER", "HAngle1=0.0005", "ZAngle1=0.0006",
                  "SDist1=0.00002", "LHAngle1=0", "LZAngle1=0", "LinAngle1=0", "3dResFile=TOTALRES TRAK.RES",
                  "[Total]", "Number=1", "Name1=TS", "Location1=DIRECT DIST", "HAngle1=0.0003", "ZAngle1=0.00035",
                  "SDist1=0.0005", "HDist1=0", "LHAngle1=0", "LZAngle1=0", "LinAngle1=0", "[Height]", "Number=1",
                  "Name1=Level", "Location1=LEVEL", "HDiff1=0.0002", "[Angle]", "Number=1", "Name1=Theo",
                  "Location1=DIRECT", "HAngle1=0.0003", "ZAngle1=0.0004", "[Distance]", "Number=1", "Name1=EDM",
                  "Location1=DIST", "SDist1=0.001", "HDist1=0", "[Gyro]", "Number=0", "[Offset]", "Number=0",
                  "[DIRECT]", "3dResFile=ANGLERES REDIR.RES ZENITH.RES", "[DIST]",
                  "3dResFile=DISTANCERES SDIST.RES", "[LEVEL]", "3dResFile=LEVELRES LEVEL.RES"});
        adjust = folderD("KALMOR/ADJUST/NET");
        desk::InputForm::Hooks hooks;
        hooks.chooseFolder = [this](const std::string& caption, const std::string&) {
            asked.push_back(caption);
            return adjust;
        };
        hooks.busy = [this](bool on) { screen.push_back(on ? "busy" : "idle"); };
        hooks.animation = [this](const std::string& picture) {
            screen.push_back(picture.empty() ? "stop" : "play " + picture.substr(picture.find_last_of('\\') + 1));
        };
        form = std::make_unique<desk::InputForm>(hooks);
        form->Load();
        ASSERT_TRUE(form->loaded);
        ASSERT_TRUE(form->weightsRead.ok);
        form->txtProject = "Bridge";
        form->txtTask = "Epoch 1";
    }

    // The busy pointer and the animation, in the order the screen was told.
    std::vector<std::string> screen;

    std::string survey(const std::string& rel, std::vector<std::pair<std::string, std::string>> files)
    {
        const std::string f = folderD(rel);
        for (const auto& [name, text] : files)
            spit(native(rel) / name, text);
        return f;
    }

    // `text` (a name and its x, y and z a line) as the user's coordinate
    // file D:\COORDS\<file>, the one location of the known coordinates.
    void knownCoordinates(const std::string& file, const std::string& text)
    {
        spit(driveD / "COORDS" / file, text);
        desk::SaveUserDbList({{"D:\\COORDS\\" + file, true}});
        form->userDbFiles = desk::ReadUserDbList();
        form->coordDirectorys = {{"User Defined", false}};
        form->CheckCoordDirectory(0, true);
    }

    // The tracker's angle sigmas from a linear error of a hundredth of a
    // millimetre (LinAngle1=1), as kd_input.ini gives them, loaded.
    void trackerSigmasFromALinearError()
    {
        std::string ini = inputIniText();
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"LHAngle1=0\r\n", "LHAngle1=0.00001\r\n"},
                                       {"LZAngle1=0\r\n", "LZAngle1=0.00001\r\n"},
                                       {"LinAngle1=0\r\n", "LinAngle1=1\r\n"}}) {
            const size_t at = ini.find(from);   // the tracker's, the first section
            ASSERT_NE(at, std::string::npos) << from;
            ini.replace(at, from.size(), to);
        }
        spit(windows / "kd_input.ini", ini);
        form->Load();
        ASSERT_TRUE(form->weightsRead.ok);
    }

    // The fixture network: every kind of observation, a folder without a
    // zenith file, a zenith group of zeros, and every source of coordinates.
    void network()
    {
        form->tree.addFolder("Laser", survey("K/TRACKER/SRV1", {{"TRAK.RES", lines({"T1 P5 10.5 99.5 25.5",
                                                                                     "T2 P5 30 97 40.5",
                                                                                     "T1 P7 20 98 30.25"})}}));
        form->tree.addFolder("TS", survey("K/DIRECT/SRV3", {{"REDIR.RES", lines({"ST1", "P3 200.00000", "QUIT"})},
                                                            {"ZENITH.RES", lines({"ST1", "P3 100.25000", "QUIT"})},
                                                            {"SDIST.RES", lines({"ST1 P3 12.3456"})}}));
        form->tree.addFolder("Level", survey("K/LEVEL/SRV1", {{"LEVEL.RES", lines({"P1 P2 0.1234"})}}));
        form->tree.addFolder(
            "Theo", survey("K/DIRECT/SRV1",
                           {{"REDIR.RES", lines({"ST1", "P1 0.00000", "P2 100.00000", "QUIT", "ST2", "P1 50.00000",
                                                 "P6 150.00000", "QUIT"})},
                            {"ZENITH.RES", lines({"ST1", "P1 99.50000", "P2 100.50000", "QUIT", "ST2", "P1 0.00000",
                                                  "P6 0.00000", "QUIT"})}}));
        form->tree.addFolder("Theo", survey("K/DIRECT/SRV2", {{"REDIR.RES", lines({"ST3", "P4 25.00000", "QUIT"})}}));
        form->tree.addFolder("EDM", survey("K/DIST/SRV1", {{"SDIST.RES", lines({"ST2 P6 45.6789"})}}));

        spit(driveD / "COORDS/NET.BDD",
             lines({"Bridge network", kBias, "P1 1000 2000 499.9 0 0 0", "P2 1100 2000 500.0 0 0 0"}));
        spit(driveD / "COORDS/MORE.TXT", lines({"P3 3000 4000 105", "P4 3100.5 4000.25 106.125 1 2 3"}));
        desk::SaveUserDbList({{"D:\\COORDS\\NET.BDD", true}, {"D:\\COORDS\\MORE.TXT", true}});
        form->userDbFiles = desk::ReadUserDbList();
        const fs::path db = driveD / "KALMOR/COORD/NORTH";
        fs::create_directories(db);
        WriteCoordNew(db.string() + "/", "NORTH");
        marlbank::Databases().Update(db.string() + "/", marlbank::dbDim3, "P5", "1/2/99", 500, 600, 70);
        marlbank::Databases().Update(db.string() + "/", marlbank::dbDim1, "P5", "1/2/99", 0, 0, 71.5);
        marlbank::Databases().Update(db.string() + "/", marlbank::dbDim2, "P7", "1/2/99", 700, 800);

        form->coordDirectorys = {{"User Defined", false}, {"BRIDGE\\NORTH", true}};
        form->CheckCoordDirectory(0, true);
        for (auto& kind : form->coordTypes)
            kind.ticked = kind.text != "Ideals";
    }

    std::string file(const std::string& name) const { return slurp(native("KALMOR/ADJUST/NET") / name); }

    // The expected file with its date and folder filled in.
    std::string golden(const std::string& name, const std::string& date) const
    {
        std::string text = slurp(fs::path(KALMOR_TEST_DATA) / "create" / name);
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"<DATE>", date}, {"<FOLDER>", adjust}})
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
                text.replace(at, mark.size(), value);
        return text;
    }
};

std::string dateOf(const std::string& inp)
{
    std::smatch m;
    const std::regex date("     DATE = (\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d)\r\n");
    return std::regex_search(inp, m, date) ? m[1].str() : std::string();
}

TEST_F(Create, TheFilesOfTheNetworkAsLaidOutByHand)
{
    network();
    ui.script = {"net.dat", "OK"};
    form->Create();
    ASSERT_EQ(ui.shown.size(), 2u) << ui.shown[0].text;
    EXPECT_EQ(ui.shown[1].title, "Input File Creation");
    EXPECT_EQ(ui.shown[1].text, "Input file completed");
    EXPECT_EQ(asked, std::vector<std::string>{"TARN input file location"});

    const std::string inp = file("NET.INP");
    const std::string date = dateOf(inp);
    ASSERT_FALSE(date.empty()) << inp;
    EXPECT_EQ(inp, golden("NET.INP", date));
    EXPECT_EQ(file("NET.ORG"), golden("NET.ORG", date));
    EXPECT_EQ(file("NET.SUM"), golden("NET.SUM", date));
    EXPECT_EQ(file("NET.VER"), golden("NET.VER", date));
    // The run's dimension, as chosen on the screen.
    EXPECT_EQ(file("NET.PAR"), "Dimension     3\r\n");
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(native("KALMOR/ADJUST/NET")), fs::directory_iterator()), 5);

    // The screen hands the new file to the runner, then starts afresh.
    EXPECT_EQ(form->Tarn(), adjust + "NET.INP");
    EXPECT_EQ(form->panel3, "Input file completed");
    EXPECT_TRUE(form->editEnabled);
    EXPECT_EQ(form->net.nPoints, 0u);
    EXPECT_EQ(form->obs.TrackerObs[1].Count, 0u);
    EXPECT_EQ(form->UserDbCount, 0u);
}

TEST_F(Create, EveryLineSplitsIntoTheFieldsItsReaderTakes)
{
    network();
    ui.script = {"net", "OK"};
    form->Create();
    const std::vector<std::string> l = plat::readLines(adjust + "NET.INP");
    std::string section;
    size_t observations = 0;
    for (size_t i = 8; i < l.size(); ++i) {
        std::vector<std::string> f;
        const int n = Tokenize(f, l[i]);
        if (n == 0)
            continue;
        if (section.empty() || f[1] == "END" || l[i] == "Control Information") {
            section = f[1] == "END" ? std::string() : l[i];
            continue;
        }
        if (section == "Theodolite Stations" || section == "Object Points")
            EXPECT_TRUE(n == 1 || n == 4 || (n == 3 && f[1] == "1.00E+03")) << l[i];
        else if (section == "Distances ")
            EXPECT_TRUE(n == 4 || (n == 5 && f[5] == "T")) << l[i];
        else if (section == "Height differences")
            EXPECT_EQ(n, 4) << l[i];
        else if (section == "Observations") {
            EXPECT_EQ(n, 6) << l[i];
            ++observations;
        }
    }
    EXPECT_EQ(observations, 9u);

    // The adjustment reads the file, a parameter file beside it.
    spit(native("KALMOR/ADJUST/NET") / "NET.PAR", lines({"Itermax 5"}));
    testsupport::WorkingDir cwd(native("KALMOR/ADJUST/NET"));
    std::string path = (native("KALMOR/ADJUST/NET") / "NET.INP").string();
    EXPECT_EQ(sorel_start(path.data()), 0);
    sorel_stop();
}

TEST_F(Create, TrackerSigmasFromALinearErrorKeepTheirDigits)
{
    // A hundredth of a millimetre across the tracker's distances: sigmas of
    // atan(1e-5 / d) gons joined by the fifth decimal's rounding (1e-5 /
    // sqrt 12 gon), far below the fifth decimal.
    ASSERT_NO_FATAL_FAILURE(trackerSigmasFromALinearError());
    network();
    ui.script = {"net", "OK"};
    form->Create();
    const std::vector<std::string> l = plat::readLines(adjust + "NET.INP");
    std::map<std::string, double> distance;   // "FROM TO"
    std::string section;
    size_t checked = 0;
    for (const std::string& line : l) {
        std::vector<std::string> f;
        const int n = Tokenize(f, line);
        if (n == 1 || line == "Distances ") {
            section = line;
            continue;
        }
        if (section == "Distances " && n >= 4)
            distance[f[1] + " " + f[2]] = std::stod(f[3]);
        if (section == "Observations" && n == 6 && (f[1] == "T1" || f[1] == "T2")) {
            SCOPED_TRACE(line);
            ASSERT_EQ(distance.count(f[1] + " " + f[2]), 1u);
            const double d = distance[f[1] + " " + f[2]];
            const double tracker = std::atan(1e-5 / d) * 200 / std::acos(-1.0);
            const double sigma = std::sqrt(tracker * tracker + 1e-10 / 12);
            // Held to half a unit of the third significant digit.
            const double half = 0.5 * std::pow(10.0, std::floor(std::log10(sigma)) - 2);
            EXPECT_NEAR(std::stod(f[5]), sigma, half);
            EXPECT_NEAR(std::stod(f[6]), sigma, half);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3u);
}

namespace longsights {

constexpr long double kRho = 200.0L / std::numbers::pi_v<long double>;   // gons in a radian
// The unit of the last decimal the tracker results and the input file hold
// an angle to (gons).
constexpr double kDigit = 1e-5;

struct Point {
    const char* name;
    double x, y, z;
};

// Four tracker stations at the corners, ten targets about the middle: every
// sight runs 240 to 400 m, where atan(0.01 mm / sight) is below the five
// decimals' rounding.
const Point kStations[] = {{"TS1", 1000.0, 1000.0, 100.0},
                           {"TS2", 1500.0, 1000.0, 101.0},
                           {"TS3", 1500.0, 1400.0, 99.5},
                           {"TS4", 1000.0, 1400.0, 100.5}};
const Point kTargets[] = {{"L1", 1200.0, 1150.0, 98.0},  {"L2", 1250.0, 1160.0, 103.0}, {"L3", 1300.0, 1150.0, 99.0},
                          {"L4", 1210.0, 1200.0, 101.5}, {"L5", 1290.0, 1210.0, 97.5},  {"L6", 1200.0, 1250.0, 102.0},
                          {"L7", 1250.0, 1245.0, 100.2}, {"L8", 1305.0, 1255.0, 104.0}, {"L9", 1250.0, 1200.0, 96.8},
                          {"L10", 1230.0, 1225.0, 105.1}};

// The value as a five-decimal result holds it.
double held(double v)
{
    return std::round(v / kDigit) * kDigit;
}

// A tracker's sight as the test reduces it: the means of its readings.
struct Sight {
    std::string station, target;
    double horizontal, zenith, distance;   // gons, gons, metres
};

} // namespace longsights

// A tracker survey with long sights, its results as the tracker reduction
// writes them (five decimals), its readings scattered by the tracker's own
// sigmas (0.01 mm across the sight, 0.02 mm along it). The builder weights
// each angle for the digits its results hold: the sigma of the rounding to
// 1e-5 gon (1e-5 / sqrt 12) joins the tracker's. The adjustment's sigma a
// posteriori is then a least squares' here, on the values as the file holds
// them and the sigmas of that rule, to its printed digit, and near 1, as the
// scatter is that of the weights.
TEST_F(Create, TrackerSurveyWithLongSightsIsWeightedForTheDigitsItsResultsHold)
{
    using namespace longsights;
    ASSERT_NO_FATAL_FAILURE(trackerSigmasFromALinearError());

    // The reduction, done here: each sight's mean, its scatter drawn.
    std::mt19937 random(20261214);
    std::normal_distribution<double> unit(0.0, 1.0);
    std::vector<Sight> sights;
    std::vector<reduceresults::TrackerResult> results;
    for (const Point& s : kStations)
        for (const Point& t : kTargets) {
            const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            ASSERT_GT(d, 240.0);
            ASSERT_LT(d, 400.0);
            const double angle = std::atan(1e-5 / d) * static_cast<double>(kRho);   // gons
            double horizontal = std::atan2(-dy, dx) * static_cast<double>(kRho) + angle * unit(random);
            if (horizontal < 0)
                horizontal += 400.0;
            const double zenith = std::atan2(std::hypot(dx, dy), dz) * static_cast<double>(kRho) + angle * unit(random);
            const double distance = d + 0.00002 * unit(random);
            sights.push_back({s.name, t.name, held(horizontal), held(zenith), held(distance)});
            results.push_back({s.name, t.name, horizontal, zenith, distance});
        }
    std::string res;
    for (const std::string& line : reduceresults::trackerLines(results))
        res += line + "\r\n";
    form->tree.addFolder("Laser", survey("K/TRACKER/SRV1", {{"TRAK.RES", res}}));
    std::string known;
    for (const Point& s : kStations)
        known += std::string(s.name) + " " + nettest::fixed5(s.x) + " " + nettest::fixed5(s.y) + " " +
                 nettest::fixed5(s.z) + "\r\n";
    knownCoordinates("STATIONS.TXT", known);
    ui.script = {"net", "OK"};
    form->Create();
    ASSERT_EQ(form->panel3, "Input file completed");

    // The stations held, their rotations too, as the parameter editor's
    // Fixed leaves them.
    std::string inp = file("NET.INP");
    std::string fixed;
    for (const Point& s : kStations) {
        fixed += inputlayout::fixedLine(inputlayout::capture(), {s.name, {s.x, s.y, s.z}, {0, 0, 0}, ""}) + "\r\n";
        fixed += inputlayout::fixedLine(inputlayout::capture(), {s.name, {0, 0, 0}, {0, 0, 0}, ""}) + "\r\n";
    }
    const size_t at = inp.find("Fixed Coordinates\r\n");
    ASSERT_NE(at, std::string::npos);
    inp.insert(at + std::string("Fixed Coordinates\r\n").size(), fixed);
    spit(native("KALMOR/ADJUST/NET") / "NET.INP", inp);

    // The file's observation lines: the values this reduction gave, held to
    // their five decimals, and each angle's sigma by the rule above, to half
    // a unit of its third significant digit (the digits it is written with).
    std::map<std::string, std::array<double, 2>> sigmas;   // "FROM TO": direction, zenith
    std::string section;
    for (const std::string& line : plat::readLines(adjust + "NET.INP")) {
        std::vector<std::string> f;
        const int n = Tokenize(f, line);
        if (n == 1) {
            section = line;
            continue;
        }
        if (section != "Observations" || n != 6)
            continue;
        SCOPED_TRACE(line);
        const auto sight = std::find_if(sights.begin(), sights.end(),
                                        [&](const Sight& x) { return x.station == f[1] && x.target == f[2]; });
        ASSERT_NE(sight, sights.end());
        EXPECT_EQ(f[3], nettest::fixed5(sight->horizontal));
        EXPECT_EQ(f[4], nettest::fixed5(sight->zenith));
        const double tracker = std::atan(1e-5 / sight->distance) * static_cast<double>(kRho);
        const double sigma = std::sqrt(tracker * tracker + kDigit * kDigit / 12.0);
        const double half = 0.5 * std::pow(10.0, std::floor(std::log10(sigma)) - 2);
        EXPECT_NEAR(std::stod(f[5]), sigma, half);
        EXPECT_NEAR(std::stod(f[6]), sigma, half);
        sigmas[f[1] + " " + f[2]] = {std::stod(f[5]), std::stod(f[6])};
    }
    ASSERT_EQ(sigmas.size(), sights.size());

    spit(native("KALMOR/ADJUST/NET") / "NET.PAR", lines({"Itermax 10", "Valstop 0.000001", "Dimension 3"}));
    testsupport::WorkingDir cwd(native("KALMOR/ADJUST/NET"));
    std::string path = (native("KALMOR/ADJUST/NET") / "NET.INP").string();
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
    ASSERT_EQ(sorel_start(path.data()), 0);
    EXPECT_EQ(sorel_go(1), 0);
    sorel_stop();
    EXPECT_TRUE(rec.saw("tarnL2tot finished"));
    const std::string listing = slurp(native("KALMOR/ADJUST/NET") / "NET.out");
    const std::string key = "sig a posteriori  =";
    const size_t s0at = listing.find(key);
    ASSERT_NE(s0at, std::string::npos) << listing;
    const double printed = std::strtod(listing.c_str() + s0at + key.size(), nullptr);

    // The reference: Gauss-Newton over the targets in extended precision,
    // from the true points 5 mm off, the stations held at their places with
    // the directions clockwise from the first axis.
    std::map<std::string, std::array<long double, 3>> at3;
    std::map<std::string, int> index;
    for (const Point& s : kStations)
        at3[s.name] = {s.x, s.y, s.z};
    for (const Point& t : kTargets) {
        index[t.name] = static_cast<int>(index.size());
        at3[t.name] = {t.x + 0.005, t.y - 0.005, t.z + 0.005};
    }
    struct Row {
        std::string to;
        long double v, a[3], p;
    };
    auto rows = [&]() {
        std::vector<Row> out;
        for (const Sight& x : sights) {
            const auto& s = at3[x.station];
            const auto& t = at3[x.target];
            const long double dx = t[0] - s[0], dy = t[1] - s[1], dz = t[2] - s[2];
            const long double q2 = dx * dx + dy * dy, q = std::sqrt(q2), r2 = q2 + dz * dz, D = std::sqrt(r2);
            out.push_back({x.target, x.distance - D, {dx / D, dy / D, dz / D}, 1 / (0.00002L * 0.00002L)});
            const std::array<double, 2>& sg = sigmas.at(x.station + " " + x.target);
            long double v = x.horizontal / kRho - std::atan2(-dy, dx);
            while (v > std::numbers::pi_v<long double>)
                v -= 2 * std::numbers::pi_v<long double>;
            while (v < -std::numbers::pi_v<long double>)
                v += 2 * std::numbers::pi_v<long double>;
            const long double sh = sg[0] / kRho, sz = sg[1] / kRho;
            out.push_back({x.target, v, {dy / q2, -dx / q2, 0}, 1 / (sh * sh)});
            out.push_back({x.target,
                           x.zenith / kRho - std::atan2(q, dz),
                           {dz * dx / (q * r2), dz * dy / (q * r2), -q / r2},
                           1 / (sz * sz)});
        }
        return out;
    };
    const int u = 3 * static_cast<int>(index.size());
    testsupport::fitPoints(at3, index, rows);
    long double vpv = 0;
    const std::vector<Row> last = rows();
    for (const Row& w : last)
        vpv += w.p * w.v * w.v;
    const double s0 = static_cast<double>(std::sqrt(vpv / static_cast<long double>(last.size() - u)));
    EXPECT_NEAR(printed, s0, 5e-7 + 1e-9) << listing;
    // 90 degrees of freedom: a sigma a posteriori within 0.2 of 1 holds
    // with a chance far above 99 %.
    EXPECT_NEAR(s0, 1.0, 0.2);
}

// A tracker's distance sigma finer than the file's five decimals, as its
// weights keep it, reaches the run: two held tracker stations 300 m either
// side of a target on the line between them, so the target's deviation
// along that line comes from the two distances alone, sigma / sqrt 2, and
// across it from the angles, (sigma / rho) 300 m / sqrt 2 (rho = 200 / pi
// gons a radian). The error propagation's a-priori deviations are those
// figures, to the listing's sixth decimal; the run input and the master
// file hold the sigma as typed.
TEST_F(Create, FineDistanceSigmasReachTheRunAsTyped)
{
    const struct {
        const char* typed;   // SDist1 of the tracker
        double sigma;
    } cases[] = {
        {"0.000004", 0.000004},     // five decimals: 0.00000, a condition
        {"0.000015", 0.000015},     // five decimals: 0.00002
        {"0.0000075", 0.0000075},   // five decimals: 0.00001
    };
    const std::string base = inputIniText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string ini = base;
        const std::string from = "SDist1=0.00002\r\n";   // the tracker's, the first section
        const size_t at = ini.find(from);
        ASSERT_NE(at, std::string::npos);
        ini.replace(at, from.size(), "SDist1=" + std::string(c.typed) + "\r\n");
        spit(windows / "kd_input.ini", ini);
        form->Load();
        ASSERT_TRUE(form->weightsRead.ok);

        reduceresults::TrackerResult sights[] = {{"TS1", "L1", 0, 100, 300}, {"TS2", "L1", 200, 100, 300}};
        std::string res;
        for (const std::string& line : reduceresults::trackerLines({sights[0], sights[1]}))
            res += line + "\r\n";
        form->tree.addFolder("Laser", survey("K/TRACKER/FINE", {{"TRAK.RES", res}}));
        knownCoordinates("FINE.TXT", "TS1 1000 1000 100\r\nTS2 1600 1000 100\r\nL1 1300 1000 100\r\n");
        const std::string name = std::string("FINE") + std::to_string(&c - cases);
        ui.script = {name, "OK"};
        form->Create();
        ASSERT_EQ(form->panel3, "Input file completed");

        // Each distance and its master record with the sigma as typed.
        std::vector<std::string> distances, master;
        std::string section;
        for (const std::string& line : plat::readLines(adjust + name + ".INP")) {
            std::vector<std::string> f;
            const int n = Tokenize(f, line);
            if (n == 1)
                section = line;
            else if (section == "Distances " && n >= 4)
                distances.push_back(f[4]);
        }
        for (const std::string& line : plat::readLines(adjust + name + ".ORG")) {
            std::vector<std::string> f;
            if (Tokenize(f, line) == 9 && f[1] == "TRK")
                master.push_back(f[9]);
        }
        EXPECT_EQ(distances, (std::vector<std::string>{c.typed, c.typed}));
        EXPECT_EQ(master, (std::vector<std::string>{c.typed, c.typed}));

        // The stations held, their rotations too.
        const fs::path folder = native("KALMOR/ADJUST/NET");
        std::string inp = slurp(folder / (name + ".INP"));
        std::string fixed;
        for (const auto& [station, x] : {std::pair<std::string, double>{"TS1", 1000}, {"TS2", 1600}}) {
            fixed += inputlayout::fixedLine(inputlayout::capture(), {station, {x, 1000, 100}, {0, 0, 0}, ""}) + "\r\n";
            fixed += inputlayout::fixedLine(inputlayout::capture(), {station, {0, 0, 0}, {0, 0, 0}, ""}) + "\r\n";
        }
        const size_t control = inp.find("Fixed Coordinates\r\n");
        ASSERT_NE(control, std::string::npos);
        inp.insert(control + std::string("Fixed Coordinates\r\n").size(), fixed);
        spit(folder / (name + ".INP"), inp);
        spit(folder / (name + ".PAR"), lines({"Dimension 3"}));
        testsupport::WorkingDir cwd(folder);
        std::string path = (folder / (name + ".INP")).string();
        RecordingFeedback rec;
        ScopedFeedbackHandler scope{&rec};
        ASSERT_EQ(sorel_start(path.data()), 0);
        EXPECT_EQ(sorel_go(-2), 0);
        sorel_stop();
        const auto deviations = testsupport::pointDeviations(slurp(folder / (name + ".out")));
        ASSERT_EQ(deviations.count("L1"), 1u);
        const double rho = 200 / std::numbers::pi;
        const double want[3] = {c.sigma / std::sqrt(2.0), 0.0005 / rho * 300 / std::sqrt(2.0),
                                0.0006 / rho * 300 / std::sqrt(2.0)};
        for (size_t a = 0; a < 3; ++a)
            EXPECT_NEAR(deviations.at("L1")[a], want[a], 0.5e-6 + 1e-12) << "axis " << a;
    }
}

TEST_F(Create, TwoCreationsDifferOnlyInTheDateAndANameIsCutAtItsDot)
{
    network();
    ui.script = {"abc.dat", "OK"};
    form->Create();
    for (const char* ext : {".INP", ".ORG", ".SUM", ".VER"})
        EXPECT_TRUE(fs::exists(native("KALMOR/ADJUST/NET") / (std::string("ABC") + ext))) << ext;
    const std::string first = file("ABC.INP"), firstOrg = file("ABC.ORG");

    ui.shown.clear();
    ui.script = {"abc", "Yes", "OK"};
    form->Create();
    EXPECT_EQ(ui.count("msgbox", "File ABC.INP already exists in the choosen path!"), 1u);
    const std::string second = file("ABC.INP");
    const auto undated = [](std::string s, const std::string& date) { return s.replace(s.find(date), date.size(), ""); };
    EXPECT_EQ(undated(second, dateOf(second)), undated(first, dateOf(first)));
    EXPECT_EQ(undated(file("ABC.ORG"), dateOf(second)), undated(firstOrg, dateOf(first)));
}

TEST_F(Create, LongNamesAreRefusedWithTheirFoldersAndNothingIsWritten)
{
    const std::string theo = survey("K/DIRECT/SRV1", {{"REDIR.RES", lines({"STATION10", "P1 0", "POINT0009 10", "QUIT"})}});
    const std::string edm = survey("K/DIST/SRV1", {{"SDIST.RES", lines({"ST1 POINT0009 12.5", "ST1 P1 10"})}});
    form->tree.addFolder("Theo", theo);
    form->tree.addFolder("EDM", edm);
    ui.script = {"OK"};
    form->Create();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Names Too Long");
    const std::string& text = ui.shown[0].text;
    EXPECT_NE(text.find("STATION10 (in " + theo + ")"), std::string::npos) << text;
    EXPECT_NE(text.find("POINT0009 (in " + theo + ")"), std::string::npos) << text;
    EXPECT_EQ(text.find(edm), std::string::npos) << text;
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(fs::is_empty(native("KALMOR/ADJUST/NET")));
    EXPECT_TRUE(form->longNames.empty());
}

TEST_F(Create, AFailedWriteLeavesTheEarlierSetWhole)
{
    network();
    ui.script = {"net", "OK"};
    form->Create();
    std::map<std::string, std::string> before;
    for (const char* name : {"NET.INP", "NET.ORG", "NET.SUM", "NET.VER", "NET.PAR"})
        before[name] = file(name);

    // The summary, third of the set, can not be staged: its name is taken by a folder.
    const std::string staged = ".kalmor-set-" + std::to_string(::geteuid()) + "-";
    fs::create_directories(native("KALMOR/ADJUST/NET") / (staged + "2") / "x");
    form->txtProject = "Changed";
    ui.shown.clear();
    ui.script = {"net", "Yes", "OK", "OK"};
    form->Create();
    EXPECT_EQ(ui.count("msgbox", "Input file completed"), 0u);
    EXPECT_EQ(ui.count("msgbox", "were left as they were"), 1u);
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(file(name), bytes) << name;
    EXPECT_FALSE(fs::exists(native("KALMOR/ADJUST/NET") / (staged + "0")));
    EXPECT_EQ(form->panel3, "Error writing input file");
}

TEST_F(Create, AKillAtAnyStepLeavesTheEarlierSetOrTheNewOneForTheNextReader)
{
    const std::string folder = "D:\\KALMOR\\ADJUST\\NET\\";
    auto set = [](const std::string& tag) {
        desk::InputFiles f;
        f.inp = {tag + " input", "END"};
        f.org = {tag + " master"};
        f.sum = {tag + " summary"};
        f.ver = {tag + " versions"};
        // The dimension, set in the parameter file of the set.
        f.dimension = tag == "old" ? 3 : 2;
        return f;
    };
    auto contents = [&] {
        std::map<std::string, std::string> m;
        for (const auto& e : fs::directory_iterator(native("KALMOR/ADJUST/NET")))
            m[e.path().filename().string()] = slurp(e.path());
        return m;
    };
    desk::WriteInputSet(folder, "NET", set("old"));
    const auto before = contents();
    desk::WriteInputSet(folder, "NET", set("new"));
    const auto after = contents();
    ASSERT_EQ(before.size(), 5u);
    ASSERT_NE(before.at("NET.PAR"), after.at("NET.PAR"));
    ASSERT_NE(before, after);
    bool sawOld = false, sawNew = false;
    int k = 1;
    for (bool killed = true; killed; ++k) {
        SCOPED_TRACE(k);
        for (const auto& [name, bytes] : before)
            spit(native("KALMOR/ADJUST/NET") / name, bytes);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            plat::testhook::setFileSetHook([k](int n, const std::string&) {
                if (n == k)
                    ::kill(::getpid(), SIGKILL);
            });
            desk::WriteInputSet(folder, "NET", set("new"));
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        killed = WIFSIGNALED(status);
        // What every reader of the set does first.
        ASSERT_TRUE(plat::settleFileSet(folder));
        const auto now = contents();
        EXPECT_TRUE(now == before || now == after);
        sawOld |= now == before;
        sawNew |= now == after;
    }
    EXPECT_GT(k, 16);
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

TEST_F(Create, NoDataOrNoNameWritesNothing)
{
    ui.script = {"OK"};
    form->Create();
    EXPECT_EQ(ui.count("msgbox", "No observation data exists!"), 1u);
    EXPECT_EQ(form->panel3, "No data");

    network();
    ui.script = {"<cancel>"};
    form->Create();
    EXPECT_TRUE(fs::is_empty(native("KALMOR/ADJUST/NET")));
    EXPECT_EQ(form->Tarn(), "");
}

// Station S3 read no zenith angles: the reduction wrote 0 for them.
TEST_F(Create, DirectionsWithoutZenithsAreReadAsHorizontalDirectionsOnly)
{
    const nettest::ResultFiles res = nettest::reducedNetwork("S3");
    form->tree.addFolder("TS", survey("K/DIRECT/SRV1", {{"REDIR.RES", res.redir}, {"ZENITH.RES", res.zenith},
                                                            {"SDIST.RES", res.sdist}}));
    std::string known;
    for (const nettest::TruePoint& t : nettest::kTargets)
        known += std::string(t.name) + " " + nettest::fixed5(t.x + 0.02) + " " + nettest::fixed5(t.y - 0.02) + " " +
                 nettest::fixed5(t.z + 0.02) + "\r\n";
    knownCoordinates("PTS.TXT", known);
    ui.script = {"net", "OK"};
    form->Create();
    ASSERT_EQ(form->panel3, "Input file completed");
    spit(native("KALMOR/ADJUST/NET") / "NET.PAR", lines({"Itermax 10", "Valstop 0.00001", "Dimension 3"}));
    testsupport::WorkingDir cwd(native("KALMOR/ADJUST/NET"));
    std::string path = (native("KALMOR/ADJUST/NET") / "NET.INP").string();
    EXPECT_EQ(sorel_start(path.data()), 0);
    // The run's summary counts what was read; S3 itself can not be placed
    // without vertical angles, so the run stops after it.
    sorel_go(1);
    sorel_stop();
    const std::string listing = slurp(native("KALMOR/ADJUST/NET") / "NET.out");
    EXPECT_NE(listing.find("number of horizontal directions     12\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("number of vertical angles            8\n"), std::string::npos);
}

// The dimension chosen on the builder is the run's, with no visit to the
// parameter editor: field files of horizontal readings alone, built in 2
// dimensions, adjust in the plane to the stations' true positions (a 3-D
// run could not place their heights). A parameter file the user had keeps
// its other lines.
TEST_F(Create, TheDimensionChosenIsTheRunsWithoutTheParameterEditor)
{
    // The direction sets give their results in 2 dimensions too, as shipped.
    std::string ini = inputIniText();
    const std::string direct = "[DIRECT]\r\n";
    const size_t at = ini.find(direct);
    ASSERT_NE(at, std::string::npos);
    ini.insert(at + direct.size(), "2dResFile=ANGLERES REDIR.RES ZENITH.RES\r\n");
    spit(windows / "kd_input.ini", ini);
    form->Load();
    // Three stations sight eight known targets: directions alone, computed
    // from the true positions, leave the plane network three redundant.
    std::vector<nettest::TruePoint> targets(std::begin(nettest::kTargets), std::end(nettest::kTargets));
    targets.insert(targets.end(), {{"T5", 1005.5, 1045.25, 100.5},
                                   {"T6", 1065.75, 1030.5, 101.0},
                                   {"T7", 1038.25, 995.5, 99.0},
                                   {"T8", 1020.0, 1060.75, 102.0}});
    std::string redir;
    for (const nettest::TruePoint& st : nettest::kStations) {
        redir += std::string(st.name) + "\r\n";
        for (const nettest::TruePoint& t : targets)
            redir += roadtest::pad(t.name, 14) +
                     nettest::fixed5(std::fmod(std::atan2(t.x - st.x, t.y - st.y) * roadtest::kGon + 400, 400)) +
                     "\r\n";
        redir += "QUIT\r\n";
    }
    const std::string theo = survey("K/DIRECT/SRV1", {{"REDIR.RES", redir}});
    std::string known;
    for (const nettest::TruePoint& t : targets)
        known += std::string(t.name) + " " + nettest::fixed5(t.x) + " " + nettest::fixed5(t.y) + " " +
                 nettest::fixed5(t.z) + "\r\n";
    const fs::path folder = native("KALMOR/ADJUST/NET");
    const struct {
        const char* what;
        const char* name;   // the parameter file's name in the folder
        std::string before, after;
    } cases[] = {
        {"no parameter file", "NET.PAR", "", "Dimension     2\r\n"},
        {"the user's", "NET.PAR",
         "Itermax       12\r\nValstop       0.00001\r\nDimension     3\r\nTacheo\r\nDef1\r\nEnd\r\n",
         "Itermax       12\r\nValstop       0.00001\r\nDimension     2\r\nTacheo\r\nDef1\r\nEnd\r\n"},
        // Of another letter case, as the run finds it: that file is the one set.
        {"the user's in small letters", "NET.par", "Itermax 12\nDimension 3\n", "Itermax 12\r\nDimension     2\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (!c.before.empty())
            spit(folder / c.name, c.before);
        if (!form->tree.hasKey(theo))
            form->tree.addFolder("Theo", theo);
        knownCoordinates("PTS.TXT", known);
        form->dimension = 2;
        ui.script = {"net", "OK"};
        form->Create();
        ASSERT_EQ(form->panel3, "Input file completed");
        EXPECT_EQ(slurp(folder / c.name), c.after);
        // One parameter file, whatever its letter case.
        size_t parameterFiles = 0;
        for (const auto& e : fs::directory_iterator(folder))
            parameterFiles += plat::upper(e.path().extension().string()) == ".PAR";
        EXPECT_EQ(parameterFiles, 1u);

        RecordingFeedback said;
        ScopedFeedbackHandler scope(&said);
        testsupport::WorkingDir cwd(folder);
        std::string path = (folder / "NET.INP").string();
        ASSERT_EQ(sorel_start(path.data()), 0);
        EXPECT_EQ(sorel_go(1), 0) << testing::PrintToString(said.messages);
        sorel_stop();
        const std::string listing = slurp(folder / "NET.out");
        EXPECT_NE(listing.find("\n2D problem\n"), std::string::npos);
        // The stations' rows of the final results: name, x, y, orientation.
        const size_t results = listing.find("Final results");
        ASSERT_NE(results, std::string::npos) << listing;
        std::istringstream rows(listing.substr(results));
        std::map<std::string, std::pair<double, double>> found;
        for (std::string line; std::getline(rows, line);) {
            std::istringstream t(line);
            std::string name;
            double x, y;
            // The first row of a name is its coordinates; its deviations follow.
            if (t >> name >> x >> y)
                found.emplace(name, std::make_pair(x, y));
        }
        for (const nettest::TruePoint& st : nettest::kStations) {
            ASSERT_TRUE(found.count(st.name)) << st.name;
            EXPECT_NEAR(found[st.name].first, st.x, 1e-4) << st.name;
            EXPECT_NEAR(found[st.name].second, st.y, 1e-4) << st.name;
        }
    }
}

} // namespace

namespace {

TEST_F(Create, BusyWhileWorkingWithTheGearsFromTheChosenFolderToTheClosingBox)
{
    struct Case {
        const char* name;
        bool withData;
        std::deque<std::string> script;
        std::vector<std::string> screen;
    };
    const Case cases[] = {
        {"no data", false, {"OK"}, {"busy", "idle"}},
        {"completed", true, {"net.dat", "OK"}, {"busy", "play gears.gif", "stop", "idle"}},
        {"no name", true, {"<cancel>"}, {"busy", "play gears.gif", "stop", "idle"}},
    };
    bool networked = false;   // the network's folders enter the tree once
    for (const auto& c : cases) {
        if (c.withData && !networked)
            network();
        networked |= c.withData;
        screen.clear();
        ui.shown.clear();
        ui.script = c.script;
        form->Create();
        EXPECT_EQ(screen, c.screen) << c.name;
        EXPECT_TRUE(ui.script.empty()) << c.name;
    }
    // The closing box comes after the pointer and the animation are back.
    screen.clear();
    ui.shown.clear();
    struct Watching : plat::ScriptedUi {
        std::vector<std::string>* screen;
        std::vector<std::string> seen;
        plat::Answer msgBox(const std::string& text, const std::string& title, plat::Buttons b, plat::Icon i,
                            bool help) override
        {
            seen = *screen;
            return ScriptedUi::msgBox(text, title, b, i, help);
        }
    } watching;
    watching.screen = &screen;
    watching.script = {"net2.dat", "OK"};
    {
        plat::ScopedUi scope(&watching);
        form->Create();
    }
    ASSERT_EQ(watching.count("msgbox", "Input file completed"), 1u);
    EXPECT_EQ(watching.seen, (std::vector<std::string>{"busy", "play gears.gif", "stop", "idle"}));
}

} // namespace
