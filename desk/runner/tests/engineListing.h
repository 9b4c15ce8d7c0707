// Listings the adjustment really writes, for the tests of the listing
// reader and the exports: small networks written as run input files, run
// through the real driver as the runner runs them, and the listing's
// values as the test reads them itself, word by word, to hold the reader's
// and the exports' values against.
#pragma once

#include "roadNetwork.h"
#include "runnerFixture.h"

#include "Feedback.h"
#include "runResults.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace enginelisting {

using namespace runnertest;

using Pt = roadtest::Point;
using roadtest::num;
using roadtest::pad;

// Three stations held where they stand, five targets sighted from each.
inline const Pt kStations[] = {{"S1", 1000, 1000, 100}, {"S2", 1060, 1000, 101}, {"S3", 1030, 1050, 99.5}};
inline const Pt kTargets[] = {{"T1", 1010.123, 1020.456, 102.5},
                              {"T2", 1045.5, 1012.25, 98.75},
                              {"T3", 1025.75, 1035.125, 104.0},
                              {"T4", 1052.0, 1040.5, 100.25},
                              {"T5", 1005.5, 1045.0, 97.5}};
// Four points held, three measured by height differences from them and
// among themselves: a network without stations (the run input gives
// distances and directions from stations only).
inline const Pt kHeld[] = {
    {"F1", 2000, 2000, 50}, {"F2", 2100, 2000, 52}, {"F3", 2050, 2090, 48.5}, {"F4", 2040, 2030, 70}};
inline const Pt kFree[] = {
    {"P1", 2030.25, 2015.5, 55.125}, {"P2", 2075.5, 2040.75, 61.25}, {"P3", 2020.125, 2060.5, 49.75}};

inline double gon(double radians)
{
    return radians * 200.0 / M_PI;
}

// What a network holds, and how far its free points start off.
enum class Net { Stations, Points };

// The names a network's points go by: as above, some with blanks (the
// simulator's "1 0" among them, names of numbers), or a pair that differs
// only in letter case.
enum class Names { Plain, Blanks, Twins };

inline const char* renamed(const std::string& name, Names names)
{
    static const std::map<std::string, std::string> blanks = {{"S1", "1 0"}, {"S2", "S 2"}, {"T1", "T 1"},
                                                              {"T3", "1 2"}, {"F1", "F 1"}, {"F3", "0 0"},
                                                              {"P1", "P 1"}, {"P3", "3 1"}};
    static const std::map<std::string, std::string> twins = {
        {"T1", "pt01"}, {"T2", "PT01"}, {"P1", "pt01"}, {"P2", "PT01"}};
    const auto& table = names == Names::Blanks ? blanks : twins;
    // The points hold their names as texts that stay.
    static std::set<std::string> kept;
    const auto found = table.find(name);
    return kept.insert(names == Names::Plain || found == table.end() ? name : found->second).first->c_str();
}

template <size_t N>
std::vector<Pt> renamed(const Pt (&pts)[N], Names names)
{
    std::vector<Pt> out(std::begin(pts), std::end(pts));
    for (Pt& p : out)
        p.name = renamed(p.name, names);
    return out;
}

