/*
 * Builds the six modal settings dialogs as Qt forms over their logic objects, and opens the right
 * one for a template id. SettingsForm supplies the caption, the OK, Cancel and Help buttons, and
 * widget factories that name each control by its decimal control number. Its accept first checks
 * every marked number field, then calls the subclass's store, and only then closes. Each subclass
 * fills its widgets from its logic object in the constructor and passes some edits to the logic as
 * they happen, through signal lambdas. In store it reads the rest back and calls the logic's
 * CanClose with the document. RunSettingsDialog builds one form as a temporary, runs it with exec
 * and reports whether it was accepted.
 */
#include "settingsforms.h"

#include "kalmor/format.h"
#include "kalmor/qtplat.h"
#include "zemo/help.h"
#include "zemo/settingsdialogs.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <vector>

namespace zemo {

using plat::fromQ;
using plat::markNumberField;
using plat::toQ;

namespace {

// Object names are the control number in decimal, e.g. 441 becomes "441", so any control can be
// found by its number with findChild.
QString idName(int id) { return QString::number(id); }

// Wraps a layout in a titled QGroupBox, which takes the layout and the widgets in it as children;
// radio buttons placed in one box are therefore exclusive only with the others in that same box.
QGroupBox* group(const char* title, QLayout* layout)
{
    auto* g = new QGroupBox(QString::fromLatin1(title));
    g->setLayout(layout);
    return g;
}

} // namespace

// --- The family

SettingsForm::SettingsForm(QWidget* parent, zemoMDIClient& doc, int templateId, const char* caption)
    : QDialog(parent), doc_(doc), templateId_(templateId)
{
    setWindowTitle(QString::fromLatin1(caption));
    // Drops the title bar's "?" button; help is reached through the Help button that addButtons
    // adds.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
}

// Maps the form's template id to a help page number; the Help button's lambda calls this virtual,
// so an override would change the page it opens.
int SettingsForm::helpContext() const { return DialogHelpContext(templateId_); }

// Must run once, after the subclass has filled controls, because it creates the dialog's top-level
// layout on this and a widget holds only one layout.
void SettingsForm::addButtons(QBoxLayout* controls, bool column)
{
    // column true stacks the buttons beside the controls; false lays them in a row under them.
    QBoxLayout* buttons = column ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
    // In a row the stretch comes first, pushing the buttons to the right edge.
    if (!column)
        buttons->addStretch();
    // These names are the buttons' object names, found by name rather than by control number.
    for (auto [name, text] : {std::pair{"ok", "OK"}, {"cancel", "Cancel"}, {"help", "Help"}}) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setObjectName(QString::fromLatin1(name));
        // No button is auto-default and OK is made the default below, so Enter in a line edit
        // presses OK and goes through accept's number check.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        // name is a const char* here; comparing through std::string compares the text rather than
        // the pointer.
        if (name == std::string("ok")) {
            b->setDefault(true);
            connect(b, &QPushButton::clicked, this, &QDialog::accept);
        } else if (name == std::string("cancel")) {
            connect(b, &QPushButton::clicked, this, &QDialog::reject);
        } else {
            // The dialog stays open while its page is shown.
            connect(b, &QPushButton::clicked, this, [this] { ZemoHelp(helpContext()); });
        }
    }
    // In a column the stretch comes last, keeping the buttons at the top.
    if (column)
        buttons->addStretch();
    // The outer layout runs across the buttons' direction: an HBox puts a button column to the
    // right of the controls, a VBox puts a button row underneath.
    auto* outer = column ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    outer->addLayout(controls);
    outer->addLayout(buttons);
}

QLineEdit* SettingsForm::edit(int id, const std::string& text)
{
    // The field starts with the logic's text exactly as stored; it has no parent until a layout
    // places it.
    auto* e = new QLineEdit(toQ(text));
    e->setObjectName(idName(id));
    return e;
}

QLabel* SettingsForm::label(int id, const std::string& text)
{
    auto* l = new QLabel(toQ(text));
    l->setObjectName(idName(id));
    return l;
}

QCheckBox* SettingsForm::check(int id, const char* text, bool checked)
{
    auto* c = new QCheckBox(QString::fromLatin1(text));
    c->setObjectName(idName(id));
    // The initial state is set here, before any subclass connects a signal, so construction never
    // reaches the toggled or clicked handlers.
    c->setChecked(checked);
    return c;
}

