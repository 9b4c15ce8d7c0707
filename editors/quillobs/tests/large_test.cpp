// A large generated network, as the benchmarks make it: opened, then saved
// without an edit, its input file changes in the DATE line alone, the
// first time (when the master is written) and with the master beside it.
#include "quillobsTestSupport.h"

#include "netgen.h"

#include <sstream>

using namespace qbtest;
using namespace quillobs;

namespace {

std::vector<std::string> linesOf(const std::string& bytes)
{
    std::vector<std::string> out;
    std::istringstream in(bytes);
    for (std::string l; std::getline(in, l);)
        out.push_back(!l.empty() && l.back() == '\r' ? l.substr(0, l.size() - 1) : l);
    return out;
}

// The lines of `after` that differ from `before` (both the same length).
std::vector<std::string> changed(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i])
            out.push_back(after[i]);
    return out;
}

} // namespace

TEST_F(QuillobsTest, ALargeGeneratedNetworkSavedWithoutAnEditChangesOnlyItsDate)
{
    // 909 stations, 9,091 points and some 54,000 sights: more records than
    // the old 16-bit lists held, in the generator's layout.
    netgen::Options o;
    o.shape = netgen::Shape::Line;
    o.targets = 10000;
    const netgen::Network net = netgen::generate(o);
    const std::string original = netgen::inputFileText(net, o);
    testsupport::writeBytes(native("LINE.INP"), original);
    const std::vector<std::string> before = linesOf(original);

    for (const char* first : {"Yes", ""}) {
        SCOPED_TRACE(*first ? "the master written on opening" : "opened with its master");
        frmquillobsState form;
        form.SaveDate = "01/02/2027";
        ui.script.clear();
        if (*first)
            ui.script.push_back(first);
        form.Form_Load(Folder + "LINE.INP");
        ASSERT_TRUE(form.loaded);
        EXPECT_EQ(form.lists.Stations.size(), net.stations.size());
        EXPECT_EQ(form.lists.Points.size(), net.targets.size());
        EXPECT_EQ(form.lists.Totals.size(), net.sightings.size());
        EXPECT_TRUE(exists("LINE.ORG"));

        if (!*first) {
            // Every station and point switched off by its Select header and
            // on again, the points with their observations, is the file as
            // it was.
            for (GridKind grid : {GridKind::Stations, GridKind::Points}) {
                const int n = form.Count(grid);
                form.DblClick(grid, 1, n, 2);
                if (grid == GridKind::Points)
                    ui.script = {"Yes"};
                form.DblClick(grid, 1, n, 2);
                EXPECT_TRUE(ui.script.empty());
            }
        }
        ui.script = {"Yes", "OK"};
        ASSERT_TRUE(form.cmdSave_Click());
        const std::vector<std::string> after = linesOf(read("LINE.INP"));
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(changed(before, after), std::vector<std::string>{"     DATE = 01/02/2027"});
    }
}
