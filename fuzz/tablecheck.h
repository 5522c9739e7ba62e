// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks on a table that any reading must leave sound, and the comparison used by the round trips.
#pragma once

#include "core/storage/table.h"
#include "fuzz/fuzzinput.h"

namespace tabulari::fuzz {

inline void CheckTableShape(const Table& table)
{
    FUZZ_CHECK(table.columnCount >= 0 && table.rowCount >= 0);
    const auto columns = static_cast<std::size_t>(table.columnCount);
    FUZZ_CHECK(table.columnNames.size() >= columns && table.columnFiles.size() >= columns);
    FUZZ_CHECK(table.columnWidths.size() >= columns && table.cells.size() >= columns);
    for (std::size_t column = 0; column < columns; ++column)
        FUZZ_CHECK(table.cells[column].size() == static_cast<std::size_t>(table.rowCount));
    FUZZ_CHECK(table.shown.size() == static_cast<std::size_t>(table.rowCount));
    for (const char shown : table.shown)
        FUZZ_CHECK(shown);
}

// Columns (names, files and widths as asked) and cells are the same.
inline bool SameTable(const Table& a, const Table& b, bool compareFiles)
{
    if (a.columnCount != b.columnCount || a.rowCount != b.rowCount)
        return false;
    for (int column = 0; column < a.columnCount; ++column) {
        if (a.columnNames[column] != b.columnNames[column] ||
            a.columnWidths[column] != b.columnWidths[column] ||
            (compareFiles && a.columnFiles[column] != b.columnFiles[column]) ||
            a.cells[column] != b.cells[column])
            return false;
    }
    return true;
}

} // namespace tabulari::fuzz
