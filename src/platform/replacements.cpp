// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/replacements.h"

#include <set>

#include <QFileInfo>

#include "platform/fileoperations.h"
#include "platform/fileplace.h"
#include "platform/nativepath.h"
#include "platform/qtext.h"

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
    return putInPlace ? RemoveFile(replacement.target) : Outcome::Done();
}

FileOutcome FinishAt(const ReplacementRecord& record, ReplacementStage stage)
{
    const Text path = FromQString(record.PathAt(stage));
    std::vector<Replacement> replacements;
    switch (record.Read(stage, replacements)) {
    case ReplacementRecord::Reading::Whole:
        break;
    case ReplacementRecord::Reading::Unreadable:
        return {path, Outcome::Failed("the record of a write cut short cannot be read")};
    case ReplacementRecord::Reading::CutShort:
        // Only a record still being written can be cut short, and nothing is written aside before it is
        // whole.
        if (stage == ReplacementStage::Writing)
            return {path, record.Remove(stage)};
        return {path, Outcome::Failed("the record of a write cut short is damaged")};
    }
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

FileOutcome FinishRecordedReplacements(const ReplacementRecord& record)
{
    for (const ReplacementStage stage : record.Found()) {
        if (FileOutcome finished = FinishAt(record, stage); !finished.outcome)
            return finished;
    }
    return {};
}

FileOutcome FinishReplacements(const Text& programFolder)
{
    const std::optional<QString> folder = NativePath(programFolder);
    if (!folder)
        return {};
    const FolderLock lock(*folder);
    return FinishRecordedReplacements(ReplacementRecord(programFolder));
}

} // namespace tabulari
