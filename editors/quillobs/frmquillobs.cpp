#include "frmquillobs.h"

#include "ColumnFit.h"
#include "PictureCells.h"
#include "basFormQt.h"

#include "kalmor/format.h"
#include "kalmor/qtplat.h"

#include <QComboBox>

#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>

using namespace picturecells;
using quillobs::GridKind;

namespace {

// Positions are given in twips; 15 twips make a pixel on a 96-dpi screen.
QRect tw(int left, int top, int width, int height) { return {left / 15, top / 15, width / 15, height / 15}; }

QString q(const std::string& s) { return plat::toQ(s); }

struct Column {
    const char* header;
    int width;
};

// The columns of the seven grids, column 0 ("#") first.
const std::vector<Column>& columns(GridKind kind)
{
    static const std::vector<Column> stations = {{"#", 400},    {"Station", 1000}, {"Select", 600},
                                                 {"Z", 1200},   {"X", 1200},       {"Y", 1200},
                                                 {"Yaw", 1200}, {"Pitch", 1200},   {"Roll", 1200}};
    static const std::vector<Column> points = {{"#", 400}, {"Point", 1000}, {"Select", 600},
                                               {"Z", 1200}, {"X", 1200},    {"Y", 1200}};
    static const std::vector<Column> whole = {
        {"#", 400},     {"Station", 1000}, {"Target", 1000}, {"Select", 600}, {"H Angle", 1000}, {"H Wgt", 800},
        {"Select", 600}, {"Z Angle", 1000}, {"Z Wgt", 800},   {"Select", 600}, {"S Dist", 1000},  {"S Wgt", 800}};
    static const std::vector<Column> distance = {{"#", 400},      {"Station", 1000}, {"Target", 1000},
                                                 {"Select", 600}, {"S Dist", 1000},  {"S Wgt", 800}};
    static const std::vector<Column> angle = {{"#", 400},       {"Station", 1000}, {"Target", 1000},
                                              {"Select", 600},  {"H Angle", 1000}, {"H Wgt", 800},
                                              {"Select", 600},  {"Z Angle", 1000}, {"Z Wgt", 800}};
    static const std::vector<Column> height = {{"#", 400},      {"Bsight", 1000},   {"Fsight", 1000},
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
    return stations;
}

// A number as the grids show it: five decimals, right-aligned in 11, 9 or 7.
std::string shown(double v, int width)
{
    const char* mask = width == 11 ? "####0.00000" : width == 9 ? "##0.00000" : "0.00000";
    std::string t = plat::formatMask(v, mask);
    return t.size() < static_cast<size_t>(width) ? std::string(width - t.size(), ' ') + t : t;
}

// One cell of a row: a text, a number of a width, or a picture.
struct Cell {
    enum Kind { Text, Number, Picture, Empty } kind = Empty;
    std::string text;
    double value = 0;
    int width = 0;
    bool on = false;
};
Cell text(const std::string& s) { return {Cell::Text, s}; }
Cell number(double v, int w) { return {Cell::Number, {}, v, w}; }
Cell pic(bool on) { return {Cell::Picture, {}, 0, 0, on}; }

template <class E>
std::vector<Cell> whole(const E& e)
{
    return {text(e.Station), text(e.Target),   pic(e.HOn),        number(e.HAngle, 9),
            number(e.HWeight, 7), pic(e.ZOn),  number(e.ZAngle, 9), number(e.ZWeight, 7),
            pic(e.SOn),           number(e.SDist, 11), number(e.SWeight, 7)};
}

std::vector<std::vector<Cell>> rows(GridKind kind, const quillobs::Lists& l)
{
    std::vector<std::vector<Cell>> out;
    switch (kind) {
    case GridKind::Stations:
        for (const auto& s : l.Stations) {
            std::vector<Cell> r = {text(s.Name), pic(s.Selected)};
            if (s.HasCoordinates)
                r.insert(r.end(), {number(s.Z, 11), number(s.X, 11), number(s.Y, 11), number(s.Yaw, 9),
                                   number(s.Pitch, 9), number(s.Roll, 9)});
            out.push_back(r);
        }
        break;
    case GridKind::Points:
        for (const auto& p : l.Points) {
            std::vector<Cell> r = {text(p.Name), pic(p.Selected)};
            if (p.Kind > 0)
                r.insert(r.end(), {number(p.Z, 11), number(p.X, 11), number(p.Y, 11)});
            out.push_back(r);
        }
        break;
    case GridKind::Tracker:
        for (const auto& e : l.Trackers)
            out.push_back(whole(e));
        break;
    case GridKind::Total:
        for (const auto& e : l.Totals)
            out.push_back(whole(e));
        break;
    case GridKind::Distance:
        for (const auto& e : l.Distances)
            out.push_back({text(e.Station), text(e.Target), pic(e.SOn), number(e.SDist, 11), number(e.SWeight, 7)});
        break;
    case GridKind::Angle:
        for (const auto& e : l.Angles)
            out.push_back({text(e.Station), text(e.Target), pic(e.HOn), number(e.HAngle, 9), number(e.HWeight, 7),
                           pic(e.ZOn), number(e.ZAngle, 9), number(e.ZWeight, 7)});
        break;
    case GridKind::Height:
        for (const auto& e : l.Heights)
            out.push_back({text(e.Backsight), text(e.Foresight), pic(e.On), number(e.HgtDiff, 11),
                           number(e.HgtWeight, 7)});
        break;
    }
    return out;
}

QTableWidget* makeGrid(QWidget* parent, const char* name)
{
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setGeometry(tw(240, 840, 10335, 5895));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setItemDelegate(new CentredPicture(g));
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->setSortingEnabled(false);
    return g;
}

} // namespace

frmVersion::frmVersion(QWidget* parent, const std::string& masterInput, const std::vector<std::string>& choices)
    : QDialog(parent)
{
    setObjectName("frmVersion");
    setWindowTitle("Version Selection");
    setModal(true);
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
    const char* tabs[8] = {"Stations", "Points", "Tracker", "Total", "Distances", "Angles", "Heights", "Gyro"};
    const char* names[8] = {"flxStations", "flxPoints", "flxTracker", "flxTotal",
                            "flxDistance", "flxAngle",  "flxHeight",  "flxGyro"};
    const GridKind kinds[7] = {GridKind::Stations, GridKind::Points,   GridKind::Tracker, GridKind::Total,
                               GridKind::Distance, GridKind::Angle,    GridKind::Height};
    for (int i = 0; i < 8; ++i) {
        auto* page = new QWidget;
        sstabInp->addTab(page, tabs[i]);
        QTableWidget* g = makeGrid(page, names[i]);
        if (i < 7) {
            grids[static_cast<size_t>(kinds[i])] = g;
            const GridKind kind = kinds[i];
            connect(g, &QTableWidget::cellDoubleClicked, this, [this, g, kind] {
                const basform::QtGrid view(g, g->parentWidget());
                dblClick(kind, view.Row(), view.RowSel(), view.Col());
            });
            // A header's first click selects the whole column below it.
            connect(g->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this, g, kind](int section) {
                dblClick(kind, 1, g->rowCount(), section + 1);
            });
        } else {
            flxGyro = g;
        }
    }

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
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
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
        connect(dialog, &QDialog::finished, this, [this, dialog] {
            lblResult->setText(q(dialog->answer));
            if (state.SaveNewAs(dialog->answer))
                close();
        });
        dialog->show();
        dialog->activateWindow();
    });

    checkPicture = picture("..\\graphics\\check.bmp");
    xPicture = picture("..\\graphics\\x.bmp");
}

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
    for (int k = 0; k < 7; ++k) {
        const auto kind = static_cast<GridKind>(k);
        QTableWidget* g = grids[static_cast<size_t>(k)];
        const int n = state.Count(kind);
        if (n == 0) {
            sstabInp->setTabEnabled(k, false);
            g->hide();
            continue;
        }
        const std::vector<Column>& cols = columns(kind);
        g->setColumnCount(static_cast<int>(cols.size()) - 1);
        g->setRowCount(n);
        QStringList headers;
        for (size_t c = 1; c < cols.size(); ++c) {
            headers << cols[c].header;
            g->setColumnWidth(static_cast<int>(c) - 1, cols[c].width / 15);
        }
        g->setHorizontalHeaderLabels(headers);
        cornerLabel(g)->setText(cols[0].header);
        g->verticalHeader()->setFixedWidth(cols[0].width / 15);
        const auto r = rows(kind, state.lists);
        // The file layout's field of each column: names take 8 characters,
        // numbers the width they are shown in.
        std::vector<int> fieldChars(static_cast<size_t>(g->columnCount()), 0);
        for (const auto& row : r)
            for (size_t c = 0; c < row.size() && c < fieldChars.size(); ++c)
                fieldChars[c] = std::max(fieldChars[c], row[c].kind == Cell::Text     ? 8
                                                        : row[c].kind == Cell::Number ? row[c].width
                                                                                      : 0);
        for (int i = 0; i < n; ++i) {
            auto* h = new QTableWidgetItem(QString::number(i + 1));
            h->setTextAlignment(Qt::AlignCenter);
            g->setVerticalHeaderItem(i, h);
            for (int c = 0; c < g->columnCount(); ++c) {
                auto* it = new QTableWidgetItem;
                if (static_cast<size_t>(c) < r[static_cast<size_t>(i)].size()) {
                    const Cell& cell = r[static_cast<size_t>(i)][static_cast<size_t>(c)];
                    if (cell.kind == Cell::Text) {
                        it->setText(q(cell.text));
                        it->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                    } else if (cell.kind == Cell::Number) {
                        it->setText(q(shown(cell.value, cell.width)));
                        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    } else if (cell.kind == Cell::Picture) {
                        it->setData(kFlagRole, cell.on);
                        it->setData(kPictureRole, cell.on ? checkPicture : xPicture);
                    }
                }
                g->setItem(i, c, it);
            }
        }
        columnfit::FitColumns(g, fieldChars);
        g->verticalHeader()->setFixedWidth(
            std::max(cols[0].width / 15, columnfit::CellWidth(g, QString::number(n)) + 4));
    }
    sstabInp->setCurrentIndex(state.lists.Stations.empty() ? 1 : 0);
    widenToGrids();
}

