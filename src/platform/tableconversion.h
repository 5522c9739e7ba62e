// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Changing a database's storage method: the table read from its main file in the old method and written
// back in the new one, all or nothing.
#pragma once

#include <optional>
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
        // Nothing was written: the answers below are wanted first, and the request made again with them.
        SheetToChoose,    // the workbook holds several worksheets: `sheetNames`
        LossToAccept,     // the new file would not keep all the reading holds (TableReading::Lossy)
        ColumnFilesThere, // method 1 column files would replace files that are there: `filesThere`
        Cancelled,        // stopped through its progress while reading
        Unreadable,       // the main file is there but could not be read
        Unwritten,        // a file could not be written; nothing was left changed
        Refused,          // the write guard refused a file; nothing was written
        TooLarge,         // the worksheet is too large to read; `reading` tells its size
    };
    Ending ending = Ending::Done;
    TableReading reading;
    // The worksheets to choose from (SheetToChoose).
    TextList sheetNames;
    // The column files that are there already, in column order (ColumnFilesThere).
    TextList filesThere;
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

// A change of a database's storage method, with the answers the user has given so far.
struct ConversionRequest {
    // Its main file at tablePath, read in its method; once done it holds the new method and lines.
    OpenDatabase& database;
    StorageMethod newMethod = StorageMethod::ColumnFiles;
    // The worksheet's name under method 3.
    Text sheetName = {};
    // Every file passes it before anything is written.
    const WriteGuard& guard;
    // Hears of the main file's bytes loaded, of the table read and of the rows of the new main file, each a
    // third of one whole; stopped through it while reading, the conversion is cancelled before anything is
    // written, and once it writes it goes on to the end.
    WorkProgress progress = {};
    // The worksheet chosen after SheetToChoose.
    std::optional<int> sheet = {};
    // The user let what the reading would lose go (after LossToAccept).
    bool lossAccepted = false;
    // The user let the column files that are there be replaced (after ColumnFilesThere).
    bool filesThereReplaced = false;
    // The verdict of the call before, whose table the `table` given still holds: it is taken over, not read
    // again, so that the files asked about are those written. None: the main file is read.
    Conversion* earlier = nullptr;
};

// Reads the main file in the database's method and writes the table in the request's method to the same
// path, with the column files of method 1 in the program folder. The column files and the main file of
// method 1 are written together (WriteTogether): when one cannot be written none is, so the old main file is
// never replaced by a header whose columns are missing. A main file that is there but cannot be read is
// refused rather than replaced by an empty table. Files of the old method stay.
// The platform asks nothing: where an answer is wanted that the request does not hold, it returns before
// writing anything with what the question needs (SheetToChoose, LossToAccept, ColumnFilesThere), in that
// order.
[[nodiscard]] Conversion ConvertTable(Table& table, const ConversionRequest& request);

// Puts a done conversion back: the old main file's lines at tablePath (or no file when there was none) and
// the old bytes of the column files it replaced, together, then none of the column files it created. Not
// done when that could not be done completely; the reason names the file that stayed.
Outcome UndoConversion(const Conversion& conversion, const OpenDatabase& database);

} // namespace tabulari
