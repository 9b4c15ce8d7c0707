// What the editor makes of the input files it is given: the suite's test
// networks and sample tree, its fuzz corpus, and each line of the small
// network cut, removed or changed, as users leave a file. Every list entry
// to the last bit, the header's Project and Task, the fixed lines as written,
// or the run-time error and the boxes shown, compared with the outcomes
// stored in golden/. A change of the reading changes them on
// purpose: then KALMOR_WRITE_GOLDENS=1 writes them anew, for the change to
// be read in the diff.
#include "quillobsTestSupport.h"

#include "kalmor/errors.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace qbtest;
using namespace quillobs;

namespace {

const fs::path kData = KALMOR_TEST_DATA;
const fs::path kTree = kData / "../../../..";

class Dump {
public:
    Dump& n(double v)
    {
        char b[40];
        std::snprintf(b, sizeof b, " %a", v);
        o_ << b;
        return *this;
    }
    Dump& t(const std::string& s)
    {
        o_ << " [" << s << "]";
        return *this;
    }
    Dump& i(long v)
    {
        o_ << ' ' << v;
        return *this;
    }
    Dump& end()
    {
        o_ << '\n';
        return *this;
    }
    std::string str() const { return o_.str(); }

private:
    std::ostringstream o_;
};

std::string dump(const std::string& project, const std::string& task, const Lists& l,
                 const std::vector<std::string>& fixed)
{
    Dump d;
    d.t(project).t(task).end();
    for (const StationEntry& s : l.Stations)
        d.t("STA").t(s.Name).n(s.Z).n(s.X).n(s.Y).n(s.Yaw).n(s.Pitch).n(s.Roll).i(s.Selected).i(s.HasCoordinates).end();
    for (const PointEntry& p : l.Points)
        d.t("PTS").t(p.Name).n(p.Z).n(p.X).n(p.Y).i(p.CountH).i(p.CountZ).i(p.CountS).i(p.CountHgt).i(p.Kind).i(p.Selected).end();
    auto total = [&](const char* code, const TotalEntry& e) {
        d.t(code).t(e.Station).t(e.Target).n(e.HAngle).n(e.ZAngle).n(e.SDist).n(e.HWeight).n(e.ZWeight).n(e.SWeight);
        d.i(e.HOn).i(e.ZOn).i(e.SOn).i(e.StationOn).i(e.TargetOn).end();
    };
    for (const TrackerEntry& e : l.Trackers)
        total("TRK", e);
    for (const TotalEntry& e : l.Totals)
        total("TOT", e);
    for (const AngleEntry& a : l.Angles)
        d.t("ANG").t(a.Station).t(a.Target).n(a.HAngle).n(a.ZAngle).n(a.HWeight).n(a.ZWeight).i(a.HOn).i(a.ZOn).i(a.StationOn).i(a.TargetOn).end();
    for (const DistanceEntry& e : l.Distances)
        d.t("DST").t(e.Station).t(e.Target).n(e.SDist).n(e.SWeight).i(e.SOn).i(e.StationOn).i(e.TargetOn).end();
    for (const HeightEntry& h : l.Heights)
        d.t("HGT").t(h.Backsight).t(h.Foresight).n(h.HgtDiff).n(h.HgtWeight).i(h.On).i(h.BacksightOn).i(h.ForesightOn).end();
    for (const std::string& f : fixed)
        d.t("FIX").t(f).end();
    return d.str();
}

// The records of an outcome by a 64-bit FNV-1a digest (an error as it
// stands): the mutated files' records would otherwise fill megabytes of
// stored outcomes that differ in a line each.
std::string digested(const std::string& outcome)
{
    if (outcome.rfind("records", 0) != 0)
        return outcome;
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : outcome) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char b[40];
    std::snprintf(b, sizeof b, "records %016llx\n", static_cast<unsigned long long>(h));
    return b;
}

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Reading : public QuillobsTest {
protected:
    // What ReadInputFile makes of `bytes` as the file NET.INP.
    std::string outcome(const std::string& bytes)
    {
        testsupport::writeBytes(native("NET.INP"), bytes);
        ui.shown.clear();
        std::string project = "-", task = "-", s;
        Lists lists;
        std::vector<std::string> fixed;
        try {
            s = ReadInputFile(Folder, "NET.INP", project, task, lists, &fixed)
                    ? "records\n" + dump(project, task, lists, fixed)
                    : "not read\n";
        } catch (const plat::RtError& e) {
            s = "run-time error " + std::to_string(e.number()) + "\n";
        }
        for (const auto& b : ui.shown)
            s += "box [" + b.title + "] [" + b.text + "]\n";
        return s;
    }

    // "@@ <case>" and its outcome, the whole compared with the stored file.
    void check(const std::string& name, const std::string& now) { outcomes_ += "@@ " + name + "\n" + now; }

    void compareWithStored(const std::string& file)
    {
        const fs::path golden = kData / "../golden" / file;
        const char* w = std::getenv("KALMOR_WRITE_GOLDENS");
        if (w && std::string(w) == "1") {
            std::ofstream(golden, std::ios::binary | std::ios::trunc) << outcomes_;
            return;
        }
        const std::string stored = bytesOf(golden);
        ASSERT_FALSE(stored.empty()) << golden;
        if (outcomes_ == stored)
            return;
        // The first case that differs, by name.
        size_t at = 0;
        while (at < outcomes_.size() && at < stored.size() && outcomes_[at] == stored[at])
            ++at;
        const size_t head = outcomes_.rfind("@@ ", at);
        ADD_FAILURE() << "reads now differently from " << golden << " from:\n"
                      << outcomes_.substr(head == std::string::npos ? 0 : head, 400);
    }

private:
    std::string outcomes_;
};

