// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The steps of reading a workbook, over either way of walking its tags: its lines or its bytes. The walk
// goes over the whole file; the chosen worksheet's table is read columns first, then rows with their cells.
#pragma once

#include <algorithm>
#include <optional>

#include "core/storage/sheetcells.h"
#include "core/storage/xmlparts.h"
#include "core/text/text.h"

namespace tabulari {

// A walker gives its Tag (with `name`, compared as a ComparedName, and `closesItself`) and Place, and:
//   const Tag* NextTag(Place from)           the next start or end tag, valid until the next call; null at
//                                            the end of the file or where the file ends inside markup.
//                                            Comments, instructions, declarations and CDATA sections are
//                                            passed, markup that is none noted and passed.
//   Place After(const Tag&)                  just past the tag's ">"
//   TagText(const Tag&)                      a start tag's text, line ends as blanks
//   std::optional<Text> DataText(const Tag&, Place& from)
//                                            a Data element's text, `from` past the element; nothing where
//                                            the file ends inside it, which ends the walk
//   void SkipData(const Tag&, Place& from)   passes a Data element that is no cell's
//   void RowBegins(const Tag&)               the rows before this one are done with
//   bool RowsReadElsewhere(const Tag& row, long long lastRow)
//                                            whether the rows from this Row tag on, between rows and
//                                            after row `lastRow`, and the rest of the file were read by
//                                            another walk and are in the table now: the reading ends there
template <typename Walker> class SheetSteps
{
public:
    using Tag = typename Walker::Tag;
    using Place = typename Walker::Place;

    SheetSteps(Walker& walk, SheetCells& cells) : walk_(walk), cells_(cells) {}

    // Reads from the Table start tag on. Gives the "</Table>" tag where the table ends, or nothing where
    // the file ends first or the rest was read elsewhere.
    const Tag* Read(const Tag& table)
    {
        long long column = -1;
        for (const Tag* tag = walk_.NextTag(walk_.After(table)); tag;) {
            if (tag->name == "row")
                return ReadRows(tag);
            if (tag->name == "/table")
                return tag;
            Place from = walk_.After(*tag);
            if (tag->name == "column")
                column = ReadColumn(*tag, column);
            else if (tag->name == "data")
                walk_.SkipData(*tag, from);
            tag = walk_.NextTag(from);
        }
        return nullptr;
    }

    // Reads from a Row tag on, numbering rows from the sheet's first.
    const Tag* ReadRowsFrom(const Tag& row) { return ReadRows(&row); }

private:
    // A Column moves the column counter by its index or by one, then over its span: ss:Span counts the
    // further columns that take the same width.
    long long ReadColumn(const Tag& tag, long long column)
    {
        const auto text = walk_.TagText(tag);
        const Text index = AttributeOf(text, "ss:Index");
        column = index.empty() ? Moved(column, 1) : Moved(NumberOf(index), -1);
        const long long last = Moved(column, std::max(0, NumberOf(AttributeOf(text, "ss:Span"))));
        const Text width = AttributeOf(text, "ss:Width");
        if (!width.empty())
            cells_.SetColumnWidths(column, last, width.substr(0, width.find('.')));
        return last;
    }

    const Tag* ReadRows(const Tag* at)
    {
        enum class Step { Row, Cell, Data } step = Step::Row;
        long long row = -1;
        long long column = -1;
        long long merge = 0;
        // Inside a cell's comment, whose Data is no text of the cell.
        bool comment = false;
        TableReading& reading = cells_.Reading();
        for (;;) {
            const Tag& tag = *at;
            Place from = walk_.After(tag);
            const auto& name = tag.name;
            if (step == Step::Row) {
                if (name == "row") {
                    if (walk_.RowsReadElsewhere(tag, row))
                        return nullptr;
                    walk_.RowBegins(tag);
                    const Text index = AttributeOf(walk_.TagText(tag), "ss:Index");
                    row = index.empty() ? Moved(row, 1) : Moved(NumberOf(index), -1);
                    column = -1;
                    step = tag.closesItself ? Step::Row : Step::Cell;
                } else if (name == "/table") {
                    return &tag;
                } else if (name == "data") {
                    walk_.SkipData(tag, from);
                }
            } else if (name == "/row") {
                step = Step::Row;
            } else if (step == Step::Cell) {
                if (name == "cell") {
                    const CellAttributes cell = CellAttributesOf(walk_.TagText(tag));
                    column = cell.index.empty() ? Moved(column, 1) : Moved(NumberOf(cell.index), -1);
                    merge = cell.mergeAcross;
                    reading.formulas += cell.formula ? 1 : 0;
                    reading.merges += cell.merged ? 1 : 0;
                    comment = false;
                    if (tag.closesItself)
                        column = Moved(column, merge);
                    else
                        step = Step::Data;
                } else if (name == "data") {
                    walk_.SkipData(tag, from);
                }
            } else if (name == "data" && !comment) {
                const bool text = HoldsText(walk_.TagText(tag));
                if (std::optional<Text> cellText = walk_.DataText(tag, from)) {
                    reading.numberFormats += text ? 0 : 1;
                    cells_.SetCell(column, Moved(cells_.BaseRow(), row), std::move(*cellText));
                }
                column = Moved(column, merge);
                step = Step::Cell;
            } else if (name == "data") {
                walk_.SkipData(tag, from);
            } else if (name == "comment" || name == "/comment") {
                comment = name == "comment" && !tag.closesItself;
            } else if (name == "/cell") {
                column = Moved(column, merge);
                step = Step::Cell;
            }
            at = walk_.NextTag(from);
            if (!at)
                return nullptr;
        }
    }

    Walker& walk_;
    SheetCells& cells_;
};

// The walk over the whole file: the worksheets counted, the chosen one's table read by SheetSteps, and the
// Data elements elsewhere passed, so that no cell's text is taken for markup.
template <typename Walker> class WorkbookSteps
{
public:
    using Tag = typename Walker::Tag;
    using Place = typename Walker::Place;

    WorkbookSteps(Walker& walk, SheetCells& cells) : walk_(walk), cells_(cells) {}

    // Reads the table of the worksheet numbered `sheet` from the top of the file (0 the first; none when
    // there is no such worksheet): the first Table start tag after that Worksheet start tag.
    void Read(Place from, int sheet)
    {
        int worksheet = 0;
        bool chosen = false;
        bool tableRead = false;
        for (const Tag* tag = walk_.NextTag(from); tag;) {
            Place next = walk_.After(*tag);
            if (tag->name == "worksheet") {
                if (worksheet++ == sheet) {
                    chosen = true;
                    cells_.Reading().sheetFound = true;
                }
            } else if (chosen && !tableRead && tag->name == "table") {
                tableRead = true;
                // A Table that closes itself is an empty one.
                if (!tag->closesItself) {
                    tag = SheetSteps(walk_, cells_).Read(*tag);
                    if (!tag)
                        return;
                    next = walk_.After(*tag);
                }
            } else if (tag->name == "data") {
                walk_.SkipData(*tag, next);
            }
            tag = walk_.NextTag(next);
        }
    }

    // Reads a later part of the file from a Row tag on: its rows, then the rest of the file.
    void ReadFromRow(const Tag& row)
    {
        for (const Tag* tag = SheetSteps(walk_, cells_).ReadRowsFrom(row); tag;) {
            Place next = walk_.After(*tag);
            if (tag->name == "data")
                walk_.SkipData(*tag, next);
            tag = walk_.NextTag(next);
        }
    }

private:
    Walker& walk_;
    SheetCells& cells_;
};

} // namespace tabulari
