// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/editor/filters.h"

#include <algorithm>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "core/text/wildcard.h"
#include "testing/cyrillic.h"
#include "testing/tabletestutil.h"

namespace tabulari {
namespace {

// Each row's cells, with its Shown flag, as one comparable value.
struct Row {
    TextList cells;
    bool shown;
    bool operator==(const Row&) const = default;
};

// Turns the column-wise table into whole rows, so that one comparison covers the cells, their
// order and the flags. A row torn apart by a sort shows up as a difference.
std::vector<Row> RowsOf(const Table& table)
{
    std::vector<Row> rows;
    for (int r = 0; r < table.rowCount; ++r) {
        // The flags are stored as char; comparing with 0 makes any nonzero value count as shown.
        Row row{{}, table.shown[r] != 0};
        for (int c = 0; c < table.columnCount; ++c)
            row.cells.push_back(table.cells[c][r]);
        rows.push_back(row);
    }
    return rows;
}

// Takes columns, not rows. The row count comes from the first column and the others replace their
// cells whole, so all columns must have the same length.
Table TableOf(const std::vector<TextList>& columns)
{
    Table table;
    GrowColumns(table, static_cast<int>(columns.size()));
    GrowRows(table, columns.empty() ? 0 : static_cast<int>(columns[0].size()));
    for (int c = 0; c < table.columnCount; ++c)
        table.cells[c] = columns[c];
    ShowAllRows(table);
    return table;
}

// A table of short texts with many repeats, some empty, some shown and some hidden.
Table RandomTable(std::mt19937& random, int rows, int columns)
{
    // Thirteen texts for up to 59 rows make repeats common. Case pairs, leading and trailing
    // spaces, a byte above 0x7F and "10" beside "9" tell a plain byte comparison from one that
    // folds case, trims or reads numbers.
    const TextList texts = {"", "a", "A", "b", "ab", W("я"), W("Я"), "\x80", "10", "9", "a ", " a", "aa"};
    Table table;
    GrowColumns(table, columns);
    GrowRows(table, rows);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r)
            table.cells[c][r] = texts[random() % texts.size()];
    }
    for (int r = 0; r < rows; ++r)
        table.shown[r] = random() % 2;
    return table;
}

// The pairwise scan: each row not yet marked against every later row.
void PairwiseDuplicates(Table& table, int d)
{
    table.shown.assign(table.rowCount, false);
    // With no rows or one row the loop never runs, and all rows stay hidden.
    for (int j = 0; j + 1 < table.rowCount; ++j) {
        // The first row of a group has already marked all its equals. For a, b, a, row 0 marks row
        // 2, so row 2 needs no scan of its own.
        if (table.shown[j])
            continue;
        for (int k = j + 1; k < table.rowCount; ++k) {
            if (table.cells[d][j] == table.cells[d][k])
                table.shown[j] = table.shown[k] = true;
        }
    }
}

// The insertion sort: row i goes before the first earlier row whose text is greater.
void InsertionSort(Table& table, int n)
{
    const auto greater = [](const Text& a, const Text& b) {
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            // char may be signed, and then "\x80" would sort before "a"; the cast keeps the order
            // by byte value.
            if (a[i] != b[i])
                return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[i]);
        }
        // When one text is the start of the other, the longer is greater: "ab" comes after "a".
        return a.size() > b.size();
    };
    for (int i = 1; i < table.rowCount; ++i) {
        int j = 0;
        // Equal texts are passed over, so a row lands behind its earlier equals and the sort is
        // stable.
        while (j < i && !greater(table.cells[n][j], table.cells[n][i]))
            ++j;
        if (j == i)
            continue;
        // Moves row i to place j and shifts rows j to i - 1 down by one. The same rotation must be
        // applied to each column and to the flags, or rows would mix.
        for (TextList& cells : table.cells)
            std::rotate(cells.begin() + j, cells.begin() + i, cells.begin() + i + 1);
        std::rotate(table.shown.begin() + j, table.shown.begin() + i, table.shown.begin() + i + 1);
    }
}

TEST(SortRows, SortsByBytesAndKeepsTheOrderOfEqualTexts)
{
    Table table = TableOf({{"b", "A", "a", "", "B", "a"}, {"0", "1", "2", "3", "4", "5"}});
    // The second column holds the original row numbers. The sorted order 3, 1, 4, 2, 5, 0 picks
    // the flags 0, 0, 0, 1, 1, 1, so a flag travels with its row.
    table.shown = {1, 0, 1, 0, 0, 1};
    SortRows(table, 0);
    EXPECT_EQ(table.cells[0], (TextList{"", "A", "B", "a", "a", "b"}));
    EXPECT_EQ(table.cells[1], (TextList{"3", "1", "4", "2", "5", "0"}));
    EXPECT_EQ(table.shown, (std::vector<char>{0, 0, 0, 1, 1, 1}));
    // Latin before Cyrillic, 10 before 9.
    Table bytes = TableOf({{W("я"), "z", "9", "10", "\x80"}});
    SortRows(bytes, 0);
    EXPECT_EQ(bytes.cells[0], (TextList{"10", "9", "z", "\x80", W("я")}));
}

