// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/storedtablefiles.h"

#include <algorithm>

#include <QFileInfo>

#include "core/storage/tablefile.h"
#include "platform/filereading.h"
#include "platform/nativepath.h"
#include "platform/program.h"

namespace tabulari {
namespace {

// A method 1 main file holds only the column headers; anything larger is not read to learn its columns.
constexpr qint64 kLargestHeader = 1 << 20;

TextList ColumnFileNamesOnDisk(const Text& mainFile)
{
    const std::optional<QString> native = NativePath(mainFile);
    if (!native || !QFileInfo(*native).isFile() || QFileInfo(*native).size() > kLargestHeader)
        return {};
    PackedLines lines;
    lines.SetPacking(PacksTableLines(StorageMethod::ColumnFiles));
    if (!LoadLines(lines, mainFile))
        return {};
    Table table;
    ReadTableLines(table, lines, StorageMethod::ColumnFiles, false, {}, {});
    return TextList(table.columnFiles.begin(), table.columnFiles.begin() + table.columnCount);
}

} // namespace

TableFiles TableFilesOf(const Table& table, const OpenDatabase& database)
{
    return FilesOfTable(table, database.method, database.tablePath, ProgramFolder());
}

TableFiles TableFilesOf(const OpenDatabase& database)
{
    const TextList names =
        KeepsColumnFiles(database.method) ? ColumnFileNames(database.tableLines) : TextList();
    return FilesNamed(names, database.method, database.tablePath, ProgramFolder());
}

TableFiles TableFilesOnDisk(const Text& mainFile, StorageMethod method, const Text& programFolder)
{
    const TextList names = KeepsColumnFiles(method) ? ColumnFileNamesOnDisk(mainFile) : TextList();
    return FilesNamed(names, method, mainFile, programFolder);
}

TextList ColumnFilesFound(const TableFiles& files)
{
    TextList found;
    for (const Text& path : files.ColumnPaths()) {
        if (FileFound(path) && std::find(found.begin(), found.end(), path) == found.end())
            found.push_back(path);
    }
    return found;
}

} // namespace tabulari
