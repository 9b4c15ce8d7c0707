// The listing's headings as the engine writes them are found by the keys the
// runner's reader looks for, and only by them; each run method is found by
// its number.
#include "formats/listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// The lines of a heading as written, its printf fields filled.
std::vector<std::string> linesOf(const listing::Heading& h)
{
    // A count (the iterations, the degrees of freedom: "%d", "%7d") or a
    // figure (sigma a posteriori, the variance: "%14.6lf").
    char b[256];
    const std::string text = h.text;
    const size_t field = text.find('%');
    if (field != std::string::npos && text.find("lf", field) == std::string::npos)
        std::snprintf(b, sizeof b, h.text, 3);
    else
        std::snprintf(b, sizeof b, h.text, 1.02);
    std::vector<std::string> lines;
    std::string line;
    for (const char* c = b; *c; ++c) {
        if (*c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += *c;
        }
    }
    return lines;
}

struct Case {
    const listing::Heading* heading;
    const char* line;   // the line it writes, as the reader sees it
};

} // namespace

TEST(ListingHeadings, EachWrittenHeadingIsFoundByItsKey)
{
    // Written by hand: a change of a heading's wording shows here.
    const Case cases[] = {
        {&listing::kSummary, "Summary"},
        {&listing::kInstrumentCount, "number of instruments                3"},
        {&listing::kPointCount, "number of points                     3"},
        {&listing::kFinalResults, "Final results"},
        {&listing::kFinalResultsAfter, "Final results after 3 iterations"},
        {&listing::kStandardDeviations, "Standard deviations (sigma a posteriori    1.020)"},
        {&listing::kPointEllipse, "Standard point confidence ellipse"},
        {&listing::kDistanceResiduals, "distance residuals"},
        {&listing::kHeightDifferencePlain, "height difference residuals"},
        {&listing::kHeightDifferenceResiduals, "height differences residuals"},
        {&listing::kHorizontalPlain, "horizontal direction residuals"},
        {&listing::kHorizontalResiduals, "horizontal direction residuals"},
        {&listing::kVerticalPlain, "vertical angle residuals"},
        {&listing::kVerticalResiduals, "vertical direction residuals"},
        {&listing::kOneTailedPass, "Pass the one-tailed test on the estimated variance factor"},
        {&listing::kOneTailedFail, "Fail the one-tailed test on the estimated variance factor"},
        {&listing::kTwoTailedPass, "Pass the two-tailed test on the estimated variance factor"},
        {&listing::kTwoTailedFail, "Fail the two-tailed test on the estimated variance factor"},
        {&listing::kSigmaAposteriori, "sig a posteriori  =      1.020000"},
        {&listing::kNoDegreeOfFreedom, "variances: no degree of freedom -> no use of statistics"},
    };
    for (const Case& c : cases) {
        int found = 0;
        for (const std::string& line : linesOf(*c.heading)) {
            if (!line.empty()) {
                EXPECT_EQ(line, c.line);
            }
            found += c.heading->begins(line);
        }
        EXPECT_EQ(found, 1) << c.line;
        EXPECT_TRUE(listing::keyed(*c.heading)) << c.line;
    }
}

TEST(ListingHeadings, OnlyTheKeyFindsAHeading)
{
    struct Miss {
        const listing::Heading* heading;
        const char* line;
    };
    const Miss misses[] = {
        {&listing::kFinalResults, ""},
        {&listing::kFinalResults, "Final result"},
        {&listing::kFinalResults, " Final results"},
        {&listing::kFinalResults, "FINAL RESULTS"},
        {&listing::kPointEllipse, "Standard deviations (sigma a posteriori    1.020)"},
        {&listing::kHeightDifferenceResiduals, "height difference residuals"},
        {&listing::kHeightDifferencePlain, "height differences residuals"},
        {&listing::kVerticalPlain, "vertical direction residuals"},
        // The connection's count is no count of the network's points.
        {&listing::kPointCount, "number of primary points             3"},
        {&listing::kSummary, " Summary"},
        // Lists the reader does not read back have no key.
        {&listing::kAzimuthResiduals, "azimuth residuals"},
        {&listing::kAzimuthResiduals, ""},
        {&listing::kPhotoResiduals, "photo coordinates residuals in pixels"},
    };
    for (const Miss& m : misses)
        EXPECT_FALSE(m.heading->begins(m.line)) << m.line;
    // A key shorter than the line takes other endings of it.
    EXPECT_TRUE(listing::kHorizontalResiduals.begins("horizontal direction residuals (older)"));
    EXPECT_TRUE(listing::kHeightDifferenceResiduals.begins("height differences"));
}

// The variance lines the reader does not look for, as written, their
// fields filled.
TEST(ListingHeadings, TheUnkeyedVarianceLines)
{
    const std::pair<const listing::Heading*, const char*> lines[] = {
        {&listing::kDegreesOfFreedom, "degree of freedom =      3"},
        {&listing::kVariance, "variance          =      1.020000"},
        {&listing::kSigmaApriori, "sig a priori      =      1.020000"},
    };
    for (const auto& [heading, line] : lines) {
        EXPECT_EQ(linesOf(*heading), std::vector<std::string>{line});
        EXPECT_TRUE(heading->key.empty()) << line;
        EXPECT_FALSE(heading->begins(line)) << line;
    }
}

