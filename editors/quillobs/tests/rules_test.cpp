// Switching stations, points and observation parts: the marks, the flags,
// the cells repainted and the points' counts.
#include "quillobsTestSupport.h"
#include "quillobsdetail.h"

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

using namespace qbtest;
using namespace quillobs;

namespace {

// The cells the rules paint, with the state of the last paint.
struct Recorder : Painter {
    void Paint(GridKind grid, int row, int col, bool on) override
    {
        cells.push_back({grid, row, col, on});
        last[{grid, row, col}] = on;
    }
    struct Cell {
        GridKind grid;
        int row, col;
        bool on;
        bool operator==(const Cell&) const = default;
    };
    std::vector<Cell> cells;
    std::map<std::tuple<GridKind, int, int>, bool> last;
};

StationEntry station(const std::string& name)
{
    StationEntry s;
    s.Name = name;
    s.Selected = true;
    return s;
}

PointEntry point(const std::string& name)
{
    PointEntry p;
    p.Name = name;
    p.Selected = true;
    return p;
}

TrackerEntry tracker(const std::string& s, const std::string& t)
{
    TrackerEntry e;
    e.Station = s;
    e.Target = t;
    e.HWeight = e.ZWeight = e.SWeight = 0.001;
    e.HOn = e.ZOn = e.SOn = true;
    return e;
}

HeightEntry height(const std::string& b, const std::string& f)
{
    HeightEntry h;
    h.Backsight = b;
    h.Foresight = f;
    h.On = true;
    return h;
}

// The active parts recounted from the marks and flags, independently of the
// rules: what every point's four counts must equal.
std::vector<std::array<int, 4>> recount(const Lists& l)
{
    std::vector<std::array<int, 4>> c(l.Points.size(), {0, 0, 0, 0});
    auto at = [&](const std::string& name) -> std::array<int, 4>* {
        for (size_t i = 0; i < l.Points.size(); ++i)
            if (l.Points[i].Name == name)
                return &c[i];
        return nullptr;
    };
    // An observation counts at its target, and at its station where no
    // station has that name but a point has (a distance between points).
    auto isStation = [&](const std::string& name) {
        return std::any_of(l.Stations.begin(), l.Stations.end(), [&](const auto& s) { return s.Name == name; });
    };
    auto ends = [&](const auto& e) {
        std::vector<std::array<int, 4>*> out;
        if (auto* p = at(e.Target))
            out.push_back(p);
        if (auto* p = isStation(e.Station) ? nullptr : at(e.Station))
            out.push_back(p);
        return out;
    };
    auto whole = [&](const auto& list) {
        for (const auto& e : list)
            if (e.StationOn && e.TargetOn)
                for (auto* p : ends(e)) {
                    (*p)[0] += e.HOn;
                    (*p)[1] += e.ZOn;
                    (*p)[2] += e.SOn;
                }
    };
    whole(l.Trackers);
    whole(l.Totals);
    for (const auto& e : l.Angles)
        if (e.StationOn && e.TargetOn)
            for (auto* p : ends(e)) {
                (*p)[0] += e.HOn;
                (*p)[1] += e.ZOn;
            }
    for (const auto& e : l.Distances)
        if (e.StationOn && e.TargetOn)
            for (auto* p : ends(e))
                (*p)[2] += e.SOn;
    for (const auto& h : l.Heights)
        if (h.On && h.BacksightOn && h.ForesightOn) {
            if (auto* p = at(h.Backsight))
                ++(*p)[3];
            if (auto* p = at(h.Foresight))
                ++(*p)[3];
        }
    return c;
}

std::vector<std::array<int, 4>> counts(const Lists& l)
{
    std::vector<std::array<int, 4>> c;
    for (const auto& p : l.Points)
        c.push_back({p.CountH, p.CountZ, p.CountS, p.CountHgt});
    return c;
}

std::array<int, 4> countsOf(const PointEntry& p) { return {p.CountH, p.CountZ, p.CountS, p.CountHgt}; }

// Station A with two tracker observations to P and one to X (no point);
// points P and Q with a height difference P-Q and one from A to P.
class Rules : public QuillobsTest {
protected:
    void SetUp() override
    {
        QuillobsTest::SetUp();
        l.Stations = {station("A")};
        l.Points = {point("P"), point("Q")};
        l.Trackers = {tracker("A", "P"), tracker("A", "P"), tracker("A", "X")};
        l.Heights = {height("P", "Q"), height("A", "P")};
        SyncSelections(l);
    }
    void stationOff()
    {
        l.Stations[0].Selected = false;
        SwitchStationOff("A", paint, l);
    }
    void stationOn()
    {
        l.Stations[0].Selected = true;
        SwitchStationOn("A", paint, l);
    }
    void pointOff(int i)
    {
        l.Points[i - 1].Selected = false;
        SwitchPointOff(i, paint, l);
    }
    void pointOn(int i, int answer)
    {
        l.Points[i - 1].Selected = true;
        SwitchPointOn(i, paint, l, answer);
    }
    Lists l;
    Recorder paint;
};

} // namespace

