// The direction file reader.
#include "reduction/dirfile.h"
#include "reduction/textout.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/filekinds.h"
#include "kalmor/textfile.h"
#include "reduction/frame.h"

#include <algorithm>

namespace red {

namespace {

const char* const kSource = "basscribarc-ReadDirFile";

// Line-by-line access over the file's lines; reading past the end is the
// end-of-file error the programs report.
class Lines {
public:
    void load(const std::string& path)
    {
        OpenNaming(path, [&] { lines_ = plat::readLinesUpTo(path, plat::kLargestFieldFile, "field "); });
        pos_ = 0;
    }
    std::string next()
    {
        if (pos_ >= lines_.size())
            plat::raise(plat::ErrInputPastEnd);
        return lines_[pos_++];
    }
    size_t left() const { return lines_.size() - pos_; }
    // The 1-based number of the line read last.
    int number() const { return static_cast<int>(pos_); }

private:
    std::vector<std::string> lines_;
    size_t pos_ = 0;
};

// Every statement of the reader runs under the error routine: retry repeats
// it, continue goes on with the next one, any other answer ends the read.
class Guard {
public:
    bool operator()(const std::function<void()>& step)
    {
        if (stopped_)
            return false;
        if (Step(kSource, step) == StepOutcome::Leave)
            stopped_ = true;
        return !stopped_;
    }
    bool stopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

const std::string& field(const std::vector<std::string>& f, int i)
{
    if (i < 0 || static_cast<size_t>(i) >= f.size())
        plat::raise(plat::ErrSubscript);
    return f[static_cast<size_t>(i)];
}

int setCountFor(long long lines, long long n, bool endsAtQuit)
{
    // A file the field software closed with "QUIT" right after its sets
    // (3n lines a set, "MORE" before a fourth): its sets are still known. Its
    // length may also fit a rule below (two sets of five targets: 31 lines),
    // which would take readings for means, so a file ending in "QUIT" is
    // counted by these rules only.
    if (endsAtQuit) {
        for (long long s = 1; n > 0 && s <= 3; ++s)
            if (lines == 3 * n * s + 1)
                return static_cast<int>(s);
        return n > 0 && lines == 12 * n + 2 ? 4 : 0;
    }
    if (lines == 5 * n + 6)
        return 1;
    if (lines == 9 * n + 6)
        return 2;
    if (lines == 13 * n + 6)
        return 3;
    if (lines == 17 * n + 7)
        return 4;
    return 0;
}

// One reading of the file: the statements of the reader, each under the
// error routine, in the order the file is laid out.
class DirReader {
public:
    DirReader(const std::string& path, DirFileRec& rec) : path_(path), rec_(rec) {}

    // The number of targets, or -1 when the reading was left.
    int read()
    {
        rec_.HasZenith = false;
        rec_.HasMore = false;
        rec_.EndsAtQuit = false;
        rec_.HasGarbledField = false;
        rec_.GarbledLine = 0;
        rec_.GarbledText.clear();
        if (!countSets() || !readHeader() || !readTargetNames() || !readFirstSet())
            return -1;
        std::string line;
        if (!readFourthSet(line))
            return -1;
        if (line == "QUIT") {
            // No means follow; the rebuilt target lists hold 0 for them.
            rec_.EndsAtQuit = true;
            return n_;
        }
        return readMeans() ? n_ : -1;
    }

private:
    // First pass: the number of targets and of the lines after "END" give the set count.
    bool countSets()
    {
        if (!g_([&] { in_.load(path_); }))
            return false;
        for (int i = 0; i < 11; ++i)
            if (!g_([&] { in_.next(); }))
                return false;
        for (bool end = false; !end;) {
            if (!g_([&] { end = plat::upper(plat::trim(in_.next())) == "END"; }))
                return false;
            if (!end)
                ++n_;
        }
        const size_t after = in_.left();
        bool quitLast = false;
        for (size_t i = 0; i < after; ++i) {
            std::string line;
            if (!g_([&] { line = in_.next(); }))
                return false;
            quitLast = plat::trim(line) == "QUIT";
        }
        rec_.SetCount = setCountFor(static_cast<long long>(after), n_, quitLast);
        return true;
    }

    // Second pass from here: the header lines.
    bool readHeader()
    {
        if (!g_([&] { in_.load(path_); }))
            return false;
        std::string* texts[] = {&rec_.ObsDate, &rec_.StartTime, &rec_.Observer, &rec_.Rman1,
                                &rec_.Rman2, &rec_.Station, &rec_.Theodolite};
        for (std::string* t : texts)
            if (!g_([&] { *t = plat::trim(in_.next()); }))
                return false;
        return g_([&] { rec_.GrossErrorSigma = headerNumber(in_.next()); }) &&
               g_([&] { rec_.IterationSigma = headerNumber(in_.next()); }) &&
               g_([&] { rec_.Weather = plat::trim(in_.next()); }) &&
               g_([&] { rec_.Wind = plat::trim(in_.next()); });
    }

