// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/jointwrite.h"

#include <QFile>
#include <QFileInfo>

#include "platform/fileoperations.h"
#include "platform/nativepath.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"

namespace tabulari {
namespace {

template <typename Content> auto AsideWriter(const Content& content)
{
    return [&content](const QString& aside, const QString& target) {
        return tabulari::WriteAside(content, aside, target);
    };
}

// Where each file is written: its place on disk, links followed.
FileOutcome FindTargets(const std::vector<FileToWrite>& files, std::vector<QString>& targets)
{
    for (const FileToWrite& file : files) {
        if (Outcome place = CanMakeFile(file.Path()); !place)
            return {file.Path(), std::move(place)};
        const QString target = WrittenThrough(NativePath(file.Path()).value_or(QString()));
        // The record keeps one path to a line.
        if (target.contains(QLatin1Char('\n')))
            return {file.Path(), Outcome::Failed("the path cannot be used here", FileProblem::Unusable)};
        targets.push_back(target);
    }
    return {};
}

// The table's file to name when the program's own bookkeeping fails: the user knows that one.
const Text& TableFile(const std::vector<FileToWrite>& files)
{
    return files.back().Path();
}

// Writes every file aside and moves the record on, with the identity of every aside: from then on a crash
// completes the write.
FileOutcome Prepare(const std::vector<FileToWrite>& files, std::vector<Replacement>& plan,
                    const ReplacementRecord& record)
{
    // A file new to the table takes the main file's permissions: a protected database's new column file
    // is its owner's only, as the others are.
    const QFileInfo main(plan[files.size() - 1].target);
    for (std::size_t at = 0; at < files.size(); ++at) {
        if (Outcome written = files[at].WriteAside(plan[at].aside, plan[at].target); !written)
            return {files[at].Path(), std::move(written)};
        if (!FileThere(plan[at].target) && main.isFile())
            QFile::setPermissions(plan[at].aside, main.permissions());
        plan[at].asideIdentity = IdentityOf(plan[at].aside);
    }
    // A file that goes is known by itself: it only moves to its backup's name.
    for (std::size_t at = files.size(); at < plan.size(); ++at)
        plan[at].asideIdentity = IdentityOf(plan[at].target);
    if (FileOutcome synced = SyncAsideFolders(plan); !synced.outcome)
        return {TableFile(files), std::move(synced.outcome)};
    if (Outcome committed = record.Commit(plan); !committed)
        return {TableFile(files), std::move(committed)};
    return {};
}

// A record an earlier write left that could not be finished stops this write; the table's file is named, and
// the reason says what the record is and why.
FileOutcome Unfinished(const std::vector<FileToWrite>& files, const FileOutcome& finished)
{
    const bool damaged = finished.outcome.Problem() == FileProblem::DamagedRecord;
    const Text reason = "the record of an earlier write cut short, " + finished.path + ", " +
                        (damaged ? "is damaged: " : "could not be finished: ") + finished.outcome.Reason();
    return {TableFile(files), Outcome::Failed(reason, finished.outcome.Problem())};
}

// Gives up before anything was replaced. When an aside cannot be removed, the record stays for the next
// start to remove it.
void Abandon(const ReplacementRecord& record, const std::vector<Replacement>& plan)
{
    if (RemoveAsides(plan))
        static_cast<void>(record.Remove(ReplacementStage::Writing));
}

} // namespace

FileToWrite::FileToWrite(Text path, const TextList& lines)
    : path_(std::move(path)), write_(AsideWriter(lines))
{
}

FileToWrite::FileToWrite(Text path, const PackedLines& lines)
    : path_(std::move(path)), write_(AsideWriter(lines))
{
}

FileToWrite::FileToWrite(Text path, const QByteArray& bytes)
    : path_(std::move(path)), write_(AsideWriter(bytes))
{
}

FileOutcome WriteTogether(const std::vector<FileToWrite>& files, const Text& programFolder,
                          const TextList& removed)
{
    const std::optional<QString> folder = NativePath(programFolder);
    if (!folder)
        return {programFolder, Outcome::Failed("the path cannot be used here", FileProblem::Unusable)};
    const FolderLock lock(*folder);
    const ReplacementRecord record(programFolder);
    if (files.empty())
        return {};
    // The record holds one write at a time: one that a crash cut short is finished first.
    if (FileOutcome finished = FinishRecordedReplacements(record); !finished.outcome)
        return Unfinished(files, finished);
    std::vector<QString> targets;
    if (FileOutcome found = FindTargets(files, targets); !found.outcome)
        return found;
    // The files that go follow those written, as replacements without an aside.
    std::vector<Text> going;
    for (const Text& path : removed) {
        const std::optional<QString> target = NativePath(path);
        if (target && FileThere(*target) && !target->contains(QLatin1Char('\n'))) {
            targets.push_back(*target);
            going.push_back(path);
        }
    }
    std::vector<Replacement> plan = PlanReplacements(targets);
    for (std::size_t at = files.size(); at < plan.size(); ++at)
        plan[at].aside.clear();
    if (Outcome begun = record.Begin(plan); !begun)
        return {TableFile(files), std::move(begun)};
    if (FileOutcome prepared = Prepare(files, plan, record); !prepared.outcome) {
        Abandon(record, plan);
        return prepared;
    }
    if (ReplacementStop stop = PutInPlace(plan); !stop.outcome) {
        static_cast<void>(Undo(record, ReplacementStage::Replacing, plan));
        return {stop.at < files.size() ? files[stop.at].Path() : going[stop.at - files.size()],
                std::move(stop.outcome)};
    }
    Settle(plan);
    static_cast<void>(record.Remove(ReplacementStage::Replacing));
    return {};
}

} // namespace tabulari
