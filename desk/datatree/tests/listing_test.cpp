// Listing a folder's files and sub-folders, and comparing time stamps.
#include "TestTree.h"

#include "kalmor/errors.h"

#include <algorithm>
#include <map>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Sets both the access and the modification time of p to the given local date and time, in whole
// seconds. tm counts years from 1900 and months from zero, so 2026, 3, 4 becomes tm_year 126 and
// tm_mon 2. tm_isdst -1 lets mktime decide whether summer time applies.
void stamp(const fs::path& p, int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    // utimensat takes the access time first and the modification time second, and both get the
    // same moment here.
    const timespec times[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
    // A failing ASSERT here leaves only this helper, and the test goes on.
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

} // namespace

TEST_F(DataTreeTest, FilesAreListedUpperCaseWithDateTimeAndSize)
{
    const std::string folder = "D:\\DATA\\";
    const fs::path dir = native(folder);
    put(dir / "data01.dir", "12345");
    put(dir / "SRV3.IDX", "ab");
    put(dir / ".hidden", "x");
    fs::create_directories(dir / "SUB");
    stamp(dir / "data01.dir", 2026, 3, 4, 5, 6, 7);
    stamp(dir / "SRV3.IDX", 2025, 12, 31, 0, 0, 0);

    std::vector<FileEntry> files;
    // Three names were made but only two are counted, because the dot file and the SUB folder are
    // left out. Slot 0 of the list is unused, so two entries give it size 3.
    ASSERT_EQ(GetFiles(files, folder, "*.*"), 2);
    ASSERT_EQ(files.size(), 3u);
    // Starts at 1 because slot 0 holds no entry.
    std::map<std::string, FileEntry> byName;
    for (size_t i = 1; i < files.size(); ++i)
        byName[files[i].Name] = files[i];
    ASSERT_EQ(byName.count("DATA01.DIR"), 1u);
    // Dates read month/day/year, so 4 March 2026 gives 03/04/2026.
    EXPECT_EQ(byName["DATA01.DIR"].Date, "03/04/2026");
    EXPECT_EQ(byName["DATA01.DIR"].Time, "05:06:07");
    EXPECT_EQ(byName["DATA01.DIR"].Size, 5);
    // Midnight: the date alone, which still compares.
    EXPECT_EQ(byName["SRV3.IDX"].Date, "12/31/2025");
    // A stamp of exactly 00:00:00 gives an empty Time.
    EXPECT_EQ(byName["SRV3.IDX"].Time, "");
    EXPECT_TRUE(CompareFileDates(byName["SRV3.IDX"].Date, byName["SRV3.IDX"].Time, byName["DATA01.DIR"].Date,
                                 byName["DATA01.DIR"].Time));

    // No match leaves the list as it was.
    EXPECT_EQ(GetFiles(files, folder, "*.XYZ"), 0);
    EXPECT_EQ(files.size(), 3u);
    // A pattern is matched without regard to letter case.
    ASSERT_EQ(GetFiles(files, folder, "srv*.idx"), 1);
    // A call that finds matches sizes the list to the count plus slot 0, here 1 + 1.
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].Name, "SRV3.IDX");
    // Folder and name are joined as they stand: "D:\DATA" finds DATAX.TXT in
    // D:\ but then asks for the stamp of D:\DATADATAX.TXT: file not found.
    put(native("D:\\DATAX.TXT"), "x");
    // ui_.script holds the answers given, in order, to the message boxes the code shows.
    ui_.script = {"OK"};
    EXPECT_EQ(GetFiles(files, "D:\\DATA", "*.*"), 0);
    // Exactly one box, showing number 53, comes from the stamp lookup described above.
    EXPECT_EQ(errors("Error : 53"), 1u);
}

