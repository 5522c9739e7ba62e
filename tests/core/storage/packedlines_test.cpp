// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <random>

#include "core/storage/linebuilders.h"
#include "core/storage/linebytes.h"
#include "core/storage/linewindow.h"
#include "core/storage/packedlines.h"

namespace tabulari {
namespace {

constexpr std::size_t kBlock = 61440;

// Lines of every kind: empty, long (past a packed block), with CR, LF and zero bytes inside.
TextList AssortedLines(std::mt19937& random, int count)
{
    const Text pieces[] = {
        "", "a", "<Cell>", "\r", "\n", Text("\0", 1), "\xD0\xE0", Text(300, 'x'), Text(70000, 'L')};
    TextList lines;
    for (int i = 0; i < count; ++i) {
        Text line;
        for (int k = static_cast<int>(random() % 4); k > 0; --k)
            line += pieces[random() % (random() % 16 == 0 ? 9 : 8)];
        lines.push_back(line);
    }
    return lines;
}

// The lines added one by one, packed or kept raw.
PackedLines Packed(const TextList& lines, bool packing)
{
    PackedLines packed;
    packed.SetPacking(packing);
    for (const Text& line : lines)
        packed.Add(line);
    return packed;
}

TEST(PackedLines, HoldsEveryLineByteForByte)
{
    std::mt19937 random(3);
    for (const int count : {0, 1, 5, 3000, 40000}) {
        const TextList lines = AssortedLines(random, count);
        EXPECT_EQ(Packed(lines, false).Unpacked(), lines) << count << " raw lines";
        const PackedLines packed = lines;
        EXPECT_EQ(packed.size(), lines.size());
        EXPECT_EQ(packed.empty(), lines.empty());
        std::uint64_t bytes = 0;
        for (const Text& line : lines)
            bytes += line.size() + 1;
        EXPECT_EQ(packed.ByteCount(), bytes);
        EXPECT_EQ(packed.Unpacked(), lines) << count << " lines";
    }
    // A line of several packed pieces, of bytes that hardly pack, between short ones.
    Text long_line(2'500'000, ' ');
    for (char& c : long_line)
        c = static_cast<char>(random());
    const TextList lines = {"before", long_line, "", long_line.substr(0, 1 << 20), "after"};
    EXPECT_EQ(PackedLines(lines).Unpacked(), lines);
    EXPECT_EQ(Packed(lines, false).Unpacked(), lines);
}

TEST(PackedLines, AWindowAnswersAnyLineAlsoAfterReleasingIt)
{
    std::mt19937 random(5);
    const TextList lines = AssortedLines(random, 20000);
    for (const bool packing : {true, false}) {
        const PackedLines packed = Packed(lines, packing);
        LineWindow window(packed);
        // In order with releases, as the readers go; then anywhere, also lines released before.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(window[i], lines[i]) << i;
            window.ReleaseBefore(i);
        }
        for (int k = 0; k < 2000; ++k) {
            const std::size_t i = random() % lines.size();
            ASSERT_EQ(window[i], lines[i]) << i;
            if (k % 7 == 0)
                window.ReleaseBefore(random() % lines.size());
        }
        EXPECT_EQ(window[lines.size()], "");
    }
}

TEST(PackedLines, ViewsOfLinesNotReleasedStayValid)
{
    std::mt19937 random(9);
    const TextList lines = AssortedLines(random, 30000);
    const PackedLines packed = lines;
    LineWindow window(packed);
    std::vector<std::string_view> views;
    for (std::size_t i = 100; i < lines.size(); i += 97)
        views.push_back(window[i]);
    window.ReleaseBefore(100);
    for (std::size_t k = 0; k < views.size(); ++k)
        EXPECT_EQ(views[k], lines[100 + 97 * k]);
}

TEST(LinePacker, BuildsLinesInPlaceOfWhatTheListHeld)
{
    PackedLines lines = TextList{"old one", "old two", "old three"};
    {
        LinePacker out(lines);
        out.Add("a");
        out.Next() += "b";
        out.Next();
    }
    EXPECT_EQ(lines.Unpacked(), (TextList{"a", "b", ""}));
    {
        LinePacker none(lines);
    }
    EXPECT_TRUE(lines.empty());
}

struct KeptLines : LineSink {
    void Put(std::string_view line) override { lines.emplace_back(line); }
    TextList lines;
};

// The sink is given the lines from a second thread while the first goes on building: long lines sealed
// on the first must still reach it after every block before them, and the last open block at the end.
TEST(LinePacker, FillsManyBlocksPackedAsideOrRawAndPutsEveryLineToTheSinkInOrder)
{
    std::mt19937 random(13);
    const TextList expected = AssortedLines(random, 50000);
    for (const bool packing : {true, false}) {
        for (const bool withSink : {false, true}) {
            PackedLines lines;
            lines.SetPacking(packing);
            KeptLines sink;
            {
                LinePacker out(lines, withSink ? &sink : nullptr);
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    if (i % 2 == 0)
                        out.Add(expected[i]);
                    else
                        out.Next() += expected[i];
                }
            }
            EXPECT_EQ(lines.Packing(), packing);
            EXPECT_EQ(lines.Unpacked(), expected);
            EXPECT_EQ(sink.lines, withSink ? expected : TextList{}) << packing;
        }
    }
    KeptLines sink;
    PackedLines lines;
    {
        LinePacker out(lines, &sink);
        out.Add("only");
    }
    EXPECT_EQ(sink.lines, TextList{"only"});

