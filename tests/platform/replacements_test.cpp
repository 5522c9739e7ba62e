// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Files replaced together: the record of the replacements, and what the next start makes of a write cut
// short at each of its steps.
#include "platform/replacements.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/fileoperations.h"
#include "platform/jointwrite.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"

namespace tabulari {
namespace {

using Files = std::map<QString, QByteArray>;

class ReplacementsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString At(const QString& name) const { return dir_.filePath(name); }
    Text Folder() const { return FromQString(dir_.path()); }

    Files FilesThere() const
    {
        Files files;
        const QDir folder(dir_.path());
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile file(folder.filePath(name));
            files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        }
        return files;
    }

    void Put(const Files& files) const
    {
        for (const auto& [name, bytes] : files) {
            QFile file(At(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
    }

    std::vector<QString> Targets(const Files& files) const
    {
        std::vector<QString> targets;
        for (const auto& entry : files)
            targets.push_back(At(entry.first));
        return targets;
    }

    QTemporaryDir dir_;
};

TEST_F(ReplacementsTest, ARecordReadsBackOnlyWholeAndNamingItsOwnFiles)
{
    const std::vector<Replacement> plan = PlanReplacements({At("a.txt"), At("b.txt")});
    const QByteArray bytes = RecordBytes(plan);
    const std::optional<std::vector<Replacement>> read = ReadRecordBytes(bytes);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    for (std::size_t at = 0; at < plan.size(); ++at) {
        EXPECT_EQ((*read)[at].target, plan[at].target);
        EXPECT_EQ((*read)[at].aside, plan[at].aside);
        // Neither target is there: no old file to keep.
        EXPECT_TRUE((*read)[at].backup.isEmpty());
    }
    for (qsizetype cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(ReadRecordBytes(bytes.left(cut))) << cut;

    // A record naming files that no write of the program makes is not acted on.
    const Replacement own = plan[0];
    const Replacement foreign[] = {
        {own.target, At("notes.txt"), {}},
        {own.target, own.target + ".new", {}},
        {own.target, own.aside, At("notes.txt")},
        {At("b.txt"), own.aside, {}},
        {own.target, QString(own.aside).replace(".new", ".old"), {}},
    };
    for (const Replacement& replacement : foreign)
        EXPECT_FALSE(ReadRecordBytes(RecordBytes({replacement}))) << replacement.aside.toStdString();
}

TEST_F(ReplacementsTest, PlansAsideNamesThatNoFileCarriesAndBackupsOnlyForFilesThatAreThere)
{
    Put({{"a.txt", "old"}});
    const std::vector<Replacement> first = PlanReplacements({At("a.txt"), At("b.txt")});
    const std::vector<Replacement> second = PlanReplacements({At("a.txt"), At("b.txt")});
    EXPECT_NE(first[0].aside, second[0].aside);
    EXPECT_TRUE(first[0].aside.startsWith(At("a.txt") + ".tabulari-"));
    EXPECT_FALSE(first[0].backup.isEmpty());
    EXPECT_TRUE(first[1].backup.isEmpty());
    for (const Replacement& replacement : first)
        EXPECT_FALSE(QFile::exists(replacement.aside) || QFile::exists(replacement.backup));
}

// A write of three files (two there before, one new) cut short after each of its steps: the next start
// leaves exactly the old files or exactly the new ones, and nothing else.
TEST_F(ReplacementsTest, AWriteCutShortAtAnyStepIsFinishedOrUndoneAtTheNextStart)
{
    const Files oldFiles = {{"a.txt", "a old\r\n"}, {"b.txt", "b old\r\n"}};
    const Files newFiles = {{"a.txt", "a new, longer\r\n"}, {"b.txt", "b new\r\n"}, {"c.txt", "c new\r\n"}};
    struct Case {
        ReplacementStage stage;
        std::size_t asidesWritten; // of three
        std::size_t putInPlace;
        std::size_t putBack;
        bool finishedNew;
    };
    const Case cases[] = {
        {ReplacementStage::Writing, 0, 0, 0, false},  {ReplacementStage::Writing, 2, 0, 0, false},
        {ReplacementStage::Writing, 3, 0, 0, false},  {ReplacementStage::Replacing, 3, 0, 0, true},
        {ReplacementStage::Replacing, 3, 1, 0, true}, {ReplacementStage::Replacing, 3, 2, 0, true},
        {ReplacementStage::Replacing, 3, 3, 0, true}, {ReplacementStage::Undoing, 3, 2, 0, false},
        {ReplacementStage::Undoing, 3, 2, 1, false},  {ReplacementStage::Undoing, 3, 3, 2, false},
        {ReplacementStage::Undoing, 3, 3, 3, false},
    };
    for (const Case& test : cases) {
        const std::string what = "stage " + std::to_string(static_cast<int>(test.stage)) + ", " +
                                 std::to_string(test.asidesWritten) + " written, " +
                                 std::to_string(test.putInPlace) + " put, " + std::to_string(test.putBack) +
                                 " back";
        for (const auto& entry : FilesThere())
            QFile::remove(At(entry.first));
        Put(oldFiles);
        const ReplacementRecord record(Folder());
        const std::vector<Replacement> plan = PlanReplacements(Targets(newFiles));
        ASSERT_TRUE(record.Begin(plan));
        auto content = newFiles.begin();
        for (std::size_t at = 0; at < test.asidesWritten; ++at, ++content)
            ASSERT_TRUE(WriteAside(content->second, plan[at].aside, plan[at].target));
        if (test.stage != ReplacementStage::Writing) {
            ASSERT_TRUE(record.Move(ReplacementStage::Writing, ReplacementStage::Replacing));
            ASSERT_TRUE(PutInPlace({plan.begin(), plan.begin() + test.putInPlace}).outcome);
        }
        if (test.stage == ReplacementStage::Undoing) {
            ASSERT_TRUE(record.Move(ReplacementStage::Replacing, ReplacementStage::Undoing));
            ASSERT_TRUE(PutBack({plan.begin(), plan.begin() + test.putBack}));
        }

        const FileOutcome finished = FinishReplacements(Folder());
        EXPECT_TRUE(finished.outcome) << what << ": " << finished.outcome.Reason();
        EXPECT_EQ(FilesThere(), test.finishedNew ? newFiles : oldFiles) << what;
    }
}

// A file that goes in a write of several (an added column's file when the add is undone) goes only when
// the write happens: cut short at any step, the next start leaves it and the old files, or none of it and
// the new files; its record reads back only naming its own backup.
TEST_F(ReplacementsTest, AFileThatGoesWithAWriteGoesOnlyIfTheWriteHappens)
{
    const Files oldFiles = {{"a.txt", "a old\r\n"}, {"d.txt", "d old\r\n"}};
    const Files newFiles = {{"a.txt", "a new\r\n"}, {"c.txt", "c new\r\n"}};
    struct Case {
        ReplacementStage stage;
        std::size_t asidesWritten; // of two
        std::size_t putInPlace;    // of three, the one that goes last
        std::size_t putBack;
        bool finishedNew;
    };
    const Case cases[] = {
        {ReplacementStage::Writing, 1, 0, 0, false},  {ReplacementStage::Writing, 2, 0, 0, false},
        {ReplacementStage::Replacing, 2, 0, 0, true}, {ReplacementStage::Replacing, 2, 2, 0, true},
        {ReplacementStage::Replacing, 2, 3, 0, true}, {ReplacementStage::Undoing, 2, 3, 0, false},
        {ReplacementStage::Undoing, 2, 3, 2, false},  {ReplacementStage::Undoing, 2, 3, 3, false},
    };
    for (const Case& test : cases) {
        const std::string what = "stage " + std::to_string(static_cast<int>(test.stage)) + ", " +
                                 std::to_string(test.putInPlace) + " put, " + std::to_string(test.putBack) +
                                 " back";
        for (const auto& entry : FilesThere())
            QFile::remove(At(entry.first));
        Put(oldFiles);
        const ReplacementRecord record(Folder());
        std::vector<Replacement> plan = PlanReplacements({At("a.txt"), At("c.txt"), At("d.txt")});
        plan[2].aside.clear();
        ASSERT_TRUE(ReadRecordBytes(RecordBytes(plan))) << what;
        ASSERT_TRUE(record.Begin(plan));
        for (std::size_t at = 0; at < test.asidesWritten; ++at)
            ASSERT_TRUE(WriteAside(newFiles.at(QFileInfo(plan[at].target).fileName()), plan[at].aside,
                                   plan[at].target));
        if (test.stage != ReplacementStage::Writing) {
            ASSERT_TRUE(record.Move(ReplacementStage::Writing, ReplacementStage::Replacing));
            ASSERT_TRUE(PutInPlace({plan.begin(), plan.begin() + test.putInPlace}).outcome);
        }
        if (test.stage == ReplacementStage::Undoing) {
            ASSERT_TRUE(record.Move(ReplacementStage::Replacing, ReplacementStage::Undoing));
            ASSERT_TRUE(PutBack({plan.begin(), plan.begin() + test.putBack}));
        }
        const FileOutcome finished = FinishReplacements(Folder());
        EXPECT_TRUE(finished.outcome) << what << ": " << finished.outcome.Reason();
        EXPECT_EQ(FilesThere(), test.finishedNew ? newFiles : oldFiles) << what;
    }

    // Going, a file is named by its own backup only.
    const Replacement going = {At("d.txt"), {}, At("notes.txt")};
    EXPECT_FALSE(ReadRecordBytes(RecordBytes({going})));

    // Written together: gone once the others are written, there still when one of them cannot be.
    for (const auto& entry : FilesThere())
        QFile::remove(At(entry.first));
    Put(oldFiles);
    const TextList lines = {"a new"};
    EXPECT_TRUE(WriteTogether({FileToWrite(FromQString(At("a.txt")), lines)}, Folder(),
                              {FromQString(At("d.txt")), FromQString(At("never.txt"))})
                    .outcome);
    EXPECT_EQ(FilesThere(), (Files{{"a.txt", "a new\r\n"}}));
    Put({{"d.txt", "d old\r\n"}});
    const FileOutcome refused = WriteTogether({FileToWrite(FromQString(At("no folder/a.txt")), lines)},
                                              Folder(), {FromQString(At("d.txt"))});
    EXPECT_FALSE(refused.outcome);
    EXPECT_EQ(FilesThere(), (Files{{"a.txt", "a new\r\n"}, {"d.txt", "d old\r\n"}}));
}

TEST_F(ReplacementsTest, ADamagedRecordRemovesNothing)
{
    Put({{"a.txt", "old"}, {"notes.txt", "the user's own"}});
    const ReplacementRecord record(Folder());
    ASSERT_TRUE(record.Begin({{At("a.txt"), At("notes.txt"), {}}}));
    ASSERT_TRUE(record.Move(ReplacementStage::Writing, ReplacementStage::Replacing));

    const FileOutcome finished = FinishReplacements(Folder());
    EXPECT_FALSE(finished.outcome);
    EXPECT_EQ(finished.path, FromQString(record.PathAt(ReplacementStage::Replacing)));
    EXPECT_EQ(FilesThere().at("notes.txt"), "the user's own");
    EXPECT_EQ(FilesThere().at("a.txt"), "old");
}

// A start never acts on the record of a write still going on: writers in one folder take turns.
TEST_F(ReplacementsTest, AStartWaitsForAWriteGoingOnInTheSameFolder)
{
    const ReplacementRecord record(Folder());
    const std::vector<Replacement> plan = PlanReplacements({At("a.txt")});
    std::optional<FolderLock> writing(std::in_place, dir_.path());
    ASSERT_TRUE(record.Begin(plan));
    ASSERT_TRUE(WriteAside(QByteArray("new\r\n"), plan[0].aside, plan[0].target));

    std::atomic<bool> finished = false;
    std::thread start([&] {
        static_cast<void>(FinishReplacements(Folder()));
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(finished);
    EXPECT_TRUE(QFile::exists(plan[0].aside));
    writing.reset();
    start.join();
    // The writer went away without a word: the start then takes its record for one a crash left.
    EXPECT_EQ(FilesThere(), Files());
}

// Written together, a file keeps what the system knows of it: its permissions, and a link to it stays a
// link with the new bytes in the file it leads to.
TEST_F(ReplacementsTest, WritingTogetherKeepsPermissionsAndWritesThroughLinks)
{
    Put({{"kept.txt", "old"}, {"real.txt", "old"}});
    ASSERT_EQ(::chmod(QFile::encodeName(At("kept.txt")).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(At("real.txt"), At("link.txt")));
    const TextList lines = {"new"};
    const FileOutcome written = WriteTogether(
        {FileToWrite(FromQString(At("kept.txt")), lines), FileToWrite(FromQString(At("link.txt")), lines)},
        Folder());
    ASSERT_TRUE(written.outcome) << written.outcome.Reason();
    struct stat status {
    };
    ASSERT_EQ(::stat(QFile::encodeName(At("kept.txt")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_TRUE(QFileInfo(At("link.txt")).isSymLink());
    EXPECT_EQ(FilesThere(),
              (Files{{"kept.txt", "new\r\n"}, {"link.txt", "new\r\n"}, {"real.txt", "new\r\n"}}));
}

} // namespace
} // namespace tabulari
