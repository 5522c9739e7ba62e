// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/fileoperations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "platform/safewrite.h"
#include "testing/filestest.h"

namespace tabulari {
namespace {

TEST_F(FilesTest, CopyTakesEveryByteOfAFileLargerThanABlock)
{
    QByteArray bytes;
    // The values repeat every 256 bytes and start 0, 239, 222. As 7919 is odd, every byte value
    // turns up in each run of 256, so a copy that treats zero or line ends as special shows up.
    // The extra 123 bytes leave a last block that is not full.
    for (int i = 0; i < 3 * kBlock + 123; ++i)
        bytes += static_cast<char>((i * 7919) % 256); // zero bytes included
    WriteRaw(Native("src.bin"), bytes);
    WriteRaw(Native("dst.bin"), "old target, replaced");
    // The target is spelled with a backslash, which has to work as a separator just like the slash
    // that In puts there.
    ASSERT_TRUE(CopyFileBlocks(In("src.bin"), folder_ + "\\dst.bin"));
    EXPECT_EQ(ReadRaw(Native("dst.bin")), bytes);
    EXPECT_EQ(ReadRaw(Native("src.bin")), bytes);
    WriteRaw(Native("empty.bin"), "");
    ASSERT_TRUE(CopyFileBlocks(In("empty.bin"), In("empty copy.bin")));
    EXPECT_EQ(QFileInfo(Native("empty copy.bin")).size(), 0);
}

TEST_F(FilesTest, AStoppedCopyLeavesTheTargetAsItWas)
{
    const QByteArray bytes(3 * kBlock + 5, 'x');
    WriteRaw(Native("src.bin"), bytes);
    WriteRaw(Native("old.bin"), "old target");
    std::vector<qint64> heard;
    const auto stopAtTheSecondBlock = [&](std::int64_t done, std::int64_t whole) {
        EXPECT_EQ(whole, bytes.size());
        heard.push_back(done);
        return heard.size() < 2;
    };
    for (const char* target : {"old.bin", "new.bin"}) {
        heard.clear();
        const Outcome copied = CopyFileBlocks(In("src.bin"), In(target), stopAtTheSecondBlock);
        EXPECT_FALSE(copied) << target;
        EXPECT_EQ(copied.Problem(), FileProblem::Stopped);
        EXPECT_EQ(heard, (std::vector<qint64>{kBlock, 2 * kBlock}));
    }
    EXPECT_EQ(ReadRaw(Native("old.bin")), "old target");
    EXPECT_FALSE(QFileInfo::exists(Native("new.bin")));
    // Nothing is left beside them either.
    EXPECT_EQ(QDir(ToQString(folder_)).entryList(QDir::Files).size(), 2);
}

// Tells whether a file was replaced: a new file renamed over the old one has another inode even
// when the bytes are equal. Gives 0 when stat fails.
ino_t InodeOf(const QString& path)
{
    // The word struct is needed because a function is named stat too.
    struct stat status {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(FilesTest, CopyOntoItselfLeavesTheFileAsItWas)
{
    const QByteArray bytes = QByteArray(kBlock + 10, 'q');
    QDir(dir_.path()).mkdir("Sub");
    WriteRaw(Native("Sub/f.txt"), bytes);
    // The symbolic link and the hard link are two more names for the same file, which comparing
    // path texts would not reveal.
    ASSERT_TRUE(QFile::link(Native("Sub/f.txt"), Native("link.txt")));
    ASSERT_EQ(::link(QFile::encodeName(Native("Sub/f.txt")).constData(),
                     QFile::encodeName(Native("hard.txt")).constData()),
              0);
    const ino_t inode = InodeOf(Native("Sub/f.txt"));
    for (const Text& target :
         {In("Sub/f.txt"), folder_ + "\\sub\\F.TXT", In("Sub/./f.txt"), In("link.txt"), In("hard.txt")}) {
        EXPECT_TRUE(CopyFileBlocks(In("Sub/f.txt"), target)) << target;
        // Compared inside EXPECT_TRUE so that a mismatch does not print both long texts.
        EXPECT_TRUE(ReadRaw(Native("Sub/f.txt")) == bytes) << target;
        EXPECT_EQ(InodeOf(Native("Sub/f.txt")), inode) << target << " was written";
    }
    EXPECT_EQ(Entries(), (QStringList{"Sub", "hard.txt", "link.txt"}));
}

TEST_F(FilesTest, AnUnreadableSourceCreatesNoTarget)
{
    QDir(dir_.path()).mkdir("folder");
    WriteRaw(Native("old.txt"), "old");
    // The pattern would fit old.txt if it were expanded, but a source has to name one file. Each
    // source is tried against a new target and an existing one, as neither may be touched before
    // the source is known to be readable.
    for (const Text& source : {In("missing.txt"), In("folder"), In("folder/"), In("*.txt")}) {
        EXPECT_FALSE(CopyFileBlocks(source, In("new.txt"))) << source;
        EXPECT_FALSE(CopyFileBlocks(source, In("old.txt"))) << source;
    }
    EXPECT_EQ(Entries(), (QStringList{"folder", "old.txt"}));
    EXPECT_EQ(ReadRaw(Native("old.txt")), QByteArray("old"));
}

TEST_F(FilesTest, AFailedCopyLeavesTheOldTargetAndNoHalfFile)
{
    // Three blocks long, so that a failing second block comes after some data has gone out and
    // before the end.
    WriteRaw(Native("src.bin"), QByteArray(3 * kBlock, 's'));
    WriteRaw(Native("dst.bin"), "old");
    SetBlockWriter(&FailSecondBlock);
    EXPECT_FALSE(CopyFileBlocks(In("src.bin"), In("dst.bin")));
    EXPECT_FALSE(CopyFileBlocks(In("src.bin"), In("new.bin")));
    EXPECT_EQ(ReadRaw(Native("dst.bin")), QByteArray("old"));
    EXPECT_EQ(Entries(), (QStringList{"dst.bin", "src.bin"}));
}

TEST_F(FilesTest, RenameRefusesATakenNameButAllowsAChangeOfCase)
{
    WriteRaw(Native("a.txt"), "a");
    WriteRaw(Native("b.txt"), "b");
    EXPECT_EQ(RenameFile(In("a.txt"), In("b.txt")).Problem(), FileProblem::Refused);
    // B.TXT is found as b.txt blind to case, so the name is taken although no entry is spelled
    // that way.
    EXPECT_EQ(RenameFile(In("a.txt"), In("B.TXT")).Problem(), FileProblem::Refused);
    EXPECT_EQ(RenameFile(In("missing.txt"), In("c.txt")).Problem(), FileProblem::Missing);
    EXPECT_EQ(Entries(), (QStringList{"a.txt", "b.txt"}));

    // The only entry that fits the new name is the file being renamed, so nothing stands in its
    // way.
    EXPECT_TRUE(RenameFile(In("a.txt"), In("A.txt")));
    EXPECT_TRUE(RenameFile(In("b.TXT"), In("c.txt")));
    EXPECT_EQ(Entries(), (QStringList{"A.txt", "c.txt"}));
    EXPECT_EQ(ReadRaw(Native("A.txt")), QByteArray("a"));
    EXPECT_EQ(ReadRaw(Native("c.txt")), QByteArray("b"));
}

TEST_F(FilesTest, NameHeldByAnotherSaysWhetherARenameWouldBeRefused)
{
    WriteRaw(Native("a.txt"), "a");
    WriteRaw(Native("b.txt"), "b");
    QDir(dir_.path()).mkdir("sub");
    EXPECT_TRUE(NameHeldByAnother(In("a.txt"), In("B.TXT")));
    // A folder takes up a name just as a file does.
    EXPECT_TRUE(NameHeldByAnother(In("a.txt"), In("sub")));
    // The answer depends on the new name's holder; the file to be renamed need not exist.
    EXPECT_TRUE(NameHeldByAnother(In("missing.txt"), In("b.txt")));
    EXPECT_FALSE(NameHeldByAnother(In("a.txt"), In("A.TXT"))); // the file itself, another case
    EXPECT_FALSE(NameHeldByAnother(In("a.txt"), In("a.txt")));
    EXPECT_FALSE(NameHeldByAnother(In("a.txt"), In("c.txt")));
    EXPECT_FALSE(NameHeldByAnother(In("missing.txt"), In("c.txt")));
}

TEST_F(FilesTest, DeleteRemovesFilesOnlyAndSaysWhatElseItFound)
{
    QDir(dir_.path()).mkdir("sub");
    WriteRaw(Native("Gone.txt"), "x");
    EXPECT_TRUE(DeleteFile(In("gone.TXT")));
    // The file went in the call above, where it was found under another case, so the same name is
    // now Missing.
    EXPECT_EQ(DeleteFile(In("gone.txt")).Problem(), FileProblem::Missing);
    EXPECT_EQ(DeleteFile(In("sub")).Problem(), FileProblem::Folder);
    EXPECT_EQ(Entries(), QStringList{"sub"});
}

} // namespace
} // namespace tabulari
