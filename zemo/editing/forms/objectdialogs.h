// "Theodolite Info", "Point Info", "Scale Bar Info" and "Ellipse Data" over
// the plain forms of objectforms.h. Every control's object name is its
// control number ("682"); the buttons are "ok", "cancel" and "help" ("Ellipse
// Data" has "ok" only). A record changes only on OK; the caller then marks
// the document changed and redraws.
#pragma once

#include "settingsforms.h"
#include "zemo/editing/objectforms.h"

#include <array>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace zemo::editing {

class TTheoForm : public SettingsForm {
public:
    TTheoForm(QWidget* parent, zemoMDIClient& doc);
    int helpContext() const override { return helpTheoInfo; }

private:
    void accept() override;
    void store() override;
    TheoInfo logic_;
    QLineEdit *name_, *abbrev_, *pos_, *theo_, *lump_;
    std::array<QLineEdit*, 3> coord_{}, rotation_{};
    std::array<QButtonGroup*, 6> status_{};
};

class TPointForm : public SettingsForm {
public:
    TPointForm(QWidget* parent, zemoMDIClient& doc);
    int helpContext() const override { return helpPointInfo; }

private:
    void accept() override;
    void store() override;
    PointInfo logic_;
    QLineEdit *name_, *abbrev_, *lump_;
    std::array<QLineEdit*, 3> coord_{};
    std::array<QButtonGroup*, 3> status_{};
};

class TSBarForm : public SettingsForm {
public:
    TSBarForm(QWidget* parent, zemoMDIClient& doc);
    int helpContext() const override { return helpSBarInfo; }

private:
    void accept() override;
    void store() override;
    SBarInfo logic_;
    QLineEdit *name_, *abbrev_, *length_, *sdLength_, *azimuth_, *vertAngle_;
    std::array<QLineEdit*, 3> coord_{};
};

// Shows the error ellipses of the selected theodolite or point; stores nothing.
class TEllipseForm : public SettingsForm {
public:
    TEllipseForm(QWidget* parent, zemoMDIClient& doc);
    int helpContext() const override { return 0; }

private:
    void store() override {}
};

// Runs the object dialog of template `templateId` on the selection; true on
// OK. False at once for a template that is not an object dialog's.
bool RunObjectDialog(QWidget* parent, zemoMDIClient& doc, int templateId);

} // namespace zemo::editing
