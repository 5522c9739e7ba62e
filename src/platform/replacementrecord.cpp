// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/replacementrecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include "platform/cataloguefile.h"
#include "platform/fileoperations.h"
#include "platform/filereading.h"
#include "platform/nativepath.h"
#include "platform/safewrite.h"

namespace tabulari {
namespace {

const QByteArray kFirstLine = "Tabulari: files replaced together";
const QByteArray kFirstLineWithIdentities = "Tabulari: files replaced together, with the asides' identities";
const QByteArray kLastLine = "end";
// No record the program writes comes near this: a larger file is not read at all.
constexpr qint64 kLargestRecord = 1 << 20;
const QString kMarkStart = QStringLiteral(".tabulari-");
const QString kAsideEnd = QStringLiteral(".new");
const QString kBackupEnd = QStringLiteral(".old");
// Sixteen hexadecimal digits hold any 64-bit number.
constexpr qsizetype kMarkDigits = 16;
constexpr int kMarkAttempts = 16;

// In the order of ReplacementStage, whose values PathAt uses as indexes; a stage added or moved
// there has to be matched here.
constexpr std::array<const char*, 3> kStageEndings = {".writing", ".replacing", ".undoing"};

std::vector<Replacement> Plan(const std::vector<QString>& targets, const QString& mark)
{
    std::vector<Replacement> plan;
    for (const QString& target : targets)
        plan.push_back({target, target + mark + kAsideEnd, target + mark + kBackupEnd, std::nullopt});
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

// Accepts ".tabulari-" and sixteen digits, 26 characters in all. Capital A to F are refused, as
// QString::number writes small letters.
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

QByteArray IdentityLine(const FileIdentity& identity)
{
    return QByteArray::number(static_cast<qulonglong>(identity.device)) + ':' +
           QByteArray::number(static_cast<qulonglong>(identity.inode)) + ':' +
           QByteArray::number(static_cast<qulonglong>(identity.size)) + ':' +
           QByteArray::number(static_cast<qlonglong>(identity.modified));
}

std::optional<FileIdentity> ReadIdentity(const QByteArray& line)
{
    const QList<QByteArray> parts = line.split(':');
    if (parts.size() != 4)
        return std::nullopt;
    bool read[4] = {};
    const FileIdentity identity{parts[0].toULongLong(&read[0]), parts[1].toULongLong(&read[1]),
                                parts[2].toULongLong(&read[2]), parts[3].toLongLong(&read[3])};
    if (!read[0] || !read[1] || !read[2] || !read[3])
        return std::nullopt;
    return identity;
}

bool AllIdentified(const std::vector<Replacement>& replacements)
{
    for (const Replacement& replacement : replacements) {
        if (!replacement.asideIdentity)
            return false;
    }
    return !replacements.empty();
}

} // namespace

std::optional<FileIdentity> IdentityOf(const QString& path)
{
    struct stat status {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                        static_cast<std::uint64_t>(status.st_size),
                        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                            status.st_mtim.tv_nsec};
}

std::vector<Replacement> PlanReplacements(const std::vector<QString>& targets)
{
    std::vector<Replacement> plan;
    for (int attempt = 0; attempt < kMarkAttempts; ++attempt) {
        const quint64 random = QRandomGenerator::system()->generate64();
        // Padding keeps the length IsMark demands: 255 gives "ff" and so the mark
        // ".tabulari-00000000000000ff". All targets share one mark, so a clash at one of them
        // draws a new mark for all.
        plan = Plan(targets,
                    kMarkStart + QString::number(random, 16).rightJustified(kMarkDigits, QLatin1Char('0')));
        if (!AnyThere(plan))
            break;
    }
    // An empty backup tells the undoing that there was no old file, so the target is then removed
    // rather than restored. It is cleared only now, after the clash test has looked at the backup
    // names.
    for (Replacement& replacement : plan) {
        if (!FileThere(replacement.target))
            replacement.backup.clear();
    }
    return plan;
}

QByteArray RecordBytes(const std::vector<Replacement>& replacements)
{
    const bool identified = AllIdentified(replacements);
    QByteArray bytes = (identified ? kFirstLineWithIdentities : kFirstLine) + '\n';
    for (const Replacement& replacement : replacements) {
        for (const QString* path : {&replacement.target, &replacement.aside, &replacement.backup})
            bytes += QFile::encodeName(*path) + '\n';
        if (identified)
            bytes += IdentityLine(*replacement.asideIdentity) + '\n';
    }
    return bytes + kLastLine + '\n';
}

std::optional<std::vector<Replacement>> ReadRecordBytes(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // The last line ends in a line break: the split leaves an empty piece after it.
    if (lines.size() < 3 || !lines.back().isEmpty() || lines[lines.size() - 2] != kLastLine)
        return std::nullopt;
    const bool identified = lines.front() == kFirstLineWithIdentities;
    const qsizetype linesEach = identified ? 4 : 3;
    if ((!identified && lines.front() != kFirstLine) || (lines.size() - 3) % linesEach != 0)
        return std::nullopt;
    std::vector<Replacement> replacements;
    for (qsizetype at = 1; at < lines.size() - 2; at += linesEach) {
        Replacement replacement{QFile::decodeName(lines[at]), QFile::decodeName(lines[at + 1]),
                                QFile::decodeName(lines[at + 2]), std::nullopt};
        if (identified) {
            replacement.asideIdentity = ReadIdentity(lines[at + 3]);
            if (!replacement.asideIdentity)
                return std::nullopt;
        }
        if (!NamedAsPlanned(replacement))
            return std::nullopt;
        replacements.push_back(std::move(replacement));
    }
    return replacements;
}

// A folder with no native path leaves both members empty. PathAt would then give a bare
// ".writing", so Found reports nothing and Begin fails; the other methods rely on one of these
// having gone first.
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

// Has to succeed before any aside is written, since the next start finds leftover asides only
// through a record.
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

Outcome ReplacementRecord::Commit(const std::vector<Replacement>& replacements) const
{
    const QString path = PathAt(ReplacementStage::Replacing);
    if (Outcome written = WriteNewFile(RecordBytes(replacements), path); !written)
        return written;
    if (Outcome synced = SyncFolder(folder_); !synced) {
        static_cast<void>(RemoveFile(path));
        return synced;
    }
    // The Replacing record is whole on the disk: the Writing one only repeats it now.
    static_cast<void>(Remove(ReplacementStage::Writing));
    return Outcome::Done();
}

// When the rename fails the caller carries on with the record at `from`, as Undo does.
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
    // A failed sync is ignored: a Replacing record that came back after a power cut would find its
    // asides gone and put nothing in place.
    static_cast<void>(SyncFolder(folder_));
    return Outcome::Done();
}

RecordFault ReplacementRecord::Read(ReplacementStage stage, std::vector<Replacement>& replacements) const
{
    QFile file;
    if (Outcome opened = OpenRegularFile(file, PathAt(stage)); !opened) {
        const FileProblem problem = opened.Problem();
        return problem == FileProblem::Folder || problem == FileProblem::NotRegular ? RecordFault::NotAFile
                                                                                    : RecordFault::Unreadable;
    }
    struct stat status {
    };
    if (::fstat(file.handle(), &status) != 0)
        return RecordFault::Unreadable;
    if (status.st_uid != ::geteuid())
        return RecordFault::NotOwn;
    if (status.st_size > kLargestRecord)
        return RecordFault::TooLarge;
    // One byte more than the largest record tells one that grew meanwhile.
    const QByteArray bytes = file.read(kLargestRecord + 1);
    if (file.error() != QFileDevice::NoError)
        return RecordFault::Unreadable;
    if (bytes.size() > kLargestRecord)
        return RecordFault::TooLarge;
    std::optional<std::vector<Replacement>> read = ReadRecordBytes(bytes);
    if (!read)
        return RecordFault::CutShort;
    replacements = std::move(*read);
    return RecordFault::None;
}

// Built from the same endings as PathAt, and listed whether or not the files exist.
TextList ReplacementRecordPaths(const Text& programFolder)
{
    TextList paths;
    for (const char* ending : kStageEndings)
        paths.push_back(CataloguePathIn(programFolder) + ending);
    return paths;
}

QString DamagedRecordName(const QString& recordPath)
{
    const QString stem =
        recordPath + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    QString name = stem;
    for (int n = 2; FileThere(name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n);
    return name;
}

} // namespace tabulari
