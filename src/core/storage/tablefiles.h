// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The files a table is kept in: its main file and, under method 1, one file per column, named by the
// table's columns or by a main file's header. Every place that reads, writes, guards, stamps, copies or
// counts a table's files takes them from here.
#pragma once

#include <vector>

#include "core/storage/storagemethod.h"
#include "core/storage/table.h"
#include "core/text/textlist.h"

namespace tabulari {

// One column's file.
struct ColumnFile {
    int column = 0;
    // As the column or the header line names it.
    Text name;
    // Where it lies in the program folder; empty when it is not there: no name, or one that climbs out.
    Text path;
    // Named outside the program folder (ColumnFileStaysHome): never read, written or handed out.
    bool outside = false;
};

struct TableFiles {
    Text mainFile;
    // Every column's file in column order under method 1, none under the others.
    std::vector<ColumnFile> columns;

    // The paths of the column files that lie in the program folder, in column order.
    TextList ColumnPaths() const;
    // The main file, then ColumnPaths.
    TextList Paths() const;
};

// `fileName` of a column file inside `programFolder`; "\\" is a separator, as everywhere.
Text ColumnFileIn(const Text& programFolder, const Text& fileName);

// The files of `table` kept by `method` under `mainFile`.
TableFiles FilesOfTable(const Table& table, StorageMethod method, const Text& mainFile,
                        const Text& programFolder);
// The files a main file names: `columnFileNames` are the file names of its header lines (ColumnFileNames),
// taken only under method 1.
TableFiles FilesNamed(const TextList& columnFileNames, StorageMethod method, const Text& mainFile,
                      const Text& programFolder);

} // namespace tabulari
