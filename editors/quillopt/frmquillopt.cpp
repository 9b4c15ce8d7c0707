/*
 * Builds the quillopt editor window as a view over frmquilloptState: the constructor lays out the
 * controls, loads the state from the input path, fills the grids, copies the state into the
 * controls and only then connects the signals. Each user action calls a state handler, and most
 * are followed by refresh(), which copies the state back into the widgets with their signals
 * blocked so the copy cannot re-enter a handler. Grid flags are stored on each cell item under
 * kFlagRole beside a check or cross picture under kPictureRole, and they change only through
 * flagDblClick. Closing asks about unsaved changes unless OK or Cancel has already decided.
 */
#include "frmquillopt.h"

#include "ColumnFit.h"

#include "PictureCells.h"

#include "basEditor.h"
#include "basGeneral.h"
#include "kalmor/paths.h"
#include "kalmor/qtplat.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

using quillopt::frmquilloptState;
using quillopt::ScaleOffset;

using namespace picturecells;

namespace {

// Positions are given in twips; 15 twips make a pixel on a 96-dpi screen.
QRect tw(int left, int top, int width, int height) { return {left / 15, top / 15, width / 15, height / 15}; }

// The dimension items' images.
QIcon dimensionIcon(int dim)
{
    // Draws a 32-pixel picture for each dimension: a thin bar for 1, a square for 2 and, for any
    // other value, a block with three shaded faces.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (dim == 1) {
        p.fillRect(2, 13, 28, 6, QColor(240, 200, 0));
    } else if (dim == 2) {
        p.fillRect(5, 5, 22, 22, QColor(0, 70, 200));
    } else {
        QPolygon top({{6, 10}, {16, 4}, {28, 8}, {18, 14}});
        QPolygon left({{6, 10}, {18, 14}, {18, 28}, {6, 24}});
        QPolygon right({{18, 14}, {28, 8}, {28, 22}, {18, 28}});
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 70, 200));
        p.drawPolygon(top);
        p.setBrush(QColor(0, 160, 60));
        p.drawPolygon(left);
        p.setBrush(QColor(210, 30, 30));
        p.drawPolygon(right);
    }
    return QIcon(pm);
}

QIcon formIcon()
{
    // The window icon is a ruled page drawn in code, so no image file is needed.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.fillRect(4, 2, 22, 28, Qt::white);
    p.setPen(QColor(0, 0, 128));
    p.drawRect(4, 2, 22, 28);
    for (int y = 8; y < 28; y += 5)
        p.drawLine(8, y, 22, y);
    return QIcon(pm);
}

QTableWidget* makeGrid(QWidget* parent, const char* name)
{
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setGeometry(tw(120, 360, 5175, 6735));
    // Cells are never edited in place, so the flags change only through the double-click handlers.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setItemDelegate(new CentredPicture(g));
    return g;
}

void setHeaders(QTableWidget* grid, QLabel* corner, const std::string* texts, int count)
{
    // texts[0] goes to the corner label and texts[1] to texts[count-1] become the column headings;
    // with the four scale headers, "Station" is the corner and Group, Scale and Offset head the
    // three columns.
    QStringList labels;
    for (int c = 1; c < count; ++c)
        labels << plat::toQ(texts[c]);
    grid->setHorizontalHeaderLabels(labels);
    corner->setText(plat::toQ(texts[0]));
    // Column 0 is wide enough for its heading.
    grid->verticalHeader()->setMinimumWidth(corner->fontMetrics().horizontalAdvance(corner->text()) + 10);
    // The corner label is sized after the row header's minimum width is set, so that it covers
    // exactly the corner between the two headers.
    corner->resize(grid->verticalHeader()->width(), grid->horizontalHeader()->height());
    for (int c = 0; c < grid->columnCount(); ++c)
        if (QTableWidgetItem* h = grid->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignCenter);
    // Columns are fitted last, once the heading texts are in place.
    columnfit::FitColumns(grid);
}

} // namespace

void HighlightText(QWidget* control)
{
    // qobject_cast yields null for anything that is not a QLineEdit, so other controls fall
    // through untouched.
    if (auto* box = qobject_cast<QLineEdit*>(control))
        box->setSelection(0, static_cast<int>(box->text().size()));
}

