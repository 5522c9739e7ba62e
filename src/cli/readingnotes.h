// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What tabulari-cli says on standard error about a table file it did not read whole or could not keep.
#pragma once

#include <string>
#include <vector>

#include "core/storage/tablereading.h"

namespace tabulari::cli {

// One English sentence for each part of the file that was not read (TableReading::ReadWhole).
std::vector<std::string> UnreadNotes(const TableReading& reading);
// One for each thing a write of the table would not keep besides those: other worksheets, characters
// read as "?", formulas, merged cells, typed cells and styles.
std::vector<std::string> UnkeptNotes(const TableReading& reading);

// One for each way the table's shape differs from the file's first row: rows longer than it, which added
// columns.
std::vector<std::string> ReshapeNotes(const TableReading& reading);

} // namespace tabulari::cli
