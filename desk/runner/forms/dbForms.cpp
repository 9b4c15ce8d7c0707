// The point-database menu and the update screen. They lay out controls,
// pass events to the logic in pointDatabase.h and show what it left.
#include "dbForms.h"

#include "formParts.h"

#include "basGeneral.h"
#include "folderTree.h"
#include "kalmor/ui.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <map>

namespace deskui {

namespace {

QToolButton* button(const char* name, const QIcon& icon, const QString& tip, QWidget* parent, int x, int y,
                    int size = 48)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setToolTip(tip);
    b->setGeometry(x, y, size, size);
    b->setIconSize(QSize(size - 8, size - 8));
    return b;
}


} // namespace

frmDbOption::frmDbOption(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmDbOption");
    setWindowTitle("Coordinate Database Options");
    setFixedSize(300, 190);
    fraOptions = new QGroupBox("Database Options", this);
    fraOptions->setObjectName("fraOptions");
    fraOptions->setGeometry(10, 10, 280, 110);
    cmdUpdate = button("cmdUpdate", style()->standardIcon(QStyle::SP_DialogSaveButton), {}, fraOptions, 40, 25);
    cmdRetrieve =
        button("cmdRetrieve", style()->standardIcon(QStyle::SP_FileDialogContentsView), {}, fraOptions, 180, 25);
    lblUpdate = placedLabel("lblUpdate", "Update Data", fraOptions, 30, 80);
    lblRetrieve = placedLabel("lblRetrieve", "Retrieve Data", fraOptions, 166, 80);
    cmdHome = button("cmdHome", graphic("exit.png", QStyle::SP_ArrowBack, this), {}, this, 126, 130);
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

frmDbUpdate::frmDbUpdate(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmDbUpdate");
    setWindowTitle("Database Coordinate Update");
    setFixedSize(560, 360);
    trvDirectory = new QTreeWidget(this);
    trvDirectory->setObjectName("trvDirectory");
    trvDirectory->setHeaderHidden(true);
    trvDirectory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trvDirectory->setGeometry(10, 10, 240, 340);
    placedLabel("lblDirectoryTitle", "Update :", this, 265, 10);
    lblDirectory = placedLabel("lblDirectory", {}, this, 265, 30, 285);
    placedLabel("lblUpDateFileTitle", "Update File :", this, 265, 60);
    lblUpDateFile = placedLabel("lblUpDateFile", {}, this, 265, 80, 230);
    for (QLabel* l : {lblDirectory, lblUpDateFile})
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
    cmdBrowse = button("cmdBrowse", style()->standardIcon(QStyle::SP_DirOpenIcon), {}, this, 505, 70, 40);
    fraDataType = new QGroupBox("Data Types", this);
    fraDataType->setObjectName("fraDataType");
    fraDataType->setGeometry(265, 120, 285, 150);
    const char* names[] = {"optBenchmark", "optMonument", "optIdeals", "opt3dim"};
    const char* captions[] = {"Benchmarks", "Monuments", "Ideals", "3-Dimensional"};
    for (int i = 0; i < 4; ++i) {
        options[static_cast<size_t>(i)] = new QRadioButton(captions[i], fraDataType);
        options[static_cast<size_t>(i)]->setObjectName(names[i]);
        options[static_cast<size_t>(i)]->move(15, 25 + 30 * i);
        options[static_cast<size_t>(i)]->adjustSize();
    }
    cmdUpdate = button("cmdUpdate", style()->standardIcon(QStyle::SP_DialogSaveButton), "Update Database", this,
                       300, 290);
    cmdGoBack = button("cmdGoBack", style()->standardIcon(QStyle::SP_ArrowLeft), "Go Back", this, 400, 290);
    cmdGoHome = button("cmdGoHome", graphic("exit.png", QStyle::SP_ArrowBack, this), "Go Home", this, 480, 290);

    connect(trvDirectory, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        form.ClickNode(fromQ(item->data(0, Qt::UserRole).toString()));
        refresh();
    });
    for (int i = 0; i < 4; ++i)
        connect(options[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] {
            form.kind = static_cast<desk::DbUpdateForm::Kind>(i + 1);
        });
    connect(cmdBrowse, &QToolButton::clicked, this, [this] {
        form.Browse();
        refresh();
    });
    connect(cmdUpdate, &QToolButton::clicked, this, [this] {
        form.Update();
        refresh();
    });
    connect(cmdGoBack, &QToolButton::clicked, this, [this] {
        back = true;
        done(Accepted);
    });
    connect(cmdGoHome, &QToolButton::clicked, this, [this] { done(Accepted); });

    guarded("frmDbUpdate-LoadForm", [this] { form.Load(); });
    std::map<std::string, QTreeWidgetItem*> items;
    for (const auto& node : form.tree) {
        auto found = items.find(node.parent);
        auto* item = found == items.end() ? new QTreeWidgetItem(trvDirectory) : new QTreeWidgetItem(found->second);
        item->setText(0, toQ(node.text));
        item->setData(0, Qt::UserRole, toQ(node.key));
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
        items[node.key] = item;
    }
    if (trvDirectory->topLevelItemCount() > 0)
        trvDirectory->topLevelItem(0)->setExpanded(true);
    refresh();
}

QTreeWidgetItem* frmDbUpdate::node(const std::string& key) const
{
    for (QTreeWidgetItemIterator it(trvDirectory); *it; ++it)
        if (fromQ((*it)->data(0, Qt::UserRole).toString()) == key)
            return *it;
    return nullptr;
}

void frmDbUpdate::refresh()
{
    lblDirectory->setText(toQ(form.lblDirectory));
    lblUpDateFile->setText(toQ(form.lblUpDateFile));
}

void OpenDatabaseMenu(QWidget* parent)
{
    for (;;) {
        frmDbOption menu(parent);
        menu.exec();
        if (menu.choice == frmDbOption::Choice::Retrieve) {
            // Not built yet: say so and stay in the menu.
            plat::ui().msgBox("Retrieving coordinates from the point database is not available in this build.",
                              "Retrieve Data", plat::Buttons::OK, plat::Icon::Exclamation);
            continue;
        }
        if (menu.choice == frmDbOption::Choice::Update) {
            frmDbUpdate update(parent);
            update.exec();
            if (update.back)
                continue;
        }
        break;
    }
    if (desk::screenLinks().home)
        desk::screenLinks().home();
    else if (parent)
        parent->show();
}

void InstallDatabaseScreens(frmMain& home)
{
    QPointer<frmMain> menu(&home);
    auto previous = home.openScreen;
    home.openScreen = [menu, previous](const desk::ButtonAction& a) {
        if (a.screen == desk::Screen::DbOption)
            OpenDatabaseMenu(menu);
        else if (previous)
            previous(a);
    };
}

} // namespace deskui
