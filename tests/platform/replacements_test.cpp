// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Files replaced together: the record of the replacements, and what the next start makes of a write cut
// short at each of its steps.
#include "platform/replacements.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/text/cp1251.h"
#include "platform/fileoperations.h"
#include "platform/jointwrite.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"

namespace tabulari {
namespace {

using Files = std::map<QString, QByteArray>;

// A catalogue of one method 1 database kept in `name`.txt in the program folder.
QByteArray CatalogueNaming(const std::string& name)
{
    return QByteArray::fromStdString(
        FromUtf8("<База_данных файл=\"" + name + "\" PIN=\"\" способ=\"1\" сорт=\"-1\">\r\n"));
}

// A method 1 main file whose columns are kept in `name`.txt each.
QByteArray HeaderNaming(const std::vector<std::string>& names)
{
    std::string header;
    for (const std::string& name : names)
        header += FromUtf8("<Поле название=\"" + name + "\" файл=\"" + name + ".txt\">\r\n");
    return QByteArray::fromStdString(header);
}

class ReplacementsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString At(const QString& name) const { return dir_.filePath(name); }
    Text Folder() const { return FromQString(dir_.path()); }

    // Hidden and system entries are listed as well, so a record, aside or backup left behind makes
    // a comparison fail.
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

    // A failed ASSERT leaves only this helper; the test that called it goes on with its next
    // statement.
    void Put(const Files& files) const
    {
        for (const auto& [name, bytes] : files) {
            QFile file(At(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
    }

    // The targets come in the map's order, sorted by name. The test of writes cut short relies on
    // that when it walks the plan and the contents side by side.
    std::vector<QString> Targets(const Files& files) const
    {
        std::vector<QString> targets;
        for (const auto& entry : files)
            targets.push_back(At(entry.first));
        return targets;
    }

    // How far a write of several files came before it was cut short.
    struct CutShort {
        ReplacementStage stage;
        std::size_t asidesWritten;
        std::size_t putInPlace;
        std::size_t putBack;
        bool finishedNew;

        std::string What() const
        {
            return "stage " + std::to_string(static_cast<int>(stage)) + ", " + std::to_string(asidesWritten) +
                   " written, " + std::to_string(putInPlace) + " put, " + std::to_string(putBack) + " back";
        }
    };

    // Starts from `oldFiles`, makes the write of `plan` (each aside holding its file of `newFiles`) as far as
    // `cut` says, then lets the next start finish it: the files there are then old or new as `cut` says.
    // `afterAsides` adjusts the plan before it is committed.
    void FinishCutShort(std::vector<Replacement> plan, const CutShort& cut, const Files& oldFiles,
                        const Files& newFiles,
                        const std::function<void(std::vector<Replacement>&)>& afterAsides = {}) const
    {
        const ReplacementRecord record(Folder());
        ASSERT_TRUE(record.Begin(plan));
        for (std::size_t at = 0; at < cut.asidesWritten; ++at) {
            ASSERT_TRUE(WriteAside(newFiles.at(QFileInfo(plan[at].target).fileName()), plan[at].aside,
                                   plan[at].target));
            plan[at].asideIdentity = IdentityOf(plan[at].aside);
        }
        if (afterAsides)
            afterAsides(plan);
        if (cut.stage != ReplacementStage::Writing) {
            ASSERT_TRUE(record.Commit(plan));
            ASSERT_TRUE(PutInPlace({plan.begin(), plan.begin() + cut.putInPlace}).outcome);
        }
        if (cut.stage == ReplacementStage::Undoing) {
            ASSERT_TRUE(record.Move(ReplacementStage::Replacing, ReplacementStage::Undoing));
            ASSERT_TRUE(PutBack({plan.begin(), plan.begin() + cut.putBack}));
        }
        const FileOutcome finished = FinishReplacements(Folder());
        EXPECT_TRUE(finished.outcome) << cut.What() << ": " << finished.outcome.Reason();
        EXPECT_EQ(FilesThere(), cut.finishedNew ? newFiles : oldFiles) << cut.What();
    }

    void PutOnly(const Files& files) const
    {
        for (const auto& entry : FilesThere())
            QFile::remove(At(entry.first));
        Put(files);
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
        {own.target, At("notes.txt"), {}, {}},
        {own.target, own.target + ".new", {}, {}},
        {own.target, own.aside, At("notes.txt"), {}},
        {At("b.txt"), own.aside, {}, {}},
        {own.target, QString(own.aside).replace(".new", ".old"), {}, {}},
    };
    for (const Replacement& replacement : foreign)
        EXPECT_FALSE(ReadRecordBytes(RecordBytes({replacement}))) << replacement.aside.toStdString();
}

TEST_F(ReplacementsTest, PlansAsideNamesThatNoFileCarriesAndBackupsOnlyForFilesThatAreThere)
{
    Put({{"a.txt", "old"}});
    // Planning only picks names and creates no file, so the second plan meets the same folder and
    // must still come up with other names.
    const std::vector<Replacement> first = PlanReplacements({At("a.txt"), At("b.txt")});
    const std::vector<Replacement> second = PlanReplacements({At("a.txt"), At("b.txt")});
    EXPECT_NE(first[0].aside, second[0].aside);
    EXPECT_TRUE(first[0].aside.startsWith(At("a.txt") + ".tabulari-"));
    EXPECT_FALSE(first[0].backup.isEmpty());
    EXPECT_TRUE(first[1].backup.isEmpty());
    for (const Replacement& replacement : first)
        EXPECT_FALSE(QFile::exists(replacement.aside) || QFile::exists(replacement.backup));
}

// A method 1 table's write of four files (two column files there before, one new, and the main file that
// names them) cut short after each of its steps: the next start leaves exactly the old files or exactly the
// new ones, and nothing else.
TEST_F(ReplacementsTest, AWriteCutShortAtAnyStepIsFinishedOrUndoneAtTheNextStart)
{
    const QByteArray catalogue = CatalogueNaming("t");
    const Files oldFiles = {{"Tabulari.txt", catalogue},
                            {"a.txt", "a old\r\n"},
                            {"b.txt", "b old\r\n"},
                            {"t.txt", HeaderNaming({"a", "b"})}};
    const Files newFiles = {{"Tabulari.txt", catalogue},
                            {"a.txt", "a new, longer\r\n"},
                            {"b.txt", "b new\r\n"},
                            {"c.txt", "c new\r\n"},
                            {"t.txt", HeaderNaming({"a", "b", "c"})}};
    // Asides written of four, then files put in place and put back.
    const CutShort cuts[] = {
        {ReplacementStage::Writing, 0, 0, 0, false},  {ReplacementStage::Writing, 2, 0, 0, false},
        {ReplacementStage::Writing, 4, 0, 0, false},  {ReplacementStage::Replacing, 4, 0, 0, true},
        {ReplacementStage::Replacing, 4, 1, 0, true}, {ReplacementStage::Replacing, 4, 3, 0, true},
        {ReplacementStage::Replacing, 4, 4, 0, true}, {ReplacementStage::Undoing, 4, 2, 0, false},
        {ReplacementStage::Undoing, 4, 2, 1, false},  {ReplacementStage::Undoing, 4, 3, 2, false},
        {ReplacementStage::Undoing, 4, 3, 3, false},  {ReplacementStage::Undoing, 4, 4, 4, false},
    };
    for (const CutShort& cut : cuts) {
        PutOnly(oldFiles);
        FinishCutShort(PlanReplacements({At("a.txt"), At("b.txt"), At("c.txt"), At("t.txt")}), cut, oldFiles,
                       newFiles);
    }
}

// A file that goes in a write of several (an added column's file when the add is undone) goes only when
// the write happens: cut short at any step, the next start leaves it and the old files, or none of it and
// the new files; its record reads back only naming its own backup.
TEST_F(ReplacementsTest, AFileThatGoesWithAWriteGoesOnlyIfTheWriteHappens)
{
    const QByteArray catalogue = CatalogueNaming("t");
    const Files oldFiles = {{"Tabulari.txt", catalogue},
                            {"a.txt", "a old\r\n"},
                            {"d.txt", "d old\r\n"},
                            {"t.txt", HeaderNaming({"a", "d"})}};
    const Files newFiles = {{"Tabulari.txt", catalogue},
                            {"a.txt", "a new\r\n"},
                            {"c.txt", "c new\r\n"},
                            {"t.txt", HeaderNaming({"a", "c"})}};
    // Asides written of three, then files put in place (of four, the one that goes last) and put back.
    const CutShort cuts[] = {
        {ReplacementStage::Writing, 1, 0, 0, false},  {ReplacementStage::Writing, 3, 0, 0, false},
        {ReplacementStage::Replacing, 3, 0, 0, true}, {ReplacementStage::Replacing, 3, 3, 0, true},
        {ReplacementStage::Replacing, 3, 4, 0, true}, {ReplacementStage::Undoing, 3, 4, 0, false},
        {ReplacementStage::Undoing, 3, 4, 3, false},  {ReplacementStage::Undoing, 3, 4, 4, false},
    };
    for (const CutShort& cut : cuts) {
        PutOnly(oldFiles);
        std::vector<Replacement> plan =
            PlanReplacements({At("a.txt"), At("c.txt"), At("t.txt"), At("d.txt")});
        plan[3].aside.clear();
        ASSERT_TRUE(ReadRecordBytes(RecordBytes(plan))) << cut.What();
        FinishCutShort(plan, cut, oldFiles, newFiles, [this](std::vector<Replacement>& written) {
            written[3].asideIdentity = IdentityOf(written[3].target);
        });
    }

    // Going, a file is named by its own backup only.
    const Replacement going = {At("d.txt"), {}, At("notes.txt"), std::nullopt};
    EXPECT_FALSE(ReadRecordBytes(RecordBytes({going})));

    // Written together: gone once the others are written, there still when one of them cannot be.
    PutOnly(oldFiles);
    const TextList lines = {"a new"};
    EXPECT_TRUE(WriteTogether({FileToWrite(FromQString(At("a.txt")), lines)}, Folder(),
                              {FromQString(At("d.txt")), FromQString(At("never.txt"))})
                    .outcome);
    Files written = oldFiles;
    written.erase("d.txt");
    written["a.txt"] = "a new\r\n";
    EXPECT_EQ(FilesThere(), written);
    Put({{"d.txt", "d old\r\n"}});
    const FileOutcome refused = WriteTogether({FileToWrite(FromQString(At("no folder/a.txt")), lines)},
                                              Folder(), {FromQString(At("d.txt"))});
    EXPECT_FALSE(refused.outcome);
    written["d.txt"] = "d old\r\n";
    EXPECT_EQ(FilesThere(), written);
}

// An undo that cannot finish (a non-empty folder now stands where a file was put) leaves its record saying
// undoing: once the folder is gone, the next start gives back exactly the old files, never the new ones.
TEST_F(ReplacementsTest, AnUndoThatCannotFinishIsFinishedByTheNextStart)
{
    const QByteArray catalogue = CatalogueNaming("t");
    const Files oldFiles = {{"Tabulari.txt", catalogue},
                            {"a.txt", "a old\r\n"},
                            {"b.txt", "b old\r\n"},
                            {"t.txt", HeaderNaming({"a", "b"})}};
    Put(oldFiles);
    const ReplacementRecord record(Folder());
    std::vector<Replacement> plan = PlanReplacements({At("a.txt"), At("b.txt"), At("t.txt")});
    ASSERT_TRUE(record.Begin(plan));
    const QByteArray contents[] = {"a new\r\n", "b new\r\n", HeaderNaming({"a", "b"}) + "<x>\r\n"};
    for (std::size_t at = 0; at < plan.size(); ++at) {
        ASSERT_TRUE(WriteAside(contents[at], plan[at].aside, plan[at].target));
        plan[at].asideIdentity = IdentityOf(plan[at].aside);
    }
    ASSERT_TRUE(record.Commit(plan));
    ASSERT_TRUE(PutInPlace(plan).outcome);
    ASSERT_TRUE(QFile::remove(At("b.txt")));
    ASSERT_TRUE(QDir(dir_.path()).mkpath("b.txt/inside"));

    EXPECT_FALSE(Undo(record, ReplacementStage::Replacing, plan));
    EXPECT_EQ(record.Found(), std::vector<ReplacementStage>{ReplacementStage::Undoing});

    ASSERT_TRUE(QDir(At("b.txt")).removeRecursively());
    const FileOutcome finished = FinishReplacements(Folder());
    EXPECT_TRUE(finished.outcome) << finished.outcome.Reason();
    EXPECT_EQ(FilesThere(), oldFiles);
}

TEST_F(ReplacementsTest, ADamagedRecordRemovesNothing)
{
    Put({{"a.txt", "old"}, {"notes.txt", "the user's own"}});
    const ReplacementRecord record(Folder());
    ASSERT_TRUE(record.Begin({{At("a.txt"), At("notes.txt"), {}, {}}}));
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
    // Plays the writer that is still at work; held in an optional so that the lock can be given up
    // before the test ends.
    std::optional<FolderLock> writing(std::in_place, dir_.path());
    ASSERT_TRUE(record.Begin(plan));
    ASSERT_TRUE(WriteAside(QByteArray("new\r\n"), plan[0].aside, plan[0].target));

    std::atomic<bool> finished = false;
    // Runs in a thread of its own because the call is expected to block until the lock is free.
    std::thread start([&] {
        static_cast<void>(FinishReplacements(Folder()));
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Only EXPECT is used until the join: returning early would destroy a thread that is still
    // joinable, which ends the whole program.
    EXPECT_FALSE(finished);
    EXPECT_TRUE(QFile::exists(plan[0].aside));
    // Has to come before the join, or the test would wait for the thread and the thread for the
    // lock.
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
    // The mask leaves out the file type bits that st_mode also carries.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    // FilesThere reads through links, so equal bytes alone would not tell a link from a file that
    // took its place.
    EXPECT_TRUE(QFileInfo(At("link.txt")).isSymLink());
    EXPECT_EQ(FilesThere(),
              (Files{{"kept.txt", "new\r\n"}, {"link.txt", "new\r\n"}, {"real.txt", "new\r\n"}}));
}

// A file new to the table takes the permissions of its main file, written last: a protected database's new
// column file is its owner's only, as the others are.
TEST_F(ReplacementsTest, ANewFileWrittenTogetherTakesTheMainFilesPermissions)
{
    Put({{"main.txt", "old"}});
    ASSERT_EQ(::chmod(QFile::encodeName(At("main.txt")).constData(), 0600), 0);
    const TextList lines = {"new"};
    const FileOutcome written = WriteTogether(
        {FileToWrite(FromQString(At("new.txt")), lines), FileToWrite(FromQString(At("main.txt")), lines)},
        Folder());
    ASSERT_TRUE(written.outcome) << written.outcome.Reason();
    struct stat status {
    };
    ASSERT_EQ(::stat(QFile::encodeName(At("new.txt")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// A joint write that fails names the table's file the user knows, with the real reason: not the program's
// own record, and a damaged record as damaged, not as a fault of the disk.
TEST_F(ReplacementsTest, AFailedWriteNamesTheTablesFileAndWhy)
{
    const TextList lines = {"new"};
    const std::vector<FileToWrite> files = {FileToWrite(FromQString(At("a.txt")), lines),
                                            FileToWrite(FromQString(At("t.txt")), lines)};
    const ReplacementRecord record(Folder());
    ASSERT_EQ(::mkfifo(QFile::encodeName(record.PathAt(ReplacementStage::Replacing)).constData(), 0600), 0);
    const FileOutcome damaged = WriteTogether(files, Folder());
    EXPECT_EQ(damaged.path, FromQString(At("t.txt")));
    EXPECT_EQ(damaged.outcome.Problem(), FileProblem::DamagedRecord);
    EXPECT_NE(damaged.outcome.Reason().find(FromQString(record.PathAt(ReplacementStage::Replacing))),
              Text::npos)
        << damaged.outcome.Reason();
    ASSERT_TRUE(QFile::remove(record.PathAt(ReplacementStage::Replacing)));

    // A full disk stops the record, the first thing written: the table's file is named, with the disk's word.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a full disk needs a mount";
    const QString full = At("full");
    ASSERT_TRUE(QDir().mkdir(full));
    const QByteArray where = QFile::encodeName(full);
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs could be mounted";
    {
        QFile filler(full + "/filler");
        if (filler.open(QIODevice::WriteOnly)) {
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
    }
    const Text folder = FromQString(full);
    const FileOutcome unwritten =
        WriteTogether({FileToWrite(folder + "/a.txt", lines), FileToWrite(folder + "/t.txt", lines)}, folder);
    EXPECT_EQ(unwritten.path, folder + "/t.txt");
    EXPECT_EQ(unwritten.outcome.Problem(), FileProblem::NoSpace) << unwritten.outcome.Reason();
    ::umount2(where.constData(), MNT_DETACH);
}

} // namespace
} // namespace tabulari
