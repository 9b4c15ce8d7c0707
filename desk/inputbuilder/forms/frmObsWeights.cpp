// The weights form: one tab per input-type entry on a tab widget, so every
// entry can be reached however many there are.
#include "inputForms.h"

#include "basGeneral.h"
#include "formParts.h"
#include "kalmor/paths.h"
#include "kalmor/qtplat.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace deskui {

namespace {

// Larger than the design's own scale of 15 twips a pixel.
constexpr Twips px{11};

// Returns an empty icon when the file does not exist or when the existence check or the path
// conversion throws a std::exception, so the tab then shows only its caption.
QIcon tabIcon(const std::string& path)
{
    try {
        if (FileExists(path))
            return QIcon(plat::pathToQ(path));
    } catch (const std::exception&) {
    }
    return {};
}

} // namespace

// The geometry comes from the design's twips through px, so the form keeps a fixed size. Cancel
// calls accept() rather than reject(), because reject() clicks cmdCancel, and calling reject()
// from here would loop.
frmObsWeights::frmObsWeights(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmObsWeights");
    setWindowTitle(toQ(form.caption));
    sstabWeights = new QTabWidget(this);
    sstabWeights->setObjectName("sstabWeights");
    sstabWeights->setUsesScrollButtons(true);
    sstabWeights->setGeometry(px(240), px(240), px(5895), px(2655));
    cmdOK = pictureButton("cmdOK", style()->standardIcon(QStyle::SP_DialogOkButton), "OK - Save Changes", this);
    cmdOK->setGeometry(px(1320), px(3000), px(975), px(615));
    cmdCancel =
        pictureButton("cmdCancel", style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel - Do not Save", this);
    cmdCancel->setGeometry(px(3720), px(3000), px(975), px(615));
    for (QToolButton* b : {cmdOK, cmdCancel})
        b->setIconSize(QSize(px(975) - 10, px(615) - 10));
    setFixedSize(px(6375), px(3705));

    connect(cmdOK, &QToolButton::clicked, this, [this] {
        pull();
        // When form.OK() fails, the dialog stays open so the user can correct the field.
        if (form.OK()) {
            saved = true;
            accept();
        }
    });
    connect(cmdCancel, &QToolButton::clicked, this, [this] {
        saved = false;
        accept();
    });
}

// Runs form.Setup() first because the loop below builds one page per entry of form.tabs. The old
// pages and Tab records are cleared so that a second opening does not add duplicate tabs.
void frmObsWeights::setup()
{
    form.Setup();
    sstabWeights->clear();
    tabs.clear();
    // The places of the design's fields, relative to the tab page.
    struct Place {
        int titleLeft, fieldLeft, top;
    };
    // Element 0 is unused so that fields are indexed 1..5. Fields 1-3 stack in the left column at
    // tops 480, 960 and 1440. Fields 4 and 5 sit in the right column beside 2 and 3; for example,
    // field 4's title starts at px(2640).
    const Place places[6] = {{0, 0, 0}, {0, 1440, 480}, {0, 1440, 960}, {0, 1440, 1440},
                             {2640, 4080, 960}, {2640, 4080, 1440}};
    for (size_t k = 0; k < form.tabs.size(); ++k) {
        auto* page = new QWidget;
        Tab t;
        for (int f = 1; f <= 5; ++f) {
            const Place& p = places[f];
            auto* title = new QLabel(page);
            title->setObjectName(QString("lblTitle%1").arg(f));
            title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            title->setGeometry(px(p.titleLeft), px(p.top), px(1335), px(285));
            auto* value = new QLineEdit(page);
            value->setObjectName(QString("txtValue%1").arg(f));
            value->setGeometry(px(p.fieldLeft), px(p.top), px(1215), px(285));
            plat::markNumberField(value,
                                  form.tabs[k].titles[static_cast<size_t>(f)] + " weight of " + form.tabs[k].caption);
            t.lblTitle[static_cast<size_t>(f)] = title;
            t.txtValue[static_cast<size_t>(f)] = value;
        }
        t.chkLinear = new QCheckBox("Calculate Angular Weights", page);
        t.chkLinear->setObjectName("chkLinear");
        t.chkLinear->setGeometry(px(3000), px(480), px(2295), px(255));
        t.lblUnits = new QLabel("Observation Weight Units : Angles are in Gons, Distances in Meters", page);
        t.lblUnits->setObjectName("lblUnits");
        t.lblUnits->setGeometry(px(240), px(1920), px(5055), px(255));
        // k is captured by value, so each checkbox changes only its own tab. pull() runs first so
        // typed values survive when SetLinear and refresh rewrite the fields.
        connect(t.chkLinear, &QCheckBox::clicked, this, [this, k](bool on) {
            pull();
            form.SetLinear(k, on);
            refresh();
        });
        // tabs[k] and form.tabs[k] must stay aligned, because pull and refresh pair them by index.
        tabs.push_back(t);
        sstabWeights->addTab(page, tabIcon(form.tabs[k].icon), toQ(form.tabs[k].caption));
    }
    // Runs once all pages exist, filling in the titles, values, visibility and enabled states that
    // the loop left blank.
    refresh();
    sstabWeights->setCurrentIndex(0);
}

void frmObsWeights::pull()
{
    // Bounded by both sizes, so a length mismatch never indexes past either vector.
    for (size_t k = 0; k < tabs.size() && k < form.tabs.size(); ++k)
        for (size_t f = 1; f <= 5; ++f)
            form.tabs[k].values[f] = fromQ(tabs[k].txtValue[f]->text());
}

void frmObsWeights::refresh()
{
    for (size_t k = 0; k < tabs.size() && k < form.tabs.size(); ++k) {
        const desk::WeightTab& w = form.tabs[k];
        Tab& t = tabs[k];
        for (size_t f = 1; f <= 5; ++f) {
            t.lblTitle[f]->setText(toQ(w.titles[f]));
            t.lblTitle[f]->setVisible(w.visible[f]);
            t.txtValue[f]->setVisible(w.visible[f]);
            // Rewrites only the fields whose value changed, because QLineEdit::setText moves the
            // cursor and clears the undo history.
            if (fromQ(t.txtValue[f]->text()) != w.values[f])
                t.txtValue[f]->setText(toQ(w.values[f]));
            t.lblTitle[f]->setEnabled(w.enabled[f]);
            t.txtValue[f]->setEnabled(w.enabled[f]);
        }
        t.chkLinear->setVisible(w.linearVisible);
        t.chkLinear->setChecked(w.linear);
    }
}

// Esc and the close box go through Cancel, so saved becomes false.
void frmObsWeights::reject() { cmdCancel->click(); }

void frmObsWeights::keyPressEvent(QKeyEvent* event)
{
    // A picture button cannot be a dialog's default, which Enter presses.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Clicking OK runs the same pull and check as a mouse click.
        cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace deskui
