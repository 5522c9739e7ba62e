// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/tablefiles.h"

#include <iterator>

#include <gtest/gtest.h>

namespace tabulari {
namespace {

// Every column keeps its place in the list, whatever its name; only a name that stays in the program folder
// gives a path, with "\\" read as a separator.
TEST(TableFilesTest, EveryColumnKeepsItsPlaceAndOnlyNamesInTheProgramFolderGiveAPath)
{
    const TableFiles files = FilesNamed({"a.txt", "", "../up.txt", "/abs.txt", "sub\\b.txt", "sub/../c.txt"},
                                        StorageMethod::ColumnFiles, "/home/main.txt", "/home");
    struct Expected {
        Text path;
        bool outside;
    };
    const Expected expected[] = {
        {"/home/a.txt", false},        {"", false}, {"", true}, {"", true}, {"/home/sub/b.txt", false},
        {"/home/sub/../c.txt", false},
    };
    ASSERT_EQ(files.columns.size(), std::size(expected));
    for (std::size_t column = 0; column < std::size(expected); ++column) {
        EXPECT_EQ(files.columns[column].column, static_cast<int>(column));
        EXPECT_EQ(files.columns[column].path, expected[column].path) << column;
        EXPECT_EQ(files.columns[column].outside, expected[column].outside) << column;
    }
    EXPECT_EQ(files.ColumnPaths(), (TextList{"/home/a.txt", "/home/sub/b.txt", "/home/sub/../c.txt"}));
    EXPECT_EQ(files.Paths(),
              (TextList{"/home/main.txt", "/home/a.txt", "/home/sub/b.txt", "/home/sub/../c.txt"}));
}

TEST(TableFilesTest, OnlyMethod1HasColumnFiles)
{
    Table table;
    table.columnCount = 1;
    table.columnFiles = {"a.txt", "left over"};
    for (const StorageMethod method : {StorageMethod::TagLines, StorageMethod::Workbook}) {
        const TableFiles files = FilesOfTable(table, method, "/home/main.xml", "/home");
        EXPECT_TRUE(files.columns.empty());
        EXPECT_EQ(files.Paths(), TextList{"/home/main.xml"});
    }
    // The table's columns, not the room its lists keep beyond them.
    EXPECT_EQ(FilesOfTable(table, StorageMethod::ColumnFiles, "/home/main.txt", "/home").ColumnPaths(),
              TextList{"/home/a.txt"});
}

} // namespace
} // namespace tabulari
