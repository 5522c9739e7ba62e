// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/table.h"

#include <future>
#include <iterator>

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
    // Widening comes before any cells move: it may reallocate table.cells, while moveColumns holds
    // references into it, on two threads for a large table.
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
            // Pads the columns that `rows` lacks. With atRow 5 and 2 incoming rows, a shared
            // column already has 7 cells here, the others 5.
            cells.resize(static_cast<std::size_t>(rowCount));
        }
    };
    // Most of the time goes to memory met for the first time: half the columns are moved on a second thread.
    constexpr long long kWorthASecondThread = 1 << 16;
    // 10000 rows of 8 columns make 80000 cells, over the 65536 limit, so columns 4 to 7 go to the
    // second thread. The product is taken in long long because it could overflow an int. A single
    // column halves to 0 and stays on this thread.
    const int half = static_cast<long long>(rows.rowCount) * rows.columnCount >= kWorthASecondThread
                         ? table.columnCount / 2
                         : 0;
    std::future<void> secondHalf;
    if (half > 0)
        secondHalf = std::async(std::launch::async, moveColumns, half, table.columnCount);
    moveColumns(0, half > 0 ? half : table.columnCount);
    // Waits for the other half and rethrows its exception, if it had one, before the new row count
    // is set.
    if (secondHalf.valid())
        secondHalf.get();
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
