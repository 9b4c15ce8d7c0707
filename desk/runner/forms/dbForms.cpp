// The point-database menu, the update screen and the retrieval screen. They
// lay out controls, pass events to the logic in pointDatabase.h and show
// what it left.
#include "dbForms.h"

#include "formParts.h"

#include "basGeneral.h"
#include "folderTree.h"
#include "kalmor/paths.h"
#include "kalmor/ui.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <map>

namespace deskui {

namespace {

// A square picture button, 48 pixels unless given.
QToolButton* squareButton(const char* name, const QIcon& icon, const QString& tip, QWidget* parent, int x, int y,
                          int size = 48)
{
    // Width and height are both size, so the button is square.
    return pictureButton(name, icon, tip, parent, x, y, size, size);
}

// The data types of both screens, in DbUpdateForm::Kind order.
const char* const kKindNames[] = {"optBenchmark", "optMonument", "optIdeals", "opt3dim"};
// This array runs parallel to kKindNames, so the same index gives a name and its caption. Data
// type index i is Kind i + 1.
const char* const kKindCaptions[] = {"Benchmarks", "Monuments", "Ideals", "3-Dimensional"};

// Places a radio button without a layout. adjustSize makes it wide enough for its caption.
QRadioButton* option(const char* name, const char* caption, QWidget* parent, int x, int y)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    o->move(x, y);
    o->adjustSize();
    return o;
}

// The location tree's nodes as tree items keyed by their path; the root open.
void fillTree(QTreeWidget* tree, const std::vector<desk::DbaseNode>& nodes)
{
    // The map links each node's key to its item. A node whose parent key was not seen earlier
    // becomes a top-level item, so parents must come before their children in nodes.
    std::map<std::string, QTreeWidgetItem*> items;
    for (const auto& node : nodes) {
        auto found = items.find(node.parent);
        auto* item = found == items.end() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(found->second);
        item->setText(0, toQ(node.text));
        item->setData(0, Qt::UserRole, toQ(node.key));
        item->setIcon(0, tree->style()->standardIcon(QStyle::SP_DirClosedIcon));
        items[node.key] = item;
    }
    // Only the first top-level item is opened. Deeper levels stay closed until the user opens
    // them.
    if (tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setExpanded(true);
}

// Walks every item, parents before children, and returns the first whose stored key matches, or
// nullptr. The const_cast is there because the iterator needs a non-const tree.
QTreeWidgetItem* findNode(const QTreeWidget* tree, const std::string& key)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        if (fromQ((*it)->data(0, Qt::UserRole).toString()) == key)
            return *it;
    return nullptr;
}

QTreeWidget* locationTree(QWidget* parent, int x, int y, int w, int h)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName("trvDirectory");
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setGeometry(x, y, w, h);
    return tree;
}

// A node clicked, or reached by the keyboard's arrows: the highlighted
// location is the one chosen, as in the data-folder trees. A mouse press is
// left to the click that follows it.
template <class Choose>
void onNode(QTreeWidget* tree, QObject* context, Choose choose)
{
    QObject::connect(tree, &QTreeWidget::itemClicked, context, [choose](QTreeWidgetItem* item) {
        if (!item)
            return;   // a node that is gone (the tree was built again) is no choice
        choose(fromQ(item->data(0, Qt::UserRole).toString()));
    });
    // currentItemChanged also fires for mouse presses. Skipping it while a button is held means a
    // mouse choice is made once, through itemClicked. A null item is also skipped.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, context, [choose](QTreeWidgetItem* item) {
        if (!item || QApplication::mouseButtons() != Qt::NoButton)
            return;
        choose(fromQ(item->data(0, Qt::UserRole).toString()));
    });
}

} // namespace

