// The collection and the methods that fill it from the files.
#include "TestDb.h"

// Checks the collection's contract: positions run from 1 to Count, keys match regardless of case,
// and the errors are 9 for a position outside that range, 5 for an unknown key and 457 for a key
// already held in any case.
TEST(Collection, ItemsByPositionAndKeyWithTheirErrors)
{
    Databases db;
    db.Clear();
    EXPECT_EQ(db.Count(), 0);
    auto a = db.Add("BM1", "1/2/99", 3, 0);
    EXPECT_EQ(a->Key, "BM1");
    // Adding with only key, date and two numbers leaves all nine measured values at zero.
    for (double DBRecord::*m : {&DBRecord::ZCoord, &DBRecord::XCoord, &DBRecord::Elevation, &DBRecord::Phi,
                                &DBRecord::ZError, &DBRecord::XError, &DBRecord::ElevError, &DBRecord::Yaw,
                                &DBRecord::Pitch})
        EXPECT_EQ((*a).*m, 0.0);
    db.Add("P2", "", 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(errorOf([&] { db.Add("bm1", "", 0, 0); }), 457);
    EXPECT_EQ(db.Count(), 2);
    EXPECT_EQ(db.Item(1), a);
    EXPECT_EQ(db.Item("Bm1"), a);
    EXPECT_EQ(db.Item("p2")->Pitch, 9.0);
    EXPECT_EQ(errorOf([&] { db.Item(0L); }), 9);
    EXPECT_EQ(errorOf([&] { db.Item(3); }), 9);
    EXPECT_EQ(errorOf([&] { db.Item("XX"); }), 5);
    std::vector<std::string> names;
    for (const auto& r : db)
        names.push_back(r->Key);
    EXPECT_EQ(names, (std::vector<std::string>{"BM1", "P2"}));
    // Removal by key also ignores case, and later items move down one position.
    db.Remove("bm1");
    EXPECT_EQ(db.Count(), 1);
    EXPECT_EQ(db.Item(1)->Key, "P2");
    EXPECT_EQ(errorOf([&] { db.Remove(2); }), 9);
    // After position 1 (P2) is removed, the re-added BM1 becomes item 1.
    db.Add("BM1", "", 0, 0);   // its key is free again
    db.Remove(1);
    EXPECT_EQ(db.Item(1)->Key, "BM1");
}

TEST(Collection, ARecordHandedOutOutlivesClearAndTheObject)
{
    // A record taken from the collection stays readable after Clear and after the collection
    // itself is destroyed.
    DBRecordPtr kept;
    {
        Databases db;
        kept = db.Add("BM1", "1/2/99", 3, 0, 0, 0, 12.5);
        db.Clear();
        EXPECT_EQ(db.Count(), 0);
    }
    EXPECT_EQ(kept->PointName, "BM1");
    EXPECT_EQ(kept->Elevation, 12.5);
}

class SearchTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // BM1 stored under references 1, 2 and 3; BM2 once under 3.
        Databases db;
        for (int i = 1; i <= 3; ++i) {
            // Each pass stores BM1 with elevation 10+i and an error of 0.001*i, so the value read
            // back shows which reference it came from.
            db.Update(folder_, dbDim1, "BM1", std::to_string(i) + "/1/99", 0, 0, 10.0 + i, 0, 0, 0, 0.001 * i);
            if (i == 3)
                db.Update(folder_, dbDim1, "bm2", "4/1/99", 0, 0, 20.0, 0, 0, 0, 0.5);
            db.AddToRef(folder_, "A1", "D", "L", "S");
        }
    }
};

// Element 0 of the name list is the count of names as text; on a miss, notFound is rebuilt the
// same way: the count first, then the missing names.
TEST_F(SearchTest, FindListGivesTheNewestRecordsAndNamesTheMissingOnes)
{
    Databases db;
    db.Add("OLD", "", 0, 0);
    std::vector<std::string> names{"2", "BM1", "XX9"};
    std::vector<std::string> notFound{"untouched"};
    // The collection is cleared first, so OLD is gone and only BM1 remains; keys and names come
    // back padded to eight characters, and the date is right-aligned to seven.
    EXPECT_EQ(db.FindList(folder_, dbDim1, names, notFound), 0);
    EXPECT_EQ(notFound, (std::vector<std::string>{"1", "XX9"}));
    ASSERT_EQ(db.Count(), 1);
    const auto r = db.Item(1);
    EXPECT_EQ(r->Key, "BM1" + blanks(5));
    EXPECT_EQ(r->PointName, "BM1" + blanks(5));
    EXPECT_EQ(r->SurveyDate, " 3/1/99");
    EXPECT_EQ(r->Elevation, 13.0);
    EXPECT_EQ(r->ElevError, 0.003);
    EXPECT_EQ(r->UpdateRef, 3);
    EXPECT_EQ(r->PrevRecord, 2);

    // Every name found: the not-found list stays as it was, element 0 too.
    notFound = {"7", "A"};
    // When every name is found, notFound is left exactly as passed in.
    db.FindList(folder_, dbDim1, {"2", "bm2", "BM1"}, notFound);
    EXPECT_EQ(notFound, (std::vector<std::string>{"7", "A"}));
    EXPECT_EQ(db.Count(), 2);
    EXPECT_EQ(db.Item("BM2     ")->Elevation, 20.0);

    // An empty list reads nothing, not even a missing folder.
    db.FindList(folder_ + "NONE/", dbDim1, {"0"}, notFound);
    EXPECT_EQ(db.Count(), 0);
    // A name twice: the second is a duplicate key.
    EXPECT_EQ(errorOf([&] { db.FindList(folder_, dbDim1, {"2", "BM1", "bm1"}, notFound); }), 457);
    EXPECT_EQ(db.Count(), 1);
    // More names announced than given.
    EXPECT_EQ(errorOf([&] { db.FindList(folder_, dbDim1, {"3", "BM1"}, notFound); }), 9);
    EXPECT_EQ(errorOf([&] { db.FindList(folder_, dbDim2, {"1", "BM1"}, notFound); }), 0);
    fs::remove(folder_ + "BNCHMARK.LST");
    // Without the list file, the search fails with error 53.
    EXPECT_EQ(errorOf([&] { db.FindList(folder_, dbDim1, {"1", "BM1"}, notFound); }), 53);
}

