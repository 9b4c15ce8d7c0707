// The retrieval listings, line for line.
#include "TestDb.h"

#include <ctime>
#include <sstream>

namespace {

std::string today()
{
    // today() rebuilds the "Retrieval date" heading value as month/day/four-digit year, so the
    // expected header matches a listing written on the same day. tm_mon counts from 0 and tm_year
    // from 1900, which is why 1 and 1900 are added.
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
    return buf;
}

// Places each item at its 1-based column.
std::string row(std::initializer_list<std::pair<size_t, std::string>> items)
{
    // Each item is appended after left(line, col - 1), so text lands at its 1-based column; for
    // example, {{1, "P1"}, {10, "x"}} puts P1 in columns 1–2 and x in column 10. Items must come
    // in rising column order.
    std::string line;
    for (const auto& [col, text] : items)
        line = left(line, col - 1) + text;
    // Every listing line ends in CRLF, so rows built here compare byte for byte with the file.
    return line + "\r\n";
}

// A line of five blanks and CRLF, used in headers and as the blank line after each point's
// records.
const std::string five = blanks(5) + "\r\n";

// A line's words between blanks, as a reader splits a listing's row.
std::vector<std::string> wordsOf(const std::string& line)
{
    // Extraction with >> skips any run of blanks, so a row's words come back the same however wide
    // its fields are padded.
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

} // namespace

class ListingTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // out_ keeps a trailing slash because listings are opened as out_ + "3DIM.OUT" and similar
        // names.
        out_ = (box_.root() / "temp").string() + "/";
        fs::create_directories(out_);
        Databases db;
        // P1: z 1.0254, x 2.0508, y 3.0762, phi 45.25, errors .001, .002, .00123.
        db.Update(folder_, dbDim3, "P1", "1/2/99", 1.0254, 2.0508, 3.0762, 45.25, 0.001, 0.002, 0.00123);
        // P1 gets three records whose newest date, 3/2/99, repeats the 1/2/99 values, so
        // newest-only listings show the 45.25 row and history listings show all three.
        db.Update(folder_, dbDim3, "P1", "2/2/99", 1.0, 2.0, 3.0, 1.5, 0.01, 0.02, 0.03);
        db.Update(folder_, dbDim3, "P1", "3/2/99", 1.0254, 2.0508, 3.0762, 45.25, 0.001, 0.002, 0.00123);
        // Q2 has a single record with a negative z and zeros elsewhere, which exercises the sign
        // and zero formatting.
        db.Update(folder_, dbDim3, "Q2", "3/2/99", -1.5, 0, 0, 0, 0, 0, 0);
    }
    // The header is eight lines: the output title, the retrieval date, a blank line, the bias
    // line, 80 dashes, a blank line, the column titles and another blank line. The grid test below
    // skips exactly these eight lines.
    std::string header(const std::string& units, const std::string& bias, const std::string& columns) const
    {
        return "       Output for " + folder_ + "3DIM.DAT in units " + units + "\r\n" +
               "     Retrieval date: " + today() + "\r\n" + five + bias + "\r\n" + std::string(80, '-') +
               "\r\n" + five + columns + "\r\n" + five;
    }
    std::string listing() const { return testsupport::readBytes(out_ + "3DIM.OUT"); }

    std::string out_;
    // Metre listings name the biased columns (z+Zbias and so on); every other unit uses plain z, x
    // and y titles.
    const std::string metresColumns =
        "  Name    date     z+Zbias     x+Xbias    y+Ybias    phi     A       B      my";
    const std::string otherColumns =
        "  Name    date       z           x          y        phi     A       B      my";
};

