// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/editor/rows.h"

#include <gtest/gtest.h>

#include "testing/tabletestutil.h"

namespace tabulari {
namespace {

// Rows as texts, each row its cells joined by "|" and "+" or "-" for its Shown flag.
TextList RowsOf(const Table& table)
{
    TextList rows;
    for (int r = 0; r < table.rowCount; ++r) {
        Text row;
        for (int c = 0; c < table.columnCount; ++c)
            row += table.cells[c][r] + "|";
        rows.push_back(row + (table.shown[r] ? "+" : "-"));
    }
    return rows;
}

Table KeysAndTags(const TextList& keys)
{
    std::vector<TextList> rows;
    for (std::size_t i = 0; i < keys.size(); ++i)
        rows.push_back({keys[i], std::to_string(i)});
    return MakeTable({"key", "tag"}, rows);
}

TEST(GridRowToRow, CountsOnlyShownRows)
{
    Table table = KeysAndTags({"a", "b", "c", "d", "e", "f"});
    table.shown = {0, 0, 1, 0, 0, 1};
    EXPECT_EQ(GridRowToRow(table, 0), 2);
    EXPECT_EQ(GridRowToRow(table, 1), 5);
    EXPECT_EQ(GridRowToRow(table, 2), -1);
    EXPECT_EQ(GridRowToRow(table, -1), -1);
    EXPECT_EQ(GridRowToRow(Table{}, 0), -1);
}

TEST(PlaceOfRow, GoesBeforeTheFirstGreaterKeyAfterEqualOnes)
{
    struct Case {
        TextList keys;
        int sortColumn;
        Text key;
        int place;
    };
    const Case cases[] = {
        {{"A", "C", "E"}, 0, "D", 2},  {{"A", "C", "E"}, 0, "C", 2},
        {{"A", "C", "E"}, 0, "", 0},   {{"A", "C", "E"}, 0, "a", 3}, // lower case after upper case
        {{"10", "9"}, 0, "10", 1},                                   // text order, not numbers
        {{"A", "C", "E"}, -1, "B", 3},                               // no sort column: the end
        {{"A", "C", "E"}, 2, "B", 3},                                // a sort column past the last: the end
        {{"E", "A", "C"}, 0, "B", 0},  // an unsorted table: the first greater key decides
        {{"\xC0", "z"}, 0, "\xE0", 2}, // bytes compare unsigned: Cyrillic after Latin
    };
    for (const Case& c : cases) {
        Table table = KeysAndTags(c.keys);
        AddRowSlot(table);
        EXPECT_EQ(PlaceOfRow(table, c.sortColumn, c.key), c.place) << c.key << " sorted by " << c.sortColumn;
    }
}

TEST(PlaceRow, MovesTheWholeRowAndShowsIt)
{
    Table table = KeysAndTags({"A", "C", "E"});
    table.shown = {1, 0, 1};
    AddRowSlot(table);
    PlaceRow(table, 2, {"D", "new"});
    EXPECT_EQ(RowsOf(table), (TextList{"A|0|+", "C|1|-", "D|new|+", "E|2|+"}));

    // A change: the row leaves its place, its slot at the end takes the new texts.
    RemoveRowAt(table, 0);
    PlaceRow(table, PlaceOfRow(table, -1, ""), {"Z", "changed"});
    EXPECT_EQ(RowsOf(table), (TextList{"C|1|-", "D|new|+", "E|2|+", "Z|changed|+"}));

    RemoveRowAt(table, 1);
    DropLastRow(table);
    EXPECT_EQ(RowsOf(table), (TextList{"C|1|-", "E|2|+", "Z|changed|+"}));
    EXPECT_EQ(table.cells[0].size(), 3u);
    EXPECT_EQ(table.shown.size(), 3u);
}

TEST(Columns, AddGivesEmptyCellsAndDeletingTheLastDropsEveryRow)
{
    Table table = KeysAndTags({"a", "b", "c", "d", "e"});
    AddColumn(table, "new", "f.txt", "200");
    ASSERT_EQ(table.columnCount, 3);
    EXPECT_EQ(table.cells[2], TextList(5));
    EXPECT_EQ(table.columnNames[2], "new");

    DeleteColumn(table, 0);
    EXPECT_EQ(table.columnNames, (TextList{"tag", "new"}));
    EXPECT_EQ(table.cells[0][4], "4");
    DeleteColumn(table, 1);
    DeleteColumn(table, 0);
    EXPECT_EQ(table.columnCount, 0);
    EXPECT_EQ(table.rowCount, 0);
    EXPECT_TRUE(table.shown.empty());
}

} // namespace
} // namespace tabulari
