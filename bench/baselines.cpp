#include "baselines.h"

#include <algorithm>
#include <chrono>

namespace tabulari {

void ShowDuplicatesPairwise(Table& table, int column)
{
    if (column < 0 || column >= table.ColumnCount)
        return;
    const TextList& cells = table.Cells[column];
    table.Shown.assign(table.RowCount, false);
    auto lastLook = std::chrono::steady_clock::now();
    for (int j = 0; j + 1 < table.RowCount; ++j) {
        if (!table.Shown[j]) {
            for (int k = j + 1; k < table.RowCount; ++k) {
                if (cells[j] == cells[k]) {
                    table.Shown[j] = true;
                    table.Shown[k] = true;
                }
            }
        }
        // The clock is read once per outer step, for the progress bubble.
        const auto now = std::chrono::steady_clock::now();
        if (now - lastLook > std::chrono::seconds(1))
            lastLook = now;
    }
}

void SortRowsByInsertion(Table& table, int column)
{
    if (column < 0 || column >= table.ColumnCount)
        return;
    const TextList& keys = table.Cells[column];
    for (int i = 1; i < table.RowCount; ++i) {
        int j = 0;
        while (j < i && !(keys[i] < keys[j]))
            ++j;
        if (j == i)
            continue;
        // Row i out, rows j … i - 1 down by one, row i in at j.
        for (TextList& cells : table.Cells)
            std::rotate(cells.begin() + j, cells.begin() + i, cells.begin() + i + 1);
        std::rotate(table.Shown.begin() + j, table.Shown.begin() + i, table.Shown.begin() + i + 1);
    }
}

} // namespace tabulari