    // Without a second thread every block is packed and put by the first, still in order.
    RefusePackingThreads(true);
    for (const bool packing : {true, false}) {
        PackedLines alone;
        alone.SetPacking(packing);
        KeptLines put;
        {
            LinePacker out(alone, &put);
            for (const Text& line : expected)
                out.Add(line);
        }
        EXPECT_EQ(alone.Unpacked(), expected);
        EXPECT_EQ(put.lines, expected) << packing;
    }
    RefusePackingThreads(false);
}

// A workbook line of about `size` bytes, as spreadsheet programs save a whole document.
Text TagLine(std::mt19937& random, std::size_t size)
{
    const Text pieces[] = {"<Row>", "<Cell><Data>x</Data></Cell>", "</Row>", "text", "q>", "<B>r</B><I>t</I>",
                           " "};
    Text line;
    while (line.size() < size)
        line += pieces[random() % 7];
    return line;
}

TEST(LineWindow, ASegmentedWindowCutsALongLineBetweenTwoTagsOnly)
{
    std::mt19937 random(21);
    const TextList lines = {"first", TagLine(random, 3'500'000), "", TagLine(random, 100'000), "last"};
    const PackedLines packed = lines;
    LineWindow whole(packed);
    ASSERT_EQ(whole.size(), lines.size());
    EXPECT_EQ(whole[1], lines[1]);
    LineWindow segmented(packed, true);
    ASSERT_GT(segmented.size(), lines.size() + 2);
    TextList joined;
    for (std::size_t i = 0; i < segmented.size(); ++i) {
        const std::string_view segment = segmented[i];
        if (segmented.Continues(i)) {
            ASSERT_FALSE(joined.empty());
            EXPECT_EQ(joined.back().back(), '>');
            EXPECT_EQ(segment.front(), '<');
            joined.back() += segment;
        } else {
            joined.emplace_back(segment);
        }
        segmented.ReleaseBefore(i);
    }
    EXPECT_EQ(joined, lines);
}

std::string AllOf(const ByteSource& source)
{
    std::string bytes;
    std::string block(5000, '\0');
    while (const std::size_t got = source(block.data(), block.size()))
        bytes.append(block.data(), got);
    return bytes;
}

// From any byte on, the lines' bytes are the rest of what they are from their start: at block boundaries,
// inside and between a long line's segments, at line ends, past the end; lines added whole or in parts,
// packed or kept raw.
TEST(LinesAsBytes, FromAnyByteGiveTheRestOfTheLines)
{
    std::mt19937 random(33);
    TextList lines = AssortedLines(random, 400);
    lines.insert(lines.begin() + 200, TagLine(random, 2'500'000));
    lines.push_back("");
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i)
        joined += (i > 0 ? "\n" : "") + lines[i];
    std::vector<PackedLines> forms;
    forms.push_back(Packed(lines, true));
    forms.push_back(Packed(lines, false));
    PackedLines inParts;
    LineSplitter splitter(inParts);
    for (std::size_t at = 0; at < joined.size(); at += kBlock)
        splitter.Feed(std::string_view(joined).substr(at, kBlock));
    splitter.Finish();
    forms.push_back(std::move(inParts));
    for (const PackedLines& packed : forms) {
        // The splitter takes CRs and zero bytes for line ends too.
        const TextList unpacked = packed.Unpacked();
        joined.clear();
        for (std::size_t i = 0; i < unpacked.size(); ++i)
            joined += (i > 0 ? "\n" : "") + unpacked[i];
        ASSERT_EQ(LinesByteSize(packed), joined.size());
        const ByteSourceAt sourceAt = LinesAsBytesAt(packed);
        ASSERT_EQ(AllOf(sourceAt(0)), joined);
        std::vector<std::uint64_t> starts = {1, joined.size() - 1, joined.size(), joined.size() + 5};
        for (std::size_t at = joined.find('\n'); at != std::string::npos; at = joined.find('\n', at + 1)) {
            if (random() % 20 == 0)
                starts.insert(starts.end(), {at - 1, at, at + 1});
        }
        for (std::uint64_t at = kBlock; at < joined.size(); at += 1 << 19)
            starts.insert(starts.end(), {at - 1, at, at + 1, at + 20000});
        for (int i = 0; i < 15; ++i)
            starts.push_back(random() % joined.size());
        for (const std::uint64_t at : starts) {
            const std::string rest = AllOf(sourceAt(at));
            ASSERT_EQ(rest, joined.substr(std::min<std::uint64_t>(at, joined.size()))) << at;
        }
    }
}

// Up to three blocks of line ends, zero bytes and long runs, placed on and around block boundaries; in every
// third round a line end or a zero byte right at the first boundary.
std::string RandomFileBytes(std::mt19937& random, int round)
{
    const std::string pieces[] = {"\r\n", "\r", "\n", std::string("\0", 1), "ab", "\xC0", "\r\r\n\n"};
    std::string bytes;
    const std::size_t size = random() % (3 * kBlock + 10);
    while (bytes.size() < size) {
        if (random() % 3 == 0)
            bytes += std::string(random() % 20000, 'z');
        bytes += pieces[random() % 7];
    }
    if (round % 3 == 0 && bytes.size() > kBlock + 1) {
        bytes[kBlock - 1] = '\r';
        bytes[kBlock] = round % 2 ? '\n' : '\0';
    }
    return bytes;
}

// The bytes split in file blocks as the file is read: the same lines as splitting them all at once.
PackedLines SplitInBlocks(const std::string& bytes, bool packing = true)
{
    PackedLines lines;
    lines.SetPacking(packing);
    LineSplitter splitter(lines);
    for (std::size_t at = 0; at < bytes.size(); at += kBlock)
        splitter.Feed(std::string_view(bytes).substr(at, kBlock));
    splitter.Finish();
    return lines;
}

TEST(LineSplitter, SplitsBlockByBlockAsSplitLinesDoes)
{
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        const std::string bytes = RandomFileBytes(random, round);
        ASSERT_EQ(SplitInBlocks(bytes).Unpacked(), SplitLines(bytes)) << "round " << round;
    }
    for (const std::string& bytes :
         std::vector<std::string>{"", "\r\n", "a", "a\r", "\r\r", std::string(kBlock - 1, 'a') + "\r\nb"})
        EXPECT_EQ(SplitInBlocks(bytes).Unpacked(), SplitLines(bytes));
}

