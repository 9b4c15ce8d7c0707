// The empty point database of a new location.
#include "TestTree.h"

#include <map>

namespace {

std::string blanks(size_t n) { return std::string(n, ' '); }

// The files as the point-database server opens them.
std::map<std::string, std::string> emptyDatabase(const std::string& location)
{
    // Each record file's header line is its record length, CR LF included. For 3DIM that is a
    // blank, "93", the count in seven columns, 80 blanks and "0": 91 characters, 93 with CR LF.
    // Index headers are 14 characters and the reference file's header is 31.
    return {
        {"3DIM.DAT", " 93      1" + blanks(80) + "0\r\n"},
        {"BNCHMARK.DAT", " 45      1" + blanks(32) + "0\r\n"},
        {"IDEAL.DAT", " 97      1" + blanks(84) + "0\r\n"},
        {"MONUMENT.DAT", " 73      1" + blanks(60) + "0\r\n"},
        {"3DIM.IDX", " 16      0   0\r\n"},
        {"BNCHMARK.IDX", " 16      0   0\r\n"},
        {"IDEAL.IDX", " 16      0   0\r\n"},
        {"MONUMENT.IDX", " 16      0   0\r\n"},
        {"3DIM.LST", ""},
        {"BNCHMARK.LST", ""},
        {"IDEAL.LST", ""},
        {"MONUMENT.LST", ""},
        {location + ".REF", " 32      1" + blanks(20) + "0\r\n"},
    };
}

// Maps each file name in the folder to its bytes, read in binary so CR LF ends compare exactly as
// written.
std::map<std::string, std::string> folderContents(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& f : fs::directory_iterator(dir)) {
        std::ifstream in(f.path(), std::ios::binary);
        files[f.path().filename().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return files;
}

} // namespace

TEST_F(DataTreeTest, NewPointDatabaseHoldsExactlyTheThirteenFilesTheServerOpens)
{
    // The second name is mixed-case and eight characters long, and it must reach the reference
    // file's name as given.
    for (const std::string location : {"SITE1", "Site8chr"}) {
        SCOPED_TRACE(location);
        const std::string folder = gCoordPath + location + "\\";
        fs::create_directories(native(folder));
        WriteCoordNew(folder, location);
        const auto want = emptyDatabase(location);
        // Map equality allows no extra file and no missing one.
        EXPECT_EQ(folderContents(native(folder)), want);
        // Every record-file header line with its CR LF is one record long.
        EXPECT_EQ(want.at("3DIM.DAT").size(), 93u);
        EXPECT_EQ(want.at("IDEAL.DAT").size(), 97u);
    }
    EXPECT_EQ(errors(), 0u);
}

TEST_F(DataTreeTest, ExistingPointFilesAreKeptAndReportedWhileMissingOnesAreMade)
{
    const std::string folder = gCoordPath + "SITE1\\";
    // This header counts two records and is followed by a point line, content an empty database
    // lacks, so any overwrite would show.
    const std::string points = " 93      2" + blanks(80) + "0\r\nP1 ...\r\n";
    put(native(folder + "3DIM.DAT"), points);
    put(native(folder + "3DIM.LST"), "P1\r\n");
    // The single "OK" answers the one report that names every kept file.
    ui_.script = {"OK"};
    WriteCoordNew(folder, "SITE1");
    auto want = emptyDatabase("SITE1");
    want["3DIM.DAT"] = points;
    want["3DIM.LST"] = "P1\r\n";
    EXPECT_EQ(folderContents(native(folder)), want);
    // Both kept names share one report, joined by a comma in the order the files are checked.
    EXPECT_EQ(errors("3DIM.DAT, 3DIM.LST"), 1u);
}
