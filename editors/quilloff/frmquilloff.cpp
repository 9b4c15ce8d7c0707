/*
 * Builds the bias dialog's widgets around a frmquilloffState and keeps the two in step: the state
 * holds the boxes' texts, the entry on display and its colour, and the widgets only show them.
 * pull copies the five boxes into the state before any state call that reads them, and push copies
 * the state back afterwards, so each handler runs pull, then the state call, then push. Focus and
 * key events of the boxes reach the state through eventFilter, which lets the state refuse a key
 * or reformat a number box.
 */
#include "frmquilloff.h"

#include "basEditor.h"
#include "basFormQt.h"
#include "listsQt.h"

#include "kalmor/qtplat.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using quilllists::tw;

frmquilloff::frmquilloff(const std::string& InitPath)
{
    setObjectName("frmquilloff");
    setWindowTitle("Edit Bias Values");
    setFixedSize(7455 / 15, 4035 / 15);
    lblLocation = new QLabel("Label1", this);
    lblLocation->setObjectName("lblLocation");
    lblLocation->setGeometry(tw(120, 120, 2775, 255));
    lstLocation = new QListWidget(this);
    lstLocation->setObjectName("lstLocation");
    lstLocation->setGeometry(tw(120, 480, 2775, 2595));
    const char* titles[5] = {"Z-Bias :", "X-Bias :", "Y-Bias :", "MSE :", "Origin :"};
    for (int i = 0; i < 5; ++i) {
        // Each row of title, box and units sits 600 below the one before: box 4, the origin,
        // starts at 480 + 4 × 600 = 2880.
        const int top = 480 + 600 * i;
        lblBiasTitle[i] = new QLabel(titles[i], this);
        lblBiasTitle[i]->setObjectName("lblBiasTitle");
        lblBiasTitle[i]->setGeometry(tw(3120, top + 40, 1095, 255));
        txtBias[i] = new QLineEdit(this);
        txtBias[i]->setObjectName("txtBias" + QString::number(i));
        // The origin box holds text, not a number, so it is wider and gets no units label.
        txtBias[i]->setGeometry(tw(4200, top, i < 4 ? 1695 : 2415, 285));
        txtBias[i]->installEventFilter(this);
        if (i < 4) {
            // The field's name is the title without its last two characters, so "Z-Bias :" gives
            // "Z-Bias".
            plat::markNumberField(txtBias[i], QString::fromLatin1(titles[i]).chopped(2).toStdString());
            lblUnits[i] = new QLabel("meters", this);
            lblUnits[i]->setObjectName("lblUnits");
            lblUnits[i]->setGeometry(tw(6000, top + 40, 735, 255));
        }
    }
    lblIndex = new QLabel(this);
    lblIndex->setObjectName("lblIndex");
    // Never shown: it carries state.Shown, the 1-based entry on display.
    lblIndex->hide();
    cmdOK = quilllists::makeButton(this, "cmdOK", tw(2160, 3300, 975, 615), "OK Save changes continue",
                                   quilllists::kOK);
    cmdCancel = quilllists::makeButton(this, "cmdCancel", tw(4320, 3300, 975, 615),
                                       "Cancel - Do not save changes continue", quilllists::kCancel);

    // Form_Load fills ListLines and the first entry's boxes, which the list and push then show.
    state.Form_Load(InitPath);
    for (const std::string& line : state.ListLines)
        lstLocation->addItem(plat::toQ(line));
    push();

    connect(lstLocation, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The boxes are pulled first so the entry being left keeps what was typed; on a refusal
        // the selection goes back to entry Shown, which is 1-based, hence the minus one.
        pull();
        if (!state.lstLocation_Click(lstLocation->row(item)))
            lstLocation->setCurrentRow(state.Shown - 1);
        push();
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        pull();
        if (state.cmdOK_Click())
            accept();
        else
            push();   // the entry whose value was refused is on display
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void frmquilloff::pull()
{
    for (int i = 0; i < 5; ++i)
        state.txtBias[i] = plat::fromQ(txtBias[i]->text());
}

void frmquilloff::push()
{
    lblLocation->setText(plat::toQ(state.lblLocation));
    lblIndex->setText(QString::number(state.Shown));
    for (int i = 0; i < 5; ++i) {
        txtBias[i]->setText(plat::toQ(state.txtBias[i]));
        txtBias[i]->setStyleSheet(state.red ? "color: rgb(255, 0, 0);" : "color: black;");
    }
}

void frmquilloff::closeEvent(QCloseEvent* event)
{
    pull();
    // The save action answers false when OK is refused, so the dialog stays open on the refused
    // entry.
    const bool may = MayClose(state.HasChanges(), state.InitPath + "BIAS.STR", [this] {
        if (state.cmdOK_Click())
            return true;
        push();   // the entry whose value was refused is on display
        return false;
    });
    if (!may) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool frmquilloff::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 5; ++i) {
        if (watched != txtBias[i])
            continue;
        // Selecting all on focus makes the first key typed replace the whole formatted value.
        if (event->type() == QEvent::FocusIn)
            txtBias[i]->selectAll();
        else if (event->type() == QEvent::FocusOut && i < 4) {
            // Only boxes 0 to 3 are reformatted; the state rewrites box i, e.g. "2.5" into "
            // 2.500000", and only that box is written back.
            pull();
            state.txtBias_LostFocus(i);
            txtBias[i]->setText(plat::toQ(state.txtBias[i]));
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int code = basform::CharCode(key);
            // The key's letter whole, beyond Latin-1 too (U+2019 typed as a
            // paste gives it); keys that type nothing pass.
            std::string typed;
            // Backspace and Enter become "\b" and "\r" as txtBias_KeyPress expects; keys that type
            // nothing, such as arrows or Home, leave typed empty and pass.
            if (code == basform::kBackspace || code == basform::kEnter)
                typed = std::string(1, char(code));
            else if (!key->text().isEmpty() && key->text().at(0).isPrint())
                typed = key->text().toStdString();
            // The typed character replaces the selection, or goes in at the caret.
            const QString text = txtBias[i]->text();
            // With "12345" in the box and "23" selected, from is 1 and to is 3, so the state sees
            // "1" before and "45" after.
            const int from = txtBias[i]->hasSelectedText() ? txtBias[i]->selectionStart() : txtBias[i]->cursorPosition();
            const int to = txtBias[i]->hasSelectedText() ? from + int(txtBias[i]->selectedText().size()) : from;
            // Returning true swallows the key, so the box keeps its text.
            if (!typed.empty() &&
                !state.txtBias_KeyPress(i, typed, plat::fromQ(text.left(from)), plat::fromQ(text.mid(to))))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
