// The editor keeps every record of the run inputs the suite's writers make:
// the simulator's exports (stations named "<pos> <theo>", fixed lines read
// in gons, no height section), the builder's networks whose stations sight
// each other and whose names hold blanks. Opened and saved with no change,
// the run reads the same records and gives the same degrees of freedom and
// sigma a posteriori; with one direction switched off, that observation
// alone changes.
#include "quillobsTestSupport.h"

#include "quillobsgrid.h"

#include "inputlayout.h"
#include "runinput.h"
#include "sorel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <set>

using namespace quillobs;
using namespace qbtest;

namespace {

const fs::path kKept = fs::path(KALMOR_TEST_DATA) / "kept";

// Each record as the run reads it, as text: names, then values to their
// fifth decimal (a sigma's sign shows a part switched off).
std::multiset<std::string> records(const fs::path& file)
{
    const runinput::InputFile f = runinput::readInputFile(file.string());
    std::multiset<std::string> out;
    auto text = [](std::string s, std::initializer_list<double> v) {
        for (double x : v) {
            char b[40];
            std::snprintf(b, sizeof b, " %.5f", x);
            s += b;
        }
        return s;
    };
    for (const auto& e : f.stations)
        out.insert(text("STA [" + e.name + "]",
                        {e.hasCoords ? 1.0 : 0.0, e.x[0], e.x[1], e.x[2], e.rot[0], e.rot[1], e.rot[2]}));
    for (const auto& e : f.points)
        out.insert(text("PTS [" + e.name + "]", {e.hasCoords ? 1.0 : 0.0, e.x[0], e.x[1], e.x[2]}));
    for (const auto& d : f.distances)
        out.insert(text("DST [" + d.from + "] [" + d.to + "]" + (d.tracker ? " T" : ""), {d.value, d.sigma}));
    for (const auto& h : f.heights)
        out.insert(text("HGT [" + h.from + "] [" + h.to + "]", {h.value, h.sigma}));
    for (const auto& o : f.observations)
        out.insert(text("OBS [" + o.from + "] [" + o.to + "]", {o.direction, o.zenith, o.sdirection, o.szenith}));
    for (const auto& x : f.fixed)
        out.insert(text("FIX [" + x.name + "]", {x.x[0], x.x[1], x.x[2], x.mark[0], x.mark[1], x.mark[2], x.rot[0],
                                                 x.rot[1], x.rot[2], x.rotMark[0], x.rotMark[1], x.rotMark[2]}));
    return out;
}

std::vector<std::string> minus(const std::multiset<std::string>& a, const std::multiset<std::string>& b)
{
    std::vector<std::string> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// `bytes` with `from` replaced by `to` once (the fixture asserts it is there).
std::string replaced(std::string bytes, const std::string& from, const std::string& to)
{
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        bytes.replace(at, from.size(), to);
    return bytes;
}

double numberAfter(const std::string& listing, const std::string& key)
{
    const size_t at = listing.find(key);
    return at == std::string::npos ? std::nan("") : std::strtod(listing.c_str() + at + key.size(), nullptr);
}

struct Figures {
    double freedom = 0, s0 = 0;
};

// The run of the input as the runner starts it; its listing <base>.out.
Figures run(const fs::path& input)
{
    std::string path = input.string();
    EXPECT_EQ(sorel_start(path.data()), 0) << path;
    EXPECT_EQ(sorel_go(0), 0) << path;
    sorel_stop();
    const std::string listing = testsupport::readBytes(input.parent_path() / (input.stem().string() + ".out"));
    return {numberAfter(listing, "degree of freedom ="), numberAfter(listing, "sig a posteriori  =")};
}

// The records of a run input laid out as the input builder lays out its
// run inputs.
std::string asTheBuilderWrites(const fs::path& file)
{
    namespace il = inputlayout;
    const runinput::InputFile f = runinput::readInputFile(file.string());
    il::InputRecords r;
    r.header = {"UA", "01", "12/16/2026 01:00:00"};
    auto entry = [](const runinput::PointEntry& e) {
        return il::Point{e.name, e.hasCoords, {e.x[0], e.x[1], e.x[2]}, {}};
    };
    for (const auto& e : f.stations)
        r.stations.push_back(entry(e));
    for (const auto& e : f.points)
        r.points.push_back(entry(e));
    for (const auto& d : f.distances)
        r.distances.push_back({d.from, d.to, d.value, d.sigma, d.tracker});
    for (const auto& h : f.heights)
        r.heights.push_back({h.from, h.to, h.value, h.sigma});
    for (const auto& o : f.observations)
        r.observations.push_back({o.from, o.to, o.direction, o.zenith, o.sdirection, o.szenith});
    for (const auto& x : f.fixed) {
        EXPECT_FALSE(x.hasRotation);
        r.fixed.push_back({x.name, {x.x[0], x.x[1], x.x[2]}, {x.mark[0], x.mark[1], x.mark[2]}, {}});
    }
    return il::joinLines(il::inputLines(il::capture(), r));
}

struct Network {
    const char* name;
    std::function<std::string()> input;   // the writer's bytes, as it wrote them
    const char* par;                      // the parameter file beside it, if any
    const char* master;                   // the builder's master beside it, if any
};

class Keeps : public QuillobsTest, public ::testing::WithParamInterface<Network> {
protected:
    frmquillobsState form;
};

class Opening : public QuillobsTest {
protected:
    frmquillobsState form;
};

} // namespace

TEST_P(Keeps, SavedUnchangedTheRunReadsTheSameAndOneDirectionOffChangesOneRecord)
{
    const Network& n = GetParam();
    const std::string file = std::string(n.name) + ".INP";
    testsupport::writeBytes(native(file), n.input());
    if (n.par)
        fs::copy_file(kKept / n.par, native(std::string(n.name) + ".PAR"));
    if (n.master)
        fs::copy_file(kKept / n.master, native(std::string(n.name) + ".ORG"));
    const std::multiset<std::string> before = records(native(file));
    const Figures ran = run(native(file));
    ASSERT_GT(ran.freedom, 0);

    ui.script = n.master ? std::deque<std::string>{} : std::deque<std::string>{"Yes"};
    form.Form_Load(Folder + file);
    ASSERT_TRUE(form.loaded);
    for (const auto& b : ui.shown)
        EXPECT_EQ(b.title, "Master Not Found") << b.text;
    // The master made holds every record of the input.
    Lists master;
    std::string p, t;
    std::vector<std::string> problems;
    ASSERT_TRUE(ReadMasterFile(Folder, std::string(n.name) + ".ORG", p, t, master, &problems));
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The master the editor made holds every record it shows.
    for (const GridKind g : {GridKind::Stations, GridKind::Points, GridKind::Tracker, GridKind::Total,
                             GridKind::Distance, GridKind::Angle, GridKind::Height}) {
        if (!n.master) {
            EXPECT_EQ(RowCount(master, g), form.Count(g)) << "grid " << static_cast<int>(g);
        }
    }

    ui.shown.clear();
    ui.script = {"Yes", "OK"};
    ASSERT_TRUE(form.cmdSave_Click());
    ASSERT_EQ(ui.count("msgbox", "are complete."), 1u);
    EXPECT_EQ(records(native(file)), before);
    const Figures again = run(native(file));
    EXPECT_EQ(again.freedom, ran.freedom);
    EXPECT_DOUBLE_EQ(again.s0, ran.s0);

    // Opened again beside the master, and saved: the same records.
    ui.shown.clear();
    form.Form_Load(Folder + file);
    ASSERT_TRUE(form.loaded);
    EXPECT_TRUE(ui.shown.empty()) << ui.shown.front().title << ": " << ui.shown.front().text;
    ui.script = {"Yes", "OK"};
    ASSERT_TRUE(form.cmdSave_Click());
    EXPECT_EQ(records(native(file)), before);

    // One direction off: its observation line keeps its place with the
    // direction's sigma negated; nothing else changes.
    GridKind grid = GridKind::Angle;
    std::string from, to;
    if (!form.lists.Totals.empty()) {
        grid = GridKind::Total;
        from = form.lists.Totals[0].Station;
        to = form.lists.Totals[0].Target;
    } else if (!form.lists.Trackers.empty()) {
        grid = GridKind::Tracker;
        from = form.lists.Trackers[0].Station;
        to = form.lists.Trackers[0].Target;
    } else {
        ASSERT_FALSE(form.lists.Angles.empty());
        from = form.lists.Angles[0].Station;
        to = form.lists.Angles[0].Target;
    }
    form.DblClick(grid, 1, 1, 3);
    ui.script = {"Yes", "OK"};
    ASSERT_TRUE(form.cmdSave_Click());
    const std::multiset<std::string> after = records(native(file));
    const std::vector<std::string> gone = minus(before, after), come = minus(after, before);
    ASSERT_EQ(gone.size(), 1u);
    ASSERT_EQ(come.size(), 1u);
    EXPECT_EQ(gone[0].rfind("OBS [" + from + "] [" + to + "]", 0), 0u) << gone[0];
    EXPECT_EQ(come[0].rfind("OBS [" + from + "] [" + to + "]", 0), 0u) << come[0];
    EXPECT_NE(come[0].find(" -"), std::string::npos) << come[0];
    const Figures off = run(native(file));
    EXPECT_EQ(off.freedom, ran.freedom - 1);
    RecordProperty("records", static_cast<int>(before.size()));
    RecordProperty("figures", std::to_string(ran.freedom) + " " + std::to_string(ran.s0) + " / saved " +
                                  std::to_string(again.freedom) + " " + std::to_string(again.s0) + " / one off " +
                                  std::to_string(off.freedom) + " " + std::to_string(off.s0));
}

INSTANTIATE_TEST_SUITE_P(
    TheSuitesWriters, Keeps,
    ::testing::Values(
        // The simulator's export of the sample design NET.SIM: theodolites
        // "1 0" and "1 1", no height section.
        Network{"SIMNET", [] { return testsupport::readBytes(kKept / "SIMNET.INP"); }, "SIMNET.PAR", nullptr},
        // The simulator's export of a design of six stations "<pos> <theo>"
        // with their orientation, 11 height differences, stations sighting
        // each other, a far station at 2.6e6 m and its orientation held in
        // gons by the fixed lines.
        Network{"ZNV", [] { return testsupport::readBytes(kKept / "ZNV.INP"); }, "ZNV.PAR", nullptr},
        // A network of trackers and theodolites sighting each other, laid
        // out by the builder's writer.
        Network{"UA01", [] { return asTheBuilderWrites(kKept / "UA01.INP"); }, "UA01.PAR", nullptr},
        // The builder's network with names of 1 to 8 characters holding
        // blanks, opened with the builder's master beside it.
        Network{"RELAY", [] { return testsupport::readBytes(kKept / "RELAY.INP"); }, "RELAY.PAR", "RELAY.ORG"}),
    [](const ::testing::TestParamInfo<Network>& i) { return std::string(i.param.name); });

// A file the editor cannot keep is refused at opening, naming the file, the
// line and what it cannot keep; no master is written and the file stays as
// it was: a name the run cannot read, and values with more decimals than
// the layout the editor writes (distances to 7, angles to 10), which a save
// would round, so that the run would give another sigma a posteriori.
TEST_F(Opening, AFileTheEditorCannotKeepIsRefusedWhenOpened)
{
    std::string named = testsupport::readBytes(kKept / "UA01.INP");
    const std::string from = "Distances \r\n";
    const size_t at = named.find(from);
    ASSERT_NE(at, std::string::npos);
    named.insert(at + from.size(), "A NAME OF TEN                 5.0 0.1\r\n");
    const struct {
        std::string bytes;
        std::vector<std::string> said;
    } cases[] = {
        {named, {"cannot be opened in the editor: the run cannot read it at line 38, where it expects"}},
        {testsupport::readBytes(kKept / "UA01.INP"),
         {"cannot be opened in the editor: a save would not write back", "distance TR2 - G004 (line 46)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said.front());
        testsupport::writeBytes(native("UA01.INP"), c.bytes);
        fs::remove(native("UA01.ORG"));
        ui.shown.clear();
        ui.script = {"Yes", "OK", "OK"};
        form.Form_Load(Folder + "UA01.INP");
        EXPECT_FALSE(form.loaded);
        EXPECT_FALSE(exists("UA01.ORG"));
        EXPECT_EQ(ui.count("msgbox", "The input file D:\\JOBS\\UA01.INP cannot be opened in the editor"), 1u);
        for (const std::string& s : c.said)
            EXPECT_EQ(ui.count("msgbox", s), 1u) << s;
        EXPECT_EQ(testsupport::readBytes(native("UA01.INP")), c.bytes);
    }
}

// What the run reads of a file the editor opens and saves whole: a pair
// measured twice keeps both lines (two sets of directions from one
// station, a total-station sight repeated). What it cannot keep is refused
// naming the record and why: an observation to a name listed nowhere, a
// line whose two parts are both off.
TEST_F(Opening, RepeatedSightsAreKeptAndWhatCannotBeIsRefusedSayingWhy)
{
    const std::string builder = asTheBuilderWrites(kKept / "UA01.INP");
    auto with = [&](const std::string& heading, const std::vector<std::string>& lines) {
        std::string bytes = builder;
        const size_t at = bytes.find(heading + "\r\n");
        EXPECT_NE(at, std::string::npos) << heading;
        std::string added;
        for (const std::string& l : lines)
            added += l + "\r\n";
        return bytes.insert(at + heading.size() + 2, added);
    };
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> said;   // empty: opened, and a save gives the same records
    } cases[] = {
        {"two sets of directions from one station",
         with("Observations", {"TD1       G002      100.00000  100.00000 0.00100 0.00100"}),
         {}},
        {"a repeated total-station sight", with("Distances ", {"TD1       G001          126.25700   0.00100"}), {}},
        {"an observation to a name listed nowhere",
         with("Observations", {"TD1       NOWHERE   100.00000  100.00000 0.00100 0.00100"}),
         {"observation TD1 - NOWHERE (line ", "): NOWHERE is listed as no station or point"}},
        {"a line with both sigmas negative",
         with("Observations", {"TD1       G002      100.00000  100.00000 -0.00100 -0.00100"}),
         {"observation TD1 - G002 (line ", "): both its standard deviations are negative"}},
        {"a value with more decimals than the layout",
         testsupport::readBytes(kKept / "UA01.INP"),
         {"distance TR2 - G004 (line 46): a value has more decimals than the layout of the file writes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeBytes(native("UA01.INP"), c.bytes);
        fs::remove(native("UA01.ORG"));
        const std::multiset<std::string> before = records(native("UA01.INP"));
        ui.shown.clear();
        ui.script = {"Yes", "OK", "OK"};
        form.Form_Load(Folder + "UA01.INP");
        if (c.said.empty()) {
            ASSERT_TRUE(form.loaded);
            ui.script = {"Yes", "OK"};
            ASSERT_TRUE(form.cmdSave_Click());
            EXPECT_EQ(records(native("UA01.INP")), before);
            continue;
        }
        EXPECT_FALSE(form.loaded);
        EXPECT_FALSE(exists("UA01.ORG"));
        for (const std::string& s : c.said)
            EXPECT_EQ(ui.count("msgbox", s), 1u) << s;
        EXPECT_EQ(ui.count("msgbox", "decimals"), c.said.back().find("decimals") != std::string::npos ? 1u : 0u);
        EXPECT_EQ(testsupport::readBytes(native("UA01.INP")), c.bytes);
    }
}

// A master that no longer matches its input (a new export beside the
// master made of the last one) is said to be out of date. Enter answers
// No, which leaves everything as it was; Yes makes the master anew.
TEST_F(Opening, AMasterOfAnotherInputIsOutOfDate)
{
    testsupport::writeBytes(native("ZNV.INP"), testsupport::readBytes(kKept / "ZNV.INP"));
    ui.script = {"Yes"};
    form.Form_Load(Folder + "ZNV.INP");
    ASSERT_TRUE(form.loaded);
    const std::string master = testsupport::readBytes(native("ZNV.ORG"));
    // The next export: one distance measured anew.
    const std::string next = replaced(testsupport::readBytes(kKept / "ZNV.INP"), "52.84884", "52.84911");
    testsupport::writeBytes(native("ZNV.INP"), next);
    ui.shown.clear();
    ui.script = {"No"};
    form.Form_Load(Folder + "ZNV.INP");
    EXPECT_FALSE(form.loaded);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Master Out of Date");
    EXPECT_NE(ui.shown[0].text.find("The master copy D:\\JOBS\\ZNV.ORG is out of date"), std::string::npos);
    EXPECT_NE(ui.shown[0].text.find("distance K1 - K5"), std::string::npos) << ui.shown[0].text;
    EXPECT_NE(ui.shown[0].detail.find("YesNo,Question,default No"), std::string::npos) << ui.shown[0].detail;
    EXPECT_EQ(testsupport::readBytes(native("ZNV.ORG")), master);
    EXPECT_EQ(testsupport::readBytes(native("ZNV.INP")), next);

    ui.shown.clear();
    ui.script = {"Yes"};
    form.Form_Load(Folder + "ZNV.INP");
    ASSERT_TRUE(form.loaded);
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(testsupport::readBytes(native("ZNV.INP")), next);
    EXPECT_NE(testsupport::readBytes(native("ZNV.ORG")).find("52.84911"), std::string::npos);
    // Opened again: the master matches.
    ui.shown.clear();
    form.Form_Load(Folder + "ZNV.INP");
    EXPECT_TRUE(form.loaded);
    EXPECT_TRUE(ui.shown.empty());
}

// The questions that overwrite a file answer No on Enter.
TEST_F(Opening, QuestionsThatOverwriteAFileAnswerNoOnEnter)
{
    testsupport::writeBytes(native("UA01.INP"), asTheBuilderWrites(kKept / "UA01.INP"));
    ui.script = {"Yes"};
    form.Form_Load(Folder + "UA01.INP");
    ASSERT_TRUE(form.loaded);
    ui.script = {"No"};
    EXPECT_FALSE(form.cmdSave_Click());
    ui.script = {"No"};
    EXPECT_FALSE(form.SaveNewAs("Master"));
    ASSERT_EQ(ui.shown.size(), 3u);
    for (const auto& b : ui.shown)
        EXPECT_NE(b.detail.find("YesNo,Question,default No"), std::string::npos) << b.title << ": " << b.detail;
}

namespace {

// What is switched: a station or point by its name (Stations or Points
// grid), or the part of a row by its two names, whichever grid shows it:
// 'H' its direction, 'Z' its zenith angle, 'S' its distance.
struct Switch {
    Switch(std::string name) : a(std::move(name)) {}
    Switch(std::string station, std::string target, char p) : a(std::move(station)), b(std::move(target)), part(p) {}
    std::string a, b;
    char part = 0;
};

struct Cell {
    GridKind grid;
    int row = 0, col = 0;
};

Cell cellOf(const Lists& l, const Switch& s)
{
    auto find = [&](const auto& list, const auto& name) {
        for (size_t i = 0; i < list.size(); ++i)
            if (name(list[i]))
                return static_cast<int>(i + 1);
        return 0;
    };
    if (!s.part) {
        if (int r = find(l.Stations, [&](const StationEntry& e) { return e.Name == s.a; }))
            return {GridKind::Stations, r, 2};
        return {GridKind::Points, find(l.Points, [&](const PointEntry& e) { return e.Name == s.a; }), 2};
    }
    auto pair = [&](const auto& e) { return e.Station == s.a && e.Target == s.b; };
    const int col = s.part == 'H' ? 3 : s.part == 'Z' ? 6 : 9;
    if (s.part == 'S') {
        if (int r = find(l.Distances, pair))
            return {GridKind::Distance, r, 3};
    } else if (int r = find(l.Angles, pair)) {
        return {GridKind::Angle, r, col};
    }
    if (int r = find(l.Totals, pair))
        return {GridKind::Total, r, col};
    return {GridKind::Tracker, find(l.Trackers, pair), col};
}

// Whether the switch's station, point or part is on as the window shows it.
bool shownOn(const Lists& l, const Switch& s)
{
    const Cell c = cellOf(l, s);
    const auto at = static_cast<size_t>(c.row - 1);
    auto part = [&](const auto& e) {
        if constexpr (requires { e.HOn; })
            if (s.part != 'S')
                return e.StationOn && e.TargetOn && (s.part == 'H' ? e.HOn : e.ZOn);
        if constexpr (requires { e.SOn; })
            return e.StationOn && e.TargetOn && e.SOn;
        return false;
    };
    switch (c.grid) {
    case GridKind::Stations: return l.Stations[at].Selected;
    case GridKind::Points: return l.Points[at].Selected;
    case GridKind::Tracker: return part(l.Trackers[at]);
    case GridKind::Total: return part(l.Totals[at]);
    case GridKind::Angle: return part(l.Angles[at]);
    case GridKind::Distance: return part(l.Distances[at]);
    case GridKind::Height: break;
    }
    return false;
}

// Each record as the run reads it, in the file's order, section by section.
std::vector<std::string> recordsInOrder(const fs::path& file)
{
    const runinput::InputFile f = runinput::readInputFile(file.string());
    std::vector<std::string> out;
    char b[200];
    for (const auto& e : f.stations)
        out.push_back("STA [" + e.name + "]");
    for (const auto& e : f.points)
        out.push_back("PTS [" + e.name + "]");
    for (const auto& d : f.distances) {
        std::snprintf(b, sizeof b, " %.5f", d.value);
        out.push_back("DST [" + d.from + "] [" + d.to + "]" + b);
    }
    for (const auto& h : f.heights)
        out.push_back("HGT [" + h.from + "] [" + h.to + "]");
    for (const auto& o : f.observations) {
        std::snprintf(b, sizeof b, " %.5f %.5f", o.direction, o.zenith);
        out.push_back("OBS [" + o.from + "] [" + o.to + "]" + b);
    }
    for (const auto& x : f.fixed)
        out.push_back("FIX [" + x.name + "]");
    return out;
}

struct SwitchCase {
    const char* name;                     // the test's name
    const char* base;                     // the file's base name
    std::function<std::string()> input;   // the writer's bytes, as it wrote them
    const char* par;
    std::function<std::string()> master;   // the builder's master beside it; none: the editor makes one
    std::vector<Switch> switches;          // off, save, open again, the same on, save
    std::deque<std::string> onAnswers;     // to the questions the switch on asks
    // The original's run as the issue gives it (0: none given; the
    // builder's layout of UA01 rounds its values, so only the degrees of
    // freedom stay those of the tree's file).
    double freedom = 0, s0 = 0;
};

class SwitchedBack : public QuillobsTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    frmquillobsState form;
};

std::string kept(const char* name)
{
    return testsupport::readBytes(kKept / name);
}

// `bytes` with the distance line `line` (ending in its sigma) given the
// sigma negated, in the columns the sigma had.
std::string negated(const std::string& bytes, const std::string& line)
{
    const size_t sigma = line.find_last_of(' ') + 1;
    std::string to = line;
    to.replace(sigma - 1, 1, "-");
    return replaced(bytes, line, to);
}

} // namespace

TEST_P(SwitchedBack, OffSavedOpenedAgainOnAndSavedGivesTheOriginalsRecordsAndRun)
{
    const SwitchCase& c = GetParam();
    const std::string file = std::string(c.base) + ".INP";
    testsupport::writeBytes(native(file), c.input());
    fs::copy_file(kKept / c.par, native(std::string(c.base) + ".PAR"));
    if (c.master)
        testsupport::writeBytes(native(std::string(c.base) + ".ORG"), c.master());
    const std::multiset<std::string> before = records(native(file));
    const std::vector<std::string> order = recordsInOrder(native(file));
    const Figures ran = run(native(file));
    if (c.freedom > 0) {
        EXPECT_EQ(ran.freedom, c.freedom);
    }
    if (c.s0 > 0) {
        EXPECT_NEAR(ran.s0, c.s0, 5e-7);
    }

    ui.script = c.master ? std::deque<std::string>{} : std::deque<std::string>{"Yes"};
    form.Form_Load(Folder + file);
    ASSERT_TRUE(form.loaded);
    for (const auto& b : ui.shown)
        EXPECT_EQ(b.title, "Master Not Found") << b.text;
    // Off: each switch on as the file holds it, then off, without a box.
    ui.shown.clear();
    for (const Switch& s : c.switches) {
        SCOPED_TRACE(s.a + " " + s.b + " " + s.part);
        const Cell at = cellOf(form.lists, s);
        ASSERT_GT(at.row, 0);
        EXPECT_TRUE(shownOn(form.lists, s));
        form.DblClick(at.grid, at.row, at.row, at.col);
        EXPECT_FALSE(shownOn(form.lists, s));
    }
    EXPECT_TRUE(ui.shown.empty()) << ui.shown.front().title << ": " << ui.shown.front().text;
    ui.script = {"Yes", "OK"};
    ASSERT_TRUE(form.cmdSave_Click());
    if (!c.switches.empty()) {
        EXPECT_FALSE(minus(before, records(native(file))).empty());
    }

    // Opened again beside the master: on, and saved.
    ui.shown.clear();
    form.Form_Load(Folder + file);
    ASSERT_TRUE(form.loaded);
    EXPECT_TRUE(ui.shown.empty()) << ui.shown.front().title << ": " << ui.shown.front().text;
    ui.script = c.onAnswers;
    for (const Switch& s : c.switches) {
        SCOPED_TRACE(s.a + " " + s.b + " " + s.part);
        const Cell at = cellOf(form.lists, s);
        ASSERT_GT(at.row, 0);
        EXPECT_FALSE(shownOn(form.lists, s));
        form.DblClick(at.grid, at.row, at.row, at.col);
        EXPECT_TRUE(shownOn(form.lists, s));
    }
    for (const auto& b : ui.shown)
        EXPECT_EQ(b.title, "Turn on Observations") << b.text;
    ui.script = {"Yes", "OK"};
    ASSERT_TRUE(form.cmdSave_Click());

    // The original's records, each once, in the file's order; its run.
    const std::multiset<std::string> after = records(native(file));
    for (const std::string& r : minus(before, after))
        ADD_FAILURE() << "lost: " << r;
    for (const std::string& r : minus(after, before))
        ADD_FAILURE() << "added: " << r;
    EXPECT_EQ(recordsInOrder(native(file)), order);
    const Figures again = run(native(file));
    EXPECT_EQ(again.freedom, ran.freedom);
    EXPECT_DOUBLE_EQ(again.s0, ran.s0);
}

INSTANTIATE_TEST_SUITE_P(
    TheSuitesNetworks, SwitchedBack,
    ::testing::Values(
        // The sample's ready input with control points C1 to C4 held, as the
        // parameter editor's Fixed leaves them: C2's fixed line comes back.
        SwitchCase{"HeldPoint",
                   "HW03F",
                   [] { return kept("HW03F.INP"); },
                   "HW03F.PAR",
                   nullptr,
                   {{"C2"}},
                   {"Yes"},
                   38,
                   1.104042},
        // The same with C2 weighted.
        SwitchCase{"WeightedPoint",
                   "HW03F",
                   [] {
                       return replaced(kept("HW03F.INP"), "100.87000 0.00000 0.00000 0.00000",
                                       "100.87000 0.00100 0.00100 0.00100");
                   },
                   "HW03F.PAR",
                   nullptr,
                   {{"C2"}},
                   {"Yes"},
                   0,
                   0},
        // Trackers and theodolites sighting each other, laid out by the
        // builder's writer: TR2 and its six sights aimed at stations.
        SwitchCase{"TrackerStation",
                   "UA01",
                   [] { return asTheBuilderWrites(kKept / "UA01.INP"); },
                   "UA01.PAR",
                   nullptr,
                   {{"TR2"}},
                   {},
                   61,
                   0},
        // The simulator's export: station "8 0", held by two fixed lines
        // (position and orientation), with its sights of other stations.
        SwitchCase{
            "HeldSimulatorStation", "ZNV", [] { return kept("ZNV.INP"); }, "ZNV.PAR", nullptr, {{"8 0"}}, {}, 0, 0},
        // Its collimation of another station, its scale bar's length and a
        // distance between two points, switched by their rows.
        SwitchCase{"StationAndPointRows",
                   "ZNV",
                   [] { return kept("ZNV.INP"); },
                   "ZNV.PAR",
                   nullptr,
                   {{"3 0", "8 0", 'H'}, {"SBYL", "SBYR", 'S'}, {"K1", "K5", 'S'}},
                   {},
                   0,
                   0},
        // The builder's network beside its master of DST and ANG records:
        // the distance S-1 the input holds in a total-station line is
        // shown on, and switched as the master's record.
        SwitchCase{"BesideTheBuildersMaster",
                   "RELAY",
                   [] { return kept("RELAY.INP"); },
                   "RELAY.PAR",
                   [] { return kept("RELAY.ORG"); },
                   {{"S", "1", 'S'}, {"S", "1", 'H'}},
                   {},
                   36,
                   10.781374},
        // The same beside a master that lacks S 2 - 1: the direction only
        // the input holds, switched off in the Total grid, comes back.
        SwitchCase{"OnlyTheInputHoldsIt",
                   "RELAY",
                   [] { return kept("RELAY.INP"); },
                   "RELAY.PAR",
                   [] {
                       std::string m = kept("RELAY.ORG");
                       m = replaced(m, "DST S 2        1             243.41971   0.00152\r\n", "");
                       return replaced(m, "ANG S 2        1         293.76905   84.56501 0.00093 0.00095\r\n", "");
                   },
                   {{"S 2", "1", 'H'}},
                   {},
                   36,
                   10.781374},
        // A plane run by the "Dimension 2" line of a builder-layout header.
        SwitchCase{"DimensionInTheHeader",
                   "HW10E",
                   [] { return kept("HW10E.INP"); },
                   "HW10E.PAR",
                   nullptr,
                   {},
                   {},
                   5,
                   0.682262},
        // Plain distances from some stations to some targets: a save keeps
        // the file's order of records.
        SwitchCase{"TheFilesOrder", "HW08G", [] { return kept("HW08G.INP"); }, "HW08G.PAR", nullptr, {}, {}, 0, 0},
        // A distance the input holds with its sigma negated (the run leaves
        // it out): its master record keeps the sign, which is the record's
        // own and no mark of a part never observed. Switched by its row in a
        // total-station line, by its station, and a lone distance by its row.
        SwitchCase{"NegativeSigmaDistance",
                   "HW08G",
                   [] { return negated(kept("HW08G.INP"), "ST1       P1           36.86534   0.00030"); },
                   "HW08G.PAR",
                   nullptr,
                   {{"ST1", "P1", 'S'}},
                   {},
                   0,
                   0},
        SwitchCase{"NegativeSigmaDistancesStation",
                   "HW08G",
                   [] { return negated(kept("HW08G.INP"), "ST1       P1           36.86534   0.00030"); },
                   "HW08G.PAR",
                   nullptr,
                   {{"ST1"}},
                   {},
                   0,
                   0},
        SwitchCase{"NegativeSigmaLoneDistance",
                   "ZNV",
                   [] { return negated(kept("ZNV.INP"), "K1        K5             52.84884   0.00100"); },
                   "ZNV.PAR",
                   nullptr,
                   {{"K1", "K5", 'S'}},
                   {},
                   0,
                   0}),
    [](const ::testing::TestParamInfo<SwitchCase>& i) { return std::string(i.param.name); });

namespace {

// One opening of the editor: the file as another program leaves it before
// (empty: as the last save left it), the answer to "Create master copy?"
// where there is no master, then each switch by a double-click (a height
// difference's row: part 'V'), and a save.
struct Session {
    Session(std::function<std::string(std::string)> c, std::vector<Switch> s, std::deque<std::string> a = {},
            const char* m = "Yes")
        : change(std::move(c)), switches(std::move(s)), answers(std::move(a)), create(m)
    {
    }
    std::function<std::string(std::string)> change;
    std::vector<Switch> switches;
    std::deque<std::string> answers;   // to the questions the switches ask
    const char* create;
};

struct Sequence {
    Sequence(const char* n, const char* b, std::vector<Session> s, std::function<std::string(std::string)> l,
             double f = 0, double s0_ = 0, const char* m = nullptr)
        : name(n), base(b), sessions(std::move(s)), left(std::move(l)), freedom(f), s0(s0_), master(m)
    {
    }
    const char* name;
    const char* base;
    std::vector<Session> sessions;
    // The file the user means to have at the end, made by hand from the
    // original.
    std::function<std::string(std::string)> left;
    // Its run as the issue gives it (0: none given).
    double freedom, s0;
    const char* master;   // the builder's master beside it; none: the editor makes one
};

class Sessions : public QuillobsTest, public ::testing::WithParamInterface<Sequence> {
protected:
    frmquillobsState form;

    Cell cell(const Switch& s)
    {
        if (s.part != 'V')
            return cellOf(form.lists, s);
        const auto& h = form.lists.Heights;
        for (size_t i = 0; i < h.size(); ++i)
            if (h[i].Backsight == s.a && h[i].Foresight == s.b)
                return {GridKind::Height, static_cast<int>(i + 1), 3};
        return {GridKind::Height, 0, 3};
    }

    void open(const std::string& file, const char* create)
    {
        ui.shown.clear();
        ui.script.clear();
        if (!exists(std::string(GetParam().base) + ".ORG"))
            ui.script.push_back(create);
        form.Form_Load(Folder + file);
        ASSERT_TRUE(form.loaded);
        for (const auto& b : ui.shown)
            EXPECT_EQ(b.title, "Master Not Found") << b.text;
    }

    void flip(const Session& s)
    {
        ui.shown.clear();
        ui.script = s.answers;
        for (const Switch& w : s.switches) {
            SCOPED_TRACE(w.a + " " + w.b + " " + w.part);
            const Cell at = cell(w);
            ASSERT_GT(at.row, 0);
            form.DblClick(at.grid, at.row, at.row, at.col);
        }
        for (const auto& b : ui.shown)
            EXPECT_EQ(b.title, "Turn on Observations") << b.text;
    }

    void save(const std::string& file)
    {
        ui.shown.clear();
        ui.script = {"Yes", "OK"};
        ASSERT_TRUE(form.cmdSave_Click());
        EXPECT_EQ(ui.count("msgbox", "Changes to input file D:\\JOBS\\" + file + " are complete."), 1u);
    }

    // The sessions from the original's bytes: each opened and saved (the
    // window is closed after each save), or all the switches in as few
    // sessions as the other programs' changes allow.
    void play(bool eachSaved)
    {
        const Sequence& q = GetParam();
        const std::string file = std::string(q.base) + ".INP";
        bool opened = false;
        for (size_t i = 0; i < q.sessions.size(); ++i) {
            const Session& s = q.sessions[i];
            SCOPED_TRACE("session " + std::to_string(i + 1));
            if (s.change) {
                if (opened)
                    save(file);
                testsupport::writeBytes(native(file), s.change(testsupport::readBytes(native(file))));
                opened = false;
            }
            if (!opened)
                open(file, s.create);
            opened = true;
            flip(s);
            if (eachSaved || i + 1 == q.sessions.size()) {
                save(file);
                opened = false;
            }
            if (HasFatalFailure())
                return;
        }
    }
};

// The HW03F sample's line of the sight ST1 -> P4 and its parts.
const std::string kST1P4 = "ST1       P4         47.78400   92.32525 0.00030 0.00030";
const std::string kC1Fixed = "C1        1000.00000  2000.00000   101.25000 0.00000 0.00000 0.00000\r\n";

std::function<std::string(std::string)> with(std::string from, std::string to)
{
    return [from, to](std::string bytes) { return replaced(std::move(bytes), from, to); };
}

} // namespace

// What the user leaves switched off stays so however many sessions lie
// between the switches, and what another program freed stays free: the
// file after the last save holds what the user left, and runs as that file
// does. The same switches in one session give the same file.
TEST_P(Sessions, TheLastSaveHoldsWhatTheUserLeftWhateverTheSessions)
{
    const Sequence& q = GetParam();
    const std::string file = std::string(q.base) + ".INP";
    const std::string original = kept(file.c_str());
    // The file the user means to have, and its run.
    testsupport::writeBytes(native("LEFT.INP"), q.left(original));
    fs::copy_file(kKept / (std::string(q.base) + ".PAR"), native("LEFT.PAR"));
    const std::multiset<std::string> meant = records(native("LEFT.INP"));
    const Figures want = run(native("LEFT.INP"));
    if (q.freedom > 0) {
        EXPECT_EQ(want.freedom, q.freedom);
        EXPECT_NEAR(want.s0, q.s0, 5e-7);
    }
    fs::copy_file(kKept / (std::string(q.base) + ".PAR"), native(std::string(q.base) + ".PAR"));
    for (const bool eachSaved : {true, false}) {
        SCOPED_TRACE(eachSaved ? "a session for each save" : "one session");
        testsupport::writeBytes(native(file), original);
        fs::remove(native(std::string(q.base) + ".ORG"));
        fs::remove(native(std::string(q.base) + ".VER"));
        if (q.master)
            fs::copy_file(kKept / q.master, native(std::string(q.base) + ".ORG"));
        play(eachSaved);
        if (HasFatalFailure())
            return;
        const std::multiset<std::string> got = records(native(file));
        for (const std::string& r : minus(meant, got))
            ADD_FAILURE() << "lacks: " << r;
        for (const std::string& r : minus(got, meant))
            ADD_FAILURE() << "holds: " << r;
        const Figures ran = run(native(file));
        EXPECT_EQ(ran.freedom, want.freedom);
        EXPECT_DOUBLE_EQ(ran.s0, want.s0);
        RecordProperty(eachSaved ? "sessions" : "one", std::to_string(ran.freedom) + " " + std::to_string(ran.s0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    AcrossSessions, Sessions,
    ::testing::Values(
        // The sample with C1 to C4 held: a direction off, its station off
        // in the next session, on in the one after.
        Sequence{"DirectionThenItsStation",
                 "HW03F",
                 {{{}, {{"ST1", "P4", 'H'}}}, {{}, {{"ST1"}}}, {{}, {{"ST1"}}}},
                 with(kST1P4, "ST1       P4         47.78400   92.32525 -0.00030 0.00030"),
                 37,
                 1.092587},
        Sequence{"ZenithAngleThenItsStation",
                 "HW03F",
                 {{{}, {{"ST1", "P4", 'Z'}}}, {{}, {{"ST1"}}}, {{}, {{"ST1"}}}},
                 with(kST1P4, "ST1       P4         47.78400   92.32525 0.00030 -0.00030")},
        // A tracker's distance, then its station off and on.
        Sequence{"TrackerDistanceThenItsStation",
                 "HW03F",
                 {{{}, {{"TRK1", "P4", 'S'}}}, {{}, {{"TRK1"}}}, {{}, {{"TRK1"}}}},
                 with("TRK1      P4             12.79526   0.00002   T\r\n", "")},
        // A point: the direction to it off, the point off, the point on
        // with "Turn on observations to P4?" No, then ST1's direction and
        // ST2's angles to it on.
        Sequence{"DirectionThenItsPointOnWithNo",
                 "HW03F",
                 {{{}, {{"ST1", "P4", 'H'}}},
                  {{}, {{"P4"}}},
                  {{}, {{"P4"}}, {"No"}},
                  {{}, {{"ST1", "P4", 'H'}, {"ST2", "P4", 'H'}, {"ST2", "P4", 'Z'}}}},
                 [](std::string bytes) {
                     for (const char* line : {"TRK1      P4             12.79526   0.00002   T\r\n",
                                              "TRK1      P4        215.76644   75.62640 0.0000498 0.0000498\r\n"})
                         bytes = replaced(bytes, line, "");
                     return replaced(bytes, kST1P4, "ST1       P4         47.78400   92.32525 0.00030 -0.00030");
                 }},
        // The simulator's export: a collimation of station "8 0" from "3 0"
        // off, then "8 0" (the sight's target) off and on.
        Sequence{"StationAsTheSightsTarget",
                 "ZNV",
                 {{{}, {{"3 0", "8 0", 'H'}}}, {{}, {{"8 0"}}}, {{}, {{"8 0"}}}},
                 with("3 0       8 0       397.10826   68.53616 0.0005 10.0000",
                      "3 0       8 0       397.10826   68.53616 -0.0005 10.0000")},
        // Beside the builder's master of DST and ANG records: a direction
        // off, its station off, then on.
        Sequence{"DirectionBesideTheBuildersMaster",
                 "RELAY",
                 {{{}, {{"S", "P2", 'H'}}}, {{}, {{"S"}}}, {{}, {{"S"}}}},
                 with("S         P2        267.57305  120.33089 0.00103 0.00102",
                      "S         P2        267.57305  120.33089 -0.00103 0.00102"),
                 0,
                 0,
                 "RELAY.ORG"},
        // A height difference from a station off, then the station off and on.
        Sequence{"HeightDifferenceThenItsStation",
                 "ZNV",
                 {{{}, {{"3 0", "K10", 'V'}}}, {{}, {{"3 0"}}}, {{}, {{"3 0"}}}},
                 with("3 0       K10            10.00000   0.00100\r\n", "")},
        // The master made at the first opening; the parameter editor then
        // frees C1 (its fixed line goes); C1 off, then on with its
        // observations: C1 stays free.
        Sequence{"PointFreedByTheParameterEditor",
                 "HW03F",
                 {{{}, {}}, {with(kC1Fixed, ""), {{"C1"}}}, {{}, {{"C1"}}, {"Yes"}}},
                 with(kC1Fixed, ""),
                 35,
                 1.124891},
        // A new export over the input frees station "8 0" (its two fixed
        // lines go, nothing else changes); "8 0" off, then on.
        Sequence{"StationFreedByANewExport",
                 "ZNV",
                 {{{}, {}},
                  {with("8 0         71.00000     6.00000    46.20000 0.00000 0.00000 0.00000\r\n"
                        "8 0          0.00000     0.00000   140.00000 9.99999 9.99999 9.99999\r\n",
                        ""),
                   {{"8 0"}}},
                  {{}, {{"8 0"}}}},
                 with("8 0         71.00000     6.00000    46.20000 0.00000 0.00000 0.00000\r\n"
                      "8 0          0.00000     0.00000   140.00000 9.99999 9.99999 9.99999\r\n",
                      "")},
        // The sight's line left out by an earlier build (both parts off),
        // its master holding it as observed and nothing of its state: it
        // does not come back with its station.
        Sequence{"LeftOutByAnEarlierBuild",
                 "HW03F",
                 {{{}, {}}, {with(kST1P4 + "\r\n", ""), {{"ST1"}}}, {{}, {{"ST1"}}}},
                 with(kST1P4 + "\r\n", "")},
        // Without a master ("Create master copy?" No, its default): a
        // direction off, saved, and on again in a later session; the same
        // with the master made at that later opening.
        Sequence{"NoMasterThenOnAgain",
                 "HW03F",
                 {{{}, {{"ST1", "P4", 'H'}}, {}, "No"}, {{}, {{"ST1", "P4", 'H'}}, {}, "No"}},
                 [](std::string bytes) { return bytes; }},
        Sequence{"NoMasterThenOnBesideAMasterMadeLater",
                 "HW03F",
                 {{{}, {{"ST1", "P4", 'H'}}, {}, "No"}, {{}, {{"ST1"}}, {}, "Yes"}, {{}, {{"ST1"}}}},
                 with(kST1P4, "ST1       P4         47.78400   92.32525 -0.00030 0.00030")},
        Sequence{"NoMasterThenTheDirectionOnBesideAMasterMadeLater",
                 "HW03F",
                 {{{}, {{"ST1", "P4", 'H'}}, {}, "No"}, {{}, {{"ST1", "P4", 'H'}}, {}, "Yes"}},
                 [](std::string bytes) { return bytes; }}),
    [](const ::testing::TestParamInfo<Sequence>& i) { return std::string(i.param.name); });
