// The builder's tree, its user database keys, the start folder of the
// folder choosers and the date check of reduced-data folders.
#include "builderFixture.h"

#include <functional>

using namespace buildertest;
using desk::UserDbEntry;

namespace {

// The last field, split off by blanks, a tab or a comma, is the tick; the path is the trimmed text
// before it, so a comma or a blank inside the path stays. In these cases only "1" ticks, while
// "0", "2" and "yes" all parse unticked. A value with no second field, or a blank one, is refused.
TEST(UserDbValue, PathIsTheTextBeforeTheLastFieldAsWritten)
{
    struct Case {
        std::string value;
        bool parsed;
        std::string path;
        bool ticked;
    };
    const Case cases[] = {
        {"D:\\DB\\points.bdd 1", true, "D:\\DB\\points.bdd", true},
        {"  D:\\My Data\\Site A.BDD   0 ", true, "D:\\My Data\\Site A.BDD", false},
        {"D:\\A,B\\X.DBS, 1", true, "D:\\A,B\\X.DBS", true},
        {"D:\\X.BDD\t2", true, "D:\\X.BDD", false},
        {"D:\\X.BDD yes", true, "D:\\X.BDD", false},
        {"D:\\X.BDD", false, "", false},
        {" ", false, "", false},
    };
    for (const Case& c : cases) {
        UserDbEntry e;
        EXPECT_EQ(desk::ParseUserDbValue(c.value, e), c.parsed) << c.value;
        // On a refused value nothing is said of the entry, so only parsed cases check it.
        if (c.parsed) {
            EXPECT_EQ(e.path, c.path) << c.value;
            EXPECT_EQ(e.ticked, c.ticked) << c.value;
        }
    }
}

TEST(StartFolder, TheSecondToLastPartItselfIsReplaced)
{
    // "D:\A\B\C\D\" has five parts, and the second to last, C, becomes ADJUST. A path of four
    // parts comes back as given, and the match is by whole part, never inside one.
    const std::pair<std::string, std::string> cases[] = {
        {"D:\\A\\B\\C\\D\\", "D:\\A\\B\\ADJUST\\D\\"},
        {"D:\\A\\B\\ADJUST\\D\\", "D:\\A\\B\\ADJUST\\D\\"},       // already holds the word
        {"D:\\A\\B\\C\\", "D:\\A\\B\\C\\"},                       // four parts
        {"D:\\LOC\\CAL\\C\\E\\", "D:\\LOC\\CAL\\ADJUST\\E\\"},    // C inside LOC is not the part
        {"D:\\K\\BRIDGE\\NORTH\\DIRECT\\SRV001\\", "D:\\K\\BRIDGE\\NORTH\\ADJUST\\SRV001\\"},
    };
    for (const auto& [start, expected] : cases)
        EXPECT_EQ(desk::StartFolderFor(start, "ADJUST"), expected) << start;
}

// Type names, folders and the tree's own name share one set of keys. A second use of any of them
// throws ErrKeyAlreadyUsed, and a folder for a type not added throws too.
TEST(InputTreeKeys, KeysAreUniqueOverTheTreeAndListsFollowTheTypes)
{
    desk::InputTree tree;
    tree.addType("Theo");
    tree.addType("Tracker");
    tree.addFolder("Tracker", "D:\\T\\1\\");
    tree.addFolder("Theo", "D:\\A\\1\\");
    tree.addFolder("Theo", "D:\\A\\2\\");
    for (const auto& [type, key] : std::vector<std::pair<std::string, std::string>>{
             {"Tracker", "D:\\A\\1\\"}, {"Theo", "Tracker"}, {"Theo", "Data Types"}}) {
        try {
            tree.addFolder(type, key);
            // Reached only when addFolder did not throw.
            ADD_FAILURE() << key;
        } catch (const plat::RtError& e) {
            EXPECT_EQ(e.number(), plat::ErrKeyAlreadyUsed);
        }
    }
    EXPECT_THROW(tree.addFolder("Levels", "D:\\L\\"), plat::RtError);

    // Lists are one-based: slot 0 stays empty, and the entries from 1 map each input type to a
    // tree type.
    std::vector<desk::InputTypeRec> types(1);
    types.push_back({"Angle", "Theo", "", "", 1});
    types.push_back({"Tracker", "Tracker", "", "", 1});
    std::vector<std::string> names, folders;
    // Folders follow the order of the type list, not the order they were added. Theo's two folders
    // come first, then Tracker's one, even though Tracker's folder was added first: 2 + 1 = 3.
    ASSERT_EQ(desk::ListTreeFolders(tree, 2, types, names, folders), 3u);
    EXPECT_EQ(names[1], "Theo");
    EXPECT_EQ(folders[2], "D:\\A\\2\\");
    EXPECT_EQ(folders[3], "D:\\T\\1\\");
    // The count argument walks only the first types of the list. With 1, only Theo's two folders
    // are listed.
    EXPECT_EQ(desk::ListTreeFolders(tree, 1, types, names, folders), 2u);
    // Clearing drops the folders of the listed types but keeps the types themselves in the tree.
    desk::ClearTreeFolders(tree, 2, types);
    EXPECT_EQ(desk::ListTreeFolders(tree, 2, types, names, folders), 0u);
    EXPECT_EQ(tree.types().size(), 2u);
}

class DateCheck : public BuilderTest {};

// -1 when no result names are found for the extension, 0 when none of the named results exist, and
// 3 when results exist but no data file does. 1 when the result is at least as new as every data
// file, with the same second counting as not newer. 2 when a data file is newer; the extension is
// matched in any case, so "B.dir" counts.
TEST_F(DateCheck, CodesFollowTheResultAndDataFileTimes)
{
    spit(windows / "kd_datatype.ini",
         "[DIRECT]\r\nExtension=DIR\r\nONE_Reduce=prog.exe\r\n[File Types]\r\n"
         "DIR_Reduce=boilarc.exe REDIR.RES ZENITH.RES\r\n");
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> files;   // name, seconds
        std::string ext;
        int code;
    };
    // Only the first named result that exists is dated. In "first name wins", REDIR.RES at 100 is
    // compared although ZENITH.RES at 300 would be newer than A.DIR at 200.
    const Case cases[] = {
        {"no key", {{"REDIR.RES", 10}, {"A.DIR", 5}}, "XYZ", -1},
        {"one word", {{"REDIR.RES", 10}, {"A.ONE", 5}}, "ONE", -1},
        {"no results", {{"A.DIR", 5}}, "DIR", 0},
        {"unnamed results", {{"OTHER.RES", 10}, {"A.DIR", 5}}, "DIR", 0},
        {"no data", {{"REDIR.RES", 10}}, "DIR", 3},
        {"same second", {{"REDIR.RES", 100}, {"A.DIR", 50}, {"B.DIR", 100}}, "DIR", 1},
        {"newer data", {{"REDIR.RES", 100}, {"A.DIR", 50}, {"B.dir", 101}}, "DIR", 2},
        {"second name", {{"ZENITH.RES", 200}, {"A.DIR", 150}}, "DIR", 1},
        {"first name wins", {{"REDIR.RES", 100}, {"ZENITH.RES", 300}, {"A.DIR", 200}}, "DIR", 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own folder, so files left by earlier cases never mix in.
        const std::string rel = "K/DIRECT/SRV" + std::to_string(++n);
        const std::string folder = folderD(rel);
        for (const auto& [name, seconds] : c.files)
            stamped(rel + "/" + name, seconds);
        EXPECT_EQ(desk::CheckResDates(folder, "DIRECT", c.ext), c.code) << c.name;
    }
}

class UserDbList : public BuilderTest {};

TEST_F(UserDbList, TheListRoundTripsThroughTheScreen)
{
    spit(native("DB/My Points.bdd"), "");
    spit(native("DB/b.dbs"), "");
    WriteINI("kd_input.ini", "User Database", "Names1", "D:\\DB\\My Points.bdd 1");
    WriteINI("kd_input.ini", "User Database", "Names2", "D:\\DB\\gone.bdd 1");
    WriteINI("kd_input.ini", "User Database", "Names3", "D:\\DB\\b.dbs 0");

    desk::InputForm form;
    form.Load();
    ASSERT_TRUE(form.loaded);
    // Load shows only entries whose files exist, so gone.bdd is held back from the screen.
    ASSERT_EQ(form.userDbFiles.size(), 2u);
    EXPECT_EQ(form.userDbFiles[0].path, "D:\\DB\\My Points.bdd");
    EXPECT_TRUE(form.userDbFiles[0].ticked);
    EXPECT_EQ(form.userDbFiles[1].path, "D:\\DB\\b.dbs");
    EXPECT_FALSE(form.userDbFiles[1].ticked);
    // The list stays disabled until "User Defined", index 0 of the coordinate folders, is ticked.
    EXPECT_FALSE(form.userDbEnabled);

    // Ticking "User Defined" enables the list; the home button writes it,
    // the entry whose file is away kept in its place.
    form.CheckCoordDirectory(0, true);
    EXPECT_TRUE(form.userDbEnabled);
    form.userDbFiles[1].ticked = true;
    form.Home();
    EXPECT_EQ(ReadINI("kd_input.ini", "User Database", "Names1"), "D:\\DB\\My Points.bdd 1");
    EXPECT_EQ(ReadINI("kd_input.ini", "User Database", "Names2"), "D:\\DB\\gone.bdd 1");
    EXPECT_EQ(ReadINI("kd_input.ini", "User Database", "Names3"), "D:\\DB\\b.dbs 1");
    EXPECT_EQ(plat::trim(ReadINI("kd_input.ini", "User Database", "Names4")), "");
    const auto again = desk::ReadUserDbList();
    // Reading the stored list gives every entry, including the one whose file is away.
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0].path, "D:\\DB\\My Points.bdd");

    // Browse: a file already listed is refused, a new one added unticked.
    spit(native("DB/c.txt"), "");
    // The first Browse picks a listed file and answers its box with OK. The second picks c.txt,
    // which is added unticked and written straight away as Names4.
    ui.script = {"D:\\DB\\b.dbs", "OK", "D:\\DB\\c.txt"};
    form.Browse();
    EXPECT_EQ(ui.count("msgbox", "Name D:\\DB\\b.dbs has already been selected!"), 1u);
    form.Browse();
    ASSERT_EQ(form.userDbFiles.size(), 3u);
    EXPECT_EQ(ReadINI("kd_input.ini", "User Database", "Names4"), "D:\\DB\\c.txt 0");

    // Delete with no current entry changes nothing; with one it writes.
    form.userDbCurrent = -1;
    form.Delete();
    EXPECT_EQ(form.userDbFiles.size(), 3u);
    form.userDbCurrent = 0;
    form.Delete();
    ASSERT_EQ(form.userDbFiles.size(), 2u);
    // With the first shown entry gone, the hidden gone.bdd moves up to Names1 and keeps its place
    // ahead of b.dbs.
    EXPECT_EQ(ReadINI("kd_input.ini", "User Database", "Names1"), "D:\\DB\\gone.bdd 1");
    EXPECT_EQ(ReadINI("kd_input.ini", "User Database", "Names2"), "D:\\DB\\b.dbs 1");

    // Sixteen entries fill the list.
    form.userDbFiles.assign(16, {"D:\\DB\\b.dbs", false});
    ui.script = {"OK"};
    form.Browse();
    EXPECT_EQ(ui.count("msgbox", "Only 16 entries allowed."), 1u);
}

