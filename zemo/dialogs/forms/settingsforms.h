// The six settings dialogs: each mirrors its plain counterpart of
// dialoglogic.h, and OK stores through it. Every control's object name is
// its control number ("441"); the buttons are "ok", "cancel" and "help".
#pragma once

#include "zemo/dialoglogic.h"

#include <QDialog>

#include <map>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

namespace zemo {

class SettingsForm : public QDialog {
public:
    int templateId() const { return templateId_; }
    // The page the Help button opens; the settings dialogs' by template.
    virtual int helpContext() const;

protected:
    SettingsForm(QWidget* parent, zemoMDIClient& doc, int templateId, const char* caption);
    // OK, Cancel and Help in a row under the controls, or in a column at the right.
    void addButtons(QBoxLayout* controls, bool column);
    QLineEdit* edit(int id, const std::string& text);
    QLabel* label(int id, const std::string& text);
    QCheckBox* check(int id, const char* text, bool checked);
    QRadioButton* radio(int id, const char* text, bool checked);
    // What OK stores.
    virtual void store() = 0;
    void accept() override;

    zemoMDIClient& doc_;

private:
    int templateId_;
};

class TProjectForm : public SettingsForm {
public:
    TProjectForm(QWidget* parent, zemoMDIClient& doc);

private:
    void store() override;
    ProjectInfo logic_;
    QLineEdit *project_, *task_, *date_;
    QPlainTextEdit* comment_;
};

class TParameterForm : public SettingsForm {
public:
    TParameterForm(QWidget* parent, zemoMDIClient& doc);

private:
    void store() override;
    void showLabels();
    ParameterInfo logic_;
    QLineEdit* limits_[ParameterInfo::kLimits];
    QLabel* rows_[3];
};

class TDisplayForm : public SettingsForm {
public:
    TDisplayForm(QWidget* parent, zemoMDIClient& doc);

private:
    void store() override;
    DisplayInfo logic_;
    QCheckBox *bound_, *hGrid_, *vGrid_;
};

class TSetupForm : public SettingsForm {
public:
    TSetupForm(QWidget* parent, zemoMDIClient& doc);

private:
    void store() override;
    void showLogic();   // the lists, selections and radios as the logic holds them
    TheodoliteSetup logic_;
    QListWidget *theos_, *controls_;
    QRadioButton *active_, *inactive_, *manual_, *auto_;
};

class TStdDevForm : public SettingsForm {
public:
    TStdDevForm(QWidget* parent, zemoMDIClient& doc);

private:
    void store() override;
    StandardDeviations logic_;
    std::map<int, QLineEdit*> edits_;
    QCheckBox* update_;
};

class TAdjustForm : public SettingsForm {
public:
    TAdjustForm(QWidget* parent, zemoMDIClient& doc);

private:
    void store() override;
    AdjustmentInfo logic_;
    QCheckBox *ideals_, *recalc_, *autosave_, *lumps_;
    QLineEdit *iterLimit_, *dimension_;
};

} // namespace zemo
