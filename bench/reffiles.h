// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reference tables on disk: one set of files per size in a folder, written by the program's own
// writers (the one-line workbook excepted, which stands for a file saved by a spreadsheet program).
#pragma once

#include "core/text/textlist.h"

namespace tabulari {

// The main file of the reference table of `rows` rows in `method` ("1", "2" or "3"), in the folder.
Text ReferenceFile(const Text& folder, int rows, const Text& method);
// The same table as a workbook whose whole document is one line.
Text OneLineWorkbookFile(const Text& folder, int rows);
// Every file of the table in `method`: the main file and, for method 1, its column files.
TextList ReferenceFiles(const Text& folder, int rows, const Text& method);

// Makes `folder` the program folder (method 1 column files live there) and writes the reference table
// of `rows` rows in the three methods and as a one-line workbook, unless this generator wrote a complete
// set there before. Returns the files that could not be written.
[[nodiscard]] TextList WriteReferenceFiles(const Text& folder, int rows);

} // namespace tabulari
