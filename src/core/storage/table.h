// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one table in memory: named columns and rows of text cells.
#pragma once

#include <functional>
#include <vector>

#include "core/text/textlist.h"

namespace tabulari {

struct Table {
    int columnCount = 0;
    int rowCount = 0;
    // One entry per column; only the first columnCount entries count.
    TextList columnNames;
    TextList columnFiles;
    // Pixels as text, exactly as read; NumberOf turns it into a number where one is needed.
    TextList columnWidths;
    // Column-major: cells[c][r]. Every column holds exactly rowCount cells.
    std::vector<TextList> cells;
    // Rows that pass the current filter; view state only, never stored.
    std::vector<char> shown;
};

// A table given row by row as it is read: its columns first, then each row at once, so that a large file
// need not be held whole to be printed or searched.
struct TableRows {
    // The table's columns (names, files, widths), before any row.
    std::function<void(const Table& table)> columns;
    // Row `row` of `table`, in table.cells[c][row]; the cells may change once the call returns.
    std::function<void(const Table& table, int row)> row;
};

// Gives a table in memory to `rows`, as a reader gives a table it reads.
void GiveRows(const Table& table, const TableRows& rows);

// Empties the table: no columns, no rows.
void ClearTable(Table& table);
// Adds empty cells until every column (and shown) holds `rowCount` entries; never shrinks.
void GrowRows(Table& table, int rowCount);
// Drops the rows from `rowCount` on; never grows.
void ShrinkRows(Table& table, int rowCount);
// Adds empty columns (name, file, width and cells) until there are `columnCount`; never shrinks.
void GrowColumns(Table& table, int columnCount);
// Moves the cells of `rows` in as the rows from `atRow` on, with empty rows before them from the table's last
// row on; `atRow` is not less than the table's row count. The cells of `rows` are left empty.
void MoveRowsIn(Table& table, Table& rows, int atRow);
// Rows to move in, and the row they go in from.
struct RowsToMove {
    Table* rows;
    int atRow;
};
// What becomes of the moved tables' columns once moved.
enum class MovedColumns {
    Kept,
    // Freed at once, so that the rows are not held twice meanwhile: those tables are then only to be let go.
    Freed,
    // Freed and handed back to the system at once (GiveBackFreedMemory), for a program that goes on: they
    // were made on other threads, whose heaps the table's next column cannot take them from. The columns
    // are then moved one after the other. Costs a fifth more processor time.
    GivenBack,
};
// MoveRowsIn for several tables' rows at once, each column moved once: `moved` in order of their rows, each
// from no earlier a row than the end of those before it.
void MoveRowsIn(Table& table, const std::vector<RowsToMove>& moved, MovedColumns after = MovedColumns::Kept);
// Every row shown: the state after every read.
void ShowAllRows(Table& table);

} // namespace tabulari
