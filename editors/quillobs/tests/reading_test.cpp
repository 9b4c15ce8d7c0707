// What the editor makes of the input files it is given: the suite's test
// networks and sample tree, its fuzz corpus, and each line of the small
// network cut, removed or changed, as users leave a file; the same for the
// master files. Every list entry to the last bit, the header's Project and
// Task, the fixed lines as written (a master file's records left out, in
// their place), or the run-time error and the boxes shown, compared with the
// outcomes stored in golden/ (see kalmor/goldens.h).
#include "quillobsTestSupport.h"

#include "kalmor/errors.h"
#include "kalmor/goldens.h"

#include <algorithm>
#include <cctype>

using namespace qbtest;
using namespace quillobs;
using testsupport::Dump;
using testsupport::Goldens;
using testsupport::recordsDigest;

namespace {

const fs::path kData = KALMOR_TEST_DATA;
const fs::path kTree = kData / "../../../..";
const fs::path kGoldens = kData / "../golden";

// An angle's weight, negated where the part was never observed.
double weight(double w, bool never)
{
    return never ? -w : w;
}

std::string dump(const std::string& project, const std::string& task, const Lists& l,
                 const std::vector<std::string>& fixed)
{
    Dump d;
    d.t(project).t(task).end();
    for (const StationEntry& s : l.Stations)
        d.t("STA").t(s.Name).n(s.Z).n(s.X).n(s.Y).n(s.Yaw).n(s.Pitch).n(s.Roll).i(s.Selected).i(s.HasCoordinates).end();
    for (const PointEntry& p : l.Points)
        d.t("PTS")
            .t(p.Name)
            .n(p.Z)
            .n(p.X)
            .n(p.Y)
            .i(p.CountH)
            .i(p.CountZ)
            .i(p.CountS)
            .i(p.CountHgt)
            .i(p.Kind)
            .i(p.Selected)
            .end();
    auto total = [&](const char* code, const TotalEntry& e) {
        d.t(code).t(e.Station).t(e.Target).n(e.HAngle).n(e.ZAngle).n(e.SDist).n(weight(e.HWeight, e.HNever));
        d.n(weight(e.ZWeight, e.ZNever)).n(e.SWeight);
        d.i(e.HOn).i(e.ZOn).i(e.SOn).i(e.StationOn).i(e.TargetOn).end();
    };
    for (const TrackerEntry& e : l.Trackers)
        total("TRK", e);
    for (const TotalEntry& e : l.Totals)
        total("TOT", e);
    for (const AngleEntry& a : l.Angles)
        d.t("ANG")
            .t(a.Station)
            .t(a.Target)
            .n(a.HAngle)
            .n(a.ZAngle)
            .n(weight(a.HWeight, a.HNever))
            .n(weight(a.ZWeight, a.ZNever))
            .i(a.HOn)
            .i(a.ZOn)
            .i(a.StationOn)
            .i(a.TargetOn)
            .end();
    for (const DistanceEntry& e : l.Distances)
        d.t("DST").t(e.Station).t(e.Target).n(e.SDist).n(e.SWeight).i(e.SOn).i(e.StationOn).i(e.TargetOn).end();
    for (const HeightEntry& h : l.Heights)
        d.t("HGT")
            .t(h.Backsight)
            .t(h.Foresight)
            .n(h.HgtDiff)
            .n(h.HgtWeight)
            .i(h.On)
            .i(h.BacksightOn)
            .i(h.ForesightOn)
            .end();
    for (const std::string& f : fixed)
        d.t("FIX").t(f).end();
    return d.str();
}

// The records of an outcome by their digest, an error as it stands.
std::string digested(const std::string& outcome)
{
    if (outcome.rfind("records", 0) != 0)
        return outcome;
    return recordsDigest(outcome);
}

class Reading : public QuillobsTest {
protected:
    // What `read` makes of `bytes` as the file `name`: its records, or the
    // run-time error, then the boxes shown.
    template <class Read>
    std::string outcomeOf(const std::string& name, const std::string& bytes, Read read)
    {
        testsupport::writeBytes(native(name), bytes);
        ui.shown.clear();
        // A file the run cannot read is refused with one box.
        ui.script = {"OK"};
        std::string project = "-", task = "-", s;
        Lists lists;
        std::vector<std::string> extra;
        try {
            s = read(project, task, lists, extra) ? "records\n" + dump(project, task, lists, extra) : "not read\n";
        } catch (const plat::RtError& e) {
            s = "run-time error " + std::to_string(e.number()) + "\n";
        }
        for (const auto& b : ui.shown)
            s += "box [" + b.title + "] [" + b.text + "]\n";
        return s;
    }

