#include "input.h"

#include "project.h"
#include "runnames.h"

#include "kalmor/errors.h"
#include "kalmor/fileset.h"
#include "kalmor/lockwait.h"
#include "kalmor/paths.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace runinput;

std::string runinput::parFilePath(const std::string& inputPath)
{
    std::string upperName = runname(inputPath.c_str(), ".PAR");
    std::string lowerName = runname(inputPath.c_str(), ".par");
    // A name that is there counts, even a link leading nowhere: the reading
    // names it rather than taking the defaults.
    if (!nameIsThere(upperName) && nameIsThere(lowerName))
        return lowerName;
    return upperName;
}

namespace {

void setName(char (&dst)[9], std::string_view name)
{
    std::memset(dst, 0, sizeof dst);
    std::memcpy(dst, name.data(), std::min(name.size(), sizeof dst - 1));
}

bool sameNoCase(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// A station or target entry: known when it has coordinates (else
// approximate values are wanted), its coordinates estimated.
template <class Record>
void setPoint(Record& r, const PointEntry& e)
{
    setName(r.nam, e.name);
    r.sel = e.hasCoords ? sel_known : sel_wanted;
    for (int k = 0; k < 3; ++k) {
        r.x[k] = e.x[k];
        r.d[k] = edit_free;
    }
}

// An observation part written with a negative sigma is switched off: it stays
// in its table (directions keep their pairs by index) with its code negated.
void setObservation(edit_mes& m, int kind, std::string_view from, std::string_view to, double value,
                    double sigma)
{
    m.sel = sigma < 0 ? -kind : kind;
    setName(m.nam1, from);
    setName(m.nam2, to);
    m.val = value;
    m.sval = std::fabs(sigma);
}

// Names looked up without a copy of the name sought.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;

// A name added to a set; the sights of one station follow each other, so
// the name before is remembered to spare most lookups.
class NameCollector {
public:
    void add(std::string_view name)
    {
        if (any_ && name == last_)
            return;
        auto it = names_.find(name);
        if (it == names_.end())
            it = names_.emplace(name).first;
        last_ = *it;   // the set's own copy outlives the line
        any_ = true;
    }
    const NameSet& names() const { return names_; }

private:
    NameSet names_;
    std::string_view last_;
    bool any_ = false;
};

// One table of observations in the project's layout, allocated as the
// project allocates its own so that the project can take it over.
class Table {
public:
    Table() = default;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    ~Table() { zerofree(rows_); }

    void reserve(std::size_t n)
    {
        if (n > cap_)
            grow(n);
    }
    // The next row, zero-filled.
    edit_mes& add()
    {
        if (n_ == cap_)
            grow(cap_ ? 2 * cap_ : 16);   // the file grew between the two passes
        return rows_[n_++];
    }
    int size() const { return static_cast<int>(n_); }
    // Puts the rows in the project's table of `n` rows.
    void handOver(edit_mes*& slot, int n)
    {
        if (n <= 0 || !rows_)
            return;
        zerofree(slot);
        slot = rows_;
        rows_ = nullptr;
        n_ = cap_ = 0;
    }

private:
    void grow(std::size_t cap)
    {
        if (cap > static_cast<std::size_t>(INT_MAX))
            throw std::bad_alloc();
        auto* rows = zeroalloc<edit_mes>(static_cast<int>(cap));
        if (!rows)
            throw std::bad_alloc();
        if (n_)
            std::memcpy(rows, rows_, n_ * sizeof(edit_mes));
        zerofree(rows_);
        rows_ = rows;
        cap_ = cap;
    }

    edit_mes* rows_ = nullptr;
    std::size_t n_ = 0, cap_ = 0;
};

} // namespace

class input::Sights : public ObservationSink {
public:
    void reserve(std::size_t distances, std::size_t heights, std::size_t observations) override
    {
        dist.reserve(distances);
        difh.reserve(heights);
        dir1.reserve(observations);
        dir2.reserve(observations);
    }
    void distance(std::string_view from, std::string_view to, double value, double sigma, bool tracker,
                  int) override
    {
        setObservation(dist.add(), obs_dist, from, to, value, sigma);
        if (sigma >= 0) {
            measuring.add(from);
            if (tracker)
                tracking.add(from);
        }
    }
    void height(std::string_view from, std::string_view to, double value, double sigma, int) override
    {
        setObservation(difh.add(), obs_difh, from, to, value, sigma);
    }
    void observation(std::string_view from, std::string_view to, double direction, double zenith,
                     double sdirection, double szenith, int) override
    {
        setObservation(dir1.add(), obs_dir1, from, to, direction, sdirection);
        setObservation(dir2.add(), obs_dir2, from, to, zenith, szenith);
        if (szenith >= 0)
            zenithFrom.add(from);
    }

