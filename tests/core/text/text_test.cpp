// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "core/text/text.h"

namespace tabulari {
namespace {

// In these cases a minus counts only as the very first character: "--5" gives -5, while "1-2"
// gives 12 and "x-1" gives 1. Characters that are not digits are skipped, and a text without
// digits gives 0.
TEST(NumberOf, ReadsDigitsWhereverTheyStand)
{
    // The large values pin wrap-around to 32 bits. 4294967297 is 2^32 + 1 and leaves 1;
    // -2147483649 is one below the lowest value and comes round to 2147483647. The lowest value is
    // written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int literal.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"abc", 0},
        {"-12", -12},
        {"1-2", 12},
        {"--5", -5},
        {"-", 0},
        {"-x", 0},
        {"x-1", 1},
        {" 42 kg", 42},
        {"4294967297", 1},
        {"", 0},
        {"2147483648", -2147483647 - 1},
        {"-2147483649", 2147483647},
        {"9223372036854775807", -1},
        {"0007", 7},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(NumberOf(text), number) << text;
}

TEST(NumberOf, KeepsTheLow32BitsBeyondThe64BitRange)
{
    // 2^64 + 5 and 10^30 + 3: the low 32 bits of the exact number.
    EXPECT_EQ(NumberOf("18446744073709551621"), 5);
    // 10^30 is 2^30 * 5^30, and 5^30 leaves 1 when divided by 4, so the low 32 bits of 10^30 are
    // 2^30 = 1073741824; adding 3 gives 1073741827.
    EXPECT_EQ(NumberOf("1000000000000000000000000000003"), static_cast<std::int32_t>(1073741827u));
    // This number is 10^100000 - 1. The power of ten is divisible by 2^32, so all low 32 bits of
    // the number below it are set, which reads as -1.
    EXPECT_EQ(NumberOf(std::string(100000, '9')), -1);
}

TEST(LetterCase, CoversLatinAndCyrillicButNotYo)
{
    // Each byte stands at the index equal to its code, the zero byte included, so lower[c] and
    // upper[c] are the images of byte c.
    const Text all = [] {
        Text t;
        for (int c = 0; c < 256; ++c)
            t += static_cast<char>(c);
        return t;
    }();
    const Text lower = Lower(all);
    const Text upper = Upper(all);
    for (int c = 0; c < 256; ++c) {
        const bool capital = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF);
        const bool small = (c >= 'a' && c <= 'z') || c >= 0xE0;
        // The cast is needed where char is signed: there 0xE0 would compare as -32 instead of 224.
        EXPECT_EQ(static_cast<unsigned char>(lower[c]), capital ? c + 32 : c) << c;
        EXPECT_EQ(static_cast<unsigned char>(upper[c]), small ? c - 32 : c) << c;
        EXPECT_EQ(LowerChar(static_cast<char>(c)), lower[c]) << c;
        EXPECT_EQ(HasUpper(Text(1, static_cast<char>(c))), capital) << c;
    }
    EXPECT_EQ(Lower("\xA8"), "\xA8"); // Ё stays
    EXPECT_EQ(Upper("\xB8"), "\xB8"); // ё stays
    EXPECT_FALSE(HasUpper(""));
}

// A tab ends the trimming just as a letter does, so the space inside "\ta \t" survives.
TEST(TrimSpaces, RemovesOnlySpacesAtTheEnds)
{
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(TrimSpaces(""), "");
    EXPECT_EQ(TrimSpaces("\ta \t"), "\ta \t");
    EXPECT_EQ(TrimSpaces("x"), "x");
}

struct ReplaceCase {
    const char* text;
    const char* searched;
    const char* replacement;
    bool keepFind;
    bool keepReplace;
    const char* expected;
};

// With both flags off the replacement takes its case from the occurrence: searching "Abc abc" for
// "ABC" with "Xy" turns "Abc" into "XY" and "abc" into "xy".
TEST(ReplaceText, FollowsTheCaseRules)
{
    const ReplaceCase cases[] = {
        {"Abc abc", "abc", "x", true, true, "Abc x"},
        {"Abc abc", "ABC", "Xy", false, false, "XY xy"},
        // Only KeepFindCase: found as written, replacement cased by the searched text.
        {"abc ABC", "abc", "Xy", true, false, "xy ABC"},
        {"abc ABC", "ABC", "xY", true, false, "abc XY"},
        // Only KeepReplaceCase: only all-capital or all-small occurrences are found.
        {"abc ABC Abc", "aBc", "Xy", false, true, "Xy Xy Abc"},
        // Adjacent occurrences, removal, inserted text not searched again.
        {"aaaa", "aa", "", true, true, ""},
        {"aaa", "a", "aa", true, true, "aaaaaa"},
        {"abab", "ab", "b", false, false, "bb"},
        // An empty searched text changes nothing; a window cut short at the end never matches.
        {"abc", "", "x", false, false, "abc"},
        {"ab", "abc", "x", true, true, "ab"},
        {"", "a", "b", false, false, ""},
        // Cyrillic folds too; Yo does not.
        {"\xD1\xEA\xEB\xE0\xE4", "\xF1\xCA", "\xE0", false, false, "\xC0\xEB\xE0\xE4"},
        {"\xA8\xB8", "\xB8", "-", false, false, "\xA8-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceText(c.text, c.searched, c.replacement, c.keepFind, c.keepReplace), c.expected)
            << c.text << " / " << c.searched << " / " << c.replacement << " " << c.keepFind << c.keepReplace;
    }
}

// Positions and the start argument are 1-based, which leaves 0 free to mean not found. From 3 in
// "abcb" the "b" at 2 is passed over and 4 comes back; a start past the end finds nothing, and a
// start of 0 acts like 1.
TEST(PosOf, CountsFromOne)
{
    EXPECT_EQ(PosOf("b", "abcb"), 2u);
    EXPECT_EQ(PosOf("b", "abcb", 3), 4u);
    EXPECT_EQ(PosOf("b", "abcb", 5), 0u);
    EXPECT_EQ(PosOf("b", "abcb", 100), 0u);
    EXPECT_EQ(PosOf("", "abc"), 0u);
    EXPECT_EQ(PosOf("x", "abc"), 0u);
    EXPECT_EQ(PosOf("a", "abc", 0), 1u);
}

} // namespace
} // namespace tabulari
