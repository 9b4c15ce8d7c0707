/*
 * Builds the seven observation list dialogs and their Add and Modify entry forms over the
 * ObservationDialog and ObservationSide logic. A list dialog keeps one Half per side: one for the
 * one-sided dialogs, and two (A to B and B to A) for collimations. Each Half ties a side to its
 * list, its three buttons, its sigma and epoch edits, and the widgets that grey with it. Add and
 * Modify run a ReadingEntryForm and hand its reading to the side, and then show() redraws the Half
 * from the side. OK copies every Half's edits back into its side and calls the dialog's Ok().
 */
#include "observationdialogs.h"

#include "kalmor/qtplat.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace zemo::editing {

using plat::fromQ;
using plat::markNumberField;
using plat::toQ;

namespace {

// A control number together with the label its field is marked with.
struct Field {
    int id;
    const char* label;
};

// An epoch index is a whole number; the standard deviations are not.
void markField(QLineEdit* e, const Field& f)
{
    if (f.id == ctl::Epoch || f.id == ctl::BEpoch)
        plat::markWholeNumberField(e, f.label, plat::kIntRange);
    else
        markNumberField(e, f.label);
}

// What each kind of dialog shows: the labels of the two names, the sigma
// and epoch edits in the order of the logic's `edits`, and the label of the
// one value of a distance or height form.
struct Layout {
    int templateId;
    const char *firstLabel, *secondLabel;
    std::vector<Field> sigmas;
    const char* valueLabel;
};

// Looks up the template's row; an unknown template falls back to the first row, the collimation
// layout.
const Layout& layoutOf(int templateId)
{
    static const Layout layouts[] = {
        {dlgCollimations, "Theodolite", "Theodolite",
         {{ctl::HorzStdDev, "Horz Std Dev"}, {ctl::VertStdDev, "Vert Std Dev"}, {ctl::Epoch, "Epoch Index"}},
         nullptr},
        {dlgPtSightings, "Theodolite", "Object Point",
         {{ctl::HorzStdDev, "Horz Std Dev"}, {ctl::VertStdDev, "Vert Std Dev"}, {ctl::Epoch, "Epoch Index"}},
         nullptr},
        {dlgSBSightings, "Theodolite", "Scale Bar",
         {{ctl::HorzStdDev, "Horx Std Dev"}, {ctl::VertStdDev, "Vert Std Dev"}}, nullptr},
        {dlgDistances, "Theodolite", "Point", {{ctl::DistStdDev, "Std Dev"}, {ctl::Epoch, "Epoch Index"}},
         "Distance"},
        {dlgHeights, "Theodolite", "Point", {{ctl::HeightStdDev, "Std Dev"}}, "Height Diff"},
        {dlgPtDistances, "Point 1", "Point 2", {{ctl::DistStdDev, "Std Dev"}, {ctl::Epoch, "Epoch Index"}},
         "Distance"},
        {dlgPtHeights, "Point 1", "Point 2", {{ctl::HeightStdDev, "Std Dev"}}, "Delta Height"},
    };
    const auto l = std::find_if(std::begin(layouts), std::end(layouts),
                                [&](const Layout& x) { return x.templateId == templateId; });
    return l != std::end(layouts) ? *l : layouts[0];
}

// The value edits of a form in the order of `ReadingForm::values`: an
// angle's horizontal and vertical reading, a scale bar's L end and then its
// R end, or the one distance or height.
std::vector<int> valueIds(ObsKind kind)
{
    // Any kind other than the three angle kinds gets the single value field.
    switch (kind) {
    case ObsKind::Collimation:
    case ObsKind::PointSighting:
        return {ctl::Horizontal, ctl::Vertical};
    case ObsKind::SBarSighting:
        return {ctl::Horizontal, ctl::Vertical, ctl::HorizontalR, ctl::VerticalR};
    default:
        return {ctl::Value};
    }
}

// The constructor calls this once for each of the three parts it needs: template, caption and help
// context.
FormTitle entryTitle(int listTemplate, bool modify)
{
    return modify ? ModifyFormTitle(listTemplate) : AddFormTitle(listTemplate);
}

// Control numbers become object names as decimal text; for example, 588 gives "588".
QString idName(int id) { return QString::number(id); }

QLabel* plainLabel(const char* text) { return new QLabel(QString::fromLatin1(text)); }

// The two names under their labels, in rows of `grid` from `row`.
void addNames(QGridLayout* grid, int row, QLabel* first, const char* firstLabel, QLabel* second,
              const char* secondLabel)
{
    // The names take rows `row` and `row + 1`, with the label in column 0 and the name in column
    // 1.
    grid->addWidget(plainLabel(firstLabel), row, 0);
    grid->addWidget(first, row, 1);
    grid->addWidget(plainLabel(secondLabel), row + 1, 0);
    grid->addWidget(second, row + 1, 1);
}

} // namespace

