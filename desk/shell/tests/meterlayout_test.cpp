// The progress dialogs' layout, worked out by hand from the margin, the
// line height, the picture and the titles' measured sizes.
#include "meterLayout.h"
#include "shellTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using desk::MeterKind;
using desk::MeterLabel;
using desk::MeterRect;
using desk::MeterSize;

// SetMetrics keeps the margin at 5 and makes a line one and a half font lines, halves rounding up:
// 13 gives 19.5, so 20; 17 gives 25.5, so 26; 14 gives exactly 21; a zero font gives a zero line.
TEST(MeterLayout, LineHeightIsOneAndAHalfFontLinesRounded)
{
    struct Case { int font, line; };
    for (const Case& c : {Case{13, 20}, Case{14, 21}, Case{17, 26}, Case{0, 0}}) {
        const desk::MeterMetrics m = desk::SetMetrics(c.font);
        EXPECT_EQ(m.margin, 5);
        EXPECT_EQ(m.lineHeight, c.line) << c.font;
    }
}

// Search has no progress bar, so its bar name is empty; the Move bar's prefix differs from the
// Copy and Delete ones and is checked as it stands.
TEST(MeterLayout, EachKindHasItsObjectNames)
{
    struct Case { MeterKind kind; std::string form, animation, bar; };
    for (const Case& c : {Case{MeterKind::Move, "frmMoveMeter", "aniMoveMeter", "pbrMoveMeter"},
                          Case{MeterKind::Copy, "frmCopyMeter", "aniCopyMeter", "prbCopyMeter"},
                          Case{MeterKind::Delete, "frmDeleteMeter", "aniDeleteMeter", "prbDeleteMeter"},
                          Case{MeterKind::Search, "frmSearch", "aniSearch", ""}}) {
        const desk::MeterNames n = desk::MeterObjects(c.kind);
        EXPECT_EQ(n.form, c.form);
        EXPECT_EQ(n.animation, c.animation);
        EXPECT_EQ(n.bar, c.bar);
    }
}

// Titles measured as a label would: a size per text, and every call recorded.
struct Titles {
    // sizes.at throws for any text not listed here, so a title measured with an unexpected text
    // ends the test with an exception instead of yielding an invented size.
    std::map<std::string, MeterSize> sizes{{"From", {25, 17}}, {"To", {15, 17}}, {"Deleting ...", {60, 17}}};
    // Only the last text per label is kept, so a label measured twice appears once.
    std::map<std::string, std::string> asked;   // label -> text
    desk::MeterMeasure measure()
    {
        return [this](const std::string& name, const std::string& text) {
            asked[name] = text;
            return sizes.at(text);
        };
    }
};

TEST(MeterLayout, MoveAndCopyStackFromAndToUnderThePicture)
{
    // margin 5, line 20, picture 32 x 32: rows 32 wide from y = 5 + 32 + 5.
    const std::vector<MeterLabel> rows{{"lblFromTitle", "From", false, {5, 42, 25, 17}},
                                       {"lblFrom", "", true, {5, 64, 32, 20}},
                                       {"lblToTitle", "To", false, {5, 89, 15, 17}},
                                       {"lblTo", "", true, {5, 111, 32, 20}}};
    struct Case { MeterKind kind; std::string caption; };
    // Move and Copy share one layout and differ only in the caption, which is empty for Move.
    for (const Case& c : {Case{MeterKind::Move, ""}, Case{MeterKind::Copy, "Uploading File"}}) {
        Titles titles;
        const desk::MeterLayout l = desk::LayoutMeter(c.kind, {5, 20}, {32, 32}, titles.measure());
        EXPECT_EQ(l.caption, c.caption);
        EXPECT_EQ(l.animation, (MeterRect{5, 5, 32, 32}));
        // Each row starts 5 below the one before it: titles take their measured height 17, value
        // rows the line height 20, so 42+17+5=64, 64+20+5=89, 89+17+5=111, and the bar follows at
        // 111+20+5=136.
        EXPECT_EQ(l.labels, rows);
        EXPECT_EQ(l.bar, (MeterRect{5, 136, 32, 13}));   // 2/3 of a line, truncated
        // The form is the picture's width plus two margins, 32+10=42, and ends one margin below
        // the bar, 136+13+5=154.
        EXPECT_EQ(l.size, (MeterSize{42, 154}));
        // Only the two title labels are measured; the value labels take the picture's width and
        // the line height without asking.
        EXPECT_EQ(titles.asked, (std::map<std::string, std::string>{{"lblFromTitle", "From"}, {"lblToTitle", "To"}}));
    }
}