TEST_F(ListingTest, NewestRecordsInMetresInchesAndFeet)
{
    struct Case {
        Units units;
        const char* unitText;
        const char* ending;
        std::string z, x, y;      // P1's converted coordinates
        std::string qz, qx, qy;   // Q2's
    };
    // The Units(9) case expects metre values, an empty unit text, plain column titles and "not
    // included". This pins down what an unlisted unit value produces.
    const Case cases[] = {
        {dbMeters, "meters", " included", "1.02540", "2.05080", "3.07620", "-1.50000", "0.00000", "0.00000"},
        // (1.0254 - 1) / 0.0254 = 1; (2.0508 - 2) / 0.0254 = 2; (3.0762 - 3) / 0.0254 = 3;
        // (-1.5 - 1) / 0.0254 = -98.42520; -2 / 0.0254 = -78.74016; -3 / 0.0254 = -118.11024
        {dbInches, "inches", " not included", "1.00000", "2.00000", "3.00000", "-98.42520", "-78.74016",
         "-118.11024"},
        // one twelfth of the inches
        {dbFeet, "feet", " not included", "0.08333", "0.16667", "0.25000", "-8.20210", "-6.56168", "-9.84252"},
        {Units(9), "", " not included", "1.02540", "2.05080", "3.07620", "-1.50000", "0.00000", "0.00000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unitText);
        // notFound starts with "keep" to show that missing names are appended and earlier entries
        // are not cleared.
        std::vector<std::string> notFound{"keep"};
        int32_t notFoundCount = -1;
        Databases db;
        // The leading "" is skipped and count 3 covers the three names after it. "p1" is found as
        // P1 regardless of case, and XX9 lands in notFound. The bias {0, 1, 2, 3} supplies z=1,
        // x=2 and y=3 from indices 1 to 3.
        db.WriteList(folder_, dbDim3, {"", "p1", "XX9", "Q2"}, 3, notFound, notFoundCount, out_, {0, 1, 2, 3},
                     c.units);
        EXPECT_EQ(notFoundCount, 1);
        EXPECT_EQ(notFound, (std::vector<std::string>{"keep", "XX9"}));
        const std::string bias = "     Bias constants z= 1.00000 x= 2.00000 y= 3.00000" + std::string(c.ending);
        // Phi 45.25 is shown in a 5-wide field as 45.3, and the third error is shown without its
        // leading zero in 6 columns (.00123).
        const std::string want =
            header(c.unitText, bias, c.units == dbMeters ? metresColumns : otherColumns) +
            row({{1, "P1"}, {10, right("3/2/99", 6)}, {17, right(c.z, 11)}, {29, right(c.x, 11)},
                 {41, right(c.y, 11)}, {53, right("45.3", 5)}, {59, right("0.00100", 7)}, {67, right("0.00200", 7)},
                 {75, right(".00123", 6)}}) +
            row({{1, "Q2"}, {10, right("3/2/99", 6)}, {17, right(c.qz, 11)}, {29, right(c.qx, 11)},
                 {41, right(c.qy, 11)}, {53, right("0.0", 5)}, {59, right("0.00000", 7)}, {67, right("0.00000", 7)},
                 {75, right(".00000", 6)}});
        EXPECT_EQ(listing(), want);
    }
}

TEST_F(ListingTest, HistoryListsEveryRecordNewestFirstWithABlankLineAfterEachPoint)
{
    std::vector<std::string> notFound;
    int32_t notFoundCount = -1;
    Databases db;
    // The added entry and the later Count() check show that WriteHistoryList leaves the Databases
    // object's own entries alone.
    db.Add("KEPT", "", 0, 0);
    // The first name, "2", is not looked up as a point; the two points after it are. Both exist,
    // so notFound stays empty.
    db.WriteHistoryList(folder_, dbDim3, {"2", "P1", "Q2"}, 2, notFound, notFoundCount, out_, {0, 0, 0, 0},
                        dbMeters);
    EXPECT_EQ(notFoundCount, 0);
    EXPECT_TRUE(notFound.empty());
    EXPECT_EQ(db.Count(), 1);
    const std::string text = listing();
    const std::string head =
        header("meters", "     Bias constants z= 0.00000 x= 0.00000 y= 0.00000 included", metresColumns);
    ASSERT_EQ(text.substr(0, head.size()), head);
    std::vector<std::string> rows;
    // The rest of the file is split at each CRLF. Each row is cut to 15 characters so that only
    // the name and the date, in columns 1 to 15, are compared.
    for (size_t p = head.size(); p < text.size();) {
        const size_t e = text.find("\r\n", p);
        rows.push_back(text.substr(p, e - p).substr(0, 15));
        p = e + 2;
    }
    auto start = [](const std::string& name, const std::string& date) {
        return row({{1, name}, {10, right(date, 6)}}).substr(0, 15);
    };
    // P1's three records come newest first, and a five-blank line follows each point's group,
    // including the last one.
    EXPECT_EQ(rows, (std::vector<std::string>{start("P1", "3/2/99"), start("P1", "2/2/99"), start("P1", "1/2/99"),
                                              "     ", start("Q2", "3/2/99"), "     "}));
}

// The heading names the folder as the user knows it when told (its drive
// form), whatever native folder the files are read from.
TEST_F(ListingTest, HeadingNamesTheFolderAsShown)
{
    std::vector<std::string> notFound;
    int32_t notFoundCount = -1;
    for (bool history : {false, true}) {
        SCOPED_TRACE(history);
        Databases db;
        // The shown folder changes only the heading. Records are still read from folder_, since
        // the same P1 data is found.
        const std::string shown = "D:\\KALMOR\\COORD\\NORTH\\";
        if (history)
            db.WriteHistoryList(folder_, dbDim3, {"1", "P1"}, 1, notFound, notFoundCount, out_, {0, 0, 0, 0}, dbMeters,
                                shown);
        else
            db.WriteList(folder_, dbDim3, {"1", "P1"}, 1, notFound, notFoundCount, out_, {0, 0, 0, 0}, dbMeters, shown);
        EXPECT_EQ(notFoundCount, 0);
        const std::string text = listing();
        EXPECT_EQ(text.substr(0, text.find("\r\n")), "       Output for " + shown + "3DIM.DAT in units meters");
    }
}

TEST_F(ListingTest, EachKindHasItsHeaderBiasLineAndColumns)
{
    Databases db;
    db.Update(folder_, dbDim1, "LONGNAME", "12/1/99", 0, 0, 123.456789, 0, 0, 0, 0.5);
    db.Update(folder_, dbDim2, "M1", "1/1/99", 1.5, -2.5, 0, 99.95, 0.1, 0.2);
    db.Update(folder_, dbDimI, "I1", "1/1/99", 1, 2, 3, 0, 0, 0, 0, 1.23456789, -0.5);
    std::vector<std::string> nf;
    int32_t n = 0;
    const std::vector<double> bias{0, 1, 2, 3};

    // With bias {0, 1, 2, 3}, a benchmark's single h value takes bias[3], which gives "h=
    // 3.00000". Its name column is wider, so the date starts at column 13 instead of 10.
    db.WriteList(folder_, dbDim1, {"", "LONGNAME"}, 1, nf, n, out_, bias, dbMeters);
    const std::string bench = testsupport::readBytes(out_ + "BNCHMARK.OUT");
    // 123.456789 is listed to five decimals as 123.45679, and the error column is headed mh (mm).
    EXPECT_NE(bench.find("\r\n     Bias constants h= 3.00000 included\r\n"), std::string::npos);
    EXPECT_NE(bench.find("\r\n  Name       date         h+Ybias      mh (mm)\r\n"), std::string::npos);
    EXPECT_NE(bench.find(row({{1, "LONGNAME"}, {13, right("12/1/99", 6)}, {25, right("123.45679", 11)},
                              {40, right("0.50000", 7)}})),
              std::string::npos);

    // Monuments list only z and x, so their bias line names just z= 1 and x= 2. In feet the bias
    // is "not included" and is subtracted before conversion.
    db.WriteList(folder_, dbDim2, {"", "M1"}, 1, nf, n, out_, bias, dbFeet);
    const std::string mon = testsupport::readBytes(out_ + "MONUMENT.OUT");
    EXPECT_NE(mon.find("\r\n     Bias constants z= 1.00000 x= 2.00000 not included\r\n"), std::string::npos);
    // Phi 99.95 is shown in its 5-wide field as 100.0, one decimal.
    EXPECT_NE(mon.find("\r\n  Name    date       z           x       phi     A       B\r\n"), std::string::npos);
    // (1.5 - 1) / 0.0254 / 12 = 1.64042; (-2.5 - 2) / 0.0254 / 12 = -14.76378
    EXPECT_NE(mon.find(row({{1, "M1"}, {10, right("1/1/99", 6)}, {17, right("1.64042", 11)},
                            {29, right("-14.76378", 11)}, {41, right("100.0", 5)}, {47, right("0.10000", 7)},
                            {55, right("0.20000", 7)}})),
              std::string::npos);

    // Ideal points keep the z, x and y columns but replace phi and the errors with yaw and pitch,
    // each 13 wide.
    db.WriteList(folder_, dbDimI, {"", "I1"}, 1, nf, n, out_, bias, dbMeters);
    const std::string ideal = testsupport::readBytes(out_ + "IDEAL.OUT");
    EXPECT_NE(ideal.find("\r\n  Name    date     z+Zbias     x+Xbias    y+Ybias       yaw            pitch\r\n"),
              std::string::npos);
    // Yaw and pitch are stored with five decimals.
    EXPECT_NE(ideal.find(row({{1, "I1"}, {10, right("1/1/99", 6)}, {17, right("1.00000", 11)},
                              {29, right("2.00000", 11)}, {41, right("3.00000", 11)}, {53, right("1.234570000", 13)},
                              {68, right("-0.500000000", 13)}})),
              std::string::npos);
}

// Networks on national grids, in each kind, listed in metres: split at its
// blanks, each row gives back the name, the date and every value as its
// record holds it (rounded here by hand to the decimals the field keeps),
// each row on one line. Values that fill their fields: 12-character
// coordinates, a 7-character date before one, a phi of 5 characters after
// one, an error of 8 characters.
TEST_F(ListingTest, GridNetworksListedInMetresReadBackWordByWord)
{
    struct Point {
        std::string name, date;
        std::vector<double> v;   // z, x, y, phi, the three errors, yaw, pitch (zeros left out at the end)
        std::string words;       // the values' texts after the name and date
    };
    struct Network {
        Dimension kind;
        const char* base;
        std::vector<Point> points;
    };
    const Network networks[] = {
        {dbDim3,
         "3DIM",
         {{"UTM1",
           "1/15/26",
           {5950049.01786, 710049.93349, 1211.33701, 36.5, 0.00124, 0.00112, 0.00148},
           "5950049.0179 710049.93349 1211.33701 36.5 0.00124 0.00112 .00148"},
          {"CH1",
           "2/1/99",
           {2611002.3125, 1267001.45678, 456.78912, 115, 0.00198, 0.00128, 0.00128},
           "2611002.3125 1267001.4568 456.78912 115.0 0.00198 0.00128 .00128"},
          {"NEG6",
           "2/1/99",
           {-123456.78949, -654321.12346, -100000.00004},
           "-123456.7895 -654321.1235 -100000.0000 0.0 0.00000 0.00000 .00000"},
          {"BIG",
           "2/1/99",
           {999999.99999, 100000, 1000000.5, 0, 12.5, 0.5, 1.25},
           "999999.99999 100000.00000 1000000.5000 0.0 12.50000 0.50000 1.25000"}}},
        {dbDim2,
         "MONUMENT",
         {{"GK1",
           "1/15/26",
           {3456789.01234, 5678901.23456, 0, 200, 0.00198, 0.00128},
           "3456789.0123 5678901.2346 200.0 0.00198 0.00128"}}},
        // A benchmark's error is stored with three decimals: 0.00147 as 0.001.
        {dbDim1,
         "BNCHMARK",
         {{"BM1", "1/15/26", {0, 0, -234567.12344, 0, 0, 0, 0.5}, "-234567.1234 0.50000"},
          {"BM2", "2/1/99", {0, 0, 5950049.01786, 0, 0, 0, 0.00147}, "5950049.0179 0.00100"}}},
        {dbDimI,
         "IDEAL",
         {{"ID1",
           "1/15/26",
           {-987654.32101, 4600000.00004, 710000.5, 0, 0, 0, 0, 123.45678, -1.5},
           "-987654.3210 4600000.0000 710000.50000 123.456780000 -1.500000000"}}},
    };
    for (const Network& net : networks) {
        SCOPED_TRACE(net.base);
        Databases db;
        // The first entry of names is the count as text, and only the entries after it are looked
        // up, as in the other tests' leading element.
        std::vector<std::string> names{std::to_string(net.points.size())};
        for (const Point& p : net.points) {
            std::vector<double> v = p.v;
            // Padding v to nine values fills omitted trailing fields with zeros, so each kind's
            // Update gets all nine arguments.
            v.resize(9);
            db.Update(folder_, net.kind, p.name, p.date, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
            names.push_back(p.name);
        }
        for (bool history : {false, true}) {
            SCOPED_TRACE(history ? "history" : "newest");
            std::vector<std::string> nf;
            int32_t n = 0;
            const int32_t count = int32_t(net.points.size());
            if (history)
                db.WriteHistoryList(folder_, net.kind, names, count, nf, n, out_, {0, 0, 0, 0}, dbMeters);
            else
                db.WriteList(folder_, net.kind, names, count, nf, n, out_, {0, 0, 0, 0}, dbMeters);
            const std::string text = testsupport::readBytes(out_ + net.base + ".OUT");
            std::vector<std::vector<std::string>> rows, want;
            size_t lineNo = 0;
            for (size_t at = 0; at < text.size(); ++lineNo) {
                const size_t end = text.find("\r\n", at);
                ASSERT_NE(end, std::string::npos);
                if (lineNo >= 8 && !wordsOf(text.substr(at, end - at)).empty())
                    rows.push_back(wordsOf(text.substr(at, end - at)));
                at = end + 2;
            }
            // want joins the name, date and expected texts and splits them the same way, so the
            // comparison ignores column widths and checks only values and their order.
            for (const Point& p : net.points)
                want.push_back(wordsOf(p.name + " " + p.date + " " + p.words));
            EXPECT_EQ(rows, want) << text;
        }
    }
}

TEST_F(ListingTest, AnItemWhoseColumnIsTakenStartsThereOnANewLine)
{
    std::vector<std::string> nf;
    int32_t n = 0;
    Databases db;
    // 99999.5 metres becomes 3936988.18898 inches, 13 characters from column 17 through 29, which
    // overlaps x's start at 29.
    db.Update(folder_, dbDim3, "W", "1/1/99", 99999.5, 0, 0, 0, 0, 0, 0);
    db.WriteList(folder_, dbDim3, {"", "W"}, 1, nf, n, out_, {0, 0, 0, 0}, dbInches);
    // 99999.5 / 0.0254 = 3936988.18898 inches, 13 characters from column 17
    // up to column 29, where x would start.
    const std::string text = listing();
    // The overflowing z ends its line. The next line holds 28 blanks, so x is right-aligned in
    // columns 29 to 39, and y, 12 wide, fills columns 40 to 51.
    const std::string want = row({{1, "W"}, {10, right("1/1/99", 6)}, {17, "3936988.18898"}}) + blanks(28) +
                             right("0.00000", 11) + right("0.00000", 12);
    EXPECT_NE(text.find(want), std::string::npos) << text;
}

TEST_F(ListingTest, EmptyListsAndFailures)
{
    std::vector<std::string> nf;
    // n starts at 7 to show that an empty list resets the not-found count to 0 rather than leaving
    // it unchanged.
    int32_t n = 7;
    Databases db;
    // With count 0 and only the leading "", the output still gets its full header, with no rows
    // after it.
    db.WriteList(folder_, dbDim3, {""}, 0, nf, n, out_, {0, 1, 2, 3}, dbMeters);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(listing(), header("meters", "     Bias constants z= 1.00000 x= 2.00000 y= 3.00000 included",
                                metresColumns));
    // A missing output folder makes WriteList fail with 76.
    EXPECT_EQ(errorOf([&] { db.WriteList(folder_, dbDim3, {"", "P1"}, 1, nf, n, out_ + "NONE/", {0, 1, 2, 3},
                                         dbMeters); }),
              76);
    // A count of 2 with only one name, and a bias vector of two entries instead of four, each give
    // error 9.
    EXPECT_EQ(errorOf([&] { db.WriteList(folder_, dbDim3, {"", "P1"}, 2, nf, n, out_, {0, 1, 2, 3}, dbMeters); }),
              9);
    EXPECT_EQ(errorOf([&] { db.WriteList(folder_, dbDim3, {"", "P1"}, 1, nf, n, out_, {0, 1}, dbMeters); }), 9);
    // After 3DIM.LST in the data folder and the earlier output are removed, the listing fails with
    // 53. The check on 3DIM.OUT then shows that no partial output file is left.
    fs::remove(folder_ + "3DIM.LST");
    fs::remove(out_ + "3DIM.OUT");
    EXPECT_EQ(errorOf([&] { db.WriteList(folder_, dbDim3, {"", "P1"}, 1, nf, n, out_, {0, 1, 2, 3}, dbMeters); }),
              53);
    EXPECT_FALSE(fs::exists(out_ + "3DIM.OUT"));
}

// Grid coordinates listed in metres show the digits their records hold, each
// row on one line: no fifth decimal that was never stored. A value that fills
// its field is kept apart from the next by one blank; the field after it
// starts one column later, and a right-aligned field's own blanks take the
// step back. Converted to inches they are computed from the stored value.
TEST_F(ListingTest, GridCoordinatesAreListedAsTheirRecordsHoldThem)
{
    Databases db;
    // UTM1's two records are given out of date order so that the history listing must put 2/1/99
    // first.
    db.Update(folder_, dbDim3, "UTM1", "1/1/99", 5950049.01774, 710049.93375, 1211.33694, 36.4, 0.00123, 0.00111,
              0.00147);
    db.Update(folder_, dbDim3, "UTM1", "2/1/99", 5950049.01786, 710049.93349, 1211.33701, 36.5, 0.00124, 0.00112,
              0.00148);
    // NEG1's x and z each fill 12 characters, and y 100.5 is shown to five decimals in its field
    // after a one-blank step.
    db.Update(folder_, dbDim3, "NEG1", "1/1/99", -1234567.98765, -3456789.12344, 100.5, 0, 0, 0, 0);
    std::vector<std::string> nf;
    int32_t n = 0;
    // The two lines for UTM1 share one group, and one blank line then follows each of the two
    // points.
    db.WriteHistoryList(folder_, dbDim3, {"", "UTM1", "NEG1"}, 2, nf, n, out_, {0, 0, 0, 0}, dbMeters);
    // 5950049.01786 rounded by hand to four decimals is 5950049.0179, 5950049.01774 is 5950049.0177;
    // -1234567.98765 to three is -1234567.988, -3456789.12344 is -3456789.123.
    EXPECT_EQ(listing(),
              header("meters", "     Bias constants z= 0.00000 x= 0.00000 y= 0.00000 included", metresColumns) +
                  "UTM1     2/1/99 5950049.0179 710049.93349 1211.33701 36.5 0.00124 0.00112 .00148\r\n"
                  "UTM1     1/1/99 5950049.0177 710049.93375 1211.33694 36.4 0.00123 0.00111 .00147\r\n" +
                  five + "NEG1     1/1/99 -1234567.988 -3456789.123  100.50000  0.0 0.00000 0.00000 .00000\r\n" + five);
    // In inches, from the stored -1234567.988: -48605038.89764 (a longer
    // text starts x on a new line, as for every such value).
    db.WriteList(folder_, dbDim3, {"", "NEG1"}, 1, nf, n, out_, {0, 0, 0, 0}, dbInches);
    // The converted z is 15 characters, which runs past column 29, so x moves to a new line just
    // as in the 99999.5 case.
    EXPECT_NE(listing().find(row({{1, "NEG1"}, {10, right("1/1/99", 6)}, {17, "-48605038.89764"}})), std::string::npos)
        << listing();
}