// --- Add and Modify forms

ReadingEntryForm::ReadingEntryForm(QWidget* parent, zemoMDIClient& doc, int listTemplate,
                                   bool modify, ReadingForm form)
    : SettingsForm(parent, doc, entryTitle(listTemplate, modify).templateId,
                   entryTitle(listTemplate, modify).caption),
      form_(std::move(form)),
      helpContext_(entryTitle(listTemplate, modify).helpContext)
{
    // Rows 0 and 1 hold the two names, and the value rows start at 2.
    const Layout& layout = layoutOf(listTemplate);
    auto* grid = new QGridLayout;
    addNames(grid, 0, label(ctl::FirstName, form_.first), layout.firstLabel,
             label(ctl::SecondName, form_.second), layout.secondLabel);
    int row = 2;
    const std::vector<int> ids = valueIds(form_.kind);
    for (size_t k = 0; k < ids.size(); ++k) {
        // When the form has fewer values than edits, the extra edits start empty.
        const std::string text = k < form_.values.size() ? form_.values[k] : std::string();
        values_.push_back(edit(ids[k], text));
        static const char* const kEnds[4] = {"Horizontal", "Vertical", "Horizontal R End", "Vertical R End"};
        // Angle kinds label each edit by its position, so a scale bar's third edit is "Horizontal
        // R End"; distances and heights use the layout's value label.
        markNumberField(values_.back(), HasType(form_.kind) ? kEnds[k % 4] : layout.valueLabel);
        // Every change rereads the fields, so OK follows OkEnabled() while the user types.
        connect(values_.back(), &QLineEdit::textChanged, this, [this] { readFields(); });
    }
    // Angle layout: Type goes in row 2. For a scale bar, the L End and R End heads go in row 3,
    // Horizontal in row 4 and Vertical in row 5 (edits 0 and 2, then 1 and 3). For two readings,
    // Horizontal goes in row 3 and Vertical in row 4.
    if (HasType(form_.kind)) {
        type_ = new QComboBox;
        type_->setObjectName(idName(ctl::Type));
        type_->addItems({QStringLiteral("Direct"), QStringLiteral("Reverse")});
        type_->setCurrentIndex(form_.reverse ? 1 : 0);
        grid->addWidget(plainLabel("Type"), row, 0);
        grid->addWidget(type_, row++, 1);
        const bool twoEnds = values_.size() == 4;
        if (twoEnds) {
            grid->addWidget(plainLabel("L End"), row, 1);
            grid->addWidget(plainLabel("R End"), row++, 2);
        }
        grid->addWidget(plainLabel("Horizontal"), row, 0);
        grid->addWidget(values_[0], row, 1);
        if (twoEnds)
            grid->addWidget(values_[2], row, 2);
        grid->addWidget(plainLabel("Vertical"), ++row, 0);
        grid->addWidget(values_[1], row, 1);
        if (twoEnds)
            grid->addWidget(values_[3], row, 2);
    } else {
        grid->addWidget(plainLabel(layout.valueLabel), row, 0);
        grid->addWidget(values_[0], row, 1);
    }
    auto* controls = new QVBoxLayout;
    controls->addLayout(grid);
    addButtons(controls, false);
    // The OK button is looked up by its name once addButtons has run; readFields needs it.
    ok_ = findChild<QPushButton*>(QStringLiteral("ok"));
    // Only Add focuses the first value field.
    if (!modify)
        values_[0]->setFocus();
    // Sets OK's initial state from the loaded values.
    readFields();
}

void ReadingEntryForm::readFields()
{
    // Copies only as many texts as the form has values, so extra edits never grow `form_.values`.
    for (size_t k = 0; k < values_.size() && k < form_.values.size(); ++k)
        form_.values[k] = fromQ(values_[k]->text());
    if (type_ != nullptr)
        form_.reverse = type_->currentIndex() == 1;
    ok_->setEnabled(form_.OkEnabled());
}

void ReadingEntryForm::store()
{
    // Reads once more so that the stored reading matches the fields at the moment of OK.
    readFields();
    reading_ = form_.Read();
}

// --- List dialogs

ObservationListForm::ObservationListForm(QWidget* parent, zemoMDIClient& doc, ObservationDialog dialog)
    : SettingsForm(parent, doc, dialog.templateId, dialog.caption.c_str()), dialog_(std::move(dialog))
{
    // A right side means the two-half collimation layout.
    if (dialog_.right)
        buildCollimation();
    else
        buildOneSided();
    // Fills every list and sets the enabled states only after all halves are built.
    for (Half& h : halves_)
        show(h);
}

