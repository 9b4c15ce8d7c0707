// The windows of quillobs: the editor frmquillobs, which shows the state of
// frmquillobsState in seven read-only grids and repaints the Select cells the
// rules name, and the version dialog frmVersion of Save New.
#pragma once

#include "basquillobs.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace quillobs {
class GridModel;
}

// "Version Selection": offers the free version numbers; the answer is the
// chosen text, empty after Cancel or the close box.
class frmVersion : public QDialog {
public:
    // `masterInput`: the master input file's full path, kept in lblFile.
    frmVersion(QWidget* parent, const std::string& masterInput, const std::vector<std::string>& choices);
    std::string answer;

private:
    QLabel *lblVersionTitle, *lblFile;
    QComboBox* cmbVersion;
    QPushButton *cmdOk, *cmdCancel;
};

class frmquillobs : public QWidget, public quillobs::Painter {
public:
    // Loads the form (reads the files); a run-time error of the load
    // leaves the constructor.
    explicit frmquillobs(const std::string& InputPath);
    ~frmquillobs() override;

    quillobs::frmquillobsState state;

    void Paint(quillobs::GridKind grid, int row, int col, bool on) override;

    // The flag a Select cell shows, for tests.
    static bool shownFlag(const QTableView* grid, int row, int col);
    QTableView* grid(quillobs::GridKind kind) const { return grids[static_cast<size_t>(kind)]; }

protected:
    // The close box with marks switched: saved, dropped or kept open as the
    // user answers. Cancel drops them without a question.
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void fill();
    void dblClick(quillobs::GridKind kind, int r, int rs, int c);
    void widenToGrids();

    QLabel *lblFileNameTitle, *lblFileVersionTitle, *lblResult;
    QTabWidget* sstabInp;
    std::array<QTableView*, 7> grids{};
    std::array<quillobs::GridModel*, 7> models{};
    QTableView* flxGyro;
    QPushButton *cmdSave, *cmdSaveNew, *cmdCancel;
    QPixmap checkPicture, xPicture;
    bool discard = false;    // Cancel: closed without a question
    bool batching = false;   // a run of paints over several rows
    std::array<QPersistentModelIndex, 7> lastPainted{};
};
