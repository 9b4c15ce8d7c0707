// Storing records: the exact bytes each file gets, and what is refused.
#include "TestDb.h"

#include "ErrorHandler.h"

#include <cmath>
#include <functional>
#include <sys/stat.h>

TEST_F(DbTest, FirstAndSecondUpdateOfABenchmark)
{
    auto empty = snapshot();
    storeBench("BM1");
    EXPECT_EQ(file("BNCHMARK.LST"), "BM1\r\n");
    EXPECT_EQ(file("BNCHMARK.IDX"), idxHeader(1) + idxEntry("BM1", 1));
    EXPECT_EQ(file("BNCHMARK.DAT"), datHeader(45, 2) + benchRecord("BM1", "1/2/99", "12.34560", "0.500", 1, 0));

    Databases().AddToRef(folder_, "A1", "01/02/99", "A1", "S1");
    EXPECT_EQ(file("A1.REF"), refHeader(2) + refEntry("1", "01/02/99", "A1", "S1"));

    Databases().Update(folder_, dbDim1, "BM1", "2/3/99", 9, 9, 12.5, 9, 9, 9, 0.25, 9, 9);
    EXPECT_EQ(file("BNCHMARK.LST"), "BM1\r\n");
    EXPECT_EQ(file("BNCHMARK.IDX"), idxHeader(1) + idxEntry("BM1", 2));
    EXPECT_EQ(file("BNCHMARK.DAT"), datHeader(45, 3) + benchRecord("BM1", "1/2/99", "12.34560", "0.500", 1, 0) +
                                        benchRecord("BM1", "2/3/99", "12.50000", "0.250", 2, 1));
    // Only the benchmark files and the references changed.
    auto now = snapshot();
    for (const auto* name : {"BNCHMARK.LST", "BNCHMARK.IDX", "BNCHMARK.DAT", "A1.REF"})
        now.erase(name), empty.erase(name);
    EXPECT_EQ(now, empty);
}

// Each kind's record, column for column.
TEST_F(DbTest, EachKindStoresItsOwnFieldsInItsLayout)
{
    struct Case {
        Dimension kind;
        const char* base;
        int length;
        std::string data;   // after name and date, before reference and previous record
    };
    const Case cases[] = {
        {dbDim1, "BNCHMARK", 45, right("-3.14159", 12) + right("0.123", 6)},
        {dbDim2, "MONUMENT", 73,
         right("1.00000", 12) + right("2.00000", 12) + right("4.0", 6) + right("5.00000", 8) + right("6.00000", 8)},
        {dbDim3, "3DIM", 93,
         right("1.00000", 12) + right("2.00000", 12) + right("-3.14159", 12) + right("4.0", 6) +
             right("5.00000", 8) + right("6.00000", 8) + right("0.12346", 8)},
        {dbDimI, "IDEAL", 97,
         right("1.00000", 12) + right("2.00000", 12) + right("-3.14159", 12) + left(right("8.00000", 8), 17) +
             left(right("9.00000", 8), 17)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        // ZCoord 1, XCoord 2, Elevation -3.14159265, Phi 4, ZError 5, XError 6,
        // ElevError 0.123456, Yaw 8, Pitch 9.
        Databases().Update(folder_, c.kind, " p7 ", "1/31/98", 1, 2, -3.14159265, 4, 5, 6, 0.123456, 8, 9);
        const std::string record = left("P7", 8) + right("1/31/98", 7) + c.data + right("1", 4) + right("0", 6);
        ASSERT_EQ(record.size(), size_t(c.length - 2));
        EXPECT_EQ(file(std::string(c.base) + ".DAT"), datHeader(c.length, 2) + record + "\r\n");
        EXPECT_EQ(file(std::string(c.base) + ".LST"), "p7\r\n");
        EXPECT_EQ(file(std::string(c.base) + ".IDX"), idxHeader(1) + idxEntry("P7", 1));
    }
}

TEST_F(DbTest, AddToRefOnCountOneGivesNumberOneAndAnOverlongTextShiftsTheLine)
{
    EXPECT_EQ(Databases().AddToRef(folder_, "A1", "12/31/1998", "LOC", "SURVEY"), 1);
    EXPECT_EQ(Databases().AddToRef(folder_, "A1", "D", "L", "S"), 1);
    EXPECT_EQ(file("A1.REF"), refHeader(3) + ("  1" + std::string("12/31/1998") + right("LOC", 9) + right("SURVEY", 9).substr(0, 8)) +
                                  "\r\n" + refEntry("2", "D", "L", "S"));
}

// Below 100 entries the header's first eight characters read "16".
TEST_F(DbTest, APointNamed16GetsItsOwnEntryAndTheHeaderKeepsItsCount)
{
    for (const char* name : {"A", "B", "C", "D", "E"})
        storeBench(name);
    const std::string idx = file("BNCHMARK.IDX");
    storeBench("16");
    EXPECT_EQ(file("BNCHMARK.IDX"), idxHeader(6) + idx.substr(16) + idxEntry("16", 6));
    storeBench("16", 1.0);
    EXPECT_EQ(file("BNCHMARK.IDX"), idxHeader(6) + idx.substr(16) + idxEntry("16", 7));
    Databases db;
    ASSERT_TRUE(db.Find(folder_, dbDim1, "16"));
    EXPECT_EQ(db.Item(1)->Elevation, 1.0);
}

TEST_F(DbTest, NamesDifferingInCaseOrBlanksAreOnePointAndTheListKeepsTheFirstSpelling)
{
    storeBench("bm1");
    storeBench(" BM1  ", 13.0);
    EXPECT_EQ(file("BNCHMARK.LST"), "bm1\r\n");
    EXPECT_EQ(file("BNCHMARK.IDX"), idxHeader(1) + idxEntry("BM1", 2));
    Databases db;
    auto rec = db.Find(folder_, dbDim1, "Bm1");
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->PointName, "BM1     ");
    EXPECT_EQ(rec->Elevation, 13.0);
}