// The lines of bytes fed in blocks of `block` bytes, collected as they are handed on.
TextList CutInBlocks(const std::string& bytes, std::size_t block)
{
    TextList lines;
    LineCutter cutter([&](std::string_view line) { lines.emplace_back(line); });
    for (std::size_t at = 0; at < bytes.size(); at += block)
        cutter.Feed(std::string_view(bytes).substr(at, block));
    cutter.Finish();
    return lines;
}

TEST(LineCutter, HandsOnTheLinesSplitLinesGives)
{
    std::mt19937 random(13);
    for (int round = 0; round < 300; ++round) {
        const std::string bytes = RandomFileBytes(random, round);
        ASSERT_EQ(CutInBlocks(bytes, kBlock), SplitLines(bytes)) << "round " << round;
    }
    // A file read a byte at a time: every line end falls on a boundary (no zero bytes: SplitLines cuts
    // those by the file's blocks).
    for (const std::string& bytes : std::vector<std::string>{"", "\r\n", "a", "a\r", "\r\r", "a\r\nb\n\rc\r",
                                                             "\n\n", std::string(70000, 'a') + "\r\nb"}) {
        EXPECT_EQ(CutInBlocks(bytes, kBlock), SplitLines(bytes));
        EXPECT_EQ(CutInBlocks(bytes, 1), SplitLines(bytes));
    }
}