TEST(MeterLayout, DeleteWithoutAPictureTakesTheDesignedAnimationSize)
{
    Titles titles;
    // An empty picture size makes LayoutMeter use 80 x 50 for the animation, so rows start at
    // 5+50+5=60, the message row at 60+17+5=82 and the bar, 2/3 of 21 = 14, at 82+21+5=108.
    const desk::MeterLayout l = desk::LayoutMeter(MeterKind::Delete, {5, 21}, {}, titles.measure());
    EXPECT_EQ(l.caption, "Deleting 999 Files");
    EXPECT_EQ(l.animation, (MeterRect{5, 5, 80, 50}));
    EXPECT_EQ(l.labels, (std::vector<MeterLabel>{{"lblDeleteTitle", "Deleting ...", false, {5, 60, 60, 17}},
                                                 {"lblDelete", " ", false, {5, 82, 80, 21}}}));
    EXPECT_EQ(l.bar, (MeterRect{5, 108, 80, 14}));
    // Width is 80+10=90 and height 108+14+5=127.
    EXPECT_EQ(l.size, (MeterSize{90, 127}));
}

TEST(MeterLayout, SearchHasTwoLinesOfMessageAndNoBar)
{
    Titles titles;
    const desk::MeterLayout l = desk::LayoutMeter(MeterKind::Search, {5, 26}, {48, 40}, titles.measure());
    EXPECT_EQ(l.caption, "Searching ...");
    EXPECT_EQ(l.animation, (MeterRect{5, 5, 48, 40}));
    // The single message label is two lines of 26, so 52 high, placed at 5+40+5=50; the form ends
    // at 50+52+5=107 and is 48+10=58 wide.
    EXPECT_EQ(l.labels, (std::vector<MeterLabel>{{"lblSearch", "", true, {5, 50, 48, 52}}}));
    // With no bar, the rectangle stays default-constructed.
    EXPECT_EQ(l.bar, MeterRect{});
    EXPECT_EQ(l.size, (MeterSize{58, 107}));
    // Search has no title labels, so measure is never called.
    EXPECT_TRUE(titles.asked.empty());
}

// The widget side, recorded.
struct FakeHost : desk::MeterFormHost {
    // Each size request is recorded, so the test can check that LoadMeterForm asks exactly once,
    // and for the picture it chooses.
    std::vector<std::string> measured;   // pictures asked for their size
    std::vector<desk::MeterLayout> applied;
    std::vector<std::string> shown;
    bool failLayout = false;
    // A 14 font gives a line height of 1.5 x 14 = 21.
    int fontHeight() override { return 14; }
    MeterSize pictureSize(const std::string& picture) override
    {
        measured.push_back(picture);
        // Every picture reports 40 x 30, whatever its name.
        return {40, 30};
    }
    MeterSize titleSize(const std::string&, const std::string&) override { return {20, 17}; }
    void applyLayout(const desk::MeterLayout& layout) override
    {
        // Raising here makes the layout step fail, so a test can check that LoadMeterForm reports
        // the error and gives up.
        if (failLayout)
            plat::raise(plat::ErrFileNotFound, "gone");
        applied.push_back(layout);
    }
    void showPicture(const std::string& picture) override { shown.push_back(picture); }
};

using MeterLoadTest = shelltest::Sandbox;

TEST_F(MeterLoadTest, CopyShowsTheDataTypesClipAtItsPictureSize)
{
    // The data type file sends DIRECT's copy clip to filedelete.avi, so Copy with DIRECT shows
    // filedelete.gif; Move without a data type keeps filecopy.gif.
    shelltest::spit(windows / "kd_datatype.ini", "[DIRECT]\r\nFileCopy=filedelete.avi\r\n");
    struct Case { MeterKind kind; std::string dataType, picture; };
    for (const Case& c : {Case{MeterKind::Copy, "DIRECT", "filedelete.gif"},
                          Case{MeterKind::Move, "", "filecopy.gif"},
                          Case{MeterKind::Delete, "DIRECT", "filedelete.gif"},
                          Case{MeterKind::Search, "", "typcom.gif"}}) {
        FakeHost host;
        std::string picture;
        EXPECT_TRUE(desk::LoadMeterForm(c.kind, c.dataType, host, picture));
        EXPECT_TRUE(picture.ends_with("graphics\\" + c.picture)) << picture;
        EXPECT_EQ(host.measured, std::vector<std::string>{picture});
        ASSERT_EQ(host.applied.size(), 1u);
        // margin 5 around the 40 x 30 picture; line 1.5 x 14 = 21
        EXPECT_EQ(host.applied[0].animation, (MeterRect{5, 5, 40, 30}));
        EXPECT_EQ(host.applied[0].size.width, 50);
        // The Search message label is two lines of 21; every other kind's last label is one line.
        EXPECT_EQ(host.applied[0].labels.back().rect.height, c.kind == MeterKind::Search ? 42 : 21);
        EXPECT_EQ(host.shown, std::vector<std::string>{picture});
    }
    // No kind raised an error box.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(MeterLoadTest, LeavingInitShowsNoPictureAndSaysSo)
{
    FakeHost host;
    host.failLayout = true;
    ui.script = {"OK"};   // the only answer a missing file is given
    std::string picture;
    // The failing applyLayout makes LoadMeterForm return false before showPicture runs, and the
    // error box names frmDeleteMeter-Init as where the error arose.
    EXPECT_FALSE(desk::LoadMeterForm(MeterKind::Delete, "", host, picture));
    EXPECT_TRUE(host.shown.empty());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("frmDeleteMeter-Init"), std::string::npos);
}

} // namespace