// The run input of a network, its free points 2 cm off in the plane (and in
// height where the run estimates heights: `heightsOff`), its observations
// computed from the true coordinates. Without stations, the free points'
// plane coordinates are held where they start. A `heldSigma` (gon) gives the
// sightings of the second and fourth targets that sigma, written to the
// digits it needs: one too small for its own weight is held as a condition.
inline std::string inputOf(Net net, bool heightsOff, Names names = Names::Plain, double heldSigma = 0)
{
    const std::vector<Pt> kStations = renamed(enginelisting::kStations, names),
                          kTargets = renamed(enginelisting::kTargets, names),
                          kHeld = renamed(enginelisting::kHeld, names), kFree = renamed(enginelisting::kFree, names);
    const double dz = heightsOff ? 0.02 : 0.0;
    const std::string sigmas = "                1.00E+03       1.00E+03       1.00E+03\r\n";
    std::ostringstream o;
    o << "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE\r\n\r\n  PROJECT = Engine\r\n     TASK = Export\r\n"
         "     DATE = 12/01/2026\r\n\r\nLISTING = STATS\r\n\r\nTheodolite Stations\r\n";
    const auto entry = [&](const Pt& p, double off, double offz) {
        o << pad(p.name, 9) << num(p.x + off, 14) << " " << num(p.y - off, 14) << " " << num(p.z + offz, 14) << "\r\n"
          << sigmas;
    };
    const auto distance = [&](const Pt& a, const Pt& b) {
        o << pad(a.name, 10) << pad(b.name, 10)
          << num(std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z)), 13)
          << num(0.0002, 10) << "\r\n";
    };
    const auto heightDiff = [&](const Pt& a, const Pt& b) {
        o << pad(a.name, 10) << pad(b.name, 10) << num(b.z - a.z, 13) << num(0.0003, 10) << "\r\n";
    };
    std::vector<Pt> held, free;
    if (net == Net::Stations) {
        for (const Pt& s : kStations)
            entry(s, 0, 0);
        held = kStations;
        o << "END\r\nObject Points\r\n";
        for (const Pt& t : kTargets)
            entry(t, 0.02, dz);
        o << "END\r\nDistances \r\n";
        for (const Pt& s : kStations)
            for (const Pt& t : kTargets)
                distance(s, t);
        o << "END\r\nHeight differences\r\nEND\r\nObservations\r\n";
        for (const Pt& s : kStations)
            for (const Pt& t : kTargets) {
                const double dx = t.x - s.x, dy = t.y - s.y, h = t.z - s.z;
                double dir = gon(std::atan2(dx, dy));
                if (dir < 0)
                    dir += 400.0;
                const double zenith = gon(std::atan2(std::hypot(dx, dy), h));
                if (heldSigma > 0 && (&t == &kTargets[1] || &t == &kTargets[3])) {
                    char line[160];
                    std::snprintf(line, sizeof line, "%16.10f %16.10f %.3e %.3e", dir, zenith, heldSigma, heldSigma);
                    o << pad(s.name, 10) << pad(t.name, 10) << line << "\r\n";
                    continue;
                }
                o << pad(s.name, 10) << pad(t.name, 10) << num(dir, 9) << "  " << num(zenith, 9) << " "
                  << num(0.0003, 7) << num(0.0003, 8) << "\r\n";
            }
        o << "END\r\n";
    } else {
        o << "END\r\nObject Points\r\n";
        for (const Pt& p : kHeld)
            entry(p, 0, 0);
        for (const Pt& p : kFree)
            entry(p, 0.02, dz);
        held = kHeld;
        free = kFree;
        o << "END\r\nDistances \r\nEND\r\nHeight differences\r\n";
        for (const Pt& f : kHeld)
            for (const Pt& p : kFree)
                heightDiff(f, p);
        heightDiff(kFree[0], kFree[2]);
        o << "END\r\nObservations\r\nEND\r\n";
    }
    o << "Control Information\r\nFixed Coordinates\r\n";
    for (const Pt& h : held)
        o << pad(h.name, 8) << num(h.x, 12) << num(h.y, 12) << num(h.z, 12) << " 0.00000 0.00000 0.00000\r\n";
    // Without stations the heights alone are measured: the points' plane
    // coordinates are held.
    if (net == Net::Points)
        for (const Pt& p : free)
            o << pad(p.name, 8) << num(p.x + 0.02, 12) << num(p.y - 0.02, 12) << num(p.z, 12)
              << " 0.00000 0.00000 9.99999\r\n";
    o << "END\r\nRelative error point pairs\r\nEND\r\n";
    return o.str();
}

// The parameter file: the dimension, and the earth model when asked.
inline std::string parameterOf(int dimension, bool earthModel)
{
    std::string par =
        "Itermax       10\r\nValstop       0.00001\r\nDimension     " + std::to_string(dimension) + "\r\n";
    if (earthModel)
        par += "Model\r\ncoord 1\r\nradius 6378000.0\r\nx1O 1030.0\r\nx2O 1020.0\r\nx3O 100.0\r\nhO 100.0\r\nEnd\r\n";
    return par;
}

// One network of the cases.
struct Network {
    const char* what;
    Net net;
    int dimension;
    bool earthModel;
    Names names = Names::Plain;
};

inline const Network kNetworks[] = {
    {"3-D with stations", Net::Stations, 3, false},       {"3-D without stations", Net::Points, 3, false},
    {"plane with stations", Net::Stations, 2, false},     {"levelling", Net::Points, 1, false},
    {"3-D with the earth model", Net::Stations, 3, true}, {"plane with the earth model", Net::Stations, 2, true},
};

