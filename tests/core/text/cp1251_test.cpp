// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/cp1251.h"

#include <iconv.h>

#include <gtest/gtest.h>

namespace tabulari {
namespace {

Text AllBytes()
{
    Text text;
    for (int b = 0; b < 256; ++b)
        text.push_back(static_cast<char>(b));
    return text;
}

// The C library's own CP1251 converter, as an independent reference for the table.
std::string SystemUtf8Of(unsigned char byte)
{
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    return done == static_cast<std::size_t>(-1) ? std::string() : std::string(out, outPtr);
}

TEST(Cp1251, TableMatchesTheSystemCodePage)
{
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue;
        EXPECT_EQ(ToUtf8(Text(1, static_cast<char>(b))), SystemUtf8Of(static_cast<unsigned char>(b)))
            << "byte " << b;
    }
    EXPECT_EQ(UnicodeOf1251(0x98), U'\u0098');
    EXPECT_EQ(ToUtf8("\x98"), "\xC2\x98");
    EXPECT_EQ(FromUtf8("\xC2\x98"), "\x98");
}

TEST(Cp1251, ByteOfIsTheInverseOfUnicodeOf)
{
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(ByteOf1251(UnicodeOf1251(static_cast<unsigned char>(b))), b);
    EXPECT_EQ(ByteOf1251(U'\u00E9'), -1);
    EXPECT_EQ(ByteOf1251(U'\u2212'), -1); // MINUS SIGN is read as a dash only inside FromUtf8
    EXPECT_EQ(ByteOf1251(U'\U0001F600'), -1);
}

TEST(Cp1251, LettersTakeTheirTwoByteForms)
{
    EXPECT_EQ(ToUtf8("\xC0"), "\xD0\x90");
    EXPECT_EQ(ToUtf8("\xEF"), "\xD0\xBF");
    EXPECT_EQ(ToUtf8("\xF0"), "\xD1\x80");
    EXPECT_EQ(ToUtf8("\xFF"), "\xD1\x8F");
    EXPECT_EQ(ToUtf8("\x96\xB9\x88"), "\xE2\x80\x93\xE2\x84\x96\xE2\x82\xAC");
}

TEST(Cp1251, RoundTripOfEveryByteAndMixes)
{
    const Text all = AllBytes();
    EXPECT_EQ(FromUtf8(ToUtf8(all)), all);
    Text reversed(all.rbegin(), all.rend());
    EXPECT_EQ(FromUtf8(ToUtf8(reversed)), reversed);
    // Every ordered pair: a byte's form never merges with its neighbour's.
    Text pairs;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            pairs.push_back(static_cast<char>(a));
            pairs.push_back(static_cast<char>(b));
        }
    EXPECT_EQ(FromUtf8(ToUtf8(pairs)), pairs);
}

TEST(Cp1251, LetterBeforeUpperHalfPunctuation)
{
    for (const Text text : {"\xD0\xBB", "\xD1\x85", "\xD0\xB9", "\xD0\x90"}) {
        EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    }
}

