// The list editors' readers of CHOICES.SYS and the .STR lists (three groups,
// and two for the calibration list) on files as users leave them. Reading
// never crashes, and what is read, written and read again is the same.
#include "fuzz_support.h"

#include "ErrorHandler.h"
#include "basChoice.h"

#include "kalmor/ui.h"

namespace {

// Every message box the readers raise is answered with the last of the answers its buttons offer,
// so no run waits on a user.
class QuietUi : public plat::ScriptedUi {
public:
    plat::Answer msgBox(const std::string&, const std::string&, plat::Buttons buttons, plat::Icon, bool) override
    {
        return plat::answersOffered(buttons).back();
    }
};

// Two lists match when their name, title and, group by group, every entry's code and text agree in
// order; other fields are not compared.
bool same(const quilllists::StructureRec& a, const quilllists::StructureRec& b)
{
    if (a.Name != b.Name || a.Title != b.Title)
        return false;
    for (size_t g = 0; g < a.Groups.size(); ++g) {
        if (a.Groups[g].size() != b.Groups[g].size())
            return false;
        for (size_t i = 0; i < a.Groups[g].size(); ++i)
            if (a.Groups[g][i].Code != b.Groups[g][i].Code || a.Groups[g][i].Text != b.Groups[g][i].Text)
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietUi ui;
    plat::setUi(&ui);
    const auto dir = fuzz::freshScratch();
    SetErrorLogPath((dir / "ERROR.LOG").string());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string folder = dir.string() + "/";
    // The same bytes serve as both the choice file and the .STR list, so one input drives both
    // readers.
    fuzz::writeFile(dir / "CHOICES.SYS", bytes);
    fuzz::writeFile(dir / "X.STR", bytes);

    const auto choices = quilllists::ReadChoiceFile(folder, "CHOICES.SYS", "fuzz-ReadChoiceFile");
    // Whatever the bytes, each choice read keeps a name of at most 8 characters and a flag from 0
    // to 9.
    for (const auto& c : choices)
        FUZZ_CHECK(c.Name.size() <= 8 && c.Flag >= 0 && c.Flag <= 9);
    // The round trip is checked only when the write succeeds; a refused write leaves nothing to
    // compare.
    if (quilllists::WriteChoiceFile(choices, folder, "BACK.SYS", "fuzz-WriteChoiceFile")) {
        const auto back = quilllists::ReadChoiceFile(folder, "BACK.SYS", "fuzz-ReadChoiceFile");
        FUZZ_CHECK(back.size() == choices.size());
        for (size_t i = 0; i < back.size(); ++i)
            FUZZ_CHECK(back[i].Name == choices[i].Name && back[i].Flag == choices[i].Flag &&
                       back[i].Text == choices[i].Text);
    }
    // Three groups for the ordinary lists, then two for the calibration list; reading must report
    // success on any bytes.
    for (int groups : {3, 2}) {
        quilllists::StructureRec list;
        FUZZ_CHECK(quilllists::ReadStrFile(list, groups, folder, "X.STR", "fuzz-ReadStrFile"));
        if (!quilllists::WriteStrFile(list, groups, folder, "BACK.STR", "fuzz-WriteStrFile"))
            continue;
        quilllists::StructureRec back;
        FUZZ_CHECK(quilllists::ReadStrFile(back, groups, folder, "BACK.STR", "fuzz-ReadStrFile"));
        FUZZ_CHECK(same(list, back));
    }
    plat::setUi(nullptr);
    return 0;
}
