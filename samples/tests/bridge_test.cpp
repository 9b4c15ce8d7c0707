// The sample survey of the bridge's north abutment as a new user takes it:
// the field files of the download folder uploaded into survey folders,
// reduced by the direction and tracker reductions, gathered by the input
// builder with the point database's control points, and adjusted. The
// adjusted coordinates are compared with the coordinates the observations
// were made from, and the adjustment must pass its variance test.
#include "builderFixture.h"

#include "DataTree.h"
#include "Feedback.h"
#include "basboilarc.h"
#include "basboilray.h"
#include "sorel.h"

#include "kalmor/testsupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

using namespace buildertest;

namespace {

struct TruePoint {
    const char* name;
    double x, y, z;
};

// Where the sample's points stand (x east, y north, height; metres), as the
// survey was planned; the field files were computed from these with random
// errors of the size the builder's weights assume.
const TruePoint kControls[] = {{"C1", 1000.000, 2000.000, 101.250},
                               {"C2", 1048.500, 1996.200, 100.870},
                               {"C3", 1052.300, 2041.800, 103.420},
                               {"C4", 996.800, 2045.600, 102.150}};
const TruePoint kTargets[] = {{"P1", 1015.230, 2021.450, 98.640},  {"P2", 1021.870, 2024.120, 98.655},
                              {"P3", 1028.440, 2026.980, 98.610},  {"P4", 1016.120, 2022.310, 104.980},
                              {"P5", 1022.760, 2025.020, 105.020}, {"P6", 1029.330, 2027.860, 104.960}};
const TruePoint kStations[] = {{"ST1", 1010.000, 1985.000, 100.400},
                               {"ST2", 1040.000, 1987.000, 100.600},
                               {"TRK1", 1022.000, 2012.000, 100.200}};

const std::string kDirect = "D:\\KALMOR\\BRIDGE\\NORTH\\DIRECT\\SRV003\\";
const std::string kTracker = "D:\\KALMOR\\BRIDGE\\NORTH\\TRACKER\\SRV001\\";
const std::string kReady = "D:\\KALMOR\\BRIDGE\\NORTH\\ADJUST\\NET1\\";
const std::string kAdjust = "D:\\KALMOR\\BRIDGE\\NORTH\\ADJUST\\NET2\\";

using Coordinates = std::map<std::string, std::array<double, 3>>;

// The "Final results" of a listing: each point's row, each station's "xyz" line.
Coordinates finalResults(const std::string& listing)
{
    Coordinates found;
    const size_t at = listing.find("Final results");
    if (at == std::string::npos)
        return found;
    std::istringstream rows(listing.substr(at));
    std::string line, station;
    std::getline(rows, line);
    while (std::getline(rows, line) && line.find("test on the estimated") == std::string::npos
           && line.find("residuals") == std::string::npos) {
        std::istringstream t(line);
        std::string first;
        if (!(t >> first))
            continue;
        std::array<double, 3> v{};
        if (first == "xyz") {
            std::string colon;
            if (t >> colon >> v[0] >> v[1] >> v[2])
                found[station] = v;
        } else if (t >> v[0] >> v[1] >> v[2]) {
            found[first] = v;
        } else if (first != "RxRyRz") {
            station = first;
        }
    }
    return found;
}

double sigmaAPosteriori(const std::string& listing)
{
    const std::string mark = "sig a posteriori  =";
    const size_t at = listing.find(mark);
    return at == std::string::npos ? -1 : std::atof(listing.c_str() + at + mark.size());
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        out.push_back(l);
    }
    return out;
}

// A text without its DATE line, the one thing two creations differ in.
std::string withoutDate(const std::string& text)
{
    std::string out;
    for (const std::string& l : linesOf(text))
        if (l.find("DATE = ") == std::string::npos)
            out += l + "\n";
    return out;
}

class SampleSurvey : public BuilderTest {
protected:
    fs::path sample;

    void SetUp() override
    {
        BuilderTest::SetUp();
        sample = root / "sample";
        // The run script's layout of the sample, read as start-up reads it.
        const fs::path script = (fs::path(KALMOR_TEST_DATA) / "../../install.sh").lexically_normal();
        ASSERT_EQ(plat::runAndWait("/bin/bash", {script.string(), sample.string()}), 0);
        ::setenv("KALMOR_WINDIR", (sample / "windows").c_str(), 1);
        plat::reloadDrives();
        plat::setCurrentDrive('C');
        std::vector<desk::IniInstallStep> done;
        desk::InstallIniFiles(WindowsDir(), dist(), done);
        gIniError = false;
        ASSERT_TRUE(desk::InitializeGolbals());
    }

