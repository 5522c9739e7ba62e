// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/filereading.h"

#include <QDir>

#include <gtest/gtest.h>

#include "testing/filestest.h"

namespace tabulari {
namespace {

TEST_F(FilesTest, LoadOfWhatIsNoFileFailsAndKeepsTheList)
{
    QDir(dir_.path()).mkdir("sub");
    for (const Text& path : {In("missing.txt"), In("sub"), In("sub/"), Text(), Text("C:\\x.txt")}) {
        TextList read = {"kept"};
        EXPECT_FALSE(LoadLines(read, path)) << path;
        EXPECT_EQ(read, TextList{"kept"});
        PackedLines packed = TextList{"kept"};
        EXPECT_FALSE(LoadLines(packed, path)) << path;
        EXPECT_EQ(packed.Unpacked(), TextList{"kept"});
    }
}

TEST_F(FilesTest, EachReadBlockCountsUpToItsFirstZeroByte)
{
    QByteArray bytes("one\r\ntw");
    bytes += '\0';
    bytes += "dropped";
    bytes += QByteArray(kBlock - bytes.size(), 'x');
    bytes += "o\rthree\n";
    WriteRaw(Native("z.txt"), bytes);
    TextList read;
    ASSERT_TRUE(LoadLines(read, In("z.txt")));
    EXPECT_EQ(read, (TextList{"one", "two", "three"}));
    PackedLines packed;
    ASSERT_TRUE(LoadLines(packed, In("z.txt")));
    EXPECT_EQ(packed.Unpacked(), read);
}

TEST_F(FilesTest, ALoadTheUserStopsFailsAsRefusedAndKeepsTheLines)
{
    QByteArray bytes;
    while (bytes.size() < 3 * kBlock)
        bytes += "a line of text\r\n";
    WriteRaw(Native("big.txt"), bytes);
    PackedLines packed = TextList{"kept"};
    std::vector<std::int64_t> heard;
    const Outcome loaded = LoadLines(packed, In("big.txt"), [&](std::int64_t done, std::int64_t whole) {
        EXPECT_EQ(whole, bytes.size());
        heard.push_back(done);
        return heard.size() < 2;
    });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.Problem(), FileProblem::Refused);
    EXPECT_EQ(heard, (std::vector<std::int64_t>{kBlock, 2 * kBlock}));
    EXPECT_EQ(packed.Unpacked(), TextList{"kept"});
}

TEST_F(FilesTest, FileFoundOnlyForRegularFilesWithoutWildcards)
{
    QDir(dir_.path()).mkdir("sub");
    WriteRaw(Native("sub/a.txt"), "x");
    WriteRaw(Native("sub/a?.txt"), "x"); // a name Linux allows, but "?" is a wildcard
    WriteRaw(Native(".hidden"), "x");
    EXPECT_TRUE(FileFound(In("sub/a.txt")));
    EXPECT_TRUE(FileFound(folder_ + "\\sub\\a.txt"));
    EXPECT_TRUE(FileFound(In("sub/../sub/a.txt")));
    EXPECT_TRUE(FileFound(In(".hidden")));
    EXPECT_FALSE(FileFound(In("sub")));
    EXPECT_FALSE(FileFound(In("sub/")));
    EXPECT_FALSE(FileFound(In("sub/a?.txt")));
    EXPECT_FALSE(FileFound(In("sub/*.txt")));
    EXPECT_FALSE(FileFound(In("sub/b.txt")));
}

} // namespace
} // namespace tabulari