// Entries of files that cannot be reached when the screen loads (a drive not
// connected, a file moved for now) are not shown, but every way the list is
// written keeps them, each in its place among the shown ones; once the file
// is back, its entry is shown where it stood. The gathering takes nothing
// from an entry the screen did not show, whatever its tick.
TEST_F(UserDbList, AnEntryWhoseFileIsAwayForNowKeepsItsPlace)
{
    const std::string pillars = "Q:\\Field Drive\\Pillars.BDD", moved = "D:\\DB\\moved.bdd";
    spit(native("DB/A.bdd"), "");
    spit(native("DB/B.txt"), "");
    spit(native("DB/C.txt"), "");
    // Reads Names1 to Names16 trimmed and drops trailing blanks, so a shorter list compares
    // without empty tails.
    auto stored = [] {
        std::vector<std::string> v;
        for (int n = 1; n <= 16; ++n)
            v.push_back(plat::trim(ReadINI("kd_input.ini", "User Database", "Names" + std::to_string(n))));
        while (!v.empty() && v.back().empty())
            v.pop_back();
        return v;
    };
    // Q: is never present and moved.bdd is not written yet, so only A.bdd and B.txt load.
    const std::vector<std::string> given = {pillars + " 1", "D:\\DB\\A.bdd 1", moved + " 0", "D:\\DB\\B.txt 0"};
    struct Case {
        const char* what;
        std::function<void(desk::InputForm&)> step;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"Home, nothing done", [](desk::InputForm& f) { f.Home(); }, given},
        {"a tick, then Home",
         [](desk::InputForm& f) {
             // Index 1 of the shown list is B.txt, not the second stored entry.
             f.userDbFiles[1].ticked = true;
             f.Home();
         },
         {pillars + " 1", "D:\\DB\\A.bdd 1", moved + " 0", "D:\\DB\\B.txt 1"}},
        {"the first shown deleted",
         [](desk::InputForm& f) {
             // Index 0 of the shown list is A.bdd, stored second.
             f.userDbCurrent = 0;
             f.Delete();
         },
         {pillars + " 1", moved + " 0", "D:\\DB\\B.txt 0"}},
        {"the last shown deleted",
         [](desk::InputForm& f) {
             f.userDbCurrent = 1;
             f.Delete();
         },
         {pillars + " 1", "D:\\DB\\A.bdd 1", moved + " 0"}},
        {"a file added",
         [this](desk::InputForm& f) {
             ui.script = {"D:\\DB\\C.txt"};
             f.Browse();
         },
         {pillars + " 1", "D:\\DB\\A.bdd 1", moved + " 0", "D:\\DB\\B.txt 0", "D:\\DB\\C.txt 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts again from the same stored list of four.
        desk::SaveUserDbList({{pillars, true}, {"D:\\DB\\A.bdd", true}, {moved, false}, {"D:\\DB\\B.txt", false}});
        desk::InputForm form;
        form.Load();
        ASSERT_TRUE(form.loaded);
        ASSERT_EQ(form.userDbFiles.size(), 2u);
        EXPECT_EQ(form.userDbFiles[0].path, "D:\\DB\\A.bdd");
        EXPECT_EQ(form.userDbFiles[1].path, "D:\\DB\\B.txt");
        c.step(form);
        EXPECT_EQ(stored(), c.after);
        // Written twice, the list stays as it is.
        form.Home();
        EXPECT_EQ(stored(), c.after);
    }
    // None of these steps raises a box.
    EXPECT_EQ(ui.count("msgbox"), 0u);

    // The moved file back: shown where it stood, the drive still away.
    desk::SaveUserDbList({{pillars, true}, {"D:\\DB\\A.bdd", true}, {moved, false}, {"D:\\DB\\B.txt", false}});
    spit(native("DB/moved.bdd"), "");
    desk::InputForm back;
    back.Load();
    ASSERT_EQ(back.userDbFiles.size(), 3u);
    // Back on disk, moved.bdd shows between A.bdd and B.txt, as it was stored.
    EXPECT_EQ(back.userDbFiles[1].path, moved);
    back.Home();
    EXPECT_EQ(stored(), given);

    // Sixteen places, one of them held for the drive away: the list is full,
    // and the box names what it keeps out of sight.
    std::vector<desk::UserDbEntry> full = {{pillars, true}};
    for (int i = 1; i < 16; ++i) {
        const std::string name = "DB/F" + std::to_string(i) + ".txt";
        spit(native(name), "");
        full.push_back({"D:\\DB\\F" + std::to_string(i) + ".txt", false});
    }
    desk::SaveUserDbList(full);
    desk::InputForm crowded;
    crowded.Load();
    ASSERT_EQ(crowded.userDbFiles.size(), 15u);
    ui.shown.clear();
    ui.script = {"OK"};
    // The refusal names the hidden entry that takes up the sixteenth place.
    crowded.Browse();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "List Full");
    EXPECT_NE(ui.shown[0].text.find("Only 16 entries allowed."), std::string::npos) << ui.shown[0].text;
    EXPECT_NE(ui.shown[0].text.find(pillars), std::string::npos) << ui.shown[0].text;
    EXPECT_EQ(crowded.userDbFiles.size(), 15u);
}

} // namespace
