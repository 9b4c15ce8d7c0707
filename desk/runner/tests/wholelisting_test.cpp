// A listing that is not one run's whole listing is refused by every export,
// naming it and why, before anything is asked or written: the listing the
// engine wrote, cut inside its final results (at the first, a middle and
// the last point) and closed after the cut, another run's listing after a
// whole one (two runs at once, a shared drive without working locks), a row
// of a station's block among the points. The whole listings of every kind
// of network and every method go out as ever.
#include "engineListing.h"
#include "listingFixture.h"

#include <cctype>

namespace {

using namespace enginelisting;

const desk::Export kExports[] = {desk::Export::Dbs, desk::Export::Xyz, desk::Export::Inu, desk::Export::Sta,
                                 desk::Export::Zemo};

// The lines of a text, each with its line end.
std::vector<std::string> rowsOf(const std::string& text)
{
    std::vector<std::string> rows;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        rows.push_back(text.substr(at, next - at));
        at = next;
    }
    return rows;
}

std::string body(const std::string& row)
{
    std::string b = row;
    while (!b.empty() && (b.back() == '\n' || b.back() == '\r'))
        b.pop_back();
    return b;
}

std::string join(const std::vector<std::string>& rows, size_t from, size_t to)
{
    std::string out;
    for (size_t i = from; i < to && i < rows.size(); ++i)
        out += rows[i];
    return out;
}

// Where the final results of an engine's listing lie: the row of each of
// their entries that carries values (a 3-D station's rotation row, else the
// coordinate row), stations first, as the listing writes them.
struct Table {
    std::vector<size_t> entries;
    size_t stationPosition = 0;   // a 3-D station's position row; 0 for none
};

Table tableOf(const std::vector<std::string>& rows, int dimension)
{
    Table t;
    size_t i = 0;
    while (i < rows.size() && body(rows[i]).rfind("Final results", 0) != 0)
        ++i;
    EXPECT_LT(i, rows.size()) << "no final results";
    i += 2;
    if (dimension == 3 && i < rows.size() && wordsOf(rows[i]).empty())
        ++i;
    while (i + 1 < rows.size() && body(rows[i + 1]).rfind("RxRyRz :", 0) == 0) {
        t.entries.push_back(i + 1);
        if (t.stationPosition == 0)
            t.stationPosition = i + 2;
        i += 3;
    }
    if (!t.entries.empty() && i < rows.size() && wordsOf(rows[i]).empty())
        ++i;
    for (; i < rows.size() && !wordsOf(rows[i]).empty(); ++i)
        t.entries.push_back(i);
    return t;
}

// The kinds the run's summary counts, as the refusal names them.
std::string counted(const Network& n)
{
    const size_t all = namesOf(n).size();
    return std::to_string(all) + (n.net == Net::Stations ? " stations and points" : " points");
}

class WholeListing : public EngineRun, public testing::WithParamInterface<Network> {
protected:
    fs::path out;
    void SetUp() override
    {
        EngineRun::SetUp();
        out = driveD / "OUT";
        fs::create_directories(out);
    }

    // The listing refused by the reader, with and without statistics, and
    // by every export, each naming it and why; no file is written. With
    // `deviationsOnly`, its coordinates are whole: the reading without
    // statistics takes them, and the exports that carry no standard
    // deviations or residual rows (.INU, .STA) are not asked.
    void refused(desk::TarnForm& form, const std::string& text, const std::string& why, const std::string& what,
                 bool deviationsOnly = false)
    {
        SCOPED_TRACE(what);
        spit(adjust / "NET.out", text);
        for (bool statistics : {true, false}) {
            desk::OutputResults r;
            std::string said;
            const bool whole = deviationsOnly && !statistics;
            EXPECT_EQ(desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "NET.OUT", r, statistics, &said), whole ? 1 : -3)
                << (statistics ? "with statistics" : "coordinates only");
            EXPECT_EQ(said, whole ? "" : why);
        }
        fs::remove_all(out);
        fs::create_directories(out);
        for (desk::Export e : kExports) {
            if (deviationsOnly && (e == desk::Export::Inu || e == desk::Export::Sta))
                continue;
            ui.shown.clear();
            ui.script = {"OK"};
            EXPECT_EQ(form.ExportFile(e), -1) << desk::ExportName(e);
            EXPECT_EQ(boxes(), std::vector<std::string>{"No Results|The listing D:\\SURV\\ADJUST\\NET.OUT is not "
                                                        "whole: " +
                                                        why + ".  Nothing was written."})
                << desk::ExportName(e);
            EXPECT_FALSE(form.exportEntry(e).checked) << desk::ExportName(e);
        }
        EXPECT_TRUE(fs::is_empty(out));
    }
};