    Table dist, difh, dir1, dir2;
    // The names that measure a distance in use, a tracker's among them, and
    // a zenith angle in use.
    NameCollector measuring, tracking, zenithFrom;
};

input::input(project* p) : p_(p), path_(p ? p->filename : "")
{
}

input::~input() = default;

void input::report(const std::string& message)
{
    // The sink writes to the standard output itself when no handler is
    // installed; otherwise the line goes there too, for batch logs.
    bool sink = p_ && p_->pfb;
    if (sink)
        p_->pfb->feedback(message.c_str());
    if (!sink || feedbackHandler()) {
        std::printf("%s\n", message.c_str());
        std::fflush(stdout);
    }
}

// Stations share their distance constants only when they measure distances:
// for any other station the constant could not be determined.
void input::planTies()
{
    ties_.clear();
    const std::vector<PointEntry>& st = inp_.stations;
    const NameSet& measuring = sights_->measuring.names();
    auto stationHasDistance = [&](const std::string& name) { return measuring.count(name) != 0; };
    if (par_.each != ParFile::Ties::None) {
        bool offset = par_.each != ParFile::Ties::Scale;
        bool scale = par_.each != ParFile::Ties::Offset;
        for (size_t i = 0; i < st.size(); ++i)
            if (stationHasDistance(st[i].name))
                ties_.push_back({st[i].name, offset, scale, {static_cast<int>(i)}});
    }
    for (const StationGroup& g : par_.groups) {
        if (!g.offset && !g.scale)
            continue;
        TiePlan t{g.id, g.offset, g.scale, {}};
        for (const std::string& name : g.stations)
            for (size_t i = 0; i < st.size(); ++i)
                if (sameNoCase(name, st[i].name.c_str())) {
                    if (stationHasDistance(st[i].name))
                        t.stations.push_back(static_cast<int>(i));
                    break;
                }
        if (!t.stations.empty())
            ties_.push_back(t);
    }
}

// The input file and its parameter file are saved as one set: a change
// its journal records is finished before they are read. Where it cannot be
// (a folder the run may not write) the files may lie half old, half new,
// and are not read.
bool input::settled()
{
    std::string folder = std::filesystem::path(path_).parent_path().string();
    if (folder.empty())
        folder = ".";
    // Another user's unfinished change of other files of the folder is no
    // reason to refuse this run.
    const std::vector<std::string> files = {std::filesystem::path(path_).filename().string(),
                                            std::filesystem::path(parFilePath(path_)).filename().string()};
    std::string reason, journal;
    if (plat::settleFileSet(folder, files, reason, &journal))
        return true;
    // Nothing was changed: the files are whole, and no journal is to blame.
    if (plat::lockWaitCancelled(reason)) {
        std::string shown = folder;
        try {
            shown = plat::toDriveForm(std::filesystem::absolute(folder).lexically_normal().string());
        } catch (const plat::RtError&) {
            // Under no drive: the folder as the run names it.
        }
        if (shown.size() > 1 && (shown.back() == '\\' || shown.back() == '/'))
            shown.pop_back();
        report("input: the run was cancelled while another program changed the folder " + shown +
               "; the input is not read");
        return false;
    }
    report("input: folder " + folder + ": a change of its files recorded in " +
           (journal.empty() ? plat::fileSetJournal(folder) : journal) + " cannot be finished: " + reason +
           "; the input is not read, its files may be half old, half new");
    return false;
}

int input::get_size()
{
    if (!settled())
        return -1;
    try {
        sights_ = std::make_unique<Sights>();
        inp_ = readInputFile(path_, *sights_);
        par_ = readParFile(parFilePath(path_));
    } catch (const ReadError& e) {
        report(e.what());
        return -1;
    }
    // The parameter file's dimension is the run's; one the input file was
    // made for that differs is said before anything runs, as a run in the
    // other dimension may not be the one the input can carry.
    if (inp_.dimension != 0 && par_.dimension != 0 && inp_.dimension != par_.dimension)
        report("input: the input file " + path_ + " is of " + std::to_string(inp_.dimension) +
               " dimensions, its parameter file " + par_.path + " of " + std::to_string(par_.dimension) +
               ": the run takes the parameter file's " + std::to_string(par_.dimension) + " dimensions");
    planTies();
    nsta = static_cast<int>(inp_.stations.size());
    ntar = static_cast<int>(inp_.points.size());
    ndist = sights_->dist.size();
    ndifh = sights_->difh.size();
    ndir1 = ndir2 = sights_->dir1.size();
    ntie = static_cast<int>(ties_.size());
    ncam = nimag = naz = ngps = 0;
    npair = static_cast<int>(inp_.pairs.size());
    read_ = true;
    return 0;
}

bool input::ready(const char* call)
{
    if (read_ && p_)
        return true;
    report(std::string("input: ") + call + " called before the input file was read");
    return false;
}

int input::get_edit()
{
    if (!ready("get_edit"))
        return -1;
    project& p = *p_;
    if (p.maxsta != nsta || p.maxtar != ntar || p.maxdist != ndist || p.maxdifh != ndifh ||
        p.maxdir1 != ndir1 || p.maxdir2 != ndir2 || p.maxtie != ntie || p.maxpair != npair) {
        report("input: the project is not sized for " + path_);
        return -1;
    }

    // Run settings: the project's defaults, the input file's dimension, then
    // the parameter file.
    if (inp_.dimension)
        p.dim = inp_.dimension;
    if (par_.dimension)
        p.dim = par_.dimension;
    if (par_.hasItermax)
        p.itermax = par_.itermax;
    if (par_.hasValstop)
        p.valstop = par_.valstop;
    if (par_.model) {
        p.earth.typ = par_.coord;
        if (par_.radius > 0)
            p.earth.r = par_.radius;
        p.earth.xO[0] = par_.x1O;
        p.earth.xO[1] = par_.x2O;
        p.earth.xO[2] = par_.x3O;
        p.earth.hO = par_.hO;
    }
    // The file's distances are slope distances: a plane run compares them
    // reduced to the horizontal, by the height difference of their ends, and
    // with the earth's curvature when there is an earth model to give it.
    if (p.dim == 2)
        p.ired_dist = p.earth.typ != model_plane ? red_curved : red_plain;

    // What each station measures, gathered while the file was read; a
    // name given to several stations counts at the first alone.
    std::vector<char> distances(nsta, 0), tracker(nsta, 0), zenith(nsta, 0);
    {
        std::unordered_set<std::string_view> named;
        named.reserve(static_cast<std::size_t>(nsta));
        for (int i = 0; i < nsta; ++i) {
            const std::string& name = inp_.stations[i].name;
            if (!named.insert(name).second)
                continue;
            distances[i] = sights_->measuring.names().count(name) ? 1 : 0;
            tracker[i] = sights_->tracking.names().count(name) ? 1 : 0;
            zenith[i] = sights_->zenithFrom.names().count(name) ? 1 : 0;
        }
    }

    for (int i = 0; i < nsta; ++i) {
        const PointEntry& e = inp_.stations[i];
        edit_sta& s = p.sta[i];
        setPoint(s, e);
        for (int k = 0; k < 3; ++k) {
            s.x[3 + k] = e.hasRotation ? e.rot[k] : 0.0;
            s.d[3 + k] = edit_free;
        }
        s.irot = e.hasRotation ? 1 : 0;
        s.typ = distances[i] ? sta_distances : sta_angles;
        // A theodolite or total station reading zenith angles stands levelled;
        // a laser tracker, or a station given a tilt, does not. A levelled
        // instrument's axis is plumb: its tilts about the first two axes are
        // held at 0 (which also levels the network); a fixed line may still
        // weight them.
        bool tilted = e.hasRotation && (e.rot[0] != 0.0 || e.rot[1] != 0.0);
        bool levelled = zenith[i] && !tracker[i] && !tilted;
        if (levelled)
            s.d[3] = s.d[4] = edit_fixed;
        // The engine takes a levelled station's vertical as the normal of the
        // earth model's sphere about the origin: right only when the
        // parameter file places that sphere. With plain coordinates the
        // verticals stay parallel to the third axis.
        s.ilevel = levelled && p.earth.typ != model_plane ? level_plumb : level_none;
    }
    for (int i = 0; i < ntar; ++i)
        setPoint(p.tar[i], inp_.points[i]);
    sights_->dist.handOver(p.alldist, ndist);
    sights_->difh.handOver(p.alldifh, ndifh);
    sights_->dir1.handOver(p.alldir1, ndir1);
    sights_->dir2.handOver(p.alldir2, ndir2);
    for (int i = 0; i < npair; ++i) {
        setName(p.pair[i].nam1, inp_.pairs[i].name1);
        setName(p.pair[i].nam2, inp_.pairs[i].name2);
    }
    return 0;
}

int input::modif_edit()
{
    if (!ready("modif_edit"))
        return -1;
    project& p = *p_;

    // Where the control lines start each station and point, fixed or
    // weighted: the rule the runner's exports read the input by too.
    const std::vector<StartingPoint> start = startingCoordinates(inp_);
    for (int i = 0; i < nsta + ntar; ++i) {
        const StartingPoint& v = start[i];
        const bool station = i < nsta;
        double* x = station ? p.sta[i].x : p.tar[i - nsta].x;
        double* sx = station ? p.sta[i].sx : p.tar[i - nsta].sx;
        int* d = station ? p.sta[i].d : p.tar[i - nsta].d;
        for (int k = 0; k < (station ? 6 : 3); ++k) {
            x[k] = v.x[k];
            // A free value keeps its code: a levelled station's tilts stay held.
            if (v.held[k] == MarkKind::Free)
                continue;
            sx[k] = v.sigma[k];
            d[k] = v.held[k] == MarkKind::Fixed ? edit_fixed : edit_weighted;
        }
        if (v.known)
            (station ? p.sta[i].sel : p.tar[i - nsta].sel) = sel_known;
        // A control line that holds or weights the third angle gives the
        // station's orientation.
        if (station && v.held[5] != MarkKind::Free)
            p.sta[i].irot = 1;
    }

    // Points outside the datum of a free network; with control points the
    // block does not apply (the parameter editor ignores it too).
    if (inp_.fixed.empty()) {
        for (const DatumFlags& f : par_.notInDatum) {
            int* d = nullptr;
            for (int i = 0; i < p.maxtar && !d; ++i)
                if (sameNoCase(f.name, p.tar[i].nam))
                    d = p.tar[i].d;
            for (int i = 0; i < p.maxsta && !d; ++i)
                if (sameNoCase(f.name, p.sta[i].nam))
                    d = p.sta[i].d;
            if (!d)
                continue;
            for (int k = 0; k < 3; ++k)
                if (f.notInDatum[k] && d[k] == edit_free)
                    d[k] = edit_outdatum;
        }
    }

    // Ties: the additive constant (6) and the scale factor (7) of the tied
    // stations' distances; the vertical index correction (8) is never tied.
    std::unordered_map<std::string, std::vector<int>> distancesFrom;
    if (ntie > 0) {
        for (int m = 0; m < p.maxdist; ++m)
            distancesFrom[p.alldist[m].nam1].push_back(m);
    }
    for (int i = 0; i < ntie; ++i) {
        const TiePlan& plan = ties_[i];
        edit_tie& t = p.tie[i];
        t.typ = 0;
        std::memset(t.readerblock, 0, sizeof t.readerblock);
        std::memcpy(t.readerblock, plan.id.data(), std::min(plan.id.size(), sizeof t.readerblock - 1));
        t.d[0] = plan.offset ? edit_free : edit_fixed;
        t.d[1] = plan.scale ? edit_free : edit_fixed;
        t.d[2] = edit_fixed;
        t.x[0] = 0.0;
        t.x[1] = 1.0;
        t.x[2] = 0.0;
        t.nsta = 0;
        for (int k : plan.stations) {
            if (t.ista && t.nsta < p.maxsta)
                t.ista[t.nsta++] = k;
            p.sta[k].typ = sta_tied;
            const auto from = distancesFrom.find(p.sta[k].nam);
            if (from == distancesFrom.end())
                continue;
            constexpr int tied = obs_tied_dist;
            for (int m : from->second)
                p.alldist[m].sel = p.alldist[m].sel > sel_unused ? tied : -tied;
        }
    }
    return 0;
}
