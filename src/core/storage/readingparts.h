// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a reading met, as one ordered list of parts that the windows and tabulari-cli each put in their own
// words: a field of TableReading that either must tell is added here once, and a switch over the kinds that
// misses it does not build.
#pragma once

#include <vector>

#include "core/storage/tablereading.h"

namespace tabulari {

struct ReadingPart {
    enum class Kind {
        // What was not read (TableReading::ReadWhole).
        StrayLines,      // count, first (the line), number (its number in the file)
        ZeroBytes,       // count
        CutRecord,       //
        UnreadFiles,     // count, first (the file)
        MissingFiles,    // count, first (the file)
        ColumnsNotTaken, // count
        NotWorkbook,     //
        UnknownEncoding, // first (the encoding)
        Cut,             // cut
        XmlError,        // first (the parser's words), number (the line), column
        UnreadTags,      // count, first (the tag)
        // What a write of the table would not keep.
        OtherSheets,    // count
        Replaced,       // count
        Formulas,       // count
        Merges,         // count
        NumberFormats,  // count
        Styles,         // count
        ZeroCharacters, // count (not read)
        CutQuote,       // (not read)
        LineBreaks,     // count
        Overwritten,    // count
        Unwritable,     // count
        // How the table's shape differs from the file's first row.
        LongerRows, // count, number (the first row's number)
    };
    // Which of the three accounts a part belongs to.
    enum class Account { Unread, Unkept, Reshaped };

    Kind kind;
    std::size_t count = 1;
    Text first;
    long long number = 0;
    long long column = 0;
    TableReading::Cut cut = TableReading::Cut::None;

    Account Of() const;
};

// The parts `reading` met, in the order both accounts give them; none for a file read whole and kept.
std::vector<ReadingPart> ReadingParts(const TableReading& reading);

} // namespace tabulari
