// What the editors' grids share: cells that show a selection picture in
// their middle, the two pictures loaded from the suite's graphics folder,
// the text of the grid's corner (header cell 0, 0) and the picture buttons.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStyledItemDelegate>

class QLabel;
class QTableView;

namespace picturecells {

constexpr int kFlagRole = Qt::UserRole;          // the flag a cell shows
constexpr int kPictureRole = Qt::UserRole + 1;   // its picture

// A cell that holds a picture shows it in its middle.
class CentredPicture : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A picture under the program folder ("..\graphics\check.bmp"); a null
// picture when it cannot be loaded (the cell then stays empty).
QPixmap picture(const std::string& relative);

// The label that shows the text of header cell (0, 0) in the table's corner.
QLabel* cornerLabel(QTableView* grid);

// A button picture: a green tick or a red cross with a word beside it.
QIcon buttonPicture(bool tick, const QString& word);

} // namespace picturecells
