/*
 * Builds each grid cell on demand from the lists. CellAt picks the record by its row, counted from
 * 1, and turns the column into a name, a number with the width it is shown in, or a Select
 * picture, in the order GridColumns gives the headers. Shown and CellText turn a cell into the
 * text the grid displays, with numbers right-aligned in 11, 9 or 7 characters. FieldChars and
 * EachWideText scan whole columns through CellAt. FieldChars gives each column's field width for
 * the file layout, and EachWideText passes on only the texts that can be wider than that field, so
 * a caller sizes columns without formatting every number.
 */
#include "quillobsgrid.h"

#include "kalmor/format.h"

#include <algorithm>
#include <cmath>

namespace quillobs {

namespace {

GridCell name(const std::string& s)
{
    GridCell c;
    c.kind = GridCell::Text;
    c.text = s;
    return c;
}

GridCell number(double v, int width)
{
    GridCell c;
    c.kind = GridCell::Number;
    c.value = v;
    c.width = width;
    return c;
}

GridCell picture(bool on)
{
    GridCell c;
    c.kind = GridCell::Picture;
    c.on = on;
    return c;
}

// A part is shown on while its row's two ends are too: what a save writes,
// as the rules repaint it.
template <class E>
bool shown(const E& e, bool part)
{
    // A Select picture shows the part as on only while the part is on and both ends of its row are
    // selected, so a part left on under a deselected station still shows the cross.
    return part && e.StationOn && e.TargetOn;
}

// The tracker and total-station grids.
template <class E>
GridCell whole(const E& e, int col)
{
    // The tracker and total-station grids share this one layout, with the numbers' widths and the
    // Select columns at 3, 6 and 9.
    switch (col) {
    case 1: return name(e.Station);
    case 2: return name(e.Target);
    case 3: return picture(shown(e, e.HOn));
    case 4: return number(e.HAngle, 9);
    // The entry holds an angle's weight as its size, so an angle marked never observed is shown
    // with the weight negated: an HWeight of 0.5 with HNever set shows -0.5.
    case 5: return number(e.HNever ? -e.HWeight : e.HWeight, 7);
    case 6: return picture(shown(e, e.ZOn));
    case 7: return number(e.ZAngle, 9);
    case 8: return number(e.ZNever ? -e.ZWeight : e.ZWeight, 7);
    case 9: return picture(shown(e, e.SOn));
    case 10: return number(e.SDist, 11);
    case 11: return number(e.SWeight, 7);
    default: return {};
    }
}

template <class L>
const typename L::value_type& at(const L& list, int row)
{
    // Rows count from 1 and list indices from 0. Because vector::at checks its index, row 0 or a
    // row past the list's end throws std::out_of_range instead of reading outside the list.
    return list.at(static_cast<size_t>(row - 1));
}

// A number shown in `width` characters can need more only when it is
// negative or has more integer digits than the width leaves.
bool mayOverflow(double v, int width) { return v < 0 || v >= std::pow(10.0, width - 6) - 1e-5; }

} // namespace

const std::vector<GridColumn>& GridColumns(GridKind kind)
{
    // The widths are in twips. Each list's first entry is the "#" column, so CellAt's column c
    // lines up with entry c.
    static const std::vector<GridColumn> stations = {{"#", 400},    {"Station", 1000}, {"Select", 600},
                                                     {"Z", 1200},   {"X", 1200},       {"Y", 1200},
                                                     {"Yaw", 1200}, {"Pitch", 1200},   {"Roll", 1200}};
    static const std::vector<GridColumn> points = {{"#", 400}, {"Point", 1000}, {"Select", 600},
                                                   {"Z", 1200}, {"X", 1200},    {"Y", 1200}};
    static const std::vector<GridColumn> whole = {
        {"#", 400},      {"Station", 1000}, {"Target", 1000}, {"Select", 600}, {"H Angle", 1000}, {"H Wgt", 800},
        {"Select", 600}, {"Z Angle", 1000}, {"Z Wgt", 800},   {"Select", 600}, {"S Dist", 1000},  {"S Wgt", 800}};
    static const std::vector<GridColumn> distance = {{"#", 400},      {"Station", 1000}, {"Target", 1000},
                                                     {"Select", 600}, {"S Dist", 1000},  {"S Wgt", 800}};
    static const std::vector<GridColumn> angle = {{"#", 400},      {"Station", 1000}, {"Target", 1000},
                                                  {"Select", 600}, {"H Angle", 1000}, {"H Wgt", 800},
                                                  {"Select", 600}, {"Z Angle", 1000}, {"Z Wgt", 800}};
    static const std::vector<GridColumn> height = {{"#", 400},      {"Bsight", 1000},   {"Fsight", 1000},
                                                   {"Select", 600}, {"Hgt Diff", 1000}, {"Hgt Wgt", 800}};
    switch (kind) {
    case GridKind::Stations: return stations;
    case GridKind::Points: return points;
    case GridKind::Tracker:
    case GridKind::Total: return whole;
    case GridKind::Distance: return distance;
    case GridKind::Angle: return angle;
    case GridKind::Height: return height;
    }
    // Only reached for a value outside the enum's seven kinds.
    return stations;
}

int RowCount(const Lists& l, GridKind kind)
{
    switch (kind) {
    case GridKind::Stations: return static_cast<int>(l.Stations.size());
    case GridKind::Points: return static_cast<int>(l.Points.size());
    case GridKind::Tracker: return static_cast<int>(l.Trackers.size());
    case GridKind::Total: return static_cast<int>(l.Totals.size());
    case GridKind::Distance: return static_cast<int>(l.Distances.size());
    case GridKind::Angle: return static_cast<int>(l.Angles.size());
    case GridKind::Height: return static_cast<int>(l.Heights.size());
    }
    return 0;
}

GridCell CellAt(const Lists& l, GridKind kind, int row, int col)
{
    switch (kind) {
    case GridKind::Stations: {
        const StationEntry& s = at(l.Stations, row);
        if (col == 1)
            return name(s.Name);
        if (col == 2)
            return picture(s.Selected);
        // A station given by name only still shows its name and its Select picture, but its six
        // coordinate columns are empty.
        if (!s.HasCoordinates)
            return {};
        const double v[6] = {s.Z, s.X, s.Y, s.Yaw, s.Pitch, s.Roll};
        // Position coordinates get 11 characters and angles 9. For example, column 3 gives v[0]
        // (Z) in 11, and column 6 gives v[3] (Yaw) in 9.
        return col >= 3 && col <= 8 ? number(v[col - 3], col <= 5 ? 11 : 9) : GridCell{};
    }
    case GridKind::Points: {
        const PointEntry& p = at(l.Points, row);
        if (col == 1)
            return name(p.Name);
        if (col == 2)
            return picture(p.Selected);
        // Kind 0 marks a point with a name only, so its Z, X and Y columns are left empty.
        if (p.Kind == 0)
            return {};
        const double v[3] = {p.Z, p.X, p.Y};
        return col >= 3 && col <= 5 ? number(v[col - 3], 11) : GridCell{};
    }
    case GridKind::Tracker: return whole(at(l.Trackers, row), col);
    case GridKind::Total: return whole(at(l.Totals, row), col);
    case GridKind::Distance: {
        const DistanceEntry& e = at(l.Distances, row);
        switch (col) {
        case 1: return name(e.Station);
        case 2: return name(e.Target);
        case 3: return picture(shown(e, e.SOn));
        case 4: return number(e.SDist, 11);
        case 5: return number(e.SWeight, 7);
        default: return {};
        }
    }
    case GridKind::Angle: {
        const AngleEntry& e = at(l.Angles, row);
        switch (col) {
        case 1: return name(e.Station);
        case 2: return name(e.Target);
        case 3: return picture(shown(e, e.HOn));
        case 4: return number(e.HAngle, 9);
        case 5: return number(e.HNever ? -e.HWeight : e.HWeight, 7);
        case 6: return picture(shown(e, e.ZOn));
        case 7: return number(e.ZAngle, 9);
        case 8: return number(e.ZNever ? -e.ZWeight : e.ZWeight, 7);
        default: return {};
        }
    }
    case GridKind::Height: {
        const HeightEntry& e = at(l.Heights, row);
        switch (col) {
        case 1: return name(e.Backsight);
        case 2: return name(e.Foresight);
        // A height difference has its own On mark, and it shows as on only while its backsight and
        // foresight are both selected too.
        case 3: return picture(e.On && e.BacksightOn && e.ForesightOn);
        case 4: return number(e.HgtDiff, 11);
        case 5: return number(e.HgtWeight, 7);
        default: return {};
        }
    }
    }
    return {};
}

std::string Shown(double v, int width)
{
    // Each mask is exactly as long as its width. Any width other than 11 or 9 uses the
    // seven-character mask.
    const char* mask = width == 11 ? "####0.00000" : width == 9 ? "##0.00000" : "0.00000";
    std::string t = plat::formatMask(v, mask);
    // Text shorter than the width is padded on the left, and longer text is returned whole. For
    // example, 12.5 at width 9 formats to "12.50000" (8 characters) and gets one leading space.
    return t.size() < static_cast<size_t>(width) ? std::string(width - t.size(), ' ') + t : t;
}

std::string CellText(const GridCell& cell)
{
    switch (cell.kind) {
    case GridCell::Text: return cell.text;
    case GridCell::Number: return Shown(cell.value, cell.width);
    default: return {};
    }
}

std::vector<int> FieldChars(const Lists& l, GridKind kind)
{
    // The "#" column is left out, so entry c - 1 of the result is column c.
    const int cols = static_cast<int>(GridColumns(kind).size()) - 1;
    const int rows = RowCount(l, kind);
    std::vector<int> out(static_cast<size_t>(cols), 0);
    for (int c = 1; c <= cols; ++c) {
        // A column holds one kind of cell (or none): its first filled cell tells.
        for (int r = 1; r <= rows; ++r) {
            const GridCell cell = CellAt(l, kind, r, c);
            if (cell.kind == GridCell::Empty)
                continue;
            // A column in which no row has a filled cell keeps 0. So does a Select column, because
            // pictures give 0.
            out[static_cast<size_t>(c - 1)] =
                cell.kind == GridCell::Text ? 8 : cell.kind == GridCell::Number ? cell.width : 0;
            break;
        }
    }
    return out;
}

void EachWideText(const Lists& l, GridKind kind, int col, const std::function<void(const std::string&)>& each)
{
    const int rows = RowCount(l, kind);
    for (int r = 1; r <= rows; ++r) {
        const GridCell cell = CellAt(l, kind, r, col);
        if (cell.kind == GridCell::Text) {
            each(cell.text);
        } else if (cell.kind == GridCell::Number && mayOverflow(cell.value, cell.width)) {
            const std::string t = Shown(cell.value, cell.width);
            if (t.size() > static_cast<size_t>(cell.width))
                each(t);
        }
    }
}

} // namespace quillobs