TEST(LineSplitter, HandsALongLineOnInPartsAndKeepsItWhole)
{
    std::mt19937 random(23);
    const Text line = TagLine(random, 5'000'000);
    for (const std::string& bytes :
         std::vector<std::string>{line, "a\r\n" + line + "\r\nb", line + "\r" + line + "\n"}) {
        for (const bool packing : {true, false}) {
            const TextList expected = SplitLines(bytes);
            const PackedLines lines = SplitInBlocks(bytes, packing);
            EXPECT_EQ(lines.Unpacked(), expected);
            std::uint64_t byteCount = 0;
            for (const Text& each : expected)
                byteCount += each.size() + 1;
            EXPECT_EQ(lines.ByteCount(), byteCount);
        }
    }
}

// The segments of a segmented window: each with whether it continues the one before.
std::vector<std::pair<Text, bool>> Segments(const PackedLines& lines)
{
    LineWindow window(lines, true);
    std::vector<std::pair<Text, bool>> segments;
    for (std::size_t i = 0; i < window.size(); ++i)
        segments.emplace_back(Text(window[i]), window.Continues(i));
    return segments;
}

// A long line read block by block is cut where the same line added whole is cut, also when no "><"
// comes for megabytes (a workbook with a blank between its tags, a huge cell) or one straddles the
// usual size of a piece.
TEST(LineSplitter, CutsALongLineReadInBlocksWhereTheWholeLineIsCut)
{
    const std::size_t piece = PackedLines::kPieceBytes;
    std::mt19937 random(29);
    const auto blanks = [&](std::size_t size) {
        Text text;
        while (text.size() < size)
            text += random() % 2 ? "<Cell> " : "x> <y ";
        return text;
    };
    const std::vector<Text> lines = {
        blanks(5'000'000),
        "<a>" + Text(3'000'000, 'w') + "><b>" + blanks(2'500'000) + "><c>" + Text(1'500'000, 'v'),
        Text(piece - 1, 'p') + "><" + Text(piece + 7, 'q') + "><" + blanks(3 * piece),
        Text(piece, 'p') + "><" + Text(2 * piece - 3, 'q') + ">" + "<" + Text(kBlock + 5, 'r'),
        TagLine(random, 4'000'000) + blanks(3'000'000) + TagLine(random, 2'000'000),
    };
    for (const Text& line : lines) {
        const PackedLines whole = TextList{"first", line, "last"};
        const PackedLines read = SplitInBlocks("first\r\n" + line + "\r\nlast");
        const auto segments = Segments(read);
        EXPECT_EQ(segments, Segments(whole));
        EXPECT_EQ(read.Unpacked(), whole.Unpacked());
        EXPECT_GE(segments.size(), 3u);
    }
}

} // namespace
} // namespace tabulari