// The first screen of the database menu. Update and Retrieve set choice and accept. Home rejects
// without setting it. OpenDatabaseMenu reads choice after exec returns.
frmDbOption::frmDbOption(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmDbOption");
    setWindowTitle("Coordinate Database Options");
    setFixedSize(300, 190);
    fraOptions = new QGroupBox("Database Options", this);
    fraOptions->setObjectName("fraOptions");
    fraOptions->setGeometry(10, 10, 280, 110);
    cmdUpdate = squareButton("cmdUpdate", style()->standardIcon(QStyle::SP_DialogSaveButton), {}, fraOptions, 40, 25);
    cmdRetrieve =
        squareButton("cmdRetrieve", style()->standardIcon(QStyle::SP_FileDialogContentsView), {}, fraOptions, 180, 25);
    lblUpdate = placedLabel("lblUpdate", "Update Data", fraOptions, 30, 80);
    lblRetrieve = placedLabel("lblRetrieve", "Retrieve Data", fraOptions, 166, 80);
    // graphic uses the standard back arrow when exit.png is not available.
    cmdHome = squareButton("cmdHome", graphic("exit.png", QStyle::SP_ArrowBack, this), {}, this, 126, 130);
    connect(cmdUpdate, &QToolButton::clicked, this, [this] {
        choice = Choice::Update;
        done(Accepted);
    });
    connect(cmdRetrieve, &QToolButton::clicked, this, [this] {
        choice = Choice::Retrieve;
        done(Accepted);
    });
    connect(cmdHome, &QToolButton::clicked, this, [this] { done(Rejected); });
}

// The update screen. Tree clicks, Browse and Update go to form and then refresh. The data-type
// options and the typed file name change form directly, without a refresh.
frmDbUpdate::frmDbUpdate(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmDbUpdate");
    setWindowTitle("Database Coordinate Update");
    setFixedSize(560, 360);
    trvDirectory = locationTree(this, 10, 10, 240, 340);
    placedLabel("lblDirectoryTitle", "Update :", this, 265, 10);
    lblDirectory = placedLabel("lblDirectory", {}, this, 265, 30, 285);
    placedLabel("lblUpDateFileTitle", "Update File :", this, 265, 60);
    lblUpDateFile = new QLineEdit(this);
    lblUpDateFile->setObjectName("lblUpDateFile");
    // The update file is found by the name the file system gives it.
    plat::markNameField(lblUpDateFile);
    // The height is taken from the label's size hint plus 4, so the line edit matches the label
    // rows.
    lblUpDateFile->setGeometry(265, 80, 230, lblDirectory->sizeHint().height() + 4);
    lblDirectory->setFrameStyle(QFrame::Box | QFrame::Plain);
    cmdBrowse = squareButton("cmdBrowse", style()->standardIcon(QStyle::SP_DirOpenIcon), {}, this, 505, 70, 40);
    fraDataType = new QGroupBox("Data Types", this);
    fraDataType->setObjectName("fraDataType");
    fraDataType->setGeometry(265, 120, 285, 150);
    for (int i = 0; i < 4; ++i)
        options[static_cast<size_t>(i)] = option(kKindNames[i], kKindCaptions[i], fraDataType, 15, 25 + 30 * i);
    cmdUpdate = squareButton("cmdUpdate", style()->standardIcon(QStyle::SP_DialogSaveButton), "Update Database", this,
                             300, 290);
    cmdGoBack = squareButton("cmdGoBack", style()->standardIcon(QStyle::SP_ArrowLeft), "Go Back", this, 400, 290);
    cmdGoHome = squareButton("cmdGoHome", graphic("exit.png", QStyle::SP_ArrowBack, this), "Go Home", this, 480, 290);

    onNode(trvDirectory, this, [this](const std::string& key) {
        form.ClickNode(key);
        refresh();
    });
    for (int i = 0; i < 4; ++i)
        connect(options[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] {
            // Worked example: index 0 (Benchmarks) sets Kind 1 and index 3 (3-Dimensional) sets
            // Kind 4.
            form.kind = static_cast<desk::DbUpdateForm::Kind>(i + 1);
        });
    // textEdited fires only for the user's typing, not for setText, so refresh writing the field
    // does not call back here.
    connect(lblUpDateFile, &QLineEdit::textEdited, this,
            [this](const QString& typed) { form.lblUpDateFile = nameFromQ(typed.trimmed()); });
    connect(cmdBrowse, &QToolButton::clicked, this, [this] {
        form.Browse();
        refresh();
    });
    connect(cmdUpdate, &QToolButton::clicked, this, [this] {
        form.Update();
        refresh();
    });
    // back makes OpenDatabaseMenu show the option menu again instead of leaving.
    connect(cmdGoBack, &QToolButton::clicked, this, [this] {
        back = true;
        done(Accepted);
    });
    connect(cmdGoHome, &QToolButton::clicked, this, [this] { done(Accepted); });

    // Load runs before the tree is filled, because fillTree reads form.tree. The tree is built
    // only here, and refresh does not rebuild it.
    guarded("frmDbUpdate-LoadForm", [this] { form.Load(); });
    fillTree(trvDirectory, form.tree);
    refresh();
}