TEST(SortRows, GivesWhatTheInsertionSortGives)
{
    // A fixed seed repeats the same tables on every run with the same library, so a failure can be
    // reproduced.
    std::mt19937 random(3);
    for (int i = 0; i < 300; ++i) {
        const int rows = static_cast<int>(random() % 60);
        Table table = RandomTable(random, rows, 3);
        // Copied before either sort runs, so both start from the same rows and flags.
        Table expected = table;
        const int column = static_cast<int>(random() % 3);
        InsertionSort(expected, column);
        SortRows(table, column);
        ASSERT_EQ(RowsOf(table), RowsOf(expected));
    }
}

TEST(SortRows, AColumnOutOfRangeChangesNothing)
{
    Table table = TableOf({{"b", "a"}});
    for (int column : {-1, 1}) {
        SortRows(table, column);
        EXPECT_EQ(table.cells[0], (TextList{"b", "a"}));
    }
}

TEST(ShowDuplicates, ShowsTheRowsWhoseTextOccursElsewhere)
{
    Table table = TableOf({{"a", "b", "a", "c", "b", "d"}});
    int reports = 0;
    ShowDuplicates(table, 0, [&](double, double) { ++reports; });
    EXPECT_EQ(table.shown, (std::vector<char>{1, 1, 1, 0, 1, 0}));
    // A run shorter than a second reports nothing.
    EXPECT_EQ(reports, 0);
}

TEST(ShowDuplicates, GivesWhatThePairwiseScanGives)
{
    std::mt19937 random(5);
    for (int i = 0; i < 300; ++i) {
        const int rows = static_cast<int>(random() % 40);
        Table table = RandomTable(random, rows, 2);
        Table expected = table;
        const int column = static_cast<int>(random() % 2);
        PairwiseDuplicates(expected, column);
        ShowDuplicates(table, column);
        ASSERT_EQ(RowsOf(table), RowsOf(expected));
    }
}

// Rows read twice rather than held: the same rows as ShowDuplicates shows, in their order.
TEST(GiveDuplicateRows, GivesTheRowsShowDuplicatesShows)
{
    std::mt19937 random(6);
    for (int i = 0; i < 300; ++i) {
        const Table table = RandomTable(random, static_cast<int>(random() % 40), 2);
        const int column = static_cast<int>(random() % 2);
        Table shown = table;
        ShowDuplicates(shown, column);
        std::vector<int> expected;
        for (int r = 0; r < shown.rowCount; ++r) {
            if (shown.shown[r])
                expected.push_back(r);
        }
        std::vector<int> given;
        int columnsGiven = 0;
        // The source is a callable that hands over the table's rows each time it is called, which
        // is what allows a second reading. The receivers come last: one for the columns, one for
        // each row given.
        GiveDuplicateRows(
            [&](const TableRows& rows) { GiveRows(table, rows); }, column,
            {[&](const Table&) { ++columnsGiven; }, [&](const Table&, int row) { given.push_back(row); }});
        ASSERT_EQ(given, expected);
        // The columns must reach the receiver once, even though the source is read twice and even
        // when no row is given.
        ASSERT_EQ(columnsGiven, 1);
    }
}

TEST(ShowDuplicates, FewRowsHideAllAndNoColumnChangesNothing)
{
    Table one = TableOf({{"a"}});
    ShowDuplicates(one, 0);
    EXPECT_EQ(one.shown, std::vector<char>{0});
    Table table = TableOf({{"a", "a"}});
    // Both texts are equal, so an accepted column would show both rows; flags that stay 0, 1 prove
    // that the call did nothing.
    table.shown = {0, 1};
    ShowDuplicates(table, 1);
    ShowDuplicates(table, -1);
    EXPECT_EQ(table.shown, (std::vector<char>{0, 1}));
}

