// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Changing a database's storage method: the table read from its main file in the old method and written
// back in the new one, all or nothing.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QByteArray>

#include "core/storage/opendatabase.h"
#include "core/storage/table.h"
#include "core/storage/xmlsheet.h"
#include "platform/outcome.h"
#include "platform/writeguard.h"

namespace tabulari {

struct Conversion {
    // How it ended.
    enum class Ending {
        Done,
        Cancelled,  // no worksheet was chosen, or what the workbook would lose was not accepted
        Unreadable, // the main file is there but could not be read
        Unwritten,  // a file could not be written; nothing was left changed
        Refused,    // the write guard refused a file; nothing was written
        TooLarge,   // the worksheet is too large to read; `reading` tells its size
    };
    Ending ending = Ending::Done;
    TableReading reading;
    // The file that could not be read or written, and why.
    Text file;
    Text reason;
    FileProblem problem = FileProblem::None;
    // Why the guard refused a file.
    WriteCheck refusal;
    // What UndoConversion needs: the main file's lines before, whether it existed, the column files that
    // the conversion created, and the bytes of those it replaced.
    PackedLines oldLines;
    bool mainFileFound = false;
    TextList createdFiles;
    std::vector<std::pair<Text, QByteArray>> replacedFiles;
};

// Reads the main file at tablePath in `oldMethod` and writes the table in `newMethod` to the same path,
// with the column files of method 1 in the program folder; `sheetName` names a method 3 worksheet. Every
// file passes `guard` before anything is written. The column files and the main file of method 1 are written
// together (WriteTogether): when one cannot be written none is, so the old main file is never replaced by a
// header whose columns are missing. A main file that is there but cannot be read is refused rather than
// replaced by an empty table. Files of the old method stay.
// `acceptLoss`, when given, is asked before anything is written whether a workbook whose conversion would
// not keep all of it (TableReading::Lossy) may be converted; false cancels.
// `progress` hears of the main file's bytes loaded, of the table read and of the rows of the new main file,
// each a third of one whole; stopped through it while reading, the conversion is cancelled before anything is
// written, and once it writes it goes on to the end.
// `mayReplace`, when given, is asked once before anything is written whether the method 1 column files that
// are there already (their paths, in column order) may be replaced; false cancels. Without it they are.
using LossQuestion = std::function<bool(const TableReading& reading)>;
using ReplaceConsent = std::function<bool(const TextList& paths)>;
Conversion ConvertTable(Table& table, OpenDatabase& database, StorageMethod oldMethod,
                        StorageMethod newMethod, const Text& sheetName, const WriteGuard& guard,
                        const ChooseSheet& chooseSheet, const LossQuestion& acceptLoss = {},
                        const WorkProgress& progress = {}, const ReplaceConsent& mayReplace = {});

// Puts a done conversion back: the old main file's lines at tablePath (or no file when there was none) and
// the old bytes of the column files it replaced, together, then none of the column files it created. Not
// done when that could not be done completely; the reason names the file that stayed.
Outcome UndoConversion(const Conversion& conversion, const OpenDatabase& database);

} // namespace tabulari