QRadioButton* SettingsForm::radio(int id, const char* text, bool checked)
{
    auto* r = new QRadioButton(QString::fromLatin1(text));
    r->setObjectName(idName(id));
    // Same order as check: checked first, handlers connected later by the caller.
    r->setChecked(checked);
    return r;
}

// Only the OK path: Cancel goes to QDialog::reject and never reaches store.
void SettingsForm::accept()
{
    // A number field that holds no number is named, and nothing is stored.
    if (!plat::numberFieldsHoldNumbers(this))
        return;
    // store runs before the dialog closes, so its CanClose call on the document has happened by
    // the time exec returns Accepted.
    store();
    QDialog::accept();
}

// --- Project Info

TProjectForm::TProjectForm(QWidget* parent, zemoMDIClient& doc)
    : SettingsForm(parent, doc, dlgProjectInfo, "Project Info"), logic_(doc)
{
    auto* grid = new QGridLayout;
    project_ = edit(ctl::Project, logic_.project);
    task_ = edit(ctl::Task, logic_.task);
    date_ = edit(ctl::Date, logic_.date);
    // The comment is multi-line, so it is a QPlainTextEdit and gets its object name directly
    // rather than through edit().
    comment_ = new QPlainTextEdit(toQ(logic_.comment));
    comment_->setObjectName(idName(ctl::Comment));
    // Tab moves to the next control instead of inserting a tab character.
    comment_->setTabChangesFocus(true);
    int row = 0;
    // Label and field pairs fill rows 0 to 3; AlignTop keeps the Comment label level with the
    // first line of its tall box.
    for (auto [text, w] : {std::pair<const char*, QWidget*>{"Project", project_}, {"Task", task_},
                           {"Date", date_}, {"Comment", comment_}}) {
        grid->addWidget(new QLabel(QString::fromLatin1(text)), row, 0, Qt::AlignTop);
        grid->addWidget(w, row++, 1);
    }
    auto* controls = new QVBoxLayout;
    controls->addLayout(grid);
    addButtons(controls, false);
    resize(420, 300);
}

// The four texts are read only here, on OK, so Cancel leaves the logic as it opened.
void TProjectForm::store()
{
    logic_.project = fromQ(project_->text());
    logic_.task = fromQ(task_->text());
    logic_.date = fromQ(date_->text());
    logic_.comment = fromQ(comment_->toPlainText());
    // The texts go to the document only through the logic's CanClose.
    logic_.CanClose(doc_);
}

// --- Parameter Info

TParameterForm::TParameterForm(QWidget* parent, zemoMDIClient& doc)
    : SettingsForm(parent, doc, dlgParameterInfo, "Parameter Info"), logic_(doc)
{
    auto* units = new QVBoxLayout;
    int u = 0;
    // The unit radios are indexed 0 to 3 in this order; u serves both as the control-number
    // argument and as the value compared with tempUnits.
    for (const char* text : {"meters", "mm", "feet", "inches"}) {
        auto* r = radio(ctl::Unit(u), text, logic_.tempUnits == u);
        // Only the radio turning on acts. When TUnits returns true, every limit field is refilled
        // from logic_.text; each setText emits textChanged, so TLimit receives the new text for
        // each index.
        connect(r, &QRadioButton::toggled, this, [this, u](bool on) {
            if (on && logic_.TUnits(u))
                for (int i = 0; i < ParameterInfo::kLimits; ++i)
                    limits_[i]->setText(toQ(logic_.text[static_cast<size_t>(i)]));
        });
        units->addWidget(r);
        ++u;
    }
    auto* axes = new QVBoxLayout;
    for (int a = 0; a < 2; ++a) {
        // a 0 is xyz and a 1 is zxy; the first is checked when tempAxisType is 0, the second
        // otherwise, e.g. tempAxisType 1 checks zxy.
        auto* r = radio(a == 0 ? ctl::AxesXyz : ctl::AxesZxy, a == 0 ? "xyz" : "zxy",
                        (logic_.tempAxisType == 0) == (a == 0));
        connect(r, &QRadioButton::toggled, this, [this, a](bool on) {
            if (on) {
                // Changing axes only relabels the rows; the limit fields are not rewritten here.
                logic_.TCoordinates(a);
                showLabels();
            }
        });
        axes->addWidget(r);
    }
    axes->addStretch();
    auto* grid = new QGridLayout;
    // Three rows by three columns with i = row * 3 + col, e.g. row 1, column 2 is limit 5, so
    // limits_ and logic_.text must each hold nine entries.
    for (int row = 0; row < 3; ++row) {
        // Row labels start empty; showLabels fills them once all three exist.
        rows_[row] = label(ctl::RowLetter[row], "");
        grid->addWidget(rows_[row], row, 0);
        for (int col = 0; col < 3; ++col) {
            const int i = row * 3 + col;
            limits_[i] = edit(ctl::Limit(i), logic_.text[static_cast<size_t>(i)]);
            static const char* const kEnds[3] = {"Min", "Max", "Default"};
            // The name that refusal messages quote joins the row label at construction with Min,
            // Max or Default.
            markNumberField(limits_[i], logic_.RowLabels()[static_cast<size_t>(row)] + " " + kEnds[col]);
            // Each keystroke reaches the logic as text; nothing is parsed here.
            connect(limits_[i], &QLineEdit::textChanged, this,
                    [this, i](const QString& t) { logic_.TLimit(i, fromQ(t)); });
            grid->addWidget(limits_[i], row, col + 1);
        }
    }
    // Called now that rows_ is complete; the axis handlers call it again after each change.
    showLabels();
    auto* top = new QHBoxLayout;
    top->addWidget(group("Units", units));
    top->addWidget(group("Coordinates", axes));
    auto* controls = new QVBoxLayout;
    controls->addLayout(top);
    // The padded title stands as the heading over the Min, Max and Default columns.
    controls->addWidget(group("                Min                    Max                 Default", grid));
    addButtons(controls, false);
}

