// The observation dialogs: a station's collimations, point and scale-bar
// sightings, distances and height differences, and the point-to-point
// distances and height differences, each with its Add and Modify form. They
// are thin windows over the plain dialogs of observationforms.h: every
// control's object name is its control number ("588"), the buttons are
// "ok", "cancel" and "help".
#pragma once

#include "editcontrols.h"
#include "settingsforms.h"
#include "zemo/editing/mouse.h"
#include "zemo/editing/observationforms.h"

#include <deque>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zemo::editing {

// Runs the observation dialog of template `templateId` on the selection;
// true on OK. Nothing opens, and false comes back, when the selection is
// not an observation of that kind.
bool RunObservationDialog(QWidget* parent, zemoMDIClient& doc, int templateId);

// An Add or Modify form: the two names, "Direct" or "Reverse" for angles,
// and the values. OK is enabled only while every value reads as a number.
class ReadingEntryForm : public SettingsForm {
public:
    // The reading typed, once the form has ended with OK.
    const std::optional<Reading>& reading() const { return reading_; }
    int helpContext() const override { return helpContext_; }

protected:
    ReadingEntryForm(QWidget* parent, zemoMDIClient& doc, int listTemplate, bool modify,
                     ReadingForm form);

private:
    void readFields();
    void store() override;

    ReadingForm form_;
    int helpContext_;
    QComboBox* type_ = nullptr;
    std::vector<QLineEdit*> values_;
    QPushButton* ok_ = nullptr;
    std::optional<Reading> reading_;
};

template <int ListTemplate, bool Modify>
class ObservationEntryForm final : public ReadingEntryForm {
public:
    ObservationEntryForm(QWidget* parent, zemoMDIClient& doc, ReadingForm form)
        : ReadingEntryForm(parent, doc, ListTemplate, Modify, std::move(form))
    {
    }
};

using TCollimateAddForm = ObservationEntryForm<dlgCollimations, false>;
using TCollimateModForm = ObservationEntryForm<dlgCollimations, true>;
using TPtDirectAddForm = ObservationEntryForm<dlgPtSightings, false>;
using TPtDirectModForm = ObservationEntryForm<dlgPtSightings, true>;
using TSBDirectAddForm = ObservationEntryForm<dlgSBSightings, false>;
using TSBDirectModForm = ObservationEntryForm<dlgSBSightings, true>;
using TDistanceAddForm = ObservationEntryForm<dlgDistances, false>;
using TDistanceModForm = ObservationEntryForm<dlgDistances, true>;
using THeightAddForm = ObservationEntryForm<dlgHeights, false>;
using THeightModForm = ObservationEntryForm<dlgHeights, true>;
using TPointDistAddForm = ObservationEntryForm<dlgPtDistances, false>;
using TPointDistModForm = ObservationEntryForm<dlgPtDistances, true>;
using TPointHeightAddForm = ObservationEntryForm<dlgPtHeights, false>;
using TPointHeightModForm = ObservationEntryForm<dlgPtHeights, true>;

// A list dialog: one list of readings (two for collimations, "A to B" and
// "B to A"), its Add, Modify and Delete buttons and the sigma and epoch
// edits. Everything works on the plain dialog's working copies; OK hands
// the edits to it and puts the copies in place.
class ObservationListForm : public SettingsForm {
public:
    int helpContext() const override { return dialog_.helpContext; }

protected:
    ObservationListForm(QWidget* parent, zemoMDIClient& doc, ObservationDialog dialog);
    // Runs the Add or Modify form; the reading typed, or nothing on Cancel.
    virtual std::optional<Reading> runEntry(bool modify, ReadingForm form) = 0;

private:
    // One list with its buttons and edits; `body` is what a disabled
    // "B to A" half greys.
    struct Half {
        ObservationSide* side = nullptr;
        QListWidget* list = nullptr;
        QPushButton *add = nullptr, *modify = nullptr, *remove = nullptr;
        std::vector<QLineEdit*> edits;
        std::vector<QWidget*> body;
    };
    struct HalfIds {
        ctl::ListIds ids;
        const char *addText, *modifyText, *removeText;
    };
    void buildOneSided();
    void buildCollimation();
    QListWidget* listBox(int id, ObsKind kind);
    Half& makeHalf(ObservationSide& side, const HalfIds& ids);
    void show(Half& h);   // the list from the logic, nothing selected
    void add(Half& h);
    void modify(Half& h);
    void remove(Half& h);
    void store() override;

    ObservationDialog dialog_;
    std::deque<Half> halves_;   // the buttons' handlers hold on to their half
};

template <int ListTemplate>
class ObservationListFormT final : public ObservationListForm {
public:
    ObservationListFormT(QWidget* parent, zemoMDIClient& doc, ObservationDialog dialog)
        : ObservationListForm(parent, doc, std::move(dialog))
    {
    }

private:
    std::optional<Reading> runEntry(bool modify, ReadingForm form) override
    {
        if (modify) {
            ObservationEntryForm<ListTemplate, true> f(this, doc_, std::move(form));
            f.exec();
            return f.reading();
        }
        ObservationEntryForm<ListTemplate, false> f(this, doc_, std::move(form));
        f.exec();
        return f.reading();
    }
};

using TCollimateForm = ObservationListFormT<dlgCollimations>;
using TPtDirectForm = ObservationListFormT<dlgPtSightings>;
using TSBDirectForm = ObservationListFormT<dlgSBSightings>;
using TDistanceForm = ObservationListFormT<dlgDistances>;
using THeightForm = ObservationListFormT<dlgHeights>;
using TPointDistForm = ObservationListFormT<dlgPtDistances>;
using TPointHeightForm = ObservationListFormT<dlgPtHeights>;

} // namespace zemo::editing
