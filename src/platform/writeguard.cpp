// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/writeguard.h"

#include "core/catalogue/catalogue.h"
#include "core/storage/tablefile.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "core/text/paths.h"
#include "platform/cataloguefile.h"
#include "platform/fileplace.h"
#include "platform/filereading.h"
#include "platform/nativepath.h"
#include "platform/program.h"
#include "platform/replacementrecord.h"
#include "platform/storedtablefiles.h"

namespace tabulari {
namespace {

// Only the last part of the path is looked at: "a/b*.txt" has a wildcard, while a "*" in a
// folder's name does not count.
bool HasWildcard(const Text& path)
{
    return FileNameOf(path).find_first_of("*?") != Text::npos;
}

WriteCheck Refused(WriteRefusal refusal, const Text& path, const Text& holder = {})
{
    return {refusal, path, holder};
}

} // namespace

WriteGuard::WriteGuard(const Text& programFolder, const TextList& catalogueLines, long current)
{
    const Text catalogue = CataloguePathIn(programFolder);
    program_.push_back({FilePlace(catalogue), WriteRefusal::Catalogue, {}});
    program_.push_back({FilePlace(catalogue + ".lock"), WriteRefusal::CatalogueLock, {}});
    for (const Text& record : ReplacementRecordPaths(programFolder))
        program_.push_back({FilePlace(record), WriteRefusal::ReplacementRecord, {}});
    for (const Text& executable : ProgramExecutables())
        program_.push_back({FilePlace(executable), WriteRefusal::Program, {}});
    for (long i = 0; i < static_cast<long>(catalogueLines.size()); ++i) {
        CatalogueEntry entry;
        if (i == current || !ReadEntry(catalogueLines, i, entry) || entry.file.empty())
            continue;
        const Text name = DisplayName(catalogueLines, i);
        const StorageMethod method = MethodOf(entry.method);
        const Text path = EntryPath(entry.file, method, programFolder);
        databases_.push_back({FilePlace(path), WriteRefusal::OtherDatabase, name});
        for (const Text& file : TableFilesOnDisk(path, method, programFolder).ColumnPaths())
            databases_.push_back({FilePlace(file), WriteRefusal::OtherDatabaseColumn, name});
    }
}

// Own entries are found by place and not by index, so when two entries name the same main file
// both are left out; the constructor's `current` can leave out only one.
CatalogueGuard WriteGuard::FromCatalogueFile(const Text& programFolder, const Text& ownMainFile)
{
    Catalogue catalogue;
    // Without a catalogue there is no other database to keep; read is done then.
    if (Outcome read = ReadCatalogue(catalogue, programFolder); !read)
        return {std::nullopt, std::move(read)};
    const FilePlace own(ownMainFile);
    TextList others;
    for (long i = 0; i < static_cast<long>(catalogue.catalogueLines.size()); ++i) {
        CatalogueEntry entry;
        ReadEntry(catalogue.catalogueLines, i, entry);
        if (!own.SameAs(FilePlace(EntryPath(entry.file, MethodOf(entry.method), programFolder))))
            others.push_back(catalogue.catalogueLines[i]);
    }
    // The own entries are already gone from `others`, whose indexes no longer match the
    // catalogue's, hence -1.
    return {WriteGuard(programFolder, others, -1), Outcome::Done()};
}

// The first match decides the reason given. The check carries `path` as the caller wrote it, not
// the resolved place, since it is shown to the user; no match gives a default check, which refuses
// nothing.
WriteCheck WriteGuard::Find(const std::vector<Held>& files, const FilePlace& place, const Text& path) const
{
    for (const Held& held : files) {
        if (place.SameAs(held.place))
            return Refused(held.refusal, path, held.holder);
    }
    return {};
}

WriteCheck WriteGuard::CheckMainFile(const Text& path) const
{
    if (HasWildcard(path))
        return Refused(WriteRefusal::WildcardName, path);
    const FilePlace place(path);
    if (WriteCheck check = Find(program_, place, path); check.Refused())
        return check;
    // Another database's file reached through a link (symbolic or hard) is that database's file; only the
    // very path an entry names is its own.
    for (const Held& held : databases_) {
        // If an entry names "a/x.txt", then "a/x.txt" itself meets both comparisons and passes,
        // while a link "b/y.txt" to it is the same file under another path and is refused.
        if (place.SameAs(held.place) && !place.SamePathAs(held.place))
            return Refused(held.refusal, path, held.holder);
    }
    return {};
}

// Stricter than CheckMainFile, since here the very path an entry names is refused too. The table's
// own main file passes only because its entry was left out when the guard was built.
WriteCheck WriteGuard::CheckTarget(const Text& path) const
{
    if (HasWildcard(path))
        return Refused(WriteRefusal::WildcardName, path);
    const FilePlace place(path);
    if (WriteCheck check = Find(program_, place, path); check.Refused())
        return check;
    return Find(databases_, place, path);
}

WriteCheck WriteGuard::CheckNewMainFile(const Text& path, const Table& table, StorageMethod method) const
{
    if (WriteCheck check = CheckTarget(path); check.Refused())
        return check;
    // Under the other methods the names in columnFiles are not files of this table on disk, so
    // they cannot clash with the new main file.
    if (!KeepsColumnFiles(method))
        return {};
    const int column = ColumnPlaces(table).FirstSameAs(FilePlace(path));
    if (column >= 0)
        return Refused(WriteRefusal::OtherColumn, path, table.columnNames[column]);
    return {};
}

WriteCheck WriteGuard::CheckColumnFile(const Table& table, int column, const Text& fileName,
                                       const Text& mainFile) const
{
    // The places of all columns are worked out anew for this one call; to check a whole table,
    // CheckColumnFiles builds them once and shares them.
    return CheckColumn(table, column, fileName, FilePlace(mainFile), ColumnPlaces(table));
}

std::vector<WriteCheck> WriteGuard::CheckColumnFiles(const Table& table, const Text& mainFile) const
{
    const FilePlace main(mainFile);
    const FilePlaceIndex columns = ColumnPlaces(table);
    std::vector<WriteCheck> checks;
    // Checks that pass are added as well, so the index of a check is the number of its column.
    for (int column = 0; column < table.columnCount; ++column)
        checks.push_back(CheckColumn(table, column, table.columnFiles[column], main, columns));
    return checks;
}

// The tests run in a fixed order and the first that fails gives the reason. The folder test comes
// before the path is built, so a name that leaves the program folder is never turned into a place.
WriteCheck WriteGuard::CheckColumn(const Table& table, int column, const Text& fileName,
                                   const FilePlace& main, const FilePlaceIndex& columns) const
{
    if (!ColumnFileStaysHome(fileName))
        return Refused(WriteRefusal::OutsideFolder, fileName);
    const FilePlace place(ColumnFilePath(fileName));
    if (HasWildcard(fileName))
        return Refused(WriteRefusal::WildcardName, fileName);
    if (WriteCheck check = Find(program_, place, fileName); check.Refused())
        return check;
    if (WriteCheck check = Find(databases_, place, fileName); check.Refused())
        return check;
    if (place.SameAs(main))
        return Refused(WriteRefusal::OwnMainFile, fileName);
    // The column's own index is left out of the search, or each column would clash with itself; -1
    // leaves out none. If columns 0 and 2 share a file, column 0 is refused because of 2 and
    // column 2 because of 0.
    if (const int other = columns.FirstSameAs(place, column); other >= 0)
        return Refused(WriteRefusal::OtherColumn, fileName, table.columnNames[other]);
    return {};
}

// Where each column's method 1 file lies; nowhere for a column without a file or with one outside.
FilePlaceIndex WriteGuard::ColumnPlaces(const Table& table)
{
    std::vector<FilePlace> places;
    for (const ColumnFile& file :
         FilesOfTable(table, StorageMethod::ColumnFiles, {}, ProgramFolder()).columns)
        places.emplace_back(file.path);
    return FilePlaceIndex(std::move(places));
}

bool ReplacesAnotherFile(const Text& path, const Text& ownFile)
{
    if (!FileFound(path))
        return false;
    // The own file is known by what it is on disk: its name must lead to this very file, whatever the
    // letter case of either name.
    const std::optional<QString> target = NativePath(path);
    // Without an own file, or when either name has no native form, any file found at `path` counts
    // as another's, so in doubt the user is asked.
    const std::optional<QString> own = ownFile.empty() ? std::nullopt : NativePath(ownFile);
    return !target || !own || !SameFileOnDisk(*target, *own);
}

Text RefusalText(const WriteCheck& check)
{
    // The first %s takes the path and the second, where there is one, the holder. A value outside
    // the enumeration leaves the pattern empty.
    const char* pattern = "";
    switch (check.refusal) {
    case WriteRefusal::None:
        return {};
    case WriteRefusal::WildcardName:
        pattern = "Имя файла \"%s\" содержит знак * или ?!";
        break;
    case WriteRefusal::OutsideFolder:
        pattern = "Файл \"%s\" лежит вне папки программы!";
        break;
    case WriteRefusal::Catalogue:
        pattern = "В файле \"%s\" хранится каталог баз данных!";
        break;
    // The user gets one sentence for these three; EnglishRefusal tells them apart.
    case WriteRefusal::CatalogueLock:
    case WriteRefusal::ReplacementRecord:
    case WriteRefusal::Program:
        pattern = "Файл \"%s\" принадлежит самой программе!";
        break;
    case WriteRefusal::OtherDatabase:
        pattern = "В файле \"%s\" хранится база данных \"%s\"!";
        break;
    case WriteRefusal::OtherDatabaseColumn:
        pattern = "В файле \"%s\" хранится столбец базы данных \"%s\"!";
        break;
    case WriteRefusal::OwnMainFile:
        pattern = "В файле \"%s\" хранится сама база данных!";
        break;
    case WriteRefusal::OtherColumn:
        pattern = "В файле \"%s\" хранится столбец \"%s\"!";
        break;
    }
    // The patterns are UTF-8 in the source and are converted before they are filled in, because
    // the path and the holder are Windows-1251 already.
    return FormatText(FromUtf8(pattern), {check.path, check.holder});
}

Text EnglishRefusal(const WriteCheck& check)
{
    const Text& path = check.path;
    const Text& holder = check.holder;
    switch (check.refusal) {
    case WriteRefusal::None:
        return {};
    case WriteRefusal::WildcardName:
        return path + ": a file name with \"*\" or \"?\" could not be found again";
    case WriteRefusal::OutsideFolder:
        return "column file \"" + path + "\": it lies outside the program folder";
    case WriteRefusal::Catalogue:
        return path + ": the catalogue of databases is kept in this file";
    case WriteRefusal::CatalogueLock:
        return path + ": the catalogue's lock file";
    case WriteRefusal::ReplacementRecord:
        return path + ": the record of a table's files being replaced";
    case WriteRefusal::Program:
        return path + ": a file of the program itself";
    case WriteRefusal::OtherDatabase:
        return path + ": the main file of database \"" + holder + "\" in the catalogue";
    case WriteRefusal::OtherDatabaseColumn:
        return path + ": a column file of database \"" + holder + "\" in the catalogue";
    case WriteRefusal::OwnMainFile:
        return "column file \"" + path + "\": it is the table's own main file";
    case WriteRefusal::OtherColumn:
        return path + ": the file of column \"" + holder + "\" as well";
    }
    return {};
}

Text ReplaceQuestion(const Text& path)
{
    // The second %s takes a carriage return, which puts the question on a line of its own.
    return FormatText(FromUtf8("Файл \"%s\" уже существует.%sЗаменить его?"), {path, "\r"});
}

Text ReplaceFilesQuestion(const TextList& paths)
{
    if (paths.size() == 1)
        return ReplaceQuestion(paths.front());
    constexpr std::size_t kNamed = 10;
    Text list;
    for (std::size_t i = 0; i < paths.size() && i < kNamed; ++i)
        list += "\r\"" + paths[i] + "\"";
    if (paths.size() > kNamed)
        list += "\r" + FormatText(FromUtf8("и еще %s"), {std::to_string(paths.size() - kNamed)});
    return FormatText(FromUtf8("Эти файлы уже существуют:%s%sЗаменить их?"), {list, "\r"});
}

} // namespace tabulari
