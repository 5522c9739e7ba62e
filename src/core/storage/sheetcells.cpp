// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/sheetcells.h"

#include <algorithm>
#include <cstdint>

#include "core/storage/largepages.h"

namespace tabulari {

namespace {

// Spare room is given back only where it is a good part of a column.
void TrimRoom(TextList& cells)
{
    if (cells.capacity() - cells.size() > cells.size() / 8)
        cells.shrink_to_fit();
}

} // namespace

SheetCells::SheetCells(Table& table, bool append, std::uint64_t fileBytes, std::uint64_t extent)
    : table_(table), append_(append), baseRow_(table.rowCount), widthsBefore_(table.columnWidths),
      extent_(extent), nextGuess_(std::max<std::uint64_t>(1, extent / 64))
{
    tableCells_ = static_cast<long long>(table.columnCount) * table.rowCount;
    cellBudget_ = Budget(tableCells_, fileBytes);
}

// A dense table of empty cells can be far larger than the file that places one cell far away; beyond this
// budget the sheet is refused whole instead of exhausting memory.
long long SheetCells::Budget(long long tableCells, std::uint64_t fileBytes)
{
    return std::max(tableCells + static_cast<long long>(fileBytes), kSheetCellFloor);
}

long long SheetCells::AllowedRows(long long budget, long long columns)
{
    // A column costs its name, file and width even without rows: a Column far away is a placement too.
    constexpr long long kColumnCost = 4;
    if (columns > INT32_MAX || columns * kColumnCost > budget)
        return -1;
    // The budget is of cells: a sheet of exactly as many is read.
    return std::min<long long>(INT32_MAX, budget / std::max(columns, 1LL));
}

bool SheetCells::WithinBudget(long long budget, long long columns, long long rows)
{
    return rows <= AllowedRows(budget, columns);
}

// Every size the table was checked at is within its final one, and the check only grows harder with the
// size: the final size alone tells whether a smaller budget would have refused the sheet. A larger one
// could have let a refused sheet through, which only reading it again can tell.
bool SheetCells::SameWithBudgetOf(std::uint64_t fileBytes) const
{
    const long long budget = Budget(tableCells_, fileBytes);
    if (budget == cellBudget_ || !checked_)
        return true;
    if (reading_.tooLarge)
        return budget < cellBudget_;
    return WithinBudget(budget, table_.columnCount, table_.rowCount);
}

// Whether the table may grow to this size. Once it may not, the sheet is refused, and the rest of it is
// only measured, so that the refusal can name its whole size.
bool SheetCells::Fits(long long column, long long sheetRow, long long columns, long long rows)
{
    reading_.columns = std::max(reading_.columns, column + 1);
    reading_.rows = std::max(reading_.rows, sheetRow + 1);
    checked_ = true;
    // The rows the budget allows change only with the columns: worked out once for each width, not with a
    // division for every cell.
    if (columns != allowedFor_) {
        allowedFor_ = columns;
        allowedRows_ = AllowedRows(cellBudget_, columns);
    }
    reading_.tooLarge = reading_.tooLarge || rows > allowedRows_;
    return !reading_.tooLarge;
}

void SheetCells::SetCell(long long column, long long row, Text text)
{
    const long long columns =
        append_ ? table_.columnCount : std::max<long long>(table_.columnCount, column + 1);
    const long long rows = std::max<long long>(table_.rowCount, row + 1);
    if (!Fits(column, row - baseRow_, columns, rows))
        return;
    GrowColumns(table_, static_cast<int>(columns));
    GrowRows(table_, static_cast<int>(rows));
    // A row before the sheet's first is none of the sheet's: the table's own rows stay.
    if (column >= 0 && column < table_.columnCount && row >= baseRow_ && row < table_.rowCount) {
        Text& cell = table_.cells[column][row];
        reading_.overwritten += cell.empty() ? 0 : 1;
        cell = std::move(text);
    }
}

void SheetCells::SetColumnWidths(long long first, long long last, const Text& width)
{
    if (!append_) {
        const long long columns = std::max<long long>(table_.columnCount, last + 1);
        if (!Fits(last, -1, columns, table_.rowCount))
            return;
        GrowColumns(table_, static_cast<int>(columns));
    } else if (reading_.tooLarge) {
        return;
    }
    const long long end = std::min<long long>(last, table_.columnCount - 1);
    for (long long column = std::max(first, 0LL); column <= end; ++column)
        table_.columnWidths[column] = width;
}

// Cells come a row at a time. Growing every column by doubling moved them again and again and then
// once more to give back the spare room: a third of reading a large sheet. So at the first row past
// each of a few points in the file the rows to come are guessed from the part of the file the rows so far
// took, and room is made for them once.
void SheetCells::MakeRoomAhead(std::uint64_t done)
{
    if (done < nextGuess_)
        return;
    nextGuess_ = done * 2;
    const long long rowsRead = table_.rowCount - baseRow_;
    if (rowsRead <= 0 || table_.columnCount == 0)
        return;
    const long double perUnit = static_cast<long double>(rowsRead) / static_cast<long double>(done);
    const long double guess = perUnit * static_cast<long double>(extent_) * 1.05L + 16;
    const long long budgetRows = cellBudget_ / table_.columnCount;
    const long long room =
        std::min<long long>({static_cast<long long>(guess), budgetRows, static_cast<long long>(INT32_MAX)});
    const auto capacity = static_cast<std::size_t>(baseRow_ + room);
    for (TextList& cells : table_.cells) {
        cells.reserve(capacity);
        AdviseLargePages(cells.data() + cells.size(), (cells.capacity() - cells.size()) * sizeof(Text));
    }
    table_.shown.reserve(capacity);
}

// Sizes are only checked and only grow: the joined table's size within the budget tells that no cell of
// either part was refused. Rows already past `firstRow` (a row placed back by its index) would be
// written over by cells and left empty by the others, so such a reading is not joined.
bool SheetCells::Join(SheetCells& later, long long firstRow)
{
    if (append_ || later.append_ || reading_.tooLarge || later.reading_.tooLarge || !joined_.empty() ||
        table_.rowCount > firstRow)
        return false;
    if (later.checked_) {
        const long long columns = std::max<long long>(table_.columnCount, later.JoinedColumns());
        const long long rows = Moved(firstRow, later.JoinedRows());
        if (!WithinBudget(cellBudget_, columns, rows))
            return false;
        // Within the budget, every row number fits an int.
        const int at = static_cast<int>(firstRow);
        joined_.push_back({&later.table_, at});
        for (const RowsToMove& further : later.joined_)
            joined_.push_back({further.rows, at + further.atRow});
        later.joined_.clear();
        reading_.columns = std::max(reading_.columns, later.reading_.columns);
        reading_.rows = std::max(reading_.rows, Moved(firstRow, later.reading_.rows));
        checked_ = true;
    }
    reading_.replaced += later.reading_.replaced;
    reading_.formulas += later.reading_.formulas;
    reading_.merges += later.reading_.merges;
    reading_.numberFormats += later.reading_.numberFormats;
    reading_.lineBreaks += later.reading_.lineBreaks;
    reading_.overwritten += later.reading_.overwritten;
    return true;
}

long long SheetCells::JoinedRows() const
{
    return joined_.empty() ? table_.rowCount : joined_.back().atRow + joined_.back().rows->rowCount;
}

long long SheetCells::JoinedColumns() const
{
    long long columns = table_.columnCount;
    for (const RowsToMove& rows : joined_)
        columns = std::max<long long>(columns, rows.rows->columnCount);
    return columns;
}

void SheetCells::PutJoinedRowsInPlace()
{
    MoveRowsIn(table_, joined_, partsAfterMove_);
    joined_.clear();
}

// A refused sheet leaves the table as it was: empty in load mode, its own rows and widths in append mode.
void SheetCells::PutBack()
{
    joined_.clear();
    if (!append_) {
        ClearTable(table_);
        return;
    }
    for (TextList& cells : table_.cells)
        cells.resize(static_cast<std::size_t>(baseRow_));
    table_.shown.resize(static_cast<std::size_t>(baseRow_));
    table_.rowCount = static_cast<int>(baseRow_);
    table_.columnWidths = widthsBefore_;
}

// The format keeps no column names: every column is "#" and its number, and a width is "48" by default.
TableReading SheetCells::Finish()
{
    PutJoinedRowsInPlace();
    if (reading_.tooLarge)
        PutBack();
    // Rows came one at a time; the room the columns grew by beyond them goes.
    for (TextList& cells : table_.cells)
        TrimRoom(cells);
    for (int column = 0; column < table_.columnCount; ++column) {
        table_.columnNames[column] = "#" + std::to_string(column + 1);
        if (table_.columnWidths[column].empty())
            table_.columnWidths[column] = "48";
    }
    return reading_;
}

} // namespace tabulari