// Refused before anything is written: a name that would be cut, a value
// whose integer digits alone do not fit its field, a count or reference
// beyond its field.
TEST_F(DbTest, ValuesThatDoNotFitAreRefusedAndNoFileChanges)
{
    storeBench("BM1");
    struct Case {
        const char* what;
        int error;
        std::function<void()> run;
    };
    const std::string f = folder_;
    const Case cases[] = {
        {"nine-character name", 5, [&] { storeBench("ABCDEFGHI"); }},
        {"empty name", 5, [&] { storeBench("   "); }},
        {"name with a line end", 5, [&] { storeBench("A\r\nB"); }},
        {"elevation of 10^12 m", 6, [&] { storeBench("BM2", 1e12); }},
        {"elevation error of 1,000,000", 6, [&] { storeBench("BM2", 1.0, 1e6); }},
        {"date of eight characters", 6, [&] { Databases().Update(f, dbDim1, "BM2", "12/31/98"); }},
        {"3-D elevation error of 10^8", 6,
         [&] { Databases().Update(f, dbDim3, "P1", "1/1/99", 0, 0, 0, 0, 0, 0, 1e8); }},
        {"yaw not a number", 6,
         [&] { Databases().Update(f, dbDimI, "P1", "1/1/99", 0, 0, 0, 0, 0, 0, 0, std::nan("")); }},
        {"unknown kind", 53, [&] { Databases().Update(f, Dimension(7), "P1", "1/1/99"); }},
    };
    const auto before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf(c.run), c.error);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(DbTest, CountsAndReferencesBeyondTheirFieldsAreRefused)
{
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
    };
    const Case cases[] = {
        {"update reference 10000", "A1.REF", refHeader(10000)},
        {"record count reaching 100,000", "BNCHMARK.DAT", datHeader(45, 99999)},
        {"index count reaching 100,000", "BNCHMARK.IDX", idxHeader(99999)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto saved = file(c.file);
        put(c.file, c.bytes);
        const auto before = snapshot();
        EXPECT_EQ(errorOf([&] { storeBench("BM1"); }), 6);
        EXPECT_EQ(snapshot(), before);
        put(c.file, saved);
    }
    put("A1.REF", refHeader(99999));
    EXPECT_EQ(errorOf([&] { Databases().AddToRef(folder_, "A1", "D", "L", "S"); }), 6);
}

TEST_F(DbTest, MissingFilesFailWithFileNotFoundBeforeAnythingIsWritten)
{
    for (const char* missing : {"A1.REF", "BNCHMARK.IDX", "BNCHMARK.DAT"}) {
        SCOPED_TRACE(missing);
        const auto saved = file(missing);
        fs::remove(folder_ + missing);
        const auto before = snapshot();
        EXPECT_EQ(errorOf([&] { storeBench("BM1"); }), 53);
        EXPECT_EQ(snapshot(), before);
        put(missing, saved);
    }
    fs::remove(folder_ + "A1.REF");
    EXPECT_EQ(errorOf([&] { Databases().AddToRef(folder_, "A1", "D", "L", "S"); }), 53);
    EXPECT_EQ(errorOf([&] { Databases().AddToRef(folder_, "../A1", "D", "L", "S"); }), 52);
    EXPECT_EQ(errorOf([&] { storeBench("BM1"); }), 53);
    EXPECT_EQ(errorOf([&] { Databases().Update(folder_ + "NONE/", dbDim1, "BM1", "D"); }), 76);
}

