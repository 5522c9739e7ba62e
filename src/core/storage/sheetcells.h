// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The table a worksheet's reader fills, cell by cell as the file places them, within a budget that keeps a
// sheet of far-apart cells from exhausting memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/storage/table.h"
#include "core/storage/tablereading.h"

namespace tabulari {

// The cells a worksheet may fill: 17 x 1 048 576, so that a sheet of 16 columns at the spreadsheet programs'
// full height (1 048 576 rows) fits with room to spare, and one of 17 just fits; a column's own entries
// count 4 cells against it only where it has fewer rows than that. A file
// larger than that is allowed one cell per byte of it. An empty cell takes 32 bytes: about 544 MiB.
// The fuzz targets look for faults, not for the seconds such a sheet takes: they allow far less.
#if defined(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
constexpr long long kSheetCellFloor = 1LL << 16;
#else
constexpr long long kSheetCellFloor = 17LL << 20;
#endif

// Row and column counters move by numbers read from the file; they stop far outside any table.
inline long long Moved(long long counter, long long by)
{
    constexpr long long kFarAway = 1LL << 40;
    return std::clamp(counter + by, -kFarAway, kFarAway);
}

class SheetCells
{
public:
    // `fileBytes` counts the file's lines with one byte for each line end. `extent` measures the file in the
    // units that MakeRoomAhead is given (lines or bytes).
    SheetCells(Table& table, bool append, std::uint64_t fileBytes, std::uint64_t extent);

    long long BaseRow() const { return baseRow_; }
    TableReading& Reading() { return reading_; }

    // A cell that already holds text read before is written over, and counted (overwritten).
    void SetCell(long long column, long long row, Text text);
    // The width of the columns from `first` to `last`.
    void SetColumnWidths(long long first, long long last, const Text& width);
    // Makes room, at a few points of the reading, for the rows still to come; `done` is how far the
    // reading has come in the file.
    void MakeRoomAhead(std::uint64_t done);
    // Whether the reading so far gives the same table as it would with the budget of a file of
    // `fileBytes` bytes: the budget is known before the file has been read through only as far as the
    // file's size tells it.
    bool SameWithBudgetOf(std::uint64_t fileBytes) const;
    // Takes the rows of `later`, a load-mode reading of the rows that follow, as the rows from `firstRow` on,
    // as reading those rows on would have placed them; false, with nothing changed, where it would not. They
    // are moved in, with those of the parts joined to it, by PutJoinedRowsInPlace, each row once; `later`
    // stays till then.
    bool Join(SheetCells& later, long long firstRow);
    // Moves the rows of the parts joined into the table: before the table is looked at as a whole.
    void PutJoinedRowsInPlace();
    // The parts' memory handed back to the system as their rows are moved in: for a program that goes on
    // with the table (MovedColumns::GivenBack).
    void GiveBackPartsMemory() { partsAfterMove_ = MovedColumns::GivenBack; }
    // The table put back as it was before the reading, which another reader is to do again.
    void Abandon() { PutBack(); }
    // What the reading ends with: a refused sheet put back, columns named and given their widths.
    TableReading Finish();

private:
    static long long Budget(long long tableCells, std::uint64_t fileBytes);
    // The most rows that `columns` columns may have within the budget; -1 when none.
    static long long AllowedRows(long long budget, long long columns);
    static bool WithinBudget(long long budget, long long columns, long long rows);
    bool Fits(long long column, long long sheetRow, long long columns, long long rows);
    void PutBack();
    // The table's size with the rows of the parts joined.
    long long JoinedRows() const;
    long long JoinedColumns() const;

    Table& table_;
    bool append_;
    long long baseRow_;
    TextList widthsBefore_;
    long long tableCells_ = 0;
    long long cellBudget_ = 0;
    std::uint64_t extent_;
    std::uint64_t nextGuess_;
    TableReading reading_;
    bool checked_ = false;
    long long allowedFor_ = -1;
    long long allowedRows_ = -1;
    std::vector<RowsToMove> joined_;
    MovedColumns partsAfterMove_ = MovedColumns::Freed;
};

} // namespace tabulari
