// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Row and column changes on the table, as the editor's commands make them. Rows have no identity but
// their place, so every change keeps the cells of a row together across the columns and shown.
#pragma once

#include <vector>

#include "core/storage/table.h"

namespace tabulari {

// The table row shown in grid row `gridRow` (the gridRow-th shown row, from 0), or -1 below the last.
int GridRowToRow(const Table& table, int gridRow);

// Moves the rows after `row` up by one. The last slot is then free: the caller fills it (PlaceRow) or drops
// it (DropLastRow).
void RemoveRowAt(Table& table, int row);
// Adds a free slot after the last row.
void AddRowSlot(Table& table);
void DropLastRow(Table& table);

// Where a row whose sort-column text is `key` goes when the last slot is free: before the first row whose
// key is greater (ordinal byte order), so after every equal key. Without a sort column inside the table,
// the last slot itself.
int PlaceOfRow(const Table& table, int sortColumn, const Text& key);
// Fills the free last slot with `texts` (one per column, missing ones empty), moves it to `place` and shows
// it.
void PlaceRow(Table& table, int place, const TextList& texts);

// One row taken out of the table: its cell in each column and whether it was shown.
struct RowCells {
    TextList texts;
    char shown = true;
};

// Takes row `row` out of the table, the rows after it moving up; nothing outside the table.
RowCells TakeRow(Table& table, int row);
// Puts `cells` in as row `at` (0 to the row count), the rows from there on moving down.
void PutRow(Table& table, int at, RowCells&& cells);

// Puts the rows in the order `order` gives: new row i is the row order[i] was. `order` holds every row once.
void ReorderRows(Table& table, const std::vector<int>& order);
// The order that puts rows reordered by `order` back.
std::vector<int> InverseOrder(const std::vector<int>& order);

// A new last column of empty cells.
void AddColumn(Table& table, const Text& name, const Text& file, const Text& width);
// Removing the last column drops every row.
void DeleteColumn(Table& table, int column);

} // namespace tabulari
