// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What reading a table file met that the table in memory does not hold: the verdict every reader gives,
// so that nothing is written over a file that was not read whole without the user being told.
#pragma once

#include <cstddef>

#include "core/text/text.h"

namespace tabulari {

struct TableReading {
    // Lines of a method 1 or 2 main file that are no header or record line of the method: how many, and
    // the first of them with its 1-based number in the file.
    std::size_t strayLines = 0;
    std::size_t firstStrayNumber = 0;
    Text firstStray;
    // Zero bytes in the files read: the text after each, to the end of its 61440-byte block, is not read.
    std::size_t zeroBytes = 0;
    // The last record line of a method 2 file ends before its closing ">": the file was cut inside it.
    bool cutRecord = false;
    // Files of the table that are there but could not be read (a method 1 column file): how many, and the
    // first of them.
    std::size_t unreadFiles = 0;
    Text firstUnreadFile;
    // Files of the table that are not there at all where a table read from another folder keeps them (the
    // column files beside an imported main file): how many, and the first of them.
    std::size_t missingFiles = 0;
    Text firstMissingFile;
    // Columns of a file read into a table that has fewer (an import takes columns by position): their texts
    // are not taken.
    long long columnsNotTaken = 0;

    // Worksheet start tags in a workbook, and whether the chosen one was there.
    std::size_t sheets = 0;
    bool sheetFound = false;
    // Characters of the cells that Windows-1251 cannot hold, each read as "?".
    std::size_t replaced = 0;
    // A sheet too large to hold is not read at all: the table is left as it was before (load mode: empty).
    // Its size as far as the file places cells and columns.
    bool tooLarge = false;
    long long rows = 0;
    long long columns = 0;
    // A file that holds something but no Workbook or no Worksheet start tag: no workbook at all.
    bool notWorkbook = false;
    // Where a workbook ends before its end: inside a tag, inside a cell's text, or with "</Workbook>"
    // missing after its last tag.
    enum class Cut { None, InTag, InCell, BeforeEnd };
    Cut cut = Cut::None;
    // What a workbook keeps that a table of text does not: cells holding a formula, merged cells, cells
    // of a type other than text (numbers, dates, truth values) and styles.
    std::size_t formulas = 0;
    std::size_t merges = 0;
    std::size_t numberFormats = 0;
    std::size_t styles = 0;
    // Markup the reader could not make sense of, which may hide cells: how many, and the first one (an
    // ss:Index that is no positive whole number, an entity declared outside the file).
    std::size_t unreadTags = 0;
    Text firstUnreadTag;
    // The encoding the workbook declares, when the reader does not know it: nothing of the file is read.
    Text unknownEncoding;
    // Where the workbook stops being well-formed XML, as the XML parser says it (in English) with its line
    // and column (from 1): what stands before is read, nothing after.
    Text xmlError;
    long long xmlErrorLine = 0;
    long long xmlErrorColumn = 0;
    // Line breaks inside cells (of a workbook, or fields of a CSV file), which the table's cells cannot hold:
    // each read as a blank.
    std::size_t lineBreaks = 0;
    // Cells placed by a repeated or backward ss:Index over a cell read before: the text before is lost.
    std::size_t overwritten = 0;
    // Characters of the table that the workbook it is about to be written as cannot hold (control
    // characters but TAB): each written as "?" (XmlUnwritableCharacters).
    std::size_t unwritable = 0;

    // The worksheets that a write of the table (always one worksheet) would not keep.
    std::size_t OtherSheets() const { return sheets - (sheetFound && sheets > 0 ? 1 : 0); }
    // The user stopped the reading: the table holds part of the file at most, and is not to be shown.
    bool stopped = false;
    // Whether the table holds everything of the file (or of the worksheet chosen) that it was read from:
    // nothing was skipped, cut or refused.
    bool ReadWhole() const
    {
        return !stopped && strayLines == 0 && zeroBytes == 0 && !cutRecord && unreadFiles == 0 &&
               missingFiles == 0 && columnsNotTaken == 0 && !tooLarge && !notWorkbook && cut == Cut::None &&
               unreadTags == 0 && unknownEncoding.empty() && xmlError.empty() && zeroCharacters == 0 &&
               !cutQuote;
    }
    // Whether the first write of the table would lose part of the file: what was not read, and what a
    // workbook holds that a table of text does not keep.
    bool Lossy() const
    {
        return !ReadWhole() || OtherSheets() > 0 || replaced > 0 || formulas > 0 || merges > 0 ||
               numberFormats > 0 || styles > 0 || lineBreaks > 0 || overwritten > 0 || unwritable > 0;
    }
    // What a CSV file held that its table shows otherwise: zero characters, dropped; the file ending inside a
    // quoted field, whose text to the end was read as that field; rows with more fields than the first row,
    // which added columns: how many, and the first one's 1-based number among the file's rows. Line breaks
    // inside fields are `lineBreaks`, characters Windows-1251 cannot hold `replaced`.
    std::size_t zeroCharacters = 0;
    bool cutQuote = false;
    std::size_t longerRows = 0;
    std::size_t firstLongerRow = 0;

    // Takes in what reading another file of the same table met (a method 1 column file, a later part of
    // a workbook).
    void Add(const TableReading& other);
};

} // namespace tabulari
