// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/tablereading.h"

#include <algorithm>

namespace tabulari {

void TableReading::Add(const TableReading& other)
{
    if (strayLines == 0 && other.strayLines > 0) {
        firstStrayNumber = other.firstStrayNumber;
        firstStray = other.firstStray;
    }
    strayLines += other.strayLines;
    zeroBytes += other.zeroBytes;
    cutRecord = cutRecord || other.cutRecord;
    if (unreadFiles == 0 && other.unreadFiles > 0)
        firstUnreadFile = other.firstUnreadFile;
    unreadFiles += other.unreadFiles;
    if (missingFiles == 0 && other.missingFiles > 0)
        firstMissingFile = other.firstMissingFile;
    missingFiles += other.missingFiles;
    columnsNotTaken = std::max(columnsNotTaken, other.columnsNotTaken);
    sheets = std::max(sheets, other.sheets);
    sheetFound = sheetFound || other.sheetFound;
    replaced += other.replaced;
    tooLarge = tooLarge || other.tooLarge;
    rows = std::max(rows, other.rows);
    columns = std::max(columns, other.columns);
    notWorkbook = notWorkbook || other.notWorkbook;
    if (cut == Cut::None)
        cut = other.cut;
    formulas += other.formulas;
    merges += other.merges;
    numberFormats += other.numberFormats;
    styles += other.styles;
    if (unreadTags == 0 && other.unreadTags > 0)
        firstUnreadTag = other.firstUnreadTag;
    unreadTags += other.unreadTags;
    if (unknownEncoding.empty())
        unknownEncoding = other.unknownEncoding;
    if (xmlError.empty()) {
        xmlError = other.xmlError;
        xmlErrorLine = other.xmlErrorLine;
        xmlErrorColumn = other.xmlErrorColumn;
    }
    lineBreaks += other.lineBreaks;
    overwritten += other.overwritten;
    unwritable += other.unwritable;
    zeroCharacters += other.zeroCharacters;
    cutQuote = cutQuote || other.cutQuote;
    if (longerRows == 0 && other.longerRows > 0)
        firstLongerRow = other.firstLongerRow;
    longerRows += other.longerRows;
}

} // namespace tabulari
