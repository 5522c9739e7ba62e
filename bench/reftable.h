// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reference tables for the benchmarks: 8 columns of mixed Cyrillic and Latin texts, with duplicates and
// empty cells, the same rows for the same size and seed on every machine.
#pragma once

#include <cstdint>
#include <string>

#include "core/storage/table.h"

namespace tabulari {

constexpr int kReferenceColumns = 8;
constexpr std::uint64_t kReferenceSeed = 20240307;

// Columns of the reference table that the benchmarks name.
enum ReferenceColumn : int {
    kSurnameColumn = 0, // few distinct texts: nearly every row is a duplicate
    kCityColumn = 2,
    kPhoneColumn = 3, // mostly distinct, a few shared numbers and empty cells
    kCodeColumn = 7,  // never empty, about 1% shared
};

// The name of a column's file in the reference table of `rows` rows: "ref-<rows>-col<column>.txt".
Text ReferenceColumnFile(int rows, int column);

// `rows` rows; column files named by ReferenceColumnFile. The code column is never empty, so no row is
// wholly empty.
Table ReferenceTable(int rows, std::uint64_t seed = kReferenceSeed);

// The table as a spreadsheet program saves it: the whole workbook on one line, "ss:"-prefixed names,
// styles, fractional widths, empty cells left out and the next cell placed by ss:Index, entities for
// markup characters and now and then rich text. Reads back as the table's cells. UTF-8 bytes.
std::string OneLineWorkbook(const Table& table);

} // namespace tabulari
