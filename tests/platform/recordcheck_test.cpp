// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Records of files replaced together that no write of the program left: hand-made, naming files outside the
// program folder, the catalogue, a folder, another database's file, too large. At every stage each is told as
// damaged and nothing on the disk changes.
#include "platform/recordcheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/text/cp1251.h"
#include "platform/qtext.h"
#include "platform/replacements.h"

namespace tabulari {
namespace {

using Snapshot = std::map<QString, QByteArray>;

const QString kMark = QStringLiteral(".tabulari-00000000075bcd15");

QByteArray Cp1251(const std::string& utf8)
{
    return QByteArray::fromStdString(FromUtf8(utf8));
}

// The paths whose bytes differ, are gone or are new, one a line.
std::string Differences(const Snapshot& before, const Snapshot& after)
{
    std::string differences;
    for (const auto& [path, bytes] : before) {
        const auto found = after.find(path);
        if (found == after.end() || found->second != bytes)
            differences += path.toStdString() + (found == after.end() ? " gone\n" : " changed\n");
    }
    for (const auto& entry : after) {
        if (!before.contains(entry.first))
            differences += entry.first.toStdString() + " new\n";
    }
    return differences;
}

QByteArray Header(const std::vector<std::string>& columns)
{
    QByteArray header;
    for (const std::string& column : columns)
        header += Cp1251("<Поле название=\"" + column + "\" файл=\"" + column + ".txt\">\r\n");
    return header;
}

class RecordCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath("prog/sub") && QDir(dir_.path()).mkpath("outside"));
        Put("prog/Tabulari.txt", Cp1251("<База_данных файл=\"t\" PIN=\"\" способ=\"1\" сорт=\"-1\">\r\n"
                                        "<База_данных файл=\"u\" PIN=\"\" способ=\"1\" сорт=\"-1\">\r\n"));
        Put("prog/t.txt", Header({"a", "b"}));
        Put("prog/a.txt", "a old\r\n");
        Put("prog/b.txt", "b old\r\n");
        Put("prog/u.txt", Header({"ua"}));
        Put("prog/ua.txt", "u's own\r\n");
        Put("prog/notes.txt", "the user's notes\r\n");
        Put("prog/sub/inside.txt", "kept\r\n");
        Put("outside/v.txt", "someone else's\r\n");
    }

    QString At(const QString& name) const { return dir_.filePath(name); }
    Text Program() const { return FromQString(At("prog")); }

    void Put(const QString& name, const QByteArray& bytes) const
    {
        QFile file(At(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Every file under the folder with its bytes, and every folder.
    Snapshot Taken() const
    {
        Snapshot taken;
        QDirIterator it(dir_.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            taken[path] = it.fileInfo().isDir()            ? QByteArray("<folder>")
                          : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                           : QByteArray("<unreadable>");
        }
        return taken;
    }

    // A record of table t's write (a.txt and its main file t.txt, asides written) with `target` among them,
    // an aside and a backup planted beside it; at the Replacing and Undoing stages it carries the identities
    // of the asides, as a hand-made record can.
    void PlantRecord(ReplacementStage stage, const QString& target) const
    {
        std::vector<Replacement> replacements;
        for (const QString& path : {At("prog/a.txt"), target, At("prog/t.txt")}) {
            Replacement replacement{path, path + kMark + ".new", path + kMark + ".old", std::nullopt};
            if (QDir::isAbsolutePath(path) && QFileInfo(path).absoluteDir().exists()) {
                Put(QDir(dir_.path()).relativeFilePath(replacement.aside), "planted\r\n");
                Put(QDir(dir_.path()).relativeFilePath(replacement.backup), "planted backup\r\n");
                replacement.asideIdentity = IdentityOf(replacement.aside);
            }
            if (stage != ReplacementStage::Writing && !replacement.asideIdentity)
                replacement.asideIdentity = FileIdentity{1, 1, 1, 1};
            replacements.push_back(replacement);
        }
        if (stage == ReplacementStage::Writing) {
            for (Replacement& replacement : replacements)
                replacement.asideIdentity.reset();
        }
        const ReplacementRecord record(Program());
        QFile file(record.PathAt(stage));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        file.write(RecordBytes(replacements));
    }

    QTemporaryDir dir_;
};

TEST_F(RecordCheckTest, ARecordNamingFilesNoWriteOfTheProgramMakesIsToldAsDamagedAndTouchesNothing)
{
    struct Case {
        const char* what;
        QString target;
        RecordFault fault;
    };
    const Case cases[] = {
        {"a file outside every folder of the catalogue", At("outside/v.txt"), RecordFault::OutsideFolders},
        {"a path climbing out with ..", At("prog/../outside/v.txt"), RecordFault::NotWholePath},
        {"a path with a . part", At("prog/./notes.txt"), RecordFault::NotWholePath},
        {"a relative path", QStringLiteral("outside/v.txt"), RecordFault::NotWholePath},
        {"the catalogue", At("prog/Tabulari.txt"), RecordFault::ProgramFile},
        {"the catalogue's lock", At("prog/Tabulari.txt.lock"), RecordFault::ProgramFile},
        {"a folder", At("prog/sub"), RecordFault::NotTableFile},
        {"another database's column file", At("prog/ua.txt"), RecordFault::NotTableFile},
        {"another database's main file", At("prog/u.txt"), RecordFault::NotTableFile},
        {"a file of no database in the program folder", At("prog/notes.txt"), RecordFault::NotTableFile},
    };
    for (const ReplacementStage stage :
         {ReplacementStage::Writing, ReplacementStage::Replacing, ReplacementStage::Undoing}) {
        for (const Case& test : cases) {
            const std::string what =
                std::string(test.what) + " at stage " + std::to_string(static_cast<int>(stage));
            PlantRecord(stage, test.target);
            const Snapshot before = Taken();
            RecordDamage damage;
            const FileOutcome finished = FinishReplacements(Program(), &damage);
            EXPECT_EQ(finished.outcome.Problem(), FileProblem::DamagedRecord) << what;
            EXPECT_EQ(damage.fault, test.fault) << what << ": " << finished.outcome.Reason();
            EXPECT_EQ(finished.path, FromQString(ReplacementRecord(Program()).PathAt(stage))) << what;
            EXPECT_EQ(Differences(before, Taken()), "") << what;
            // Set aside, it stops nothing and is kept.
            Text movedTo;
            ASSERT_TRUE(SetDamagedRecordAside(finished.path, movedTo)) << what;
            EXPECT_TRUE(QFile::exists(ToQString(movedTo))) << what;
            EXPECT_TRUE(ToQString(movedTo).startsWith(ToQString(finished.path) + ".damaged-")) << what;
            EXPECT_TRUE(FinishReplacements(Program()).outcome) << what;
            QFile::remove(ToQString(movedTo));
        }
    }
}

// A record larger than any the program writes is not read; a pipe at its name is not waited on; another
// user's record is not acted on.
TEST_F(RecordCheckTest, ARecordThatIsNoRecordOfOursIsNotActedOn)
{
    const ReplacementRecord record(Program());
    for (const ReplacementStage stage :
         {ReplacementStage::Writing, ReplacementStage::Replacing, ReplacementStage::Undoing}) {
        const QString path = record.PathAt(stage);
        {
            QFile huge(path);
            ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
            ASSERT_TRUE(huge.resize(3 << 20));
        }
        RecordDamage damage;
        EXPECT_EQ(FinishReplacements(Program(), &damage).outcome.Problem(), FileProblem::DamagedRecord);
        EXPECT_EQ(damage.fault, RecordFault::TooLarge);
        ASSERT_TRUE(QFile::remove(path));

        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        EXPECT_EQ(FinishReplacements(Program(), &damage).outcome.Problem(), FileProblem::DamagedRecord);
        EXPECT_EQ(damage.fault, RecordFault::NotAFile);
        ASSERT_TRUE(QFile::remove(path));

        if (::geteuid() == 0) {
            PlantRecord(stage, At("prog/b.txt"));
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
            const Snapshot before = Taken();
            EXPECT_EQ(FinishReplacements(Program(), &damage).outcome.Problem(), FileProblem::DamagedRecord);
            EXPECT_EQ(damage.fault, RecordFault::NotOwn);
            EXPECT_EQ(Differences(before, Taken()), "");
            ASSERT_TRUE(QFile::remove(path));
        }
    }
}

// Where the record knows the asides' identities, a target is replaced or removed only when it is the file
// the write left there: another file put in its place meanwhile stays.
TEST_F(RecordCheckTest, ATargetThatIsNotTheFileTheWriteLeftStays)
{
    const ReplacementRecord record(Program());
    std::vector<Replacement> plan = PlanReplacements({At("prog/c.txt"), At("prog/t.txt")});
    ASSERT_TRUE(record.Begin(plan));
    Put(QDir(dir_.path()).relativeFilePath(plan[0].aside), "c new\r\n");
    Put(QDir(dir_.path()).relativeFilePath(plan[1].aside), Header({"a", "b", "c"}));
    for (Replacement& replacement : plan)
        replacement.asideIdentity = IdentityOf(replacement.aside);
    ASSERT_TRUE(record.Commit(plan));
    ASSERT_TRUE(PutInPlace(plan).outcome);
    ASSERT_TRUE(record.Move(ReplacementStage::Replacing, ReplacementStage::Undoing));
    // Undoing would remove the new c.txt; the user's own file now in its place is not it.
    ASSERT_TRUE(QFile::remove(At("prog/c.txt")));
    Put("prog/c.txt", "the user's c\r\n");
    const Snapshot before = Taken();
    RecordDamage damage;
    EXPECT_EQ(FinishReplacements(Program(), &damage).outcome.Problem(), FileProblem::DamagedRecord);
    EXPECT_EQ(damage.fault, RecordFault::NotWrittenFile);
    EXPECT_EQ(damage.file, FromQString(At("prog/c.txt")));
    EXPECT_EQ(Differences(before, Taken()), "");
}

// A crash while the Replacing record was being written leaves it beside the Writing one: whole, it holds
// and the write is completed; cut short, the write had not happened and is taken back.
TEST_F(RecordCheckTest, ACrashWhileTheWriteCommitsLeavesAllOldOrAllNew)
{
    for (const bool whole : {true, false}) {
        SetUp();
        const ReplacementRecord record(Program());
        std::vector<Replacement> plan = PlanReplacements({At("prog/a.txt"), At("prog/t.txt")});
        ASSERT_TRUE(record.Begin(plan));
        Put(QDir(dir_.path()).relativeFilePath(plan[0].aside), "a new\r\n");
        Put(QDir(dir_.path()).relativeFilePath(plan[1].aside), Header({"a", "b"}) + "<x>\r\n");
        for (Replacement& replacement : plan)
            replacement.asideIdentity = IdentityOf(replacement.aside);
        QByteArray bytes = RecordBytes(plan);
        if (!whole)
            bytes.chop(5);
        Put(QDir(dir_.path()).relativeFilePath(record.PathAt(ReplacementStage::Replacing)), bytes);
        const FileOutcome finished = FinishReplacements(Program());
        EXPECT_TRUE(finished.outcome) << finished.outcome.Reason();
        QFile a(At("prog/a.txt"));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), whole ? "a new\r\n" : "a old\r\n");
        EXPECT_TRUE(record.Found().empty());
        for (const Replacement& replacement : plan)
            EXPECT_FALSE(QFile::exists(replacement.aside) || QFile::exists(replacement.backup));
    }
}

} // namespace
} // namespace tabulari
