// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "core/text/textlist.h"

namespace tabulari {
namespace {

TEST(TextList, GetLineOutsideTheListIsEmpty)
{
    const TextList lines{"a", "b"};
    EXPECT_EQ(GetLine(lines, 1), "b");
    EXPECT_EQ(GetLine(lines, 2), "");
    EXPECT_EQ(GetLine(lines, -1), "");
}

TEST(TextList, SetLineGrowsTheListWithEmptyLines)
{
    TextList lines{"a", "b"};
    SetLine(lines, 4, "e");
    EXPECT_EQ(lines, (TextList{"a", "b", "", "", "e"}));
    SetLine(lines, -1, "x");
    SetLine(lines, 0, "z");
    EXPECT_EQ(lines, (TextList{"z", "b", "", "", "e"}));
}

TEST(TextList, DeleteLineIgnoresMissingLines)
{
    TextList lines{"a", "b", "c"};
    DeleteLine(lines, 3);
    DeleteLine(lines, -1);
    DeleteLine(lines, 1);
    EXPECT_EQ(lines, (TextList{"a", "c"}));
}

// An ending closes a line and does not open another, so "a\r\n" is one line and "\n" is one empty
// line, while "" has none. Only CR followed by LF counts as a pair: "a\n\rb" has two endings with
// an empty line between them.
TEST(SplitLines, EndsLinesAtCrLfCrOrLf)
{
    const std::pair<std::string, TextList> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\n", {"a", "b", "c"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"\r\r", {"", ""}},
        {"\n", {""}},
        {"a\r\n\r", {"a", ""}},
    };
    for (const auto& [bytes, lines] : cases)
        EXPECT_EQ(SplitLines(bytes), lines) << bytes;
}

TEST(SplitLines, DropsTheRestOfABlockAfterAZeroByte)
{
    // The first block is cut at its zero byte; the second block is kept whole.
    std::string bytes(61440, 'x');
    // A block is 61440 bytes. The zero at index 3 drops the other 61436 bytes of the first block,
    // and the CR LF that opens the second then ends the line "xxx".
    bytes[3] = '\0';
    bytes += "\r\nyz";
    EXPECT_EQ(SplitLines(bytes), (TextList{"xxx", "yz"}));

    std::string zeroInSecond(61440, 'a');
    // The explicit length 6 keeps the bytes behind the embedded zero, which a plain literal would
    // lose. The CR LF and "d" come after that zero, so no second line appears.
    zeroInSecond += std::string("b\0c\r\nd", 6);
    EXPECT_EQ(SplitLines(zeroInSecond), (TextList{std::string(61440, 'a') + "b"}));
}

TEST(SplitLines, ACrLfAcrossABlockBoundaryIsOneEnding)
{
    // The CR is the last byte of the first block and the LF the first byte of the second. Handling
    // each block alone would give an extra empty line here.
    std::string bytes(61439, 'x');
    bytes += "\r\ny";
    EXPECT_EQ(SplitLines(bytes), (TextList{std::string(61439, 'x'), "y"}));
}

TEST(JoinLines, EndsEveryLineWithCrLfAndStopsAtZero)
{
    EXPECT_EQ(JoinLines({}), "");
    EXPECT_EQ(JoinLines({""}), "\r\n");
    EXPECT_EQ(JoinLines({"a", "b"}), "a\r\nb\r\n");
    EXPECT_EQ(JoinLines({"a", std::string("b\0c", 3), "d"}), "a\r\nb");
}

TEST(JoinLines, SplitLinesReadsItBack)
{
    // The 70000-byte line is longer than one 61440-byte block, so it has to be put together again
    // from two. The round trip holds for lines without zero bytes or line breaks inside.
    const TextList lines{"first", "", "\xC0\xFF", std::string(70000, 'q'), "last"};
    EXPECT_EQ(SplitLines(JoinLines(lines)), lines);
}

} // namespace
} // namespace tabulari
