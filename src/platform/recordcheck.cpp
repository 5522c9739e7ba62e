// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/recordcheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/catalogue/catalogue.h"
#include "core/text/paths.h"
#include "platform/cataloguefile.h"
#include "platform/fileoperations.h"
#include "platform/fileplace.h"
#include "platform/nativepath.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/storedtablefiles.h"

namespace tabulari {
namespace {

// What the catalogue says of the files the record may name.
struct KnownFiles {
    std::vector<FilePlace> program;
    std::vector<Text> mainFiles;
    std::vector<QString> folders;
};

bool ReadKnownFiles(const Text& programFolder, KnownFiles& known)
{
    Catalogue catalogue;
    if (!ReadCatalogue(catalogue, programFolder))
        return false;
    const Text cataloguePath = CataloguePathIn(programFolder);
    for (const Text& path : {cataloguePath, cataloguePath + ".lock"})
        known.program.emplace_back(path);
    for (const Text& record : ReplacementRecordPaths(programFolder))
        known.program.emplace_back(record);
    for (const Text& executable : ProgramExecutables())
        known.program.emplace_back(executable);
    known.folders.push_back(ToQString(programFolder));
    for (long i = 0; i < static_cast<long>(catalogue.catalogueLines.size()); ++i) {
        CatalogueEntry entry;
        if (!ReadEntry(catalogue.catalogueLines, i, entry) || entry.file.empty())
            continue;
        const Text path = EntryPath(entry.file, MethodOf(entry.method), programFolder);
        known.mainFiles.push_back(path);
        if (const std::optional<QString> native = NativePath(path))
            known.folders.push_back(QFileInfo(*native).absolutePath());
    }
    return true;
}

bool WholePath(const QString& path)
{
    return QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path && !path.endsWith(QLatin1Char('/'));
}

bool InFolders(const QString& path, const std::vector<QString>& folders)
{
    for (const QString& folder : folders) {
        const QString clean = QDir::cleanPath(folder);
        if (path.startsWith(clean == QLatin1String("/") ? clean : clean + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool AnySame(const FilePlace& place, const std::vector<FilePlace>& places)
{
    for (const FilePlace& other : places) {
        if (place.SameAs(other))
            return true;
    }
    return false;
}

// The column files a main file's header names, as places in the program folder.
void AddColumnPlaces(const Text& mainFile, const Text& programFolder, std::vector<FilePlace>& places)
{
    for (const Text& file :
         TableFilesOnDisk(mainFile, StorageMethod::ColumnFiles, programFolder).ColumnPaths())
        places.emplace_back(file);
}

struct RecordedTables {
    std::vector<FilePlace> ownMain;
    std::vector<FilePlace> ownColumns;
    std::vector<FilePlace> others;
};

void AddOwnTable(const Text& mainFile, const Replacement& replacement, const Text& programFolder,
                 RecordedTables& files)
{
    files.ownMain.emplace_back(mainFile);
    AddColumnPlaces(mainFile, programFolder, files.ownColumns);
    if (FileThere(replacement.aside))
        AddColumnPlaces(FromQString(replacement.aside), programFolder, files.ownColumns);
    // Once the new main file is in place, the old one (its backup) still names a column file that goes.
    if (FileThere(replacement.backup))
        AddColumnPlaces(FromQString(replacement.backup), programFolder, files.ownColumns);
}

// The files of the databases whose main file the record replaces (their column files as the header on the
// disk and the one written aside name them), and the files of every other database.
RecordedTables FilesOfTables(const std::vector<Replacement>& replacements, const KnownFiles& known,
                             const Text& programFolder)
{
    RecordedTables files;
    for (const Text& mainFile : known.mainFiles) {
        const FilePlace main(mainFile);
        const Replacement* own = nullptr;
        for (const Replacement& replacement : replacements) {
            if (main.SameAs(FilePlace(FromQString(replacement.target))))
                own = &replacement;
        }
        if (own == nullptr) {
            files.others.push_back(main);
            AddColumnPlaces(mainFile, programFolder, files.others);
            continue;
        }
        AddOwnTable(mainFile, *own, programFolder, files);
    }
    // A table the catalogue does not list yet (saved under a new name, converted, written by tabulari-cli)
    // is the record's own when its main file lies where the catalogue's do and names the others.
    for (const Replacement& replacement : replacements) {
        const FilePlace place(FromQString(replacement.target));
        if (AnySame(place, files.ownMain) || AnySame(place, known.program) ||
            !InFolders(replacement.target, known.folders))
            continue;
        std::vector<FilePlace> named;
        AddColumnPlaces(FromQString(replacement.target), programFolder, named);
        if (FileThere(replacement.aside))
            AddColumnPlaces(FromQString(replacement.aside), programFolder, named);
        for (const Replacement& other : replacements) {
            if (&other != &replacement && AnySame(FilePlace(FromQString(other.target)), named)) {
                files.ownMain.push_back(place);
                files.ownColumns.insert(files.ownColumns.end(), named.begin(), named.end());
                break;
            }
        }
    }
    return files;
}

bool Owned(const QString& path)
{
    struct stat status {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_uid == ::geteuid();
}

bool Is(const QString& path, const std::optional<FileIdentity>& identity)
{
    return identity && IdentityOf(path) == identity;
}

// Whether the target is still the old file, not yet replaced: kept under its backup's name too, or not yet.
bool StillOld(const Replacement& replacement)
{
    if (!FileThere(replacement.target))
        return true;
    if (replacement.backup.isEmpty())
        return false;
    return !FileThere(replacement.backup) || SameFileOnDisk(replacement.backup, replacement.target);
}

// Whether the disk is as the write the record tells of left it at `stage`.
bool AsWritten(ReplacementStage stage, const Replacement& replacement)
{
    // A file that goes is only renamed to its backup: it is that file, under one name or the other.
    if (replacement.aside.isEmpty()) {
        return stage == ReplacementStage::Writing || !replacement.asideIdentity ||
               Is(replacement.target, replacement.asideIdentity) ||
               (!FileThere(replacement.target) && Is(replacement.backup, replacement.asideIdentity));
    }
    const bool asideThere = FileThere(replacement.aside);
    if (asideThere && !Owned(replacement.aside))
        return false;
    // Before the Replacing stage no target is touched; an earlier version's record knows no identities.
    if (stage == ReplacementStage::Writing || !replacement.asideIdentity)
        return true;
    if (asideThere)
        return Is(replacement.aside, replacement.asideIdentity) && StillOld(replacement);
    // Put in place: the target is the file the aside became, unless undoing put the old one back already.
    if (Is(replacement.target, replacement.asideIdentity))
        return true;
    if (stage == ReplacementStage::Replacing)
        return false;
    if (!FileThere(replacement.target))
        return true;
    return !replacement.backup.isEmpty() && StillOld(replacement);
}

} // namespace

RecordCheck CheckRecordedFiles(ReplacementStage stage, const std::vector<Replacement>& replacements,
                               const Text& programFolder)
{
    if (replacements.empty())
        return {};
    for (const Replacement& replacement : replacements) {
        if (!WholePath(replacement.target))
            return {RecordFault::NotWholePath, replacement.target};
    }
    KnownFiles known;
    if (!ReadKnownFiles(programFolder, known))
        return {RecordFault::NoCatalogue, ToQString(CataloguePathIn(programFolder))};
    const RecordedTables tables = FilesOfTables(replacements, known, programFolder);
    // A write is of one table: a second main file is another database's.
    bool mainSeen = false;
    for (const Replacement& replacement : replacements) {
        if (!AnySame(FilePlace(FromQString(replacement.target)), tables.ownMain))
            continue;
        if (mainSeen)
            return {RecordFault::NotTableFile, replacement.target};
        mainSeen = true;
    }
    for (const Replacement& replacement : replacements) {
        const FilePlace place(FromQString(replacement.target));
        const bool inFolders = InFolders(replacement.target, known.folders);
        if (AnySame(place, known.program))
            return {RecordFault::ProgramFile, replacement.target};
        // What lies there is a file, or nothing yet: never a folder, a pipe or a device.
        if (FileThere(replacement.target) && !QFileInfo(replacement.target).isFile())
            return {RecordFault::NotTableFile, replacement.target};
        if (AnySame(place, tables.ownMain) || AnySame(place, tables.ownColumns))
            continue;
        if (!inFolders)
            return {RecordFault::OutsideFolders, replacement.target};
        // A file new to the write may be made anywhere there, but never one that another database keeps.
        if (!replacement.backup.isEmpty() || AnySame(place, tables.others))
            return {RecordFault::NotTableFile, replacement.target};
    }
    for (const Replacement& replacement : replacements) {
        if (!AsWritten(stage, replacement))
            return {RecordFault::NotWrittenFile, replacement.target};
    }
    return {};
}

Text RecordFaultReason(RecordFault fault, const Text& file)
{
    switch (fault) {
    case RecordFault::None:
        return {};
    case RecordFault::Unreadable:
        return "the record cannot be read";
    case RecordFault::NotAFile:
        return "the record is no file (a folder, a pipe or a device)";
    case RecordFault::TooLarge:
        return "the record is larger than any record the program writes";
    case RecordFault::NotOwn:
        return "the record belongs to another user";
    case RecordFault::CutShort:
        return "the record is cut short or names files no write of the program names";
    case RecordFault::NotWholePath:
        return "the record names \"" + file + "\", which is no whole absolute path";
    case RecordFault::OutsideFolders:
        return "the record names \"" + file + "\", outside the program folder and the databases' folders";
    case RecordFault::ProgramFile:
        return "the record names \"" + file + "\", a file of the program itself";
    case RecordFault::NotTableFile:
        return "the record names \"" + file + "\", which is no file of the database it writes";
    case RecordFault::NotWrittenFile:
        return "the record names \"" + file + "\", which is not the file the write left there";
    case RecordFault::NoCatalogue:
        return "the catalogue \"" + file + "\" cannot be read to check the record";
    }
    return {};
}

} // namespace tabulari
