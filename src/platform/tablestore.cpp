#include "tablestore.h"

#include <optional>

#include "writeguard.h"
#include "clock.h"
#include "files.h"
#include "jointwrite.h"
#include "program.h"
#include "qtext.h"

namespace tabulari {

Text ColumnFilePath(const Text& fileName)
{
    return ProgramFolder() + "/" + fileName;
}

std::optional<TextList> LoadColumnFile(const Text& fileName)
{
    TextList lines;
    if (!LoadLines(lines, ColumnFilePath(fileName)))
        return std::nullopt;
    return lines;
}

Outcome LoadTableLines(PackedLines& lines, const Text& path, StorageMethod method, ZeroBytes zeroBytes)
{
    lines.SetPacking(PacksTableLines(method));
    return LoadLines(lines, path, zeroBytes);
}

std::optional<SheetReading> ReadWorkbookInOnePass(Table& table, const Text& path)
{
    ClearTable(table);
    std::optional<SheetReading> reading;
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

Outcome ReadTagLineFile(const Text& path, const TableRows& rows)
{
    if (Outcome text = CheckTextFile(path); !text)
        return text;
    TagLineRows reader(rows);
    if (Outcome read = ReadLinesAsRead(path, [&](std::string_view line) { reader.Line(line); }); !read)
        return read;
    reader.Finish();
    return Outcome::Done();
}

SheetReading ReadTable(Table& table, const OpenDatabase& database, const PackedLines& lines, bool append,
                       const ChooseSheet& chooseSheet)
{
    // Column files missing under their exact names are looked for blind to case: one listing for all.
    std::optional<FolderListings> listings;
    if (KeepsColumnFiles(database.Method))
        listings.emplace();
    return ReadTableLines(table, lines, database.Method, append, LoadColumnFile, chooseSheet);
}

SheetReading RereadTable(Table& table, const OpenDatabase& database, const ChooseSheet& chooseSheet)
{
    return ReadTable(table, database, database.TableLines, false, chooseSheet);
}

SheetReading AppendTableFile(Table& table, const OpenDatabase& database, const Text& path,
                             const ChooseSheet& chooseSheet)
{
    PackedLines lines;
    LoadTableLines(lines, path, database.Method);
    return ReadTable(table, database, lines, true, chooseSheet);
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
    const std::vector<WriteCheck> checks = guard.CheckColumnFiles(table, database.TablePath);
    for (int column = 0; column < table.ColumnCount; ++column) {
        if (checks[column])
            refused.push_back({table.ColumnFiles[column], EnglishRefusal(checks[column]), FileProblem::Refused});
    }
    return refused;
}

// Every column file and then the header that names them, written together.
std::vector<UnwrittenFile> WriteColumnFilesAndMainFile(const Table& table, const OpenDatabase& database)
{
    std::vector<FileToWrite> files;
    for (int column = 0; column < table.ColumnCount; ++column)
        files.emplace_back(ColumnFilePath(table.ColumnFiles[column]), table.Cells[column]);
    files.emplace_back(database.TablePath, database.TableLines);
    const FileOutcome written = WriteTogether(files, ProgramFolder());
    if (written.outcome)
        return {};
    return {{written.path, written.outcome.Reason(), written.outcome.Problem()}};
}

} // namespace

TextList WriteTable(Table& table, OpenDatabase& database, const Text& sheetName)
{
    return WriteTable(table, database, sheetName,
                      WriteGuard::FromCatalogueFile(ProgramFolder(), database.TablePath));
}

TextList WriteTable(Table& table, OpenDatabase& database, const Text& sheetName, const WriteGuard& guard)
{
    TextList paths;
    for (UnwrittenFile& file : WriteTableFiles(table, database, sheetName, guard))
        paths.push_back(std::move(file.path));
    return paths;
}

std::vector<UnwrittenFile> WriteTableFiles(Table& table, OpenDatabase& database, const Text& sheetName,
                                           const WriteGuard& guard)
{
    // A main file that is the catalogue or the program is not written, nor are the columns it would name.
    if (const WriteCheck check = guard.CheckMainFile(database.TablePath))
        return {{database.TablePath, EnglishRefusal(check), FileProblem::Refused}};
    if (!KeepsColumnFiles(database.Method)) {
        // The main file is written as its lines are built: a table file is not gone over twice.
        LineFileWriter file(database.TablePath);
        RewriteTableFileLines(database.TableLines, table, database.Method, FileTimeStamp(), sheetName, &file);
        if (const Outcome written = file.Commit(); !written)
            return {{database.TablePath, written.Reason(), written.Problem()}};
        return {};
    }
    // Method 1: a new file's name is looked for blind to case in the folder: it is listed once, not once for
    // every file.
    RewriteTableFileLines(database.TableLines, table, database.Method, FileTimeStamp(), sheetName);
    const FolderListings listings;
    if (std::vector<UnwrittenFile> refused = RefusedColumnFiles(table, database, guard); !refused.empty())
        return refused;
    return WriteColumnFilesAndMainFile(table, database);
}

} // namespace tabulari
