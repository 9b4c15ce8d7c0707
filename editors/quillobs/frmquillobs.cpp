/*
 * The editor's window: eight tabs of grids, the first seven each drawn by a GridModel that reads
 * `state.lists`, and the eighth (Gyro) disabled and hidden. The constructor builds the widgets,
 * loads the opened file through `state.Form_Load`, then fills and sizes the grids. Double-clicks
 * on cells and column headers go to `state.DblClick`. The rules paint back through `Paint`, since
 * `state.painter` is this window. Save, New and Cancel go through the state's handlers, and New
 * first asks for a version in the modal frmVersion dialog.
 */
#include "frmquillobs.h"

#include "ColumnFit.h"
#include "basEditor.h"
#include "PictureCells.h"
#include "quillobsgrid.h"

#include "kalmor/format.h"
#include "kalmor/qtplat.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <functional>

using namespace picturecells;
using quillobs::GridKind;

namespace {

// Positions are given in twips; 15 twips make a pixel on a 96-dpi screen.
QRect tw(int left, int top, int width, int height) { return {left / 15, top / 15, width / 15, height / 15}; }

QString q(const std::string& s) { return plat::toQ(s); }

// Every grid starts at the same place and size: 240, 840, 10335 and 5895 twips give 16, 56, 689
// and 393 pixels. Cells are read-only and drawn by CentredPicture. Fixed header sections keep the
// widths that fill sets. With sorting off, a view row stays the model row that the rules get.
QTableView* makeGrid(QWidget* parent, const char* name)
{
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    g->setGeometry(tw(240, 840, 10335, 5895));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setItemDelegate(new CentredPicture(g));
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->setSortingEnabled(false);
    return g;
}

// A grid without a model counts as having no columns.
int columnCount(const QTableView* g) { return g->model() ? g->model()->columnCount() : 0; }

// The current cell and the far end of the selection around it, from 1, as
// the rules take them (0 without a current cell).
int currentRow(const QTableView* g) { return g->currentIndex().row() + 1; }
int currentCol(const QTableView* g) { return g->currentIndex().column() + 1; }
// This looks for the selection range that holds the current cell and returns its far edge. For
// rows 3..7 (from 0), a current row of 3 gives 8, and a current row of 7 or 5 gives 4 (the top).
// With no range around the current cell it returns the current row, so r equals rs.
int selectionEndRow(const QTableView* g)
{
    const QModelIndex current = g->currentIndex();
    for (const QItemSelectionRange& s : g->selectionModel()->selection())
        if (s.contains(current))
            return (s.top() == current.row() ? s.bottom() : s.top()) + 1;
    return current.row() + 1;
}

} // namespace

namespace quillobs {

// A grid's cells, drawn from the lists as the view asks for them. The Select
// pictures are those the grid was filled with, then those the rules paint:
// a rule may change a flag without repainting its cell, as it always could.
class GridModel : public QAbstractTableModel {
public:
    // The model holds references to the lists and both pixmaps, so the form that owns them must
    // outlive it.
    GridModel(const Lists& lists, GridKind kind, const QPixmap& check, const QPixmap& cross, QObject* parent)
        : QAbstractTableModel(parent), lists_(lists), kind_(kind), check_(check), cross_(cross)
    {
    }

