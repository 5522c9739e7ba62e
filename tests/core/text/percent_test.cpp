// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "core/text/percent.h"

namespace tabulari {
namespace {

// FormatPercent fits the number into the given width and adds the percent sign beyond it: at width
// 5, 45.678 keeps two decimals, and a minus sign takes one place. The decimals follow the value
// before rounding, so 99.999 becomes 100.00, and whole digits are kept even when they exceed the
// width. FormatProgress gives a part of a whole in the same layout, with a zero whole giving zero.
TEST(FormatPercent, GivesTheDecimalsThatFillTheWidth)
{
    EXPECT_EQ(FormatPercent(5, 45.678), "45.68%");
    EXPECT_EQ(FormatPercent(5, 100), "100.0%");
    EXPECT_EQ(FormatPercent(5, 5.5), "5.500%");
    EXPECT_EQ(FormatPercent(5, 0), "0.000%");
    EXPECT_EQ(FormatPercent(5, 99.999), "100.00%");
    EXPECT_EQ(FormatPercent(5, 12345.6), "12346%");
    EXPECT_EQ(FormatPercent(3, 12345.6), "12346%");
    EXPECT_EQ(FormatPercent(0, 7.25), "7%");
    EXPECT_EQ(FormatPercent(5, -2.5), "-2.50%");
    EXPECT_EQ(FormatPercent(5, -0.25), "-0.250%");
    EXPECT_EQ(FormatPercent(5, std::nan("")), "nan%");
}

TEST(FormatPercent, IgnoresTheLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the string that old points to, hence the copy.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma here";
    const Text text = FormatPercent(5, 45.678);
    // The locale is process-wide and would otherwise leak into later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "45.68%");
}

TEST(FormatProgress, IsThePartOfTheWholeInPercent)
{
    EXPECT_EQ(FormatProgress(5, 1, 8), "12.50%");
    EXPECT_EQ(FormatProgress(5, 3, 3), "100.0%");
    EXPECT_EQ(FormatProgress(5, 7, 0), "0.000%");
}

} // namespace
} // namespace tabulari
