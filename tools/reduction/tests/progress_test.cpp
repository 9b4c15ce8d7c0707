// The progress window's sizes and its load handler.
#include "reduction/testsupport.h"
#include "reduction/progress.h"

using namespace redtest;

namespace {

TEST(reduction_ProgressLayout, SizesInTwips)
{
    // 15 twips a pixel and a "W" of 195 twips: margins 5 px = 75, line height
    // 292.5 -> 292 (halves to even), bar 292 * 2/3 = 194.67 -> 195,
    // W = 2020 + 50 * 75 = 5770, inner 2 * 75 + 5770 = 5920 by
    // 5 * 75 + 2 * 292 + 195 + 2020 = 3174.
    red::ScreenMetrics m;
    m.borderWidth = 120;
    m.borderHeight = 400;
    red::ProgressLayout l;
    red::SetMetrics(m, l);
    red::InitLayout(m, l);
    EXPECT_EQ(l.MX, 75);
    EXPECT_EQ(l.MY, 75);
    EXPECT_EQ(l.LH, 292);
    EXPECT_EQ(l.BH, 195);
    EXPECT_EQ(l.W, 5770);
    EXPECT_EQ(l.innerWidth, 5920);
    EXPECT_EQ(l.innerHeight, 3174);
    EXPECT_EQ(l.outerWidth, 6040);
    EXPECT_EQ(l.outerHeight, 3574);
    // W / 2 = 2885, minus half the clip 1010, plus MX 75, plus half the 120 border 60, gives 2010.
    EXPECT_EQ(l.animLeft, 2885 - 1010 + 75 + 60);
    // The clip's 2020, plus 4 × MY = 300, plus 2 × LH = 584, gives 2904.
    EXPECT_EQ(l.barTop, 2020 + 300 + 584);
    // Halves go to the even neighbour, so 0.5 gives 0 and 2.5 gives 2, while 1.5 gives 2.
    for (auto [v, r] : {std::pair{0.5, 0}, {1.5, 2}, {2.5, 2}, {2.4, 2}, {2.6, 3}})
        EXPECT_EQ(red::RoundEven(v), r) << v;
}

// Records the host calls in order. metrics returns a default ScreenMetrics.
struct FakeHost : red::ProgressFormHost {
    std::vector<std::string> calls;
    red::ScreenMetrics metrics() override { return {}; }
    void openAnimation(const std::string&) override { calls.push_back("open"); }
    void applyLayout(const red::ProgressLayout&, const std::string& caption) override
    {
        calls.push_back("layout " + caption);
    }
    void startAnimation() override { calls.push_back("start"); }
};

class reduction_LoadForm : public DriveTest {};

// The clip is missing, so the box names frmboilarc-LoadForm and no host call is recorded, not even
// open.
TEST_F(reduction_LoadForm, MissingClipIsReportedAndTheFormStaysUnbuilt)
{
    ui.script = {"OK"};
    FakeHost host;
    red::LoadProgressForm(red::kFrmBoilarc, "T:\\Graphics\\reducetot.avi", host);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("frmboilarc-LoadForm"), std::string::npos);
    EXPECT_TRUE(host.calls.empty());
}

// With the clip present, the form is opened, laid out under the kind's caption, and then started,
// in that order.
TEST_F(reduction_LoadForm, PresentClipBuildsTheForm)
{
    writeBytes(drive / "Graphics" / "boilray.avi", "clip");
    FakeHost host;
    red::LoadProgressForm(red::kFrmBoilray, "T:\\Graphics\\boilray.avi", host);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"open", "layout Reduce LTD Tracker Data", "start"}));
}

} // namespace
