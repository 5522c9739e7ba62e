// What the windows say about a workbook read from another program: a sheet too large to read is refused,
// and what the first write would not keep is asked about before anything is written.
#pragma once

#include "storage/xmlsheet.h"

namespace tabulari {

// The refusal of a sheet too large to read, naming the file and the sheet's size; callers add what
// did not happen.
Text SheetTooLargeText(const Text& file, const TableReading& reading);

// True at once when the first write of the table would keep everything read from `file`; otherwise asks,
// naming the file, the other worksheets and the characters read as "?", and is true on "Да".
bool AcceptLoss(const Text& file, const TableReading& reading);

} // namespace tabulari