std::string crlfOf(const std::vector<std::string>& lines)
{
    return testsupport::crlf(lines);
}

TEST_F(Reading, TheSuitesNetworksAndTheFuzzCorpusReadAsStored)
{
    const char* const inputs[] = {
        "samples/tree/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/NET1/NET.INP",
        "samples/tree/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/NET1/NET_v01.INP",
        "bench/netgen/tests/data/line30.INP",
        "bench/netgen/tests/data/strip12.INP",
        "zemo/core/tests/data/sample-dimension2.INP",
        "zemo/core/tests/data/sample-dimension3.INP",
        "editors/quillobs/tests/data/all-on.INP",
        "editors/quillobs/tests/data/some-off.INP",
        "desk/inputbuilder/tests/data/create/NET.INP",
        "formats/runinput/tests/data/BOM.INP",
        "formats/runinput/tests/data/bridge.INP",
    };
    for (const char* input : inputs)
        check(input, outcome(bytesOf(kTree / input)));
    check("the small network", outcome(crlfOf(kNetInp)));
    check("its version", outcome(crlfOf(kNetV01)));
    // The corpus as the harness splits it: the input before the first NUL.
    for (const char* corpus : {"fuzz/quillobs/corpus", "fuzz/runinput/corpus"}) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(kTree / corpus))
            if (e.is_regular_file())
                files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            const std::string all = bytesOf(f);
            check(std::string(corpus) + "/" + f.filename().string(), outcome(all.substr(0, all.find('\0'))));
        }
    }
    compareWithStored("files.txt");
}

// Each line of the small network removed, cut short, a character replaced or
// its letters in the other case, and the file cut after each line: what the
// editor keeps of a user's odd file, and where it gives up.
TEST_F(Reading, EveryLineMutatedReadsAsStored)
{
    const std::vector<std::string>& lines = kNetInp;
    const size_t places[] = {0, 1, 2, 7, 8, 9, 10, 11, 14, 17, 20, 24, 30, 35, 40, 46, 52};
    const char characters[] = {'x', '9', ' ', '.', 'e', '-', '=', '\t', ','};
    auto read = [&](const std::vector<std::string>& v, const std::string& what) {
        check(what, digested(outcome(crlfOf(v))));
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string where = "line " + std::to_string(i + 1);
        auto with = [&](const std::string& line) {
            std::vector<std::string> v = lines;
            v[i] = line;
            return v;
        };
        std::vector<std::string> removed = lines;
        removed.erase(removed.begin() + static_cast<std::ptrdiff_t>(i));
        read(removed, where + " removed");
        read(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i)),
             "cut before " + where);
        const std::string& body = lines[i];
        for (size_t cut : places)
            if (cut < body.size())
                read(with(body.substr(0, cut)), where + " cut at " + std::to_string(cut));
        for (size_t at : places)
            for (char c : characters)
                if (at < body.size()) {
                    std::string changed = body;
                    changed[at] = c;
                    read(with(changed), where + " with '" + std::string(1, c) + "' at " + std::to_string(at));
                }
        std::string other = body;
        for (char& c : other)
            c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
        read(with(other), where + " in the other case");
        // A long name in place of the line's first word.
        if (!body.empty() && body[0] != ' ')
            read(with("LONGNAME12" + body.substr(std::min(body.find(' '), body.size()))), where + " with a long name");
    }
    compareWithStored("mutations.txt");
}

} // namespace
