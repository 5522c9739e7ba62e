// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/tablefiles.h"

#include <algorithm>

#include "core/storage/tablefile.h"

namespace tabulari {

TextList TableFiles::ColumnPaths() const
{
    TextList paths;
    for (const ColumnFile& file : columns) {
        if (!file.path.empty())
            paths.push_back(file.path);
    }
    return paths;
}

TextList TableFiles::Paths() const
{
    TextList paths = {mainFile};
    const TextList columnPaths = ColumnPaths();
    paths.insert(paths.end(), columnPaths.begin(), columnPaths.end());
    return paths;
}

Text ColumnFileIn(const Text& programFolder, const Text& fileName)
{
    Text name = fileName;
    std::replace(name.begin(), name.end(), '\\', '/');
    return programFolder + "/" + name;
}

TableFiles FilesNamed(const TextList& columnFileNames, StorageMethod method, const Text& mainFile,
                      const Text& programFolder)
{
    TableFiles files{.mainFile = mainFile, .columns = {}};
    if (!KeepsColumnFiles(method))
        return files;
    for (std::size_t column = 0; column < columnFileNames.size(); ++column) {
        const Text& name = columnFileNames[column];
        const bool home = ColumnFileStaysHome(name);
        files.columns.push_back({.column = static_cast<int>(column),
                                 .name = name,
                                 .path = home && !name.empty() ? ColumnFileIn(programFolder, name) : Text(),
                                 .outside = !home});
    }
    return files;
}

TableFiles FilesOfTable(const Table& table, StorageMethod method, const Text& mainFile,
                        const Text& programFolder)
{
    const auto named = table.columnFiles.begin();
    return FilesNamed(TextList(named, named + table.columnCount), method, mainFile, programFolder);
}

} // namespace tabulari