    // Takes the lists as they are now.
    void fill()
    {
        // The reset brackets the refill, so views drop every index taken from the old size.
        beginResetModel();
        rows_ = RowCount(lists_, kind_);
        // An empty list's grid has no columns, and so no width to fit.
        cols_ = rows_ > 0 ? static_cast<int>(GridColumns(kind_).size()) - 1 : 0;
        // `pictures_` is row-major, one byte per cell, cleared to 0. Only a column whose row-1
        // cell is a Picture is copied, so row 1's kind stands for the whole column.
        pictures_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), 0);
        for (int c = 1; c <= cols_ && rows_ > 0; ++c) {
            if (CellAt(lists_, kind_, 1, c).kind != GridCell::Picture)
                continue;
            for (int r = 1; r <= rows_; ++r)
                pictures_[slot(r - 1, c - 1)] = CellAt(lists_, kind_, r, c).on;
        }
        endResetModel();
    }

    // Stores the picture and tells the view about this one cell, for both picture roles.
    void paint(const QModelIndex& i, bool on)
    {
        set(i, on);
        emit dataChanged(i, i, {kFlagRole, kPictureRole});
    }
    // A picture changed without a word to the view, for a run of paints
    // announced once by changedAll.
    void set(const QModelIndex& i, bool on) { pictures_[slot(i.row(), i.column())] = on; }
    // One signal covers the whole rectangle. An empty grid sends nothing, since index(rows_-1, …)
    // would be invalid there.
    void changedAll()
    {
        if (rows_ > 0 && cols_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1), {kFlagRole, kPictureRole});
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }

    // Rows and columns from 0 become CellAt's rows and columns from 1. Text is aligned left,
    // numbers right, and other cells get the view's default. The flag and picture roles come from
    // `pictures_`, with check_ for a nonzero byte and cross_ otherwise.
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid() || i.row() >= rows_ || i.column() >= cols_)
            return {};
        const GridCell cell = CellAt(lists_, kind_, i.row() + 1, i.column() + 1);
        switch (role) {
        case Qt::DisplayRole: return q(CellText(cell));
        case Qt::TextAlignmentRole:
            if (cell.kind == GridCell::Text)
                return QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
            if (cell.kind == GridCell::Number)
                return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
            return {};
        case kFlagRole:
            return cell.kind == GridCell::Picture ? QVariant(shownAt(i)) : QVariant();
        case kPictureRole:
            return cell.kind == GridCell::Picture ? QVariant(shownAt(i) ? check_ : cross_) : QVariant();
        default: return {};
        }
    }

    // Horizontal section s shows GridColumns entry s+1, because entry 0 belongs to the row header.
    // Row headers are numbered from 1 and centred.
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < cols_)
            return QString(GridColumns(kind_)[static_cast<size_t>(section) + 1].header);
        if (o == Qt::Vertical && role == Qt::DisplayRole)
            return QString::number(section + 1);
        if (o == Qt::Vertical && role == Qt::TextAlignmentRole)
            return QVariant(int(Qt::AlignCenter));
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    // Row-major: with cols_ = 4, row 2, column 3 is slot 2*4+3 = 11.
    size_t slot(int row, int col) const
    {
        return static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col);
    }
    bool shownAt(const QModelIndex& i) const { return pictures_[slot(i.row(), i.column())] != 0; }

    const Lists& lists_;
    GridKind kind_;
    const QPixmap& check_;
    const QPixmap& cross_;
    int rows_ = 0, cols_ = 0;
    std::vector<unsigned char> pictures_;
};

} // namespace quillobs

using quillobs::GridModel;

// The hidden lblFile holds the master input's path. The first choice is selected, or none when
// there are no choices. OK stores the combo's text in `answer` and accepts. Cancel leaves `answer`
// empty.
frmVersion::frmVersion(QWidget* parent, const std::string& masterInput, const std::vector<std::string>& choices)
    : QDialog(parent)
{
    setObjectName("frmVersion");
    setWindowTitle("Version Selection");
    setModal(true);
    // 4800 by 2400 twips is 320 by 160 pixels.
    setFixedSize(4800 / 15, 2400 / 15);
    lblVersionTitle = new QLabel("Please select version number for new input file.", this);
    lblVersionTitle->setObjectName("lblVersionTitle");
    lblVersionTitle->setGeometry(tw(240, 240, 4320, 255));
    lblFile = new QLabel(q(masterInput), this);
    lblFile->setObjectName("lblFile");
    lblFile->hide();
    cmbVersion = new QComboBox(this);
    cmbVersion->setObjectName("cmbVersion");
    cmbVersion->setGeometry(tw(240, 720, 4320, 315));
    for (const std::string& c : choices)
        cmbVersion->addItem(q(c));
    cmbVersion->setCurrentIndex(choices.empty() ? -1 : 0);
    cmdOk = new QPushButton(this);
    cmdOk->setObjectName("cmdOk");
    cmdOk->setGeometry(tw(840, 1440, 1095, 615));
    cmdOk->setIcon(buttonPicture(true, "OK"));
    cmdOk->setIconSize(QSize(57, 33));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(tw(2880, 1440, 1095, 615));
    cmdCancel->setIcon(buttonPicture(false, "Cancel"));
    cmdCancel->setIconSize(QSize(57, 33));
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        answer = plat::fromQ(cmbVersion->currentText());
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        answer.clear();
        reject();
    });
}

