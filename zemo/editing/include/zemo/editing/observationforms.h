// What the observation dialogs show and do: the list of one station's
// observations of one target (or of one point's observations of another),
// with its lines, the record behind each line, the sigma and epoch edits,
// Add, Modify and Delete on a working copy, and OK, which puts the copy in
// place. Cancel is dropping the dialog: the document never saw the copy.
#pragma once

#include "zemo/document.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zemo::editing {

enum class ObsKind { Collimation, PointSighting, SBarSighting, Distance, Height };

// The values of one reading: horizontal and vertical angle; the L end's and
// then the R end's horizontal and vertical angles of a scale bar; or the
// one distance or height difference.
struct Reading {
    bool reverse = false;
    std::array<double, 4> value{};
};
int ValueCount(ObsKind kind);
bool HasType(ObsKind kind);   // the angle forms offer "Direct" and "Reverse"

// An Add or Modify form: OK is enabled only when every value field reads as
// a number, so a typing slip never becomes a stored reading.
struct ReadingForm {
    ObsKind kind = ObsKind::Distance;
    std::string first, second;        // names, the observing object first
    bool reverse = false;             // "Reverse" chosen in the "Type" list
    std::vector<std::string> values;  // a Modify form shows the record's with "%lf"
    bool OkEnabled() const;
    std::optional<Reading> Read() const;
};

// One list of a dialog (a collimation dialog has two).
class ObservationSide {
public:
    virtual ~ObservationSide() = default;

    ObsKind kind() const { return kind_; }
    const std::string& firstName() const { return first_; }
    const std::string& secondName() const { return second_; }
    const std::vector<std::string>& lines() const { return lines_; }
    bool enabled() const { return enabled_; }
    bool addEnabled() const { return addEnabled_; }
    // Modify and Delete with `line` selected (-1 none).
    bool modifyEnabled(int line) const;

    // Standard deviations and epoch: hSDAngle, vSDAngle, epoch_index for
    // sightings; SDDistance, epoch_index for distances; SDHeight for heights.
    std::vector<std::string> edits;

    ReadingForm AddForm() const;
    std::optional<ReadingForm> ModifyForm(int line) const;
    // Each returns false, changing nothing, when it cannot act.
    virtual bool Add(const Reading& r) = 0;
    virtual bool Modify(int line, const Reading& r) = 0;
    virtual bool Delete(int line) = 0;
    // OK: the edits into every record of the pair, the copy in place.
    virtual void Ok() = 0;
    // The record behind a line: its index in the working copy, -1 none.
    virtual int RecordOfLine(int line) const = 0;
    virtual std::optional<Reading> ReadingAt(int line) const = 0;

protected:
    ObservationSide(ObsKind kind, bool ideal) : kind_(kind), ideal_(ideal) {}
    void addLine(const std::string& line);

    ObsKind kind_;
    bool ideal_;
    std::string first_, second_;
    std::vector<std::string> lines_;
    bool enabled_ = true;
    bool addEnabled_ = false;
};

// A station's list of `kind` with one target. `startsDisabled`: the right
// half of the collimation dialog, enabled by its first line.
std::unique_ptr<ObservationSide> OpenStationSide(zemoMDIClient& doc, ObsKind kind, int station,
                                                 int target, bool startsDisabled = false);
// The point-to-point distances (kind Distance) or height differences
// (kind Height) from point `a` to point `b`.
std::unique_ptr<ObservationSide> OpenPointPairSide(zemoMDIClient& doc, ObsKind kind, int a, int b);

// A list dialog opened on the view's selection.
struct ObservationDialog {
    int templateId = 0;
    std::string caption;
    int helpContext = 0;
    std::unique_ptr<ObservationSide> left;    // the only list, or "A to B"
    std::unique_ptr<ObservationSide> right;   // "B to A" of the collimation dialog
    void Ok();
};

// The dialog of template 22014 .. 22020 for the document's selection; no
// sides for any other template or a selection of another kind.
ObservationDialog OpenObservationDialog(zemoMDIClient& doc, int templateId);

// Captions and help contexts of the Add and Modify forms.
struct FormTitle {
    int templateId;
    const char* caption;
    int helpContext;
};
FormTitle AddFormTitle(int listTemplate);
FormTitle ModifyFormTitle(int listTemplate);

} // namespace zemo::editing