TEST_F(Rules, AStationSwitchRepaintsItsObservationsAndMovesTheCounts)
{
    EXPECT_EQ(countsOf(l.Points[0]), (std::array<int, 4>{2, 2, 2, 2}));
    // Its two sights of P and its height difference to P go; P-Q stays.
    stationOff();
    ASSERT_EQ(paint.cells.size(), 7u);
    for (int row : {1, 2})
        for (int col : {3, 6, 9})
            EXPECT_FALSE(paint.last.at({GridKind::Tracker, row, col})) << row << " " << col;
    EXPECT_FALSE(paint.last.at({GridKind::Height, 2, 3}));
    EXPECT_EQ(countsOf(l.Points[0]), (std::array<int, 4>{0, 0, 0, 1}));
    EXPECT_FALSE(l.Trackers[0].StationOn);
    EXPECT_FALSE(l.Trackers[2].StationOn);
    EXPECT_FALSE(l.Heights[1].BacksightOn);
    EXPECT_TRUE(l.Heights[0].BacksightOn);
    stationOn();
    EXPECT_EQ(paint.cells.size(), 14u);
    EXPECT_TRUE(paint.last.at({GridKind::Height, 2, 3}));
    EXPECT_TRUE(l.Heights[1].BacksightOn);
    EXPECT_TRUE(paint.last.at({GridKind::Tracker, 2, 9}));
    EXPECT_EQ(countsOf(l.Points[0]), (std::array<int, 4>{2, 2, 2, 2}));
    EXPECT_EQ(counts(l), recount(l));
}