frmquillopt::frmquillopt(const std::string& InputPath)
{
    // Order matters: grid items must exist before refresh() writes flags into them, and signals
    // are connected only after the first refresh, so the loaded values trigger no handler.
    build();
    state.Form_Load(InputPath);
    fillGrids();
    refresh();
    wire();
}

frmquillopt::~frmquillopt() = default;

void frmquillopt::build()
{
    setObjectName("frmquillopt");
    setWindowTitle("TARN Par File Editor");
    setWindowIcon(formIcon());
    // 9690 by 8655 twips is a fixed 646 by 577 pixels.
    setFixedSize(9690 / 15, 8655 / 15);
    // The places are those of a small dialog font; a larger one would clip the labels.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    // For a right-aligned label that needs more room, the right edge stays put and the left edge
    // moves. For example, tw(1200, 120, 1455, 255) is a rectangle at x 80, 97 wide, with right()
    // 176; a text needing 110 pixels moves the left edge to 66.
    auto label = [](QWidget* parent, const char* name, const char* text, QRect r, bool right = false) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        // A text the place cannot hold grows away from its aligned edge.
        const int needed = l->fontMetrics().horizontalAdvance(l->text()) + 2;
        if (needed > r.width()) {
            if (right)
                r.setLeft(std::max(0, r.right() - needed));
            else
                r.setWidth(needed);
        }
        l->setGeometry(r);
        if (right)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto box = [](QWidget* parent, const char* name, QRect r) {
        auto* t = new QLineEdit(parent);
        t->setObjectName(name);
        t->setGeometry(r);
        return t;
    };
    auto option = [](QWidget* parent, const char* name, const char* text, QRect r) {
        auto* o = new QRadioButton(text, parent);
        o->setObjectName(name);
        // A radio button is never narrower than its own size hint, so its text is not clipped.
        r.setWidth(std::max(r.width(), o->sizeHint().width()));
        o->setGeometry(r);
        return o;
    };
    auto checkBox = [](QWidget* parent, const char* name, const char* text, QRect r) {
        auto* c = new QCheckBox(text, parent);
        c->setObjectName(name);
        c->setGeometry(r);
        return c;
    };
    auto frame = [](QWidget* parent, const char* name, const char* text, QRect r) {
        auto* f = new QGroupBox(text, parent);
        f->setObjectName(name);
        f->setGeometry(r);
        return f;
    };
    auto shape = [](QWidget* parent, const char* name, QRect r) {
        auto* s = new QFrame(parent);
        s->setObjectName(name);
        s->setFrameShape(QFrame::Box);
        s->setGeometry(r);
        // Lowered beneath every sibling, including ones created earlier such as the Update Earth
        // Model check box, so the box never covers a control.
        s->lower();
        return s;
    };

    lblIterationTitle = label(this, "lblIterationTitle", "Maximum Iterations :", tw(1200, 120, 1455, 255), true);
    txtIteration = box(this, "txtIteration", tw(2760, 120, 735, 285));
    vsbIteration = new QScrollBar(Qt::Vertical, this);
    vsbIteration->setObjectName("vsbIteration");
    vsbIteration->setGeometry(tw(3480, 120, 255, 255));
    // In a vertical scroll bar the up arrow lowers the value, so with this negative range the up
    // arrow moves toward -100; the state's handler interprets the value.
    vsbIteration->setRange(-100, -1);
    vsbIteration->setSingleStep(1);
    vsbIteration->setPageStep(1);   // a click in the track moves by one as well
    vsbIteration->setValue(-1);
    lblValStopTitle = label(this, "lblValStopTitle", "Val Stop :", tw(1200, 600, 735, 255), true);
    txtValStop = box(this, "txtValStop", tw(2040, 600, 1695, 285));
    lblDimensionTitle = label(this, "lblDimensionTitle", "Dimension :", tw(120, 960, 1575, 255));
    imcDimension = new QComboBox(this);
    imcDimension->setObjectName("imcDimension");
    imcDimension->setGeometry(tw(120, 1200, 3615, 330));
    // Matches the 32-pixel pictures drawn by dimensionIcon.
    imcDimension->setIconSize(QSize(32, 32));

    fraType = frame(this, "fraType", "Adjustment Type", tw(120, 1920, 3615, 615));
    optFree = option(fraType, "optFree", "Free", tw(120, 240, 1095, 255));
    optFix = option(fraType, "optFix", "Fixed", tw(1920, 240, 1095, 255));
    // Each radio group starts with a checked button; refresh() then sets the loaded choice.
    optFree->setChecked(true);

    fraModel = frame(this, "fraModel", "Earth Model", tw(120, 2760, 3615, 4095));
    chkEarthModel = checkBox(fraModel, "chkEarthModel", "Update Earth Model", tw(240, 360, 2295, 255));
    Shape1 = shape(fraModel, "Shape1", tw(120, 720, 3375, 2535));
    // Holds pointers to the member pointers, so that the loop can store each new label and box in
    // its own field.
    struct Row {
        QLabel** title;
        const char* titleName;
        const char* text;
        QLineEdit** box;
        const char* boxName;
    };
    const Row rows[] = {
        {&lblRadius, "lblRadius", "Earth Radius :", &txtRadius, "txtRadius"},
        {&lblZbiasTitle, "lblZbiasTitle", "Z Bias :", &txtZbias, "txtZbias"},
        {&lblXbiasTitle, "lblXbiasTitle", "X Bias :", &txtXbias, "txtXbias"},
        {&lblYbiasTitle, "lblYbiasTitle", "Y Bias :", &txtYbias, "txtYbias"},
        {&lblHeightTitle, "lblHeightTitle", "Height :", &txtHeight, "txtHeight"},
    };
    for (int i = 0; i < 5; ++i) {
        // Rows are 480 twips (32 pixels) apart; the third row, i = 2, starts at 1800 twips, or 120
        // pixels.
        const int top = 840 + 480 * i;
        // The titles take what they need; the boxes still hold an earth radius whole.
        *rows[i].title = label(fraModel, rows[i].titleName, rows[i].text, tw(120, top, 1440, 255), true);
        *rows[i].box = box(fraModel, rows[i].boxName, tw(1560, top, 1215, 375));
        lblUnits[i] = label(fraModel, "lblUnits", "meters", tw(2880, top + 120, 465, 195));
    }
    fraCoordType = frame(fraModel, "fraCoordType", "Coordinate Type", tw(120, 3360, 3375, 615));
    optCartesian = option(fraCoordType, "optCartesian", "Cartesian", tw(120, 240, 1095, 255));
    optMixed = option(fraCoordType, "optMixed", "Mixed", tw(1920, 240, 1095, 255));
    optCartesian->setChecked(true);

    fraScaleOffset = frame(this, "fraScaleOffset", "Station Scale/Offset", tw(120, 7080, 3615, 1455));
    chkIndividual = checkBox(fraScaleOffset, "chkIndividual", "Group Stations Together", tw(240, 240, 3135, 255));
    shpScaleOffset = shape(fraScaleOffset, "shpScaleOffset", tw(120, 600, 3375, 735));
    optNone = option(fraScaleOffset, "optNone", "None", tw(240, 720, 1095, 255));
    optScale = option(fraScaleOffset, "optScale", "All Scale Only", tw(240, 960, 1335, 255));
    optOffset = option(fraScaleOffset, "optOffset", "All Offset Only", tw(1800, 720, 1575, 255));
    optBoth = option(fraScaleOffset, "optBoth", "All Scale/Offset", tw(1800, 960, 1455, 255));

    // Two lines above the tabs: "Par File =" and a path as deep as a survey's
    // adjustment folder are read whole.
    lblFileNameTitle = label(this, "lblFileNameTitle", "File Name", tw(3960, 60, 5535, 510));
    lblFileNameTitle->setWordWrap(true);
    lblFileNameTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sstabPar = new QTabWidget(this);
    sstabPar->setObjectName("sstabPar");
    sstabPar->setGeometry(tw(3960, 600, 5535, 7215));
    // The pages are created without a parent; addTab makes the tab widget their parent.
    QWidget* pages[3];
    const char* tabs[3] = {"Stations", "Points", "Scale/Offset"};
    for (int i = 0; i < 3; ++i) {
        pages[i] = new QWidget;
        sstabPar->addTab(pages[i], tabs[i]);
    }
    flxStations = makeGrid(pages[0], "flxStations");
    flxPoints = makeGrid(pages[1], "flxPoints");
    flxScaleOffset = makeGrid(pages[2], "flxScaleOffset");
    corners = {cornerLabel(flxStations), cornerLabel(flxPoints), cornerLabel(flxScaleOffset)};
    // The box stays hidden here and is handed to the cell editor in wire().
    txtEdit = box(pages[2], "txtEdit", tw(480, 6600, 1215, 285));
    txtEdit->hide();

    cmdOk = new QPushButton(this);
    cmdOk->setObjectName("cmdOk");
    cmdOk->setGeometry(tw(5040, 7920, 1095, 615));
    cmdOk->setIcon(buttonPicture(true, "OK"));
    cmdOk->setIconSize(QSize(57, 33));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(tw(7560, 7920, 1095, 615));
    cmdCancel->setIcon(buttonPicture(false, "Cancel"));
    cmdCancel->setIconSize(QSize(57, 33));

    // Both pixmaps are loaded once and reused by every refresh.
    checkPicture = picture("..\\graphics\\check.bmp");
    xPicture = picture("..\\graphics\\x.bmp");
}

