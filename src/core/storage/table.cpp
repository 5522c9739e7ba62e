// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/table.h"

#include <algorithm>
#include <future>
#include <iterator>
#include <vector>

#include "core/storage/largepages.h"

namespace tabulari {

// Resizes the table's parallel lists together with its two counts, so that an index valid for one
// list is valid for the others. Rows and columns can grow in either order, since each side sizes
// its new cells by the other's count. MoveRowsIn widens the table first, then fills it column by
// column, and GiveRows hands the result out through callbacks.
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
    // Added rows start hidden and stay so until ShowAllRows runs.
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
    MoveRowsIn(table, {{&rows, atRow}});
}

void MoveRowsIn(Table& table, const std::vector<RowsToMove>& moved, MovedColumns after)
{
    if (moved.empty())
        return;
    long long cells = 0;
    for (const RowsToMove& part : moved) {
        GrowColumns(table, part.rows->columnCount);
        cells += static_cast<long long>(part.rows->rowCount) * part.rows->columnCount;
    }
    const int rowCount = moved.back().atRow + moved.back().rows->rowCount;
    const auto moveColumns = [&](int from, int to) {
        for (int column = from; column < to; ++column) {
            TextList& columnCells = table.cells[column];
            columnCells.reserve(static_cast<std::size_t>(rowCount));
            for (const RowsToMove& part : moved) {
                columnCells.resize(static_cast<std::size_t>(part.atRow));
                if (column < part.rows->columnCount) {
                    TextList& rows = part.rows->cells[column];
                    columnCells.insert(columnCells.end(), std::make_move_iterator(rows.begin()),
                                       std::make_move_iterator(rows.begin() + part.rows->rowCount));
                    if (after != MovedColumns::Kept)
                        TextList().swap(rows);
                    if (after == MovedColumns::GivenBack)
                        GiveBackFreedMemory();
                }
            }
            columnCells.resize(static_cast<std::size_t>(rowCount));
        }
    };
    // Most of the time goes to memory met for the first time: the columns are shared among up to eight
    // threads.
    constexpr long long kWorthAThread = 1 << 16;
    constexpr int kMostThreads = 8;
    // Memory handed back as it goes is handed back a column at a time: columns moved side by side would
    // each hold their old and their new room at once.
    const int threads = after == MovedColumns::GivenBack
                            ? 1
                            : static_cast<int>(std::clamp<long long>(
                                  cells / kWorthAThread, 1, std::clamp(table.columnCount, 1, kMostThreads)));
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
    // Called even when there are no rows; an empty callback would throw std::bad_function_call.
    rows.columns(table);
    for (int row = 0; row < table.rowCount; ++row)
        rows.row(table, row);
}

} // namespace tabulari
