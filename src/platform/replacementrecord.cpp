// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/replacementrecord.h"

#include <array>

#include <QFile>
#include <QRandomGenerator>

#include "platform/cataloguefile.h"
#include "platform/fileoperations.h"
#include "platform/nativepath.h"
#include "platform/safewrite.h"

namespace tabulari {
namespace {

const QByteArray kFirstLine = "Tabulari: files replaced together";
const QByteArray kLastLine = "end";
const QString kMarkStart = QStringLiteral(".tabulari-");
const QString kAsideEnd = QStringLiteral(".new");
const QString kBackupEnd = QStringLiteral(".old");
constexpr qsizetype kMarkDigits = 16;
constexpr int kMarkAttempts = 16;

constexpr std::array<const char*, 3> kStageEndings = {".writing", ".replacing", ".undoing"};

std::vector<Replacement> Plan(const std::vector<QString>& targets, const QString& mark)
{
    std::vector<Replacement> plan;
    for (const QString& target : targets)
        plan.push_back({target, target + mark + kAsideEnd, target + mark + kBackupEnd});
    return plan;
}

bool AnyThere(const std::vector<Replacement>& plan)
{
    for (const Replacement& replacement : plan) {
        if (FileThere(replacement.aside) || FileThere(replacement.backup))
            return true;
    }
    return false;
}

bool IsMark(const QString& mark)
{
    if (mark.size() != kMarkStart.size() + kMarkDigits || !mark.startsWith(kMarkStart))
        return false;
    for (const QChar c : mark.mid(kMarkStart.size())) {
        if (!c.isDigit() && (c < QLatin1Char('a') || c > QLatin1Char('f')))
            return false;
    }
    return true;
}

// Whether the aside and backup are the target's own under one mark of the program's.
bool NamedAsPlanned(const Replacement& replacement)
{
    const QString& target = replacement.target;
    const QString& aside = replacement.aside;
    // A target that goes is named by its backup alone.
    if (aside.isEmpty()) {
        const QString& backup = replacement.backup;
        if (target.isEmpty() || !backup.startsWith(target) || !backup.endsWith(kBackupEnd))
            return false;
        return IsMark(backup.mid(target.size(), backup.size() - target.size() - kBackupEnd.size()));
    }
    if (target.isEmpty() || !aside.startsWith(target) || !aside.endsWith(kAsideEnd))
        return false;
    const QString mark = aside.mid(target.size(), aside.size() - target.size() - kAsideEnd.size());
    return IsMark(mark) && (replacement.backup.isEmpty() || replacement.backup == target + mark + kBackupEnd);
}

} // namespace

std::vector<Replacement> PlanReplacements(const std::vector<QString>& targets)
{
    std::vector<Replacement> plan;
    for (int attempt = 0; attempt < kMarkAttempts; ++attempt) {
        const quint64 random = QRandomGenerator::system()->generate64();
        plan = Plan(targets,
                    kMarkStart + QString::number(random, 16).rightJustified(kMarkDigits, QLatin1Char('0')));
        if (!AnyThere(plan))
            break;
    }
    for (Replacement& replacement : plan) {
        if (!FileThere(replacement.target))
            replacement.backup.clear();
    }
    return plan;
}

QByteArray RecordBytes(const std::vector<Replacement>& replacements)
{
    QByteArray bytes = kFirstLine + '\n';
    for (const Replacement& replacement : replacements) {
        for (const QString* path : {&replacement.target, &replacement.aside, &replacement.backup})
            bytes += QFile::encodeName(*path) + '\n';
    }
    return bytes + kLastLine + '\n';
}

std::optional<std::vector<Replacement>> ReadRecordBytes(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // The last line ends in a line break: the split leaves an empty piece after it.
    if (lines.size() < 3 || !lines.back().isEmpty() || lines.front() != kFirstLine ||
        lines[lines.size() - 2] != kLastLine || (lines.size() - 3) % 3 != 0)
        return std::nullopt;
    std::vector<Replacement> replacements;
    for (qsizetype at = 1; at < lines.size() - 2; at += 3) {
        Replacement replacement{QFile::decodeName(lines[at]), QFile::decodeName(lines[at + 1]),
                                QFile::decodeName(lines[at + 2])};
        if (!NamedAsPlanned(replacement))
            return std::nullopt;
        replacements.push_back(std::move(replacement));
    }
    return replacements;
}

ReplacementRecord::ReplacementRecord(const Text& programFolder)
    : folder_(NativePath(programFolder).value_or(QString())),
      catalogue_(NativePath(CataloguePathIn(programFolder)).value_or(QString()))
{
}

QString ReplacementRecord::PathAt(ReplacementStage stage) const
{
    return catalogue_ + QLatin1String(kStageEndings[static_cast<std::size_t>(stage)]);
}

std::vector<ReplacementStage> ReplacementRecord::Found() const
{
    std::vector<ReplacementStage> found;
    for (const ReplacementStage stage :
         {ReplacementStage::Writing, ReplacementStage::Replacing, ReplacementStage::Undoing}) {
        if (!catalogue_.isEmpty() && FileThere(PathAt(stage)))
            found.push_back(stage);
    }
    return found;
}

Outcome ReplacementRecord::Begin(const std::vector<Replacement>& replacements) const
{
    if (catalogue_.isEmpty())
        return Outcome::Failed("the program folder cannot be used here", FileProblem::Unusable);
    const QString path = PathAt(ReplacementStage::Writing);
    if (Outcome written = WriteNewFile(RecordBytes(replacements), path); !written)
        return written;
    // Nothing is written aside yet: a record that may not last is taken back.
    Outcome synced = SyncFolder(folder_);
    if (!synced)
        static_cast<void>(RemoveFile(path));
    return synced;
}

Outcome ReplacementRecord::Move(ReplacementStage from, ReplacementStage to) const
{
    if (Outcome moved = MoveOver(PathAt(from), PathAt(to)); !moved)
        return moved;
    // Once renamed, the record says what is to be done however the folder's sync went.
    static_cast<void>(SyncFolder(folder_));
    return Outcome::Done();
}

Outcome ReplacementRecord::Remove(ReplacementStage stage) const
{
    if (Outcome removed = RemoveFile(PathAt(stage)); !removed)
        return removed;
    static_cast<void>(SyncFolder(folder_));
    return Outcome::Done();
}

ReplacementRecord::Reading ReplacementRecord::Read(ReplacementStage stage,
                                                   std::vector<Replacement>& replacements) const
{
    QFile file(PathAt(stage));
    if (!file.open(QIODevice::ReadOnly))
        return Reading::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Reading::Unreadable;
    std::optional<std::vector<Replacement>> read = ReadRecordBytes(bytes);
    if (!read)
        return Reading::CutShort;
    replacements = std::move(*read);
    return Reading::Whole;
}

TextList ReplacementRecordPaths(const Text& programFolder)
{
    TextList paths;
    for (const char* ending : kStageEndings)
        paths.push_back(CataloguePathIn(programFolder) + ending);
    return paths;
}

} // namespace tabulari
