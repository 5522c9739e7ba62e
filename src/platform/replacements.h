// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Putting files written aside in place of their targets and back again, and finishing at start what a crash
// cut short, as the record beside the catalogue says (replacementrecord.h).
#pragma once

#include <cstddef>
#include <vector>

#include "platform/outcome.h"
#include "platform/replacementrecord.h"

namespace tabulari {

// The file a write of several could not make, or a record that could not be finished, and why; done when
// nothing stopped it.
struct FileOutcome {
    Text path;
    Outcome outcome = Outcome::Done();
};

// What is wrong with a record found damaged and not acted on: the file it names that is at fault (empty
// when the record itself is).
struct RecordDamage {
    RecordFault fault = RecordFault::None;
    Text file;
};

// Where putting in place stopped: the replacement that could not be put, and why; done when all were.
struct ReplacementStop {
    std::size_t at = 0;
    Outcome outcome = Outcome::Done();
};

// Puts every aside still there in place of its target, each target's old file first kept as its backup.
ReplacementStop PutInPlace(const std::vector<Replacement>& replacements);
// Undoes PutInPlace wherever it got: asides left are removed, backups go back in place, and a target that
// was not there before is removed again. Done when everything is back.
Outcome PutBack(const std::vector<Replacement>& replacements);
// Removes the asides, of a write that did not get as far as replacing anything.
Outcome RemoveAsides(const std::vector<Replacement>& replacements);
// Once all are in place: the backups removed and the new names on the disk.
void Settle(const std::vector<Replacement>& replacements);
// Makes the asides' names last through a power cut before anything replaces a target; names the folder
// that could not be synced.
FileOutcome SyncAsideFolders(const std::vector<Replacement>& replacements);

// Puts the old files back after PutInPlace stopped, moving the record on so that a crash meanwhile is
// undone too; the record goes once everything is back.
Outcome Undo(const ReplacementRecord& record, ReplacementStage stage,
             const std::vector<Replacement>& replacements);

// Finishes what the record in the record's folder says a write cut short: replacements that had begun are
// completed (or undone when one cannot be put in place), files written aside before that are removed, and
// the record goes. A record that is damaged, or names anything but files a write of the program could have
// been making as that write left them (recordcheck.h), is not acted on: nothing is touched and the outcome
// says why (FileProblem::DamagedRecord, the record's path, and `damage` when given). The caller holds the
// folder's lock.
FileOutcome FinishRecordedReplacements(const ReplacementRecord& record, RecordDamage* damage = nullptr);
// The same at start, taking the lock of `programFolder` for it.
FileOutcome FinishReplacements(const Text& programFolder, RecordDamage* damage = nullptr);
// Moves the damaged record at `recordPath` aside, to its DamagedRecordName, so that the program can go on;
// the new name in `movedTo`.
Outcome SetDamagedRecordAside(const Text& recordPath, Text& movedTo);

} // namespace tabulari
