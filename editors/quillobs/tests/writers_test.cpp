// The input and master files the editor writes, byte for byte as it wrote
// them before its lines were laid out through the input-file layouts: the
// adjustment and the other editors parse them.
#include "quillobsTestSupport.h"

#include <fstream>

using namespace qbtest;
using namespace quillobs;

namespace {

std::vector<std::string> golden(const std::string& name)
{
    std::ifstream in(std::string(KALMOR_TEST_DATA) + "/" + name, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class Writers : public QuillobsTest {
protected:
    frmquillobsState form;
};

} // namespace

TEST_F(Writers, InputAndMasterFilesAsTheyAlwaysWereWritten)
{
    network();
    form.Form_Load(Folder + "NET.INP");
    ASSERT_TRUE(form.loaded);
    const auto& l = form.lists;
    EXPECT_EQ(MasterFileLines("Net", "Epoch 1", l, "01/02/2027"), golden("master.ORG"));
    EXPECT_EQ(InputFileLines("Net", "Epoch 1", l, form.kept, "01/02/2027"), golden("all-on.INP"));

    // Station C and point Q off (and with them what they observe), the
    // first tracker's zenith angle and the total-station direction off.
    form.DblClick(GridKind::Stations, 3, 3, 2);
    form.DblClick(GridKind::Points, 2, 2, 2);
    form.DblClick(GridKind::Tracker, 1, 1, 6);
    form.DblClick(GridKind::Total, 1, 1, 3);
    ASSERT_TRUE(ui.shown.empty());
    EXPECT_EQ(InputFileLines("Net", "Epoch 1", l, form.kept, "01/02/2027"), golden("some-off.INP"));
    EXPECT_EQ(MasterFileLines("Net", "Epoch 1", l, "01/02/2027"), golden("master.ORG"));
}
