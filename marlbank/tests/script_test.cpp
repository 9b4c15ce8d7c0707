// A scripted sequence of updates, units, searches and listings on one folder
// must leave exactly the bytes recorded in tests/data/script: the files'
// layouts are read by other programs, so a faster search or update may not
// change a single byte. The recorded files were made by the straightforward
// line-by-line implementation; a mismatch writes what this build produced
// beside the test programs (marlbank-script-actual/) for a diff.
#include "TestDb.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// A small deterministic generator, so the script is the same everywhere.
class Lcg {
public:
    uint32_t next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(state_ >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }
    double value(double span) { return double(int64_t(next() % 2000000001u) - 1000000000) / 1e9 * span; }

private:
    uint64_t state_ = 20261213;
};

std::string number(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string describe(const DBRecord& r)
{
    std::string s = "[" + r.Key + "][" + r.PointName + "][" + r.SurveyDate + "]";
    for (double v : {r.ZCoord, r.XCoord, r.Elevation, r.Phi, r.ZError, r.XError, r.ElevError, r.Yaw, r.Pitch})
        s += " " + number(v);
    return s + " " + std::to_string(r.UpdateRef) + " " + std::to_string(r.PrevRecord) + "\n";
}

const Dimension kKinds[] = {dbDim1, dbDim2, dbDim3, dbDimI};
const char* const kBases[] = {"BNCHMARK", "MONUMENT", "3DIM", "IDEAL"};

} // namespace

class ScriptTest : public DbTest {
protected:
    // A name of the pool, spelt in one of the ways a user may type it.
    std::string spelling(uint32_t k)
    {
        std::string n = "P" + std::to_string(k);
        switch (rng_.below(4)) {
        case 0: return n;
        case 1: return " " + n + " ";
        case 2: n[0] = 'p'; return n;
        default: return n + "  ";
        }
    }

    // Runs `f`, noting the error it throws in the transcript.
    void note(const std::string& what, const std::function<void()>& f)
    {
        try {
            f();
        } catch (const DbError& e) {
            log_ += what + ": error " + std::to_string(e.number()) + "\n";
        }
    }

    void update(Databases& db, uint32_t pool)
    {
        const size_t k = rng_.below(4);
        std::string name = spelling(rng_.below(pool));
        double elev = rng_.value(2000), err = std::fabs(rng_.value(0.5));
        const uint32_t fault = rng_.below(40);
        if (fault == 0)
            name = "TOOLONGNAME";
        else if (fault == 1)
            elev = 2e12;   // its integer digits do not fit the elevation field
        // Drawn one by one: the order of a call's arguments is unspecified.
        const uint32_t month = 1 + rng_.below(12), day = 1 + rng_.below(28), year = rng_.below(10);
        const std::string date = std::to_string(month) + "/" + std::to_string(day) + "/9" + std::to_string(year);
        double v[7];
        for (double& x : v)
            x = rng_.value(5000);
        note("update " + name, [&] {
            db.Update(folder_, kKinds[k], name, date, v[0], v[1], elev, std::fmod(v[2], 360.0), err,
                      std::fabs(v[3]) / 5e4, std::fabs(v[4]) / 5e4, v[5] / 12.5, v[6] / 12.5);
        });
    }

    void queries(uint32_t pool)
    {
        const std::string out = (box_.root() / "out").string() + "/";
        fs::create_directories(out);
        std::vector<double> bias{0, 100.25, -200.5, 3.125};
        for (size_t k = 0; k < 4; ++k) {
            // Every name of the pool in a user's spellings, some never stored,
            // and a name too long to be stored.
            std::vector<std::string> names{""};
            for (uint32_t i = 0; i < pool + 5; ++i)
                names.push_back(spelling(i));
            names.push_back("TOOLONGNAME");
            names[0] = std::to_string(names.size() - 1);

            Databases db;
            std::vector<std::string> notFound;
            note(std::string("findlist ") + kBases[k], [&] { db.FindList(folder_, kKinds[k], names, notFound); });
            log_ += std::string("findlist ") + kBases[k] + "\n";
            for (const auto& r : db)
                log_ += describe(*r);
            for (const auto& n : notFound)
                log_ += "not found [" + n + "]\n";

            note(std::string("getall ") + kBases[k], [&] { db.GetAll(folder_, kKinds[k]); });
            log_ += std::string("getall ") + kBases[k] + "\n";
            for (const auto& r : db)
                log_ += describe(*r);

            for (bool history : {false, true})
                for (Units u : {dbMeters, dbInches, dbFeet}) {
                    std::vector<std::string> missing;
                    int32_t missingCount = -1;
                    const int32_t n = int32_t(names.size() - 1);
                    note("listing", [&] {
                        if (history)
                            db.WriteHistoryList(folder_, kKinds[k], names, n, missing, missingCount, out, bias, u);
                        else
                            db.WriteList(folder_, kKinds[k], names, n, missing, missingCount, out, bias, u);
                    });
                    log_ += std::string(history ? "history " : "list ") + kBases[k] + " units " +
                            std::to_string(int(u)) + " missing " + std::to_string(missingCount) + "\n";
                    for (const auto& m : missing)
                        log_ += "[" + m + "]";
                    log_ += "\n" + stable(testsupport::readBytes(out + kBases[k] + ".OUT"));
                }
            for (const char* one : {"p3", " P17 ", "P99999", "dup"}) {
                auto rec = db.Find(folder_, kKinds[k], one);
                log_ += std::string("find ") + one + " " + (rec ? describe(*rec) : "none\n");
            }
        }
    }

