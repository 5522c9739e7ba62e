#include "storage/table.h"

#include <gtest/gtest.h>

#include "storage/opendatabase.h"

namespace tabulari {
namespace {

TEST(Table, StartsEmpty)
{
    const Table table;
    EXPECT_EQ(table.ColumnCount, 0);
    EXPECT_EQ(table.RowCount, 0);
    const OpenDatabase database;
    EXPECT_TRUE(database.TablePath.empty() && database.SortColumn.empty());
    // As an empty method text reads.
    EXPECT_EQ(database.Method, StorageMethod::ColumnFiles);
    EXPECT_TRUE(database.TableLines.empty());
}

TEST(Table, GrowsColumnsAndRowsKeepingEveryListInStep)
{
    Table table;
    GrowRows(table, 2);
    GrowColumns(table, 2);
    table.Cells[1][1] = "x";
    GrowRows(table, 3);
    GrowColumns(table, 3);
    GrowRows(table, 1);
    EXPECT_EQ(table.ColumnCount, 3);
    EXPECT_EQ(table.RowCount, 3);
    for (const TextList* list : {&table.ColumnNames, &table.ColumnFiles, &table.ColumnWidths})
        EXPECT_EQ(list->size(), 3u);
    EXPECT_EQ(table.Cells, (std::vector<TextList>{{"", "", ""}, {"", "x", ""}, {"", "", ""}}));
    EXPECT_EQ(table.Shown, (std::vector<char>{0, 0, 0}));
    ShowAllRows(table);
    EXPECT_EQ(table.Shown, (std::vector<char>{1, 1, 1}));
    ClearTable(table);
    EXPECT_EQ(table.ColumnCount + table.RowCount, 0);
    EXPECT_TRUE(table.Cells.empty() && table.Shown.empty());
}

} // namespace
} // namespace tabulari
