// Storage method 3: an XML Spreadsheet 2003 workbook, over line lists. The writer makes a one-sheet
// workbook; the reader also takes workbooks saved by spreadsheet programs, with several worksheets,
// cells placed by index, merged cells and rows with gaps.
#pragma once

#include <functional>

#include "storage/table.h"
#include "storage/linebuilders.h"
#include "storage/packedlines.h"

namespace tabulari {

// The worksheet to read, given the names of a workbook's worksheets: its index, or -1 for the first.
using ChooseSheet = std::function<int(const TextList& names)>;

// What reading a worksheet met that the table cannot keep. The program's own workbooks meet none of it.
struct SheetReading {
    // Worksheet start tags in the file, and whether the chosen one was there.
    std::size_t sheets = 0;
    bool sheetFound = false;
    // Characters of the cells that Windows-1251 cannot hold, each read as "?".
    std::size_t replaced = 0;
    // A sheet too large to hold is not read at all: the table is left as it was before (load mode: empty).
    // Its size as far as the file places cells and columns.
    bool tooLarge = false;
    long long rows = 0;
    long long columns = 0;

    // The worksheets that a write of the table (always one worksheet) would not keep.
    std::size_t OtherSheets() const { return sheets - (sheetFound && sheets > 0 ? 1 : 0); }
    // Whether the first write would lose part of the workbook.
    bool Lossy() const { return OtherSheets() > 0 || replaced > 0; }
};

// The cells a worksheet may fill, counting 4 for each column's own entries: 17 x 1 048 576, so that a sheet
// of 16 columns at the spreadsheet programs' full height (1 048 576 rows) fits with room to spare. A file
// larger than that is allowed one cell per byte of it. An empty cell takes 32 bytes: about 544 MiB.
constexpr long long kSheetCellFloor = 17LL << 20;

// The workbook's lines; `sheetName` names its one worksheet.
PackedLines XmlSheetLines(const Table& table, const Text& sheetName);
// The same lines written into `lines`, in place of what they held.
// Each line also goes to `sink`, when there is one.
void RewriteXmlSheetLines(PackedLines& lines, const Table& table, const Text& sheetName,
                          LineSink* sink = nullptr);

// The names of the worksheets in file order, up to and including the first empty one; empty without a
// Workbook start tag.
TextList WorksheetNames(const PackedLines& lines);
// The number of Worksheet start tags in the file, wherever they stand; `names`, when given, gets
// WorksheetNames.
std::size_t CountWorksheets(const PackedLines& lines, TextList* names = nullptr);

// Reads a worksheet into the table from its row count on. With two or more named worksheets
// `chooseSheet` picks one. Columns are named "#1", "#2", ... and get the width "48" when they have none.
// Shown is left to the caller. A worksheet is read whole or, when too large, not at all.
SheetReading ReadXmlSheet(Table& table, const PackedLines& lines, bool append,
                          const ChooseSheet& chooseSheet);
// The same, tag by tag through the lines: the reader of every workbook, which ReadXmlSheet leaves to it
// only what a single pass over the bytes cannot read the same way (ReadXmlSheetBytes).
SheetReading ReadXmlSheetLineByLine(Table& table, const PackedLines& lines, bool append,
                                    const ChooseSheet& chooseSheet);

// XML text with the predefined entities and character references decoded; anything that is not a
// well-formed reference stays as written.
std::string DecodeXmlText(std::string_view text);
// "&", "<", ">" and '"' written as entities.
std::string EscapeXmlText(std::string_view text);

} // namespace tabulari