void frmquillopt::fillGrids()
{
    if (!state.loaded)
        return;   // the design-time state: empty grids
    const auto& st = state.lists.Stations;
    const auto& pt = state.lists.Points;
    flxStations->setColumnCount(6);
    flxStations->setRowCount(static_cast<int>(st.size()));
    flxPoints->setColumnCount(3);
    flxPoints->setRowCount(static_cast<int>(pt.size()));
    for (int c = 0; c < 6; ++c)
        flxStations->setColumnWidth(c, c < 3 ? 600 / 15 : 750 / 15);
    for (int c = 0; c < 3; ++c)
        flxPoints->setColumnWidth(c, 600 / 15);
    flxScaleOffset->setColumnCount(3);
    // One row per station, as in the stations grid, so a row index names the same station in both
    // grids.
    flxScaleOffset->setRowCount(static_cast<int>(st.size()));
    for (int c = 0; c < 3; ++c)
        flxScaleOffset->setColumnWidth(c, 800 / 15);
    const std::string scaleHeaders[4] = {"Station", "Group", "Scale", "Offset"};
    // The scale headings are set once here; the station and point headings are set on every
    // refresh because they change with the adjustment type.
    setHeaders(flxScaleOffset, corners[2], scaleHeaders, 4);
    for (int i = 0; i < static_cast<int>(st.size()); ++i) {
        // Each grid gets its own header item, because a table takes ownership of the item it is
        // given.
        for (QTableWidget* g : {flxStations, flxScaleOffset}) {
            auto* h = new QTableWidgetItem(plat::toQ(st[i].Name));
            h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            g->setVerticalHeaderItem(i, h);
        }
        auto* group = new QTableWidgetItem(plat::toQ(st[i].Group));
        group->setTextAlignment(Qt::AlignCenter);
        flxScaleOffset->setItem(i, 0, group);
        for (int c = 1; c < 3; ++c)
            flxScaleOffset->setItem(i, c, new QTableWidgetItem);
        // Every flag cell gets an item because refresh() calls item() on these cells without
        // checking for null.
        for (int c = 0; c < 6; ++c)
            flxStations->setItem(i, c, new QTableWidgetItem);
    }
    for (int i = 0; i < static_cast<int>(pt.size()); ++i) {
        auto* h = new QTableWidgetItem(plat::toQ(pt[i].Name));
        h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        flxPoints->setVerticalHeaderItem(i, h);
        for (int c = 0; c < 3; ++c)
            flxPoints->setItem(i, c, new QTableWidgetItem);
    }
}

