// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record of files replaced together (jointwrite.h), kept beside the catalogue while they are written and
// put in place: which new file replaces which, and how far the replacing got, so that the next start can
// finish or undo what a crash cut short (replacements.h).
#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/text/textlist.h"
#include "platform/outcome.h"

namespace tabulari {

// One file replaced: the new file `aside`, written beside `target`, takes its place; the old file is kept as
// `backup` until every file is in place. No backup when there was no old file; no aside when the target goes
// (its backup is then its only name until every file is in place).
struct Replacement {
    QString target;
    QString aside;
    QString backup;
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

// The record's bytes: a first line, three lines for each replacement (an empty backup line when there is no
// old file), and a last line, so that a record cut short is never taken for a whole one.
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
    Outcome Move(ReplacementStage from, ReplacementStage to) const;
    Outcome Remove(ReplacementStage stage) const;
    enum class Reading {
        Whole,
        CutShort,   // written only in part, or naming files no write of the program makes
        Unreadable, // the file could not be read
    };
    Reading Read(ReplacementStage stage, std::vector<Replacement>& replacements) const;

private:
    QString folder_;
    QString catalogue_;
};

// The names of the record at every stage in `programFolder`, which no table is written over.
TextList ReplacementRecordPaths(const Text& programFolder);

} // namespace tabulari
