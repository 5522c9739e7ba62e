// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/baselines.h"

#include <algorithm>
#include <chrono>

namespace tabulari {

void ShowDuplicatesPairwise(Table& table, int column)
{
    if (column < 0 || column >= table.columnCount)
        return;
    const TextList& cells = table.cells[column];
    table.shown.assign(table.rowCount, false);
    auto lastLook = std::chrono::steady_clock::now();
    for (int j = 0; j + 1 < table.rowCount; ++j) {
        if (!table.shown[j]) {
            for (int k = j + 1; k < table.rowCount; ++k) {
                if (cells[j] == cells[k]) {
                    table.shown[j] = true;
                    table.shown[k] = true;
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
    if (column < 0 || column >= table.columnCount)
        return;
    const TextList& keys = table.cells[column];
    for (int i = 1; i < table.rowCount; ++i) {
        int j = 0;
        while (j < i && !(keys[i] < keys[j]))
            ++j;
        if (j == i)
            continue;
        // Row i out, rows j … i - 1 down by one, row i in at j.
        for (TextList& cells : table.cells)
            std::rotate(cells.begin() + j, cells.begin() + i, cells.begin() + i + 1);
        std::rotate(table.shown.begin() + j, table.shown.begin() + i, table.shown.begin() + i + 1);
    }
}

} // namespace tabulari
