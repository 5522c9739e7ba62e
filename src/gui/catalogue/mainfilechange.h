// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main file's part in changing a database: converted when the storage method changes, then given its
// new name. All or nothing; whatever stops it is told to the user.
#pragma once

#include "core/storage/opendatabase.h"
#include "core/storage/table.h"
#include "core/storage/xmlsheet.h"
#include "platform/writeguard.h"

namespace tabulari {

struct MainFileChange {
    Text oldPath;
    Text newPath;
    StorageMethod oldMethod = StorageMethod::ColumnFiles;
    StorageMethod newMethod = StorageMethod::ColumnFiles;
    // The worksheet's name when the table is converted into method 3.
    Text sheetName;
    // The database as the messages name it.
    Text databaseName;
};

// False, after telling the user, when the new name is held by another file (also when the main file is
// missing) or refused by `guard`, the main file cannot be read, a converted file is refused or cannot be
// written, or the rename fails; the files are then as they were. A missing main file is not renamed.
bool ChangeMainFile(Table& table, OpenDatabase& database, const MainFileChange& change,
                    const WriteGuard& guard, const ChooseSheet& chooseSheet,
                    const WorkProgress& progress = {});

} // namespace tabulari