QListWidget* ObservationListForm::listBox(int id, ObsKind kind)
{
    auto* l = new QListWidget;
    l->setObjectName(idName(id));
    // The lines are columns of fixed width: they line up only in a fixed-pitch font.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    l->setFont(fixed);
    // Wide enough for a scale bar's four angles or two angles without scrolling.
    const int columns = kind == ObsKind::SBarSighting ? 64 : 34;
    l->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(columns, QLatin1Char('0'))));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

ObservationListForm::Half& ObservationListForm::makeHalf(ObservationSide& side, const HalfIds& ids)
{
    // The new Half is appended to `halves_`; its list, buttons and handlers are made here, while
    // the caller makes the edits and the layout.
    Half& h = halves_.emplace_back();
    h.side = &side;
    h.list = listBox(ids.ids.list, side.kind());
    auto button = [](int id, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setObjectName(idName(id));
        b->setAutoDefault(false);
        return b;
    };
    h.add = button(ids.ids.add, ids.addText);
    h.modify = button(ids.ids.modify, ids.modifyText);
    h.remove = button(ids.ids.remove, ids.removeText);
    // Modify and Delete are enabled only for a row the side accepts; the -1 sent when nothing is
    // selected goes through the same check.
    connect(h.list, &QListWidget::currentRowChanged, this, [&h](int row) {
        const bool on = h.side->modifyEnabled(row);
        h.modify->setEnabled(on);
        h.remove->setEnabled(on);
    });
    connect(h.add, &QPushButton::clicked, this, [this, &h] { add(h); });
    connect(h.modify, &QPushButton::clicked, this, [this, &h] { modify(h); });
    connect(h.remove, &QPushButton::clicked, this, [this, &h] { remove(h); });
    // The list greys with the half; the caller adds further widgets to `body`.
    h.body.push_back(h.list);
    return h;
}

void ObservationListForm::buildOneSided()
{
    // The grid holds the names in rows 0 and 1, then one row per sigma or epoch edit of the layout
    // from row 2; the list sits beside a column of its three buttons.
    const Layout& layout = layoutOf(templateId());
    ObservationSide& side = *dialog_.left;
    Half& h = makeHalf(side, {ctl::OneSided, "Add...", "Modify...", "Delete..."});
    auto* grid = new QGridLayout;
    addNames(grid, 0, label(ctl::FirstName, side.firstName()), layout.firstLabel,
             label(ctl::SecondName, side.secondName()),
             layout.secondLabel);
    int row = 2;
    for (size_t k = 0; k < layout.sigmas.size(); ++k) {
        const Field& f = layout.sigmas[k];
        // An edit with no value in the side starts empty.
        h.edits.push_back(edit(f.id, k < side.edits.size() ? side.edits[k] : std::string()));
        markField(h.edits.back(), f);
        grid->addWidget(plainLabel(f.label), row, 0);
        grid->addWidget(h.edits.back(), row++, 1);
    }
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {h.add, h.modify, h.remove})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(h.list);
    lists->addLayout(buttons);
    auto* controls = new QVBoxLayout;
    controls->addLayout(grid);
    controls->addLayout(lists);
    addButtons(controls, false);
}