// build must come first, because Form_Load and fill work on its widgets and models. fill comes
// last, so the models take the lists as loaded.
frmquillobs::frmquillobs(const std::string& InputPath)
{
    build();
    state.painter = this;
    state.Form_Load(InputPath);
    fill();
}

frmquillobs::~frmquillobs() = default;

void frmquillobs::build()
{
    setObjectName("frmquillobs");
    setWindowTitle("Edit Input File");
    // 11415 by 8535 twips is 761 by 569 pixels. The hidden lblResult receives the version dialog's
    // answer.
    setFixedSize(11415 / 15, 8535 / 15);
    lblFileNameTitle = new QLabel("File Name", this);
    lblFileNameTitle->setObjectName("lblFileNameTitle");
    lblFileNameTitle->setGeometry(tw(240, 120, 6900, 255));
    lblFileVersionTitle = new QLabel("Version Name", this);
    lblFileVersionTitle->setObjectName("lblFileVersionTitle");
    lblFileVersionTitle->setGeometry(tw(7320, 120, 3855, 255));
    lblFileVersionTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblResult = new QLabel(this);
    lblResult->setObjectName("lblResult");
    lblResult->hide();

    sstabInp = new QTabWidget(this);
    sstabInp->setObjectName("sstabInp");
    sstabInp->setGeometry(tw(240, 600, 10935, 6975));
    // There are eight tabs but seven kinds: the eighth grid, Gyro, gets no model. fill indexes
    // tabs, grids and models by GridKind's value, so the order of `kinds` must follow those
    // values.
    const char* tabs[8] = {"Stations", "Points", "Tracker", "Total", "Distances", "Angles", "Heights", "Gyro"};
    const char* names[8] = {"flxStations", "flxPoints", "flxTracker", "flxTotal",
                            "flxDistance", "flxAngle",  "flxHeight",  "flxGyro"};
    const GridKind kinds[7] = {GridKind::Stations, GridKind::Points,   GridKind::Tracker, GridKind::Total,
                               GridKind::Distance, GridKind::Angle,    GridKind::Height};
    checkPicture = picture("..\\graphics\\check.bmp");
    xPicture = picture("..\\graphics\\x.bmp");
    for (int i = 0; i < 8; ++i) {
        auto* page = new QWidget;
        sstabInp->addTab(page, tabs[i]);
        QTableView* g = makeGrid(page, names[i]);
        if (i < 7) {
            grids[static_cast<size_t>(kinds[i])] = g;
            const GridKind kind = kinds[i];
            auto* model = new GridModel(state.lists, kind, checkPicture, xPicture, g);
            models[static_cast<size_t>(kinds[i])] = model;
            g->setModel(model);
            // The click sends the current row, the far end of its selection and the column, all
            // from 1.
            connect(g, &QTableView::doubleClicked, this,
                    [this, g, kind] { dblClick(kind, currentRow(g), selectionEndRow(g), currentCol(g)); });
            // A header's first click selects the whole column below it.
            connect(g->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this, model, kind](int section) {
                // A header double-click sends rows 1 to rowCount, so with more than one row the
                // paints are batched.
                dblClick(kind, 1, model->rowCount(), section + 1);
            });
        } else {
            flxGyro = g;
        }
    }

    // The buttons share one row at 7800 twips (520 px), each 1095 by 615 twips (73 by 41 px).
    auto button = [this](const char* name, int left, bool tick, const char* word) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setGeometry(tw(left, 7800, 1095, 615));
        b->setIcon(buttonPicture(tick, word));
        b->setIconSize(QSize(57, 33));
        return b;
    };
    cmdSave = button("cmdSave", 2400, true, "Save");
    cmdSaveNew = button("cmdSaveNew", 5160, true, "New");
    cmdCancel = button("cmdCancel", 7920, false, "Cancel");
    // `discard` lets closeEvent skip MayClose. It is reset when the window stays open, so a later
    // close asks again.
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        discard = true;
        if (!close())
            discard = false;
    });
    // The window closes only when the save reports success.
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        if (state.cmdSave_Click())
            close();
    });
    // The dialog answers when it closes; until then the editor waits behind it.
    connect(cmdSaveNew, &QPushButton::clicked, this, [this] {
        const std::vector<std::string> choices = state.SaveNewChoices();
        if (choices.empty())
            return;
        auto* dialog = new frmVersion(this, state.Folder + state.InputFileName, choices);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::ApplicationModal);
        // `finished` fires for OK and Cancel alike. The answer is read here, before the dialog
        // (WA_DeleteOnClose) is deleted, and SaveNewAs decides whether the editor closes.
        connect(dialog, &QDialog::finished, this, [this, dialog] {
            lblResult->setText(q(dialog->answer));
            if (state.SaveNewAs(dialog->answer))
                close();
        });
        dialog->show();
        dialog->activateWindow();
    });

}

