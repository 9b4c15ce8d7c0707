// The direction file reader.
#include "reduction/dirfile.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/textfile.h"

namespace red {

namespace {

const char* const kSource = "basscribarc-ReadDirFile";

// Line-by-line access over the file's lines; reading past the end is the
// end-of-file error the programs report.
class Lines {
public:
    void load(const std::string& path)
    {
        lines_ = plat::readLines(path);
        pos_ = 0;
    }
    std::string next()
    {
        if (pos_ >= lines_.size())
            plat::raise(plat::ErrInputPastEnd);
        return lines_[pos_++];
    }
    size_t left() const { return lines_.size() - pos_; }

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

} // namespace

int ReadDirFile(const std::string& folder, const std::string& fileName, DirFileRec& rec)
{
    const std::string path = folder + fileName;
    rec.HasZenith = false;
    rec.HasMore = false;
    rec.EndsAtQuit = false;
    Guard g;
    Lines in;
    int n = 0;

    // First pass: the number of targets and of the lines after "END" give the set count.
    if (!g([&] { in.load(path); }))
        return 0;
    for (int i = 0; i < 11; ++i)
        if (!g([&] { in.next(); }))
            return 0;
    for (bool end = false; !end;) {
        std::string line;
        if (!g([&] {
                line = in.next();
                end = plat::upper(plat::trim(line)) == "END";
            }))
            return 0;
        if (!end)
            ++n;
    }
    const long long after = static_cast<long long>(in.left());
    bool quitLast = false;
    for (long long i = 0; i < after; ++i) {
        std::string line;
        if (!g([&] { line = in.next(); }))
            return 0;
        quitLast = plat::trim(line) == "QUIT";
    }
    rec.SetCount = setCountFor(after, n, quitLast);

    // Second pass.
    if (!g([&] { in.load(path); }))
        return 0;
    std::string* texts[] = {&rec.ObsDate, &rec.StartTime, &rec.Observer, &rec.Rman1,
                            &rec.Rman2, &rec.Station, &rec.Theodolite};
    for (std::string* t : texts)
        if (!g([&] { *t = plat::trim(in.next()); }))
            return 0;
    if (!g([&] { rec.GrossErrorSigma = plat::val(in.next()); }) ||
        !g([&] { rec.IterationSigma = plat::val(in.next()); }) ||
        !g([&] { rec.Weather = plat::trim(in.next()); }) ||
        !g([&] { rec.Wind = plat::trim(in.next()); }))
        return 0;

    rec.HzTargets.assign(static_cast<size_t>(n) + 1, DirTargetRec{});
    for (int k = 1; k <= n; ++k) {
        if (!g([&] {
                std::vector<std::string> f;
                const int c = Tokenize(f, in.next());
                rec.HzTargets[k].Name = field(f, 1);
                if (c == 2)
                    rec.HzTargets[k].Code = f[2];
            }))
            return 0;
    }
    if (!g([&] { in.next(); }))   // "END"
        return 0;

    auto target = [&](std::vector<DirTargetRec>& list, int k) -> DirTargetRec& {
        if (k < 1 || static_cast<size_t>(k) >= list.size())
            plat::raise(plat::ErrSubscript);
        return list[static_cast<size_t>(k)];
    };
    // A value pair: field 1 horizontal, field 2 vertical when the file has them.
    auto pair = [&](const std::vector<std::string>& f, double& hz, double* vz) {
        hz = plat::val(field(f, 1));
        if (rec.HasZenith && vz)
            *vz = plat::val(field(f, 2));
    };
    auto readPair = [&](double& hz, double* vz) {
        std::vector<std::string> f;
        Tokenize(f, in.next());
        pair(f, hz, vz);
    };
    auto vz = [&](int k) -> DirTargetRec* { return rec.HasZenith ? &target(rec.VzTargets, k) : nullptr; };
    // Direct, reverse and reduced reading of target k in set slot s.
    auto readSet = [&](int s, int k) {
        for (int part = 0; part < 3; ++part) {
            if (!g([&] {
                    DirTargetRec& h = target(rec.HzTargets, k);
                    DirTargetRec* v = vz(k);
                    auto slot = [&](DirTargetRec& t) -> double& {
                        return part == 0 ? t.Direct[s] : part == 1 ? t.Reverse[s] : t.ReducedBySet[s];
                    };
                    readPair(slot(h), v ? &slot(*v) : nullptr);
                }))
                return false;
        }
        return true;
    };

    // The first observation line tells whether the file has vertical readings.
    if (!g([&] {
            std::vector<std::string> f;
            const int c = Tokenize(f, in.next());
            if (c == 2) {
                rec.HasZenith = true;
                rec.VzTargets.assign(rec.HzTargets.size(), DirTargetRec{});
                for (size_t k = 1; k < rec.HzTargets.size(); ++k) {
                    rec.VzTargets[k].Name = rec.HzTargets[k].Name;
                    rec.VzTargets[k].Code = rec.HzTargets[k].Code;
                }
            }
            DirTargetRec* v = vz(1);
            pair(f, target(rec.HzTargets, 1).Direct[1], v ? &v->Direct[1] : nullptr);
        }))
        return 0;
    for (int part = 1; part < 3; ++part) {
        if (!g([&] {
                DirTargetRec& h = target(rec.HzTargets, 1);
                DirTargetRec* v = vz(1);
                if (part == 1)
                    readPair(h.Reverse[1], v ? &v->Reverse[1] : nullptr);
                else
                    readPair(h.ReducedBySet[1], v ? &v->ReducedBySet[1] : nullptr);
            }))
            return 0;
    }

    // A four-set file holds sets 1 to 3, then "MORE" and the fourth set.
    const int blockSets = rec.SetCount == 4 ? 3 : rec.SetCount;
    for (int s = 1; s <= blockSets; ++s)
        for (int k = (s == 1 ? 2 : 1); k <= n; ++k)
            if (!readSet(s, k))
                return 0;

    std::string line;
    if (!g([&] { line = plat::trim(in.next()); }))
        return 0;
    if (line == "MORE") {
        rec.HasMore = true;
        for (int k = 1; k <= n; ++k)
            if (!readSet(4, k))
                return 0;
        if (!g([&] { line = plat::trim(in.next()); }))
            return 0;
    } else if (rec.SetCount == 4) {
        // Counted as four sets but laid out otherwise: the sets are not known.
        rec.SetCount = 0;
    }

    if (line == "QUIT") {
        // No means follow; the rebuilt target lists hold 0 for them.
        rec.EndsAtQuit = true;
        return n;
    }
    if (!g([&] { readPair(rec.MseOneSetHz, &rec.MseOneSetV); }) ||
        !g([&] { readPair(rec.MseAllSetsHz, &rec.MseAllSetsV); }))
        return 0;
    for (int k = 1; k <= n; ++k)
        if (!g([&] {
                DirTargetRec* v = vz(k);
                readPair(target(rec.HzTargets, k).ReducedAllSets, v ? &v->ReducedAllSets : nullptr);
            }))
            return 0;
    for (int s = 1; s <= rec.SetCount; ++s)
        for (int k = 1; k <= n; ++k)
            if (!g([&] {
                    DirTargetRec* v = vz(k);
                    readPair(target(rec.HzTargets, k).DifferBySet[s], v ? &v->DifferBySet[s] : nullptr);
                }))
                return 0;
    if (!g([&] {
            std::vector<std::string> f;
            Tokenize(f, in.next());
            if (rec.HasZenith)
                rec.IndexDeviation = plat::val(field(f, 2));
        }) ||
        !g([&] { in.next(); }) ||
        !g([&] { rec.EndTime = plat::trim(in.next()); }))
        return 0;
    return n;
}

} // namespace red