// Each method that lists adjusted coordinates: with statistics, without,
// and the L1 run, which writes nothing after them.
TEST_P(WholeListing, ACutOrDoubledListingIsRefusedByEveryExport)
{
    const Network& n = GetParam();
    lay(n);
    desk::TarnForm form;
    form.Load();
    form.SetInput(input);
    for (int mode : {1, 0, -1}) {
        SCOPED_TRACE(std::string(n.what) + ", method " + std::to_string(mode));
        const std::string text = run(form, mode);
        ASSERT_FALSE(text.empty());
        // The whole listing reads to its end.
        desk::OutputResults r;
        ASSERT_EQ(desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "NET.OUT", r, true), 1);
        ASSERT_EQ(r.Stations.size() + r.Points.size(), namesOf(n).size());

        const std::vector<std::string> rows = rowsOf(text);
        ASSERT_GE(rows.size(), 2u);
        ASSERT_EQ(body(rows.back()), "  End of TARN Adjustment Output");
        const std::vector<std::string> engine(rows.begin(), rows.end() - 1);   // without the closing line
        const Table t = tableOf(engine, n.dimension);
        ASSERT_EQ(t.entries.size(), namesOf(n).size());
        const size_t middle = t.entries.size() / 2, last = t.entries.size() - 1;
        const std::string all = counted(n);
        const auto hold = [&](size_t whole) {
            return "its final results hold " + std::to_string(whole) + " of the " + all + " its summary counts";
        };
        // Cut inside an entry's row, and closed: halfway along it, and
        // inside its last value.
        for (const auto& [at, where] :
             {std::pair<size_t, const char*>{0, "first"}, {middle, "middle"}, {last, "last"}}) {
            const std::string row = body(engine[t.entries[at]]);
            for (size_t keep : {row.size() / 2, row.size() - 2}) {
                const std::string cut = join(engine, 0, t.entries[at]) + row.substr(0, keep);
                refused(form, listingfixture::closed(cut), hold(at),
                        std::string("cut in the ") + where + " entry's row, " + std::to_string(keep) +
                            " characters kept");
            }
        }
        // Closed after a whole middle point, and after a 3-D station's
        // rotations.
        refused(form, listingfixture::closed(join(engine, 0, t.entries[middle] + 1)), hold(middle + 1),
                "closed after the middle entry");
        if (t.stationPosition)
            refused(form, listingfixture::closed(join(engine, 0, t.stationPosition)), hold(0),
                    "closed before the first station's position");
        // A whole second listing after it, or after it cut short.
        refused(form, text + text, "it holds the lines of more than one run", "a whole listing twice");
        refused(form, join(engine, 0, t.entries[middle]) + text, "it holds the lines of more than one run",
                "a listing cut short, then a whole one");
        // A row of a station's block, or a point's values, among the points:
        // its first number would be a point's name.
        const size_t source = t.stationPosition ? t.stationPosition : t.entries[0];
        std::string stray = body(engine[source]);
        const size_t values = stray.find_first_of("0123456789-", stray.find(' '));
        stray = std::string(values, ' ') + stray.substr(values) + "\n";
        // A levelling row of one number is no row at all: the reading stops
        // there, after the points before it.
        refused(
            form,
            join(engine, 0, t.entries[middle]) + stray + join(engine, t.entries[middle], engine.size()) + rows.back(),
            n.dimension == 1 ? hold(middle) : "its final results hold lines beyond the " + all + " its summary counts",
            "a station's row among the points");
        spit(adjust / "NET.out", text);
    }
}

// A run with statistics lists a standard deviation for every station and
// point the summary counts: a listing cut inside that table and closed
// after the cut is refused by every export that reads it (.DBS, .XYZ and
// .TRG), rather than write the deviations it lost as zeros.
TEST_P(WholeListing, ACutInTheStandardDeviationsIsRefused)
{
    const Network& n = GetParam();
    lay(n);
    desk::TarnForm form;
    form.Load();
    form.SetInput(input);
    const std::string text = run(form, 1);
    ASSERT_FALSE(text.empty());
    const std::vector<std::string> rows = rowsOf(text);
    const std::vector<std::string> engine(rows.begin(), rows.end() - 1);
    // Each row's first line: 1-D a line a point, else a name line, its
    // ellipse line and an empty line.
    size_t heading = 0;
    while (heading < engine.size() && body(engine[heading]).rfind("Standard deviations", 0) != 0)
        ++heading;
    ASSERT_LT(heading, engine.size());
    const size_t step = n.dimension == 1 ? 1 : 3, first = heading + (n.dimension == 1 ? 1 : 3);
    const size_t all = namesOf(n).size(), middle = all / 2, last = all - 1;
    ASSERT_LT(first + step * last + (step - 1), engine.size());
    const auto hold = [&](size_t whole) {
        return "its standard deviations hold " + std::to_string(whole) + " of the " + counted(n) +
               " its summary counts";
    };
    // The row's last line (the ellipse's in 2-D and 3-D) cut halfway and
    // inside its last value.
    const auto lastLine = [&](size_t k) { return first + step * k + (n.dimension == 1 ? 0 : 1); };
    for (const auto& [at, where] : {std::pair<size_t, const char*>{0, "first"}, {middle, "middle"}, {last, "last"}}) {
        const std::string row = body(engine[lastLine(at)]);
        for (size_t keep : {row.size() / 2, row.size() - 2})
            refused(form, listingfixture::closed(join(engine, 0, lastLine(at)) + row.substr(0, keep)), hold(at),
                    std::string("cut in the ") + where + " row, " + std::to_string(keep) + " characters kept", true);
    }
    refused(form, listingfixture::closed(join(engine, 0, first + step * (middle + 1))), hold(middle + 1),
            "closed after the middle row", true);
}

INSTANTIATE_TEST_SUITE_P(EveryNetwork, WholeListing, testing::ValuesIn(kNetworks),
                         [](const testing::TestParamInfo<Network>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
