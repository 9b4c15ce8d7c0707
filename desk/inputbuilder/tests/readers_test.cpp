// The input types and weights of kd_input.ini, the observation sets sized
// from them and the standard deviations worked out from the weights.
#include "builderFixture.h"

#include <cmath>

using namespace buildertest;
using desk::InputTypeRec;

namespace {

// The sections with no entries, for the lines a test leaves out.
std::vector<std::string> none(std::initializer_list<const char*> sections)
{
    // Each named section becomes its header line followed by Number=0, so the file still has that
    // section but no entries in it.
    std::vector<std::string> lines;
    for (const char* s : sections) {
        lines.push_back(std::string("[") + s + "]");
        lines.push_back("Number=0");
    }
    return lines;
}

// The fixture for the kd_input.ini readers: write puts a test's own lines first, then the sections
// it leaves empty, and stores them as kd_input.ini in the windows folder.
class Readers : public BuilderTest {
protected:
    void write(std::vector<std::string> lines, std::initializer_list<const char*> empty)
    {
        // The empty sections come after the test's lines, so the sections a test writes out keep
        // their place at the head of the file.
        for (const auto& l : none(empty))
            lines.push_back(l);
        std::string text;
        for (const auto& l : lines)
            text += l + "\r\n";
        spit(windows / "kd_input.ini", text);
    }
};

TEST_F(Readers, TypesFollowTheSectionOrderAndNumberTheirEntries)
{
    write({"[Tracker]", "Number=2", "Name1=T one", "Icon1=t1.png", "Location1=TRACKER", "Name2=T two",
           "[Angle]", "Number=1", "Name1=Theo", "Location1=DIRECT"},
          {"Total", "Height", "Distance", "Gyro", "Offset"});
    // The list is one-based: it starts with one record at index 0, and the reader appends after
    // it, so three entries leave size 4 while the reader returns 3.
    std::vector<InputTypeRec> types(1);
    ASSERT_EQ(desk::ReadIniInputTypes(types), 3u);
    ASSERT_EQ(types.size(), 4u);
    // Entries are numbered within their section, so Angle starts again at 1 after Tracker's 1 and
    // 2.
    const std::pair<std::string, int16_t> expected[] = {{"Tracker", 1}, {"Tracker", 2}, {"Angle", 1}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(types[i + 1].Section, expected[i].first);
        EXPECT_EQ(types[i + 1].Entry, expected[i].second);
    }
    EXPECT_EQ(types[1].Name, "T one");
    EXPECT_EQ(types[1].Icon, "t1.png");
    EXPECT_EQ(types[3].Location, "DIRECT");

    // No entry anywhere: the list stays as it was.
    write({}, {"Tracker", "Total", "Height", "Angle", "Distance", "Gyro", "Offset"});
    EXPECT_EQ(desk::ReadIniInputTypes(types), 0u);
    EXPECT_EQ(types.size(), 4u);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Readers, EntryTenReadsItsOwnKeysAndGyroHasNoWeights)
{
    std::vector<std::string> lines = {"[Tracker]", "Number=10"};
    // Entry n gets the value "0." + n for each key, so entry 2 reads 0.2 and entry 10 reads
    // "0.10", which is 0.1.
    for (int i = 1; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        for (const char* k : {"HAngle", "ZAngle", "SDist", "LHAngle", "LZAngle"})
            lines.push_back(k + n + "=0." + n);
        lines.push_back("LinAngle" + n + "=0");
        lines.push_back("Name" + n + "=Tracker " + n);
    }
    // Gyro and Offset are read although they have no weight keys, so they become types 11 and 12
    // after the ten Tracker entries.
    lines.insert(lines.end(), {"[Gyro]", "Number=1", "Name1=North", "[Offset]", "Number=1", "Name1=Plumb"});
    write(lines, {"Total", "Height", "Angle", "Distance"});
    std::vector<InputTypeRec> types(1);
    ASSERT_EQ(desk::ReadIniInputTypes(types), 12u);
    EXPECT_EQ(types[10].Name, "Tracker 10");
    EXPECT_EQ(types[11].Section, "Gyro");
    EXPECT_EQ(types[12].Section, "Offset");

    desk::WeightsTable w;
    w.HeightWeights = {0, 7.5};   // a section whose Number is 0 keeps its array
    const desk::WeightsRead r = desk::ReadIniWeights(w);
    EXPECT_TRUE(r.ok);
    // One-based as well: index 0 plus ten Tracker entries.
    ASSERT_EQ(w.TrackerWeights.size(), 11u);
    EXPECT_DOUBLE_EQ(w.TrackerWeights[10].HAngle, 0.10);
    EXPECT_DOUBLE_EQ(w.TrackerWeights[1].LZAngle, 0.1);
    // Height has Number=0, so the array set up before the read stays as it was, with two elements
    // and 7.5 at index 1.
    EXPECT_EQ(w.HeightWeights.size(), 2u);
    EXPECT_DOUBLE_EQ(w.HeightWeights[1], 7.5);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Readers, AMissingOrBadValueEndsTheReadNamingItsKey)
{
    struct Case {
        std::string distanceLines, key;
    };
    const Case cases[] = {
        {"SDist1=0.002", "HDist1"},                 // nothing uses HDist, but it must be there
        {"SDist1=abc\r\nHDist1=0.1", "SDist1"},
    };
    for (const Case& c : cases) {
        // Height entry 1 and Distance entry 2 are complete, so each case fails only at Distance
        // entry 1, on the key that case names.
        spit(windows / "kd_input.ini", "[Tracker]\r\nNumber=0\r\n[Total]\r\nNumber=0\r\n[Height]\r\nNumber=1\r\n"
                                       "HDiff1=0.0001\r\n[Angle]\r\nNumber=0\r\n[Distance]\r\nNumber=2\r\n" +
                                           c.distanceLines + "\r\nSDist2=0.5\r\nHDist2=0.5\r\n[Gyro]\r\nNumber=0\r\n"
                                                             "[Offset]\r\nNumber=0\r\n");
        ui.shown.clear();
        // The script answers the one message box the failed read shows.
        ui.script = {"OK"};
        desk::WeightsTable w;
        const desk::WeightsRead r = desk::ReadIniWeights(w);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.section, "Distance");
        EXPECT_EQ(r.key, c.key);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "Program Error");
        EXPECT_NE(ui.shown[0].text.find(c.key), std::string::npos) << ui.shown[0].text;
        // The read stops at the first failure, so values after it stay 0; the check of
        // DistanceWeights[2] also needs that array already sized from Number=2.
        EXPECT_DOUBLE_EQ(w.HeightWeights[1], 0.0001);   // read before the failure
        EXPECT_DOUBLE_EQ(w.DistanceWeights[2].SDist, 0);   // after it: unread
    }
}

