// What the editor makes of the parameter files it is given: the suite's
// parameter files and both fuzz corpora, odd files as users and other
// programs leave them, and each line of a full file cut, removed or changed.
// The records read, then the form after its load (controls, flags, groups,
// the label), or the run-time error, then the boxes shown, compared with
// the outcomes stored in golden/ (see kalmor/goldens.h).
#include "quilloptTestSupport.h"

#include "basquillopt.h"

#include "kalmor/errors.h"
#include "kalmor/goldens.h"
#include "kalmor/textfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

using namespace qotest;
using namespace quillopt;
using testsupport::Dump;
using testsupport::Goldens;

namespace {

const fs::path kTests = fs::path(KALMOR_TEST_DATA).parent_path();
const fs::path kTree = kTests / "../../..";
const fs::path kGoldens = kTests / "golden";

// Two stations and two points without fixed lines (the datum block is
// read), and the same with S1 fixed (it is not).
const std::vector<std::string> kFree = inputLines({});
const std::vector<std::string> kFixed =
    inputLines({"S1         100.00000   200.00000    10.50000 0.00000 9.99999 9.99999",
                "S1           0.00000     0.00000     0.00000 9.99999 9.99999 9.99999"});

// A parameter file with every block, as the editor writes one, and a set
// of the stations sharing their constants.
const std::vector<std::string> kFullPar = {
    "Itermax       25",
    "Valstop       0.00010",
    "Dimension     2",
    "Model",
    "coord 2",
    "radius 6372508.025",
    "x1o 1.50000",
    "x2o -2.25000",
    "x3o 0.12500",
    "ho 65.98600",
    "End",
    "Not in Datum",
    "S1         0 1 1",
    "s2         1 0 1",
    "P1         1 1 0",
    "P2         0 0 0",
    "End",
    "Tacheo",
    "Def2",
    "Set",
    "  ID G1",
    "  offset i",
    "  k u",
    "  Station S1",
    "  Station s2",
    "End",
    "End",
};

std::string flags(const bool* f, int n)
{
    std::string s;
    for (int k = 0; k < n; ++k)
        s += f[k] ? '1' : '0';
    return s;
}

std::string dump(const ParRecords& r)
{
    Dump d;
    d.t("REC").i(r.complete).i(r.dimension).i(r.model).i(r.mixed);
    for (const std::optional<std::string>* v : {&r.valstop, &r.radius, &r.x1O, &r.x2O, &r.x3O, &r.hO})
        *v ? d.t(**v) : d.t("-");
    d.i(r.ties ? static_cast<int>(*r.ties) : -1).end();
    for (const std::string& i : r.itermax)
        d.t("ITR").t(i).end();
    for (const ParRecords::Datum& n : r.notInDatum)
        d.t("NID").t(n.name).t(flags(n.flags.data(), 3)).end();
    for (const StationGroupEntry& g : r.groups)
        d.t("GRP").t(g.Name).i(g.Scale).i(g.Offset).end();
    for (const auto& [group, name] : r.members)
        d.t("MEM").i(static_cast<long>(group)).t(name).end();
    return d.str();
}

std::string dump(const frmquilloptState& f)
{
    const Controls& c = f.controls;
    Dump d;
    d.t("CTL").t(c.txtIteration).i(c.vsbIteration).t(c.txtValStop).i(c.imcDimension).i(c.chkEarthModel);
    d.i(c.optCartesian).t(c.txtRadius).t(c.txtZbias).t(c.txtXbias).t(c.txtYbias).t(c.txtHeight).i(c.optFree);
    d.i(c.chkIndividual).i(static_cast<int>(c.scaleOffset)).end();
    d.t("FRM").i(f.loaded).i(f.fileLabelRed).t(f.lblFileNameTitle).i(f.earthModelEnabled);
    d.i(f.scaleOffsetTabEnabled).i(f.scaleOptionsEnabled).i(f.dimensionItems).end();
    for (const DatumStationEntry& s : f.lists.Stations)
        d.t("STA").t(s.Name).t(flags(s.Flag.data(), 6)).t(s.Group).end();
    for (const DatumPointEntry& p : f.lists.Points)
        d.t("PTS").t(p.Name).t(flags(p.Flag.data(), 3)).end();
    for (const StationGroupEntry& g : f.lists.Groups)
        d.t("GRP").t(g.Name).i(g.Scale).i(g.Offset).end();
    return d.str();
}

// Every box answered with its last button, as the console would.
class Answering : public plat::ScriptedUi {
public:
    plat::Answer msgBox(const std::string& text, const std::string& title, plat::Buttons buttons, plat::Icon,
                        bool) override
    {
        shown.push_back({"msgbox", title, text, {}, {}});
        return plat::answersOffered(buttons).back();
    }
};

class Reading : public QuilloptTest {
protected:
    // The records and the form from the files as they stand in the folder:
    // NET.INP and, when `par` is given, NET.PAR with those bytes.
    std::string outcome(const std::vector<std::string>& input, const std::optional<std::string>& par)
    {
        testsupport::writeBytes(native("NET.INP"), crlf(input));
        fs::remove(native("NET.PAR"));
        if (par)
            testsupport::writeBytes(native("NET.PAR"), *par);
        return outcomeHere(input == kFixed);
    }

