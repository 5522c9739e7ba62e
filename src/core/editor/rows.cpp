#include "core/editor/rows.h"

#include <algorithm>

namespace tabulari {

namespace {

// Moves one item to another place, the items between shifting by one. One move per item: a rotation by
// swaps costs three times as much on a million cells.
template <typename T> void MoveSlot(std::vector<T>& items, int from, int to)
{
    if (from == to)
        return;
    T moving = std::move(items[from]);
    if (from < to)
        std::move(items.begin() + from + 1, items.begin() + to + 1, items.begin() + from);
    else
        std::move_backward(items.begin() + to, items.begin() + from, items.begin() + from + 1);
    items[to] = std::move(moving);
}

void MoveRow(Table& table, int from, int to)
{
    for (int column = 0; column < table.ColumnCount; ++column)
        MoveSlot(table.Cells[column], from, to);
    MoveSlot(table.Shown, from, to);
}

} // namespace

int GridRowToRow(const Table& table, int gridRow)
{
    if (gridRow < 0)
        return -1;
    for (int row = 0; row < table.RowCount; ++row) {
        if (table.Shown[row] && --gridRow < 0)
            return row;
    }
    return -1;
}

void RemoveRowAt(Table& table, int row)
{
    if (row >= 0 && row < table.RowCount)
        MoveRow(table, row, table.RowCount - 1);
}

void AddRowSlot(Table& table)
{
    GrowRows(table, table.RowCount + 1);
}

void DropLastRow(Table& table)
{
    if (table.RowCount <= 0)
        return;
    --table.RowCount;
    for (TextList& cells : table.Cells)
        cells.resize(table.RowCount);
    table.Shown.resize(table.RowCount);
}

int PlaceOfRow(const Table& table, int sortColumn, const Text& key)
{
    const int last = table.RowCount - 1;
    if (sortColumn < 0 || sortColumn >= table.ColumnCount || last < 0)
        return last;
    const TextList& keys = table.Cells[sortColumn];
    // std::string compares its bytes as unsigned char: the ordinal order.
    const auto greater =
        std::find_if(keys.begin(), keys.begin() + last, [&](const Text& k) { return k > key; });
    return static_cast<int>(greater - keys.begin());
}

void PlaceRow(Table& table, int place, const TextList& texts)
{
    const int last = table.RowCount - 1;
    if (place < 0 || place > last)
        return;
    for (int column = 0; column < table.ColumnCount; ++column)
        table.Cells[column][last] = GetLine(texts, column);
    table.Shown[last] = true;
    MoveRow(table, last, place);
}

void AddColumn(Table& table, const Text& name, const Text& file, const Text& width)
{
    // Entries past ColumnCount may linger from earlier reads; they are not part of the table.
    table.ColumnNames.resize(table.ColumnCount);
    table.ColumnFiles.resize(table.ColumnCount);
    table.ColumnWidths.resize(table.ColumnCount);
    table.Cells.resize(table.ColumnCount);
    GrowColumns(table, table.ColumnCount + 1);
    const int column = table.ColumnCount - 1;
    table.ColumnNames[column] = name;
    table.ColumnFiles[column] = file;
    table.ColumnWidths[column] = width;
}

void DeleteColumn(Table& table, int column)
{
    if (column < 0 || column >= table.ColumnCount)
        return;
    for (TextList* list : {&table.ColumnNames, &table.ColumnFiles, &table.ColumnWidths}) {
        if (column < static_cast<int>(list->size()))
            list->erase(list->begin() + column);
    }
    table.Cells.erase(table.Cells.begin() + column);
    --table.ColumnCount;
    if (table.ColumnCount <= 0) {
        table.RowCount = 0;
        table.Cells.clear();
        table.Shown.clear();
    }
}

} // namespace tabulari
