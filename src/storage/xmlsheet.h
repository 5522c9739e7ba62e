// Storage method 3: an XML Spreadsheet 2003 workbook, over line lists. The writer makes a one-sheet
// workbook; the reader also takes workbooks saved by spreadsheet programs, with several worksheets,
// cells placed by index, merged cells and rows with gaps.
#pragma once

#include <functional>

#include "editor/table.h"
#include "support/linebuilders.h"
#include "support/packedlines.h"

namespace tabulari {

// The worksheet to read, given the names of a workbook's worksheets: its index, or -1 for the first.
using ChooseSheet = std::function<int(const TextList& names)>;

// The workbook's lines; `sheetName` names its one worksheet.
PackedLines XmlSheetLines(const Table& table, const Text& sheetName);
// The same lines written into `lines`, in place of what they held.
// Each line also goes to `sink`, when there is one.
void RewriteXmlSheetLines(PackedLines& lines, const Table& table, const Text& sheetName,
                          LineSink* sink = nullptr);

// The names of the worksheets in file order, up to and including the first empty one; empty without a
// Workbook start tag.
TextList WorksheetNames(const PackedLines& lines);

// Reads a worksheet into the table from its row count on. With two or more named worksheets
// `chooseSheet` picks one. Columns are named "#1", "#2", ... and get the width "48" when they have none.
// Shown is left to the caller.
void ReadXmlSheet(Table& table, const PackedLines& lines, bool append, const ChooseSheet& chooseSheet);

// XML text with the predefined entities and character references decoded; anything that is not a
// well-formed reference stays as written.
std::string DecodeXmlText(std::string_view text);
// "&", "<", ">" and '"' written as entities.
std::string EscapeXmlText(std::string_view text);

} // namespace tabulari
