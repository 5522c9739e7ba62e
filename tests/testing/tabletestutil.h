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
    for (int c = 0; c < table.ColumnCount; ++c) {
        table.ColumnNames[c] = names[c];
        table.ColumnWidths[c] = GetLine(widths, c);
        table.ColumnFiles[c] = GetLine(files, c);
        for (int r = 0; r < table.RowCount; ++r)
            table.Cells[c][r] = GetLine(rows[r], c);
    }
    ShowAllRows(table);
    return table;
}

inline void ExpectSameCells(const Table& actual, const Table& expected)
{
    ASSERT_EQ(actual.ColumnCount, expected.ColumnCount);
    ASSERT_EQ(actual.RowCount, expected.RowCount);
    ASSERT_EQ(actual.Cells.size(), static_cast<std::size_t>(actual.ColumnCount));
    for (int c = 0; c < actual.ColumnCount; ++c) {
        ASSERT_EQ(actual.Cells[c].size(), static_cast<std::size_t>(actual.RowCount)) << "column " << c;
        EXPECT_EQ(actual.Cells[c], expected.Cells[c]) << "column " << c;
    }
    EXPECT_EQ(actual.Shown, std::vector<char>(actual.RowCount, true));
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
        for (int c = 0; c < table.ColumnCount; ++c)
            files[table.ColumnFiles[c]] = table.Cells[c];
    }
};

} // namespace tabulari