void TParameterForm::showLabels()
{
    // The labels come from the logic as it now holds them, so they follow TCoordinates.
    const auto letters = logic_.RowLabels();
    for (int i = 0; i < 3; ++i)
        rows_[i]->setText(toQ(letters[static_cast<size_t>(i)]));
}

// Limits and units already reached the logic as they changed, so store only calls CanClose.
void TParameterForm::store() { logic_.CanClose(doc_); }

// --- Display Info

TDisplayForm::TDisplayForm(QWidget* parent, zemoMDIClient& doc)
    : SettingsForm(parent, doc, dlgDisplayInfo, "Display Info"), logic_(doc)
{
    // One control number per display field, so ctl::DisplayField, kNames and the loop indices line
    // up.
    static_assert(std::size(ctl::DisplayField) == DisplayInfo::kFields);
    // Needed only during construction: the edits report through TextChanged, and store reads none
    // of them.
    QLineEdit* edits[DisplayInfo::kFields];
    for (int f = 0; f < DisplayInfo::kFields; ++f) {
        edits[f] = edit(ctl::DisplayField[f], logic_.text[static_cast<size_t>(f)]);
        static const char* const kNames[DisplayInfo::kFields] = {
            "Object Scale 1", "Object Scale 2",     "Object Scale 3", "Ellipse Scale", "Horz Grid", "Vert Grid",
            "Next Point",     "Next Theo Position", "Next Theo",      "Lump",          "Epoch"};
        // Fields below kDoubles take decimals; the rest are whole numbers within kIntRange. kNames
        // gives the name a refusal quotes, e.g. "Vert Grid".
        if (f < DisplayInfo::kDoubles)
            markNumberField(edits[f], kNames[f]);
        else
            plat::markWholeNumberField(edits[f], kNames[f], plat::kIntRange);
        // The texts are shown before the limits are set, as the document holds them.
        if (const int n = DisplayInfo::MaxChars(f); n > 0) {
            // The limit never cuts the stored text: with a limit of 3, a stored text of 4
            // characters allows 4, while a text of 1 character allows 3.
            plat::limitTypedChars(edits[f], std::max(n, static_cast<int>(logic_.text[static_cast<size_t>(f)].size())));
            // Only length-limited fields are narrowed to 60 pixels.
            edits[f]->setMaximumWidth(60);
        }
        // Each change goes straight to the logic by field index.
        connect(edits[f], &QLineEdit::textChanged, this, [this, f](const QString& t) { logic_.TextChanged(f, fromQ(t)); });
    }

    // Rows 1 to 3 pair the three object scales (edits 0 to 2) with their labels and length unit,
    // and row 5 holds the ellipse scale; the stretch on row 6 keeps them at the top.
    auto* scale = new QGridLayout;
    scale->addWidget(new QLabel(QStringLiteral("Object")), 0, 0);
    for (int i = 0; i < 3; ++i) {
        scale->addWidget(label(ctl::ScaleLabel[i], logic_.scaleLabels[static_cast<size_t>(i)]), i + 1, 0);
        scale->addWidget(edits[i], i + 1, 1);
        scale->addWidget(label(ctl::ScaleUnit[i], logic_.lengthUnit), i + 1, 2);
    }
    scale->addWidget(new QLabel(QStringLiteral("Ellipse")), 4, 0);
    scale->addWidget(label(ctl::EllipseLabel, logic_.ellLabel), 5, 0);
    scale->addWidget(edits[DisplayInfo::EllScale], 5, 1);
    scale->addWidget(label(ctl::EllipseUnit, logic_.ellUnit), 5, 2);
    scale->setRowStretch(6, 1);

    // The grid intervals sit beside their check boxes; only the check states are read back, in
    // store.
    auto* options = new QGridLayout;
    bound_ = check(ctl::Boundary, "Boundary", logic_.bound);
    hGrid_ = check(ctl::HGrid, "Horz Grid every", logic_.hGrid);
    vGrid_ = check(ctl::VGrid, "Vert Grid every", logic_.vGrid);
    options->addWidget(bound_, 0, 0);
    options->addWidget(hGrid_, 1, 0);
    options->addWidget(edits[DisplayInfo::HInterval], 1, 1);
    options->addWidget(label(ctl::HGridUnit, logic_.lengthUnit), 1, 2);
    options->addWidget(vGrid_, 2, 0);
    options->addWidget(edits[DisplayInfo::VInterval], 2, 1);
    options->addWidget(label(ctl::VGridUnit, logic_.lengthUnit), 2, 2);

    // Next Theo takes two fields on one row, position then theodolite.
    auto* names = new QGridLayout;
    names->addWidget(new QLabel(QStringLiteral("Next Theo")), 0, 0);
    names->addWidget(edits[DisplayInfo::GlobalPos], 0, 1);
    names->addWidget(edits[DisplayInfo::GlobalTheo], 0, 2);
    names->addWidget(new QLabel(QStringLiteral("Next Point")), 1, 0);
    names->addWidget(edits[DisplayInfo::GlobalPoint], 1, 1);

    auto* lumps = new QGridLayout;
    lumps->addWidget(new QLabel(QStringLiteral("Cur Lump Index")), 0, 0);
    lumps->addWidget(edits[DisplayInfo::CurLumpIndex], 0, 1);
    lumps->addWidget(new QLabel(QStringLiteral("Cur Epoch Index")), 1, 0);
    lumps->addWidget(edits[DisplayInfo::CurEpochIndex], 1, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(group("Options", options));
    right->addWidget(group("Names", names));
    right->addWidget(group("Lumps", lumps));
    // Scale on the left; Options, Names and Lumps stacked on the right.
    auto* row = new QHBoxLayout;
    row->addWidget(group("Scale", scale));
    row->addLayout(right);
    auto* controls = new QVBoxLayout;
    controls->addLayout(row);
    addButtons(controls, false);
}

// The edits already reached the logic through TextChanged; only the three check boxes are read
// here.
void TDisplayForm::store()
{
    logic_.bound = bound_->isChecked();
    logic_.hGrid = hGrid_->isChecked();
    logic_.vGrid = vGrid_->isChecked();
    logic_.CanClose(doc_);
}

// --- Theodolite Setup

TSetupForm::TSetupForm(QWidget* parent, zemoMDIClient& doc)
    : SettingsForm(parent, doc, dlgTheodoliteSetup, "Theodolite Setup"), logic_(doc)
{
    // Both lists use the system fixed-pitch font so the columns inside each line stay aligned.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    theos_ = new QListWidget;
    theos_->setObjectName(idName(ctl::Theodolites));
    theos_->setFont(fixed);
    // Wide enough for 42 'M' characters in that font.
    theos_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(42, QLatin1Char('M'))));
    controls_ = new QListWidget;
    controls_->setObjectName(idName(ctl::Controls));
    controls_->setFont(fixed);
    // One item per logic line; showLogic later rewrites the theodolite texts by index, so
    // logic_.theos must hold at least as many lines as the list.
    for (const auto& l : logic_.theos)
        theos_->addItem(toQ(l.text));
    for (const auto& l : logic_.controls)
        controls_->addItem(toQ(l.text));

    // Neither status radio starts checked; showLogic checks one, but only when there is at least
    // one theodolite.
    active_ = radio(ctl::Active, "Active", false);
    inactive_ = radio(ctl::Inactive, "Inactive", false);
    manual_ = radio(ctl::Manual, "Manual", logic_.dataEntry == 0);
    auto_ = radio(ctl::Auto, "Auto", logic_.dataEntry != 0);
    // After the logic takes the new row, showLogic brings texts, selections and status in line
    // with what it now holds.
    connect(theos_, &QListWidget::currentRowChanged, this, [this](int row) {
        logic_.TTheolist(row);
        showLogic();
    });
    connect(controls_, &QListWidget::currentRowChanged, this, [this](int row) {
        logic_.TTarget(row);
        showLogic();
    });
    // clicked, not toggled, so the setChecked calls in showLogic do not call TActive or TInactive
    // back.
    connect(active_, &QRadioButton::clicked, this, [this] {
        logic_.TActive();
        showLogic();
    });
    connect(inactive_, &QRadioButton::clicked, this, [this] {
        logic_.TInactive();
        showLogic();
    });

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Theodolites")), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Controls")), 0, 1);
    lists->addWidget(theos_, 1, 0);
    lists->addWidget(controls_, 1, 1);
    auto* status = new QVBoxLayout;
    status->addWidget(active_);
    status->addWidget(inactive_);
    // Manual and Auto have no handlers; store reads them on OK.
    auto* entry = new QVBoxLayout;
    entry->addWidget(manual_);
    entry->addWidget(auto_);
    auto* radios = new QHBoxLayout;
    radios->addWidget(group("Status", status));
    radios->addWidget(group("Data Entry", entry));
    auto* controls = new QVBoxLayout;
    controls->addLayout(lists);
    controls->addLayout(radios);
    addButtons(controls, false);
    // Sets the initial texts, selections and status from the logic.
    showLogic();
}

