// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/table.h"

#include <gtest/gtest.h>

#include "core/storage/opendatabase.h"

namespace tabulari {
namespace {

// Checks the basic operations on a table: growing it, showing its rows, clearing it and moving
// another table's rows in. The counts are kept apart from the lists of names, files, widths, cells
// and shown flags, so the tests look at the lists as well as the counts after a change. A new
// table and a new open database must start empty.
TEST(Table, StartsEmpty)
{
    const Table table;
    EXPECT_EQ(table.columnCount, 0);
    EXPECT_EQ(table.rowCount, 0);
    const OpenDatabase database;
    EXPECT_TRUE(database.tablePath.empty() && database.sortColumn.empty());
    // As an empty method text reads.
    EXPECT_EQ(database.method, StorageMethod::ColumnFiles);
    EXPECT_TRUE(database.tableLines.empty());
}

TEST(Table, GrowsColumnsAndRowsKeepingEveryListInStep)
{
    Table table;
    // Rows are counted before there is a column to hold them, so the columns grown next must come
    // with two cells each, or cells[1][1] would not exist.
    GrowRows(table, 2);
    GrowColumns(table, 2);
    table.cells[1][1] = "x";
    GrowRows(table, 3);
    GrowColumns(table, 3);
    // Growing to fewer rows than the table has cuts nothing off: the count stays 3.
    GrowRows(table, 1);
    EXPECT_EQ(table.columnCount, 3);
    EXPECT_EQ(table.rowCount, 3);
    for (const TextList* list : {&table.columnNames, &table.columnFiles, &table.columnWidths})
        EXPECT_EQ(list->size(), 3u);
    EXPECT_EQ(table.cells, (std::vector<TextList>{{"", "", ""}, {"", "x", ""}, {"", "", ""}}));
    EXPECT_EQ(table.shown, (std::vector<char>{0, 0, 0}));
    ShowAllRows(table);
    EXPECT_EQ(table.shown, (std::vector<char>{1, 1, 1}));
    ClearTable(table);
    EXPECT_EQ(table.columnCount + table.rowCount, 0);
    EXPECT_TRUE(table.cells.empty() && table.shown.empty());
}

// Rows read elsewhere are moved in after a gap, into a table narrower or wider than they are; a large
// block is moved on two threads.
TEST(Table, MovesRowsInAfterItsOwn)
{
    for (const int rows : {3, 40000}) {
        for (const auto& [ownColumns, movedColumns] : {std::pair{1, 3}, std::pair{4, 2}}) {
            Table table;
            GrowColumns(table, ownColumns);
            GrowRows(table, 2);
            table.cells[0][1] = "own";
            Table moved;
            GrowColumns(moved, movedColumns);
            GrowRows(moved, rows);
            for (int column = 0; column < movedColumns; ++column)
                moved.cells[column][rows - 1] = "last " + std::to_string(column);
            moved.cells[0][0] = "first";
            // The rows land from row 5 although the table has only 2, leaving rows 2 to 4 as an
            // empty gap. With 3 rows moved in, the count is 8, "first" stands in row 5 and the
            // last row is 4 + 3 = 7.
            MoveRowsIn(table, moved, 5);
            const int columns = std::max(ownColumns, movedColumns);
            ASSERT_EQ(table.columnCount, columns);
            ASSERT_EQ(table.rowCount, 5 + rows);
            EXPECT_EQ(table.shown.size(), static_cast<std::size_t>(5 + rows));
            EXPECT_EQ(table.columnWidths.size(), static_cast<std::size_t>(columns));
            EXPECT_EQ(table.cells[0][1], "own");
            EXPECT_EQ(table.cells[0][4], "");
            EXPECT_EQ(table.cells[0][5], "first");
            for (int column = 0; column < columns; ++column) {
                ASSERT_EQ(table.cells[column].size(), static_cast<std::size_t>(5 + rows));
                // With 4 own columns and 2 moved ones, columns 2 and 3 get nothing from the other
                // table, yet must be filled with empty cells to the full row count.
                EXPECT_EQ(table.cells[column][4 + rows],
                          column < movedColumns ? "last " + std::to_string(column) : "");
            }
        }
    }
}

// Several tables' rows moved in at once, each after a gap of its own and of its own width, as rows moved
// in one after the other would stand.
TEST(Table, MovesSeveralTablesRowsInAtOnce)
{
    for (const auto& [rows, after] :
         {std::pair{2, MovedColumns::Kept}, std::pair{30000, MovedColumns::Kept},
          std::pair{30000, MovedColumns::Freed}, std::pair{30000, MovedColumns::GivenBack}}) {
        const auto part = [rows](int columns, const std::string& mark) {
            Table moved;
            GrowColumns(moved, columns);
            GrowRows(moved, rows);
            for (int column = 0; column < columns; ++column)
                moved.cells[column][rows - 1] = mark + std::to_string(column);
            return moved;
        };
        Table first = part(2, "a");
        Table second = part(3, "b");
        Table third = part(1, "c");
        Table inTurn;
        GrowColumns(inTurn, 1);
        GrowRows(inTurn, 1);
        inTurn.cells[0][0] = "own";
        Table atOnce = inTurn;
        const std::vector<std::pair<Table, int>> parts = {
            {first, 1}, {second, rows + 4}, {third, 2 * rows + 4}};
        for (auto [moved, at] : parts)
            MoveRowsIn(inTurn, moved, at);
        MoveRowsIn(atOnce, {{&first, 1}, {&second, rows + 4}, {&third, 2 * rows + 4}}, after);
        EXPECT_EQ(atOnce.columnCount, 3);
        EXPECT_EQ(atOnce.rowCount, 3 * rows + 4);
        EXPECT_EQ(atOnce.cells, inTurn.cells);
        EXPECT_EQ(atOnce.shown, inTurn.shown);
        EXPECT_EQ(atOnce.columnWidths.size(), 3u);
        EXPECT_EQ(atOnce.cells[2][2 * rows + 3], "b2");
        if (after == MovedColumns::Kept)
            EXPECT_EQ(first.cells[1][rows - 1], "");
        else
            EXPECT_TRUE(first.cells[1].empty() && second.cells[2].empty());
    }
}

} // namespace
} // namespace tabulari
