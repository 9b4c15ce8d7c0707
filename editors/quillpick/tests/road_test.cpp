// As a user does it: the real quillpick program adds a location to a
// choice's list with its keys and clicks from a script. What the main
// program's readers make of the bytes it writes is the data tree's test
// (editorlists_test.cpp there).
#include "../../quillpick/tests/listsTestSupport.h"

using namespace liststest;

namespace {

class Road : public ListsTest {};

TEST_F(Road, ConfigureAddsALocationToAChoicesList)
{
    write("CHOICES.SYS", {"BRIDGE   1 Bridge survey"});
    write("BRIDGE.STR", {"BRIDGE   Bridge survey", "", "PIER1    Pier one", "", "TC2      Total station", "",
                         "SRV1     Survey 1"});
    const auto shown = runProgram("quillpick", {},
                                  {"click cmdOK",   // the choices as they are
                                   "focus flxString0", "select flxString0 2 1", "type pier2", "key Return",
                                   "select flxString0 2 2", "type Pier two", "key Return", "click cmdOK"});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(read("BRIDGE.STR"), crlf({"BRIDGE   Bridge survey", "", "PIER1    Pier one", "PIER2    Pier two", "",
                                        "TC2      Total station", "", "SRV1     Survey 1"}));
}

TEST_F(Road, BackReopensTheChoiceDialogAndCancelEnds)
{
    write("CHOICES.SYS", {"BRIDGE   1 Bridge survey"});
    runProgram("quillpick", {}, {"click cmdOK", "click cmdBack", "select flxChoice 1 2", "type Bridges",
                                 "key Return", "click cmdCancel"});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read("CHOICES.SYS"), crlf({"BRIDGE   1 Bridge survey"}));
    EXPECT_FALSE(exists("BRIDGE.STR"));
}

} // namespace