void ObservationListForm::buildCollimation()
{
    auto* names = new QGridLayout;
    // Both names come from the left side.
    addNames(names, 0, label(ctl::FirstName, dialog_.left->firstName()), "Theodolite A : ",
             label(ctl::SecondName, dialog_.left->secondName()), "Theodolite B : ");
    names->setColumnStretch(2, 1);   // the names beside their labels, not across the halves
    auto* halves = new QHBoxLayout;

    // The labels of the "B to A" half grey with it: they carry numbers too.
    struct SideIds {
        HalfIds half;
        int heading;
        const char* title;
        Field sigmas[3];
        int labelIds[3];
    };
    // A label id of 0 makes a plain label without a number, and a heading of 0 both marks the A
    // half and leaves its heading without a number.
    const SideIds sides[2] = {
        {{ctl::SideA, "Add...", "Modify...", "Delete"}, 0, "A to B",
         {{ctl::HorzStdDev, "Horz Std Dev"}, {ctl::VertStdDev, "Vert Std Dev"}, {ctl::Epoch, "Epoch Index"}},
         {0, 0, 0}},
        {{ctl::SideB, "Add...", "Modify...", "Delete"}, ctl::BHeading, "B to A",
         {{ctl::BHorzStdDev, "Horz Std Dev"}, {ctl::BVertStdDev, "Vert Std Dev"},
          {ctl::BEpoch, "Epoch Index"}},
         {ctl::BHorzLabel, ctl::BVertLabel, ctl::BEpochLabel}},
    };
    for (const SideIds& ids : sides) {
        // The heading number tells the halves apart: 0 is the left side, and the other is the
        // right side.
        ObservationSide& side = ids.heading == 0 ? *dialog_.left : *dialog_.right;
        Half& h = makeHalf(side, ids.half);
        auto* column = new QVBoxLayout;
        QLabel* heading = ids.heading != 0 ? label(ids.heading, ids.title) : plainLabel(ids.title);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        column->addWidget(heading);
        // The heading, labels and edits go into `body`, so show() greys the whole half when its
        // side is disabled.
        h.body.push_back(heading);
        auto* grid = new QGridLayout;
        for (int k = 0; k < 3; ++k) {
            const Field& f = ids.sigmas[k];
            QLabel* l = ids.labelIds[k] != 0 ? label(ids.labelIds[k], f.label) : plainLabel(f.label);
            h.edits.push_back(edit(f.id, static_cast<size_t>(k) < side.edits.size()
                                             ? side.edits[static_cast<size_t>(k)]
                                             : std::string()));
            markField(h.edits.back(), f);
            grid->addWidget(l, k, 0);
            grid->addWidget(h.edits.back(), k, 1);
            h.body.push_back(l);
            h.body.push_back(h.edits.back());
        }
        column->addLayout(grid);
        column->addWidget(h.list);
        auto* buttons = new QHBoxLayout;
        for (QPushButton* b : {h.add, h.modify, h.remove})
            buttons->addWidget(b);
        column->addLayout(buttons);
        halves->addLayout(column);
    }
    auto* controls = new QVBoxLayout;
    controls->addLayout(names);
    controls->addLayout(halves);
    addButtons(controls, false);
}

void ObservationListForm::show(Half& h)
{
    // Rebuilds the list from the side's lines and clears the selection; Modify and Delete are then
    // disabled outright, whatever the selection signal did.
    h.list->clear();
    for (const std::string& line : h.side->lines())
        h.list->addItem(toQ(line));
    h.list->setCurrentRow(-1);
    for (QWidget* w : h.body)
        w->setEnabled(h.side->enabled());
    h.add->setEnabled(h.side->addEnabled());
    h.modify->setEnabled(false);
    h.remove->setEnabled(false);
}

void ObservationListForm::add(Half& h)
{
    // A run that returns no reading adds nothing; the half is redrawn either way.
    if (const auto r = runEntry(false, h.side->AddForm()))
        h.side->Add(*r);
    show(h);
}

void ObservationListForm::modify(Half& h)
{
    // The selected row goes to the side, which may give no form; then nothing is run, but the half
    // is still redrawn.
    const int row = h.list->currentRow();
    if (auto form = h.side->ModifyForm(row))
        if (const auto r = runEntry(true, std::move(*form)))
            h.side->Modify(row, *r);
    show(h);
}

void ObservationListForm::remove(Half& h)
{
    // Redraws only when the side reports a deletion.
    if (h.side->Delete(h.list->currentRow()))
        show(h);
}

void ObservationListForm::store()
{
    // Each side's edits are replaced in the order the edits were built, which is the layout's
    // sigma order, before Ok() applies the dialog.
    for (Half& h : halves_) {
        h.side->edits.clear();
        for (QLineEdit* e : h.edits)
            h.side->edits.push_back(fromQ(e->text()));
    }
    dialog_.Ok();
}

// --- Running a dialog

namespace {

template <class Form>
bool runList(QWidget* parent, zemoMDIClient& doc, ObservationDialog dialog)
{
    // The dialog logic moves into the form, which holds it until exec returns.
    Form form(parent, doc, std::move(dialog));
    return form.exec() == QDialog::Accepted;
}

} // namespace

bool RunObservationDialog(QWidget* parent, zemoMDIClient& doc, int templateId)
{
    // No left side, or a collimation without its right side, opens nothing and returns false.
    ObservationDialog d = OpenObservationDialog(doc, templateId);
    if (!d.left || (templateId == dlgCollimations && !d.right))
        return false;
    switch (templateId) {
    case dlgCollimations: return runList<TCollimateForm>(parent, doc, std::move(d));
    case dlgPtSightings: return runList<TPtDirectForm>(parent, doc, std::move(d));
    case dlgSBSightings: return runList<TSBDirectForm>(parent, doc, std::move(d));
    case dlgDistances: return runList<TDistanceForm>(parent, doc, std::move(d));
    case dlgHeights: return runList<THeightForm>(parent, doc, std::move(d));
    case dlgPtDistances: return runList<TPointDistForm>(parent, doc, std::move(d));
    case dlgPtHeights: return runList<TPointHeightForm>(parent, doc, std::move(d));
    default: return false;
    }
}

} // namespace zemo::editing