// A name listed in any letter case resolves to the file on disk.
TEST_F(DbTest, FilesAreFoundWhateverTheirLetterCase)
{
    fs::rename(folder_ + "BNCHMARK.DAT", folder_ + "bnchmark.dat");
    storeBench("BM1");
    EXPECT_FALSE(fs::exists(folder_ + "BNCHMARK.DAT"));
    EXPECT_EQ(file("bnchmark.dat"), datHeader(45, 2) + benchRecord("BM1", "1/2/99", "12.34560", "0.500", 1, 0));
}

TEST_F(DbTest, TheErrorRoutineShowsTheDatabasesNumberAndDescription)
{
    try {
        storeBench("ABCDEFGHI");
        FAIL();
    } catch (...) {
        const plat::RtError e = toRtError(std::current_exception());
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description(), "Invalid procedure call or argument");
        EXPECT_EQ(e.source(), "marlbank");
    }
}

// A pipe in the place of a database file (no writer will come) is refused at
// once with 75, never waited on; the other files stay as they were.
TEST_F(DbTest, APipeInPlaceOfADatabaseFileIsRefusedWithoutWaiting)
{
    storeBench("BM1");
    fs::remove(folder_ + "BNCHMARK.DAT");
    ASSERT_EQ(::mkfifo((folder_ + "BNCHMARK.DAT").c_str(), 0644), 0);
    // The folder's other files, read without touching the pipe.
    auto others = [&] {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(folder_))
            if (e.path().filename() != "BNCHMARK.DAT")
                files[e.path().filename().string()] = testsupport::readBytes(e.path());
        return files;
    };
    const auto before = others();
    try {
        Databases().Update(folder_, dbDim1, "BM2", "2/3/99", 0, 0, 1.5, 0, 0, 0, 0.25, 0, 0);
        ADD_FAILURE() << "a pipe was taken for a database file";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 75);
    }
    EXPECT_EQ(others(), before);
}

// A file beyond any a database can grow to is refused at once with 75 and a
// message naming it, whichever operation reads it; the others stay as they
// were. (Sparse files: no room taken on the disk.)
TEST_F(DbTest, AFileLargerThanAnyDatabaseFileIsRefusedWithItsName)
{
    storeBench("BM1");
    // The largest file a full database holds: 99,999 IDEAL records of 97
    // bytes and the header line.
    const std::int64_t fullest = 97 * 100000;
    const std::int64_t limit = std::int64_t(64) << 20;
    ASSERT_LT(fullest * 6, limit);
    struct Case {
        const char* file;
        std::function<void()> operation;
    } cases[] = {
        {"BNCHMARK.DAT", [&] { Databases().Update(folder_, dbDim1, "BM2", "2/3/99", 0, 0, 1.5, 0, 0, 0, 0.25, 0, 0); }},
        {"BNCHMARK.IDX", [&] { Databases().Find(folder_, dbDim1, "BM1"); }},
        {"BNCHMARK.LST", [&] { Databases().GetAll(folder_, dbDim1); }},
        {"A1.REF", [&] { Databases().AddToRef(folder_, "A1", "2/3/99", "A1", "S2"); }},
    };
    Databases().AddToRef(folder_, "A1", "1/2/99", "A1", "S1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder_ + c.file;
        const std::string kept = testsupport::readBytes(path);
        fs::resize_file(path, std::uintmax_t(limit) + 1);
        // The others as they are; the large one is not read here either.
        auto others = [&] {
            std::map<std::string, std::string> files;
            for (const auto& e : fs::directory_iterator(folder_))
                if (e.path().filename() != c.file)
                    files[e.path().filename().string()] = testsupport::readBytes(e.path());
            return files;
        };
        const auto before = others();
        try {
            c.operation();
            ADD_FAILURE() << "an oversized file was read";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), 75);
            EXPECT_EQ(e.description(), "file " + path +
                                           ": larger than any point database file of the suite (more than 64 MB), "
                                           "not a file to read");
        }
        EXPECT_EQ(others(), before);
        EXPECT_EQ(fs::file_size(path), std::uintmax_t(limit) + 1);
        put(c.file, kept);
    }
}

struct FileSet {
    std::string base;
    int length;   // of a record, with its line end
};
const std::map<Dimension, FileSet> kFileSets = {
    {dbDim1, {"BNCHMARK", 45}}, {dbDim2, {"MONUMENT", 73}}, {dbDim3, {"3DIM", 93}}, {dbDimI, {"IDEAL", 97}}};

