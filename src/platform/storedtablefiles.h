// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A table's files (TableFiles) in the program folder: as the table in memory names them, as the open
// database's lines name them, or as a main file on disk names them.
#pragma once

#include "core/storage/opendatabase.h"
#include "core/storage/table.h"
#include "core/storage/tablefiles.h"

namespace tabulari {

// The files `table` is written to under the open database's method and main file.
TableFiles TableFilesOf(const Table& table, const OpenDatabase& database);
// The files the open database's main file lines (tableLines) name.
TableFiles TableFilesOf(const OpenDatabase& database);
// The files the main file `mainFile` of `method` names on disk in `programFolder`: under method 1, by the
// header it holds; no column files when it is no such file or too large to be only a header.
TableFiles TableFilesOnDisk(const Text& mainFile, StorageMethod method, const Text& programFolder);

// The column files of `files` that are on disk already, each once, in column order: those a write replaces.
TextList ColumnFilesFound(const TableFiles& files);

} // namespace tabulari