// The networks of names with blanks in 3-D, in the plane and in levelling,
// and of names that differ only in letter case.
inline const Network kNamedNetworks[] = {
    {"3-D with stations, blank names", Net::Stations, 3, false, Names::Blanks},
    {"3-D without stations, blank names", Net::Points, 3, false, Names::Blanks},
    {"plane with stations, blank names", Net::Stations, 2, false, Names::Blanks},
    {"levelling, blank names", Net::Points, 1, false, Names::Blanks},
    {"3-D with stations, letter-case twins", Net::Stations, 3, false, Names::Twins},
    {"levelling, letter-case twins", Net::Points, 1, false, Names::Twins},
};

// Every name of a network's points, as its input gives them.
inline std::vector<std::string> namesOf(const Network& n)
{
    std::vector<std::string> out;
    const auto add = [&](const std::vector<Pt>& pts) {
        for (const Pt& p : pts)
            out.push_back(p.name);
    };
    if (n.net == Net::Stations) {
        add(renamed(kStations, n.names));
        add(renamed(kTargets, n.names));
    } else {
        add(renamed(kHeld, n.names));
        add(renamed(kFree, n.names));
    }
    return out;
}

// Every run method, by its number.
inline const int kModes[] = {0, 1, -2, -1, 7, 8};

// ---- the listing as the test reads it -----------------------------------------------

