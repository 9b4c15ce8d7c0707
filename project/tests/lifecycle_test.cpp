#include "project.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>

namespace fs = std::filesystem;

namespace {

// Runs each test in a fresh empty folder, since the listing lands beside
// the input name.
class ProjectLifecycle : public testing::Test {
protected:
    static std::string slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    RecordingFeedback rec_;
    ScopedFeedbackHandler scope_{&rec_};
    Feedback fb_;
    testsupport::ScratchDir scratch_{"project-lifecycle"};
    testsupport::WorkingDir cwd_{scratch_.path()};
};

static_assert(!std::is_copy_constructible_v<project> && !std::is_copy_assignable_v<project>,
              "a copy would free the tables twice");

TEST_F(ProjectLifecycle, NewProjectHasDefaultsAndNoTables)
{
    project p(&fb_, "net.inp");
    EXPECT_STREQ(p.filename, "net.inp");
    EXPECT_EQ(p.fout, nullptr);
    EXPECT_EQ(p.istat, 1);
    EXPECT_EQ(p.dim, 3);
    EXPECT_EQ(p.itermax, 9);
    EXPECT_EQ(p.valstop, 5e-8);
    EXPECT_EQ(p.earth.r, 6371000.0);
    EXPECT_EQ(p.earth.latO, 37.43);
    EXPECT_EQ(p.idatum, -1);
    EXPECT_EQ(p.az_datum, 0.0);
    EXPECT_EQ(p.flag_gps, 0);
    EXPECT_EQ(p.maxlump, 0);
    EXPECT_EQ(p.maxpair, 0);
    EXPECT_STREQ(p.filecon, "");
    EXPECT_DOUBLE_EQ(p.Pi, 3.14159265358979323846);
    for (const void* t : {(void*)p.sta, (void*)p.tar, (void*)p.alldist, (void*)p.alldifh,
                          (void*)p.alldir1, (void*)p.alldir2, (void*)p.allaz, (void*)p.allgps,
                          (void*)p.tie, (void*)p.cam, (void*)p.imag, (void*)p.lumps, (void*)p.pair,
                          (void*)p.runresults})
        EXPECT_EQ(t, nullptr);
}

TEST_F(ProjectLifecycle, ListingIsNamedAfterTheInputBaseBesideIt)
{
    fs::create_directories("old.data");
    struct Case { const char* input; const char* listing; };
    for (const Case& c : {Case{"net.inp", "net.out"}, Case{"net", "net.out"}, Case{"a.b.inp", "a.out"},
                          Case{"old.data/net.inp", "old.data/net.out"}, Case{"old.data/net", "old.data/net.out"}}) {
        SCOPED_TRACE(c.input);
        {
            project p(&fb_, c.input);
            ASSERT_EQ(p.projectalloc(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
            EXPECT_STREQ(p.filename, c.listing);
        }
        EXPECT_EQ(slurp(c.listing), std::string("\n\nFile: ") + c.listing + "\n");
        fs::remove(c.listing);
    }
    EXPECT_FALSE(fs::exists("old.out"));
}

TEST_F(ProjectLifecycle, ListingReplacesAnOldOneAndStaysOpenUntilDestruction)
{
    { std::ofstream("net.out") << "old run\n"; }
    {
        project p(&fb_, "net.inp");
        // Every table present, so that each one's release is checked too.
        ASSERT_EQ(p.projectalloc(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1), 0);
        std::fprintf(p.fout, "a later section\n");
    }
    EXPECT_EQ(slurp("net.out"), "\n\nFile: net.out\na later section\n");
}

TEST_F(ProjectLifecycle, CountsAllocateZeroedTablesAndNonPositiveCountsLeaveThemNull)
{
    project p(&fb_, "net.inp");
    ASSERT_EQ(p.projectalloc(2, 3, 0, -1, 4, 0, 2, 0, -5, 1, 0, 3), 0);
    EXPECT_EQ(p.maxsta, 2);
    EXPECT_EQ(p.maxtar, 3);
    EXPECT_EQ(p.maxdist, 0);
    EXPECT_EQ(p.alldist, nullptr);
    EXPECT_EQ(p.maxdifh, 0);
    EXPECT_EQ(p.alldifh, nullptr);
    EXPECT_EQ(p.maxcam, 0);
    EXPECT_EQ(p.cam, nullptr);
    EXPECT_EQ(p.maxdir1, 4);
    ASSERT_NE(p.alldir1, nullptr);
    EXPECT_EQ(p.alldir1[3].sel, 0);
    EXPECT_EQ(p.alldir1[3].val, 0.0);
    ASSERT_NE(p.imag, nullptr);
    EXPECT_EQ(p.maxgps, 3);
    EXPECT_EQ(p.flag_gps, 1);
    ASSERT_NE(p.allgps, nullptr);
    ASSERT_EQ(p.maxtie, 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(p.tie[i].ista, nullptr);
        EXPECT_EQ(p.tie[i].ista[1], 0);
    }
    // The reader's lump tables, allocated with the project's allocator, go with the project.
    p.maxlump = 2;
    p.lumps = zeroalloc<edit_lump>(2);
    p.lumps[1].nepoch = 2;
    p.lumps[1].epoch = zeroalloc<int>(2);
    p.lumps[1].m = zeroalloc<double>(2);
    p.lumps[1].r3 = zeroalloc<double>(2);
}

TEST_F(ProjectLifecycle, AllCountsZeroOpensTheListingWithoutTables)
{
    project p(&fb_, "net");
    ASSERT_EQ(p.projectalloc(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_NE(p.fout, nullptr);
    EXPECT_EQ(p.flag_gps, 0);
    for (const void* t : {(void*)p.sta, (void*)p.tar, (void*)p.alldist, (void*)p.alldifh,
                          (void*)p.alldir1, (void*)p.alldir2, (void*)p.allaz, (void*)p.allgps,
                          (void*)p.tie, (void*)p.cam, (void*)p.imag, (void*)p.pair})
        EXPECT_EQ(t, nullptr);
}

TEST_F(ProjectLifecycle, TiesWithoutStationsHaveNoStationTable)
{
    project p(&fb_, "net.inp");
    ASSERT_EQ(p.projectalloc(0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0), 0);
    ASSERT_NE(p.tie, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p.tie[i].ista, nullptr);
}

TEST_F(ProjectLifecycle, UnopenableListingStopsBeforeAnyTable)
{
    project p(&fb_, "missing/net.inp");
    EXPECT_EQ(p.projectalloc(2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1), -3);
    EXPECT_EQ(p.fout, nullptr);
    EXPECT_EQ(p.maxsta, 0);
    EXPECT_EQ(p.sta, nullptr);
    EXPECT_EQ(p.flag_gps, 0);
    ASSERT_EQ(rec_.messages.size(), 1u);
    EXPECT_EQ(rec_.messages[0], "projectalloc: Cannot open missing/net.out file");
}

TEST_F(ProjectLifecycle, NameTooLongForItsListingIsRefusedNotCut)
{
    // 127 characters fit the field, but "<base>.out" does not; 200 do not fit at all.
    for (std::size_t len : {std::size_t(127), std::size_t(200)}) {
        SCOPED_TRACE(len);
        rec_.messages.clear();
        std::string name(len, 'n');
        project p(&fb_, name.c_str());
        EXPECT_EQ(std::string(p.filename), name.substr(0, 127));
        EXPECT_EQ(p.projectalloc(1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), -3);
        EXPECT_EQ(p.fout, nullptr);
        EXPECT_EQ(p.sta, nullptr);
        ASSERT_EQ(rec_.messages.size(), 1u);
        EXPECT_EQ(rec_.messages[0].rfind("projectalloc: Cannot open ", 0), 0u);
    }
    EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(ProjectLifecycle, LongestNameWhoseListingFitsIsAccepted)
{
    std::string name(123, 'n'); // 123 + ".out" + NUL = 128
    project p(&fb_, (name + ".inp").c_str());
    ASSERT_EQ(p.projectalloc(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(std::string(p.filename), name + ".out");
    EXPECT_TRUE(fs::exists(name + ".out"));
}

} // namespace