    std::string outcomeHere(bool hasFixed)
    {
        Answering answering;
        plat::ScopedUi scope{&answering};
        std::string s;
        try {
            s += dump(ReadParRecords(plat::readLines(Folder + "NET.PAR"), hasFixed));
        } catch (const plat::RtError& e) {
            s += "records: run-time error " + std::to_string(e.number()) + " [" + e.description() + "]\n";
        }
        try {
            frmquilloptState f;
            f.Form_Load(Folder + "NET.INP");
            s += dump(f);
        } catch (const plat::RtError& e) {
            s += "form: run-time error " + std::to_string(e.number()) + " [" + e.description() + "]\n";
        }
        for (const auto& b : answering.shown)
            s += "box [" + b.title + "] [" + b.text + "]\n";
        return s;
    }
};

std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(Reading, TheSuitesParameterFilesAndTheFuzzCorporaReadAsStored)
{
    Goldens goldens(kGoldens / "files.txt");
    ASSERT_TRUE(goldens.readable()) << goldens.path();
    auto both = [&](const std::string& what, const std::string& par) {
        goldens.check(what + " (free)", outcome(kFree, par));
        goldens.check(what + " (fixed)", outcome(kFixed, par));
    };
    std::vector<std::string> pars = {
        "samples/tree/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/NET1/NET.PAR",
        "samples/tree/drive-d/KALMOR/TRANSFORM/NET1.PAR",
        "formats/runinput/tests/data/BOM.PAR",
    };
    for (const fs::path& f : filesIn(kTree / "fuzz/vetch-control/corpus"))
        pars.push_back("fuzz/vetch-control/corpus/" + f.filename().string());
    for (const std::string& p : pars)
        both(p, readBytes(kTree / p));
    both("the full file", crlf(kFullPar));

    // The sample network with its own parameter file.
    const std::string net = "samples/tree/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/NET1/NET";
    testsupport::writeBytes(native("NET.INP"), readBytes(kTree / (net + ".INP")));
    testsupport::writeBytes(native("NET.PAR"), readBytes(kTree / (net + ".PAR")));
    goldens.check(net + " with its input file", outcomeHere(false));

    // The editor's corpus as its harness splits it: the input file before
    // the first NUL, the parameter file after it.
    for (const fs::path& f : filesIn(kTree / "fuzz/quillopt/corpus")) {
        const std::string all = readBytes(f);
        const size_t nul = all.find('\0');
        testsupport::writeBytes(native("NET.INP"), all.substr(0, nul));
        fs::remove(native("NET.PAR"));
        if (nul != std::string::npos)
            testsupport::writeBytes(native("NET.PAR"), all.substr(nul + 1));
        goldens.check("fuzz/quillopt/corpus/" + f.filename().string(), outcomeHere(false));
    }
    // The run's corpus: the parameter file after its "=PAR=" line.
    for (const fs::path& f : filesIn(kTree / "fuzz/runinput/corpus")) {
        const std::string all = readBytes(f);
        const size_t mark = all.find("=PAR=");
        if (mark == std::string::npos)
            continue;
        const size_t eol = all.find('\n', mark);
        both("fuzz/runinput/corpus/" + f.filename().string(),
             eol == std::string::npos ? std::string() : all.substr(eol + 1));
    }
    goldens.allCompared();
}

// Files as users and other programs leave them: values missing, lines long
// or of many words, other line ends, blanks and bytes, a file cut inside
// each block, names longer than the records hold, and names that are no
// plain file.
TEST_F(Reading, OddFilesReadAsStored)
{
    Goldens goldens(kGoldens / "odd.txt");
    ASSERT_TRUE(goldens.readable()) << goldens.path();
    auto words = [](size_t n) {
        std::string line = "Itermax";
        for (size_t k = 1; k < n; ++k)
            line += " 7";
        return line;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"no parameter file", {}},
        {"an empty file", ""},
        {"blank lines only", crlf({"", "   ", "\t"})},
        {"keywords without values", crlf({"Itermax", "Valstop", "Dimension", "Model", "coord", "radius", "End",
                                          "Tacheo", "Set", "ID", "offset", "k", "Station", "End", "End"})},
        {"datum lines short of flags", crlf({"Not in Datum", "S1", "S1 1", "P1 1 1", "P2 1 1 1 1", "End"})},
        {"values that are no numbers",
         crlf({"Itermax ten", "Valstop -", "Dimension 2.6", "Model", "coord 2.0", "radius r", "End"})},
        {"dimension and count out of range", crlf({"Itermax 0", "Itermax 101", "Dimension 4", "Dimension 0"})},
        {"LF line ends", "Itermax 12\nValstop 0.5\nDimension 1\n"},
        {"CR line ends", "Itermax 12\rValstop 0.5\rDimension 1\r"},
        {"no end after the last line", "Itermax 12\r\nDimension 1"},
        {"TABs and commas between the words", crlf({"Itermax\t12", "Valstop,0.5", "Model", "\tradius\t6000000", "End",
                                                    "Not in Datum", "S1,1,0,1", "P1\t1\t1\t0", "End"})},
        {"a byte-order mark", "\xEF\xBB\xBF" + crlf({"Itermax 12", "Dimension 1"})},
        {"an end-of-file mark", crlf({"Itermax 12", "Dimension 1"}) + "\x1A"},
        {"control bytes", crlf({std::string("Itermax 1\x01"
                                            "2"),
                                std::string("Valstop\x07 0.5"), std::string("Not in Datum"),
                                std::string("S1\x1B 1 1 1"), std::string("End")})},
        {"a NUL byte", crlf({"Itermax 12", std::string("Valstop 0.5\0x", 13), "Dimension 1"})},
        {"Latin-1 letters", crlf({"Not in Datum",
                                  "S\xC4"
                                  " 1 1 1",
                                  "End", "Tacheo", "Set", "ID G\xE9", "End", "End"})},
        {"lower case keywords", crlf({"itermax 9", "model", "COORD 2", "end", "not in datum", "p1 1 0 0", "end",
                                      "tacheo", "def1", "set", "id g", "OFFSET I", "K I", "station s1", "end", "end"})},
        {"fifty words on a line", crlf({words(50), "Dimension 2"})},
        {"fifty-one words on a line", crlf({words(51), "Dimension 2"})},
        {"fifty-one words inside a block", crlf({"Model", words(51), "End"})},
        {"long lines", crlf({"Itermax " + std::string(2000, '9'), "Valstop 0." + std::string(2000, '0') + "1",
                             "! " + std::string(300000, '-'), "Dimension 2"})},
        {"long names", crlf({"Not in Datum", "STATIONNAMELONGERTHANEIGHT 1 1 1", "S1xxxxxxxx 1 1 1", "End", "Tacheo",
                             "Set", "ID GROUPNAMELONGERTHANEIGHT", "offset i", "k i",
                             "Station STATIONNAMELONGERTHANEIGHT", "Station S1", "End", "End"})},
        {"a blank line after each block's keyword",
         crlf({"Model", "", "radius 5", "End", "Not in Datum", "", "S1 1 1 1", "End", "Tacheo", "", "Def3", "End",
               "Itermax 4"})},
        {"END lines in a set's places", crlf({"Tacheo", "Set", "End", "End", "End", "End", "Def1", "End"})},
        {"cut inside Model", crlf({"Itermax 4", "Model", "coord 2"})},
        {"cut inside Not in Datum", crlf({"Not in Datum", "S1 1 1 1"})},
        {"cut inside Tacheo", crlf({"Tacheo", "Def2"})},
        {"cut inside a set", crlf({"Tacheo", "Set", "ID G1", "offset i", "k i", "Station S1"})},
        {"cut at a set's ID", crlf({"Tacheo", "Set"})},
        {"two sets and every tie",
         crlf({"Tacheo", "Def1", "Set", "ID A", "offset i", "k u", "Station S1", "End", "Def3", "Set", "ID B",
               "offset u", "k i", "Station s2", "Station S1", "End", "Def2", "End"})},
        {"blocks repeated", crlf({"Model", "radius 1", "End", "Model", "ho 2", "End", "Not in Datum", "S1 1 1 1", "End",
                                  "Not in Datum", "S1 0 0 0", "End"})},
    };
    for (const auto& [what, par] : cases) {
        const std::optional<std::string> bytes =
            std::string(what) == "no parameter file" ? std::nullopt : std::optional<std::string>(par);
        goldens.check(std::string(what) + " (free)", outcome(kFree, bytes));
        goldens.check(std::string(what) + " (fixed)", outcome(kFixed, bytes));
    }