inline std::vector<std::string> wordsOf(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

inline double number(const std::string& word)
{
    size_t used = 0;
    const double v = std::stod(word, &used);
    EXPECT_EQ(used, word.size()) << word;
    return v;
}

// A station or point of the listing, with what the listing gives of it
// (0 where it gives nothing).
struct Listed {
    std::string name;
    double x = 0, y = 0, z = 0, rot[3] = {0, 0, 0};
    double sx = 0, sy = 0, sz = 0, a = 0, b = 0, phi = 0;
};

inline double coordinate(const Listed& p, int k)
{
    return k == 0 ? p.x : k == 1 ? p.y : p.z;
}

struct ListedRun {
    std::vector<Listed> stations, points;   // stations: the 3-D station block, the plane stations
    bool deviations = false;
    // Residual rows by their section's title line.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> rows;
};

inline std::string upper(std::string s);

// What a run holds where its input starts it, as inputOf lays the network:
// a plane run the heights (its stations and targets start at their true
// heights), a levelling run the positions (the held points where they
// stand, the free ones 2 cm off, held there). Set in `run` by name.
inline void heldByInput(const Network& n, ListedRun& run)
{
    if (n.dimension == 3)
        return;
    std::map<std::string, Pt> start;
    const auto add = [&](const std::vector<Pt>& pts, double off) {
        for (Pt p : pts) {
            p.x += off;
            p.y -= off;
            start[upper(p.name)] = p;
        }
    };
    if (n.net == Net::Stations) {
        add(renamed(kStations, n.names), 0);
        add(renamed(kTargets, n.names), 0.02);
    } else {
        add(renamed(kHeld, n.names), 0);
        add(renamed(kFree, n.names), 0.02);
    }
    for (auto* list : {&run.stations, &run.points})
        for (Listed& p : *list) {
            const auto found = start.find(p.name);
            EXPECT_NE(found, start.end()) << p.name;
            if (found == start.end())
                continue;
            if (n.dimension == 2) {
                p.z = found->second.z;
            } else {
                p.x = found->second.x;
                p.y = found->second.y;
            }
        }
}

inline std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The listing of a run of dimension `dim`, read line by line as the
// engine lays it out.
inline ListedRun readListing(const std::string& text, int dim, const std::vector<std::string>& known = {})
{
    // A line's name and the words after it: the longest of the network's
    // names the line begins with (before a blank or its end), compared in
    // upper case as the listing's reader keeps them; without names, its
    // first word.
    const auto split = [&](const std::string& line) {
        std::pair<std::string, std::vector<std::string>> out;
        size_t length = 0;
        for (const std::string& k : known)
            if (k.size() > length && upper(line.substr(0, k.size())) == upper(k) &&
                (line.size() == k.size() || line[k.size()] == ' '))
                length = k.size();
        if (known.empty() || length == 0) {
            auto w = wordsOf(line);
            if (!w.empty()) {
                out.first = upper(w[0]);
                w.erase(w.begin());
            }
            out.second = w;
        } else {
            out.first = upper(line.substr(0, length));
            out.second = wordsOf(line.substr(length));
        }
        return out;
    };
    // The runner's closing line ends the engine's lines.
    std::vector<std::string> lines;
    for (const std::string& l : runnertest::lines(text)) {
        if (l == "  End of TARN Adjustment Output")
            break;
        lines.push_back(l);
    }
    ListedRun run;
    const char* const titles[] = {"distance residuals",           "height differences residuals",
                                  "height difference residuals",  "horizontal direction residuals",
                                  "vertical direction residuals", "vertical angle residuals"};
    // The rows under a residual list's title line at `i`, up to an empty line.
    const auto rowsAt = [&](size_t& i) {
        for (const char* title : titles) {
            if (lines[i] != title)
                continue;
            auto& rows = run.rows[title];
            for (++i; i < lines.size() && !wordsOf(lines[i]).empty(); ++i) {
                const auto [from, rest] = split(lines[i]);
                if (known.empty()) {
                    rows.emplace_back(from, upper(rest.at(0)));
                    continue;
                }
                const size_t at = lines[i].find(' ', from.size());
                rows.emplace_back(from, split(lines[i].substr(at + 1)).first);
            }
            return;
        }
    };
    size_t i = 0;
    // An L1 run lists its residuals after the simplex of each pass, before
    // its coordinates: those of its last pass are the run's.
    for (; i < lines.size() && lines[i].rfind("Final results", 0) != 0; ++i) {
        if (lines[i].rfind("end of of phase 2", 0) == 0)
            run.rows.clear();
        rowsAt(i);
    }
    EXPECT_LT(i, lines.size()) << "no final results";
    i += 2;
    // 3-D stations: a name, its rotations, its position; an empty line ends
    // them, also where there are none.
    if (dim == 3 && i < lines.size() && wordsOf(lines[i]).empty())
        ++i;
    while (i + 1 < lines.size() && lines[i + 1].rfind("RxRyRz :", 0) == 0) {
        Listed s;
        s.name = split(lines[i]).first;
        EXPECT_TRUE(split(lines[i]).second.empty()) << lines[i];
        const auto rot = wordsOf(lines[i + 1]), xyz = wordsOf(lines[i + 2]);
        EXPECT_EQ(rot.at(0), "RxRyRz");
        EXPECT_EQ(xyz.at(0), "xyz");
        for (int k = 0; k < 3; ++k)
            s.rot[k] = number(rot.at(2 + k));
        s.x = number(xyz.at(2));
        s.y = number(xyz.at(3));
        s.z = number(xyz.at(4));
        run.stations.push_back(s);
        i += 3;
        if (wordsOf(lines[i]).empty()) {
            ++i;
            break;
        }
    }
    // Points; in the plane the stations first, their orientation last (the
    // rotation about the third axis).
    for (; i < lines.size() && !wordsOf(lines[i]).empty(); ++i) {
        auto [name, w] = split(lines[i]);
        w.insert(w.begin(), name);
        Listed p;
        p.name = name;
        if (dim == 1) {
            EXPECT_EQ(w.size(), 2u) << lines[i];
            p.z = number(w.at(1));
        } else {
            p.x = number(w.at(1));
            p.y = number(w.at(2));
            if (dim == 3) {
                EXPECT_EQ(w.size(), 4u) << lines[i];
                p.z = number(w.at(3));
            }
        }
        if (dim == 2 && w.size() == 4) {
            EXPECT_TRUE(run.points.empty()) << "a station after the points: " << lines[i];
            p.rot[2] = number(w.at(3));
            run.stations.push_back(p);
            continue;
        }
        run.points.push_back(p);
    }
    // The k-th deviation row of a name belongs to its k-th entry (stations
    // first): a station and a point, or two names in either letter case.
    std::map<std::string, int> seen;
    const auto entry = [&](const std::string& name) -> Listed* {
        int k = seen[upper(name)]++;
        for (auto* list : {&run.stations, &run.points})
            for (Listed& p : *list)
                if (p.name == upper(name) && k-- == 0)
                    return &p;
        return nullptr;
    };
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("Standard deviations (sigma a posteriori", 0) == 0) {
            ++i;
            if (dim == 1) {
                for (; i < lines.size() && split(lines[i]).second.size() == 1; ++i) {
                    auto [name, w] = split(lines[i]);
                    w.insert(w.begin(), name);
                    if (Listed* p = entry(w[0])) {
                        p->sz = number(w[1]);
                        run.deviations = true;
                    }
                }
                continue;
            }
            EXPECT_EQ(lines.at(i), "Standard point confidence ellipse");
            for (i += 2; i + 1 < lines.size() && split(lines[i]).second.size() == size_t(dim); i += 3) {
                auto [name, w] = split(lines[i]);
                w.insert(w.begin(), name);
                const auto e = wordsOf(lines[i + 1]);
                Listed* p = entry(w[0]);
                EXPECT_NE(p, nullptr) << lines[i];
                EXPECT_EQ(e.size(), 3u) << lines[i + 1];
                EXPECT_TRUE(wordsOf(lines.at(i + 2)).empty());
                if (!p || e.size() != 3)
                    continue;
                p->sx = number(w[1]);
                p->sy = number(w[2]);
                if (dim == 3)
                    p->sz = number(w[3]);
                p->a = number(e[0]);
                p->b = number(e[1]);
                p->phi = number(e[2]);
                run.deviations = true;
            }
            --i;
            continue;
        }
        rowsAt(i);
    }
    return run;
}

