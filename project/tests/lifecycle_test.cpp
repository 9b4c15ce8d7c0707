/*
 * Checks a project's life from construction through destruction: the defaults it starts with, how
 * projectalloc names and opens the listing beside the input and makes the tables from its counts,
 * and what the listing holds once the project is gone. Each test runs in its own scratch folder as
 * the working directory, and the messages the project reports are caught by the recording handler
 * so that failures can be checked word for word.
 */
#include "project.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs each test in a fresh empty folder, since the listing lands beside
// the input name.
class ProjectLifecycle : public testing::Test {
protected:
    // Reads the file whole and in binary, so the listing is compared byte for byte with its
    // heading and any later text.
    static std::string slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // rec_ is declared before scope_ because scope_ takes its address.
    RecordingFeedback rec_;
    ScopedFeedbackHandler scope_{&rec_};
    Feedback fb_;
    // cwd_ is built from scratch_.path(), so scratch_ must come first. Members are destroyed in
    // reverse order, so the working directory is left before the scratch folder goes.
    testsupport::ScratchDir scratch_{"project-lifecycle"};
    testsupport::WorkingDir cwd_{scratch_.path()};
};

// Copying or assigning a project is refused at compile time, as a copy would share and later free
// the same tables.
static_assert(!std::is_copy_constructible_v<project> && !std::is_copy_assignable_v<project>,
              "a copy would free the tables twice");

TEST_F(ProjectLifecycle, NewProjectHasDefaultsAndNoTables)
{
    project p(&fb_, "net.inp");
    EXPECT_EQ(p.filename, "net.inp");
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
    EXPECT_EQ(p.filecon, "");
    EXPECT_DOUBLE_EQ(p.Pi, 3.14159265358979323846);
    for (const void* t : {(void*)p.sta, (void*)p.tar, (void*)p.alldist, (void*)p.alldifh,
                          (void*)p.alldir1, (void*)p.alldir2, (void*)p.allaz, (void*)p.allgps,
                          (void*)p.tie, (void*)p.cam, (void*)p.imag, (void*)p.lumps, (void*)p.pair,
                          (void*)p.runresults})
        EXPECT_EQ(t, nullptr);
}

TEST_F(ProjectLifecycle, ListingIsNamedAfterTheInputBaseBesideIt)
{
    // A folder with a dot in its name shows that only the last name loses its extension:
    // "old.data/net" gives "old.data/net.out" and never "old.out".
    fs::create_directories("old.data");
    struct Case { const char* input; const char* listing; };
    // The base is cut at the first dot of the last name, so "a.b.inp" gives "a.out", and "net"
    // with no dot just gains ".out".
    for (const Case& c : {Case{"net.inp", "net.out"}, Case{"net", "net.out"}, Case{"a.b.inp", "a.out"},
                          Case{"old.data/net.inp", "old.data/net.out"}, Case{"old.data/net", "old.data/net.out"}}) {
        SCOPED_TRACE(c.input);
        {
            // The inner scope ends the project before the file is read, so the listing is closed
            // and its heading is on disk.
            project p(&fb_, c.input);
            ASSERT_EQ(p.projectalloc(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
            EXPECT_EQ(p.filename, c.listing);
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
        // The old "net.out" is replaced: afterwards only the new heading and the later text are in
        // it.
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
    // The negative counts end as zero with a null table, just like a zero count. A positive GPS
    // count also sets flag_gps.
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
        // Each tie row has a zeroed station array. Here it is read at index 1, within the two
        // stations counted.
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
    // With no stations counted, the tie rows are made but none of them gets a station array.
    ASSERT_EQ(p.projectalloc(0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0), 0);
    ASSERT_NE(p.tie, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p.tie[i].ista, nullptr);
}

TEST_F(ProjectLifecycle, UnopenableListingStopsBeforeAnyTable)
{
    // The folder "missing" does not exist in the scratch folder, so the listing cannot be opened.
    project p(&fb_, "missing/net.inp");
    EXPECT_EQ(p.projectalloc(2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1), -3);
    EXPECT_EQ(p.fout, nullptr);
    EXPECT_EQ(p.maxsta, 0);
    EXPECT_EQ(p.sta, nullptr);
    EXPECT_EQ(p.flag_gps, 0);
    // One message comes from projectalloc and one is the stop message carrying the system's
    // reason. No count is kept and no table is made.
    ASSERT_EQ(rec_.messages.size(), 2u);
    EXPECT_EQ(rec_.messages[0], "projectalloc: Cannot open missing/net.out file");
    EXPECT_EQ(rec_.messages[1],
              "Program stops in projectalloc: cannot write missing/net.out: No such file or directory");
}

// A run's name is kept whole at any length the file system takes: its
// listing opens beside the input, and the listing's heading names it whole.
TEST_F(ProjectLifecycle, NameOfAnyLengthTheFileSystemTakesKeepsItsListingBesideIt)
{
    const fs::path deep = testsupport::makeDeepFolder(scratch_.path());
    struct Case {
        std::string input;
        std::string listing;
    };
    const std::vector<Case> cases = {
        {(deep / "net.inp").string(), (deep / "net.out").string()},
        {(deep / "a.b.inp").string(), (deep / "a.out").string()},
        // A last name of 251 characters: its listing name takes 255 bytes.
        {(deep / (std::string(251, 'n') + ".inp")).string(), (deep / (std::string(251, 'n') + ".out")).string()},
        {std::string(200, 'n') + ".inp", std::string(200, 'n') + ".out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.size());
        // Every name here is longer than 127 characters, so the check shows that long names are
        // kept whole.
        ASSERT_GT(c.input.size(), 127u);
        {
            project p(&fb_, c.input.c_str());
            EXPECT_EQ(p.filename, c.input);
            ASSERT_EQ(p.projectalloc(1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
            EXPECT_EQ(p.filename, c.listing);
            // The run folder is the listing's path up to and including its last slash. For the
            // relative 200-character name there is no slash, so rfind gives npos, npos + 1 wraps
            // to 0, and the expected folder is empty.
            EXPECT_EQ(p.run_folder(), c.listing.substr(0, c.listing.rfind('/') + 1));
        }
        EXPECT_EQ(slurp(c.listing), "\n\nFile: " + c.listing + "\n");
    }
    EXPECT_TRUE(rec_.messages.empty());
}

// A listing name the file system refuses (a last name over 255 bytes) is
// said in one sentence naming the file and the system's reason; nothing is
// made.
TEST_F(ProjectLifecycle, ListingNameTheFileSystemRefusesIsSaidWithItsReason)
{
    const fs::path deep = testsupport::makeDeepFolder(scratch_.path());
    // 252 characters plus ".out" make 256 bytes, one over the limit, while the input's last name
    // with ".i" is only 254 bytes.
    const std::string listing = (deep / (std::string(252, 'n') + ".out")).string();
    project p(&fb_, (deep / (std::string(252, 'n') + ".i")).c_str());
    EXPECT_EQ(p.projectalloc(1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), -3);
    EXPECT_EQ(p.fout, nullptr);
    EXPECT_EQ(p.sta, nullptr);
    ASSERT_EQ(rec_.messages.size(), 2u);
    EXPECT_EQ(rec_.messages[0], "projectalloc: Cannot open " + listing + " file");
    EXPECT_EQ(rec_.messages[1], "Program stops in projectalloc: cannot write " + listing + ": File name too long");
    // The refused open leaves the deep folder empty.
    EXPECT_TRUE(fs::is_empty(deep));
}

} // namespace
