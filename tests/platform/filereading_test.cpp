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
    // Covers a missing name, a folder with and without its slash, an empty path and a path with a
    // drive letter. Both overloads of LoadLines have to leave the caller's list alone when they
    // fail, so a load must not clear it up front.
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
    // Added as a single char, because a string literal would end at the zero.
    bytes += '\0';
    bytes += "dropped";
    // Pads the first block to exactly kBlock bytes, so the text after it starts the second block.
    // The first block counts as "one", a line end and "tw"; the second goes on with "o", which
    // completes "two" across the boundary. The bare CR and the bare LF then end a line each.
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

TEST_F(FilesTest, ALoadTheUserStopsFailsAsStoppedAndKeepsTheLines)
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
    EXPECT_EQ(loaded.Problem(), FileProblem::Stopped);
    EXPECT_EQ(heard, (std::vector<std::int64_t>{kBlock, 2 * kBlock}));
    EXPECT_EQ(packed.Unpacked(), TextList{"kept"});
}

TEST_F(FilesTest, TheFirstLinesOfAFileEndWhereItsFirstBytesEnd)
{
    QByteArray bytes = "one\r\ntwo\r\nthree";
    bytes += QByteArray(kBlock, 'x');
    bytes += "\r\nfour\r\n";
    WriteRaw(Native("head.txt"), bytes);
    // One row per limit: how many bytes to read, whether a line cut off by the limit is dropped,
    // and the lines expected. The first two lines with their ends take 10 bytes, so 14 bytes end
    // in "thre", which is kept or dropped according to wholeLinesOnly.
    struct Case {
        std::size_t bytes;
        bool wholeLinesOnly;
        TextList lines;
    };
    // This line ends at byte kBlock + 15 and its CRLF at kBlock + 17. A limit of kBlock + 20
    // therefore reaches into "four" and, with whole lines only, drops that piece.
    const Text longLine = "three" + std::string(kBlock, 'x');
    const Case cases[] = {
        {2, false, {"on"}},
        {2, true, {}},
        {7, true, {"one"}},
        {14, false, {"one", "two", "thre"}},
        {14, true, {"one", "two"}},
        // Past the first block, and the whole file.
        {static_cast<std::size_t>(kBlock + 20), true, {"one", "two", longLine}},
        {static_cast<std::size_t>(bytes.size()), true, {"one", "two", longLine, "four"}},
        {1u << 30, true, {"one", "two", longLine, "four"}},
    };
    for (const Case& c : cases) {
        // Adds the byte limit to each failure message, as the rows share the same checks.
        SCOPED_TRACE(c.bytes);
        PackedLines read;
        ASSERT_TRUE(LoadFirstLines(read, In("head.txt"), c.bytes, c.wholeLinesOnly));
        EXPECT_EQ(read.Unpacked(), c.lines);
    }
    PackedLines none;
    EXPECT_EQ(LoadFirstLines(none, In("missing.txt"), 10, true).Problem(), FileProblem::Missing);
    EXPECT_EQ(FileSize(In("head.txt")), static_cast<std::uint64_t>(bytes.size()));
    // A missing file gives size 0 and no error, so the size alone does not tell whether a file
    // exists.
    EXPECT_EQ(FileSize(In("missing.txt")), 0u);
}

TEST_F(FilesTest, FileFoundOnlyForRegularFilesWithoutWildcards)
{
    QDir(dir_.path()).mkdir("sub");
    WriteRaw(Native("sub/a.txt"), "x");
    // The file does exist on disk, so a false answer below comes from the wildcard in its name and
    // not from a failed search.
    WriteRaw(Native("sub/a?.txt"), "x"); // a name Linux allows, but "?" is a wildcard
    WriteRaw(Native(".hidden"), "x");
    EXPECT_TRUE(FileFound(In("sub/a.txt")));
    EXPECT_TRUE(FileFound(folder_ + "\\sub\\a.txt"));
    // Steps up and down inside a path are resolved before the file is looked for.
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