// The four exports that carry a plane run's heights, each with its entry,
// the word its "Finished" box begins with and its layout's reader.
struct HeightFile {
    desk::Export entry;
    const char* ext;
    const char* says;
    exchange::Contents (*read)(const std::vector<std::string>&, std::size_t);
};
inline const HeightFile kHeightFiles[] = {{desk::Export::Xyz, "XYZ", "Xyz", exchange::readXyz},
                                          {desk::Export::Inu, "INU", "Vetch Inu", exchange::readInu},
                                          {desk::Export::Sta, "STA", "Sta", exchange::readSta},
                                          {desk::Export::Zemo, "TRG", "Zemo Trg", exchange::readTrg}};

// ---- a run as the runner makes it ---------------------------------------------------

// The runner's sandbox with the real driver, and the network's input and
// parameter files in D:\SURV\ADJUST\.
class EngineRun : public RunnerTest {
protected:
    RecordingFeedback rec;   // every question answered no
    std::unique_ptr<ScopedFeedbackHandler> scope;

    void SetUp() override
    {
        RunnerTest::SetUp();
        desk::DriverLibrary() = SOREL_LIBRARY;
        scope = std::make_unique<ScopedFeedbackHandler>(&rec);
    }
    void TearDown() override
    {
        scope.reset();
        RunnerTest::TearDown();
    }

    void lay(const Network& n)
    {
        spit(adjust / "NET.INP", inputOf(n.net, n.dimension != 2, n.names));
        spit(adjust / "NET.PAR", parameterOf(n.dimension, n.earthModel));
        fs::remove(adjust / "NET.out");
    }

    // Lays the network and runs it by every method in turn as the runner
    // does, handing on each listing; a run without one, or a fatal failure
    // in `each`, ends the test.
    template <class Each>
    void eachRun(const Network& n, Each each)
    {
        lay(n);
        desk::TarnForm form;
        form.Load();
        form.SetInput(input);
        for (int mode : kModes) {
            SCOPED_TRACE(std::string(n.what) + ", method " + std::to_string(mode));
            const std::string text = run(form, mode);
            ASSERT_FALSE(text.empty());
            each(form, mode, text);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    // Runs the input by `mode` as the runner does: through its form for a
    // method of its list, else (the error propagations, which the list does
    // not offer) through the driver's three calls and the banner, as the
    // form makes them. The listing's text, or "" when the run did not
    // finish.
    std::string run(desk::TarnForm& form, int mode)
    {
        const listing::RunMethod* method = listing::findRunMethod(mode);
        EXPECT_NE(method, nullptr) << mode;
        if (!method)
            return {};
        rec.messages.clear();
        int index = -1;
        for (size_t k = 0; k < desk::kMethods.size(); ++k)
            if (desk::kMethods[k]->mode == mode)
                index = static_cast<int>(k);
        if (index >= 0) {
            form.methodIndex = index;
            ui.shown.clear();
            ui.script = {"OK"};
            EXPECT_EQ(form.Run(), 0) << mode << ": " << ::testing::PrintToString(form.runLog);
            EXPECT_EQ(boxes().size(), 1u);
            if (boxes().empty() || boxes()[0].rfind("Tarn Successful|", 0) != 0)
                return {};
        } else {
            auto driver = desk::BindDriver(SOREL_LIBRARY);
            EXPECT_EQ(driver->start((adjust / "NET.INP").string()), 0);
            EXPECT_EQ(driver->go(mode), 0);
            driver->stop();
            desk::WriteOutputBanner(input, "D:\\SURV\\ADJUST\\NET.OUT");
        }
        EXPECT_TRUE(rec.saw(std::string(method->label) + " finished")) << mode;
        return slurp(adjust / "NET.out");
    }
};

} // namespace enginelisting
