// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/nativepath.h"

#include <utility>
#include <vector>

#include <QDir>

#include <gtest/gtest.h>

#include "core/text/cp1251.h"
#include "platform/fileoperations.h"
#include "platform/filereading.h"
#include "platform/safewrite.h"
#include "testing/filestest.h"

namespace tabulari {
namespace {

// Checks how the program's Text paths become native ones, and how loading, saving, copying,
// renaming and deleting find files through them. The tests put files into a temporary folder by
// native name, then reach them by paths that differ in slash direction, starting folder or letter
// case. An exact name wins, and a match blind to case counts only if a single entry fits. The last
// test runs one series of operations without and then with a FolderListings object alive, and
// expects the same files both times.
TEST_F(FilesTest, RelativePathsStartAtTheCurrentFolderWhichStaysAsItWas)
{
    const QString before = QDir::currentPath();
    QDir(dir_.path()).mkdir("sub");
    WriteRaw(Native("sub/r.txt"), "rel\r\n");
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    TextList read;
    const bool found = FileFound("sub\\r.txt");
    const bool loaded = static_cast<bool>(LoadLines(read, "./sub/r.txt"));
    const bool saved = static_cast<bool>(SaveLines({"x"}, "sub/s.txt"));
    const QString after = QDir::currentPath();
    // The old folder is put back before the results are checked, so `after` has to be read first;
    // it shows that none of the calls moved the current folder.
    QDir::setCurrent(before);
    EXPECT_TRUE(found);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(read, TextList{"rel"});
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadRaw(Native("sub/s.txt")), QByteArray("x\r\n"));
    EXPECT_EQ(after, dir_.path());
    // The current folder is the earlier one again, so the path starts there, and sub/.. cancels
    // out.
    EXPECT_EQ(NativePath("sub/../q.txt"), QDir::current().absoluteFilePath("q.txt"));
}

TEST_F(FilesTest, PathsThatNameNoFileHereAreRefused)
{
    EXPECT_FALSE(NativePath(""));
    EXPECT_FALSE(NativePath("C:\\Docs\\a.xls"));
    EXPECT_FALSE(NativePath("d:"));
    // The length is given because the literal alone would end at its zero byte and name a plain
    // "a".
    EXPECT_FALSE(NativePath(In(Text("a\0b", 3))));
    EXPECT_EQ(NativePath(In(FromUtf8("Ёлка.txt"))), Native(QStringLiteral(u"Ёлка.txt")));
}

TEST_F(FilesTest, AMissingExactNameFindsTheOneEntryThatMatchesBlindToCase)
{
    QDir(dir_.path()).mkdir(QStringLiteral(u"Папка"));
    WriteRaw(Native(QStringLiteral(u"Папка/Data.TXT")), "latin\r\n");
    WriteRaw(Native(QStringLiteral(u"Папка/Тест.txt")), "cyr\r\n");
    // The folder part is in the wrong case too, so matching has to work for each part of the path,
    // not just the last.
    const Text sub = In(FromUtf8("пАПКА") + "\\");
    TextList read;
    EXPECT_TRUE(FileFound(sub + "data.txt"));
    ASSERT_TRUE(LoadLines(read, sub + FromUtf8("тЕСТ.TXT")));
    EXPECT_EQ(read, TextList{"cyr"});

    // Saving under another case writes into the entry that is there: Data.TXT keeps its spelling
    // and no third entry appears.
    ASSERT_TRUE(SaveLines({"replaced"}, sub + "DATA.txt"));
    EXPECT_EQ(ReadRaw(Native(QStringLiteral(u"Папка/Data.TXT"))), QByteArray("replaced\r\n"));
    EXPECT_EQ(Entries(QStringLiteral(u"Папка")).size(), 2);
    EXPECT_EQ(NativePath(sub + "new.txt"), Native(QStringLiteral(u"Папка/new.txt")));
}

TEST_F(FilesTest, NoCaseBlindMatchWhenSeveralOrNoneFit)
{
    WriteRaw(Native("a.txt"), "small");
    WriteRaw(Native("A.TXT"), "capital");
    WriteRaw(Native(QStringLiteral(u"Ё.txt")), "yo"); // Ё has no case for the program
    EXPECT_TRUE(FileFound(In("a.txt")));
    EXPECT_TRUE(FileFound(In("A.TXT")));
    // A.txt is no exact name here and fits both a.txt and A.TXT, so neither is picked.
    EXPECT_FALSE(FileFound(In("A.txt")));
    EXPECT_FALSE(FileFound(In(FromUtf8("ё.txt"))));
}

// Writing, copying, renaming and deleting names that differ only in letter case: while the folder is
// listed once (as writing a table's column files does), every name finds the same file as without.
TEST_F(FilesTest, FolderListedOnceFindsWhatEachLookupWouldFind)
{
    const auto run = [&](const QString& sub) {
        QDir(dir_.path()).mkdir(sub);
        const Text folder = In(FromQString(sub)) + "/";
        WriteRaw(Native(sub + "/Old.txt"), "old");
        WriteRaw(Native(sub + "/a.txt"), "small");
        WriteRaw(Native(sub + "/A.TXT"), "capital");
        EXPECT_TRUE(SaveLines({"1"}, folder + "Col.txt"));
        EXPECT_TRUE(SaveLines({"2"}, folder + "COL.TXT"));
        EXPECT_TRUE(SaveLines({"3"}, folder + "OLD.TXT"));
        EXPECT_TRUE(CopyFileBlocks(folder + "col.txt", folder + "copy.txt"));
        EXPECT_TRUE(SaveLines({"4"}, folder + "COPY.txt"));
        EXPECT_TRUE(RenameFile(folder + "copy.txt", folder + "Moved.txt"));
        EXPECT_TRUE(SaveLines({"5"}, folder + "moved.TXT"));
        EXPECT_TRUE(DeleteFile(folder + "moved.txt"));
        // Nothing fits after the delete, so the new file is spelled MOVED.txt; a listing that
        // still held Moved.txt would bring the old spelling back.
        EXPECT_TRUE(SaveLines({"6"}, folder + "MOVED.txt"));
        LineFileWriter writer(folder + "Lines.txt");
        writer.Put("7");
        EXPECT_TRUE(writer.Commit());
        EXPECT_TRUE(SaveLines({"8"}, folder + "LINES.TXT"));
        // Two entries fit "a.txt" blind to case: each new case is a file of its own.
        EXPECT_TRUE(SaveLines({"9"}, folder + "A.txt"));
        EXPECT_TRUE(SaveLines({"10"}, folder + "a.TXT"));
        std::vector<std::pair<QString, QByteArray>> files;
        for (const QString& name : Entries(sub))
            files.emplace_back(name, ReadRaw(Native(sub + "/" + name)));
        return files;
    };
    const auto plain = run("plain");
    // Lives to the end of the test, so the whole second run happens under it.
    const FolderListings listings;
    const auto listedOnce = run("listed");
    EXPECT_EQ(listedOnce, plain);
    // Old.txt, a.txt, A.TXT, Col.txt, MOVED.txt, Lines.txt, A.txt and a.TXT: the count catches
    // both runs going wrong alike.
    EXPECT_EQ(plain.size(), 8u);
}

} // namespace
} // namespace tabulari
