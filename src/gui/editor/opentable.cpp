// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/editor/opentable.h"

#include <utility>

#include "core/storage/tablefiles.h"
#include "gui/editor/openentry.h"
#include "platform/program.h"

namespace tabulari {

OpenTable::OpenTable(OpenDatabase opened, Text name, OpenEntry& entry)
    : database(std::move(opened)), name_(std::move(name)), entry_(entry)
{
    // What the file is as it is read, so that it is never written over once another program changed it.
    stamps.Take(database.tablePath);
}

const WriteGuard& OpenTable::Guard() const
{
    if (!guard_)
        guard_.emplace(entry_.Guard());
    return *guard_;
}

std::vector<Text> OpenTable::FilesToWrite(const Text& mainFile) const
{
    return FilesOfTable(table, database.method, mainFile, ProgramFolder()).Paths();
}

bool OpenTable::RecordSortColumn(const Text& sort)
{
    const bool recorded = entry_.RecordSortColumn(sort);
    // The catalogue was replaced by a new file: the guard must not know it by the old one's identity, which
    // the next file written may be given.
    guard_.reset();
    return recorded;
}

void OpenTable::RecordMainFile(OpenDatabase written, const Text& fileValue)
{
    database = std::move(written);
    entry_.RecordMainFile(fileValue);
    // The table's own main file changed: the guard must know it.
    guard_.reset();
    LockWorkbook();
}

void OpenTable::LockWorkbook()
{
    if (database.method == StorageMethod::Workbook)
        officeLock_ = OfficeLock::Take(database.tablePath);
}

} // namespace tabulari
