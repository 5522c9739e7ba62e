// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The open database's table on disk: its main file at tablePath and, under method 1, its column files
// in the program folder.
#pragma once

#include <vector>

#include "core/storage/opendatabase.h"
#include "core/storage/table.h"
#include "core/storage/tablefile.h"
#include "core/storage/tablefiles.h"
#include "platform/filestamp.h"
#include "platform/jointwrite.h"
#include "platform/outcome.h"
#include "platform/writeguard.h"

namespace tabulari {

// A method 1 column file's lines from the program folder; nothing when it is missing or unreadable. Zero
// bytes met and a file that is there but could not be read are added to `reading`.
std::optional<TextList> LoadColumnFile(const Text& fileName, TableReading& reading);

// Loads a table file's lines, packed or not as its method wants (LoadLines).
Outcome LoadTableLines(PackedLines& lines, const Text& path, StorageMethod method,
                       const WorkProgress& progress = {});

// Reads a workbook file (method 3) into the table in one pass over its bytes, with no lines kept
// (ReadXmlSheetBytes), when that reads it as LoadTableLines and ReadTable would; nothing when it cannot or
// the file cannot be read, the table then empty.
std::optional<TableReading> ReadWorkbookInOnePass(Table& table, const Text& path);

// Whether a table file of `method` can be read row by row as the file is read: a file of tag lines.
bool ReadsRowsAsRead(StorageMethod method);
// Gives the rows of a method 2 main file to `rows` as its lines are read (TagLineRows): the file is never
// held whole. A file that cannot be opened fails before any row is given; `reading` gets what the lines
// held that the rows do not.
Outcome ReadTagLineFile(const Text& path, const TableRows& rows, TableReading& reading);

// Reads `lines` into the table by the database's method (load or append mode); column files come
// from the program folder, each stamped in `stamps`, when given, before it is read. Returns what the
// reading met that the table does not hold (ReadTableLines).
TableReading ReadTable(Table& table, const OpenDatabase& database, const PackedLines& lines, bool append,
                       const ChooseSheet& chooseSheet = {}, FileStamps* stamps = nullptr,
                       const WorkProgress& progress = {});
// The table as last loaded or written: ReadTable on tableLines in load mode.
TableReading RereadTable(Table& table, const OpenDatabase& database, const ChooseSheet& chooseSheet = {},
                         FileStamps* stamps = nullptr, const WorkProgress& progress = {});
// Appends the rows of another table file; a file that cannot be read appends nothing, and `loaded`, when
// given, says why. tableLines stay. Under method 1 the column files are read from `columnFolder`, or beside
// the file when it is empty (where the files window copies them), and those not found there are counted
// among the reading's missing files. `progress` hears of the loading and of the reading as halves of one
// whole; stopped, the reading says so (stopped).
TableReading AppendTableFile(Table& table, const OpenDatabase& database, const Text& path,
                             const ChooseSheet& chooseSheet = {}, const WorkProgress& progress = {},
                             const Text& columnFolder = {}, Outcome* loaded = nullptr);

// The bytes reading the table whole means: its main file's and, under method 1, its column files'.
std::uint64_t TableBytes(const OpenDatabase& database);
// A first look at a table too large to wait for: the table that the first `bytes` of its main file (and
// under method 1 of each column file) hold. Files of tag lines give their whole lines only; a workbook is
// read where the bytes end. What the reading met is not told: the table is only for showing until the
// whole one is read. A workbook whose first bytes name several worksheets gives an empty table, since the
// one the user will choose is not known yet.
Table ReadTableHead(const OpenDatabase& database, std::size_t bytes);
// A method 1 table's files as one joint write (WriteTogether): every column file with its cells, in column
// order, then the main file with `lines`.
std::vector<FileToWrite> JointWriteOf(const Table& table, const TableFiles& files, const PackedLines& lines);
// The current local date and time as "yyyy mm dd - hh nn ss".
Text FileTimeStamp();

// A file that a table's write left as it was, and why.
struct UnwrittenFile {
    Text path;
    Text reason;
    FileProblem problem = FileProblem::Other;
    // What the guard refused, when it did (problem Refused).
    WriteCheck refusal;
};

// Writes the table's files: the main file, and under method 1 the column files with it; tableLines become
// the lines written, and stay as they were when the write fails. Returns the files that could not be
// written; `sheetName` names the worksheet of method 3.
// A method 1 table's files change together (WriteTogether): when one cannot be written none is, and the
// one that stopped the write is named; a crash meanwhile is finished or undone at the next start. Every
// file passes `guard` first: a refused file stops the whole write (under method 1 every refused column
// file is named), so that a table's files never hold two versions of it.
// `progress` hears of the rows of a method 2 or 3 main file written as they are written; the write cannot
// be stopped. Under method 1 the files of `columnFilesGoing` (column file names that no column names any
// more) are removed in the same write, those the guard refuses excepted.
[[nodiscard]] std::vector<UnwrittenFile> WriteTableFiles(Table& table, OpenDatabase& database,
                                                         const Text& sheetName, const WriteGuard& guard,
                                                         const WorkProgress& progress = {},
                                                         const TextList& columnFilesGoing = {});
// The same, naming only the files, as the windows tell them.
[[nodiscard]] TextList WriteTable(Table& table, OpenDatabase& database, const Text& sheetName,
                                  const WriteGuard& guard);
// The same with the guard over the catalogue on disk, the table being the database at tablePath; nothing
// is written when the catalogue cannot be read.
[[nodiscard]] TextList WriteTable(Table& table, OpenDatabase& database, const Text& sheetName);

} // namespace tabulari
