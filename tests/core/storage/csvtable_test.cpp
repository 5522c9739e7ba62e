// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/csvtable.h"

#include <gtest/gtest.h>

#include "core/text/cp1251.h"

namespace tabulari {
namespace {

// A table of `rows` rows whose cells need quotes, doubled quotes and UTF-8 now and then.
Table QuotedTable(int rows)
{
    Table table;
    GrowColumns(table, 3);
    GrowRows(table, rows);
    table.columnNames[0] = "a,b";
    table.columnNames[1] = FromUtf8("Имя");
    table.columnNames[2] = "";
    for (int row = 0; row < rows; ++row) {
        table.cells[0][row] = std::to_string(row);
        table.cells[1][row] = row % 3 == 0 ? FromUtf8("Тула \"центр\"") : FromUtf8("Омск");
        table.cells[2][row] = row % 5 == 0 ? "x\r\ny" : "1,2";
    }
    return table;
}

// The text as CsvWriter makes it row by row.
std::string RowByRow(const Table& table, bool shownOnly)
{
    std::string text;
    CsvWriter csv([&](std::string_view piece) { text += piece; });
    csv.Columns(table);
    for (int row = 0; row < table.rowCount; ++row) {
        if (!shownOnly || table.shown[row])
            csv.Row(table, row);
    }
    csv.Finish();
    return text;
}

// Large tables are made into text on two threads, in blocks of rows: the text is the same, in order.
TEST(WriteCsv, GivesTheTextInWholeLinesOfAboutABlockEach)
{
    for (const int rows : {0, 1, 5000, 40000}) {
        Table table = QuotedTable(rows);
        for (int row = 0; row < rows; row += 2)
            table.shown[row] = false;
        for (const bool shownOnly : {false, true}) {
            std::string joined;
            std::size_t pieces = 0;
            WriteCsv(table, shownOnly, [&](std::string_view piece) {
                ++pieces;
                EXPECT_EQ(piece.back(), '\n');
                EXPECT_LT(piece.size(), 70'000u);
                joined += piece;
            });
            const std::string whole = CsvOfTable(table, shownOnly);
            EXPECT_EQ(joined, whole);
            EXPECT_EQ(whole, RowByRow(table, shownOnly));
            EXPECT_GE(pieces, whole.size() / 70'000 + 1);
        }
    }
    const std::string csv = CsvOfTable(QuotedTable(1), false);
    EXPECT_EQ(csv, "\"a,b\",Имя,\n0,\"Тула \"\"центр\"\"\",\"x\r\ny\"\n");
}

} // namespace
} // namespace tabulari
