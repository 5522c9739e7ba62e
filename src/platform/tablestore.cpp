// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/tablestore.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/storage/bytesheet.h"
#include "core/storage/utf16workbook.h"
#include "core/text/paths.h"
#include "platform/clock.h"
#include "platform/filereading.h"
#include "platform/jointwrite.h"
#include "platform/nativepath.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"
#include "platform/storedtablefiles.h"
#include "platform/writeguard.h"

namespace tabulari {

namespace {

// A column file's lines from `path`; a missing file counts among the reading's missing files only when
// `missingLoses`, as it does for a table brought in from elsewhere.
std::optional<TextList> LoadColumnFileAt(const Text& path, bool missingLoses, TableReading& reading)
{
    TextList lines;
    std::size_t zeroBytes = 0;
    if (const Outcome read = LoadLines(lines, path, &zeroBytes); !read) {
        // A missing column file holds no rows; one that is there and cannot be read is not read whole.
        if (read.Problem() != FileProblem::Missing) {
            if (reading.unreadFiles++ == 0)
                reading.firstUnreadFile = path;
        } else if (missingLoses && reading.missingFiles++ == 0) {
            reading.firstMissingFile = path;
        }
        return std::nullopt;
    }
    reading.zeroBytes += zeroBytes;
    return lines;
}

} // namespace

std::optional<TextList> LoadColumnFile(const Text& fileName, TableReading& reading)
{
    return LoadColumnFileAt(ColumnFilePath(fileName), false, reading);
}

namespace {

// The lines of a workbook saved in UTF-16, from its first `bytes` bytes held in UTF-8: the zero bytes of
// UTF-16 would cut a table file's lines. Nothing for any other file.
std::optional<Outcome> LoadUtf16Workbook(PackedLines& lines, const Text& path, std::size_t bytes)
{
    const std::optional<std::string> start = LoadFirstBytes(path, 4);
    if (!start || !BeginsAsUtf16(*start))
        return std::nullopt;
    std::optional<std::string> head = LoadFirstBytes(path, bytes);
    if (!head)
        return Outcome::Failed("cannot be read", FileProblem::Other);
    // A first look cuts the file anywhere: it ends at the last whole character.
    head->resize(head->size() - head->size() % 2);
    std::optional<std::string> text = Utf16AsUtf8(*head);
    for (int unit = 0; !text && unit < 2 && head->size() >= 2; ++unit) {
        head->resize(head->size() - 2);
        text = Utf16AsUtf8(*head);
    }
    if (!text)
        return std::nullopt;
    PackedLines read;
    read.SetPacking(lines.Packing());
    LineSplitter splitter(read);
    splitter.Feed(*text);
    splitter.Finish();
    lines.swap(read);
    return Outcome::Done();
}

} // namespace

Outcome LoadTableLines(PackedLines& lines, const Text& path, StorageMethod method,
                       const WorkProgress& progress)
{
    lines.SetPacking(PacksTableLines(method));
    if (method == StorageMethod::Workbook) {
        if (std::optional<Outcome> loaded = LoadUtf16Workbook(lines, path, SIZE_MAX))
            return *loaded;
    }
    return LoadLines(lines, path, progress);
}

std::optional<TableReading> ReadWorkbookInOnePass(Table& table, const Text& path)
{
    ClearTable(table);
    std::optional<TableReading> reading;
    const Outcome read = ReadFileBytes(path, [&](const ByteSourceAt& sourceAt, std::uint64_t size) {
        reading = ReadXmlSheetBytesInParts(table, sourceAt, size, PartsToReadIn(size));
    });
    if (!read || !reading) {
        ClearTable(table);
        return std::nullopt;
    }
    ShowAllRows(table);
    return reading;
}

bool ReadsRowsAsRead(StorageMethod method)
{
    return method == StorageMethod::TagLines;
}

Outcome ReadTagLineFile(const Text& path, const TableRows& rows, TableReading& reading)
{
    TagLineRows reader(rows);
    std::size_t zeroBytes = 0;
    if (Outcome read = ReadLinesAsRead(
            path, [&](std::string_view line) { reader.Line(line); }, &zeroBytes);
        !read)
        return read;
    reading = reader.Finish();
    reading.zeroBytes += zeroBytes;
    return Outcome::Done();
}

TableReading ReadTable(Table& table, const OpenDatabase& database, const PackedLines& lines, bool append,
                       const ChooseSheet& chooseSheet, FileStamps* stamps, const WorkProgress& progress)
{
    // Column files missing under their exact names are looked for blind to case: one listing for all.
    std::optional<FolderListings> listings;
    if (KeepsColumnFiles(database.method))
        listings.emplace();
    const ColumnFileLoader load = [stamps](const Text& fileName, TableReading& reading) {
        if (stamps != nullptr)
            stamps->Take(ColumnFilePath(fileName));
        return LoadColumnFile(fileName, reading);
    };
    return ReadTableLines(table, lines, database.method, append, load, chooseSheet, progress);
}

TableReading RereadTable(Table& table, const OpenDatabase& database, const ChooseSheet& chooseSheet,
                         FileStamps* stamps, const WorkProgress& progress)
{
    return ReadTable(table, database, database.tableLines, false, chooseSheet, stamps, progress);
}

TableReading AppendTableFile(Table& table, const OpenDatabase& database, const Text& path,
                             const ChooseSheet& chooseSheet, const WorkProgress& progress,
                             const Text& columnFolder, Outcome* loaded)
{
    PackedLines lines;
    // A file that cannot be read appends nothing. Loading and reading each take half of the bar.
    Outcome read = LoadTableLines(lines, path, database.method, ProgressPart(progress, 0, 2));
    if (read.Problem() == FileProblem::Stopped) {
        TableReading stopped;
        stopped.stopped = true;
        return stopped;
    }
    if (loaded != nullptr)
        *loaded = std::move(read);
    // Where the files window copies them: beside the main file, by the names its header gives.
    const Text folder = columnFolder.empty() ? FolderOf(path) : columnFolder;
    std::optional<FolderListings> listings;
    if (KeepsColumnFiles(database.method))
        listings.emplace();
    const ColumnFileLoader loadBeside = [&folder](const Text& fileName, TableReading& reading) {
        return LoadColumnFileAt(folder + "/" + fileName, true, reading);
    };
    return ReadTableLines(table, lines, database.method, true, loadBeside, chooseSheet,
                          ProgressPart(progress, 1, 2));
}

std::uint64_t TableBytes(const OpenDatabase& database)
{
    std::uint64_t bytes = FileSize(database.tablePath);
    if (!KeepsColumnFiles(database.method))
        return bytes;
    // The header lines come first: a main file that holds more is not read whole for them.
    OpenDatabase head{
        .tablePath = database.tablePath, .method = database.method, .sortColumn = {}, .tableLines = {}};
    if (!LoadFirstLines(head.tableLines, database.tablePath, 1 << 20, true))
        return bytes;
    for (const Text& file : TableFilesOf(head).ColumnPaths())
        bytes += FileSize(file);
    return bytes;
}

Table ReadTableHead(const OpenDatabase& database, std::size_t bytes)
{
    const bool wholeLines = database.method != StorageMethod::Workbook;
    PackedLines lines;
    lines.SetPacking(PacksTableLines(database.method));
    Table table;
    const bool utf16 = database.method == StorageMethod::Workbook &&
                       LoadUtf16Workbook(lines, database.tablePath, bytes).has_value();
    if (!utf16 && !LoadFirstLines(lines, database.tablePath, bytes, wholeLines))
        return table;
    const ColumnFileLoader loadHead = [bytes](const Text& fileName,
                                              TableReading&) -> std::optional<TextList> {
        PackedLines head;
        if (!LoadFirstLines(head, ColumnFilePath(fileName), bytes, true))
            return std::nullopt;
        return head.Unpacked();
    };
    bool severalSheets = false;
    const ChooseSheet noChoice = [&severalSheets](const TextList&) {
        severalSheets = true;
        return 0;
    };
    ReadTableLines(table, lines, database.method, false, loadHead, noChoice);
    if (severalSheets)
        ClearTable(table);
    return table;
}

std::vector<FileToWrite> JointWriteOf(const Table& table, const TableFiles& files, const PackedLines& lines)
{
    std::vector<FileToWrite> joint;
    for (const ColumnFile& file : files.columns)
        joint.emplace_back(file.path, table.cells[file.column]);
    joint.emplace_back(files.mainFile, lines);
    return joint;
}

Text FileTimeStamp()
{
    return FileTimeStamp(LocalNow());
}

namespace {

// The column files the guard refuses, each with why; their cells can then be kept in memory only.
std::vector<UnwrittenFile> RefusedColumnFiles(const Table& table, const OpenDatabase& database,
                                              const WriteGuard& guard)
{
    std::vector<UnwrittenFile> refused;
    const std::vector<WriteCheck> checks = guard.CheckColumnFiles(table, database.tablePath);
    for (int column = 0; column < table.columnCount; ++column) {
        if (checks[column].Refused())
            refused.push_back({table.columnFiles[column], EnglishRefusal(checks[column]),
                               FileProblem::Refused, checks[column]});
    }
    return refused;
}

// Every column file and then the header `lines` that name them, written together; the files `going` go.
std::vector<UnwrittenFile> WriteColumnFilesAndMainFile(const Table& table, const OpenDatabase& database,
                                                       const PackedLines& lines, const TextList& going)
{
    const FileOutcome written =
        WriteTogether(JointWriteOf(table, TableFilesOf(table, database), lines), ProgramFolder(), going);
    if (written.outcome)
        return {};
    return {{written.path, written.outcome.Reason(), written.outcome.Problem(), {}}};
}

} // namespace

TextList WriteTable(Table& table, OpenDatabase& database, const Text& sheetName)
{
    const CatalogueGuard fromDisk = WriteGuard::FromCatalogueFile(ProgramFolder(), database.tablePath);
    // Whose files the other databases hold is unknown: nothing is written.
    if (!fromDisk.guard)
        return {database.tablePath};
    return WriteTable(table, database, sheetName, *fromDisk.guard);
}

TextList WriteTable(Table& table, OpenDatabase& database, const Text& sheetName, const WriteGuard& guard)
{
    TextList paths;
    for (UnwrittenFile& file : WriteTableFiles(table, database, sheetName, guard))
        paths.push_back(std::move(file.path));
    return paths;
}

std::vector<UnwrittenFile> WriteTableFiles(Table& table, OpenDatabase& database, const Text& sheetName,
                                           const WriteGuard& guard, const WorkProgress& progress,
                                           const TextList& columnFilesGoing)
{
    // A main file that is the catalogue or the program is not written, nor are the columns it would name.
    if (const WriteCheck check = guard.CheckMainFile(database.tablePath); check.Refused())
        return {{database.tablePath, EnglishRefusal(check), FileProblem::Refused, check}};
    // tableLines keep what the files hold until the new lines are written: a failed write leaves them so.
    PackedLines lines;
    lines.SetPacking(database.tableLines.Packing());
    if (!KeepsColumnFiles(database.method)) {
        // The main file is written as its lines are built: a table file is not gone over twice.
        LineFileWriter file(database.tablePath);
        RewriteTableFileLines(lines, table, database.method, FileTimeStamp(), sheetName, &file, progress);
        if (const Outcome written = file.Commit(); !written)
            return {{database.tablePath, written.Reason(), written.Problem(), {}}};
        database.tableLines = std::move(lines);
        return {};
    }
    // Method 1: a new file's name is looked for blind to case in the folder: it is listed once, not once for
    // every file.
    RewriteTableFileLines(lines, table, database.method, FileTimeStamp(), sheetName);
    const FolderListings listings;
    if (std::vector<UnwrittenFile> refused = RefusedColumnFiles(table, database, guard); !refused.empty())
        return refused;
    // A file that goes must be one this table may write, and no column's any more.
    TextList going;
    for (const Text& file : columnFilesGoing) {
        if (!guard.CheckColumnFile(table, -1, file, database.tablePath).Refused())
            going.push_back(ColumnFilePath(file));
    }
    std::vector<UnwrittenFile> unwritten = WriteColumnFilesAndMainFile(table, database, lines, going);
    if (unwritten.empty())
        database.tableLines = std::move(lines);
    return unwritten;
}

} // namespace tabulari