void frmquillopt::refresh()
{
    const quillopt::Controls& c = state.controls;
    // Blocks the input controls' signals until the method returns, including on the early return,
    // so that setValue, setCurrentIndex and setChecked do not call the handlers that would refresh
    // again.
    std::vector<QSignalBlocker> blockers;
    for (QObject* o : std::initializer_list<QObject*>{
             txtIteration, txtValStop, vsbIteration, imcDimension, optFree, optFix, chkEarthModel, optCartesian,
             optMixed, txtRadius, txtZbias, txtXbias, txtYbias, txtHeight, chkIndividual, optNone, optScale,
             optOffset, optBoth})
        blockers.emplace_back(o);
    // Text is replaced only when it differs, so a box being typed in keeps its caret; setText
    // would move the caret to the end.
    auto text = [](QLineEdit* box, const std::string& value) {
        if (box->text() != plat::toQ(value))
            box->setText(plat::toQ(value));
    };
    text(txtIteration, c.txtIteration);
    text(txtValStop, c.txtValStop);
    vsbIteration->setValue(c.vsbIteration);
    text(txtRadius, c.txtRadius);
    text(txtZbias, c.txtZbias);
    text(txtXbias, c.txtXbias);
    text(txtYbias, c.txtYbias);
    text(txtHeight, c.txtHeight);
    // The three items are added only once, and only after the state allows them. Their index is
    // the dimension minus one.
    if (state.dimensionItems && imcDimension->count() == 0)
        for (int i = 1; i <= 3; ++i)
            imcDimension->addItem(dimensionIcon(i), QString("%1 Dimension").arg(i), QString("%1Dim").arg(i));
    // For example, dimension 3 selects index 2, "3 Dimension"; SetDimension is not called because
    // the box's signals are blocked.
    imcDimension->setCurrentIndex(c.imcDimension - 1);
    (c.optFree ? optFree : optFix)->setChecked(true);
    chkEarthModel->setChecked(c.chkEarthModel);
    (c.optCartesian ? optCartesian : optMixed)->setChecked(true);
    chkIndividual->setChecked(c.chkIndividual);
    // The enum's integer value indexes this table; a value of 0 has no button, so nothing is
    // checked for it.
    QRadioButton* scale[] = {nullptr, optNone, optScale, optOffset, optBoth};
    if (QRadioButton* o = scale[static_cast<int>(c.scaleOffset)])
        o->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{lblRadius, lblZbiasTitle, lblXbiasTitle, lblYbiasTitle,
                                                      lblHeightTitle, txtRadius, txtZbias, txtXbias, txtYbias,
                                                      txtHeight, fraCoordType, optCartesian, optMixed})
        w->setEnabled(state.earthModelEnabled);
    for (QLabel* u : lblUnits)
        u->setEnabled(state.earthModelEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{optNone, optScale, optOffset, optBoth})
        w->setEnabled(state.scaleOptionsEnabled);
    sstabPar->setTabEnabled(2, state.scaleOffsetTabEnabled);
    // With the tab disabled, NoFocus also keeps the keyboard away from the grid.
    flxScaleOffset->setFocusPolicy(state.scaleOffsetTabEnabled ? Qt::StrongFocus : Qt::NoFocus);
    lblFileNameTitle->setText(plat::toQ(state.lblFileNameTitle));
    lblFileNameTitle->setToolTip(plat::toQ(state.lblFileNameTitle));
    // The light red of the 16-colour palette.
    lblFileNameTitle->setStyleSheet(state.fileLabelRed ? "color: rgb(255, 0, 0);" : "");
    cmdOk->setEnabled(state.loaded);
    // An unloaded state has no grid rows, so there are no headings or flags to show.
    if (!state.loaded)
        return;
    // The 7 station texts are the corner plus 6 columns, and the 4 point texts are the corner plus
    // 3 columns.
    setHeaders(flxStations, corners[0], state.stationHeaders.data(), 7);
    setHeaders(flxPoints, corners[1], state.pointHeaders.data(), 4);
    // The state counts rows and columns from 1 and the items from 0, so FlagOf(Stations, 2, 4) is
    // shown in item(1, 3). An item whose flag role is already set and unchanged is skipped; on the
    // first pass the role is invalid, so every cell gets its picture.
    auto show = [&](QTableWidget* g, frmquilloptState::Grid kind, int rows, int cols) {
        for (int r = 1; r <= rows; ++r)
            for (int col = 1; col <= cols; ++col) {
                const bool on = state.FlagOf(kind, r, col);
                QTableWidgetItem* it = g->item(r - 1, col - 1);
                if (it->data(kFlagRole).isValid() && it->data(kFlagRole).toBool() == on)
                    continue;
                it->setData(kFlagRole, on);
                it->setData(kPictureRole, on ? checkPicture : xPicture);
            }
    };
    show(flxStations, frmquilloptState::Grid::Stations, static_cast<int>(state.lists.Stations.size()), 6);
    show(flxPoints, frmquilloptState::Grid::Points, static_cast<int>(state.lists.Points.size()), 3);
}

