// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one check that every file the program is about to write passes first: a table's main file, its
// method 1 column files, save as, a conversion, a copy and tabulari-cli's output. Paths are compared
// resolved, with either separator and blind to letter case, never as the texts they were typed as.
#pragma once

#include <optional>
#include <vector>

#include "core/storage/storagemethod.h"
#include "core/storage/table.h"
#include "core/text/textlist.h"
#include "platform/fileplace.h"
#include "platform/outcome.h"

namespace tabulari {

enum class WriteRefusal {
    None,
    WildcardName,        // "*" or "?" in the file name: such a file is never found again
    OutsideFolder,       // a column file that is absolute or climbs out of the program folder
    Catalogue,           // Tabulari.txt
    CatalogueLock,       // Tabulari.txt.lock
    ReplacementRecord,   // the record of files being replaced together (replacementrecord.h)
    Program,             // tabulari or tabulari-cli
    OtherDatabase,       // the main file of another database of the catalogue
    OtherDatabaseColumn, // a method 1 column file of another database
    OwnMainFile,         // a column file that is the table's own main file
    OtherColumn,         // the file of another column of the same table
};

struct WriteCheck {
    WriteRefusal refusal = WriteRefusal::None;
    // The target as it was given.
    Text path;
    // The database or column whose file the target is.
    Text holder;

    // The write must not be done.
    bool Refused() const { return refusal != WriteRefusal::None; }
};

struct CatalogueGuard;

class WriteGuard
{
public:
    // The program's own files in `programFolder`, and the files of every database of `catalogueLines` but
    // the entry `current` (-1: none), which is the table being written.
    WriteGuard(const Text& programFolder, const TextList& catalogueLines, long current);
    // The same over the catalogue on disk in `programFolder`, leaving out the entries whose main file is
    // `ownMainFile` (empty: none). None when the catalogue is there but cannot be read: the files of its
    // databases would go unguarded.
    static CatalogueGuard FromCatalogueFile(const Text& programFolder, const Text& ownMainFile);

    // A file no table is written over: a name with wildcards, the catalogue, its lock, the record of files
    // being replaced, the program, or a file of another database.
    WriteCheck CheckTarget(const Text& path) const;
    // The main file of a table as it is written again: the program's own files are refused, and another
    // database's file reached through a link; the path an entry names itself is never refused, so that a
    // database is never locked out of its own file.
    WriteCheck CheckMainFile(const Text& path) const;
    // A new main file for `table` (save as, a conversion's output): CheckTarget, and under method 1 none of
    // the table's own column files.
    WriteCheck CheckNewMainFile(const Text& path, const Table& table, StorageMethod method) const;
    // The method 1 file `fileName` of column `column` (-1: a new column) of a table whose main file is
    // `mainFile`: it stays in the program folder, passes CheckTarget, and is neither the main file nor the
    // file of another column.
    WriteCheck CheckColumnFile(const Table& table, int column, const Text& fileName,
                               const Text& mainFile) const;
    // CheckColumnFile for the file of every column, in column order.
    std::vector<WriteCheck> CheckColumnFiles(const Table& table, const Text& mainFile) const;

private:
    struct Held {
        FilePlace place;
        WriteRefusal refusal;
        Text holder;
    };
    WriteCheck Find(const std::vector<Held>& files, const FilePlace& place, const Text& path) const;
    WriteCheck CheckColumn(const Table& table, int column, const Text& fileName, const FilePlace& main,
                           const FilePlaceIndex& columns) const;
    static FilePlaceIndex ColumnPlaces(const Table& table);

    // The catalogue, its lock, the record of replacements and the executables; then the files of the other
    // databases.
    std::vector<Held> program_;
    std::vector<Held> databases_;
};

// The guard over the catalogue on disk, or why it could not be made.
struct CatalogueGuard {
    std::optional<WriteGuard> guard;
    Outcome catalogueRead;
};

// True when `path` is a file on disk that is not `ownFile` by identity (device and inode, links followed):
// writing there replaces something that belongs to nothing of this table, which is done only after the
// user said yes.
bool ReplacesAnotherFile(const Text& path, const Text& ownFile);

// Why the file cannot be written, as the program says it (one sentence, Windows-1251).
Text RefusalText(const WriteCheck& check);
// The same for tabulari-cli, in English (the path and names in Windows-1251).
Text EnglishRefusal(const WriteCheck& check);
// The question asked before an existing file is replaced.
Text ReplaceQuestion(const Text& path);
// The same for several files at once, naming the first ten: ReplaceQuestion for one.
Text ReplaceFilesQuestion(const TextList& paths);

} // namespace tabulari
