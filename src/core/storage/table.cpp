#include "core/storage/table.h"

#include <future>
#include <iterator>

namespace tabulari {

void ClearTable(Table& table)
{
    table = Table{};
}

void GrowRows(Table& table, int rowCount)
{
    if (rowCount <= table.RowCount)
        return;
    table.RowCount = rowCount;
    for (TextList& column : table.Cells)
        column.resize(rowCount);
    table.Shown.resize(rowCount, false);
}

void ShrinkRows(Table& table, int rowCount)
{
    if (rowCount >= table.RowCount)
        return;
    table.RowCount = rowCount;
    for (TextList& column : table.Cells)
        column.resize(rowCount);
    table.Shown.resize(rowCount);
}

void GrowColumns(Table& table, int columnCount)
{
    if (columnCount <= table.ColumnCount)
        return;
    table.ColumnCount = columnCount;
    table.ColumnNames.resize(columnCount);
    table.ColumnFiles.resize(columnCount);
    table.ColumnWidths.resize(columnCount);
    table.Cells.resize(columnCount, TextList(table.RowCount));
}

void MoveRowsIn(Table& table, Table& rows, int atRow)
{
    GrowColumns(table, rows.ColumnCount);
    const int rowCount = atRow + rows.RowCount;
    const auto moveColumns = [&](int from, int to) {
        for (int column = from; column < to; ++column) {
            TextList& cells = table.Cells[column];
            cells.resize(static_cast<std::size_t>(atRow));
            if (column < rows.ColumnCount) {
                const auto moved = rows.Cells[column].begin();
                cells.insert(cells.end(), std::make_move_iterator(moved),
                             std::make_move_iterator(moved + rows.RowCount));
            }
            cells.resize(static_cast<std::size_t>(rowCount));
        }
    };
    // Most of the time goes to memory met for the first time: half the columns are moved on a second thread.
    constexpr long long kWorthASecondThread = 1 << 16;
    const int half = static_cast<long long>(rows.RowCount) * rows.ColumnCount >= kWorthASecondThread
                         ? table.ColumnCount / 2
                         : 0;
    std::future<void> secondHalf;
    if (half > 0)
        secondHalf = std::async(std::launch::async, moveColumns, half, table.ColumnCount);
    moveColumns(0, half > 0 ? half : table.ColumnCount);
    if (secondHalf.valid())
        secondHalf.get();
    table.RowCount = rowCount;
    table.Shown.resize(static_cast<std::size_t>(rowCount), false);
}

void ShowAllRows(Table& table)
{
    table.Shown.assign(table.RowCount, true);
}

void GiveRows(const Table& table, const TableRows& rows)
{
    rows.columns(table);
    for (int row = 0; row < table.RowCount; ++row)
        rows.row(table, row);
}

} // namespace tabulari
