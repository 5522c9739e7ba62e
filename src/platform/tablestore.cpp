#include "tablestore.h"

#include <optional>

#include <QFile>
#include <QFileInfo>

#include "writeguard.h"
#include "clock.h"
#include "files.h"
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

bool LoadTableLines(PackedLines& lines, const Text& path, StorageMethod method)
{
    lines.SetPacking(PacksTableLines(method));
    return LoadLines(lines, path);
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

TextList WriteTable(Table& table, OpenDatabase& database, const Text& sheetName)
{
    return WriteTable(table, database, sheetName,
                      WriteGuard::FromCatalogueFile(ProgramFolder(), database.TablePath));
}

TextList WriteTable(Table& table, OpenDatabase& database, const Text& sheetName, const WriteGuard& guard)
{
    TextList unwritten;
    // A main file that is the catalogue or the program is not written, nor are the columns it would name.
    if (guard.CheckMainFile(database.TablePath)) {
        unwritten.push_back(database.TablePath);
        return unwritten;
    }
    if (!KeepsColumnFiles(database.Method)) {
        // The main file is written as its lines are built: a table file is not gone over twice.
        LineFileWriter file(database.TablePath);
        RewriteTableFileLines(database.TableLines, table, database.Method, FileTimeStamp(), sheetName, &file);
        if (!file.Commit())
            unwritten.push_back(database.TablePath);
        return unwritten;
    }
    // Method 1: the column files first, then the header that names them. A column file that the guard
    // refuses is not written: its cells stay in memory only. A new file's name is looked for blind to
    // case in the folder: it is listed once, not once for every file.
    RewriteTableFileLines(database.TableLines, table, database.Method, FileTimeStamp(), sheetName);
    const FolderListings listings;
    const std::vector<WriteCheck> checks = guard.CheckColumnFiles(table, database.TablePath);
    for (int column = 0; column < table.ColumnCount; ++column) {
        const Text& fileName = table.ColumnFiles[column];
        if (checks[column])
            unwritten.push_back(fileName);
        else if (!SaveLines(table.Cells[column], ColumnFilePath(fileName)))
            unwritten.push_back(ColumnFilePath(fileName));
    }
    if (!SaveLines(database.TableLines, database.TablePath))
        unwritten.push_back(database.TablePath);
    return unwritten;
}

Text TableFileProblem(const Text& path)
{
    const std::optional<QString> native = NativePath(path);
    if (!native)
        return "the path cannot be used here";
    const QFileInfo info(*native);
    if (!info.exists())
        return "no such file";
    if (info.isDir())
        return "a folder, not a file";
    QFile file(*native);
    if (!file.open(QIODevice::ReadOnly))
        return "cannot be read: " + FromQString(file.errorString());
    // Table files are text; a zero byte means some other kind of file.
    while (!file.atEnd()) {
        const QByteArray block = file.read(61440);
        if (block.isEmpty() && file.error() != QFileDevice::NoError)
            return "cannot be read: " + FromQString(file.errorString());
        if (block.contains('\0'))
            return "not a table file (it holds binary data)";
    }
    return {};
}

} // namespace tabulari