// atan by its series, independent of the library's.
double seriesAtan(double x)
{
    // The series x - x^3/3 + x^5/5 - ..., with 20 terms; it converges only for |x| <= 1, and at x
    // = 0.00002 everything after the second term is below 1e-23.
    double sum = 0, term = x;
    for (int k = 0; k < 20; ++k, term *= -x * x)
        sum += term / (2 * k + 1);
    return sum;
}

TEST_F(Readers, LinearErrorsBecomeAngleSigmasOnlyWithLinAngleOne)
{
    // 0.0005 m at 25 m: atan(0.00002) = 0.00002 - 0.00002^3 / 3 = 1.99999999999946667e-5
    // rad, times 200 / 3.141592654 = 0.0012732395 gon.
    const double byHand = (0.00002 - 0.00002 * 0.00002 * 0.00002 / 3) * 200 / 3.141592654;
    EXPECT_NEAR(byHand, 0.0012732395, 5e-11);
    EXPECT_NEAR(seriesAtan(0.00002) * 200 / 3.141592654, byHand, 1e-15);

    desk::TrackerWeightRec t;
    t.HAngle = 0.0003;
    t.ZAngle = 0.0004;
    t.SDist = 0.00002;
    t.LHAngle = 0.0005;
    t.LZAngle = 0.001;
    t.LinAngle = 1;
    // Each joined by the rounding of the results' fifth decimal, a sigma of
    // 1e-5 / sqrt 12 gon.
    desk::Sigmas s = desk::ObservationSigmas(t, 25);
    // LinAngle 1 ignores HAngle 0.0003: LHAngle 0.0005 m at 25 m gives 0.0012732395 gon, combined
    // in quadrature with the rounding variance (1e-5)^2 / 12.
    EXPECT_NEAR(s.hAngle, std::sqrt(0.0012732395 * 0.0012732395 + 1e-10 / 12), 5e-11);
    // LZAngle 0.001 m at 25 m is atan(0.00004), converted to gon the same way.
    const double z = seriesAtan(0.001 / 25) * 200 / 3.141592654;
    EXPECT_NEAR(s.zAngle, std::sqrt(z * z + 1e-10 / 12), 1e-15);
    EXPECT_DOUBLE_EQ(s.sDist, 0.00002);
    // AngleSigma alone adds no rounding term: atan(0.0001) * 200 / 3.141592654 is 0.0063661977
    // gon.
    EXPECT_NEAR(desk::AngleSigma(0.001, 10), 0.0063661977, 5e-11);

    // Only LinAngle 1 switches to the linear errors; with 0 or 2 the angle weights are used as
    // they stand, with no rounding term.
    for (int16_t lin : {0, 2}) {
        t.LinAngle = lin;
        s = desk::ObservationSigmas(t, 25);
        EXPECT_DOUBLE_EQ(s.hAngle, 0.0003) << lin;
        EXPECT_DOUBLE_EQ(s.zAngle, 0.0004) << lin;
    }
    // A zero distance cannot carry a linear error: the angle gets no weight.
    t.LinAngle = 1;
    // With LinAngle 1 and a distance of 0, the horizontal angle sigma is 100 gon.
    EXPECT_DOUBLE_EQ(desk::ObservationSigmas(t, 0).hAngle, 100.0);
}

