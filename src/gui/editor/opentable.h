// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The database the editor has open and everything that belongs to it while it is open: where and how its
// table is kept, the table in memory, what its files were when read or written, the changes that can be
// undone, its catalogue entry and the check its writes pass, and LibreOffice's kind of lock on a workbook.
// The editor builds one when it opens a database and drops it when the window closes; no other window
// holds any of it.
#pragma once

#include <optional>
#include <vector>

#include "core/editor/history.h"
#include "core/storage/opendatabase.h"
#include "core/storage/table.h"
#include "platform/filestamp.h"
#include "platform/officelock.h"
#include "platform/writeguard.h"

namespace tabulari {

class OpenEntry;

class OpenTable
{
public:
    // `opened` as the catalogue's entry names it, its lines not loaded yet; `name` is the name the
    // catalogue shows for it. Stamps the main file as it is now, before it is read.
    OpenTable(OpenDatabase opened, Text name, OpenEntry& entry);

    // The editor's commands change these; the window shows `table`.
    Table table;
    OpenDatabase database;
    FileStamps stamps;
    TableHistory history;

    // The database's name as the catalogue showed it when it was opened; a workbook's worksheet is named
    // after it.
    const Text& Name() const { return name_; }
    OpenEntry& Entry() const { return entry_; }
    // The check every file the editor writes or deletes passes, given by the entry. Built at its first use,
    // since building it reads the header of every other method 1 database, and again once the catalogue
    // file or the main file changed.
    const WriteGuard& Guard() const;
    // The files a write of the table with its main file at `mainFile` writes: the main file and, under
    // method 1, the column files in the program folder.
    std::vector<Text> FilesToWrite(const Text& mainFile) const;
    // Each records its attribute in the catalogue's entry. False, after telling the user, when the
    // catalogue could not be written.
    bool RecordSortColumn(const Text& sort);
    // Takes `written`, the table just written whole at another main file, as the open database, and records
    // that file in the entry as `fileValue`; a workbook's lock follows the file.
    void RecordMainFile(OpenDatabase written, const Text& fileValue);
    // Takes LibreOffice's kind of lock beside a workbook's main file; nothing for other methods.
    void LockWorkbook();

private:
    Text name_;
    OpenEntry& entry_;
    mutable std::optional<WriteGuard> guard_;
    std::optional<OfficeLock> officeLock_;
};

} // namespace tabulari