bool frmquillopt::shownFlag(const QTableWidget* grid, int row, int col)
{
    // Reads back what refresh() stored; a missing item or an unset role reads as false.
    const QTableWidgetItem* it = grid->item(row - 1, col - 1);
    return it && it->data(kFlagRole).toBool();
}

void frmquillopt::wire()
{
    // A pointer to a member lets one lambda serve all seven boxes. textEdited fires only when the
    // user types, not on refresh()'s setText, so only the user's text is copied into the state.
    auto edited = [this](QLineEdit* box, std::string quillopt::Controls::*field) {
        connect(box, &QLineEdit::textEdited, this,
                [this, field](const QString& t) { state.controls.*field = plat::fromQ(t); });
    };
    edited(txtIteration, &quillopt::Controls::txtIteration);
    edited(txtValStop, &quillopt::Controls::txtValStop);
    edited(txtRadius, &quillopt::Controls::txtRadius);
    edited(txtZbias, &quillopt::Controls::txtZbias);
    edited(txtXbias, &quillopt::Controls::txtXbias);
    edited(txtYbias, &quillopt::Controls::txtYbias);
    edited(txtHeight, &quillopt::Controls::txtHeight);
    // Focus entering one of these six boxes selects its whole text, through eventFilter.
    for (QLineEdit* box : {txtValStop, txtRadius, txtZbias, txtXbias, txtYbias, txtHeight})
        box->installEventFilter(this);
    const std::pair<QLineEdit*, const char*> numbers[] = {{txtIteration, "Maximum Iterations"},
                                                          {txtValStop, "Val Stop"},
                                                          {txtRadius, "Earth Radius"},
                                                          {txtZbias, "Z Bias"},
                                                          {txtXbias, "X Bias"},
                                                          {txtYbias, "Y Bias"},
                                                          {txtHeight, "Height"}};
    // Maximum Iterations gets the whole-number marking; every other box gets the general number
    // marking.
    for (const auto& [box, title] : numbers)
        if (box == txtIteration)
            plat::markWholeNumberField(box, title);
        else
            plat::markNumberField(box, title);

    // The scroll bar goes through the state's handler, and then refresh() shows the changed
    // controls.
    connect(vsbIteration, &QScrollBar::valueChanged, this, [this](int v) {
        state.vsbIteration_Change(v);
        refresh();
    });
    connect(imcDimension, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { state.SetDimension(i + 1); });
    // clicked is emitted only by the user, never by refresh()'s setChecked, so a handler does not
    // run for its own redraw.
    connect(optFix, &QRadioButton::clicked, this, [this] {
        state.optFix_Click();
        refresh();
    });
    connect(optFree, &QRadioButton::clicked, this, [this] {
        state.optFree_Click();
        refresh();
    });
    connect(optMixed, &QRadioButton::clicked, this, [this] {
        state.optMixed_Click();
        refresh();
    });
    connect(optCartesian, &QRadioButton::clicked, this, [this] {
        state.optCartesian_Click();
        refresh();
    });
    connect(chkEarthModel, &QCheckBox::clicked, this, [this](bool on) {
        state.chkEarthModel_Click(on);
        refresh();
    });
    connect(chkIndividual, &QCheckBox::clicked, this, [this](bool on) {
        state.chkIndividual_Click(on);
        refresh();
    });
    const std::pair<QRadioButton*, ScaleOffset> choices[] = {
        {optNone, ScaleOffset::None}, {optScale, ScaleOffset::Scale},
        {optOffset, ScaleOffset::Offset}, {optBoth, ScaleOffset::Both}};
    for (const auto& [o, choice] : choices)
        connect(o, &QRadioButton::clicked, this, [this, choice = choice] { state.SetScaleOffset(choice); });

    // A double click on a cell, a column heading or a row heading all go to flagDblClick, which
    // works from the grid's selection; the corner button is handled in eventFilter.
    for (QTableWidget* g : {flxStations, flxPoints}) {
        connect(g, &QTableWidget::cellDoubleClicked, this, [this, g] { flagDblClick(g); });
        connect(g->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this, g] { flagDblClick(g); });
        connect(g->verticalHeader(), &QHeaderView::sectionDoubleClicked, this, [this, g] { flagDblClick(g); });
        if (auto* corner = g->findChild<QAbstractButton*>())
            corner->installEventFilter(this);
    }
    connect(flxScaleOffset, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        // Converts to a 1-based row and column and moves the current cell only for a row that
        // holds a station.
        if (r + 1 >= 1 && r + 1 <= static_cast<int>(state.lists.Stations.size()) && c + 1 >= 1)
            flxScaleOffset->setCurrentCell(r, c);
    });
    cellEditor = std::make_unique<basform::CellEditor>(flxScaleOffset, txtEdit, state.EditRow, state.EditCol);
    // The handler returns true only while the current column is the Group column, column 1 counted
    // from 1.
    cellEditor->gridKeyPress = [this](int) { return flxScaleOffset->currentColumn() + 1 == 1; };

    // decided is set before close() so that closeEvent asks no question. If the close is refused,
    // decided is reset, so the close box asks again later.
    auto closeDecided = [this] {
        decided = true;
        if (!close())
            decided = false;
    };
    connect(cmdOk, &QPushButton::clicked, this, [this, closeDecided] {
        // When the save fails, the window stays open and refresh() shows whatever the state
        // changed.
        if (state.cmdOk_Click())
            closeDecided();
        else
            refresh();
    });
    connect(cmdCancel, &QPushButton::clicked, this, closeDecided);
}

