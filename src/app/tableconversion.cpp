/*
 * Rewrites a table's files from one storage method to another and can take that back. The old main
 * file's lines are loaded first and kept in the returned Conversion, then the table is reread from
 * them, and only after that is anything written. Files that appear on the way are noted there too,
 * so that a failed run or a later UndoConversion can remove them.
 */
#include "app/tableconversion.h"

#include "storage/tablestore.h"
#include "support/files.h"

namespace tabulari {
namespace {

// Removes the files a failed conversion created; the files that were there before it stay.
bool RemoveCreated(const TextList& created)
{
    bool removed = true;
    // The delete stands before "&&", so one failure doesn't keep the remaining files from being
    // tried.
    for (const Text& path : created)
        removed = DeleteFile(path) && removed;
    return removed;
}

// The conversion is taken by value, so `file` may refer to the caller's own conversion.file and
// stays intact while the copy changes.
Conversion Failed(Conversion conversion, Conversion::Outcome outcome, const Text& file)
{
    RemoveCreated(conversion.createdFiles);
    conversion.createdFiles.clear();
    conversion.outcome = outcome;
    conversion.file = file;
    return conversion;
}

// Writes the column files of method 1 in column order, noting the ones that were not there before.
bool WriteColumnFiles(const Table& table, Conversion& conversion)
{
    for (int column = 0; column < table.ColumnCount; ++column) {
        const Text& name = table.ColumnFiles[column];
        if (!ColumnFileStaysHome(name)) {
            conversion.file = name;
            return false;
        }
        const Text path = ColumnFilePath(name);
        // Asked before saving, since afterwards the file would be found in either case.
        const bool existed = FileFound(path);
        if (!SaveLines(table.Cells[column], path)) {
            conversion.file = path;
            return false;
        }
        if (!existed)
            conversion.createdFiles.push_back(path);
    }
    return true;
}

} // namespace

Conversion ConvertTable(Table& table, OpenDatabase& database, const Text& oldMethod, const Text& newMethod,
                        const Text& sheetName, const ChooseSheet& chooseSheet, const LossQuestion& acceptLoss)
{
    Conversion conversion;
    // A missing main file is no failure: the old lines stay empty and the conversion goes on.
    conversion.mainFileFound = FileFound(database.TablePath);
    if (conversion.mainFileFound && !LoadTableLines(conversion.oldLines, database.TablePath, oldMethod))
        return Failed(conversion, Conversion::Outcome::Unreadable, database.TablePath);

    database.Method = oldMethod;
    database.TableLines = conversion.oldLines;
    bool cancelled = false;
    conversion.reading = RereadTable(table, database, [&](const TextList& names) {
        // Without a chooser the first worksheet, 0, is taken; a negative answer cancels.
        const int chosen = chooseSheet ? chooseSheet(names) : 0;
        cancelled = chosen < 0;
        return chosen;
    });
    if (conversion.reading.tooLarge)
        return Failed(conversion, Conversion::Outcome::TooLarge, database.TablePath);
    // A lossy reading is put to acceptLoss only when one was given; without it the conversion
    // continues unasked.
    if (cancelled || (conversion.reading.Lossy() && acceptLoss && !acceptLoss(conversion.reading)))
        return Failed(conversion, Conversion::Outcome::Cancelled, Text());

    database.Method = newMethod;
    PackedLines lines = TableFileLines(table, newMethod, FileTimeStamp(), sheetName);
    // Column files go before the main file, so when one of them fails the main file has not been
    // written yet.
    if (MethodOf(newMethod) == StorageMethod::ColumnFiles && !WriteColumnFiles(table, conversion))
        return Failed(conversion, Conversion::Outcome::Unwritten, conversion.file);
    if (!SaveLines(lines, database.TablePath))
        return Failed(conversion, Conversion::Outcome::Unwritten, database.TablePath);
    database.TableLines = std::move(lines);
    return conversion;
}

bool UndoConversion(const Conversion& conversion, const OpenDatabase& database)
{
    // Evaluated before the created files are removed, so both steps are tried even if one fails.
    const bool mainFileBack = conversion.mainFileFound ? SaveLines(conversion.oldLines, database.TablePath)
                                                       : DeleteFile(database.TablePath);
    return RemoveCreated(conversion.createdFiles) && mainFileBack;
}

} // namespace tabulari
