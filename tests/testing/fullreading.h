// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A reading that met every part a reading can meet, each with its own count, so that a text that takes the
// wrong field or drops one shows.
#pragma once

#include "core/storage/tablereading.h"

namespace tabulari {

inline TableReading FullReading()
{
    TableReading reading;
    reading.strayLines = 2;
    reading.firstStrayNumber = 5;
    reading.firstStray = "stray";
    reading.zeroBytes = 3;
    reading.cutRecord = true;
    reading.unreadFiles = 4;
    reading.firstUnreadFile = "c1.txt";
    reading.missingFiles = 5;
    reading.firstMissingFile = "c2.txt";
    reading.columnsNotTaken = 6;
    reading.sheets = 3;
    reading.sheetFound = true;
    reading.replaced = 7;
    reading.notWorkbook = true;
    reading.cut = TableReading::Cut::InCell;
    reading.formulas = 8;
    reading.merges = 9;
    reading.numberFormats = 10;
    reading.styles = 11;
    reading.unreadTags = 12;
    reading.firstUnreadTag = "<x>";
    reading.unknownEncoding = "koi8";
    reading.xmlError = "junk";
    reading.xmlErrorLine = 13;
    reading.xmlErrorColumn = 14;
    reading.lineBreaks = 15;
    reading.overwritten = 16;
    reading.unwritable = 17;
    reading.zeroCharacters = 18;
    reading.cutQuote = true;
    reading.longerRows = 19;
    reading.firstLongerRow = 20;
    return reading;
}

} // namespace tabulari
