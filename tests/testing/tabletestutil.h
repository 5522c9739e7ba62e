// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tables for the storage tests: built from rows, compared cell by cell, column files served from memory.
#pragma once

#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "core/storage/table.h"
#include "core/storage/tablefile.h"

namespace tabulari {

// Every storage method, for the tests that go through them all.
inline constexpr StorageMethod kEveryMethod[] = {StorageMethod::ColumnFiles, StorageMethod::TagLines,
                                                 StorageMethod::Workbook};

// A table from its column names and its rows (each row one text per column); every row shown.
inline Table MakeTable(const TextList& names, const std::vector<TextList>& rows, const TextList& widths = {},
                       const TextList& files = {})
{
    Table table;
    GrowColumns(table, static_cast<int>(names.size()));
    GrowRows(table, static_cast<int>(rows.size()));
    for (int c = 0; c < table.columnCount; ++c) {
        table.columnNames[c] = names[c];
        table.columnWidths[c] = GetLine(widths, c);
        table.columnFiles[c] = GetLine(files, c);
        for (int r = 0; r < table.rowCount; ++r)
            table.cells[c][r] = GetLine(rows[r], c);
    }
    ShowAllRows(table);
    return table;
}

inline void ExpectSameCells(const Table& actual, const Table& expected)
{
    ASSERT_EQ(actual.columnCount, expected.columnCount);
    ASSERT_EQ(actual.rowCount, expected.rowCount);
    ASSERT_EQ(actual.cells.size(), static_cast<std::size_t>(actual.columnCount));
    for (int c = 0; c < actual.columnCount; ++c) {
        ASSERT_EQ(actual.cells[c].size(), static_cast<std::size_t>(actual.rowCount)) << "column " << c;
        EXPECT_EQ(actual.cells[c], expected.cells[c]) << "column " << c;
    }
    EXPECT_EQ(actual.shown, std::vector<char>(actual.rowCount, true));
}

// Column files by name, as a folder in memory; records what was asked for.
struct MemoryFolder {
    std::map<Text, TextList> files;
    TextList asked;

    ColumnFileLoader Loader()
    {
        return [this](const Text& name, TableReading&) -> std::optional<TextList> {
            asked.push_back(name);
            const auto found = files.find(name);
            if (found == files.end())
                return std::nullopt;
            return found->second;
        };
    }
    // The column files WriteTable would write for `table` under method 1.
    void Store(const Table& table)
    {
        for (int c = 0; c < table.columnCount; ++c)
            files[table.columnFiles[c]] = table.cells[c];
    }
};

} // namespace tabulari