// Find replaces the collection with the single record found, but a miss, including a
// nine-character name, returns null and keeps the old contents. UpdateRef and PrevRecord stay 0.
TEST_F(SearchTest, FindSetsOnlyTheStoredValuesAndAMissingNameLeavesTheCollection)
{
    Databases db;
    db.Add("OLD", "", 0, 0);
    EXPECT_EQ(db.Find(folder_, dbDim1, "XX9"), nullptr);
    EXPECT_EQ(db.Find(folder_, dbDim1, "ABCDEFGHI"), nullptr);
    EXPECT_EQ(db.Count(), 1);
    const auto r = db.Find(folder_, dbDim1, "bm1");
    ASSERT_TRUE(r);
    EXPECT_EQ(db.Count(), 1);
    EXPECT_EQ(db.Item(1), r);
    EXPECT_EQ(r->Key, "BM1     ");
    EXPECT_EQ(r->Elevation, 13.0);
    EXPECT_EQ(r->UpdateRef, 0);
    EXPECT_EQ(r->PrevRecord, 0);
}

// Keys are the padded name followed by a 1-based place in the point's chain. For example, "BM1
// 1" is the newest record (elevation 13, reference 3), and the oldest record has PrevRecord 0.
TEST_F(SearchTest, GetAllGivesEveryRecordPointByPointNewestFirst)
{
    Databases db;
    db.GetAll(folder_, dbDim1);
    std::vector<std::string> keys;
    std::vector<double> heights;
    for (const auto& r : db) {
        keys.push_back(r->Key);
        heights.push_back(r->Elevation);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"BM1     1", "BM1     2", "BM1     3", "BM2     1"}));
    EXPECT_EQ(heights, (std::vector<double>{13, 12, 11, 20}));
    EXPECT_EQ(db.Item("bm1     3")->PrevRecord, 0);
    EXPECT_EQ(db.Item("BM1     1")->UpdateRef, 3);
}

// A name in the list without an index entry is not found; it is never read
// as record 0.
TEST_F(SearchTest, AListedNameWithoutAnIndexEntryIsNotFound)
{
    put("BNCHMARK.LST", file("BNCHMARK.LST") + "GHOST\r\n");
    Databases db;
    EXPECT_EQ(db.Find(folder_, dbDim1, "GHOST"), nullptr);
    std::vector<std::string> notFound;
    db.FindList(folder_, dbDim1, {"2", "GHOST", "BM2"}, notFound);
    EXPECT_EQ(notFound, (std::vector<std::string>{"1", "GHOST"}));
    db.GetAll(folder_, dbDim1);
    EXPECT_EQ(db.Count(), 4);
    // Storing it gives it its entry; the list keeps one line for it.
    const std::string lst = file("BNCHMARK.LST");
    // The name is already listed, and the list compares without case, so storing it adds no second
    // line.
    storeBench("ghost");
    EXPECT_EQ(file("BNCHMARK.LST"), lst);
    db.GetAll(folder_, dbDim1);
    EXPECT_EQ(db.Count(), 5);
    EXPECT_EQ(db.Item("GHOST   1")->Elevation, 12.3456);
}

TEST_F(SearchTest, DamagedChainsEndWithOverflow)
{
    // BM1's newest record (3) names itself as its previous record: a loop.
    const std::string dat = file("BNCHMARK.DAT");
    // Record 3 starts 3*45 = 135 bytes into the file, so its six-character previous-record field
    // starts at byte 172.
    const size_t prevField = 3 * 45 + 37;
    // Each of these replacement values makes both Find and GetAll fail with error 6.
    for (const char* prev : {"3", "4", "-1"}) {
        SCOPED_TRACE(prev);
        std::string bad = dat;
        bad.replace(prevField, 6, right(prev, 6));
        put("BNCHMARK.DAT", bad);
        Databases db;
        EXPECT_EQ(errorOf([&] { db.Find(folder_, dbDim1, "BM1"); }), 6);
        EXPECT_EQ(errorOf([&] { db.GetAll(folder_, dbDim1); }), 6);
    }
    // An index entry naming a record beyond the file, or record 0.
    put("BNCHMARK.DAT", dat);
    for (int record : {99, 0}) {
        // The header announces two entries, and BM2's entry points at the given record.
        put("BNCHMARK.IDX", idxHeader(2) + idxEntry("BM1", 3) + idxEntry("BM2", record));
        EXPECT_EQ(errorOf([&] { Databases().Find(folder_, dbDim1, "BM2"); }), 6);
    }
}