    fs::path nativeOf(const std::string& driveForm) const { return fs::path(plat::toNative(driveForm)); }

    // A new survey folder with its empty index, and the named field files of
    // the download folder uploaded into it as the upload screen does.
    void upload(const std::string& folder, const std::string& index, const std::string& type,
                std::initializer_list<const char*> files)
    {
        fs::create_directories(nativeOf(folder));
        WriteSrvNew(folder, index);
        for (const char* f : files) {
            ASSERT_TRUE(FileExists(gDownloadPath + f)) << gDownloadPath << f;
            ASSERT_TRUE(desk::UploadFile(gDownloadPath, folder, f, "05/06/2026", index, 0, type)) << f;
        }
    }

    // The reduction of one file type of a survey folder: the parameter file
    // the reduction screen writes, then the reduction program's whole run.
    void reduce(const std::string& folder, const std::string& index, const std::string& ext)
    {
        std::vector<std::string> param, reduce;
        Tokenize(param, ReadINI("kd_datatype.ini", "File Types", ext + "_Param"));
        Tokenize(reduce, ReadINI("kd_datatype.ini", "File Types", ext + "_Reduce"));
        ASSERT_GE(reduce.size(), 3u);
        const std::string file = desk::WriteParamFile(folder, param, reduce, index, "", "none");
        ASSERT_FALSE(file.empty());
        if (reduce[1] == "BOILARC.EXE")
            red::RunBoilarc(file);
        else
            red::RunBoilray(file);
        for (size_t i = 2; i < reduce.size(); ++i)
            ASSERT_TRUE(FileExists(folder + reduce[i])) << folder << reduce[i];
    }

    // The builder's Create on the two survey folders with the point
    // database's 3-D points of the north location ticked.
    std::string build()
    {
        fs::create_directories(nativeOf(kAdjust));
        gTreeModelCount = GetExistingTree(gTreeModel); // as the home menu scans it
        desk::InputForm::Hooks hooks;
        hooks.chooseFolder = [](const std::string&, const std::string&) { return kAdjust; };
        desk::InputForm form(hooks);
        form.Load();
        EXPECT_TRUE(form.loaded);
        form.txtProject = "Bridge North";
        form.txtTask = "Spring 2026";
        form.tree.addFolder("Theodolite", kDirect);
        form.tree.addFolder("Laser Tracker", kTracker);
        size_t north = 0;
        for (size_t i = 0; i < form.coordDirectorys.size(); ++i)
            if (form.coordDirectorys[i].text == "BRIDGE\\NORTH")
                north = i;
        EXPECT_NE(north, 0u);
        form.CheckCoordDirectory(north, true);
        for (auto& kind : form.coordTypes)
            kind.ticked = kind.text == "3 Dimensional";
        ui.script = {"NET", "OK"};
        form.Create();
        std::vector<std::string> boxes;
        for (const auto& box : ui.shown)
            boxes.push_back(box.title + "|" + box.text);
        EXPECT_EQ(boxes, (std::vector<std::string>{"Enter Input File Name|Enter TARN input file name",
                                                   "Input File Creation|Input file completed"}));
        return kAdjust + "NET.INP";
    }

    // One adjustment of the input with `method`, as the runner starts it;
    // the listing it leaves.
    std::string adjust(const std::string& input, int method)
    {
        RecordingFeedback messages;
        ScopedFeedbackHandler scope(&messages);
        const fs::path inp = nativeOf(input);
        testsupport::WorkingDir cwd(inp.parent_path());
        std::string path = inp.string();
        EXPECT_EQ(sorel_start(path.data()), 0);
        EXPECT_EQ(sorel_go(method), 0);
        sorel_stop();
        fs::path out = inp;
        out.replace_extension(".out");
        return testsupport::readBytes(out);
    }

