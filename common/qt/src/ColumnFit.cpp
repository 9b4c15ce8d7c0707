#include "ColumnFit.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace columnfit {

int CellWidth(const QWidget* table, const QString& text)
{
    // The item view draws a cell's text inside the focus frame's margin on
    // each side; a little more keeps it clear of the grid line.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    return table->fontMetrics().horizontalAdvance(text) + 2 * margin + 4;
}

namespace {

int widestDigit(const QFontMetrics& metrics)
{
    int digit = 0;
    for (QChar c : QStringLiteral("0123456789-"))
        digit = std::max(digit, metrics.horizontalAdvance(c));
    return digit;
}

// The header's width and the field's.
int headerAndField(const QTableView* table, int c, int digit, const std::vector<int>& fieldChars)
{
    int need = table->horizontalHeader()->sectionSizeHint(c);
    if (c < static_cast<int>(fieldChars.size()) && fieldChars[static_cast<size_t>(c)] > 0)
        need = std::max(need, CellWidth(table, QString()) + digit * fieldChars[static_cast<size_t>(c)]);
    return need;
}

} // namespace

void FitColumns(QTableWidget* table, const std::vector<int>& fieldChars)
{
    table->setWordWrap(false);
    const int digit = widestDigit(table->fontMetrics());
    for (int c = 0; c < table->columnCount(); ++c) {
        int need = headerAndField(table, c, digit, fieldChars);
        for (int r = 0; r < table->rowCount(); ++r)
            if (const QTableWidgetItem* it = table->item(r, c); it && !it->text().isEmpty())
                need = std::max(need, CellWidth(table, it->text()));
        if (table->columnWidth(c) < need)
            table->setColumnWidth(c, need);
    }
}

void FitColumns(QTableView* table, const std::vector<int>& fieldChars, const ColumnTexts& texts)
{
    table->setWordWrap(false);
    const QFontMetrics metrics = table->fontMetrics();
    const int digit = widestDigit(metrics);
    // A text's width is about the sum of its characters' advances (kerning
    // changes it by a pixel or so): the texts within a few characters of the
    // widest sum are measured whole.
    int advance[256];
    int widestChar = 0;
    for (int b = 0; b < 256; ++b) {
        advance[b] = metrics.horizontalAdvance(QChar(b));
        widestChar = std::max(widestChar, advance[b]);
    }
    const int columns = table->model() ? table->model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        int need = headerAndField(table, c, digit, fieldChars);
        int widestSum = 0;
        int floor = 0;   // the narrowest of `near` once it is full
        std::vector<std::pair<int, std::string>> near;
        texts(c, [&](const std::string& text) {
            int sum = 0;
            for (unsigned char b : text)
                sum += advance[b];
            if (sum < widestSum - 2 * widestChar)
                return;
            if (sum > widestSum) {
                widestSum = sum;
                std::erase_if(near, [&](const auto& n) { return n.first < widestSum - 2 * widestChar; });
            }
            // Equal sums measure alike but for kerning: the widest few are enough.
            const auto bySum = [](const auto& a, const auto& b) { return a.first < b.first; };
            if (near.size() < 64) {
                near.emplace_back(sum, text);
                if (near.size() == 64)
                    floor = std::min_element(near.begin(), near.end(), bySum)->first;
                return;
            }
            if (sum <= floor)
                return;
            *std::min_element(near.begin(), near.end(), bySum) = {sum, text};
            floor = std::min_element(near.begin(), near.end(), bySum)->first;
        });
        for (const auto& n : near)
            need = std::max(need, CellWidth(table, QString::fromLatin1(n.second.data(), qsizetype(n.second.size()))));
        if (table->columnWidth(c) < need)
            table->setColumnWidth(c, need);
    }
}

} // namespace columnfit
