// The rules that switch stations, points and observation parts on and off,
// the matching of an input file's selections to its master's records, and
// the points' counts of the observations switched on.
#pragma once

#include "quillobslists.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillobs {

// Switches on what the input file holds: each record of the input takes a
// master record of its names and values, whatever the kind of record that
// holds it (a builder master's distance and angles beside the input's
// total-station line), and brings the input's values, marks and place;
// master records the input lacks are placed after the master record before
// them, their parts off where both their ends are on, else as the master
// left them (ReadMasterFile). Records the master lacks are added after the
// master's records, switched on. False when the input holds a record the master holds with
// other values (the master is out of date); `conflicts` then names them.
bool MatchInputToMaster(Lists& master, const Lists& input, std::vector<std::string>* conflicts = nullptr);

// The end marks and the points' counts from the Selected flags.
bool SyncSelections(Lists& lists);

// ---- Look-ups (positions from 1; 0 when not found) --------------------------

int FindStation(const std::string& SearchName, const Lists& lists);
int FindPoint(const std::string& SearchName, const Lists& lists);
bool IsObsSelected(const std::string& StationName, const std::string& TargetName, const Lists& lists);
bool IsPointSelected(const std::string& SearchName, const Lists& lists);
// The end of a height difference: the point of that name, or when no point
// has it, the station.
bool IsEndSelected(const std::string& SearchName, const Lists& lists);

// Where each name occurs in the lists, for a run of rules: a Select
// header's double-click applies a rule to every row, and a scan of the
// lists per row made that quadratic. Each map is made on its first use, so
// one rule costs no more than its own scan did. The maps hold views of the
// names: valid while no record is added, removed or renamed (the rules only
// switch flags).
class ListIndex {
public:
    explicit ListIndex(const Lists& lists);
    ~ListIndex();
    ListIndex(const ListIndex&) = delete;
    ListIndex& operator=(const ListIndex&) = delete;

    // An observation of the four station-to-target kinds: its grid and its
    // position in its list (from 0).
    struct Obs {
        GridKind grid;
        size_t at;
    };

    // FindStation and FindPoint.
    int station(std::string_view name) const;
    int point(std::string_view name) const;

    // Which station or point an end of a record is: the one answer the
    // writers, the toggles, the station and point switches, the marks set
    // at load and the counts all ask. An observation's station is the
    // first station of its name, else the first point (a distance between
    // two points); its target, and either end of a height difference, the
    // first point of its name, else the first station (stations sighting
    // each other). A name listed nowhere is no end.
    struct End {
        enum class Is { None, Station, Point } is = Is::None;
        size_t at = 0;   // in its list, from 0
        bool operator==(const End&) const = default;
    };
    End stationEnd(std::string_view name) const;
    End targetEnd(std::string_view name) const;
    // Whether the end is switched on; an end listed nowhere is not.
    bool on(End end) const;
    // Every point of a name (positions from 0), in list order.
    const std::vector<size_t>& pointsNamed(std::string_view name) const;
    // The observations from a station and to a target, in the order tracker,
    // total station, angle, distance, each list in its order.
    const std::vector<Obs>& from(std::string_view station) const;
    const std::vector<Obs>& to(std::string_view target) const;
    // The height differences with an end of a name, each once, in order.
    const std::vector<size_t>& heightsAt(std::string_view name) const;

private:
    struct Maps;
    template <class Map, class Key>
    void indexObservations(Map& m, Key end) const;
    const Lists& lists_;
    std::unique_ptr<Maps> maps_;
};

// ---- Selection rules ---------------------------------------------------------

// Called after the station's own Selected flag has changed.
void SwitchStationOn(const std::string& StationName, Painter& paint, Lists& lists);
void SwitchStationOff(const std::string& StationName, Painter& paint, Lists& lists);
// `point` is a position from 1; answer 6 (Yes) switches its observations on.
void SwitchPointOn(int point, Painter& paint, Lists& lists, int Answer);
void SwitchPointOff(int point, Painter& paint, Lists& lists);

// The toggles of one observation part: `index` from 1, `Col` the Select
// column. With `Requested` a part already in that state is left alone.
void ToggleTrackerObs(int index, int Col, Painter& paint, Lists& lists, std::optional<bool> Requested = {});
void ToggleTotalObs(int index, int Col, Painter& paint, Lists& lists, std::optional<bool> Requested = {});
void ToggleAngleObs(int index, int Col, Painter& paint, Lists& lists, std::optional<bool> Requested = {});
void ToggleDistanceObs(int index, int Col, Painter& paint, Lists& lists, std::optional<bool> Requested = {});
void ToggleHeightObs(int index, int Col, Painter& paint, Lists& lists, std::optional<bool> Requested = {});

// The same rules through an index of `lists`, for a run of them.
void SwitchStation(const std::string& StationName, bool on, Painter& paint, Lists& lists, const ListIndex& index);
void SwitchPointOn(int point, Painter& paint, Lists& lists, int Answer, const ListIndex& index);
void SwitchPointOff(int point, Painter& paint, Lists& lists, const ListIndex& index);
void ToggleObs(GridKind grid, int row, int Col, Painter& paint, Lists& lists, std::optional<bool> Requested,
               const ListIndex& index);

} // namespace quillobs
