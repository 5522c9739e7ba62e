#include "tableconversion.h"

#include <optional>

#include "tablestore.h"
#include "files.h"

namespace tabulari {
namespace {

// Removes the column files a conversion created and puts back the old bytes of those it replaced.
bool PutColumnFilesBack(const Conversion& conversion)
{
    bool back = true;
    for (const Text& path : conversion.createdFiles)
        back = DeleteFile(path) && back;
    for (const auto& [path, bytes] : conversion.replacedFiles)
        back = SaveBytes(bytes, path) && back;
    return back;
}

Conversion Failed(Conversion conversion, Conversion::Ending ending, const Text& file, const Text& reason = {})
{
    PutColumnFilesBack(conversion);
    conversion.createdFiles.clear();
    conversion.replacedFiles.clear();
    conversion.ending = ending;
    conversion.file = file;
    conversion.reason = reason;
    return conversion;
}

// Writes the column files of method 1 in column order, noting the ones that were not there before and
// keeping the bytes of those that were.
bool WriteColumnFiles(const Table& table, Conversion& conversion)
{
    for (int column = 0; column < table.ColumnCount; ++column) {
        const Text path = ColumnFilePath(table.ColumnFiles[column]);
        const bool existed = FileFound(path);
        std::optional<QByteArray> old;
        if (existed && !(old = LoadBytes(path))) {
            conversion.file = path;
            conversion.reason = "cannot be read to be kept";
            return false;
        }
        if (const Outcome written = SaveLines(table.Cells[column], path); !written) {
            conversion.file = path;
            conversion.reason = written.Reason();
            return false;
        }
        if (old)
            conversion.replacedFiles.emplace_back(path, std::move(*old));
        else
            conversion.createdFiles.push_back(path);
    }
    return true;
}

// The first file of the new method that the guard refuses.
WriteCheck RefusedFile(const WriteGuard& guard, const Table& table, const OpenDatabase& database)
{
    if (WriteCheck check = guard.CheckMainFile(database.TablePath))
        return check;
    if (!KeepsColumnFiles(database.Method))
        return {};
    for (const WriteCheck& check : guard.CheckColumnFiles(table, database.TablePath)) {
        if (check)
            return check;
    }
    return {};
}

} // namespace

Conversion ConvertTable(Table& table, OpenDatabase& database, StorageMethod oldMethod,
                        StorageMethod newMethod, const Text& sheetName, const WriteGuard& guard,
                        const ChooseSheet& chooseSheet, const LossQuestion& acceptLoss)
{
    Conversion conversion;
    conversion.mainFileFound = FileFound(database.TablePath);
    if (conversion.mainFileFound) {
        if (const Outcome read = LoadTableLines(conversion.oldLines, database.TablePath, oldMethod); !read)
            return Failed(conversion, Conversion::Ending::Unreadable, database.TablePath, read.Reason());
    }

    database.Method = oldMethod;
    database.TableLines = conversion.oldLines;
    bool cancelled = false;
    conversion.reading = RereadTable(table, database, [&](const TextList& names) {
        const int chosen = chooseSheet ? chooseSheet(names) : 0;
        cancelled = chosen < 0;
        return chosen;
    });
    if (conversion.reading.tooLarge)
        return Failed(conversion, Conversion::Ending::TooLarge, database.TablePath);
    if (cancelled || (conversion.reading.Lossy() && acceptLoss && !acceptLoss(conversion.reading)))
        return Failed(conversion, Conversion::Ending::Cancelled, Text());

    database.Method = newMethod;
    PackedLines lines = TableFileLines(table, newMethod, FileTimeStamp(), sheetName);
    if (WriteCheck check = RefusedFile(guard, table, database)) {
        conversion = Failed(conversion, Conversion::Ending::Refused, check.path, EnglishRefusal(check));
        conversion.refusal = check;
        return conversion;
    }
    if (KeepsColumnFiles(newMethod) && !WriteColumnFiles(table, conversion))
        return Failed(conversion, Conversion::Ending::Unwritten, conversion.file, conversion.reason);
    if (const Outcome written = SaveLines(lines, database.TablePath); !written)
        return Failed(conversion, Conversion::Ending::Unwritten, database.TablePath, written.Reason());
    database.TableLines = std::move(lines);
    return conversion;
}

bool UndoConversion(const Conversion& conversion, const OpenDatabase& database)
{
    const bool mainFileBack = conversion.mainFileFound
                                  ? static_cast<bool>(SaveLines(conversion.oldLines, database.TablePath))
                                  : DeleteFile(database.TablePath);
    return PutColumnFilesBack(conversion) && mainFileBack;
}

} // namespace tabulari
