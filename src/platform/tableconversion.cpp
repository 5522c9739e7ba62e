// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/tableconversion.h"

#include <algorithm>
#include <optional>

#include "core/storage/xmlsheet.h"
#include "platform/fileoperations.h"
#include "platform/filereading.h"
#include "platform/jointwrite.h"
#include "platform/program.h"
#include "platform/safewrite.h"
#include "platform/tablestore.h"

namespace tabulari {
namespace {

Conversion Failed(Conversion conversion, Conversion::Ending ending, const Text& file, const Text& reason = {},
                  FileProblem problem = FileProblem::None)
{
    conversion.createdFiles.clear();
    conversion.replacedFiles.clear();
    conversion.ending = ending;
    conversion.file = file;
    conversion.reason = reason;
    conversion.problem = problem;
    return conversion;
}

// Notes which column files of method 1 are there already, keeping their bytes for UndoConversion, and
// which the conversion will create.
bool KeepOldColumnFiles(const Table& table, Conversion& conversion)
{
    for (int column = 0; column < table.columnCount; ++column) {
        const Text path = ColumnFilePath(table.columnFiles[column]);
        if (!FileFound(path)) {
            conversion.createdFiles.push_back(path);
            continue;
        }
        std::optional<QByteArray> old = LoadBytes(path);
        if (!old) {
            conversion.file = path;
            conversion.reason = "cannot be read to be kept";
            conversion.problem = FileProblem::Other;
            return false;
        }
        conversion.replacedFiles.emplace_back(path, std::move(*old));
    }
    return true;
}

// The column files of method 1 and the main file, written together: no partial set is ever left.
bool WriteColumnFilesAndMainFile(const Table& table, const OpenDatabase& database, const PackedLines& lines,
                                 Conversion& conversion)
{
    std::vector<FileToWrite> files;
    for (int column = 0; column < table.columnCount; ++column)
        files.emplace_back(ColumnFilePath(table.columnFiles[column]), table.cells[column]);
    files.emplace_back(database.tablePath, lines);
    const FileOutcome written = WriteTogether(files, ProgramFolder());
    conversion.file = written.path;
    conversion.reason = written.outcome.Reason();
    conversion.problem = written.outcome.Problem();
    return static_cast<bool>(written.outcome);
}

// The first file of the new method that the guard refuses.
WriteCheck RefusedFile(const WriteGuard& guard, const Table& table, const OpenDatabase& database)
{
    if (WriteCheck check = guard.CheckMainFile(database.tablePath); check.Refused())
        return check;
    if (!KeepsColumnFiles(database.method))
        return {};
    for (const WriteCheck& check : guard.CheckColumnFiles(table, database.tablePath)) {
        if (check.Refused())
            return check;
    }
    return {};
}

// Whether the column files of method 1 that are there already may be replaced; asked only when there are.
bool ExistingColumnFilesMayGo(const Table& table, const ReplaceConsent& mayReplace)
{
    TextList existing;
    for (int column = 0; column < table.columnCount; ++column) {
        const Text path = ColumnFilePath(table.columnFiles[column]);
        if (FileFound(path) && std::find(existing.begin(), existing.end(), path) == existing.end())
            existing.push_back(path);
    }
    return existing.empty() || mayReplace(existing);
}

} // namespace

Conversion ConvertTable(Table& table, OpenDatabase& database, StorageMethod oldMethod,
                        StorageMethod newMethod, const Text& sheetName, const WriteGuard& guard,
                        const ChooseSheet& chooseSheet, const LossQuestion& acceptLoss,
                        const WorkProgress& progress, const ReplaceConsent& mayReplace)
{
    Conversion conversion;
    conversion.mainFileFound = FileFound(database.tablePath);
    if (conversion.mainFileFound) {
        // Loading, reading and writing each take a third of the bar.
        const Outcome read =
            LoadTableLines(conversion.oldLines, database.tablePath, oldMethod, ProgressPart(progress, 0, 3));
        if (read.Problem() == FileProblem::Stopped)
            return Failed(conversion, Conversion::Ending::Cancelled, Text());
        if (!read)
            return Failed(conversion, Conversion::Ending::Unreadable, database.tablePath, read.Reason(),
                          read.Problem());
    }

    database.method = oldMethod;
    database.tableLines = conversion.oldLines;
    bool cancelled = false;
    conversion.reading = RereadTable(
        table, database,
        [&](const TextList& names) {
            const int chosen = chooseSheet ? chooseSheet(names) : 0;
            cancelled = chosen < 0;
            return chosen;
        },
        nullptr, ProgressPart(progress, 1, 3));
    if (conversion.reading.tooLarge)
        return Failed(conversion, Conversion::Ending::TooLarge, database.tablePath);
    // A workbook cannot hold every character a table of text may: asked about like any other loss.
    if (newMethod == StorageMethod::Workbook)
        conversion.reading.unwritable = XmlUnwritableCharacters(table, sheetName);
    if (cancelled || conversion.reading.stopped ||
        (conversion.reading.Lossy() && acceptLoss && !acceptLoss(conversion.reading)))
        return Failed(conversion, Conversion::Ending::Cancelled, Text());

    database.method = newMethod;
    // From here on the conversion goes to its end: the reports only show how far it got.
    PackedLines lines =
        TableFileLines(table, newMethod, FileTimeStamp(), sheetName, ProgressPart(progress, 2, 3));
    if (WriteCheck check = RefusedFile(guard, table, database); check.Refused()) {
        conversion = Failed(conversion, Conversion::Ending::Refused, check.path, EnglishRefusal(check),
                            FileProblem::Refused);
        conversion.refusal = check;
        return conversion;
    }
    if (KeepsColumnFiles(newMethod) && mayReplace && !ExistingColumnFilesMayGo(table, mayReplace))
        return Failed(conversion, Conversion::Ending::Cancelled, Text());
    if (KeepsColumnFiles(newMethod)) {
        if (!KeepOldColumnFiles(table, conversion) ||
            !WriteColumnFilesAndMainFile(table, database, lines, conversion))
            return Failed(conversion, Conversion::Ending::Unwritten, conversion.file, conversion.reason,
                          conversion.problem);
    } else if (const Outcome written = SaveLines(lines, database.tablePath); !written) {
        return Failed(conversion, Conversion::Ending::Unwritten, database.tablePath, written.Reason(),
                      written.Problem());
    }
    database.tableLines = std::move(lines);
    return conversion;
}

Outcome UndoConversion(const Conversion& conversion, const OpenDatabase& database)
{
    // Without the old main file, the new one goes first: no header is left naming column files that are gone.
    if (!conversion.mainFileFound && FileFound(database.tablePath)) {
        if (Outcome removed = DeleteFile(database.tablePath); !removed)
            return removed;
    }
    if (conversion.replacedFiles.empty()) {
        if (conversion.mainFileFound) {
            if (Outcome restored = SaveLines(conversion.oldLines, database.tablePath); !restored)
                return restored;
        }
    } else {
        // The old column files and the old main file go back together, as they were written.
        std::vector<FileToWrite> files;
        for (const auto& [path, bytes] : conversion.replacedFiles)
            files.emplace_back(path, bytes);
        if (conversion.mainFileFound)
            files.emplace_back(database.tablePath, conversion.oldLines);
        if (FileOutcome restored = WriteTogether(files, ProgramFolder()); !restored.outcome)
            return std::move(restored.outcome);
    }
    // Every made file is tried, and the first that stays is told.
    std::optional<Outcome> firstLeft;
    for (const Text& path : conversion.createdFiles) {
        Outcome removed = DeleteFile(path);
        if (!removed && removed.Problem() != FileProblem::Missing && !firstLeft)
            firstLeft = Outcome::Failed(path + ": " + removed.Reason(), removed.Problem());
    }
    return firstLeft ? std::move(*firstLeft) : Outcome::Done();
}

} // namespace tabulari
