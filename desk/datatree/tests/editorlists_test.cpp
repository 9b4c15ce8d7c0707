// The list files as the list editors write them (the bytes their own tests
// check they write): what the main program's readers, which build the folder
// tree's choices and the calibration screens, make of them.
#include "TestTree.h"
#include "kalmor/listlines.h"

#include <memory>

using testsupport::choiceLine;
using testsupport::listEntry;

TEST_F(DataTreeTest, ChoicesAsTheEditorWritesThem)
{
    const std::string longText = "Twenty-five characters xy";
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> read;   // name|flag|text of each choice
    };
    const Case cases[] = {
        {{choiceLine("BRIDGE", '1', "Bridge survey"), choiceLine("DAM", '1', "Dam")},
         {"BRIDGE|1|Bridge survey", "DAM|1|Dam"}},
        // An inactive choice stays so; the main program shows the
        // description whole, as the editor keeps it.
        {{choiceLine("OLD", ' ', longText), choiceLine("NEW", '1', "New"), choiceLine("THIRD", '1', "")},
         {"OLD|0|" + longText, "NEW|1|New", "THIRD|1|"}},
    };
    for (const Case& c : cases) {
        put(native(gInitPath + "CHOICES.SYS"), crlf(c.lines));
        std::vector<ChoiceRec> back;
        ASSERT_EQ(ReadChoiceFile(back, gInitPath, "CHOICES.SYS"), static_cast<int>(c.read.size()));
        std::vector<std::string> read;
        for (size_t i = 1; i <= c.read.size(); ++i)
            read.push_back(back[i].Name + "|" + std::to_string(back[i].Flag) + "|" + back[i].Text);
        EXPECT_EQ(read, c.read);
    }
    EXPECT_EQ(errors(), 0u);
}

TEST_F(DataTreeTest, ListsAsTheEditorsWriteThem)
{
    std::vector<std::string> dam = {
        listEntry("DAM", "Dam"),   "", listEntry("NORTH", "North pier"), "", listEntry("TC2", "Total station"),
        listEntry("GSI", "Level"), ""};
    std::string damRead = "DAM|Dam\nlist 1: 1\nNORTH|North pier\nlist 2: 2\nTC2|Total station\nGSI|Level\nlist 3: 16\n";
    for (int j = 1; j <= 16; ++j) {
        dam.push_back(listEntry("SRV" + std::to_string(j), "Survey " + std::to_string(j)));
        damRead += "SRV" + std::to_string(j) + "|Survey " + std::to_string(j) + "\n";
    }
    std::vector<std::string> calib = {listEntry("CALIB", "Calibration Data"), "",
                                      listEntry("THEO", "TC2002 Calibration"), listEntry("LROD", "Level Rod Offsets"),
                                      ""};
    std::string calibRead =
        "CALIB|Calibration Data\nlist 1: 2\nTHEO|TC2002 Calibration\nLROD|Level Rod Offsets\nlist 2: 16\n";
    for (int n = 1; n <= 16; ++n) {
        calib.push_back(listEntry("CAL" + std::to_string(n), "Calibration " + std::to_string(n)));
        calibRead += "CAL" + std::to_string(n) + "|Calibration " + std::to_string(n) + "\n";
    }
    calibRead += "list 3: 0\n";

    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool calibration;   // read by the calibration screens, in two groups
        std::string read;
    };
    const Case cases[] = {
        // A location added to a survey's list.
        {"BRIDGE.STR",
         {listEntry("BRIDGE", "Bridge survey"), "", listEntry("PIER1", "Pier one"), listEntry("PIER2", "Pier two"), "",
          listEntry("TC2", "Total station"), "", listEntry("SRV1", "Survey 1")},
         false,
         "BRIDGE|Bridge survey\nlist 1: 2\nPIER1|Pier one\nPIER2|Pier two\nlist 2: 1\nTC2|Total station\n"
         "list 3: 1\nSRV1|Survey 1\n"},
        // Empty groups.
        {"DAM.STR",
         {listEntry("DAM", "Dam"), "", "", "", listEntry("SRV1", "Survey 1")},
         false,
         "DAM|Dam\nlist 1: 0\nlist 2: 0\nlist 3: 1\nSRV1|Survey 1\n"},
        // The defaults of a new list with one location typed.
        {"DAM.STR", dam, false, damRead},
        // The calibration list's defaults.
        {"CALIB.STR", calib, true, calibRead},
    };
    for (const Case& c : cases) {
        put(native(gInitPath + c.name), crlf(c.lines));
        auto lists = std::make_unique<StructureSlots>();
        if (c.calibration)
            ReadCalibStrFile(*lists, 1, gInitPath, c.name);
        else
            ReadStrFile(*lists, 1, gInitPath, c.name);
        EXPECT_EQ(dumpStructure((*lists)[1], 3), c.read) << c.name;
    }
    EXPECT_EQ(errors(), 0u);
}
