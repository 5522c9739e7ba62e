// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record of files replaced together (jointwrite.h), kept beside the catalogue while they are written and
// put in place: which new file replaces which, and how far the replacing got, so that the next start can
// finish or undo what a crash cut short (replacements.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/text/textlist.h"
#include "platform/outcome.h"

namespace tabulari {

// Which file on disk a name led to: device and inode, with its size and time of last change to the
// nanosecond, so that a new file given a removed one's inode is not taken for it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The file at `path` itself, a link not followed; nothing when there is none.
std::optional<FileIdentity> IdentityOf(const QString& path);

// One file replaced: the new file `aside`, written beside `target`, takes its place; the old file is kept as
// `backup` until every file is in place. No backup when there was no old file; no aside when the target goes
// (its backup is then its only name until every file is in place). `asideIdentity` is the file the aside was
// once written, or for a target that goes, that file itself (recorded from the Replacing stage on; records of
// earlier versions lack it).
struct Replacement {
    QString target;
    QString aside;
    QString backup;
    std::optional<FileIdentity> asideIdentity;
};

// How far the replacing got; the record's name says it, so that moving on is one rename.
enum class ReplacementStage {
    Writing,   // the new files are being written aside: nothing is replaced yet
    Replacing, // every new file is on the disk: they are being put in place
    Undoing,   // one could not be put in place: the old files are being put back
};

// The aside and backup names for `targets`, beside each: the target's name with a mark chosen at random
// for this write, which no file there carries.
std::vector<Replacement> PlanReplacements(const std::vector<QString>& targets);

// Why a record is not acted on: it is told as damaged, and nothing it names is touched.
enum class RecordFault {
    None,
    Unreadable,     // it could not be read
    NotAFile,       // a folder, a pipe or a device lies at its name
    TooLarge,       // larger than any record the program writes: it is not read
    NotOwn,         // another user's file: no run of the program as this user wrote it
    CutShort,       // written only in part, or naming asides and backups no write of the program names
    NotWholePath,   // a file named by a path that is not absolute or holds "." or ".."
    OutsideFolders, // a file outside the program folder and the folders of the catalogue's databases
    ProgramFile,    // the catalogue, its lock, a record, or the program itself
    NotTableFile,   // a file that is no file of a database of the catalogue
    NotWrittenFile, // a file that is not the one the write put there, or an aside that is not the one written
    NoCatalogue,    // the catalogue cannot be read, so the record's files cannot be checked
};

// The record's bytes: a first line, three lines for each replacement (an empty backup line when there is no
// old file) and, when every aside's identity is known, a fourth with it; and a last line, so that a record
// cut short is never taken for a whole one.
QByteArray RecordBytes(const std::vector<Replacement>& replacements);
// The replacements of a whole record; nothing when it is cut short or names a file that is no aside or
// backup of its target, so that a damaged record never has a user's file removed.
std::optional<std::vector<Replacement>> ReadRecordBytes(const QByteArray& bytes);

class ReplacementRecord
{
public:
    explicit ReplacementRecord(const Text& programFolder);

    QString PathAt(ReplacementStage stage) const;
    // The stages at which a record lies in the folder, in order (one unless something else made files so).
    std::vector<ReplacementStage> Found() const;
    // Puts the record of `replacements` on the disk at the Writing stage.
    Outcome Begin(const std::vector<Replacement>& replacements) const;
    // Once every aside is on the disk: the record with the asides' identities goes on the disk whole at the
    // Replacing stage, then the Writing record goes. A Replacing record that is there whole is the moment
    // the write happens.
    Outcome Commit(const std::vector<Replacement>& replacements) const;
    Outcome Move(ReplacementStage from, ReplacementStage to) const;
    Outcome Remove(ReplacementStage stage) const;
    // The replacements of the record at `stage`; the fault when it cannot be taken as it stands (never read
    // beyond the largest record the program writes).
    RecordFault Read(ReplacementStage stage, std::vector<Replacement>& replacements) const;
    const QString& Folder() const { return folder_; }

private:
    QString folder_;
    QString catalogue_;
};

// The names of the record at every stage in `programFolder`, which no table is written over.
TextList ReplacementRecordPaths(const Text& programFolder);

// The name a damaged record is moved to, beside it: its own name and ".damaged-<date>-<time>".
QString DamagedRecordName(const QString& recordPath);

} // namespace tabulari