// Unless Cancel set `discard`, MayClose gets whether there are changes, the file's path and a save
// callback. Ignoring the event keeps the window open.
void frmquillobs::closeEvent(QCloseEvent* event)
{
    if (!discard &&
        !MayClose(state.HasChanges(), state.Folder + state.FileName, [this] { return state.SaveOnClose(); })) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Save and New work only once a file has loaded. The Gyro tab is disabled on every fill.
void frmquillobs::fill()
{
    lblFileNameTitle->setText(q(state.lblFileNameTitle));
    lblFileVersionTitle->setText(q(state.lblFileVersionTitle));
    cmdSave->setEnabled(state.loaded);
    cmdSaveNew->setEnabled(state.loaded);
    sstabInp->setTabEnabled(7, false);
    flxGyro->hide();
    if (!state.loaded)
        return;   // the grids stay empty
    // Each kind refills its model. An empty list disables its tab and hides its grid. Otherwise
    // the twip widths from GridColumns are set, entry 0 giving the corner text and row-header
    // width. FitColumns then fits the columns to their contents, and the row header widens to show
    // the largest row number plus 4 px.
    for (int k = 0; k < 7; ++k) {
        const auto kind = static_cast<GridKind>(k);
        QTableView* g = grids[static_cast<size_t>(k)];
        models[static_cast<size_t>(k)]->fill();
        const int n = state.Count(kind);
        if (n == 0) {
            sstabInp->setTabEnabled(k, false);
            g->hide();
            continue;
        }
        const std::vector<quillobs::GridColumn>& cols = quillobs::GridColumns(kind);
        for (size_t c = 1; c < cols.size(); ++c)
            g->setColumnWidth(static_cast<int>(c) - 1, cols[c].width / 15);
        cornerLabel(g)->setText(cols[0].header);
        g->verticalHeader()->setFixedWidth(cols[0].width / 15);
        const quillobs::Lists& lists = state.lists;
        columnfit::FitColumns(g, quillobs::FieldChars(lists, kind),
                              [&](int column, const std::function<void(const std::string&)>& each) {
                                  quillobs::EachWideText(lists, kind, column + 1, each);
                              });
        g->verticalHeader()->setFixedWidth(
            std::max(cols[0].width / 15, columnfit::CellWidth(g, QString::number(n)) + 4));
    }
    // The window opens on the Points tab when there are no stations.
    sstabInp->setCurrentIndex(state.lists.Stations.empty() ? 1 : 0);
    widenToGrids();
}

void frmquillobs::widenToGrids()
{
    // The window grows (up to the screen) until the widest grid shows all
    // its columns without scrolling sideways.
    int need = 0;
    for (QTableView* g : grids) {
        if (!g || columnCount(g) == 0)
            continue;
        // The needed width is the row header, two frames, a vertical scrollbar and every column.
        int w = g->verticalHeader()->width() + 2 * g->frameWidth() +
                g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
        for (int c = 0; c < columnCount(g); ++c)
            w += g->columnWidth(c);
        need = std::max(need, w);
    }
    // All grids start as wide as grids[0]. The growth is capped at the screen's free width less 40
    // and less the window. Example: a need of 820 against 689 gives 131; on a 1366 screen with a
    // 761 window the cap is 565, so 131 stays.
    int extra = need - grids[0]->width();
    if (const QScreen* screen = this->screen())
        extra = std::min(extra, screen->availableGeometry().width() - 40 - width());
    if (extra <= 0)
        return;
    setFixedSize(width() + extra, height());
    sstabInp->resize(sstabInp->width() + extra, sstabInp->height());
    for (QTableView* g : grids)
        g->resize(g->width() + extra, g->height());
    flxGyro->resize(flxGyro->width() + extra, flxGyro->height());
    lblFileVersionTitle->move(lblFileVersionTitle->x() + extra, lblFileVersionTitle->y());
    // The buttons move by half the growth, so they keep their place relative to the centre.
    for (QPushButton* b : {cmdSave, cmdSaveNew, cmdCancel})
        b->move(b->x() + extra / 2, b->y());
}

// Row and column come from 1. A cell outside the grid is ignored. While batching, the picture is
// only stored and the cell remembered per kind. Otherwise the cell becomes current and the view
// hears of that one cell.
void frmquillobs::Paint(GridKind kind, int row, int col, bool on)
{
    GridModel* model = models[static_cast<size_t>(kind)];
    const QModelIndex i = model->index(row - 1, col - 1);
    if (!i.isValid())
        return;
    if (batching) {
        model->set(i, on);
        lastPainted[static_cast<size_t>(kind)] = i;
        return;
    }
    grid(kind)->setCurrentIndex(i);
    model->paint(i, on);
}

// This reads the flag as the grid shows it, from the pictures rather than the lists. It gives
// false for a non-picture cell or a cell outside the grid.
bool frmquillobs::shownFlag(const QTableView* grid, int row, int col)
{
    return grid->model()->index(row - 1, col - 1).data(kFlagRole).toBool();
}

void frmquillobs::dblClick(GridKind kind, int r, int rs, int c)
{
    // A single row goes straight to the rules, with each paint announced as it happens.
    if (r == rs) {
        state.DblClick(kind, r, rs, c);
        return;
    }
    // A run over several rows paints up to a million cells: each grid is
    // told once at the end, and its current cell is then the last one
    // painted, as when each paint moved it.
    struct Batch {
        frmquillobs& form;
        // Clearing lastPainted leaves alone the grids that this run does not touch.
        explicit Batch(frmquillobs& f) : form(f)
        {
            form.batching = true;
            form.lastPainted.fill(QModelIndex());
        }
        // The destructor also runs when DblClick throws, so batching is always switched off again.
        // Each touched model gets one changedAll, and its grid's current cell becomes the last
        // cell painted.
        ~Batch()
        {
            form.batching = false;
            for (size_t k = 0; k < form.models.size(); ++k) {
                if (!form.lastPainted[k].isValid())
                    continue;
                form.models[k]->changedAll();
                form.grids[k]->setCurrentIndex(form.lastPainted[k]);
            }
        }
    } batch(*this);
    state.DblClick(kind, r, rs, c);
}