TEST_F(Readers, ObservationSetsAreSizedFromTheNumbersAndTakeNewWeights)
{
    write({"[Tracker]", "Number=3", "[Gyro]", "Number=2", "[Offset]", "Number=4"},
          {"Total", "Height", "Angle", "Distance"});
    desk::ObservationSets sets;
    // Three Height sets, one of them holding a count, put in place before the sizing.
    sets.HeightObs.resize(3);
    sets.HeightObs[2].Count = 5;
    desk::InitObsArrays(sets);
    // Tracker's Number=3 gives four sets (index 0 unused), each with Count 0.
    ASSERT_EQ(sets.TrackerObs.size(), 4u);
    for (size_t i = 1; i <= 3; ++i)
        EXPECT_EQ(sets.TrackerObs[i].Count, 0u);
    EXPECT_EQ(sets.HeightObs.size(), 3u);   // Number 0 keeps the sets
    EXPECT_EQ(sets.HeightObs[2].Count, 5u);

    // Gathered observations take the weights of their entry.
    sets.TrackerObs[2].Obs.resize(2);
    // The observations are one-based too; a slope distance of 25 m is what turns the linear error
    // into an angle sigma.
    sets.TrackerObs[2].Obs[1].SDist = 25;
    sets.TrackerObs[2].Count = 1;
    std::vector<InputTypeRec> types(1);
    types.push_back({"Tracker", "T2", "", "", 2});
    desk::WeightsTable w;
    w.TrackerWeights.resize(3);
    w.TrackerWeights[2].LHAngle = 0.0005;
    w.TrackerWeights[2].SDist = 0.01;
    w.TrackerWeights[2].LinAngle = 1;
    desk::ApplyWeights(sets, types, 1, w);
    // The same numbers as the hand-worked case above: LHAngle 0.0005 m at 25 m, plus the rounding
    // term; SDistSigma is the weight's SDist as it stands.
    EXPECT_NEAR(sets.TrackerObs[2].Obs[1].HAngleSigma, std::sqrt(0.0012732395 * 0.0012732395 + 1e-10 / 12), 5e-11);
    EXPECT_DOUBLE_EQ(sets.TrackerObs[2].Obs[1].SDistSigma, 0.01);
}

} // namespace