TEST(FindRows, ShowsRowsWhereEveryColumnMatches)
{
    Table table = TableOf({{"xxabcyy", "XAbCx", "xyz", W("Складской")}, {"1", "2", "3", "4"}});
    table.shown = {0, 0, 0, 0};
    // A pattern may match anywhere in the cell and ignores case. The second column has no pattern
    // and so does not restrict the rows.
    FindRows(table, {"ABC"});
    EXPECT_EQ(table.shown, (std::vector<char>{1, 1, 0, 0}));
    FindRows(table, {"", "?"});
    EXPECT_EQ(table.shown, (std::vector<char>{1, 1, 1, 1}));
    FindRows(table, {W("склад"), "4"});
    EXPECT_EQ(table.shown, (std::vector<char>{0, 0, 0, 1}));
    // "abc" fits rows 0 and 1 and "3" fits only row 2; no row satisfies both columns.
    FindRows(table, {"abc", "3"});
    EXPECT_EQ(table.shown, (std::vector<char>{0, 0, 0, 0}));
}

TEST(FindRows, GivesWhatMatchingEveryCellGives)
{
    std::mt19937 random(9);
    const TextList patterns = {"", "a", "*", "?", "a*", "*b", "?b*", W("Я"), " ", "1?"};
    for (int i = 0; i < 200; ++i) {
        Table table = RandomTable(random, static_cast<int>(random() % 30), 3);
        // Two patterns for three columns: the third must behave as if its pattern were empty,
        // which the expected value below spells out.
        const TextList asked = {patterns[random() % patterns.size()], patterns[random() % patterns.size()]};
        FindRows(table, asked);
        for (int r = 0; r < table.rowCount; ++r) {
            const bool expected = MatchPattern(asked[0], table.cells[0][r]) &&
                                  MatchPattern(asked[1], table.cells[1][r]) &&
                                  MatchPattern("", table.cells[2][r]);
            ASSERT_EQ(table.shown[r] != 0, expected);
        }
    }
}

TEST(FindRows, WithoutColumnsNothingChanges)
{
    Table table;
    GrowRows(table, 2);
    // With rows but no columns, one might expect every row to match; the mixed flags show that
    // they are left alone instead.
    table.shown = {0, 1};
    FindRows(table, {"a"});
    EXPECT_EQ(table.shown, (std::vector<char>{0, 1}));
}

// The long filters hear of their rows as they go; told to stop, find and duplicates leave the rows shown as
// they were, and a sort goes on to the end.
TEST(LongFilters, ReportAsTheyGoAndStopWithoutAChange)
{
    // Enough rows for several reports, with a remainder so that the count is not a multiple of the
    // reporting step.
    const int rows = 3 * kRowsPerReport + 5;
    std::vector<TextList> cells;
    for (int r = 0; r < rows; ++r)
        cells.push_back({std::to_string(r % 1000)});
    const Table read = MakeTable({"k"}, cells);
    struct Case {
        const char* name;
        std::function<bool(Table&, const WorkProgress&)> run;
    };
    const Case cases[] = {
        {"find", [](Table& t, const WorkProgress& p) { return FindRows(t, {"1*"}, p); }},
        {"duplicates", [](Table& t, const WorkProgress& p) { return ShowDuplicates(t, 0, {}, {}, p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table = read;
        table.shown.assign(rows, false);
        // A single shown row is a pattern that a filter which had begun to write its result would
        // be likely to disturb.
        table.shown[7] = true;
        std::vector<std::int64_t> heard;
        const bool ended = c.run(table, [&](std::int64_t done, std::int64_t whole) {
            EXPECT_EQ(whole, rows);
            heard.push_back(done);
            // The first report returns true, the second false. Exactly two reports must therefore
            // arrive, and the filter must return false.
            return heard.size() < 2;
        });
        EXPECT_FALSE(ended);
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_LT(heard[0], heard[1]);
        EXPECT_EQ(table.shown, [&] {
            std::vector<char> before(rows, false);
            before[7] = true;
            return before;
        }());
        // The same call allowed to finish returns true, and the number of shown rows is then no
        // longer the 1 set above.
        EXPECT_TRUE(c.run(table, [](std::int64_t, std::int64_t) { return true; }));
        EXPECT_NE(std::count(table.shown.begin(), table.shown.end(), 1), 1);
    }

    Table table = read;
    std::int64_t last = 0;
    int reports = 0;
    // The callback asks to stop at each report, yet more than one must arrive: SortRows ignores
    // the answer. It returns an order with one element per row.
    const std::vector<int> order = SortRows(table, 0, [&](std::int64_t done, std::int64_t whole) {
        EXPECT_GT(done, last);
        EXPECT_LE(done, whole);
        last = done;
        ++reports;
        return false;
    });
    EXPECT_GT(reports, 1);
    EXPECT_EQ(order.size(), static_cast<std::size_t>(rows));
    EXPECT_TRUE(std::is_sorted(table.cells[0].begin(), table.cells[0].end()));
}

} // namespace
} // namespace tabulari