    // Names that hold no plain file: a link leading nowhere, a folder, a
    // FIFO, a link to a parameter file.
    testsupport::writeBytes(native("NET.INP"), crlf(kFree));
    fs::remove(native("NET.PAR"));
    fs::create_symlink(native("NOWHERE.PAR"), native("NET.PAR"));
    goldens.check("a link leading nowhere", outcomeHere(false));
    fs::remove(native("NET.PAR"));
    testsupport::writeBytes(native("OTHER.PAR"), crlf({"Itermax 33"}));
    fs::create_symlink(native("OTHER.PAR"), native("NET.PAR"));
    goldens.check("a link to a parameter file", outcomeHere(false));
    fs::remove(native("NET.PAR"));
    fs::create_directory(native("NET.PAR"));
    goldens.check("a folder", outcomeHere(false));
    fs::remove(native("NET.PAR"));
    ASSERT_EQ(::mkfifo(native("NET.PAR").c_str(), 0600), 0);
    goldens.check("a FIFO", outcomeHere(false));
    fs::remove(native("NET.PAR"));

    // An input file whose parameter file's name is longer than the file
    // system holds: there is no such parameter file.
    const std::string longBase(252, 'N');
    testsupport::writeBytes(native(longBase), crlf(kFree));
    {
        Answering answering;
        plat::ScopedUi scope{&answering};
        frmquilloptState f;
        f.Form_Load(Folder + longBase);
        std::string s = dump(f);
        for (const auto& b : answering.shown)
            s += "box [" + b.title + "] [" + b.text + "]\n";
        goldens.check("a parameter file name longer than the file system holds", s);
    }

