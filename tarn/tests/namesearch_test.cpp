// Names found by hash in the engine: the same answers as a comparison of the
// first nine characters (case and blanks kept), the first of equal names,
// stations before targets, deselected entries left out, and tables changed
// after a lookup (of the same name, too) still answered right.
#include "tarn.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// The engine's lookups, which are its own.
struct tarnnamesprobe {
    static int points(const tarn& t, const char* n) { return t.tarnsearch(n); }
    static int ends(const tarn& t, const char* n) { return t.searchnam(n); }
};

namespace {

void name(char (&field)[9], const char* text)
{
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}

class NameSearch : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::make_unique<testsupport::ScratchDir>("tarn-names");
        cwd_ = std::make_unique<testsupport::WorkingDir>(dir_->path());
        p_ = new project(&fb_, "net.inp");
        ASSERT_EQ(p_->projectalloc(3, 3, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0), 0);
    }
    void TearDown() override
    {
        delete p_;
        cwd_.reset();
        dir_.reset();
    }

    RecordingFeedback rec_;
    ScopedFeedbackHandler scope_{&rec_};
    Feedback fb_;
    project* p_ = nullptr;
    std::unique_ptr<testsupport::ScratchDir> dir_;
    std::unique_ptr<testsupport::WorkingDir> cwd_;
};

TEST_F(NameSearch, PointsByNameFirstOfEqualNames)
{
    tarn t(p_);
    std::vector<stru_pt> pts(5);
    const char* names[] = {"A", "B", "A", "a", "LONGNAME"};
    for (int i = 0; i < 5; ++i)
        name(pts[i].namept, names[i]);
    t.points = pts.data();
    t.npt = 5;
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"A", 0}, {"a", 3}, {"B", 1}, {"LONGNAME", 4}, {"LONGNAM", -1}, {"A ", -1}, {"C", -1}, {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(tarnnamesprobe::points(t, c.name), c.index) << c.name;

    // Renamed after the index was made: the new name is found, the old one not.
    name(pts[1].namept, "C");
    EXPECT_EQ(tarnnamesprobe::points(t, "C"), 1);
    EXPECT_EQ(tarnnamesprobe::points(t, "B"), -1);
    // The epoch copy answers once the first is renamed away, also when the
    // same name was the last one asked for.
    EXPECT_EQ(tarnnamesprobe::points(t, "A"), 0);
    EXPECT_EQ(tarnnamesprobe::points(t, "A"), 0);
    name(pts[0].namept, "Z");
    EXPECT_EQ(tarnnamesprobe::points(t, "A"), 2);
    // Another table.
    std::vector<stru_pt> other(1);
    name(other[0].namept, "B");
    t.points = other.data();
    t.npt = 1;
    EXPECT_EQ(tarnnamesprobe::points(t, "B"), 0);
    EXPECT_EQ(tarnnamesprobe::points(t, "C"), -1);
    t.points = nullptr;
    t.npt = 0;
}

TEST_F(NameSearch, StationsBeforeTargetsAndDeselectedLeftOut)
{
    const char* st[] = {"S1", "X", "S1"};
    const int stsel[] = {1, -1, 1};
    const char* tg[] = {"S1", "X", "T"};
    const int tgsel[] = {1, 1, 0};
    for (int i = 0; i < 3; ++i) {
        name(p_->sta[i].nam, st[i]);
        p_->sta[i].sel = stsel[i];
        name(p_->tar[i].nam, tg[i]);
        p_->tar[i].sel = tgsel[i];
    }
    tarn t(p_);
    EXPECT_EQ(tarnnamesprobe::ends(t, "S1"), 0);
    EXPECT_EQ(tarnnamesprobe::ends(t, "X"), 3 + 1) << "the deselected station gives way to the target";
    EXPECT_EQ(tarnnamesprobe::ends(t, "T"), 3 + 2) << "selection 0 is not deselected";
    EXPECT_EQ(tarnnamesprobe::ends(t, "s1"), -1);
    // Deselected after the index was made, right after its name was asked
    // for.
    EXPECT_EQ(tarnnamesprobe::ends(t, "S1"), 0);
    p_->sta[0].sel = -1;
    EXPECT_EQ(tarnnamesprobe::ends(t, "S1"), 2);
}

} // namespace
