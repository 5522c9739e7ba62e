// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/editor/tablechange.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>

namespace tabulari {
namespace {

// Builds, reverses and measures one change of the table. A change holds one of five kinds of
// record, and Reverse picks the helper by the record's type. The helpers move texts between table
// and record instead of copying them, so the same call turns the table back and, called again,
// forward. Rows and columns are known by position alone, so a change may be reversed only while
// the table is as the change, or its last reversal, left it.
std::size_t TextBytes(const TextList& texts)
{
    std::size_t bytes = 0;
    for (const Text& text : texts)
        bytes += text.size();
    return bytes;
}

std::size_t HeadBytes(const ColumnHeads& heads)
{
    return TextBytes(heads.names) + TextBytes(heads.files) + TextBytes(heads.widths);
}

// The lists past the columns that count may hold what earlier reads left: not part of the table.
void TrimHeads(Table& table)
{
    // Brings the four lists to one length, so that an insertion at columnCount, the place after
    // the last column, is within each of them.
    table.columnNames.resize(table.columnCount);
    table.columnFiles.resize(table.columnCount);
    table.columnWidths.resize(table.columnCount);
    table.cells.resize(table.columnCount);
}

// Gives the table `heads` and `heads` the table's; columns that come are empty, columns that go are dropped.
void SwapHeads(Table& table, ColumnHeads& heads)
{
    std::swap(table.columnCount, heads.count);
    std::swap(table.columnNames, heads.names);
    std::swap(table.columnFiles, heads.files);
    std::swap(table.columnWidths, heads.widths);
    // The heads taken over may hold fewer entries than their count; padding lets each list be
    // indexed by any column below columnCount.
    for (TextList* list : {&table.columnNames, &table.columnFiles, &table.columnWidths}) {
        if (static_cast<int>(list->size()) < table.columnCount)
            list->resize(table.columnCount);
    }
    // New columns get rowCount empty cells, so rowCount must already match the lengths of the
    // columns that stay.
    table.cells.resize(table.columnCount, TextList(table.rowCount));
}

} // namespace

ColumnHeads HeadsOf(const Table& table)
{
    // Copies the lists, so the result stays as it was while a command goes on to change the
    // columns.
    return {table.columnCount, table.columnNames, table.columnFiles, table.columnWidths};
}

TableChange TableChange::DeleteRow(Table& table, int row)
{
    // The row is already out, so the next reversal has nothing to take (-1) and puts the cells in
    // at `row`.
    return {ChangeKind::DeleteRow, RowMove{-1, row, TakeRow(table, row)}};
}

TableChange TableChange::DeleteColumn(Table& table, int column, bool fileDeleted)
{
    // A new move counts its column as present, which makes the reversal below take it out. A
    // column outside the table leaves both table and move as they were.
    ColumnMove move;
    move.at = column;
    move.fileDeleted = fileDeleted;
    // Taking the column out leaves the change holding it, as a column to put back.
    ReverseColumn(table, move);
    return {ChangeKind::DeleteColumn, std::move(move)};
}

TableChange TableChange::RowAdded(int at)
{
    return {ChangeKind::AddRow, RowMove{at, -1, {}}};
}

TableChange TableChange::RowChanged(int removedAt, RowCells removed, int placedAt)
{
    // If row 2 was changed and went to 5, takeAt is 5 and putAt is 2: reversing takes row 5 out,
    // then puts the old cells in at 2.
    return {ChangeKind::ChangeRow, RowMove{placedAt, removedAt, std::move(removed)}};
}

TableChange TableChange::ColumnAdded(const Table& table, bool fileMade)
{
    ColumnMove move;
    move.at = table.columnCount - 1;
    move.fileMade = fileMade;
    return {ChangeKind::AddColumn, std::move(move)};
}

TableChange TableChange::ColumnChanged(ColumnHeads before)
{
    return {ChangeKind::ChangeColumn, HeadsSwap{std::move(before)}};
}

TableChange TableChange::RowsSorted(std::vector<int> order, Text sortColumnBefore)
{
    return {ChangeKind::Sort, Order{std::move(order), std::move(sortColumnBefore)}};
}

TableChange TableChange::RowsImported(int firstRow, ColumnHeads before)
{
    AppendedRows rows;
    rows.firstRow = firstRow;
    rows.other = std::move(before);
    return {ChangeKind::Import, std::move(rows)};
}

bool TableChange::ReordersRows() const
{
    const auto* order = std::get_if<Order>(&held_);
    return order != nullptr && !order->order.empty();
}

const Text& TableChange::DeletedFile() const
{
    // Static, because a reference is returned and must outlive the call.
    static const Text none;
    const auto* column = std::get_if<ColumnMove>(&held_);
    if (kind_ != ChangeKind::DeleteColumn || column == nullptr || !column->fileDeleted)
        return none;
    // While the column is out of the table, the change holds its file's name.
    return column->present ? none : column->file;
}

const Text& TableChange::UnmadeFile() const
{
    static const Text none;
    const auto* column = std::get_if<ColumnMove>(&held_);
    if (kind_ != ChangeKind::AddColumn || column == nullptr || !column->fileMade || column->present)
        return none;
    return column->file;
}

void TableChange::Reverse(Table& table, Text& sortColumn)
{
    std::visit(
        [&](auto& held) {
            using Kind = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Kind, RowMove>)
                ReverseRows(table, held);
            else if constexpr (std::is_same_v<Kind, ColumnMove>)
                ReverseColumn(table, held);
            else if constexpr (std::is_same_v<Kind, HeadsSwap>)
                SwapHeads(table, held.other);
            else if constexpr (std::is_same_v<Kind, Order>)
                ReverseOrder(table, held, sortColumn);
            else
                ReverseAppended(table, held);
        },
        held_);
    // Flipped last: ReverseOrder and ReverseAppended read it to learn which way to go, while row
    // and column moves keep their own direction.
    applied_ = !applied_;
}