    // A listing without what differs between runs: the folder and the date.
    std::string stable(std::string text) const
    {
        for (size_t at; (at = text.find(folder_)) != std::string::npos;)
            text.replace(at, folder_.size(), "<folder>/");
        const size_t d = text.find("Retrieval date: ");
        if (d != std::string::npos)
            text.replace(d + 16, 10, "MM/DD/YYYY");
        return text;
    }

    void expectRecorded(const std::map<std::string, std::string>& got)
    {
        const fs::path recorded = fs::path(KALMOR_TEST_DATA) / "script";
        const fs::path actual = fs::current_path() / "marlbank-script-actual";
        bool same = true;
        for (const auto& [name, bytes] : got) {
            const fs::path want = recorded / name;
            const bool ok = fs::exists(want) && testsupport::readBytes(want) == bytes;
            EXPECT_TRUE(ok) << name << " differs from " << want;
            same = same && ok;
        }
        for (const auto& e : fs::directory_iterator(recorded))
            EXPECT_TRUE(got.count(e.path().filename().string())) << e.path() << " was not produced";
        if (!same)
            for (const auto& [name, bytes] : got)
                testsupport::writeBytes(actual / name, bytes);
    }

    Lcg rng_;
    std::string log_;
};

TEST_F(ScriptTest, UpdatesUnitsSearchesAndListingsGiveTheRecordedBytes)
{
    // Files an older program left: a name listed without an index entry, a
    // list whose lines end in LF or not at all, and an index holding one
    // name twice (the first entry is the point's).
    storeBench("P1");
    storeBench("dup");
    storeBench("DUP", 7.5);
    put("BNCHMARK.LST", file("BNCHMARK.LST") + "P2\nOrphan\r\n P5");
    const std::string idx = file("BNCHMARK.IDX");
    put("BNCHMARK.IDX", idxHeader(3) + idx.substr(16) + idxEntry("dup", 2));

    const uint32_t pool = 60;
    for (int i = 0; i < 15; ++i) {
        Databases db;
        update(db, pool);
    }
    note("ref", [&] { Databases().AddToRef(folder_, "A1", "01/02/99", "A1", "S1"); });
    {
        Databases db;
        db.BeginUnit(folder_);
        for (int i = 0; i < 250; ++i)
            update(db, pool);
        note("ref", [&] { db.AddToRef(folder_, "A1", "02/03/99", "A1", "S2"); });
        // A search inside the unit sees the unit's changes.
        std::vector<std::string> nf;
        note("findlist in unit", [&] { db.FindList(folder_, dbDim3, {"2", "P1", "P2"}, nf); });
        log_ += "in unit " + std::to_string(db.Count()) + " " + std::to_string(nf.size()) + "\n";
        db.CommitUnit();
    }
    {
        Databases db;
        db.BeginUnit(folder_);
        for (int i = 0; i < 40; ++i)
            update(db, pool + 20);
        db.AbandonUnit();
    }
    {
        Databases db;
        db.BeginUnit(folder_);
        for (int i = 0; i < 120; ++i)
            update(db, pool + 10);
        db.CommitUnit();
    }
    queries(pool + 10);

    auto got = snapshot();
    got["transcript.txt"] = log_;
    expectRecorded(got);
}
