// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/replacements.h"

#include <algorithm>
#include <set>

#include <QFileInfo>

#include "platform/fileoperations.h"
#include "platform/fileplace.h"
#include "platform/nativepath.h"
#include "platform/qtext.h"
#include "platform/recordcheck.h"

namespace tabulari {
namespace {

FileOutcome SyncFoldersOf(const std::vector<Replacement>& replacements)
{
    std::set<QString> folders;
    for (const Replacement& replacement : replacements)
        folders.insert(QFileInfo(replacement.target).absolutePath());
    for (const QString& folder : folders) {
        if (Outcome synced = SyncFolder(folder); !synced)
            return {FromQString(folder), std::move(synced)};
    }
    return {};
}

Outcome SyncFolders(const std::vector<Replacement>& replacements)
{
    return SyncFoldersOf(replacements).outcome;
}

// Keeps the target's old file as the backup: under a second name where the file system has them, so that the
// target never goes missing meanwhile, otherwise moved there.
Outcome KeepOld(const Replacement& replacement)
{
    if (replacement.backup.isEmpty() || !FileThere(replacement.target) || FileThere(replacement.backup))
        return Outcome::Done();
    if (LinkFile(replacement.target, replacement.backup))
        return Outcome::Done();
    return MoveOver(replacement.target, replacement.backup);
}

// Puts the backup back in place of the target; nothing moves when it is still the target's own file.
Outcome Restore(const Replacement& replacement)
{
    if (!FileThere(replacement.backup))
        return Outcome::Done();
    if (!SameFileOnDisk(replacement.backup, replacement.target)) {
        if (Outcome moved = MoveOver(replacement.backup, replacement.target); !moved) {
            // Where renaming is refused, the old file may still get its name back as a second name.
            if (!RemoveFile(replacement.target) || !LinkFile(replacement.backup, replacement.target))
                return moved;
        }
    }
    return RemoveFile(replacement.backup);
}

// Puts one replacement back: the aside removed, then the old file restored or the new one removed.
Outcome PutOneBack(const Replacement& replacement)
{
    // At the Undoing stage every aside had been written: one that is gone was put in place.
    const bool putInPlace = !FileThere(replacement.aside);
    if (Outcome removed = RemoveFile(replacement.aside); !removed)
        return removed;
    if (!replacement.backup.isEmpty())
        return Restore(replacement);
    // A file new to the write goes again, only when it is known to be the one written: an earlier version's
    // record, which knows no identities, leaves it.
    return putInPlace && replacement.asideIdentity ? RemoveFile(replacement.target) : Outcome::Done();
}

FileOutcome Damaged(const Text& record, RecordDamage* damage, RecordFault fault, const QString& file = {})
{
    const Text named = FromQString(file);
    if (damage != nullptr)
        *damage = {fault, named};
    return {record, Outcome::Failed(RecordFaultReason(fault, named), FileProblem::DamagedRecord)};
}

FileOutcome FinishAt(const ReplacementRecord& record, ReplacementStage stage, RecordDamage* damage)
{
    const Text path = FromQString(record.PathAt(stage));
    std::vector<Replacement> replacements;
    const RecordFault read = record.Read(stage, replacements);
    // Only a record still being written can be cut short, and nothing is written aside before it is whole.
    if (read == RecordFault::CutShort && stage == ReplacementStage::Writing)
        return {path, record.Remove(stage)};
    if (read != RecordFault::None)
        return Damaged(path, damage, read);
    if (const RecordCheck check = CheckRecordedFiles(stage, replacements, FromQString(record.Folder()));
        check.fault != RecordFault::None)
        return Damaged(path, damage, check.fault, check.file);
    switch (stage) {
    case ReplacementStage::Writing:
        if (Outcome removed = RemoveAsides(replacements); !removed)
            return {path, std::move(removed)};
        break;
    case ReplacementStage::Replacing:
        if (const ReplacementStop stop = PutInPlace(replacements); !stop.outcome)
            return {path, Undo(record, stage, replacements)};
        Settle(replacements);
        break;
    case ReplacementStage::Undoing:
        if (Outcome back = PutBack(replacements); !back)
            return {path, std::move(back)};
        break;
    }
    return {path, record.Remove(stage)};
}

// A Writing record beside a Replacing one: a crash came while the Replacing record was being written.
// Whole, the Replacing record holds: the write had happened; cut short, it had not.
std::vector<ReplacementStage> SettleCommit(const ReplacementRecord& record,
                                           std::vector<ReplacementStage> found)
{
    const auto has = [&](ReplacementStage stage) {
        return std::find(found.begin(), found.end(), stage) != found.end();
    };
    if (!has(ReplacementStage::Writing) || !has(ReplacementStage::Replacing))
        return found;
    std::vector<Replacement> replacements;
    const RecordFault read = record.Read(ReplacementStage::Replacing, replacements);
    if (read == RecordFault::None) {
        if (record.Remove(ReplacementStage::Writing))
            std::erase(found, ReplacementStage::Writing);
    } else if (read == RecordFault::CutShort && record.Remove(ReplacementStage::Replacing)) {
        std::erase(found, ReplacementStage::Replacing);
    }
    return found;
}

} // namespace

ReplacementStop PutInPlace(const std::vector<Replacement>& replacements)
{
    for (std::size_t at = 0; at < replacements.size(); ++at) {
        const Replacement& replacement = replacements[at];
        // A target that goes is only renamed to its backup, which the settling removes.
        if (replacement.aside.isEmpty()) {
            if (!FileThere(replacement.target) || FileThere(replacement.backup))
                continue;
            if (Outcome kept = MoveOver(replacement.target, replacement.backup); !kept)
                return {at, std::move(kept)};
            continue;
        }
        // Gone: put in place before a crash.
        if (!FileThere(replacement.aside))
            continue;
        Outcome put = KeepOld(replacement);
        if (put)
            put = MoveOver(replacement.aside, replacement.target);
        if (!put)
            return {at, std::move(put)};
    }
    return {};
}

Outcome PutBack(const std::vector<Replacement>& replacements)
{
    Outcome back = Outcome::Done();
    for (const Replacement& replacement : replacements) {
        // One that cannot be put back does not keep the others from going back.
        if (Outcome one = PutOneBack(replacement); !one && back)
            back = std::move(one);
    }
    if (!back)
        return back;
    return SyncFolders(replacements);
}

Outcome RemoveAsides(const std::vector<Replacement>& replacements)
{
    Outcome removed = Outcome::Done();
    for (const Replacement& replacement : replacements) {
        if (Outcome one = RemoveFile(replacement.aside); !one && removed)
            removed = std::move(one);
    }
    return removed;
}

void Settle(const std::vector<Replacement>& replacements)
{
    // Every file is in place: a backup that stays, or a folder not synced, loses nothing of the table.
    for (const Replacement& replacement : replacements) {
        if (!replacement.backup.isEmpty())
            static_cast<void>(RemoveFile(replacement.backup));
    }
    static_cast<void>(SyncFolders(replacements));
}

FileOutcome SyncAsideFolders(const std::vector<Replacement>& replacements)
{
    return SyncFoldersOf(replacements);
}

Outcome Undo(const ReplacementRecord& record, ReplacementStage stage,
             const std::vector<Replacement>& replacements)
{
    // When the record cannot be moved on, the files go back all the same; only a crash meanwhile would then
    // complete the replacing instead.
    if (stage == ReplacementStage::Replacing && record.Move(stage, ReplacementStage::Undoing))
        stage = ReplacementStage::Undoing;
    if (Outcome back = PutBack(replacements); !back)
        return back;
    return record.Remove(stage);
}

FileOutcome FinishRecordedReplacements(const ReplacementRecord& record, RecordDamage* damage)
{
    for (const ReplacementStage stage : SettleCommit(record, record.Found())) {
        if (FileOutcome finished = FinishAt(record, stage, damage); !finished.outcome)
            return finished;
    }
    return {};
}

FileOutcome FinishReplacements(const Text& programFolder, RecordDamage* damage)
{
    const std::optional<QString> folder = NativePath(programFolder);
    if (!folder)
        return {};
    const FolderLock lock(*folder);
    return FinishRecordedReplacements(ReplacementRecord(programFolder), damage);
}

Outcome SetDamagedRecordAside(const Text& recordPath, Text& movedTo)
{
    const std::optional<QString> native = NativePath(recordPath);
    if (!native)
        return Outcome::Failed("the path cannot be used here", FileProblem::Unusable);
    const FolderLock lock(QFileInfo(*native).absolutePath());
    const QString aside = DamagedRecordName(*native);
    if (Outcome moved = MoveOver(*native, aside); !moved)
        return moved;
    static_cast<void>(SyncFolder(QFileInfo(*native).absolutePath()));
    movedTo = FromQString(aside);
    return Outcome::Done();
}

} // namespace tabulari
