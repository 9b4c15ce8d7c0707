#include "ColumnFit.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace columnfit {

int CellWidth(const QTableWidget* table, const QString& text)
{
    // The item view draws a cell's text inside the focus frame's margin on
    // each side; a little more keeps it clear of the grid line.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    return table->fontMetrics().horizontalAdvance(text) + 2 * margin + 4;
}

void FitColumns(QTableWidget* table, const std::vector<int>& fieldChars)
{
    table->setWordWrap(false);
    const QFontMetrics metrics = table->fontMetrics();
    int digit = 0;
    for (QChar c : QStringLiteral("0123456789-"))
        digit = std::max(digit, metrics.horizontalAdvance(c));
    for (int c = 0; c < table->columnCount(); ++c) {
        int need = table->horizontalHeader()->sectionSizeHint(c);
        if (c < static_cast<int>(fieldChars.size()) && fieldChars[static_cast<size_t>(c)] > 0)
            need = std::max(need, CellWidth(table, QString()) + digit * fieldChars[static_cast<size_t>(c)]);
        for (int r = 0; r < table->rowCount(); ++r)
            if (const QTableWidgetItem* it = table->item(r, c); it && !it->text().isEmpty())
                need = std::max(need, CellWidth(table, it->text()));
        if (table->columnWidth(c) < need)
            table->setColumnWidth(c, need);
    }
}

} // namespace columnfit
