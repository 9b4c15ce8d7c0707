// Where a run starts its stations and points, as the control lines of its
// input leave them, and the same values as the runner's exports take them
// (runinput::startingCoordinates): a plane run's files carry the heights,
// a levelling run's the positions the run held, so the two must never part.
#include "input.h"
#include "inputlayout.h"
#include "project.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace inputlayout;

namespace {

constexpr double kFree = kFreeMark;

// What one station or point starts from: known (coordinates of its own or
// from a control line), its values (a station's angles after its
// coordinates), per value "F" fixed, "W" weighted, "." free, and the
// sigmas of the weighted ones.
struct Want {
    const char* name;
    bool known;
    double x[6];
    const char* held;
    double sx[6];
};

struct Case {
    const char* what;
    std::vector<Point> stations, points;
    std::vector<Fixed> fixed;
    std::vector<Want> want;   // the stations, then the points
};

int code(char held)
{
    return held == 'F' ? edit_fixed : held == 'W' ? edit_weighted : edit_free;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"later lines override earlier ones, in the file's order",
         {{"S1", true, {1, 2, 3}, {}}},
         {{"P1", true, {1, 2, 3}, {}}},
         {{"P1", {10, 20, 30}, {0, 0.01, kFree}, ""},
          {"S1", {4, 5, 6}, {kFree, 0, kFree}, ""},
          // the station's angles: values yaw, pitch, roll; marks roll, pitch, yaw
          {"S1", {0.3, 0.2, 0.1}, {kFree, 0.002, 0}, ""},
          {"P1", {11, 21, 31}, {kFree, 0, 0.02}, ""}},
         {{"S1", true, {1, 5, 3, 0, 0.2, 0.3}, ".F..WF", {0, 0, 0, 0, 0.002, 0}},
          {"P1", true, {10, 21, 31}, "FFW", {0, 0, 0.02}}}},
        {"a point without coordinates takes all three of the first line that holds any",
         {},
         {{"Q", false, {}, {}}, {"R", false, {}, {}}, {"U", false, {}, {}}},
         {{"Q", {5, 6, 7}, {kFree, kFree, 0}, ""},
          {"Q", {8, 9, 10}, {0, kFree, kFree}, ""},
          {"R", {1, 2, 3}, {kFree, kFree, kFree}, ""},
          {"R", {4, 5, 6}, {kFree, 0.5, kFree}, ""}},
         {{"Q", true, {8, 6, 7}, "F.F", {}},
          {"R", true, {4, 5, 6}, ".W.", {0, 0.5, 0}},
          {"U", false, {0, 0, 0}, "...", {}}}},
        {"a name as written first, then in either case, stations before points",
         {{"Cd", true, {1, 1, 1}, {}}, {"ab", true, {2, 2, 2}, {}}},
         {{"CD", true, {3, 3, 3}, {}}},
         {{"CD", {30, 30, 30}, {0, kFree, kFree}, ""},
          {"cd", {10, 10, 10}, {0, kFree, kFree}, ""},
          {"AB", {20, 20, 20}, {kFree, 0, kFree}, ""}},
         {{"Cd", true, {10, 1, 1}, "F.....", {}},
          {"ab", true, {2, 20, 2}, ".F....", {}},
          {"CD", true, {30, 3, 3}, "F..", {}}}},
        {"names with blanks",
         {},
         {{"PT 1", true, {1, 2, 3}, {}}, {"pt 2", false, {}, {}}},
         {{"PT 1", {7, 8, 9}, {kFree, kFree, 0}, ""}, {"PT 2", {4, 5, 6}, {0, kFree, kFree}, ""}},
         {{"PT 1", true, {1, 2, 9}, "..F", {}}, {"pt 2", true, {4, 5, 6}, "F..", {}}}},
        {"a line naming no point changes nothing",
         {},
         {{"P", true, {1, 2, 3}, {}}, {"N", false, {}, {}}},
         {{"GHOST", {9, 9, 9}, {0, 0, 0}, ""}, {"P 1", {9, 9, 9}, {0, 0, 0}, ""}},
         {{"P", true, {1, 2, 3}, "...", {}}, {"N", false, {0, 0, 0}, "...", {}}}},
        {"a name given twice: its first entry",
         {},
         {{"D", true, {1, 1, 1}, {}}, {"D", true, {2, 2, 2}, {}}},
         {{"d", {9, 9, 9}, {0, 0, 0}, ""}},
         {{"D", true, {9, 9, 9}, "FFF", {}}, {"D", true, {2, 2, 2}, "...", {}}}},
    };
    return all;
}

class input_StartingValues : public testing::Test {
protected:
    std::string write(const Case& c)
    {
        InputRecords r;
        r.header = {"Start", "Values", "15/12/2026 08:00:00", 3};
        r.stations = c.stations;
        r.points = c.points;
        r.fixed = c.fixed;
        const std::string path = (scratch.path() / "start.INP").string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const std::string& line : inputLines(capture(), r))
            out << line << "\r\n";
        return path;
    }

    testsupport::ScratchDir scratch{"input-start"};
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
    Feedback fb;
};

} // namespace

// Each station and point starts where its entry and the control lines put
// it, fixed or weighted as they mark it; the runner's exports take the same
// coordinates.
TEST_F(input_StartingValues, TheRunAndItsExportsStartFromTheSameValues)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const std::string path = write(c);
        project p(&fb, path.c_str());
        input r(&p);
        ASSERT_EQ(r.get_size(), 0);
        ASSERT_EQ(p.projectalloc(r.nsta, r.ntar, r.ndist, r.ndifh, r.ndir1, r.ndir2, r.ntie, r.npair, r.ncam, r.nimag,
                                 r.naz, r.ngps),
                  0);
        ASSERT_EQ(r.get_edit(), 0);
        ASSERT_EQ(r.modif_edit(), 0);
        const std::vector<runinput::StartingPoint> exported =
            runinput::startingCoordinates(runinput::readInputFile(path));
        ASSERT_EQ(c.want.size(), c.stations.size() + c.points.size());
        ASSERT_EQ(exported.size(), c.want.size());
        for (size_t i = 0; i < c.want.size(); ++i) {
            const Want& w = c.want[i];
            SCOPED_TRACE(w.name);
            const bool station = i < c.stations.size();
            const size_t j = station ? i : i - c.stations.size();
            const char* name = station ? p.sta[j].nam : p.tar[j].nam;
            const int sel = station ? p.sta[j].sel : p.tar[j].sel;
            const double* x = station ? p.sta[j].x : p.tar[j].x;
            const double* sx = station ? p.sta[j].sx : p.tar[j].sx;
            const int* d = station ? p.sta[j].d : p.tar[j].d;
            EXPECT_STREQ(name, w.name);
            EXPECT_EQ(sel, w.known ? sel_known : sel_wanted);
            const int values = station ? 6 : 3;
            for (int k = 0; k < values; ++k) {
                EXPECT_EQ(x[k], w.x[k]) << k;
                EXPECT_EQ(d[k], code(w.held[k])) << k;
                EXPECT_EQ(sx[k], w.sx[k]) << k;
            }
            EXPECT_EQ(exported[i].name, w.name);
            EXPECT_EQ(exported[i].known, w.known);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(exported[i].x[k], x[k]) << k;
        }
    }
    EXPECT_TRUE(rec.messages.empty());
}