    // ReadInputFile on the file NET.INP, with its fixed lines.
    std::string outcome(const std::string& bytes)
    {
        return outcomeOf("NET.INP", bytes, [&](std::string& project, std::string& task, Lists& lists, auto& fixed) {
            Kept kept;
            const bool read = ReadInputFile(Folder, "NET.INP", project, task, lists, &kept);
            for (const Kept::Fixed& f : kept.fixed)
                fixed.insert(fixed.end(), f.lines.begin(), f.lines.end());
            return read;
        });
    }

    // ReadMasterFile on the file NET.ORG, with the records it leaves out.
    std::string masterOutcome(const std::string& bytes)
    {
        return outcomeOf("NET.ORG", bytes, [&](std::string& project, std::string& task, Lists& lists, auto& problems) {
            return ReadMasterFile(Folder, "NET.ORG", project, task, lists, &problems);
        });
    }
};

TEST_F(Reading, TheSuitesNetworksAndTheFuzzCorpusReadAsStored)
{
    std::vector<std::string> inputs = testsupport::kSuiteRunInputs;
    inputs.insert(inputs.end(), {"formats/runinput/tests/data/BOM.INP", "formats/runinput/tests/data/bridge.INP"});
    Goldens goldens(kGoldens / "files.txt");
    ASSERT_TRUE(goldens.readable()) << goldens.path();
    auto check = [&](const std::string& what, const std::string& now) { goldens.check(what, now); };
    for (const std::string& input : inputs)
        check(input, outcome(readBytes(kTree / input)));
    check("the small network", outcome(crlf(kNetInp)));
    check("its version", outcome(crlf(kNetV01)));
    // The corpus as the harness splits it: the input before the first NUL.
    for (const char* corpus : {"fuzz/quillobs/corpus", "fuzz/runinput/corpus"}) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(kTree / corpus))
            if (e.is_regular_file())
                files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            const std::string all = readBytes(f);
            check(std::string(corpus) + "/" + f.filename().string(), outcome(all.substr(0, all.find('\0'))));
        }
    }
    goldens.allCompared();
}

// Each line of the small network removed, cut short, a character replaced or
// its letters in the other case, and the file cut after each line: what the
// editor keeps of a user's odd file, and where it gives up.
TEST_F(Reading, EveryLineMutatedReadsAsStored)
{
    Goldens goldens(kGoldens / "mutations.txt");
    ASSERT_TRUE(goldens.readable()) << goldens.path();
    const std::vector<std::string>& lines = kNetInp;
    auto read = [&](const std::vector<std::string>& v, const std::string& what) {
        goldens.check(what, digested(outcome(crlf(v))));
    };
    testsupport::eachLineMutated(lines, {0, 1, 2, 7, 8, 9, 10, 11, 14, 17, 20, 24, 30, 35, 40, 46, 52},
                                 std::string("x9 .e-=\t,"), read);
    if (HasFatalFailure())
        return;
    // The file cut after each line, and a long name in place of a line's
    // first word.
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string where = "line " + std::to_string(i + 1);
        read(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i)),
             "cut before " + where);
        const std::string& body = lines[i];
        if (!body.empty() && body[0] != ' ') {
            std::vector<std::string> v = lines;
            v[i] = "LONGNAME12" + body.substr(std::min(body.find(' '), body.size()));
            read(v, where + " with a long name");
        }
    }
    goldens.allCompared();
}

// The master files of the suite and of the fuzz corpus (the part after the
// first NUL), each line of the small network's master removed, cut or
// changed, and the file cut after each line.
TEST_F(Reading, MasterFilesReadAsStored)
{
    Goldens goldens(kGoldens / "masters.txt");
    ASSERT_TRUE(goldens.readable()) << goldens.path();
    for (const char* f : {"desk/inputbuilder/tests/data/create/NET.ORG", "editors/quillobs/tests/data/master.ORG",
                          "samples/tree/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/NET1/NET.ORG"})
        goldens.check(f, masterOutcome(readBytes(kTree / f)));
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(kTree / "fuzz/quillobs/corpus"))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const std::string all = readBytes(f);
        if (const size_t nul = all.find('\0'); nul != std::string::npos)
            goldens.check("fuzz/quillobs/corpus/" + f.filename().string(), masterOutcome(all.substr(nul + 1)));
    }
    const std::vector<std::string>& lines = kNetOrg;
    auto read = [&](const std::vector<std::string>& v, const std::string& what) {
        goldens.check(what, digested(masterOutcome(crlf(v))));
    };
    testsupport::eachLineMutated(lines, {0, 1, 2, 3, 4, 5, 8, 11, 14, 20, 30, 45, 60, 80},
                                 std::string("x9 .e-=\t,"), read);
    if (HasFatalFailure())
        return;
    testsupport::eachCut(lines, read);
    goldens.allCompared();
}

} // namespace