TEST(Cp1251, SpecialSequencesOnReading)
{
    struct Case {
        std::string utf8;
        Text expected;
    };
    const Case cases[] = {
        {"", ""},
        {"\xE2\x88\x92", "\x96"},
        {"a\xE2\x88\x92"
         "b",
         "a\x96"
         "b"},
        {"\xEF\xBB\xBF\xD0\x90", "\xC0"},
        {"x\xEF\xBB\xBFy\xEF\xBB\xBF", "xy"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xD0\x90", "\xC0"},                     // 1251 text Р ђ reads as А
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, // outside the code page: bytes stay
        {"\xC0\x80", "\xC0\x80"},                 // overlong form of NUL is no recognised sequence
        {"\xE0\x81\x81", "\xE0\x81\x81"},         // overlong form of U+0041
        {"\xD0", "\xD0"},                         // cut sequence at the end
        {"\xE2\x80", "\xE2\x80"},
        {"\xE2\xD0\x90", "\xE2\xC0"}, // broken lead, then a letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromUtf8(c.utf8), c.expected) << c.utf8;
    EXPECT_EQ(ToUtf8(FromUtf8("\xE2\x88\x92")), "\xE2\x80\x93");
    EXPECT_EQ(ToUtf8(""), "");
}

// Produced bytes are never looked at again: the first D0 90 becomes 0xC0, the following 0x90 stays.
TEST(Cp1251, ProducedBytesDoNotCombine)
{
    EXPECT_EQ(FromUtf8("\xD0\xD0\x90\x90"), "\xD0\xC0\x90");
}

// Exactly 130 sequences of two or three bytes are read as one byte or dropped.
TEST(Cp1251, RecognisesExactly130Sequences)
{
    int recognised = 0;
    for (int a = 0xC0; a <= 0xDF; ++a)
        for (int b = 0x80; b <= 0xBF; ++b)
            recognised += FromUtf8({static_cast<char>(a), static_cast<char>(b)}).size() == 1 ? 1 : 0;
    for (int a = 0xE0; a <= 0xEF; ++a)
        for (int b = 0x80; b <= 0xBF; ++b)
            for (int c = 0x80; c <= 0xBF; ++c)
                recognised +=
                    FromUtf8({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)}).size() < 3;
    EXPECT_EQ(recognised, 130);
}

// Reading a workbook, a character outside the code page is one "?", never two to four other letters.
TEST(Cp1251Replacing, ACharacterOutsideTheCodePageReadsAsOneQuestionMark)
{
    struct Case {
        std::string utf8;
        Text expected;
        std::size_t replaced;
    };
    const Case cases[] = {
        {"M\xC3\xBCller caf\xC3\xA9 na\xC3\xAFve", "M?ller caf? na?ve", 3},
        {"\xE4\xB8\xAD\xE6\x96\x87", "??", 2},                                               // Chinese
        {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC", "????????", 8}, // Greek
        {"\xF0\x9F\x98\x80!", "?!", 1},                                                      // four bytes
        {"\xC2\x80", "?", 1},                                                                // U+0080
        {"\xD0\x9F\xE2\x80\x94\xE2\x84\x96\xC2\xBB", "\xCF\x97\xB9\xBB", 0}, // all in the code page
        // Not well-formed: passes unchanged, as old files written in Windows-1251 by mistake stay readable.
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "\xCF\xF0\xE8\xE2\xE5\xF2", 0}, // Привет in 1251
        {"\xC0\x80\xE0\x81\x81", "\xC0\x80\xE0\x81\x81", 0},         // overlong forms
        {"\xED\xA0\x80", "\xED\xA0\x80", 0},                         // a surrogate
        {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", 0},                 // past U+10FFFF
        {"\xC3", "\xC3", 0},                                         // cut at the end
        {"\xE4\xB8", "\xE4\xB8", 0},
        {"\xF0\x9F\x98", "\xF0\x9F\x98", 0},
        {"\xE4\xB8x\xAD", "\xE4\xB8x\xAD", 0},
    };
    for (const Case& c : cases) {
        std::size_t replaced = 0;
        EXPECT_EQ(FromUtf8Replacing(c.utf8, replaced), c.expected) << c.utf8;
        EXPECT_EQ(replaced, c.replaced) << c.utf8;
    }
    // Counts add up over calls.
    std::size_t replaced = 1;
    FromUtf8Replacing("\xC3\xA9\xC3\xA9", replaced);
    EXPECT_EQ(replaced, 3u);
}

TEST(WellFormedUtf8Length, MeasuresTheFirstSequenceAndCutOnesOnlyWhenAsked)
{
    struct Case {
        std::string bytes;
        std::size_t whole;
        std::size_t cutCounted;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"a\xC3", 1, 1},
        {"\xC3\xA9x", 2, 2},
        {"\xE2\x80\x94", 3, 3},
        {"\xF0\x9F\x98\x80", 4, 4},
        {"\xF4\x8F\xBF\xBF", 4, 4}, // U+10FFFF
        {"\xC3", 0, 1},             // cut at the end
        {"\xE4\xB8", 0, 2},
        {"\xF0\x9F\x98", 0, 3},
        {"\xE0\x9F", 0, 0}, // overlong, cut or not
        {"\xC0\x80", 0, 0}, // overlong
        {"\xE0\x80\x80", 0, 0},
        {"\xED\xA0\x80", 0, 0},     // a surrogate
        {"\xF4\x90\x80\x80", 0, 0}, // past U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0},
        {"\x80", 0, 0},      // a continuation byte first
        {"\xE4\xB8x", 0, 0}, // broken before its end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WellFormedUtf8Length(c.bytes), c.whole) << c.bytes;
        EXPECT_EQ(WellFormedUtf8Length(c.bytes, true), c.cutCounted) << c.bytes;
    }
}

// Every character of the code page, and every settled point of the conversion, reads as FromUtf8 reads it.
TEST(Cp1251Replacing, ReadsTheCodePageExactlyAsFromUtf8)
{
    Text all = AllBytes();
    Text pairs;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            pairs.push_back(static_cast<char>(a));
            pairs.push_back(static_cast<char>(b));
        }
    for (const Text& text : {all, pairs}) {
        std::size_t replaced = 0;
        EXPECT_EQ(FromUtf8Replacing(ToUtf8(text), replaced), text);
        EXPECT_EQ(replaced, 0u);
    }
    for (const std::string utf8 :
         {"\xE2\x88\x92", "\xEF\xBB\xBF\xD0\x90x\xEF\xBB\xBF", "\xC2\x98", "\xD0\xD0\x90\x90"}) {
        std::size_t replaced = 0;
        EXPECT_EQ(FromUtf8Replacing(utf8, replaced), FromUtf8(utf8));
        EXPECT_EQ(replaced, 0u);
    }
}

// Every code point in UTF-8: its byte when the code page holds it, otherwise one counted "?".
TEST(Cp1251Replacing, EveryCodePointIsItsByteOrOneQuestionMark)
{
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        std::string utf8;
        if (cp < 0x80) {
            utf8 = {static_cast<char>(cp)};
        } else if (cp < 0x800) {
            utf8 = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        } else if (cp < 0x10000) {
            utf8 = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (cp & 0x3F))};
        } else {
            utf8 = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                    static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        }
        const int byte = cp == 0x2212 ? 0x96 : ByteOf1251(cp);
        const Text expected = cp == 0xFEFF ? Text()
                              : byte >= 0  ? Text(1, static_cast<char>(byte))
                                           : Text("?");
        std::size_t replaced = 0;
        const Text read = FromUtf8Replacing(utf8, replaced);
        ASSERT_EQ(read, expected) << "U+" << std::hex << static_cast<unsigned>(cp);
        ASSERT_EQ(replaced, byte < 0 && cp != 0xFEFF ? 1u : 0u)
            << "U+" << std::hex << static_cast<unsigned>(cp);
    }
}

} // namespace
} // namespace tabulari