TEST_F(Rules, APartSwitchedOffOnItsOwnStaysOffThroughStationAndPointSwitches)
{
    ToggleTrackerObs(1, 3, paint, l);
    EXPECT_FALSE(l.Trackers[0].HOn);
    EXPECT_EQ(l.Points[0].CountH, 1);
    stationOff();
    stationOn();
    EXPECT_FALSE(l.Trackers[0].HOn);
    EXPECT_EQ(paint.last.count({GridKind::Tracker, 1, 3}), 1u);
    EXPECT_FALSE(paint.last.at({GridKind::Tracker, 1, 3}));   // only the toggle painted it
    EXPECT_EQ(l.Points[0].CountH, 1);
    // Switched off and on with Yes, the point brings it back.
    pointOff(1);
    EXPECT_EQ(countsOf(l.Points[0]), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(l.Points[1].CountHgt, 0);   // P-Q lost its P end
    pointOn(1, 6);
    EXPECT_TRUE(l.Trackers[0].HOn);
    EXPECT_TRUE(paint.last.at({GridKind::Tracker, 1, 3}));
    EXPECT_EQ(countsOf(l.Points[0]), (std::array<int, 4>{2, 2, 2, 2}));
    EXPECT_EQ(l.Points[1].CountHgt, 1);
    EXPECT_EQ(counts(l), recount(l));
}

TEST_F(Rules, APointSwitchedOnWithNoLeavesItsObservationsOff)
{
    pointOff(1);
    paint.cells.clear();
    pointOn(1, 7);
    EXPECT_TRUE(paint.cells.empty());
    for (int i : {0, 1})
        EXPECT_FALSE(l.Trackers[i].HOn || l.Trackers[i].ZOn || l.Trackers[i].SOn);
    EXPECT_TRUE(l.Trackers[0].TargetOn);
    EXPECT_FALSE(l.Heights[0].On);
    EXPECT_EQ(countsOf(l.Points[0]), (std::array<int, 4>{0, 0, 0, 0}));
    pointOff(1);
    EXPECT_EQ(countsOf(l.Points[0]), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(l.Points[1].CountHgt, 0);
    EXPECT_EQ(counts(l), recount(l));
}

TEST_F(Rules, AnObservationWhoseStationIsOffCountsOnlyOnceTheStationComesOn)
{
    stationOff();
    pointOff(1);
    pointOn(1, 6);
    EXPECT_TRUE(l.Trackers[0].TargetOn);
    EXPECT_EQ(l.Points[0].CountH, 0);
    stationOn();
    EXPECT_EQ(countsOf(l.Points[0]), (std::array<int, 4>{2, 2, 2, 2}));
    EXPECT_EQ(counts(l), recount(l));
}

TEST_F(Rules, AHeightDifferenceIsSwitchedFromEitherEnd)
{
    // The foresight Q off: P-Q leaves both counts.
    pointOff(2);
    EXPECT_EQ(l.Points[0].CountHgt, 1);
    EXPECT_EQ(l.Points[1].CountHgt, 0);
    EXPECT_FALSE(paint.last.at({GridKind::Height, 1, 3}));
    pointOn(2, 6);
    EXPECT_EQ(l.Points[0].CountHgt, 2);
    EXPECT_EQ(l.Points[1].CountHgt, 1);
    // The station end A (no point has its name): its switch takes A-P out
    // and gives it back, counting at P only; the toggle switches it.
    stationOff();
    EXPECT_EQ(l.Points[0].CountHgt, 1);
    stationOn();
    EXPECT_EQ(l.Points[0].CountHgt, 2);
    ToggleHeightObs(2, 3, paint, l);
    EXPECT_FALSE(l.Heights[1].On);
    EXPECT_EQ(l.Points[0].CountHgt, 1);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Rules, TheTogglesCheckInAFixedOrderAndTheFirstFailureSpeaks)
{
    struct Case {
        const char* what;
        std::function<void(Lists&)> prepare;
        std::optional<bool> requested;
        const char* title;   // nullptr: no box
        const char* text;
        bool switched;
    };
    const Case cases[] = {
        {"station missing, also when the part is as requested",
         [](Lists& l) { l.Trackers[0].Station = "NONE"; }, true, "Station Error",
         "Station not found in search.  Can not continue.", false},
        {"target missing", [](Lists& l) { l.Trackers[0].Target = "p"; }, std::nullopt, "Point Error",
         "Point not found in search.  Can not continue.", false},
        {"as requested, station off: silent", [](Lists& l) { l.Trackers[0].StationOn = false; }, true, nullptr, "",
         false},
        {"both ends off: the station's message only",
         [](Lists& l) { l.Trackers[0].StationOn = l.Trackers[0].TargetOn = false; }, std::nullopt,
         "Station Not Selected",
         "Station A is currently not selected.  Can not use observation until station is selected.", false},
        {"target off", [](Lists& l) { l.Trackers[0].TargetOn = false; }, false, "Point Not Selected",
         "Point P is currently not selected.  Can not use observation until point is selected.", false},
        {"everything in place", [](Lists&) {}, std::nullopt, nullptr, "", true},
        {"requested off", [](Lists&) {}, false, nullptr, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lists copy = l;
        c.prepare(copy);
        ui.shown.clear();
        ui.script = {"OK"};
        Recorder r;
        ToggleTrackerObs(1, 3, r, copy, c.requested);
        if (c.title) {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].title, c.title);
            EXPECT_EQ(ui.shown[0].text, c.text);
        } else {
            EXPECT_TRUE(ui.shown.empty());
        }
        EXPECT_EQ(copy.Trackers[0].HOn, !c.switched);
        EXPECT_EQ(copy.Points[0].CountH, c.switched ? 1 : 2);
        EXPECT_EQ(r.cells.size(), c.switched ? 1u : 0u);
    }
}

TEST_F(Rules, HeightTogglesLookAtPointsThenStations)
{
    struct Case {
        HeightEntry h;
        const char* text;
    };
    const Case cases[] = {
        {height("NONE", "P"), "Backsight not found in search.  Can not continue."},
        {height("P", "NONE"), "Foresight not found in search.  Can not continue."},
    };
    for (const Case& c : cases) {
        l.Heights = {c.h};
        ui.shown.clear();
        ui.script = {"OK"};
        ToggleHeightObs(1, 3, paint, l);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "Error");
        EXPECT_EQ(ui.shown[0].text, c.text);
        EXPECT_TRUE(l.Heights[0].On);
    }
    HeightEntry off = height("Q", "P");
    off.BacksightOn = false;
    off.ForesightOn = false;
    l.Heights = {off};
    ui.shown.clear();
    ui.script = {"OK"};
    ToggleHeightObs(1, 3, paint, l);
    EXPECT_EQ(ui.shown.at(0).text,
              "Backsight point Q is currently not selected.  Can not use observation until station is selected.");
}