void frmquillopt::closeEvent(QCloseEvent* event)
{
    // When neither OK nor Cancel has decided, MayClose gets whether values changed, the parameter
    // file's full path and a save action that behaves like OK. A false answer ignores the event,
    // so the window stays open.
    if (!decided && !MayClose(state.HasChanges(), state.Folder + state.ParFileName, [this] {
            const bool saved = state.cmdOk_Click();
            refresh();
            return saved;
        })) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool frmquillopt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && qobject_cast<QLineEdit*>(watched)) {
        // After the box's own handling, which may place the caret.
        static_cast<QObject*>(watched)->event(event);
        HighlightText(static_cast<QWidget*>(watched));
        // Returning true keeps Qt from delivering the same focus event a second time.
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Only the corner buttons of the station and point grids are watched for double clicks.
        for (QTableWidget* g : {flxStations, flxPoints})
            if (watched == g->findChild<QAbstractButton*>()) {
                // The corner selects every cell, anchored at the first one.
                g->setCurrentCell(0, 0);
                g->selectAll();
                flagDblClick(g);
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

void frmquillopt::flagDblClick(QTableWidget* grid)
{
    // An empty grid has nothing to toggle.
    if (grid->rowCount() == 0)
        return;
    const basform::QtGrid g(grid, grid->parentWidget());
    const auto kind = grid == flxStations ? frmquilloptState::Grid::Stations : frmquilloptState::Grid::Points;
    // The state decides what the selection toggles; a false answer means nothing changed, and the
    // view and current cell are left as they are.
    if (!state.FlagDblClick(kind, g.Row(), g.Col(), g.RowSel(), g.ColSel()))
        return;
    refresh();
    // Restores the state's chosen cell, converted to 0-based; a station row toggled under Fixed
    // ends at row 2, column 6, which is cell (1, 5).
    grid->setCurrentCell(state.currentRow - 1, state.currentCol - 1);
}
