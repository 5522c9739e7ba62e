// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <set>

#include "core/catalogue/scramble.h"
#include "core/text/cp1251.h"

namespace tabulari {
namespace {

// Checks the scrambling of passwords into PINs against an independently built alphabet. This
// helper collects the ASCII digits and letters and the bytes from 0xC0 up, 62 + 64 = 126
// characters, and the tests feed that text through Scramble in both directions. The ASCII limit
// keeps a locale's extra letters from being added twice.
Text WholeSet()
{
    Text set;
    for (int c = 0; c < 256; ++c) {
        if (std::isalnum(c) && c < 0x80)
            set += static_cast<char>(c);
        if (c >= 0xC0)
            set += static_cast<char>(c);
    }
    return set;
}

TEST(Scramble, CoversExactlyTheSetOf126)
{
    const Text set = WholeSet();
    ASSERT_EQ(set.size(), 126u);
    int members = 0;
    for (int c = 0; c < 256; ++c)
        members += InScrambleSet(static_cast<char>(c));
    // An equal count together with the membership loop below proves that both sets are the same.
    EXPECT_EQ(members, 126);
    for (char c : set)
        EXPECT_TRUE(InScrambleSet(c)) << int(static_cast<unsigned char>(c));
    EXPECT_FALSE(InScrambleSet('\xA8')); // Ё
    EXPECT_FALSE(InScrambleSet('\xB8')); // ё
    EXPECT_FALSE(InScrambleSet(' '));
}

TEST(Scramble, IsAPermutationWithoutFixedPointsAndRoundTrips)
{
    const Text set = WholeSet();
    const Text pin = Scramble(1, set, true);
    ASSERT_EQ(pin.size(), set.size());
    const std::set<char> images(pin.begin(), pin.end());
    // As many distinct images as inputs means that no two characters share an image, which undoing
    // the scramble relies on.
    EXPECT_EQ(images.size(), set.size());
    for (std::size_t i = 0; i < set.size(); ++i) {
        EXPECT_NE(pin[i], set[i]) << "fixed point at " << int(static_cast<unsigned char>(set[i]));
        EXPECT_TRUE(InScrambleSet(pin[i]));
    }
    EXPECT_EQ(Scramble(1, pin, false), set);
    EXPECT_EQ(Scramble(1, Scramble(1, set, false), true), set);
}

TEST(Scramble, KeepsTheStoredTable)
{
    // Catalogues written by earlier runs hold PINs made with this table.
    EXPECT_EQ(Scramble(1, "0aZ", true), "\xDE\xF4\xCF");
    // Round trips would also pass with a different table; only fixed bytes catch a changed one.
    EXPECT_EQ(Scramble(1, FromUtf8("Пароль1"), true), "\x73\xFD\x70\x77\xC7\x6C\x71");
}

TEST(Scramble, PutsASpaceForEveryCharacterOutsideTheSet)
{
    EXPECT_EQ(Scramble(1, "", true), "");
    EXPECT_EQ(Scramble(1, "", false), "");
    // Positions 1, 3, 4 and 6 hold a space, "!", Ё and a double quote. All become spaces, so the
    // originals cannot be recovered from the PIN.
    const Text pin = Scramble(1, FromUtf8("a b!Ёc\""), true);
    ASSERT_EQ(pin.size(), 7u);
    EXPECT_EQ(pin[1], ' ');
    EXPECT_EQ(pin[3], ' ');
    EXPECT_EQ(pin[4], ' ');
    EXPECT_EQ(pin[6], ' ');
    EXPECT_EQ(pin.find('"'), Text::npos);
}

TEST(Scramble, EveryModeIsSchemeOne)
{
    const Text set = WholeSet();
    EXPECT_EQ(Scramble(0, set, true), Scramble(1, set, true));
    EXPECT_EQ(Scramble(7, set, false), Scramble(1, set, false));
}

TEST(PasswordTypable, RefusesWhatCouldNeverBeTypedBack)
{
    struct Case {
        const char* utf8;
        bool typable;
    };
    // A space inside is accepted but not at either end. Other characters outside the scramble set
    // are refused, as "abc!" would scramble to the same PIN as "abc ".
    const Case cases[] = {
        {"", true},   {"Abc123", true}, {"Пароль", true}, {"my pass", true}, {" abc", false}, {"abc ", false},
        {" ", false}, {"abc!", false},  {"ёлка", false},  {"a\tb", false},   {"a-b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordTypable(FromUtf8(c.utf8)), c.typable) << c.utf8;
}

} // namespace
} // namespace tabulari
