// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One change of the table as the editor's commands make it, holding only what reversing it takes and the
// table no longer holds: a removed row's or column's texts, a sort's order of rows, the columns' old names.
#pragma once

#include <cstddef>
#include <variant>
#include <vector>

#include "core/editor/rows.h"

namespace tabulari {

enum class ChangeKind { AddRow, ChangeRow, DeleteRow, AddColumn, ChangeColumn, DeleteColumn, Sort, Import };

// The columns' names, files and widths, and how many columns count.
struct ColumnHeads {
    int count = 0;
    TextList names;
    TextList files;
    TextList widths;
};

ColumnHeads HeadsOf(const Table& table);

class TableChange
{
public:
    // The deletions take what they delete out of the table themselves and keep it.
    // Deletes row `row`.
    static TableChange DeleteRow(Table& table, int row);
    // Deletes column `column`, and every row with the only column. `fileDeleted`: its file goes too.
    static TableChange DeleteColumn(Table& table, int column, bool fileDeleted);

    // The others are made once their command has changed the table.
    // Add row: the row at `at` is new.
    static TableChange RowAdded(int at);
    // Change row: `removed` was row `removedAt` (TakeRow); the changed row went to `placedAt`.
    static TableChange RowChanged(int removedAt, RowCells removed, int placedAt);
    // Add column: the last column of `table` is new; `fileMade`: its file was not there before the add.
    static TableChange ColumnAdded(const Table& table, bool fileMade);
    // Change column: the columns were `before`.
    static TableChange ColumnChanged(ColumnHeads before);
    // Sort: SortRows gave `order` (empty when no row moved); the sort column was `sortColumnBefore`.
    static TableChange RowsSorted(std::vector<int> order, Text sortColumnBefore);
    // Import: the rows from `firstRow` on are new, and the columns were `before`.
    static TableChange RowsImported(int firstRow, ColumnHeads before);

    ChangeKind Kind() const { return kind_; }
    // Whether the table now holds the change (true) or was turned back to before it.
    bool Applied() const { return applied_; }
    // Whether a sort moved rows, rather than only naming no sort column.
    bool ReordersRows() const;
    // A column deletion whose column's file was deleted with it: the file's name.
    const Text& DeletedFile() const;
    // An added column whose file the add made, while the add is undone: the file's name, which goes with
    // the column, to be made again by the redo.
    const Text& UnmadeFile() const;

    // Turns the table (and the sort column, which a sort records beside it) back to before the change when
    // it holds the change, and forward again when it was turned back. The change then holds what the next
    // call needs, and nothing the table holds.
    void Reverse(Table& table, Text& sortColumn);

    // The bytes of text and order the change holds, for the history's cost.
    std::size_t HeldBytes() const;

private:
    // A row taken out at one place and (or) put in at another.
    struct RowMove {
        int takeAt = -1;
        int putAt = -1;
        RowCells absent;
    };
    // A column taken out at one place or put back there.
    struct ColumnMove {
        int at = 0;
        bool present = true;
        Text name;
        Text file;
        Text width;
        TextList cells;
        std::vector<char> shown;
        bool fileDeleted = false;
        bool fileMade = false;
    };
    struct HeadsSwap {
        ColumnHeads other;
    };
    struct Order {
        std::vector<int> order;
        Text otherSortColumn;
    };
    struct AppendedRows {
        int firstRow = 0;
        ColumnHeads other;
        std::vector<TextList> absent;
        std::vector<char> absentShown;
    };
    using Held = std::variant<RowMove, ColumnMove, HeadsSwap, Order, AppendedRows>;

    TableChange(ChangeKind kind, Held held) : kind_(kind), held_(std::move(held)) {}

    static void ReverseRows(Table& table, RowMove& move);
    static void ReverseColumn(Table& table, ColumnMove& move);
    void ReverseOrder(Table& table, Order& order, Text& sortColumn);
    void ReverseAppended(Table& table, AppendedRows& rows) const;

    ChangeKind kind_;
    Held held_;
    bool applied_ = true;
};

} // namespace tabulari
