// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/table.h"

#include <algorithm>
#include <future>
#include <iterator>
#include <vector>

namespace tabulari {

void ClearTable(Table& table)
{
    table = Table{};
}

void GrowRows(Table& table, int rowCount)
{
    if (rowCount <= table.rowCount)
        return;
    table.rowCount = rowCount;
    for (TextList& column : table.cells)
        column.resize(rowCount);
    table.shown.resize(rowCount, false);
}

void ShrinkRows(Table& table, int rowCount)
{
    if (rowCount >= table.rowCount)
        return;
    table.rowCount = rowCount;
    for (TextList& column : table.cells)
        column.resize(rowCount);
    table.shown.resize(rowCount);
}

void GrowColumns(Table& table, int columnCount)
{
    if (columnCount <= table.columnCount)
        return;
    table.columnCount = columnCount;
    table.columnNames.resize(columnCount);
    table.columnFiles.resize(columnCount);
    table.columnWidths.resize(columnCount);
    table.cells.resize(columnCount, TextList(table.rowCount));
}

void MoveRowsIn(Table& table, Table& rows, int atRow)
{
    GrowColumns(table, rows.columnCount);
    const int rowCount = atRow + rows.rowCount;
    const auto moveColumns = [&](int from, int to) {
        for (int column = from; column < to; ++column) {
            TextList& cells = table.cells[column];
            cells.resize(static_cast<std::size_t>(atRow));
            if (column < rows.columnCount) {
                const auto moved = rows.cells[column].begin();
                cells.insert(cells.end(), std::make_move_iterator(moved),
                             std::make_move_iterator(moved + rows.rowCount));
            }
            cells.resize(static_cast<std::size_t>(rowCount));
        }
    };
    // Most of the time goes to memory met for the first time, and the rows of the file's last parts are
    // moved again at every join before them: the columns are shared among up to eight threads.
    constexpr long long kWorthAThread = 1 << 16;
    constexpr int kMostThreads = 8;
    const long long cells = static_cast<long long>(rows.rowCount) * rows.columnCount;
    const int threads = static_cast<int>(
        std::clamp<long long>(cells / kWorthAThread, 1, std::clamp(table.columnCount, 1, kMostThreads)));
    std::vector<std::future<void>> others;
    for (int thread = 1; thread < threads; ++thread)
        others.push_back(std::async(std::launch::async, moveColumns, table.columnCount * thread / threads,
                                    table.columnCount * (thread + 1) / threads));
    moveColumns(0, table.columnCount / threads);
    for (std::future<void>& other : others)
        other.get();
    table.rowCount = rowCount;
    table.shown.resize(static_cast<std::size_t>(rowCount), false);
}

void ShowAllRows(Table& table)
{
    table.shown.assign(table.rowCount, true);
}

void GiveRows(const Table& table, const TableRows& rows)
{
    rows.columns(table);
    for (int row = 0; row < table.rowCount; ++row)
        rows.row(table, row);
}

} // namespace tabulari
