// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The three ways a table is kept on disk, and their text: the catalogue's способ value, the import's answer
// and the command line's options. Everywhere else the program passes the enum.
#pragma once

#include "core/text/text.h"

namespace tabulari {

enum class StorageMethod {
    ColumnFiles, // "1": a main file of column headers and one text file per column
    TagLines,    // "2": one file of tag lines, the column headers and then one line per row
    Workbook,    // "3": an XML Spreadsheet 2003 workbook
};

// Whether each column is kept in a text file of its own, in the program folder, beside the main file.
bool KeepsColumnFiles(StorageMethod method);

// "3" and "2" by their exact text; any other text, the empty one too, is one file per column, as
// catalogues written by earlier versions rely on.
StorageMethod MethodOf(const Text& text);
// "1", "2" or "3".
Text MethodText(StorageMethod method);
// The text a catalogue line keeps for `method`: `stored` while it still reads as `method`, so that a line
// written back without a change of method keeps the text it had.
Text KeptMethodText(StorageMethod method, const Text& stored);
// The method a file's extension implies: the workbook for xml and xls in any letter case, otherwise one
// file per column.
StorageMethod MethodForFileName(const Text& path);

} // namespace tabulari
