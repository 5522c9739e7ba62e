// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the windows say about a table file that was not read whole, or holds what a table cannot keep: a
// sheet too large to read is refused, and anything else the first write would lose is asked about before
// anything is written.
#pragma once

#include "core/storage/tablereading.h"

namespace tabulari {

// The refusal of a sheet too large to read, naming the file and the sheet's size; callers add what
// did not happen.
Text SheetTooLargeText(const Text& file, const TableReading& reading);

// The same for a CSV file whose table would be far larger than the file.
Text CsvTooLargeText(const Text& file, const TableReading& reading);

// What the first write of the table would not keep of `file`, one line each, every line starting with a
// line break; `otherSheets` whether the worksheets not chosen are among it.
Text LostPartsText(const TableReading& reading, bool otherSheets);

// What a CSV file's rows longer than its first row did: added columns; empty when there were none.
Text LongerRowsText(const TableReading& reading);

// True at once when the first write of the table would keep everything read from `file`; otherwise asks,
// naming the file and each thing it would lose with its count, and is true on "Да" only (closing the
// question is "Нет").
bool AcceptLoss(const Text& file, const TableReading& reading);

// True at once when the rows of `file` were read whole; otherwise asks whether the rows read may be added,
// naming what was not read, and is true on "Да" only.
bool AcceptPartialImport(const Text& file, const TableReading& reading);

} // namespace tabulari