TEST_F(Rules, APartTheMasterMarksAsNeverObservedStaysOff)
{
    AngleEntry a;
    a.Station = "A";
    a.Target = "Q";
    a.HWeight = 0.0003;
    a.ZWeight = 0.001;
    a.ZNever = true;
    a.HOn = true;
    l.Angles = {a};
    for (auto& p : l.Points)
        p.CountH = p.CountZ = p.CountS = p.CountHgt = 0;
    SyncSelections(l);
    // A click on its row says why it stays off; a run over the column
    // passes it by.
    ui.shown.clear();
    ui.script = {"OK"};
    ToggleAngleObs(1, 6, paint, l);
    EXPECT_FALSE(l.Angles[0].ZOn);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Never Observed");
    EXPECT_NE(ui.shown[0].text.find("The zenith angle A - Q cannot be switched on"), std::string::npos);
    EXPECT_NE(ui.shown[0].text.find("the editor cannot tell the two apart"), std::string::npos);
    ToggleAngleObs(1, 6, paint, l, true);
    EXPECT_FALSE(l.Angles[0].ZOn);
    EXPECT_EQ(ui.shown.size(), 1u);
    pointOff(2);
    pointOn(2, 6);
    EXPECT_TRUE(l.Angles[0].HOn);
    EXPECT_FALSE(l.Angles[0].ZOn);
    EXPECT_EQ(l.Points[1].CountZ, 0);
    // An angle toggle in column 9 changes nothing; a distance toggle takes any column.
    ToggleAngleObs(1, 9, paint, l);
    EXPECT_TRUE(l.Angles[0].HOn);
    DistanceEntry d;
    d.Station = "A";
    d.Target = "Q";
    d.SWeight = 0.001;
    d.SOn = d.StationOn = d.TargetOn = true;
    l.Distances = {d};
    ToggleDistanceObs(1, 5, paint, l);
    EXPECT_FALSE(l.Distances[0].SOn);
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST(QuillobsLookups, NamesAreComparedExactlyAndTheFirstOfTwoIsTaken)
{
    Lists l;
    l.Points = {point("P1"), point("P2"), point("P2")};
    l.Points[1].Selected = false;
    l.Stations = {station("S1")};
    EXPECT_EQ(FindPoint("p1", l), 0);
    EXPECT_EQ(FindPoint("P2", l), 2);
    EXPECT_EQ(FindStation("S1", l), 1);
    EXPECT_EQ(FindStation("P1", l), 0);
    EXPECT_FALSE(IsPointSelected("P2", l));   // the first P2 is off
    EXPECT_TRUE(IsObsSelected("S1", "P1", l));
    EXPECT_FALSE(IsObsSelected("S1", "P2", l));
    EXPECT_FALSE(IsObsSelected("S9", "P1", l));
    EXPECT_TRUE(IsEndSelected("S1", l));
    EXPECT_EQ(FindPoint("P1", Lists{}), 0);
}

namespace {

// Answers every box: OK where that is all, else Yes and No in turn.
class AnswerAll : public plat::ScriptedUi {
public:
    plat::Answer msgBox(const std::string& text, const std::string& title, plat::Buttons buttons, plat::Icon icon,
                        bool help) override
    {
        script = {buttons == plat::Buttons::OK ? "OK" : (++n % 2 ? "Yes" : "No")};
        return ScriptedUi::msgBox(text, title, buttons, icon, help);
    }
    int n = 0;
};

} // namespace

// The small network's version, and the simulator's export whose stations
// sight each other and whose scale bar and points have distances between
// them.
TEST_F(QuillobsTest, AfterAnySequenceOfSwitchesEveryCountEqualsARecount)
{
    network();
    testsupport::writeBytes(native("ZNV.INP"), testsupport::readBytes(fs::path(KALMOR_TEST_DATA) / "kept" / "ZNV.INP"));
    {
        // Its master made first.
        ui.script = {"Yes"};
        frmquillobsState first;
        first.Form_Load(Folder + "ZNV.INP");
        ASSERT_TRUE(first.loaded);
    }
    for (const char* file : {"NET_v01.INP", "ZNV.INP"}) {
        SCOPED_TRACE(file);
        AnswerAll answers;
        plat::ScopedUi scope(&answers);
        frmquillobsState form;
        form.Form_Load(Folder + file);
        ASSERT_TRUE(form.loaded);
        ASSERT_EQ(counts(form.lists), recount(form.lists));
        const std::pair<GridKind, std::vector<int>> grids[] = {
            {GridKind::Stations, {2}},    {GridKind::Points, {1, 2}}, {GridKind::Tracker, {3, 6, 9}},
            {GridKind::Total, {3, 6, 9}}, {GridKind::Distance, {3}},  {GridKind::Angle, {3, 6}},
            {GridKind::Height, {3}}};
        std::mt19937 random(32);
        for (int step = 0; step < 400; ++step) {
            const auto& [grid, cols] = grids[random() % 7];
            const int n = form.Count(grid);
            if (n == 0)
                continue;
            const int r = 1 + static_cast<int>(random() % static_cast<unsigned>(n));
            const bool column = random() % 5 == 0;
            form.DblClick(grid, column ? 1 : r, column ? n : r, cols[random() % cols.size()]);
            ASSERT_EQ(counts(form.lists), recount(form.lists)) << "step " << step;
        }
        for (const auto& b : answers.shown)
            EXPECT_EQ(b.text.find("not found in search"), std::string::npos) << b.text;
    }
}

namespace {

// Answers every box as a user who agrees to everything: Yes, or OK.
class YesToAll : public plat::ScriptedUi {
public:
    plat::Answer msgBox(const std::string& text, const std::string& title, plat::Buttons buttons, plat::Icon icon,
                        bool help) override
    {
        script = {buttons == plat::Buttons::OK ? "OK" : "Yes"};
        return ScriptedUi::msgBox(text, title, buttons, icon, help);
    }
};

// Every flag and count of the lists, one line per record.
std::vector<std::string> flags(const Lists& l)
{
    std::vector<std::string> out;
    auto b = [](bool v) { return v ? '1' : '0'; };
    for (const auto& s : l.Stations)
        out.push_back("S " + s.Name + ' ' + b(s.Selected));
    for (const auto& p : l.Points)
        out.push_back("P " + p.Name + ' ' + b(p.Selected) + ' ' + std::to_string(p.CountH) + ' ' +
                      std::to_string(p.CountZ) + ' ' + std::to_string(p.CountS) + ' ' + std::to_string(p.CountHgt));
    auto whole = [&](const char* kind, const auto& list) {
        for (const auto& e : list)
            out.push_back(std::string(kind) + ' ' + e.Station + ' ' + e.Target + ' ' + b(e.StationOn) +
                          b(e.TargetOn) + b(e.HOn) + b(e.ZOn) + b(e.SOn));
    };
    whole("TRK", l.Trackers);
    whole("TOT", l.Totals);
    for (const auto& e : l.Angles)
        out.push_back("ANG " + e.Station + ' ' + e.Target + ' ' + b(e.StationOn) + b(e.TargetOn) + b(e.HOn) +
                      b(e.ZOn));
    for (const auto& e : l.Distances)
        out.push_back("DST " + e.Station + ' ' + e.Target + ' ' + b(e.StationOn) + b(e.TargetOn) + b(e.SOn));
    for (const auto& h : l.Heights)
        out.push_back("HGT " + h.Backsight + ' ' + h.Foresight + ' ' + b(h.BacksightOn) + b(h.ForesightOn) +
                      b(h.On));
    return out;
}

// The state of row `r`'s part in Select column `c` of a grid.
bool partOf(const Lists& l, GridKind grid, int r, int c)
{
    const auto i = static_cast<size_t>(r - 1);
    switch (grid) {
    case GridKind::Stations: return l.Stations[i].Selected;
    case GridKind::Points: return l.Points[i].Selected;
    case GridKind::Tracker: return c == 3 ? l.Trackers[i].HOn : c == 6 ? l.Trackers[i].ZOn : l.Trackers[i].SOn;
    case GridKind::Total: return c == 3 ? l.Totals[i].HOn : c == 6 ? l.Totals[i].ZOn : l.Totals[i].SOn;
    case GridKind::Angle: return c == 3 ? l.Angles[i].HOn : l.Angles[i].ZOn;
    case GridKind::Distance: return l.Distances[i].SOn;
    case GridKind::Height: return l.Heights[i].On;
    }
    return false;
}

// The small network of the editor's tests opened through its master, then
// station B and point R switched off, so that rows differ from the first.
class SelectAll : public QuillobsTest {
protected:
    void open(frmquillobsState& form, Recorder& paint)
    {
        form.painter = &paint;
        form.Form_Load(Folder + "NET_v01.INP");
        ASSERT_TRUE(form.loaded);
        // B off, then R off: the header's first row then differs from others.
        form.DblClick(GridKind::Stations, 2, 2, 2);
        form.DblClick(GridKind::Points, 3, 3, 2);
        paint.cells.clear();
    }
    YesToAll ui;
    plat::ScopedUi scope{&ui};
};

} // namespace

// The header's double-click switches every row to the opposite of its first
// row's state: exactly what a double-click on each row that differs does,
// flags, counts and repainted cells alike, from the first row to the last.
TEST_F(SelectAll, TheSelectHeaderDoesWhatAClickOnEachDifferingRowDoes)
{
    network();
    const std::pair<GridKind, std::vector<int>> headers[] = {
        {GridKind::Stations, {2}}, {GridKind::Points, {2}},   {GridKind::Tracker, {3, 6, 9}},
        {GridKind::Total, {3, 6, 9}}, {GridKind::Distance, {3}}, {GridKind::Angle, {3, 6}},
        {GridKind::Height, {3}}};
    for (const auto& [grid, cols] : headers)
        for (int c : cols) {
            SCOPED_TRACE("grid " + std::to_string(static_cast<int>(grid)) + ", column " + std::to_string(c));
            frmquillobsState header, rows;
            Recorder headerPaint, rowsPaint;
            open(header, headerPaint);
            open(rows, rowsPaint);
            ASSERT_EQ(flags(header.lists), flags(rows.lists));
            // Twice: the second header switches back what the first switched.
            for (int round = 0; round < 2; ++round) {
                const int n = header.Count(grid);
                header.DblClick(grid, 1, n, c);
                const bool want = !partOf(rows.lists, grid, 1, c);
                for (int r = 1; r <= n; ++r)
                    if (partOf(rows.lists, grid, r, c) != want)
                        rows.DblClick(grid, r, r, c);
                EXPECT_EQ(flags(header.lists), flags(rows.lists)) << "round " << round;
                EXPECT_EQ(headerPaint.cells, rowsPaint.cells) << "round " << round;
                EXPECT_EQ(counts(header.lists), recount(header.lists)) << "round " << round;
            }
        }
}

// Which records end up switched, by the rule a user reads off the screen.
TEST_F(SelectAll, TheStationsAndPointsHeadersSwitchEveryRecordAndItsObservationEnds)
{
    network();
    frmquillobsState form;
    Recorder paint;
    open(form, paint);
    const Lists& l = form.lists;
    auto targetIsPoint = [&](const std::string& name) {
        return std::any_of(l.Points.begin(), l.Points.end(), [&](const PointEntry& p) { return p.Name == name; });
    };
    // Station A (row 1) is on: the header switches every station off, then on.
    for (bool on : {false, true}) {
        form.DblClick(GridKind::Stations, 1, form.Count(GridKind::Stations), 2);
        for (const StationEntry& s : l.Stations)
            EXPECT_EQ(s.Selected, on) << s.Name;
        for (const auto& e : l.Trackers)
            EXPECT_EQ(e.StationOn, on) << e.Station << '-' << e.Target;
        for (const auto& e : l.Totals)
            if (targetIsPoint(e.Target)) {
                EXPECT_EQ(e.StationOn, on) << e.Station << '-' << e.Target;
            }
        EXPECT_EQ(paint.last[std::make_tuple(GridKind::Stations, 2, 2)], on);
        EXPECT_EQ(counts(l), recount(l));
    }
    // Point P (row 1) is on: every point off, then every point on with its
    // observations.
    for (bool on : {false, true}) {
        form.DblClick(GridKind::Points, 1, form.Count(GridKind::Points), 2);
        for (const PointEntry& p : l.Points)
            EXPECT_EQ(p.Selected, on) << p.Name;
        for (const auto& e : l.Totals)
            EXPECT_EQ(e.TargetOn, on) << e.Station << '-' << e.Target;
        for (const auto& h : l.Heights)
            EXPECT_EQ(h.ForesightOn, on) << h.Backsight << '-' << h.Foresight;
        EXPECT_EQ(counts(l), recount(l));
    }
    // With every station and point on, each tracker sight counts at P.
    EXPECT_EQ(l.Points[0].CountS, 3);
}

// The pair look-up of the readers and the matching: every pair finds its
// first entry, as a scan from the top finds it, through the table's growth
// from empty; a pair not in the list, or with its names swapped, is not
// found.
TEST(QuillobsPairs, EachPairFindsItsFirstEntryAsAScanDoes)
{
    std::vector<TotalEntry> list;
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        TotalEntry& e = list.emplace_back();
        e.Station = "S" + std::to_string(random() % 40);
        e.Target = "T" + std::to_string(random() % 60);
    }
    auto index = quillobs::detail::pairsOf(list, 0);
    for (size_t i = 0; i < list.size(); ++i)
        index.add(i);
    auto scan = [&](const std::string& s, const std::string& t) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].Station == s && list[i].Target == t)
                return i;
        return index.npos;
    };
    for (int s = 0; s < 41; ++s)
        for (int t = 0; t < 61; ++t) {
            const std::string S = "S" + std::to_string(s), T = "T" + std::to_string(t);
            EXPECT_EQ(index.find(S, T), scan(S, T)) << S << ' ' << T;
            EXPECT_EQ(index.find(T, S), index.npos) << T << ' ' << S;
        }
}
