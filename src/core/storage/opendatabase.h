// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the program knows of the database whose table is in memory: where its main file is, how it is kept,
// its sort column and the main file's lines.
#pragma once

#include "core/storage/packedlines.h"
#include "core/storage/storagemethod.h"

namespace tabulari {

// Filled by opening, converting and the files window before they use the table.
struct OpenDatabase {
    // The main file.
    Text tablePath;
    StorageMethod method = StorageMethod::ColumnFiles;
    // Index of the sort column as text; negative: none, empty: the first column.
    Text sortColumn;
    // The main file's lines as last loaded or written.
    PackedLines tableLines;
};

} // namespace tabulari
