// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Storage method 3: an XML Spreadsheet 2003 workbook, over line lists. The writer makes a one-sheet
// workbook; the reader also takes workbooks saved by spreadsheet programs, with several worksheets,
// cells placed by index, merged cells and rows with gaps.
#pragma once

#include <functional>

#include "core/storage/linebuilders.h"
#include "core/storage/packedlines.h"
#include "core/storage/table.h"
#include "core/storage/tablereading.h"
#include "core/text/workprogress.h"

namespace tabulari {

// The worksheet to read, given the names of a workbook's worksheets: its index, or -1 for the first.
using ChooseSheet = std::function<int(const TextList& names)>;

// The workbook's lines; `sheetName` names its one worksheet.
PackedLines XmlSheetLines(const Table& table, const Text& sheetName);
// The same lines written into `lines`, in place of what they held.
// Each line also goes to `sink`, when there is one; `progress` hears of the rows written, and cannot stop
// them.
void RewriteXmlSheetLines(PackedLines& lines, const Table& table, const Text& sheetName,
                          LineSink* sink = nullptr, const WorkProgress& progress = {});

// The names of the worksheets in file order, up to and including the first empty one; empty without a
// Workbook start tag. Worksheets inside comments are none.
TextList WorksheetNames(const PackedLines& lines);
// The number of Worksheet start tags in the file, wherever they stand outside comments; `names`, when
// given, gets WorksheetNames.
std::size_t CountWorksheets(const PackedLines& lines, TextList* names = nullptr);

// Reads a worksheet into the table from its row count on. With two or more named worksheets
// `chooseSheet` picks one. Columns are named "#1", "#2", ... and get the width "48" when they have none.
// shown is left to the caller. A worksheet is read whole or, when too large, not at all.
//
// The file is read as XML: a tag's name ends at any blank (a line end too), "/" or ">", and its attributes
// may stand over several lines with blanks around "="; a ">" inside a quoted value does not end a tag.
// Comments, instructions, the document type declaration and CDATA sections outside cells are passed; a
// CDATA section inside a cell's Data is its text as it stands. A Row, Cell or Column that closes itself
// counts as one that opens and closes; ss:Span on a Column gives that many further columns its width.
// A cell's text ends at "</Data" or "</ss:Data" in any case whose name ends there; a cell's Comment is
// not its text.
//
// Beyond the table, the verdict tells of the whole file:
//   sheets, sheetFound   Worksheet start tags, and whether the chosen one was there.
//   notWorkbook          the file holds something besides blanks, instructions (the XML declaration) and
//                        comments, but no Workbook or no Worksheet start tag.
//   cut                  InTag: the file ends inside a tag, a comment, an instruction, a declaration or a
//                        CDATA section (a cell's closing tag included: that cell is not taken). InCell: it
//                        ends inside a Data element's text before its closing tag: that cell is not taken.
//                        BeforeEnd: after a whole last tag, with a Workbook start tag and no "</Workbook>".
//   formulas, merges     Cells of the sheet read with ss:Formula; with ss:MergeAcross or ss:MergeDown other
//                        than 0.
//   numberFormats        Data elements of the sheet read, taken as cells, whose ss:Type is not String.
//   styles               Style start tags inside the Styles element: the workbook's styles, each lost at the
//                        first write, whether cells use them or not.
//   unreadTags           "<" that opens no markup (a blank, a digit or nothing after it, "<!" of no
//                        comment, CDATA or declaration), and tags that meet the next "<" before their ">";
//                        each is passed, the reading going on after its "<". A comment, instruction, CDATA
//                        section or declaration that never ends counts too, and cuts the file there.
//   firstUnreadTag       the first of them: up to its first ">" or the next "<" (a comment that never ends:
//                        from its start), at most 40 bytes, line ends as blanks.
// A missing or empty file leaves every field clear, and so does a workbook that RewriteXmlSheetLines wrote.
// `progress` hears of the bytes read, where the workbook is read in one pass; stopped through it, the
// reading says so (stopped).
TableReading ReadXmlSheet(Table& table, const PackedLines& lines, bool append, const ChooseSheet& chooseSheet,
                          const WorkProgress& progress = {});
// The same, tag by tag through the lines: the reader of every workbook, which ReadXmlSheet leaves to it
// only what a single pass over the bytes cannot read the same way (ReadXmlSheetBytes).
TableReading ReadXmlSheetLineByLine(Table& table, const PackedLines& lines, bool append,
                                    const ChooseSheet& chooseSheet);

// "&", "<", ">" and '"' written as entities.
std::string EscapeXmlText(std::string_view text);

} // namespace tabulari
