// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Table files over line lists: the frame shared by the three storage methods, and methods 1 and 2
// (a main file of tag lines, and under method 1 one file per column). No disk access here.
#pragma once

#include <functional>
#include <optional>

#include "core/storage/packedlines.h"
#include "core/storage/storagemethod.h"
#include "core/storage/table.h"
#include "core/storage/taglinecheck.h"
#include "core/storage/xmlsheet.h"
#include "core/text/datetime.h"
#include "core/text/workprogress.h"

namespace tabulari {

// Whether a table file's lines are held packed in memory: a workbook's text is several times the size of
// its table; a file of tag lines is about its size, and packing it would only slow down every write.
bool PacksTableLines(StorageMethod method);

// A method 1 column file's lines by its name as the header gives it, or nothing when the file is
// missing or cannot be read; what the loading met (zero bytes, a file that is there but could not be
// read) is added to `reading`.
using ColumnFileLoader = std::function<std::optional<TextList>(const Text& fileName, TableReading& reading)>;

// The record-line attribute of a column: "поле" and the number, at least three digits.
Text ColumnFieldName(int column);
// "yyyy mm dd - hh nn ss", the stem of the names given to new column files.
Text FileTimeStamp(const LocalDateTime& time);
// False for a column file name that is absolute or climbs out of the program folder with "..":
// such a file is neither read nor written.
bool ColumnFileStaysHome(const Text& fileName);

// The column file names of a method 1 main file, one per header line, as the reader takes them.
TextList ColumnFileNames(const PackedLines& lines);

// Whether a text holds "<Запись", which makes the reader take any line holding it for the first row.
bool HoldsRecordOpening(std::string_view text);

// One column's header line.
Text HeaderLine(const Text& name, const Text& file, const Text& width);
// One row's record line (method 2).
Text RecordLine(const Table& table, int row);

// Reads `lines` into the table by `method`: load mode empties it first; append mode keeps its columns
// and puts the rows read after its own. Every row is shown afterwards. Returns what the reading met that
// the table does not hold: lines that are no header or record line (judged by the file's own header, also
// when appending), zero bytes, a record cut short, and what a workbook holds besides its cells. `progress`
// hears of the lines, column files or bytes read; stopped through it, the reading says so (stopped) and the
// table holds part of the file.
TableReading ReadTableLines(Table& table, const PackedLines& lines, StorageMethod method, bool append,
                            const ColumnFileLoader& loadColumnFile, const ChooseSheet& chooseSheet,
                            const WorkProgress& progress = {});

// Reads the lines of a method 2 main file as they come, as ReadTableLines reads them all: the header lines
// up to the first record line, then one row per line, each given to `rows` at once and then forgotten.
class TagLineRows
{
public:
    explicit TagLineRows(TableRows rows) : rows_(std::move(rows)) {}
    void Line(std::string_view line);
    // Gives the columns when no record line came; returns what the lines held that the rows do not (zero
    // bytes aside, which the lines no longer show).
    TableReading Finish();

private:
    void StartRecords();

    TableRows rows_;
    TextList header_;
    // The columns and the one row being read.
    Table table_;
    std::vector<int> seenInRow_;
    bool inRecords_ = false;
    TagLinesVerdict verdict_;
};

// Gives the rows of a method 2 main file's lines to `rows`, one line at a time; returns what the lines
// held that the rows do not.
TableReading GiveTagLineRows(const PackedLines& lines, const TableRows& rows);

// The main file's lines for `table` by `method`. Under methods 1 and 2 a column without a file name is
// given `timeStamp` plus its number and ".txt" first, which stays in the table. `sheetName` names the
// worksheet of method 3. `progress` hears of the rows gone into lines (RewriteTableFileLines).
PackedLines TableFileLines(Table& table, StorageMethod method, const Text& timeStamp, const Text& sheetName,
                           const WorkProgress& progress = {});
// The same lines written into `lines`, in place of what they held: WriteTable rebuilds tableLines this way.
// Each line also goes to `sink`, when there is one; `progress` hears of the rows written (methods 2 and 3),
// and cannot stop them.
void RewriteTableFileLines(PackedLines& lines, Table& table, StorageMethod method, const Text& timeStamp,
                           const Text& sheetName, LineSink* sink = nullptr,
                           const WorkProgress& progress = {});

} // namespace tabulari