void TSetupForm::showLogic()
{
    // Blocking both lists' signals keeps setCurrentRow here from calling TTheolist or TTarget and
    // re-entering showLogic.
    const QSignalBlocker b1(theos_), b2(controls_);
    // Every theodolite line is rewritten, since a status or target change alters a line's text.
    for (int i = 0; i < theos_->count(); ++i)
        theos_->item(i)->setText(toQ(logic_.theos[static_cast<size_t>(i)].text));
    // With an empty list no row is selected and no status radio is checked.
    if (theos_->count() > 0) {
        theos_->setCurrentRow(logic_.sIndex);
        controls_->setCurrentRow(logic_.controlSelection);
        (logic_.active ? active_ : inactive_)->setChecked(true);
    }
}

void TSetupForm::store()
{
    // Manual stores 0, Auto 1.
    logic_.dataEntry = manual_->isChecked() ? 0 : 1;
    logic_.CanClose(doc_);
}

// --- Standard Deviations

TStdDevForm::TStdDevForm(QWidget* parent, zemoMDIClient& doc)
    : SettingsForm(parent, doc, dlgStandardDeviations, "Standard Deviations"), logic_(doc)
{
    using F = StandardDeviations;
    // Each group box lists its fields with a short label; Angle alone has two.
    struct Box {
        const char* title;
        std::vector<std::pair<const char*, F::Field>> fields;
    };
    const Box boxes[] = {{"Theo Location ", {{"Wgt", F::TheoLoc}}},
                         {"Point Location ", {{"Wgt", F::PointLoc}}},
                         {"Theo Rotation ", {{"Wgt", F::TheoRot}}},
                         {"Scale Bar ", {{"", F::SBarLength}}},
                         {"Angle ", {{"Horz", F::HAngle}, {"Vert", F::VAngle}}},
                         {"Distance ", {{"", F::Distance}}},
                         {"Height Diff ", {{"", F::Height}}}};
    // One control number per standard-deviation field, indexed by F::Field.
    static_assert(std::size(ctl::StdDevField) == F::kFields);
    auto* grid = new QGridLayout;
    int n = 0;
    // Boxes fill a two-column grid with n / 2 as row and n % 2 as column, so Angle, the fifth box
    // (n 4), lands in row 2, column 0.
    for (const Box& box : boxes) {
        auto* inside = new QGridLayout;
        int row = 0;
        for (auto [text, field] : box.fields) {
            auto* e = edit(ctl::StdDevField[field], logic_.text[static_cast<size_t>(field)]);
            // The name a refusal quotes joins title and label, trimmed: "Angle " + "Horz" gives
            // "Angle Horz", and "Distance " + "" gives "Distance".
            markNumberField(e, plat::trim(std::string(box.title) + text));
            // Keyed by field so store can write each text back to its slot.
            edits_[field] = e;
            inside->addWidget(new QLabel(QString::fromLatin1(text)), row, 0);
            inside->addWidget(e, row, 1);
            // The angle sigmas are in gons; the rotations' weight is a sigma in
            // radians, as the calculation takes it (the export turns it into
            // the run's gons); the other fields are lengths.
            if (field == F::HAngle || field == F::VAngle)
                inside->addWidget(new QLabel(QStringLiteral("gon")), row, 2);
            else if (field == F::TheoRot)
                inside->addWidget(new QLabel(QStringLiteral("rad")), row, 2);
            ++row;
        }
        grid->addWidget(group(box.title, inside), n / 2, n % 2);
        ++n;
    }
    update_ = check(ctl::UpdateGlobal, "Update Global Values?", logic_.updateGlobal);
    auto* controls = new QVBoxLayout;
    controls->addLayout(grid);
    controls->addWidget(update_);
    addButtons(controls, false);
}