QTreeWidgetItem* frmDbUpdate::node(const std::string& key) const { return findNode(trvDirectory, key); }

void frmDbUpdate::refresh()
{
    lblDirectory->setText(toQ(form.lblDirectory));
    // The field is rewritten only when its normalized text names another file, so typing that
    // already matches form is left as it is.
    if (nameFromQ(lblUpDateFile->text().trimmed()) != form.lblUpDateFile)
        lblUpDateFile->setText(shownQ(form.lblUpDateFile));
}

// form is built with the hooks in the member initializer list. The hooks capture this for the
// animation and the copy meter.
frmDbRetrieve::frmDbRetrieve(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      form(hooks())
{
    setObjectName("frmDbRetrieve");
    setWindowTitle("Database Coordinate Retrieval");
    buildControls();
    connectEvents();

    guarded("frmDbRetrieve-LoadForm", [this] { form.Load(); });
    fillTree(trvDirectory, form.tree);
    optMeters->setChecked(form.unit == desk::DbRetrieveForm::Meters);
    optCurrent->setChecked(form.coords == desk::DbRetrieveForm::Current);
    refresh();
}

// The three hooks are the busy cursor, the animation picture, and the copy meter. Override cursors
// stack, so each busy true needs a matching false.
desk::DbRetrieveForm::Hooks frmDbRetrieve::hooks()
{
    return desk::DbRetrieveForm::Hooks{
        [](bool busy) {
            if (busy)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        },
        [this](const std::string& picture) { animate(picture); },
        [this](bool shown, const std::string& from, const std::string& to) {
            if (shown) {
                // The meter is a child of this screen. processEvents leaves out user input, so the
                // meter paints without letting clicks reach the screen.
                meter_ = new frmMeter(frmMeter::Copy, {}, this);
                meter_->setWindowTitle("Copying File ...");
                meter_->setFiles(from, to);
                meter_->setSteps(1);
                meter_->show();
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            } else if (meter_) {
                meter_->setPosition(1);
                delete meter_;
                meter_ = nullptr;
            }
        }};
}

void frmDbRetrieve::buildControls()
{
    menu = new QMenuBar(this);
    QMenu* file = menu->addMenu("&File");
    mnuPrinter = file->addAction("&Printer Setup");
    file->addSeparator();
    mnuGoHome = file->addAction("&Go Home");
    mnuPrinter->setObjectName("mnuPrinter");
    mnuGoHome->setObjectName("mnuGoHome");
    // top is the menu bar's height. The client area sits under it, and the 22-pixel status bar
    // goes below the client's 500 pixels.
    const int top = menu->sizeHint().height();
    auto* client = new QWidget(this);
    client->setGeometry(0, top, 600, 500);
    setFixedSize(600, top + 500 + 22);
    menu->setGeometry(0, 0, 600, top);

    trvDirectory = locationTree(client, 10, 10, 240, 450);
    placedLabel("lblDirectoryTitle", "Retrieve From :", client, 265, 10);
    lblDirectory = placedLabel("lblDirectory", {}, client, 265, 30, 325);
    lblDirectory->setFrameStyle(QFrame::Box | QFrame::Plain);

    fraUnits = new QGroupBox("Units", client);
    fraUnits->setObjectName("fraUnits");
    fraUnits->setGeometry(265, 60, 200, 105);
    optMeters = option("optMeters", "Meters - bias included", fraUnits, 12, 22);
    optInches = option("optInches", "Inches - no bias", fraUnits, 12, 49);
    optFeet = option("optFeet", "Feet - no bias", fraUnits, 12, 76);
    fraCoordNumber = new QGroupBox("Coorinate Data", client);
    fraCoordNumber->setObjectName("fraCoordNumber");
    fraCoordNumber->setGeometry(265, 175, 200, 80);
    optCurrent = option("optCurrent", "Current Coordinates", fraCoordNumber, 12, 22);
    optAll = option("optAll", "All Coordinates", fraCoordNumber, 12, 49);
    fraDataType = new QGroupBox("Data Types", client);
    fraDataType->setObjectName("fraDataType");
    fraDataType->setGeometry(265, 265, 200, 195);
    for (int i = 0; i < 4; ++i)
        options[static_cast<size_t>(i)] = option(kKindNames[i], kKindCaptions[i], fraDataType, 12, 22 + 27 * i);
    optTransport = option("optTransport", "Transport Decks", fraDataType, 12, 130);
    optMagnets = option("optMagnets", "Magnets", fraDataType, 12, 157);
    // No retrieval stands behind these two kinds.
    optTransport->setEnabled(false);
    optMagnets->setEnabled(false);

    cmdRetrieve = squareButton("cmdRetrieve", style()->standardIcon(QStyle::SP_FileDialogContentsView), "Retreive Data",
                               client, 505, 65);
    aniReduce = new QLabel(client);
    aniReduce->setObjectName("aniReduce");
    aniReduce->setGeometry(480, 118, 110, 60);
    aniReduce->setAlignment(Qt::AlignCenter);
    aniReduce->hide();
    fraOutput = new QGroupBox("Output Options", client);
    fraOutput->setObjectName("fraOutput");
    fraOutput->setGeometry(475, 240, 115, 220);
    cmdCopy = squareButton("cmdCopy", style()->standardIcon(QStyle::SP_DialogSaveButton), "Copy Output File", fraOutput,
                           12, 22, 40);
    lblCopy = placedLabel("lblCopy", "Copy File", fraOutput, 58, 34);
    cmdPrint = squareButton("cmdPrint", graphic("print.png", QStyle::SP_FileIcon, this), "Print Output File", fraOutput,
                            12, 87, 40);
    lblPrint = placedLabel("lblPrint", "Print File", fraOutput, 58, 99);
    cmdEdit = squareButton("cmdEdit", style()->standardIcon(QStyle::SP_FileDialogDetailedView), "Edit Output File",
                           fraOutput, 12, 152, 40);
    lblEdit = placedLabel("lblEdit", "Edit File", fraOutput, 58, 164);
    lblOutputFileTitle = placedLabel("lblOutputFileTitle", "Output File :", client, 10, 472);
    lblOutputFile = placedLabel("lblOutputFile", {}, client, 95, 472, 495);
    // The output row stays hidden until refresh shows it, when form.outputShown is set.
    lblOutputFileTitle->hide();
    lblOutputFile->hide();
    cmdBack = squareButton("cmdBack", style()->standardIcon(QStyle::SP_ArrowLeft), "Go Back", client, 485, 185, 40);
    cmdHome = squareButton("cmdHome", graphic("exit.png", QStyle::SP_ArrowBack, this), "Go Home", client, 540, 185, 40);
    sbrRetrieve = new QStatusBar(this);
    sbrRetrieve->setObjectName("sbrRetrieve");
    sbrRetrieve->setSizeGripEnabled(false);
    sbrRetrieve->setGeometry(0, top + 500, 600, 22);
}

void frmDbRetrieve::connectEvents()
{
    onNode(trvDirectory, this, [this](const std::string& key) {
        form.ClickNode(key);
        refresh();
    });
    using Form = desk::DbRetrieveForm;
    const std::pair<QRadioButton*, Form::Unit> units[] = {
        {optMeters, Form::Meters}, {optInches, Form::Inches}, {optFeet, Form::Feet}};
    // u is copied into the lambda by init-capture, because before C++20 a structured binding
    // cannot be captured directly.
    for (const auto& [o, u] : units)
        connect(o, &QRadioButton::clicked, this, [this, u = u] {
            form.ChooseUnit(u);
            refresh();
        });
    const std::pair<QRadioButton*, Form::Coords> coords[] = {{optCurrent, Form::Current}, {optAll, Form::All}};
    for (const auto& [o, c] : coords)
        connect(o, &QRadioButton::clicked, this, [this, c = c] {
            form.ChooseCoords(c);
            refresh();
        });
    for (int i = 0; i < 4; ++i)
        connect(options[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] {
            form.ChooseKind(static_cast<Form::Kind>(i + 1));
            refresh();
        });
    connect(cmdRetrieve, &QToolButton::clicked, this, [this] {
        form.Retrieve();
        refresh();
    });
    connect(cmdCopy, &QToolButton::clicked, this, [this] {
        form.Copy();
        refresh();
    });
    // Print and Edit do not call refresh.
    connect(cmdPrint, &QToolButton::clicked, this, [this] { form.Print(); });
    connect(cmdEdit, &QToolButton::clicked, this, [this] { form.Edit(); });
    connect(mnuPrinter, &QAction::triggered, this, [this] { form.PrinterSetupItem(); });
    connect(cmdBack, &QToolButton::clicked, this, [this] {
        back = true;
        done(Accepted);
    });
    connect(cmdHome, &QToolButton::clicked, this, [this] { done(Accepted); });
    connect(mnuGoHome, &QAction::triggered, this, [this] { done(Accepted); });
}

QTreeWidgetItem* frmDbRetrieve::node(const std::string& key) const { return findNode(trvDirectory, key); }

// Every state here comes from form. The output controls follow outputShown, Print follows
// printEnabled(), and the Copy label stays enabled in all cases.
void frmDbRetrieve::refresh()
{
    lblDirectory->setText(toQ(form.lblDirectory));
    mnuPrinter->setEnabled(form.printerSetupEnabled);
    const bool shown = form.outputShown;
    lblOutputFile->setText(shownQ(form.lblOutputFile));
    lblOutputFile->setVisible(shown);
    lblOutputFileTitle->setVisible(shown);
    fraOutput->setEnabled(shown);
    cmdCopy->setEnabled(shown);
    cmdEdit->setEnabled(shown);
    lblEdit->setEnabled(shown);
    cmdPrint->setEnabled(form.printEnabled());
    lblPrint->setEnabled(form.printEnabled());
    lblCopy->setEnabled(true);
    sbrRetrieve->showMessage(toQ(form.status));
}

void frmDbRetrieve::animate(const std::string& picture) { ShowClip(aniReduce, picture); }

// Each loop builds a new option menu. Go Back in either data screen returns to it. Home or any
// other close leaves the loop. The caller's back then either goes home or shows parent again.
void OpenDatabaseMenu(QWidget* parent, const Back& back)
{
    for (;;) {
        frmDbOption menu(parent);
        menu.exec();
        if (menu.choice == frmDbOption::Choice::Retrieve) {
            frmDbRetrieve retrieve(parent);
            retrieve.exec();
            if (retrieve.back)
                continue;
            break;
        }
        if (menu.choice == frmDbOption::Choice::Update) {
            frmDbUpdate update(parent);
            update.exec();
            if (update.back)
                continue;
        }
        break;
    }
    if (back.home)
        back.goHome();
    else if (parent)
        parent->show();
}

void InstallDatabaseScreens(frmMain& home)
{
    // QPointer becomes null if home is destroyed. The route then passes nullptr, and
    // OpenDatabaseMenu's parent check skips the show.
    QPointer<frmMain> menu(&home);
    home.routes[desk::Screen::DbOption] = [menu](const desk::ButtonAction&, const Back& back) {
        OpenDatabaseMenu(menu, back);
    };
}

} // namespace deskui
