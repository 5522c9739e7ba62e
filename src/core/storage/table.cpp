#include "storage/table.h"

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