void TableChange::ReverseRows(Table& table, RowMove& move)
{
    RowCells taken;
    // Taking comes first, because putAt counts the rows with the taken one gone.
    if (move.takeAt >= 0)
        taken = TakeRow(table, move.takeAt);
    if (move.putAt >= 0)
        PutRow(table, move.putAt, std::move(move.absent));
    move.absent = std::move(taken);
    // What was put in is what the next call takes out, so 5 and 2 become 2 and 5.
    std::swap(move.takeAt, move.putAt);
}

void TableChange::ReverseColumn(Table& table, ColumnMove& move)
{
    TrimHeads(table);
    if (move.present) {
        if (move.at < 0 || move.at >= table.columnCount)
            return;
        const auto at = static_cast<std::ptrdiff_t>(move.at);
        move.name = std::move(table.columnNames[at]);
        move.file = std::move(table.columnFiles[at]);
        move.width = std::move(table.columnWidths[at]);
        move.cells = std::move(table.cells[at]);
        for (TextList* list : {&table.columnNames, &table.columnFiles, &table.columnWidths})
            list->erase(list->begin() + at);
        table.cells.erase(table.cells.begin() + at);
        // The rows go with the only column.
        if (--table.columnCount == 0) {
            // The flags belong to the rows, so they are kept here only when the rows go too;
            // otherwise the table still has them.
            move.shown = std::move(table.shown);
            table.shown.clear();
            table.rowCount = 0;
        }
    } else {
        // Here `at` may equal columnCount, which puts the column back as the last one.
        if (move.at < 0 || move.at > table.columnCount)
            return;
        // A table without columns has no rows either, so the row count comes from the held cells:
        // three cells bring back three rows.
        if (table.columnCount == 0) {
            table.rowCount = static_cast<int>(move.cells.size());
            table.shown = std::move(move.shown);
            table.shown.resize(table.rowCount, true);
            move.shown.clear();
        }
        move.cells.resize(table.rowCount);
        const auto at = static_cast<std::ptrdiff_t>(move.at);
        table.columnNames.insert(table.columnNames.begin() + at, std::move(move.name));
        table.columnFiles.insert(table.columnFiles.begin() + at, std::move(move.file));
        table.columnWidths.insert(table.columnWidths.begin() + at, std::move(move.width));
        table.cells.insert(table.cells.begin() + at, std::move(move.cells));
        move.cells.clear();
        ++table.columnCount;
    }
    move.present = !move.present;
}

