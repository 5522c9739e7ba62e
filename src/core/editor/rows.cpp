// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
    // The direction of the copy follows the overlap, so no item is overwritten before it has
    // moved. In a, b, c, d, moving 0 to 2 gives b, c, a, d, and moving 2 to 0 gives c, a, b, d.
    if (from < to)
        std::move(items.begin() + from + 1, items.begin() + to + 1, items.begin() + from);
    else
        std::move_backward(items.begin() + to, items.begin() + from, items.begin() + from + 1);
    items[to] = std::move(moving);
}

// The cells of every column and the shown flag must move together, or a row would be mixed with
// its neighbours.
void MoveRow(Table& table, int from, int to)
{
    for (int column = 0; column < table.columnCount; ++column)
        MoveSlot(table.cells[column], from, to);
    MoveSlot(table.shown, from, to);
}

// Items are moved out of the old list, so `order` must name each index exactly once; an index
// given twice would find an item already moved away.
template <typename T> void Reorder(std::vector<T>& items, const std::vector<int>& order)
{
    std::vector<T> reordered;
    reordered.reserve(items.size());
    for (int from : order)
        reordered.push_back(std::move(items[from]));
    items.swap(reordered);
}

} // namespace

int GridRowToRow(const Table& table, int gridRow)
{
    if (gridRow < 0)
        return -1;
    for (int row = 0; row < table.rowCount; ++row) {
        // `gridRow` counts down on shown rows only, because && skips the decrement for hidden
        // ones. With the flags shown, hidden, shown, grid row 1 leads to row 2.
        if (table.shown[row] && --gridRow < 0)
            return row;
    }
    return -1;
}

// The row is not dropped: it goes to the last place and rowCount stays. The caller then either
// drops it, as TakeRow does, or fills and places it again with PlaceRow.
void RemoveRowAt(Table& table, int row)
{
    if (row >= 0 && row < table.rowCount)
        MoveRow(table, row, table.rowCount - 1);
}

void AddRowSlot(Table& table)
{
    GrowRows(table, table.rowCount + 1);
}

void DropLastRow(Table& table)
{
    if (table.rowCount <= 0)
        return;
    --table.rowCount;
    for (TextList& cells : table.cells)
        cells.resize(table.rowCount);
    table.shown.resize(table.rowCount);
}

// The last row is taken to be the one waiting for its place, so it is left out of the search. The
// answer is the first row with a greater key, which puts the new row after its equals: for the
// keys 1, 3, 3, 5 and the key 3 it is place 3. Without a usable sort column the row stays last; an
// empty table gives -1.
int PlaceOfRow(const Table& table, int sortColumn, const Text& key)
{
    const int last = table.rowCount - 1;
    if (sortColumn < 0 || sortColumn >= table.columnCount || last < 0)
        return last;
    const TextList& keys = table.cells[sortColumn];
    // std::string compares its bytes as unsigned char: the ordinal order.
    const auto greater =
        std::find_if(keys.begin(), keys.begin() + last, [&](const Text& k) { return k > key; });
    return static_cast<int>(greater - keys.begin());
}

// Overwrites the last row, which must therefore be a free slot, such as AddRowSlot or RemoveRowAt
// leaves. The row becomes shown whatever filter is in force.
void PlaceRow(Table& table, int place, const TextList& texts)
{
    const int last = table.rowCount - 1;
    if (place < 0 || place > last)
        return;
    for (int column = 0; column < table.columnCount; ++column)
        table.cells[column][last] = GetLine(texts, column);
    table.shown[last] = true;
    MoveRow(table, last, place);
}

// The row is first moved to the end, so that its texts can be moved out and the slot dropped
// without a gap. A row out of range gives an empty RowCells and changes nothing.
RowCells TakeRow(Table& table, int row)
{
    RowCells taken;
    if (row < 0 || row >= table.rowCount)
        return taken;
    RemoveRowAt(table, row);
    const int last = table.rowCount - 1;
    for (int column = 0; column < table.columnCount; ++column)
        taken.texts.push_back(std::move(table.cells[column][last]));
    taken.shown = table.shown[last];
    DropLastRow(table);
    return taken;
}

// The counterpart of TakeRow: a row taken from an index and put back at the same one restores the
// table. `at` may equal rowCount, which appends.
void PutRow(Table& table, int at, RowCells&& cells)
{
    if (at < 0 || at > table.rowCount)
        return;
    AddRowSlot(table);
    const int last = table.rowCount - 1;
    // Cells may hold fewer or more texts than the table has columns; only those that both have are
    // moved.
    const int given = std::min(table.columnCount, static_cast<int>(cells.texts.size()));
    for (int column = 0; column < given; ++column)
        table.cells[column][last] = std::move(cells.texts[column]);
    table.shown[last] = cells.shown;
    MoveRow(table, last, at);
}

// order[i] names the old row that comes to place i. An order of the wrong length is ignored, but
// its values are not checked and must be a permutation of the row indices.
void ReorderRows(Table& table, const std::vector<int>& order)
{
    if (static_cast<int>(order.size()) != table.rowCount)
        return;
    for (int column = 0; column < table.columnCount; ++column)
        Reorder(table.cells[column], order);
    Reorder(table.shown, order);
}

// Passing the result to ReorderRows undoes a reordering by `order`. For 2, 0, 1 the inverse is 1,
// 2, 0.
std::vector<int> InverseOrder(const std::vector<int>& order)
{
    std::vector<int> inverse(order.size());
    for (std::size_t place = 0; place < order.size(); ++place)
        inverse[order[place]] = static_cast<int>(place);
    return inverse;
}

void AddColumn(Table& table, const Text& name, const Text& file, const Text& width)
{
    // Entries past columnCount may linger from earlier reads; they are not part of the table.
    table.columnNames.resize(table.columnCount);
    table.columnFiles.resize(table.columnCount);
    table.columnWidths.resize(table.columnCount);
    // Cut back before growing, so that texts left over from an earlier read cannot turn up in the
    // new column; unlike the name, file and width, the cells are not written below.
    table.cells.resize(table.columnCount);
    GrowColumns(table, table.columnCount + 1);
    const int column = table.columnCount - 1;
    table.columnNames[column] = name;
    table.columnFiles[column] = file;
    table.columnWidths[column] = width;
}

void DeleteColumn(Table& table, int column)
{
    if (column < 0 || column >= table.columnCount)
        return;
    for (TextList* list : {&table.columnNames, &table.columnFiles, &table.columnWidths}) {
        // These lists may be shorter than the table has columns, so each is tested on its own;
        // `cells` must have an entry for every column.
        if (column < static_cast<int>(list->size()))
            list->erase(list->begin() + column);
    }
    table.cells.erase(table.cells.begin() + column);
    --table.columnCount;
    // Rows cannot exist without columns, so deleting the last column empties the table altogether.
    if (table.columnCount <= 0) {
        table.rowCount = 0;
        table.cells.clear();
        table.shown.clear();
    }
}

} // namespace tabulari
