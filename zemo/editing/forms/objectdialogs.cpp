/*
 * Builds the modal Theodolite, Point and Scale Bar dialogs and the read-only Ellipse Data dialog
 * over the document's selected object. Each edit form loads its record into `logic_` when it is
 * built, and it makes every control with its control number as the object name. On OK, a form
 * first reads the name, abbreviation and coordinates, so that RefusedCoordinate can keep the
 * dialog open when a coordinate lies outside the limits. Its store() reads all fields and radio
 * rows back into `logic_` and hands the record to the matching Store function. RunObjectDialog
 * picks the form by template.
 */
#include "objectdialogs.h"
#include "editcontrols.h"

#include "kalmor/qtplat.h"
#include "kalmor/ui.h"
#include "zemo/editing/mouse.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zemo::editing {

using plat::fromQ;
using plat::markNumberField;
using plat::toQ;

namespace {

// A field takes at most `max` characters, but a longer value the record
// already holds is shown whole: opening and OK alone never cut it.
QLineEdit* bounded(QLineEdit* e, int max)
{
    // QLineEdit::setMaxLength cuts text that is longer than the limit, so the limit is raised to
    // the present length: with max 8 and a 12-character name, the field accepts 12.
    e->setMaxLength(std::max(max, static_cast<int>(e->text().size())));
    return e;
}

// The same for a whole-number field, of keys typed: a paste is taken whole,
// for OK to refuse what the field cannot hold.
QLineEdit* boundedKeys(QLineEdit* e, int max)
{
    plat::limitTypedChars(e, std::max(max, static_cast<int>(e->text().size())));
    return e;
}

QLineEdit* narrow(QLineEdit* e, int chars)
{
    // Caps the field's width at the width of `chars` + 2 zeros in its own font, for example eight
    // zeros for 6.
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QString(chars + 2, QLatin1Char('0'))));
    return e;
}

// One row of the coordinate grid: its label, its field and the radio row
// "Fix", "Wgt", "Unk" (ids firstRadio ..) with the button of `code` checked;
// a code none of them stands for checks none. The group's ids are the codes.
QButtonGroup* statusRow(QWidget* owner, QGridLayout* grid, int row, QLabel* label, QLineEdit* field,
                        int firstRadio, int code)
{
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    // The group is parented to the dialog, which frees it. Its ids are the status codes, so
    // checkedId reads the code back directly.
    auto* g = new QButtonGroup(owner);
    int i = 0;
    for (auto [text, c] : {std::pair{"Fix", statFix}, {"Wgt", statWgt}, {"Unk", statUnk}}) {
        auto* r = new QRadioButton(QString::fromLatin1(text));
        // Object names count up from `firstRadio` in Fix, Wgt, Unk order: the x row's 686 gives
        // 686, 687 and 688, in grid columns 2 to 4.
        r->setObjectName(QString::number(ctl::Status(firstRadio, static_cast<ctl::StatusButton>(i))));
        g->addButton(r, c);
        r->setChecked(c == code);
        grid->addWidget(r, row, 2 + i++);
    }
    return g;
}

// The code of a radio row; no button checked reads as neither "Fix" nor "Wgt".
int checkedCode(const QButtonGroup* g)
{
    const int id = g->checkedId();
    return id < 0 ? statUnk : id;
}

// "Name" with the name and abbreviation fields, in the first row of `head`.
void nameRow(QGridLayout* head, QLineEdit* name, QLineEdit* abbrev)
{
    head->addWidget(new QLabel(QStringLiteral("Name")), 0, 0);
    head->addWidget(name, 0, 1);
    head->addWidget(abbrev, 0, 2);
}

// An object dialog's controls: the head fields, the framed coordinate rows
// and "Ellipse..." (button `ellipseId`), which opens "Ellipse Data" on the
// same selection above the dialog.
QVBoxLayout* objectControls(QDialog* form, zemoMDIClient& doc, QGridLayout* head, QGridLayout* rows,
                            int ellipseId, bool ellipseEnabled)
{
    auto* ellipse = new QPushButton(QStringLiteral("Ellipse..."));
    ellipse->setObjectName(QString::number(ellipseId));
    // Kept from becoming the default button when it has focus, so Return keeps going to the
    // dialog's own default button.
    ellipse->setAutoDefault(false);
    ellipse->setEnabled(ellipseEnabled);
    // Ellipse Data is built from the document on each click and runs modally over this form;
    // closing it leaves this form's fields as they were.
    QObject::connect(ellipse, &QPushButton::clicked, form, [form, &doc] { TEllipseForm(form, doc).exec(); });
    auto* frame = new QGroupBox;
    frame->setLayout(rows);
    auto* controls = new QVBoxLayout;
    controls->addLayout(head);
    controls->addWidget(frame);
    controls->addWidget(ellipse, 0, Qt::AlignLeft);
    return controls;
}

