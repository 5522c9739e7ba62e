// Checks on a table that any reading must leave sound, and the comparison used by the round trips.
#pragma once

#include "core/storage/table.h"
#include "fuzz/fuzzinput.h"

namespace tabulari::fuzz {

inline void CheckTableShape(const Table& table)
{
    FUZZ_CHECK(table.ColumnCount >= 0 && table.RowCount >= 0);
    const auto columns = static_cast<std::size_t>(table.ColumnCount);
    FUZZ_CHECK(table.ColumnNames.size() >= columns && table.ColumnFiles.size() >= columns);
    FUZZ_CHECK(table.ColumnWidths.size() >= columns && table.Cells.size() >= columns);
    for (std::size_t column = 0; column < columns; ++column)
        FUZZ_CHECK(table.Cells[column].size() == static_cast<std::size_t>(table.RowCount));
    FUZZ_CHECK(table.Shown.size() == static_cast<std::size_t>(table.RowCount));
    for (const char shown : table.Shown)
        FUZZ_CHECK(shown);
}

// Columns (names, files and widths as asked) and cells are the same.
inline bool SameTable(const Table& a, const Table& b, bool compareFiles)
{
    if (a.ColumnCount != b.ColumnCount || a.RowCount != b.RowCount)
        return false;
    for (int column = 0; column < a.ColumnCount; ++column) {
        if (a.ColumnNames[column] != b.ColumnNames[column] ||
            a.ColumnWidths[column] != b.ColumnWidths[column] ||
            (compareFiles && a.ColumnFiles[column] != b.ColumnFiles[column]) ||
            a.Cells[column] != b.Cells[column])
            return false;
    }
    return true;
}

} // namespace tabulari::fuzz