    bool readTargetNames()
    {
        rec_.HzTargets.assign(static_cast<size_t>(n_) + 1, DirTargetRec{});
        for (int k = 1; k <= n_; ++k) {
            if (!g_([&] {
                    std::vector<std::string> f;
                    const int c = Tokenize(f, in_.next());
                    rec_.HzTargets[k].Name = field(f, 1);
                    rec_.HzTargets[k].NameLine = in_.number();
                    if (c == 2)
                        rec_.HzTargets[k].Code = f[2];
                }))
                return false;
        }
        return g_([&] { in_.next(); });   // "END"
    }

    // The first observation line tells whether the file has vertical
    // readings; then the sets laid out before "MORE".
    bool readFirstSet()
    {
        if (!g_([&] {
                std::vector<std::string> f;
                if (TokenizeAsWritten(f, in_.next()) == 2) {
                    rec_.HasZenith = true;
                    rec_.VzTargets.assign(rec_.HzTargets.size(), DirTargetRec{});
                    for (size_t k = 1; k < rec_.HzTargets.size(); ++k) {
                        rec_.VzTargets[k].Name = rec_.HzTargets[k].Name;
                        rec_.VzTargets[k].Code = rec_.HzTargets[k].Code;
                        rec_.VzTargets[k].NameLine = rec_.HzTargets[k].NameLine;
                    }
                }
                pair(f, 1, [](DirTargetRec& t) -> double& { return t.Direct[1]; });
            }))
            return false;
        for (int part = 1; part < 3; ++part)
            if (!readPart(1, 1, part))
                return false;
        // A four-set file holds sets 1 to 3, then "MORE" and the fourth set.
        const int blockSets = rec_.SetCount == 4 ? 3 : rec_.SetCount;
        for (int s = 1; s <= blockSets; ++s)
            for (int k = (s == 1 ? 2 : 1); k <= n_; ++k)
                if (!readSet(s, k))
                    return false;
        return true;
    }

    // The line after the sets, and the fourth set when it is "MORE"; `line`
    // is left holding the separator that follows.
    bool readFourthSet(std::string& line)
    {
        if (!g_([&] { line = plat::trim(in_.next()); }))
            return false;
        if (line == "MORE") {
            rec_.HasMore = true;
            for (int k = 1; k <= n_; ++k)
                if (!readSet(4, k))
                    return false;
            return g_([&] { line = plat::trim(in_.next()); });
        }
        if (rec_.SetCount == 4)
            rec_.SetCount = 0;   // counted as four sets but laid out otherwise: the sets are not known
        return true;
    }

    bool readMeans()
    {
        double* mse[][2] = {{&rec_.MseOneSetHz, &rec_.MseOneSetV}, {&rec_.MseAllSetsHz, &rec_.MseAllSetsV}};
        for (auto& m : mse)
            if (!g_([&] {
                    std::vector<std::string> f;
                    TokenizeAsWritten(f, in_.next());
                    *m[0] = headerNumber(field(f, 1));
                    if (rec_.HasZenith)
                        *m[1] = headerNumber(field(f, 2));
                }))
                return false;
        for (int k = 1; k <= n_; ++k) {
            if (!readLine(k, [](DirTargetRec& t) -> double& { return t.ReducedAllSets; }))
                return false;
            rec_.HzTargets[static_cast<size_t>(k)].MeanLine = in_.number();
            if (rec_.HasZenith)
                rec_.VzTargets[static_cast<size_t>(k)].MeanLine = in_.number();
        }
        for (int s = 1; s <= rec_.SetCount; ++s)
            for (int k = 1; k <= n_; ++k)
                if (!readLine(k, [s](DirTargetRec& t) -> double& { return t.DifferBySet[s]; }))
                    return false;
        return g_([&] {
                   std::vector<std::string> f;
                   TokenizeAsWritten(f, in_.next());
                   if (rec_.HasZenith)
                       rec_.IndexDeviation = headerNumber(field(f, 2));
               }) &&
               g_([&] { in_.next(); }) && g_([&] { rec_.EndTime = plat::trim(in_.next()); });
    }

    DirTargetRec& target(std::vector<DirTargetRec>& list, int k)
    {
        if (k < 1 || static_cast<size_t>(k) >= list.size())
            plat::raise(plat::ErrSubscript);
        return list[static_cast<size_t>(k)];
    }

    // A reading of target t: a field that holds no clean number marks the
    // target (and the file), so it is left out rather than read as 0 or as
    // the digits before the garble.
    void reading(const std::string& text, DirTargetRec& t, double& slot)
    {
        if (!plat::parseNumber(text, slot)) {
            slot = 0;
            t.Garbled = true;
            if (t.GarbledLine == 0) {
                t.GarbledLine = in_.number();
                t.GarbledText = notANumber(text);
            }
            garbled(text);
        }
    }

    double headerNumber(const std::string& text)
    {
        double v = 0;
        if (!plat::parseNumber(text, v)) {
            garbled(text);
            v = 0;
        }
        return v;
    }

    void garbled(const std::string& text)
    {
        rec_.HasGarbledField = true;
        if (rec_.GarbledLine == 0) {
            rec_.GarbledLine = in_.number();
            rec_.GarbledText = notANumber(text);
        }
    }