    // A file a byte larger than the largest the run reads: a long comment
    // line after the values.
    std::string large = crlf({"Itermax 12", "Dimension 1"});
    large += std::string((size_t(64) << 20) + 1 - large.size() - 2, 'x') + "\r\n";
    goldens.check("a file larger than 64 MB", outcome(kFree, large));
    goldens.allCompared();
}

// The records and the form of an outcome by their digest; its errors and
// boxes as they stand.
std::string digested(const std::string& outcome)
{
    std::string kept, records;
    size_t at = 0;
    while (at < outcome.size()) {
        const size_t eol = outcome.find('\n', at);
        const std::string line = outcome.substr(at, eol - at + 1);
        (line.find("run-time error") != std::string::npos || line.rfind("box ", 0) == 0 ? kept : records) += line;
        at = eol + 1;
    }
    return testsupport::recordsDigest(records) + kept;
}

// Each line of the full file removed, cut short, a character replaced or
// its letters in the other case, and the file cut before each line.
TEST_F(Reading, EveryLineMutatedReadsAsStored)
{
    Goldens goldens(kGoldens / "mutations.txt");
    ASSERT_TRUE(goldens.readable()) << goldens.path();
    auto read = [&](const std::vector<std::string>& v, const std::string& what) {
        goldens.check(what, digested(outcome(kFree, crlf(v))));
    };
    testsupport::eachLineMutated(kFullPar, {0, 1, 2, 3, 4, 6, 8, 11, 12, 14}, std::string("x1 ,\t"), read);
    if (HasFatalFailure())
        return;
    testsupport::eachCut(kFullPar, read);
    goldens.allCompared();
}

} // namespace
