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

// The workbook's lines; `sheetName` names its one worksheet. A character that XML 1.0 cannot hold (a control
// character other than TAB, LF and CR) is written as "?": XmlUnwritableCharacters tells of them before.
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
// The file is read by the XML parser (libexpat). Elements and attributes count by the namespace they are
// bound to (the spreadsheet's, urn:schemas-microsoft-com:office:spreadsheet), whatever their prefix;
// elements in no namespace count too, and a file that uses a prefix it never binds is read with its names
// as written, "ss:" standing for the spreadsheet's. The declared encoding is honoured: UTF-8, UTF-16,
// ISO-8859-1 and US-ASCII by the parser, the single-byte code pages of SingleByteEncoding here. Entities
// (predefined, numeric, declared inside the document) are expanded, comments and instructions are none of
// a cell's text, CDATA sections are; nothing is loaded from outside the file. A cell's text is all the
// text inside its Data element (rich text without its markup); a cell's Comment is not its text.
//
// Beyond the table, the verdict tells of the whole file:
//   sheets, sheetFound   Worksheet start tags, and whether the chosen one was there.
//   notWorkbook          the file holds something besides blanks, instructions and comments, but no
//                        Workbook or no Worksheet element.
//   cut                  InTag: the file ends inside a tag, a comment, an instruction or a CDATA section (a
//                        cell's closing tag included: that cell is not taken). InCell: it ends inside a Data
//                        element's text: that cell is not taken. BeforeEnd: between tags, before the end of
//                        the Workbook.
//   xmlError             the file is no well-formed XML from a place on: the parser's message, line and
//                        column; what stands before is read.
//   unknownEncoding      the encoding declared, where it is none the reader knows: nothing is read.
//   formulas, merges     Cells of the sheet read with ss:Formula; with ss:MergeAcross or ss:MergeDown other
//                        than 0.
//   numberFormats        Data elements of the sheet read, taken as cells, whose ss:Type is not String.
//   styles               Style elements inside the Styles element.
//   lineBreaks           line breaks in cells' text, each read as a blank.
//   overwritten          cells placed by index over one read before.
//   unreadTags           an ss:Index that is no positive whole number (read as if it were not there), an
//                        entity the parser did not read; firstUnreadTag shows the first.
// A missing or empty file leaves every field clear, and so does a workbook that RewriteXmlSheetLines wrote.
// `progress` hears of the bytes read; stopped through it, the reading says so (stopped).
TableReading ReadXmlSheet(Table& table, const PackedLines& lines, bool append, const ChooseSheet& chooseSheet,
                          const WorkProgress& progress = {});
// The same without progress.
TableReading ReadXmlSheetLineByLine(Table& table, const PackedLines& lines, bool append,
                                    const ChooseSheet& chooseSheet);

// The characters of the table's cells, column widths and the sheet name that a workbook cannot hold, each
// written as "?".
std::size_t XmlUnwritableCharacters(const Table& table, const Text& sheetName = {});

// "&", "<", ">" and '"' written as entities.
std::string EscapeXmlText(std::string_view text);

} // namespace tabulari
