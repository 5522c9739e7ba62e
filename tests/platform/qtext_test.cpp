// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qtext.h"

#include <gtest/gtest.h>

#include "core/text/cp1251.h"

namespace tabulari {
namespace {

// Checks the conversion between the program's Windows-1251 Text and QString: all 256 bytes survive
// the way there and back, while a character that the code page lacks becomes a question mark in
// FromQString and leaves ExactText without a value.
TEST(QText, EveryByteGoesThereAndBack)
{
    Text all;
    // Zero is among the bytes, so the conversion has to go by length and not stop there.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const QString text = ToQString(all);
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(text[b].unicode(), UnicodeOf1251(static_cast<unsigned char>(b))) << b;
    EXPECT_EQ(FromQString(text), all);
    EXPECT_EQ(ExactText(text), all);
    EXPECT_EQ(ToQString("\xCF\xF0\xE8\xE2\xE5\xF2"), QStringLiteral(u"Привет"));
}

TEST(QText, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach)
{
    struct Case {
        QString text;
        Text expected;
    };
    const Case cases[] = {
        {QStringLiteral(u"caf\u00E9"), "caf?"},
        {QStringLiteral(u"a\U0001F600b"), "a?b"},          // outside the BMP: one character, one "?"
        {QString(QChar(0xD800)) + QLatin1Char('x'), "?x"}, // a lone surrogate
        {QStringLiteral(u"\u2212\u00A0\u2116"), "?\xA0\xB9"},
        {QString(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromQString(c.text), c.expected);
        // No source text holds a question mark of its own, so one in the expected text means a
        // lost character.
        EXPECT_FALSE(c.expected.find('?') != Text::npos && ExactText(c.text).has_value());
    }
}

} // namespace
} // namespace tabulari