// A value whose sign and integer digits fit its field keeps as many of the
// field's decimals as the field holds, rounded to them (half away from
// zero); only one whose integer digits alone do not fit is refused. The
// texts are rounded by hand from the values' decimal digits.
TEST_F(DbTest, ValuesWithMoreIntegerDigitsKeepTheDecimalsTheirFieldHolds)
{
    struct Case {
        Dimension kind;
        double DBRecord::*member;
        double value;
        size_t column, width;
        const char* text;   // nullptr: refused
    };
    const auto z = &DBRecord::ZCoord;
    const Case cases[] = {
        // Below 1,000,000 m and above -100,000 m: five decimals, as ever.
        {dbDim3, z, 999999.99999, 16, 12, "999999.99999"},
        {dbDim3, z, 710049.93375, 16, 12, "710049.93375"},
        {dbDim3, z, -99999.99999, 16, 12, "-99999.99999"},
        // A UTM northing, a Gauss-Krueger easting: four decimals.
        {dbDim3, z, 5950049.01774, 16, 12, "5950049.0177"},
        {dbDim3, &DBRecord::XCoord, 3456789.98765, 28, 12, "3456789.9877"},
        {dbDim3, &DBRecord::Elevation, 1000000, 40, 12, "1000000.0000"},
        {dbDim3, z, 5999999.99996, 16, 12, "6000000.0000"},
        {dbDim3, z, 9999999.99996, 16, 12, "10000000.000"},
        // Negative beyond -100,000 m: four; beyond -1,000,000 m: three.
        {dbDim3, z, -100000.12346, 16, 12, "-100000.1235"},
        {dbDim3, z, -1234567.98765, 16, 12, "-1234567.988"},
        // No decimal left: the whole number.
        {dbDim3, z, 999999999999.4, 16, 12, "999999999999"},
        {dbDim3, z, -99999999999.4, 16, 12, "-99999999999"},
        {dbDim3, z, 1e12, 16, 12, nullptr},
        {dbDim3, z, 999999999999.5, 16, 12, nullptr},
        {dbDim3, z, -1e11, 16, 12, nullptr},
        // Every kind and field by the same rule.
        {dbDim1, &DBRecord::Elevation, 5950049.01774, 16, 12, "5950049.0177"},
        {dbDim1, &DBRecord::ElevError, 100, 28, 6, "100.00"},
        {dbDim1, &DBRecord::ElevError, 1e6, 28, 6, nullptr},
        {dbDim2, &DBRecord::XCoord, -2345678.5, 28, 12, "-2345678.500"},
        {dbDim3, &DBRecord::ElevError, 100, 74, 8, "100.0000"},
        {dbDim3, &DBRecord::Phi, -1000.04, 52, 6, " -1000"},
        {dbDimI, &DBRecord::Elevation, 4600000.123456, 40, 12, "4600000.1235"},
        {dbDimI, &DBRecord::Yaw, 123.456, 52, 17, "123.45600        "},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const FileSet kind = kFileSets.at(c.kind);
        DBRecord values;
        values.*(c.member) = c.value;
        const std::string name = "P" + std::to_string(++k);
        auto store = [&] {
            Databases().Update(folder_, c.kind, name, "1/1/99", values.ZCoord, values.XCoord, values.Elevation,
                               values.Phi, values.ZError, values.XError, values.ElevError, values.Yaw, values.Pitch);
        };
        if (!c.text) {
            const auto before = snapshot();
            try {
                store();
                ADD_FAILURE() << "stored";
            } catch (const DbError& e) {
                EXPECT_EQ(e.number(), 6);
                // The point and the value are named.
                EXPECT_NE(e.description().find("point " + name + ": the value "), std::string::npos) << e.description();
                EXPECT_NE(e.description().find(" characters holds"), std::string::npos) << e.description();
            }
            EXPECT_EQ(snapshot(), before);
            continue;
        }
        if (const int e = errorOf(store)) {
            ADD_FAILURE() << "refused with error " << e;
            continue;
        }
        const std::string dat = file(kind.base + ".DAT");
        const std::string record = dat.substr(dat.size() - size_t(kind.length), size_t(kind.length) - 2);
        EXPECT_EQ(record.substr(c.column - 1, c.width), right(c.text, c.width));
        EXPECT_EQ(dat.size() % size_t(kind.length), 0u);
        // Read back as stored, by every reader.
        const double stored = std::stod(c.text);
        Databases db;
        ASSERT_TRUE(db.Find(folder_, c.kind, name));
        EXPECT_EQ(db.Item(1L).get()->*(c.member), stored);
        std::vector<std::string> notFound;
        db.FindList(folder_, c.kind, {"1", name}, notFound);
        ASSERT_EQ(db.Count(), 1);
        EXPECT_EQ(db.Item(1L).get()->*(c.member), stored);
    }
}