TEST_F(DataTreeTest, SubFoldersAreListedAsTheyAreNamed)
{
    const fs::path dir = native("D:\\DATA\\");
    put(dir / "file.txt", "x");
    std::vector<std::string> names = {"", "KEEP"};
    // With no sub-folders the call returns 0 and leaves the vector as it was, KEEP included.
    EXPECT_EQ(GetDirectories(names, "D:\\DATA\\"), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"", "KEEP"}));
    fs::create_directories(dir / "Raw");
    fs::create_directories(dir / "SRV1");
    ASSERT_EQ(GetDirectories(names, "D:\\DATA\\"), 2);
    // Slot 0 stays empty and the listing order is not fixed, so only slots 1 onwards are sorted
    // before comparing.
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"", "Raw", "SRV1"}));
    // A folder that does not exist also gives 0.
    EXPECT_EQ(GetDirectories(names, "D:\\NOWHERE\\"), 0);
}

// Counts once held in 16 bits: 40,000 entries read as a negative number,
// so the folder looked empty.
TEST_F(DataTreeTest, FolderOfFortyThousandEntriesListsThemAll)
{
    const fs::path dir = native("D:\\BIG\\");
    fs::create_directories(dir);
    // Each temporary ofstream creates an empty file and closes it at the end of the statement.
    for (int i = 0; i < 40000; ++i)
        std::ofstream(dir / ("F" + std::to_string(i) + ".DAT"));
    std::vector<FileEntry> files;
    EXPECT_EQ(GetFiles(files, "D:\\BIG\\", "*.DAT"), 40000);
    // The 40,000 entries plus the unused slot 0.
    EXPECT_EQ(files.size(), 40001u);

    const fs::path dirs = native("D:\\MANY\\");
    for (int i = 0; i < 40000; ++i)
        fs::create_directories(dirs / ("D" + std::to_string(i)));
    std::vector<std::string> names;
    EXPECT_EQ(GetDirectories(names, "D:\\MANY\\"), 40000);
}

// CompareFileDates is true only when the second date and time lie at least one second after the
// first, so equal stamps give false. In these cases a date with an empty time compares as the
// start of its day: 03/04 23:59:59 comes one second before 03/05 with no time.
TEST_F(DataTreeTest, SecondTimeStampMustBeAtLeastOneSecondLater)
{
    struct Case {
        const char *d1, *t1, *d2, *t2;
        bool later;
    };
    // 29 February 2024 is accepted as a date because 2024 is a leap year.
    const Case cases[] = {
        {"03/04/2026", "05:06:07", "03/04/2026", "05:06:07", false},
        {"03/04/2026", "05:06:07", "03/04/2026", "05:06:08", true},
        {"03/04/2026", "05:06:08", "03/04/2026", "05:06:07", false},
        {"03/04/2026", "23:59:59", "03/05/2026", "", true},
        {"12/31/2025", "23:59:59", "01/01/2026", "00:00:00", true},
        {"02/28/2024", "12:00:00", "02/29/2024", "11:59:59", true},
        {"03/01/2024", "00:00:00", "02/29/2024", "23:59:59", false},
        {"01/02/2026", "", "12/31/2025", "23:59:59", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareFileDates(c.d1, c.t1, c.d2, c.t2), c.later) << c.d1 << " " << c.t1 << " / " << c.d2 << " " << c.t2;

    // Each of these throws RtError with ErrTypeMismatch: the empty string, month 13, 29 February
    // of the non-leap year 2025, the year-first form and a date without a year.
    for (const char* bad : {"", "13/01/2026", "02/29/2025", "2026-01-01", "01/01"}) {
        try {
            CompareFileDates(bad, "", "01/01/2026", "");
            // Reached only when the call did not throw.
            ADD_FAILURE() << "accepted " << bad;
        } catch (const plat::RtError& e) {
            EXPECT_EQ(e.number(), plat::ErrTypeMismatch) << bad;
        }
    }
    // An hour of 25 is refused as well.
    EXPECT_THROW(CompareFileDates("01/01/2026", "25:00:00", "01/01/2026", ""), plat::RtError);
}
