// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/editor/history.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "core/editor/filters.h"
#include "testing/tabletestutil.h"

namespace tabulari {
namespace {

// Everything of a table that counts, in one comparable text.
Text Shape(const Table& table, const Text& sortColumn)
{
    // The sort column opens the text because the "sort by no column" case changes nothing else, so
    // without it that case would look like no change at all.
    Text shape = "sort " + sortColumn + "\n";
    for (int c = 0; c < table.columnCount; ++c)
        shape += table.columnNames[c] + "/" + table.columnFiles[c] + "/" + table.columnWidths[c] + ";";
    shape += "\n";
    for (int r = 0; r < table.rowCount; ++r) {
        for (int c = 0; c < table.columnCount; ++c)
            shape += table.cells.at(c).at(r) + "|";
        shape += table.shown.at(r) ? "+\n" : "-\n";
    }
    // The loops above read only as far as rowCount, so a column left with cells too many would not
    // show in the text. The sizes are compared here to catch that.
    for (int c = 0; c < table.columnCount; ++c)
        EXPECT_EQ(table.cells.at(c).size(), static_cast<std::size_t>(table.rowCount)) << "column " << c;
    EXPECT_EQ(table.shown.size(), static_cast<std::size_t>(table.rowCount));
    return shape;
}

// Four rows out of order, one of them hidden and one with an empty city, so that undoing has row
// order, Shown flags and empty cells to bring back.
Table People()
{
    Table table =
        MakeTable({"name", "city"}, {{"Kim", "Oslo"}, {"Ann", "Rome"}, {"Bob", "Oslo"}, {"Eve", ""}},
                  {"80", "60"}, {"n.txt", "c.txt"});
    table.shown = {1, 0, 1, 1}; // a find hid Ann
    return table;
}

struct ChangeCase {
    const char* name;
    ChangeKind kind;
    // Makes the change on the table (and its sort column) as the editor's command does.
    std::function<TableChange(Table&, Text&)> make;
};

const ChangeCase kCases[] = {
    {"add row", ChangeKind::AddRow,
     [](Table& t, Text&) {
         AddRowSlot(t);
         PlaceRow(t, 1, {"Dan", "Kiev"});
         return TableChange::RowAdded(1);
     }},
    {"change row", ChangeKind::ChangeRow,
     [](Table& t, Text&) {
         // The row is taken out first, so place 3 counts without it: Ann, Bob and Eve remain, and
         // the new slot after them is row 3.
         RowCells removed = TakeRow(t, 0);
         AddRowSlot(t);
         PlaceRow(t, 3, {"Kai", "Lima"});
         return TableChange::RowChanged(0, std::move(removed), 3);
     }},
    {"delete hidden row", ChangeKind::DeleteRow,
     [](Table& t, Text&) { return TableChange::DeleteRow(t, 1); }},
    {"add column", ChangeKind::AddColumn,
     [](Table& t, Text&) {
         AddColumn(t, "age", "a.txt", "30");
         return TableChange::ColumnAdded(t, false);
     }},
    {"change column", ChangeKind::ChangeColumn,
     [](Table& t, Text&) {
         // The heads are copied before the edit, because the table itself keeps only the new ones.
         ColumnHeads before = HeadsOf(t);
         t.columnNames[1] = "town";
         t.columnFiles[1] = "t.txt";
         return TableChange::ColumnChanged(std::move(before));
     }},
    {"delete first column", ChangeKind::DeleteColumn,
     [](Table& t, Text&) { return TableChange::DeleteColumn(t, 0, true); }},
    {"sort", ChangeKind::Sort,
     [](Table& t, Text& sort) {
         std::vector<int> order = SortRows(t, 1);
         // The exchange sets the new sort column and hands the old one to the change in one step.
         return TableChange::RowsSorted(std::move(order), std::exchange(sort, "1"));
     }},
    {"sort by no column", ChangeKind::Sort,
     [](Table&, Text& sort) { return TableChange::RowsSorted({}, std::exchange(sort, "-1")); }},
    {"import of a wider table", ChangeKind::Import,
     [](Table& t, Text&) {
         ColumnHeads before = HeadsOf(t);
         Table rows = MakeTable({"A", "B", "C"}, {{"x", "y", "z"}, {"u", "", "w"}});
         t.columnNames = {"A", "B", "C"};
         t.columnWidths = {"1", "2", "3"};
         // Taken before the rows move in, since rowCount grows with them. The fill below starts
         // here, so rows already in the table keep their Shown flags.
         const int first = t.rowCount;
         MoveRowsIn(t, rows, first);
         std::fill(t.shown.begin() + first, t.shown.end(), true);
         return TableChange::RowsImported(first, std::move(before));
     }},
};

TEST(TableHistory, EveryChangeUndoesToTheTableBeforeAndRedoesToTheTableAfter)
{
    for (const ChangeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Table table = People();
        // Must differ from "-1", or the "sort by no column" case would leave the table as it was
        // and fail the check below.
        Text sort = "0";
        const Text before = Shape(table, sort);
        TableHistory history;
        history.Record(c.make(table, sort));
        const Text after = Shape(table, sort);
        // A case that changes nothing would pass the undo checks without testing them.
        ASSERT_NE(after, before);
        ASSERT_NE(history.NextUndo(), nullptr);
        EXPECT_EQ(history.NextUndo()->Kind(), c.kind);
        // Back and forth twice: each turn leaves the change holding what the next one needs.
        for (int turn = 0; turn < 2; ++turn) {
            const TableChange* undone = history.Undo(table, sort);
            ASSERT_NE(undone, nullptr);
            EXPECT_FALSE(undone->Applied());
            EXPECT_EQ(Shape(table, sort), before);
            EXPECT_EQ(history.NextUndo(), nullptr);
            ASSERT_NE(history.Redo(table, sort), nullptr);
            EXPECT_EQ(Shape(table, sort), after);
            EXPECT_EQ(history.NextRedo(), nullptr);
        }
    }
}

TEST(TableHistory, ChangesUndoInTurnBackToTheTableAsReadAndANewChangeDropsWhatWasUndone)
{
    Table table = People();
    Text sort = "-1";
    TableHistory history;
    // shapes[k] is the table after k changes, so the nine cases give ten shapes, and undoing step
    // 9 must give shapes[8].
    std::vector<Text> shapes = {Shape(table, sort)};
    for (const ChangeCase& c : kCases) {
        history.Record(c.make(table, sort));
        shapes.push_back(Shape(table, sort));
    }
    for (std::size_t step = shapes.size() - 1; step > 0; --step) {
        ASSERT_NE(history.Undo(table, sort), nullptr);
        EXPECT_EQ(Shape(table, sort), shapes[step - 1]) << "undo to " << step - 1;
    }
    EXPECT_EQ(history.Undo(table, sort), nullptr);
    // The condition does the redoing; the loop ends when nothing is left to redo.
    while (history.Redo(table, sort) != nullptr) {
    }
    EXPECT_EQ(Shape(table, sort), shapes.back());

    // Two undos leave the import and the sort by no column to be redone; recording another change
    // must drop both.
    history.Undo(table, sort);
    history.Undo(table, sort);
    history.Record(TableChange::DeleteRow(table, 0));
    EXPECT_EQ(history.NextRedo(), nullptr);
    EXPECT_EQ(history.Redo(table, sort), nullptr);
}

TEST(TableHistory, DeletingTheOnlyColumnTakesTheRowsAndBringsThemBackShownAsTheyWere)
{
    Table table = MakeTable({"k"}, {{"a"}, {"b"}, {"c"}}, {"40"}, {"k.txt"});
    // The rows go with their last column, so the change must hold these flags as well as the
    // cells.
    table.shown = {0, 1, 0};
    Text sort = "0";
    const Text before = Shape(table, sort);
    TableHistory history;
    history.Record(TableChange::DeleteColumn(table, 0, true));
    EXPECT_EQ(table.columnCount, 0);
    EXPECT_EQ(table.rowCount, 0);
    EXPECT_EQ(history.NextUndo()->DeletedFile(), "k.txt");
    history.Undo(table, sort);
    EXPECT_EQ(Shape(table, sort), before);
    // The change names the file only while the deletion stands: not after the undo, and again
    // after the redo.
    EXPECT_EQ(history.NextRedo()->DeletedFile(), "");
    history.Redo(table, sort);
    EXPECT_EQ(history.NextUndo()->DeletedFile(), "k.txt");
}

// Only an add that made its column's file names it while the add is undone, as the file to remove.
TEST(TableHistory, AnUndoneAddNamesTheFileItMadeOnly)
{
    for (const bool made : {true, false}) {
        Table table = MakeTable({"k"}, {{"a"}}, {"40"}, {"k.txt"});
        AddColumn(table, "n", "n.txt", "50");
        Text sort = "-1";
        TableHistory history;
        history.Record(TableChange::ColumnAdded(table, made));
        EXPECT_EQ(history.NextUndo()->UnmadeFile(), "");
        history.Undo(table, sort);
        EXPECT_EQ(history.NextRedo()->UnmadeFile(), made ? "n.txt" : "") << made;
        history.Redo(table, sort);
        EXPECT_EQ(history.NextUndo()->UnmadeFile(), "");
        EXPECT_EQ(table.columnFiles.at(1), "n.txt");
    }
}

TEST(TableHistory, HoldsOnlyWhatTheChangesRemovedAndTheOrderOfASort)
{
    Table table = MakeTable({"k", "v"}, {{"aaaa", "bb"}, {"c", "dddddd"}, {"e", "f"}});
    Text sort = "0";
    TableHistory history;
    AddRowSlot(table);
    PlaceRow(table, 3, {"new", "row"});
    history.Record(TableChange::RowAdded(3));
    // The new row is in the table, so the change need not hold its texts.
    EXPECT_EQ(history.HeldBytes(), 0u);
    history.Record(TableChange::DeleteRow(table, 0));
    // The cells "aaaa" and "bb" of the deleted row.
    EXPECT_EQ(history.HeldBytes(), 6u);
    history.Record(TableChange::DeleteColumn(table, 1, false));
    EXPECT_EQ(history.HeldBytes(), 6u + 1 + 10); // "v" and its cells "dddddd" "f" "row"
    history.Record(TableChange::RowsSorted(SortRows(table, 0), sort));
    // Rows "c", "e", "new" are already in order, yet the sort holds an int for each of the three,
    // plus one byte for the earlier sort column "0".
    EXPECT_EQ(history.HeldBytes(), 17u + 3 * sizeof(int) + 1);
    // Undone, the added row is what the history holds instead.
    history.Undo(table, sort);
    history.Undo(table, sort);
    history.Undo(table, sort);
    history.Undo(table, sort);
    // The deleted row and column are back in the table and count nothing. The added row counts
    // "new" and "row", 6 bytes, and the sort keeps its order and one byte of sort column even when
    // undone.
    EXPECT_EQ(history.HeldBytes(), 6u + 3 * sizeof(int) + 1);
}

} // namespace
} // namespace tabulari
