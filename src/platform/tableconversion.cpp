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
#include "platform/storedtablefiles.h"
#include "platform/tablestore.h"

namespace tabulari {
namespace {

// Converts a table from one storage method to another and can put the old files back afterwards.
// ConvertTable reads the table in the old method, settles the worksheet and any loss, asks the
// guard and only then writes, filling one Conversion on the way. UndoConversion works from that
// record, so the old bytes must be in it before the write replaces them. Failing exits of
// ConvertTable go through Failed.
Conversion Failed(Conversion conversion, Conversion::Ending ending, const Text& file, const Text& reason = {},
                  FileProblem problem = FileProblem::None)
{
    // KeepOldColumnFiles fills both lists before anything is written. Emptied here, they give a
    // later undo no column file to delete or rewrite after a failed conversion.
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
bool KeepOldColumnFiles(const TableFiles& files, Conversion& conversion)
{
    for (const Text& path : files.ColumnPaths()) {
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
bool WriteColumnFilesAndMainFile(const Table& table, const TableFiles& files, const PackedLines& lines,
                                 Conversion& conversion)
{
    const FileOutcome written = WriteTogether(JointWriteOf(table, files, lines), ProgramFolder());
    conversion.file = written.path;
    conversion.reason = written.outcome.Reason();
    conversion.problem = written.outcome.Problem();
    return static_cast<bool>(written.outcome);
}

// The first file of the new method that the guard refuses.
WriteCheck RefusedFile(const WriteGuard& guard, const Table& table, const Text& mainFile,
                       StorageMethod newMethod)
{
    if (WriteCheck check = guard.CheckMainFile(mainFile); check.Refused())
        return check;
    if (!KeepsColumnFiles(newMethod))
        return {};
    for (const WriteCheck& check : guard.CheckColumnFiles(table, mainFile)) {
        if (check.Refused())
            return check;
    }
    return {};
}

Conversion Verdict(Conversion conversion, Conversion::Ending ending)
{
    conversion.ending = ending;
    return conversion;
}

// The table as the main file holds it in the database's method, or why it is not there yet.
Conversion ReadOldTable(Table& table, const ConversionRequest& request)
{
    OpenDatabase& database = request.database;
    Conversion conversion;
    conversion.mainFileFound = FileFound(database.tablePath);
    if (conversion.mainFileFound) {
        // Loading, reading and writing each take a third of the bar.
        const Outcome read = LoadTableLines(conversion.oldLines, database.tablePath, database.method,
                                            ProgressPart(request.progress, 0, 3));
        if (read.Problem() == FileProblem::Stopped)
            return Failed(conversion, Conversion::Ending::Cancelled, Text());
        if (!read)
            return Failed(conversion, Conversion::Ending::Unreadable, database.tablePath, read.Reason(),
                          read.Problem());
    }
    database.tableLines = conversion.oldLines;
    conversion.reading = RereadTable(
        table, database,
        [&](const TextList& names) {
            if (request.sheet)
                return *request.sheet;
            conversion.sheetNames = names;
            return -1;
        },
        nullptr, ProgressPart(request.progress, 1, 3));
    if (!conversion.sheetNames.empty())
        return Verdict(std::move(conversion), Conversion::Ending::SheetToChoose);
    if (conversion.reading.tooLarge)
        return Failed(conversion, Conversion::Ending::TooLarge, database.tablePath);
    if (conversion.reading.stopped)
        return Failed(conversion, Conversion::Ending::Cancelled, Text());
    // A workbook cannot hold every character a table of text may: asked about like any other loss.
    if (request.newMethod == StorageMethod::Workbook)
        conversion.reading.unwritable = XmlUnwritableCharacters(table, request.sheetName);
    return conversion;
}

} // namespace

Conversion ConvertTable(Table& table, const ConversionRequest& request)
{
    OpenDatabase& database = request.database;
    Conversion conversion;
    if (request.earlier != nullptr) {
        conversion = std::move(*request.earlier);
        conversion.ending = Conversion::Ending::Done;
        conversion.filesThere.clear();
    } else {
        conversion = ReadOldTable(table, request);
        if (conversion.ending != Conversion::Ending::Done)
            return conversion;
    }
    if (conversion.reading.Lossy() && !request.lossAccepted)
        return Verdict(std::move(conversion), Conversion::Ending::LossToAccept);

    const StorageMethod newMethod = request.newMethod;
    // From here on the conversion goes to its end: the reports only show how far it got.
    PackedLines lines = TableFileLines(table, newMethod, FileTimeStamp(), request.sheetName,
                                       ProgressPart(request.progress, 2, 3));
    if (WriteCheck check = RefusedFile(request.guard, table, database.tablePath, newMethod);
        check.Refused()) {
        conversion = Failed(conversion, Conversion::Ending::Refused, check.path, EnglishRefusal(check),
                            FileProblem::Refused);
        conversion.refusal = check;
        return conversion;
    }
    const TableFiles files = FilesOfTable(table, newMethod, database.tablePath, ProgramFolder());
    // Column files that are there already are replaced only when the user said so.
    if (TextList there = ColumnFilesFound(files); !there.empty() && !request.filesThereReplaced) {
        conversion.filesThere = std::move(there);
        return Verdict(std::move(conversion), Conversion::Ending::ColumnFilesThere);
    }
    if (KeepsColumnFiles(newMethod)) {
        if (!KeepOldColumnFiles(files, conversion) ||
            !WriteColumnFilesAndMainFile(table, files, lines, conversion))
            return Failed(conversion, Conversion::Ending::Unwritten, conversion.file, conversion.reason,
                          conversion.problem);
    } else if (const Outcome written = SaveLines(lines, database.tablePath); !written) {
        return Failed(conversion, Conversion::Ending::Unwritten, database.tablePath, written.Reason(),
                      written.Problem());
    }
    database.method = newMethod;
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
    // With no column file to restore, the main file is the only one to put back and needs no joint
    // write.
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
    // Done last: until the old main file is back, the new header may still name these files, so an
    // earlier failure returns with them in place.
    for (const Text& path : conversion.createdFiles) {
        Outcome removed = DeleteFile(path);
        // A file that is already missing counts as removed. If the second of three cannot be
        // deleted, the third is still tried and the second is reported.
        if (!removed && removed.Problem() != FileProblem::Missing && !firstLeft)
            firstLeft = Outcome::Failed(path + ": " + removed.Reason(), removed.Problem());
    }
    return firstLeft ? std::move(*firstLeft) : Outcome::Done();
}

} // namespace tabulari
