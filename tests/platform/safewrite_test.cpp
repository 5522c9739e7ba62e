// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/safewrite.h"

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <gtest/gtest.h>

#include "core/text/cp1251.h"
#include "platform/fileoperations.h"
#include "platform/filereading.h"
#include "testing/filestest.h"

namespace tabulari {
namespace {

// Checks that saving ends each line with CR LF, replaces a file only after a complete write, and
// gives a reason when it fails. The same is asked of plain lists, packed lists and the writer that
// takes one line at a time, and loading is checked against what was saved. SetBlockWriter swaps
// the function that blocks are written through, which lets a test record block sizes or make a
// write fail. The swap lasts from one save to the next, so a test goes back to the ordinary writer
// with nullptr before it expects a save to succeed.
TEST_F(FilesTest, SaveWritesCrLfAfterEveryLineAndLoadReadsItBack)
{
    const TextList lines = {"first", "", FromUtf8("Город Тула"), "last"};
    ASSERT_TRUE(SaveLines(lines, In("t.txt")));
    EXPECT_EQ(ReadRaw(Native("t.txt")),
              QByteArray("first\r\n\r\n\xC3\xEE\xF0\xEE\xE4 \xD2\xF3\xEB\xE0\r\nlast\r\n"));
    // The list starts with a line in it to show that loading replaces the contents instead of
    // adding to them.
    TextList read = {"old"};
    ASSERT_TRUE(LoadLines(read, In("t.txt")));
    EXPECT_EQ(read, lines);
    // A table's main file, packed: the same bytes and the same lines.
    ASSERT_TRUE(SaveLines(PackedLines(lines), In("p.txt")));
    EXPECT_EQ(ReadRaw(Native("p.txt")), ReadRaw(Native("t.txt")));
    PackedLines packed = TextList{"old"};
    ASSERT_TRUE(LoadLines(packed, In("p.txt")));
    EXPECT_EQ(packed.Unpacked(), lines);
}

TEST_F(FilesTest, EmptyListMakesAnEmptyFileThatReadsAsNoLines)
{
    // No lines at all give no bytes, unlike a list with one empty line, which would give a CR LF.
    ASSERT_TRUE(SaveLines(TextList(), In("empty.txt")));
    EXPECT_EQ(QFileInfo(Native("empty.txt")).size(), 0);
    TextList read = {"old"};
    ASSERT_TRUE(LoadLines(read, In("empty.txt")));
    EXPECT_TRUE(read.empty());
}

TEST_F(FilesTest, SaveStopsAtAZeroByte)
{
    // Only the c of the second line is written: the zero ends the text, so the d, that line's CR
    // LF and the whole third line are left out.
    const TextList lines = {"ab", Text("c\0d", 3), "e"};
    ASSERT_TRUE(SaveLines(lines, In("t.txt")));
    EXPECT_EQ(ReadRaw(Native("t.txt")), QByteArray("ab\r\nc"));
    ASSERT_TRUE(SaveLines(PackedLines(lines), In("p.txt")));
    EXPECT_EQ(ReadRaw(Native("p.txt")), QByteArray("ab\r\nc"));
}

// RecordBlock is a free function with no state of its own, so it leaves the sizes here; the list
// has to be cleared before each save that is measured.
std::vector<qint64> g_blockSizes;

qint64 RecordBlock(QIODevice& device, const char* data, qint64 size)
{
    g_blockSizes.push_back(size);
    return device.write(data, size);
}

TEST_F(FilesTest, SaveWritesTheJoinedLinesInWholeBlocks)
{
    // Lines of many lengths, so that line ends fall on and around block boundaries, and one line
    // longer than two blocks.
    TextList lines;
    // The step of 977 scatters the lengths between 0 and 2999: 0, 977, 1954, 2931, then 3908 -
    // 3000 = 908.
    for (int i = 0; i < 300; ++i)
        lines.push_back(Text(i * 977 % 3000, static_cast<char>('a' + i % 26)));
    lines.push_back(Text(2 * kBlock + 5, 'L'));
    lines.push_back("after");
    // The second round adds a line with a zero byte and two blocks' worth of text behind it, which
    // must not be written. It has to come second, because the added lines stay in the list.
    for (const bool zeroFarOn : {false, true}) {
        if (zeroFarOn)
            lines.insert(lines.end(), {Text("x\0y", 3), Text(2 * kBlock, 'n')});
        for (const bool packed : {false, true}) {
            g_blockSizes.clear();
            SetBlockWriter(&RecordBlock);
            ASSERT_TRUE(packed ? SaveLines(PackedLines(lines), In("t.txt")) : SaveLines(lines, In("t.txt")));
            const std::string joined = JoinLines(lines);
            EXPECT_EQ(ReadRaw(Native("t.txt")).toStdString(), joined);
            // Stops the test here, since end() - 1 below needs at least one element.
            ASSERT_FALSE(g_blockSizes.empty());
            EXPECT_EQ(std::accumulate(g_blockSizes.begin(), g_blockSizes.end(), qint64(0)),
                      qint64(joined.size()));
            // Each block but the last has to be exactly kBlock long; the last holds whatever
            // remains.
            EXPECT_EQ(std::count(g_blockSizes.begin(), g_blockSizes.end() - 1, kBlock),
                      std::ptrdiff_t(g_blockSizes.size() - 1));
        }
    }
}

TEST_F(FilesTest, SaveReplacesTheFileAndKeepsItsPermissions)
{
    WriteRaw(Native("t.txt"), "old\r\n");
    QFile::setPermissions(Native("t.txt"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    ASSERT_TRUE(SaveLines({"new"}, In("t.txt")));
    EXPECT_EQ(ReadRaw(Native("t.txt")), QByteArray("new\r\n"));
    // Qt also reports the rights of the current user, so the two User flags appear although only
    // Owner and Group flags were set.
    EXPECT_EQ(QFile::permissions(Native("t.txt")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                       QFileDevice::ReadGroup);
    // No temporary file is left beside the saved one.
    EXPECT_EQ(Entries(), QStringList{"t.txt"});
}

TEST_F(FilesTest, SaveWhereNoFileCanBeMadeFails)
{
    QDir(dir_.path()).mkdir("sub");
    EXPECT_FALSE(SaveLines({"x"}, In("sub"))); // a folder is no file
    EXPECT_FALSE(SaveLines({"x"}, In("no such folder/t.txt")));
    EXPECT_EQ(Entries(), QStringList{"sub"});
    // The refused save to the folder's own name must not leave anything inside it either.
    EXPECT_TRUE(Entries("sub").isEmpty());
}

// Leaves out the last byte and returns the smaller count, not an error code, so the save has to
// compare the count with the size it asked for.
qint64 ShortWrite(QIODevice& device, const char* data, qint64 size)
{
    return device.write(data, size - 1);
}

TEST_F(FilesTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    WriteRaw(Native("t.txt"), "old\r\n");
    for (const BlockWriter writer : {&FailSecondBlock, &ShortWrite}) {
        SetBlockWriter(writer);
        EXPECT_FALSE(SaveLines(LinesOf(3 * kBlock), In("t.txt")));
        EXPECT_FALSE(SaveLines(LinesOf(3 * kBlock), In("new.txt")));
        EXPECT_EQ(ReadRaw(Native("t.txt")), QByteArray("old\r\n"));
        // A failed save of new.txt must not leave a file that was not there before.
        EXPECT_EQ(Entries(), QStringList{"t.txt"});
    }
    SetBlockWriter(nullptr);
    EXPECT_TRUE(SaveLines(LinesOf(3 * kBlock), In("t.txt")));
}

// What could not be read or written says why, in the words tabulari-cli prints after the path.
TEST_F(FilesTest, AFailureSaysWhy)
{
    QDir(dir_.path()).mkdir("sub");
    WriteRaw(Native("t.txt"), "old\r\n");
    TextList lines;
    PackedLines packed;
    EXPECT_EQ(SaveLines({"x"}, In("sub")).Reason(), "a folder, not a file");
    EXPECT_EQ(SaveLines({"x"}, In("nowhere/t.txt")).Reason(), "no such folder");
    EXPECT_EQ(SaveBytes("x", In("nowhere/t.txt")).Reason(), "no such folder");
    // A constructor has no result to return, so the missing folder is reported by Commit.
    EXPECT_EQ(LineFileWriter(In("nowhere/t.txt")).Commit().Reason(), "no such folder");
    EXPECT_EQ(LoadLines(lines, In("none.txt")).Reason(), "no such file");
    EXPECT_EQ(LoadLines(packed, In("sub")).Reason(), "a folder, not a file");
    EXPECT_EQ(CopyFileBlocks(In("none.txt"), In("copy.txt")).Reason(), "no such file");
    EXPECT_EQ(CanMakeFile(In("sub")).Reason(), "a folder, not a file");
    EXPECT_EQ(CanMakeFile(In("nowhere/t.txt")).Reason(), "no such folder");
    SetBlockWriter(&FailSecondBlock);
    const Outcome failed = SaveLines(LinesOf(3 * kBlock), In("t.txt"));
    EXPECT_FALSE(failed);
    // A search from position 0 backwards can match only at the very start, so this checks the
    // prefix and leaves the words after it open.
    EXPECT_EQ(failed.Reason().rfind("cannot be written: ", 0), 0u) << failed.Reason();
    SetBlockWriter(nullptr);
    // Calls within braces run from left to right, so t.txt is saved before it is loaded.
    for (const Outcome& done : {SaveLines({"x"}, In("t.txt")), LoadLines(lines, In("t.txt")),
                                CanMakeFile(In("t.txt")), CanMakeFile(In("new.txt"))}) {
        EXPECT_TRUE(done);
        EXPECT_EQ(done.Reason(), "");
    }
}

// A table file written as its lines are made: the bytes SaveLines writes, and the old file until Commit.
TEST_F(FilesTest, ALineFileWriterReplacesTheFileOnlyWhenCommittedWhole)
{
    TextList lines = LinesOf(3 * kBlock);
    // Becomes the third line from the end, so that two whole lines lie behind the zero and must
    // not reach the file.
    lines.insert(lines.end() - 2, Text("stop\0here", 9));
    ASSERT_TRUE(SaveLines(lines, In("expected.txt")));
    WriteRaw(Native("t.txt"), "old\r\n");
    const auto write = [&](bool commit) {
        LineFileWriter writer(In("t.txt"));
        for (const Text& line : lines)
            writer.Put(line);
        EXPECT_EQ(ReadRaw(Native("t.txt")), QByteArray("old\r\n"));
        // With commit false, Commit is not called at all, and the writer goes away with its lines
        // put but not committed.
        return commit && writer.Commit();
    };
    EXPECT_FALSE(write(false));
    EXPECT_EQ(Entries(), (QStringList{"expected.txt", "t.txt"}));
    SetBlockWriter(&FailSecondBlock);
    // The lines are put without a look at any result, so the failed block has to show in Commit.
    EXPECT_FALSE(write(true));
    EXPECT_EQ(ReadRaw(Native("t.txt")), QByteArray("old\r\n"));
    EXPECT_EQ(Entries(), (QStringList{"expected.txt", "t.txt"}));
    SetBlockWriter(nullptr);
    EXPECT_TRUE(write(true));
    EXPECT_EQ(ReadRaw(Native("t.txt")), ReadRaw(Native("expected.txt")));
    EXPECT_FALSE(LineFileWriter(In("missing/t.txt")).Commit());
}

// Fills the file system under `path` to its last byte.
void Fill(const QString& path)
{
    QFile filler(path);
    // Unbuffered, so that each write reaches the file system at once and its result tells whether
    // there was room; a buffer could accept a block that does not fit.
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    // Ends on an error as well as on a short count, when only part of the last block found room.
    while (filler.write(block) == block.size()) {
    }
}

TEST_F(FilesTest, AFullDiskLeavesTheOldFileAndNoTemporaryFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const QString mountPoint = Native("small");
    ASSERT_TRUE(QDir().mkdir(mountPoint));
    const QByteArray where = QFile::encodeName(mountPoint);
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs could be mounted: " << std::strerror(errno);
    // Unmounts on each way out of the test, an ASSERT that returns early included; a folder still
    // mounted could not be removed with the temporary one.
    struct Unmount {
        QByteArray where;
        ~Unmount() { ::umount2(where.constData(), MNT_DETACH); }
    } unmount{where};

    const Text target = In("small/t.txt");
    const TextList old = LinesOf(5000);
    ASSERT_TRUE(SaveLines(old, target));
    const QByteArray oldBytes = ReadRaw(Native("small/t.txt"));
    // Comes after the old file is saved, so that the old text had room and the next saves have
    // none.
    Fill(Native("small/filler"));
    // A text that fits Qt's write buffer fails only at the final flush; a large one at a write.
    for (const std::size_t size : {std::size_t(3000), std::size_t(200000)}) {
        EXPECT_FALSE(SaveLines(LinesOf(size), target)) << size;
        // Compared inside EXPECT_TRUE, so a mismatch does not print the contents of both files.
        EXPECT_TRUE(ReadRaw(Native("small/t.txt")) == oldBytes) << size;
        EXPECT_EQ(Entries("small"), (QStringList{"filler", "t.txt"})) << size;
    }
    // The same target can be saved once there is room again, which ties the failures above to the
    // full disk.
    QFile::remove(Native("small/filler"));
    EXPECT_TRUE(SaveLines(LinesOf(20000), target));
}

} // namespace
} // namespace tabulari