void frmquillobs::widenToGrids()
{
    // The window grows (up to the screen) until the widest grid shows all
    // its columns without scrolling sideways.
    int need = 0;
    for (QTableWidget* g : grids) {
        if (!g || g->columnCount() == 0)
            continue;
        int w = g->verticalHeader()->width() + 2 * g->frameWidth() +
                g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
        for (int c = 0; c < g->columnCount(); ++c)
            w += g->columnWidth(c);
        need = std::max(need, w);
    }
    int extra = need - grids[0]->width();
    if (const QScreen* screen = this->screen())
        extra = std::min(extra, screen->availableGeometry().width() - 40 - width());
    if (extra <= 0)
        return;
    setFixedSize(width() + extra, height());
    sstabInp->resize(sstabInp->width() + extra, sstabInp->height());
    for (QTableWidget* g : grids)
        g->resize(g->width() + extra, g->height());
    flxGyro->resize(flxGyro->width() + extra, flxGyro->height());
    lblFileVersionTitle->move(lblFileVersionTitle->x() + extra, lblFileVersionTitle->y());
    for (QPushButton* b : {cmdSave, cmdSaveNew, cmdCancel})
        b->move(b->x() + extra / 2, b->y());
}

void frmquillobs::Paint(GridKind kind, int row, int col, bool on)
{
    QTableWidget* g = grid(kind);
    QTableWidgetItem* it = g->item(row - 1, col - 1);
    if (!it)
        return;
    g->setCurrentCell(row - 1, col - 1);
    it->setData(kFlagRole, on);
    it->setData(kPictureRole, on ? checkPicture : xPicture);
}

bool frmquillobs::shownFlag(const QTableWidget* grid, int row, int col)
{
    const QTableWidgetItem* it = grid->item(row - 1, col - 1);
    return it && it->data(kFlagRole).toBool();
}

void frmquillobs::dblClick(GridKind kind, int r, int rs, int c)
{
    state.DblClick(kind, r, rs, c);
}