    // A text no number could be read from.
    static std::string notANumber(const std::string& text) { return ReadingFault(text, kDirectionColumn); }

    // A value pair of target k: field 1 horizontal, field 2 vertical when the file has them.
    template <class Slot>
    void pair(const std::vector<std::string>& f, int k, Slot slot)
    {
        DirTargetRec& h = target(rec_.HzTargets, k);
        reading(field(f, 1), h, slot(h));
        if (rec_.HasZenith) {
            DirTargetRec& v = target(rec_.VzTargets, k);
            reading(field(f, 2), v, slot(v));
        }
    }

    template <class Slot>
    bool readLine(int k, Slot slot)
    {
        return g_([&] {
            std::vector<std::string> f;
            TokenizeAsWritten(f, in_.next());
            pair(f, k, slot);
        });
    }

    // Direct (0), reverse (1) or reduced (2) reading of target k in set slot s.
    bool readPart(int s, int k, int part)
    {
        return readLine(k, [s, part](DirTargetRec& t) -> double& {
            return part == 0 ? t.Direct[s] : part == 1 ? t.Reverse[s] : t.ReducedBySet[s];
        });
    }

    bool readSet(int s, int k)
    {
        for (int part = 0; part < 3; ++part)
            if (!readPart(s, k, part))
                return false;
        return true;
    }

    std::string path_;
    DirFileRec& rec_;
    Guard g_;
    Lines in_;
    int n_ = 0;
};

} // namespace

int ReadDirFile(const std::string& folder, const std::string& fileName, DirFileRec& rec)
{
    const int n = DirReader(folder + fileName, rec).read();
    return n < 0 ? 0 : n;
}

bool DirSetsKnown(const std::string& folder, const std::string& fileName, const DirFileRec& rec,
                  const std::string& outcome)
{
    // Without counted sets or without means the file holds no reduced
    // directions: what follows its sets would be taken for values never observed.
    if (rec.SetCount == 0) {
        Warn("The sets of direction file " + folder + fileName + " can not be counted.  " + outcome,
             "Format Problem");
        return false;
    }
    if (rec.EndsAtQuit) {
        Warn("Direction file " + folder + fileName + " ends before its means.  " + outcome, "Format Problem");
        return false;
    }
    return true;
}

namespace {

// The first set in which two targets' readings differ (0: they differ in
// their means only, -1: in nothing).
int firstDifference(const DirFileRec& rec, int a, int b)
{
    const int sets = std::clamp(rec.SetCount, 0, 4);
    auto differ = [&](const std::vector<DirTargetRec>& t, int s) {
        const DirTargetRec& x = t[static_cast<size_t>(a)];
        const DirTargetRec& y = t[static_cast<size_t>(b)];
        return x.Direct[s] != y.Direct[s] || x.Reverse[s] != y.Reverse[s] || x.ReducedBySet[s] != y.ReducedBySet[s];
    };
    for (int s = 1; s <= sets; ++s)
        if (differ(rec.HzTargets, s) || (rec.HasZenith && differ(rec.VzTargets, s)))
            return s;
    const bool means =
        rec.HzTargets[static_cast<size_t>(a)].ReducedAllSets != rec.HzTargets[static_cast<size_t>(b)].ReducedAllSets ||
        (rec.HasZenith &&
         rec.VzTargets[static_cast<size_t>(a)].ReducedAllSets != rec.VzTargets[static_cast<size_t>(b)].ReducedAllSets);
    return means ? 0 : -1;
}

} // namespace

std::vector<RepeatedName> RepeatedNames(const DirFileRec& rec)
{
    std::vector<RepeatedName> found;
    const int n = static_cast<int>(rec.HzTargets.size()) - 1;
    std::vector<bool> seen(rec.HzTargets.size(), false);
    for (int a = 1; a <= n; ++a) {
        if (seen[static_cast<size_t>(a)])
            continue;
        RepeatedName r{
            rec.HzTargets[static_cast<size_t>(a)].Name, {a}, {rec.HzTargets[static_cast<size_t>(a)].NameLine}, -1};
        for (int b = a + 1; b <= n; ++b) {
            if (rec.HzTargets[static_cast<size_t>(b)].Name != r.name)
                continue;
            seen[static_cast<size_t>(b)] = true;
            r.targets.push_back(b);
            r.lines.push_back(rec.HzTargets[static_cast<size_t>(b)].NameLine);
        }
        // The first set in which any two of them differ; else their means.
        bool meansDiffer = false;
        int set = 0;
        for (size_t i = 0; i < r.targets.size(); ++i)
            for (size_t j = i + 1; j < r.targets.size(); ++j) {
                const int d = firstDifference(rec, r.targets[i], r.targets[j]);
                if (d > 0)
                    set = set == 0 ? d : std::min(set, d);
                meansDiffer = meansDiffer || d == 0;
            }
        r.set = set > 0 ? set : meansDiffer ? 0 : -1;
        if (r.set >= 0)
            found.push_back(std::move(r));
    }
    return found;
}

} // namespace red