void TStdDevForm::store()
{
    // Texts reach the logic only here, so Cancel leaves logic_.text as it opened.
    for (const auto& [field, e] : edits_)
        logic_.text[static_cast<size_t>(field)] = fromQ(e->text());
    logic_.updateGlobal = update_->isChecked();
    logic_.CanClose(doc_);
}

// --- Adjustment Info

TAdjustForm::TAdjustForm(QWidget* parent, zemoMDIClient& doc)
    : SettingsForm(parent, doc, dlgAdjustmentInfo, "Adjustment Info"), logic_(doc)
{
    ideals_ = check(ctl::Ideals, "Ideal Measurements", logic_.ideals);
    recalc_ = check(ctl::Recalc, "Auto Recalculation", logic_.recalc);
    autosave_ = check(ctl::Autosave, "Autosave Changes", logic_.autosave);
    lumps_ = check(ctl::Lumps, "Use Lumps", logic_.lumps);
    iterLimit_ = edit(ctl::IterLimit, logic_.iterLimit);
    dimension_ = edit(ctl::Dimension, logic_.dimension);
    // Both are checked at OK as whole numbers within kIntRange.
    plat::markWholeNumberField(iterLimit_, "Iteration Limit", plat::kIntRange);
    plat::markWholeNumberField(dimension_, "Dimension", plat::kIntRange);
    auto* grid = new QGridLayout;
    int row = 0;
    // Each check box spans both columns; row then continues for the two labelled edits.
    for (QCheckBox* c : {ideals_, recalc_, autosave_, lumps_})
        grid->addWidget(c, row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Iteration Limit :")), row, 0);
    grid->addWidget(iterLimit_, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Dimension :")), row, 0);
    grid->addWidget(dimension_, row++, 1);
    auto* controls = new QVBoxLayout;
    controls->addLayout(grid);
    controls->addStretch();
    // The buttons stand in a column at the right, with the stretch keeping the controls at the
    // top.
    addButtons(controls, true);
}

void TAdjustForm::store()
{
    logic_.ideals = ideals_->isChecked();
    logic_.recalc = recalc_->isChecked();
    logic_.autosave = autosave_->isChecked();
    logic_.lumps = lumps_->isChecked();
    logic_.iterLimit = fromQ(iterLimit_->text());
    logic_.dimension = fromQ(dimension_->text());
    logic_.CanClose(doc_);
}

// --- The opener

bool RunSettingsDialog(QWidget* parent, zemoMDIClient& doc, int templateId)
{
    // The form is a temporary bound to an rvalue reference; it lives until the end of the return
    // statement, so exec runs on a live object.
    auto run = [](SettingsForm&& form) { return form.exec() == QDialog::Accepted; };
    switch (templateId) {
    case dlgProjectInfo: return run(TProjectForm(parent, doc));
    case dlgParameterInfo: return run(TParameterForm(parent, doc));
    case dlgDisplayInfo: return run(TDisplayForm(parent, doc));
    case dlgTheodoliteSetup: return run(TSetupForm(parent, doc));
    case dlgAdjustmentInfo: return run(TAdjustForm(parent, doc));
    case dlgStandardDeviations: return run(TStdDevForm(parent, doc));
    // An id with no settings form shows nothing and counts as not accepted.
    default: return false;
    }
}

} // namespace zemo
