#include "storage/tablestore.h"

#include <optional>

#include <QFile>
#include <QFileInfo>

#include "support/clock.h"
#include "support/files.h"
#include "support/program.h"
#include "support/qtext.h"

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

bool LoadTableLines(PackedLines& lines, const Text& path, const Text& method)
{
    lines.SetPacking(PacksTableLines(method));
    return LoadLines(lines, path);
}

void ReadTable(Table& table, const OpenDatabase& database, const PackedLines& lines, bool append,
               const ChooseSheet& chooseSheet)
{
    // Column files missing under their exact names are looked for blind to case: one listing for all.
    std::optional<FolderListings> listings;
    if (MethodOf(database.Method) == StorageMethod::ColumnFiles)
        listings.emplace();
    ReadTableLines(table, lines, database.Method, append, LoadColumnFile, chooseSheet);
}

void RereadTable(Table& table, const OpenDatabase& database, const ChooseSheet& chooseSheet)
{
    ReadTable(table, database, database.TableLines, false, chooseSheet);
}

void AppendTableFile(Table& table, const OpenDatabase& database, const Text& path,
                     const ChooseSheet& chooseSheet)
{
    PackedLines lines;
    LoadTableLines(lines, path, database.Method);
    ReadTable(table, database, lines, true, chooseSheet);
}

Text FileTimeStamp()
{
    return FileTimeStamp(LocalNow());
}

TextList WriteTable(Table& table, OpenDatabase& database, const Text& sheetName)
{
    TextList unwritten;
    if (MethodOf(database.Method) != StorageMethod::ColumnFiles) {
        // The main file is written as its lines are built: a table file is not gone over twice.
        LineFileWriter file(database.TablePath);
        RewriteTableFileLines(database.TableLines, table, database.Method, FileTimeStamp(), sheetName, &file);
        if (!file.Commit())
            unwritten.push_back(database.TablePath);
        return unwritten;
    }
    // Method 1: the column files first, then the header that names them. A new file's name is looked for
    // blind to case in the folder: it is listed once, not once for every file.
    RewriteTableFileLines(database.TableLines, table, database.Method, FileTimeStamp(), sheetName);
    const FolderListings listings;
    for (int column = 0; column < table.ColumnCount; ++column) {
        const Text& fileName = table.ColumnFiles[column];
        if (!ColumnFileStaysHome(fileName))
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