void TableChange::ReverseOrder(Table& table, Order& order, Text& sortColumn)
{
    // The order is stored as the sort made it. For {2, 0, 1} the inverse is {1, 2, 0}, used while
    // the sort is applied.
    if (!order.order.empty())
        ReorderRows(table, applied_ ? InverseOrder(order.order) : order.order);
    // Swapped even when no row moved, since the sort may have changed only the sort column.
    std::swap(sortColumn, order.otherSortColumn);
}

void TableChange::ReverseAppended(Table& table, AppendedRows& rows) const
{
    if (applied_) {
        const int first = std::min(rows.firstRow, table.rowCount);
        // Taken for all the columns the import left, before SwapHeads drops those it added.
        rows.absent.assign(table.columnCount, {});
        for (int column = 0; column < table.columnCount; ++column) {
            TextList& cells = table.cells[column];
            rows.absent[column].assign(std::make_move_iterator(cells.begin() + first),
                                       std::make_move_iterator(cells.end()));
        }
        rows.absentShown.assign(table.shown.begin() + first, table.shown.end());
        // Shrinking comes before the heads are swapped, so that a column SwapHeads adds gets the
        // smaller number of cells.
        ShrinkRows(table, first);
        SwapHeads(table, rows.other);
        return;
    }
    // The heads go first, so that the import's columns exist again before their cells are
    // appended.
    SwapHeads(table, rows.other);
    const int count = static_cast<int>(rows.absentShown.size());
    for (int column = 0; column < table.columnCount; ++column) {
        TextList& cells = table.cells[column];
        if (column < static_cast<int>(rows.absent.size())) {
            TextList& absent = rows.absent[column];
            cells.insert(cells.end(), std::make_move_iterator(absent.begin()),
                         std::make_move_iterator(absent.end()));
        }
        // rowCount is still the old count: with 10 rows and 3 coming back, each column ends at 13,
        // and one without held cells is filled with empty ones.
        cells.resize(static_cast<std::size_t>(table.rowCount) + count);
    }
    table.shown.insert(table.shown.end(), rows.absentShown.begin(), rows.absentShown.end());
    table.rowCount += count;
    rows.absent.clear();
    rows.absentShown.clear();
}

std::size_t TableChange::HeldBytes() const
{
    // Counts text lengths, flags and order entries, not the records themselves, so an added row
    // that is still in the table costs 0.
    return std::visit(
        [](const auto& held) -> std::size_t {
            using Kind = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Kind, RowMove>)
                return TextBytes(held.absent.texts);
            else if constexpr (std::is_same_v<Kind, ColumnMove>)
                return held.name.size() + held.file.size() + held.width.size() + TextBytes(held.cells) +
                       held.shown.size();
            else if constexpr (std::is_same_v<Kind, HeadsSwap>)
                return HeadBytes(held.other);
            else if constexpr (std::is_same_v<Kind, Order>)
                return held.order.size() * sizeof(int) + held.otherSortColumn.size();
            else {
                std::size_t bytes = HeadBytes(held.other) + held.absentShown.size();
                for (const TextList& cells : held.absent)
                    bytes += TextBytes(cells);
                return bytes;
            }
        },
        held_);
}

} // namespace tabulari