    // Both methods on the input: every point and station where the field
    // files were computed from, and the variance test passed.
    void expectTrueNetwork(const std::string& input)
    {
        for (int method : {1, 0}) {
            SCOPED_TRACE("method " + std::to_string(method));
            const std::string listing = adjust(input, method);
            const Coordinates found = finalResults(listing);
            // Directions alone place the theodolites (a third of a
            // millimetre at 40 m); the tracker holds the rest to tens of
            // micrometres.
            const struct {
                const TruePoint* first;
                size_t count;
                double tolerance;
            } groups[] = {{kControls, std::size(kControls), 1e-4},
                          {kTargets, std::size(kTargets), 1e-4},
                          {kStations, 2, 1e-3},
                          {kStations + 2, 1, 1e-4}};
            size_t checked = 0;
            for (const auto& g : groups)
                for (size_t i = 0; i < g.count; ++i) {
                    const TruePoint& p = g.first[i];
                    const auto it = found.find(p.name);
                    ASSERT_NE(it, found.end()) << p.name << "\n" << listing;
                    EXPECT_NEAR(it->second[0], p.x, g.tolerance) << p.name;
                    EXPECT_NEAR(it->second[1], p.y, g.tolerance) << p.name;
                    EXPECT_NEAR(it->second[2], p.z, g.tolerance) << p.name;
                    ++checked;
                }
            EXPECT_EQ(found.size(), checked);
            EXPECT_NE(listing.find("Pass the one-tailed test on the estimated variance factor"),
                      std::string::npos);
            if (method == 1) {
                EXPECT_NE(listing.find("Pass the two-tailed test on the estimated variance factor"),
                          std::string::npos);
            }
            const double s = sigmaAPosteriori(listing);
            EXPECT_GT(s, 0.75);
            EXPECT_LT(s, 1.3);
        }
    }
};

TEST_F(SampleSurvey, FieldFilesReduceToShortNamesAndAdjustToTheTrueCoordinates)
{
    upload(kDirect, "SRV003.IDX", "DIRECT", {"ST1.DIR", "ST2.DIR"});
    upload(kTracker, "SRV001.IDX", "TRACKER", {"TRK1.LTD"});
    reduce(kDirect, "SRV003.IDX", "DIR");
    reduce(kTracker, "SRV001.IDX", "LTD");
    // No reduction had anything to say about the files.
    EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;

    // Every station sights every control point and target, by names the
    // adjustment holds.
    std::vector<std::string> all;
    for (const TruePoint& p : kControls)
        all.push_back(p.name);
    for (const TruePoint& p : kTargets)
        all.push_back(p.name);
    std::map<std::string, std::vector<std::string>> sighted;
    std::string station;
    for (const std::string& l : linesOf(slurp(nativeOf(kDirect + "REDIR.RES")))) {
        std::vector<std::string> f;
        const int n = Tokenize(f, l);
        if (n == 1 && f[1] != "QUIT")
            station = f[1];
        else if (n == 2)
            sighted[station].push_back(f[1]);
    }
    for (const std::string& l : linesOf(slurp(nativeOf(kTracker + "LTD.RES")))) {
        std::vector<std::string> f;
        ASSERT_EQ(Tokenize(f, l), 5) << l;
        sighted[f[1]].push_back(f[2]);
    }
    ASSERT_EQ(sighted.size(), 3u);
    for (const TruePoint& s : kStations)
        EXPECT_EQ(sighted[s.name], all) << s.name;

    const std::string input = build();
    // The control points come from the point database, where the survey
    // was planned; the targets and the stations are to be determined.
    const std::vector<std::string> inp = linesOf(slurp(nativeOf(input)));
    for (const TruePoint& c : kControls) {
        const auto it = std::find_if(inp.begin(), inp.end(), [&](const std::string& l) {
            return l.rfind(std::string(c.name) + " ", 0) == 0;
        });
        ASSERT_NE(it, inp.end()) << c.name;
        std::istringstream t(it->substr(9));
        double x = 0, y = 0, z = 0;
        t >> x >> y >> z;
        EXPECT_DOUBLE_EQ(x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(y, c.y) << c.name;
        EXPECT_DOUBLE_EQ(z, c.z) << c.name;
    }
    expectTrueNetwork(input);

    // The sample's ready input is the one its field files give.
    EXPECT_EQ(withoutDate(slurp(nativeOf(kReady + "NET.INP"))), withoutDate(slurp(nativeOf(input))));
    EXPECT_EQ(withoutDate(slurp(nativeOf(kReady + "NET.ORG"))),
              withoutDate(slurp(nativeOf(kAdjust + "NET.ORG"))));
}

TEST_F(SampleSurvey, ReadyInputAdjustsToTheTrueCoordinates)
{
    expectTrueNetwork(kReady + "NET.INP");
}

// The sample's version of the ready input leaves out one direction (ST2 to
// P6, as its .VER says) and is otherwise the same, its tracker weights too.
TEST_F(SampleSurvey, TheVersionIsTheReadyInputWithoutOneDirection)
{
    std::vector<std::string> ready = linesOf(slurp(nativeOf(kReady + "NET.INP")));
    const auto left = std::find_if(ready.begin(), ready.end(),
                                   [](const std::string& l) { return l.rfind("ST2       P6 ", 0) == 0; });
    ASSERT_NE(left, ready.end());
    ready.erase(left);
    EXPECT_EQ(linesOf(slurp(nativeOf(kReady + "NET_v01.INP"))), ready);
}

} // namespace