// What every object dialog stores: name, abbreviation and coordinates.
template <class Info>
void readCommon(Info& f, const QLineEdit* name, const QLineEdit* abbrev, const std::array<QLineEdit*, 3>& coord)
{
    // Only copies the texts into the record; no field is checked here.
    f.name = fromQ(name->text());
    f.abbrev = fromQ(abbrev->text());
    for (size_t k = 0; k < 3; ++k)
        f.coord[k] = fromQ(coord[k]->text());
}

// A coordinate outside the project's limits: its box, and the field gets
// the focus. False when there is none.
bool refused(const CoordRefusal& r, const std::array<QLineEdit*, 3>& coord)
{
    // A negative row means every coordinate passed.
    if (r.row < 0)
        return false;
    plat::ui().msgBox(r.text, kCoordRefusedTitle, plat::Buttons::OK, plat::Icon::Exclamation);
    // The refused row indexes the x, y and z fields; selecting the field's text lets the next keys
    // replace it.
    QLineEdit* field = coord[static_cast<size_t>(r.row)];
    field->setFocus();
    field->selectAll();
    return true;
}

} // namespace

// --- Theodolite Info

TTheoForm::TTheoForm(QWidget* parent, zemoMDIClient& doc)
    : SettingsForm(parent, doc, dlgTheoInfo, kTheoInfoCaption), logic_(LoadTheoInfo(doc))
{
    // Name and abbreviation are bounded by length, Pos and Theo by typed keys, and the Lump Index
    // only in width.
    name_ = bounded(edit(ctl::Name, logic_.name), kTheoNameMax);
    abbrev_ = narrow(bounded(edit(ctl::Abbrev, logic_.abbrev), kAbbrevMax), kAbbrevMax);
    pos_ = narrow(boundedKeys(edit(ctl::Pos, logic_.pos), kPosTheoMax), kPosTheoMax);
    theo_ = narrow(boundedKeys(edit(ctl::Theo, logic_.theo), kPosTheoMax), kPosTheoMax);
    lump_ = narrow(edit(ctl::LumpIndex, logic_.lumpIndex), 6);
    // Pos and Theo accept whole numbers in the ranges the loaded record gives; Lump Index accepts
    // any int.
    plat::markWholeNumberField(pos_, "Pos", logic_.posHolds);
    plat::markWholeNumberField(theo_, "Theo", logic_.theoHolds);
    plat::markWholeNumberField(lump_, "Lump Index", plat::kIntRange);
    // The lump text goes to the logic on every change; store() never reads this field.
    connect(lump_, &QLineEdit::textChanged, this,
            [this](const QString& t) { logic_.LumpIndexChanged(fromQ(t)); });

    // Head rows: row 0 holds name and abbreviation, row 1 Pos and Theo, row 2 the Lump Index.
    auto* head = new QGridLayout;
    nameRow(head, name_, abbrev_);
    head->addWidget(new QLabel(QStringLiteral("Pos")), 1, 0);
    head->addWidget(pos_, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Theo")), 1, 2);
    head->addWidget(theo_, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Lump Index")), 2, 0);
    head->addWidget(lump_, 2, 1);

    auto* rows = new QGridLayout;
    // Rows 0 to 2 are x, y and z, and rows 3 to 5 are the rotations, so `status_` and
    // `logic_.status` hold the coordinates at 0..2 and the rotations at 3..5.
    for (int k = 0; k < 3; ++k) {
        const auto u = static_cast<size_t>(k);
        coord_[u] = edit(ctl::CoordField[k], logic_.coord[u]);
        markNumberField(coord_[u], logic_.valueLabel[u]);
        status_[u] = statusRow(this, rows, k, label(ctl::CoordLabel[k], logic_.valueLabel[u]), coord_[u],
                               ctl::CoordStatus[k], logic_.status[u]);
        rotation_[u] = edit(ctl::RotField[k], logic_.rotation[u]);
        markNumberField(rotation_[u], logic_.rotateLabel[u]);
        status_[u + 3] = statusRow(this, rows, k + 3, label(ctl::RotLabel[k], logic_.rotateLabel[u]),
                                   rotation_[u], ctl::RotStatus[k], logic_.status[u + 3]);
    }

    // The Ellipse button is enabled only as the loaded record says.
    addButtons(objectControls(this, doc_, head, rows, ctl::EllipseButton, logic_.ellipseEnabled), false);
}

void TTheoForm::accept()
{
    // The coordinates are read before the check so that it judges what is typed; on a refusal the
    // dialog stays open with the field focused.
    readCommon(logic_, name_, abbrev_, coord_);
    if (!refused(RefusedCoordinate(doc_, logic_), coord_))
        SettingsForm::accept();
}

void TTheoForm::store()
{
    // Reads the name, abbreviation and coordinates again, then Pos, Theo, the rotations and all
    // six radio rows, and stores the record into the document.
    readCommon(logic_, name_, abbrev_, coord_);
    logic_.pos = fromQ(pos_->text());
    logic_.theo = fromQ(theo_->text());
    for (size_t k = 0; k < 3; ++k)
        logic_.rotation[k] = fromQ(rotation_[k]->text());
    for (size_t k = 0; k < 6; ++k)
        logic_.status[k] = checkedCode(status_[k]);
    StoreTheoInfo(doc_, logic_);
}

// --- Point Info

TPointForm::TPointForm(QWidget* parent, zemoMDIClient& doc)
    : SettingsForm(parent, doc, dlgPointInfo, kPointInfoCaption), logic_(LoadPointInfo(doc))
{
    // Like the theodolite form without Pos, Theo and the rotations; here the Lump Index is also
    // bounded by typed keys.
    name_ = bounded(edit(ctl::Name, logic_.name), kPointNameMax);
    abbrev_ = narrow(bounded(edit(ctl::Abbrev, logic_.abbrev), kAbbrevMax), kAbbrevMax);
    lump_ = narrow(boundedKeys(edit(ctl::LumpIndex, logic_.lumpIndex), kPointLumpMax), kPointLumpMax);
    plat::markWholeNumberField(lump_, "Lump Index", plat::kIntRange);
    connect(lump_, &QLineEdit::textChanged, this,
            [this](const QString& t) { logic_.LumpIndexChanged(fromQ(t)); });

    auto* head = new QGridLayout;
    nameRow(head, name_, abbrev_);
    head->addWidget(new QLabel(QStringLiteral("Lump Index")), 1, 0);
    head->addWidget(lump_, 1, 1);

    // Three coordinate rows, matching the three entries of `status_`.
    auto* rows = new QGridLayout;
    for (int k = 0; k < 3; ++k) {
        const auto u = static_cast<size_t>(k);
        coord_[u] = edit(ctl::CoordField[k], logic_.coord[u]);
        markNumberField(coord_[u], logic_.valueLabel[u]);
        status_[u] = statusRow(this, rows, k, label(ctl::CoordLabel[k], logic_.valueLabel[u]), coord_[u],
                               ctl::CoordStatus[k], logic_.status[u]);
    }

    addButtons(objectControls(this, doc_, head, rows, ctl::EllipseButton, logic_.ellipseEnabled), false);
}

void TPointForm::accept()
{
    readCommon(logic_, name_, abbrev_, coord_);
    if (!refused(RefusedCoordinate(doc_, logic_), coord_))
        SettingsForm::accept();
}

void TPointForm::store()
{
    readCommon(logic_, name_, abbrev_, coord_);
    for (size_t k = 0; k < 3; ++k)
        logic_.status[k] = checkedCode(status_[k]);
    StorePointInfo(doc_, logic_);
}

// --- Scale Bar Info

TSBarForm::TSBarForm(QWidget* parent, zemoMDIClient& doc)
    : SettingsForm(parent, doc, dlgSBarInfo, kSBarInfoCaption), logic_(LoadSBarInfo(doc))
{
    name_ = bounded(edit(ctl::Name, logic_.name), kSBarNameMax);
    abbrev_ = narrow(bounded(edit(ctl::Abbrev, logic_.abbrev), kAbbrevMax), kAbbrevMax);
    auto* head = new QGridLayout;
    nameRow(head, name_, abbrev_);

    // The coordinates take rows 0 to 2 without status buttons; the four bar values follow in rows
    // 3 to 6.
    auto* rows = new QGridLayout;
    for (int k = 0; k < 3; ++k) {
        const auto u = static_cast<size_t>(k);
        coord_[u] = edit(ctl::CoordField[k], logic_.coord[u]);
        markNumberField(coord_[u], logic_.valueLabel[u]);
        rows->addWidget(label(ctl::CoordLabel[k], logic_.valueLabel[u]), k, 0);
        rows->addWidget(coord_[u], k, 1);
    }
    length_ = edit(ctl::Length, logic_.length);
    sdLength_ = edit(ctl::SdLength, logic_.sdLength);
    azimuth_ = edit(ctl::Azimuth, logic_.azimuth);
    vertAngle_ = edit(ctl::VertAngle, logic_.vertAngle);
    int row = 3;
    for (auto [text, e] : {std::pair{"Length", length_}, {"STD Length", sdLength_}, {"Azimuth", azimuth_},
                           {"Vert Angle", vertAngle_}}) {
        // The angles are whole gons.
        if (e == azimuth_ || e == vertAngle_)
            plat::markWholeNumberField(e, text, plat::kIntRange);
        else
            markNumberField(e, text);
        rows->addWidget(new QLabel(QString::fromLatin1(text)), row, 0);
        rows->addWidget(e, row++, 1);
    }

    // A scale bar has no error ellipse to show.
    addButtons(objectControls(this, doc_, head, rows, ctl::SBarEllipseButton, false), false);
}

void TSBarForm::accept()
{
    readCommon(logic_, name_, abbrev_, coord_);
    if (!refused(RefusedCoordinate(doc_, logic_), coord_))
        SettingsForm::accept();
}

void TSBarForm::store()
{
    // Stores no statuses, since this form has no radio rows.
    readCommon(logic_, name_, abbrev_, coord_);
    logic_.length = fromQ(length_->text());
    logic_.sdLength = fromQ(sdLength_->text());
    logic_.azimuth = fromQ(azimuth_->text());
    logic_.vertAngle = fromQ(vertAngle_->text());
    StoreSBarInfo(doc_, logic_);
}

// --- Ellipse Data

TEllipseForm::TEllipseForm(QWidget* parent, zemoMDIClient& doc)
    : SettingsForm(parent, doc, dlgEllipse, kEllipseCaption)
{
    // The data is read once, when the form is built.
    const EllipseData e = LoadEllipseData(doc);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* grid = new QGridLayout;
    // Row 0 holds the column heads A, B and Phi in columns 1 to 3; plane r goes in row r + 1.
    int col = 1;
    for (const char* head : {"A", "B", "Phi"})
        grid->addWidget(new QLabel(QString::fromLatin1(head)), 0, col++, Qt::AlignRight);
    for (int r = 0; r < 3; ++r) {
        const auto u = static_cast<size_t>(r);
        grid->addWidget(label(ctl::PlaneLabel(r), e.plane[u]), r + 1, 0);
        col = 1;
        for (const std::string* value : {&e.A[u], &e.B[u], &e.phi[u]}) {
            // Ids run 544 + 3r + column, so the second plane's Phi (r 1, column 2) is 549. Values
            // are right-aligned in the fixed font so that their digits line up.
            QLabel* v = label(ctl::EllipseValue(r, col - 1), *value);
            v->setFont(fixed);
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(v, r + 1, col++);
        }
    }
    // The only button is named "ok", like the other forms' OK, and is made the default so that
    // Return closes the form.
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(buttons);
}

// --- The opener

bool RunObjectDialog(QWidget* parent, zemoMDIClient& doc, int templateId)
{
    // The form is a temporary bound to the rvalue reference and lives until exec returns.
    auto run = [](SettingsForm&& form) { return form.exec() == QDialog::Accepted; };
    switch (templateId) {
    case dlgTheoInfo: return run(TTheoForm(parent, doc));
    case dlgPointInfo: return run(TPointForm(parent, doc));
    case dlgSBarInfo: return run(TSBarForm(parent, doc));
    case dlgEllipse: return run(TEllipseForm(parent, doc));
    default: return false;
    }
}

} // namespace zemo::editing