// A one-tailed test's line by its words after the verdict, whatever the
// verdict; no other line.
TEST(ListingHeadings, TheOneTailedTestsWords)
{
    for (const char* line : {"Pass the one-tailed test on the estimated variance factor",
                             "Fail the one-tailed test on the estimated variance factor", "xxxx the one-tailed",
                             "Pass the one-tailedness"})
        EXPECT_TRUE(listing::hasOneTailedWords(line)) << line;
    for (const char* line : {"Pass the two-tailed test on the estimated variance factor", "Pass the one-taile", "",
                             "Pass", "Passthe one-tailed test", "P1   the one", "the one-tailed test"})
        EXPECT_FALSE(listing::hasOneTailedWords(line)) << line;
}

// Sigma a posteriori stands apart from the words before it however large it
// grows; below 10000 the line is laid out as it always was.
TEST(ListingHeadings, SigmaAposterioriNeverJoinsTheWords)
{
    const std::pair<const listing::Heading*, const char*> headings[] = {
        {&listing::kStandardDeviations, "Standard deviations (sigma a posteriori"},
        {&listing::kRelativeEllipse, "Relative Standard ellipse (sigma a posteriori"},
    };
    const std::pair<double, const char*> sigmas[] = {
        {1.02, "    1.020"},           {9999.999, " 9999.999"},   {10000.0, " 10000.000"},
        {6043504.741, " 6043504.741"}, {-12345.5, " -12345.500"}, {1e12, " 1000000000000.000"},
    };
    for (const auto& [heading, words] : headings) {
        for (const auto& [s, figure] : sigmas) {
            char b[256];
            std::snprintf(b, sizeof b, heading->text, s);
            EXPECT_EQ(std::string(b), "\n" + std::string(words) + figure + ")\n") << words << ' ' << s;
        }
    }
}

TEST(ListingHeadings, EachReadSectionHasItsTable)
{
    std::set<listing::ResidualList> lists;
    for (const listing::ResidualSection& s : listing::kResidualSections) {
        EXPECT_FALSE(s.heading->key.empty());
        lists.insert(s.list);
    }
    EXPECT_EQ(lists.size(), 4u);
}

TEST(ListingHeadings, TheClosingLine)
{
    EXPECT_STREQ(listing::kListingEnd, "  End of TARN Adjustment Output");
}

TEST(RunMethods, EachIsFoundByItsNumber)
{
    struct Expect {
        int mode;
        listing::runmode run;
        listing::Solver solver;
        const char* label;
    };
    const Expect expected[] = {
        {0, listing::run_solution, listing::Solver::L2, "tarnL2sol"},
        {1, listing::run_statistics, listing::Solver::L2, "tarnL2tot"},
        {-2, listing::run_propagation, listing::Solver::L2, "tarnL2err"},
        {-1, listing::run_l1, listing::Solver::L1, "tarnL1"},
        {7, listing::run_statistics, listing::Solver::Jordan, "jordan tot"},
        {8, listing::run_propagation, listing::Solver::Jordan, "jordan err"},
    };
    for (const Expect& e : expected) {
        const listing::RunMethod* m = listing::findRunMethod(e.mode);
        ASSERT_NE(m, nullptr) << e.mode;
        EXPECT_EQ(m->run, e.run) << e.mode;
        EXPECT_EQ(m->solver, e.solver) << e.mode;
        EXPECT_STREQ(m->label, e.label);
    }
    EXPECT_EQ(std::size(listing::kRunMethods), std::size(expected));
    for (int unknown : {2, -3, 6, 9, 100})
        EXPECT_EQ(listing::findRunMethod(unknown), nullptr) << unknown;
    // The run mode numbers a project stores.
    EXPECT_EQ(static_cast<int>(listing::run_solution), 0);
    EXPECT_EQ(static_cast<int>(listing::run_statistics), 1);
    EXPECT_EQ(static_cast<int>(listing::run_l1), -1);
    EXPECT_EQ(static_cast<int>(listing::run_propagation), -2);
}

// What the driver says of a run of each method, and of a number of none.
TEST(RunMethods, TheDriversWordsOnThem)
{
    EXPECT_EQ(listing::verdict(*listing::findRunMethod(1), true), "tarnL2tot finished");
    EXPECT_EQ(listing::verdict(*listing::findRunMethod(8), false), "jordan err failed");
    EXPECT_EQ(listing::verdict(*listing::findRunMethod(-1), false), "tarnL1 failed");
    EXPECT_EQ(listing::validChoices(), "Valid choices are -2,-1,0,1,7,8");
}

TEST(RunMethods, TheRunnerOffersFourInItsOrder)
{
    std::vector<std::string> offered;
    for (const listing::RunMethod& m : listing::kRunMethods)
        if (m.text)
            offered.push_back(m.text);
    EXPECT_EQ(offered, (std::vector<std::string>{"(0) - Compact w/ No inversion", "(1) - Compact w/ Inversion",
                                                 "(-1) - L1 Norm/Simplex", "(7) - Jordan w/ Inversion"}));
}
