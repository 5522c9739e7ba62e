// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "core/text/format.h"

namespace tabulari {
namespace {

TEST(FormatText, FillsPlaceholdersInTurn)
{
    struct Case {
        const char* pattern;
        TextList arguments;
        const char* expected;
    };
    const Case cases[] = {
        {"a%sb%sc", {"1", "2"}, "a1b2c"},
        {"%s%s", {"x"}, "x"},              // missing arguments are empty
        {"%s", {"1", "2"}, "1"},           // extra ones are not used
        {"100% %d %", {"1"}, "100% %d %"}, // only %s is a placeholder
        {"%s", {"%s"}, "%s"},              // an argument is never read as a pattern
        {"", {"x"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatText(c.pattern, c.arguments), c.expected) << c.pattern;
}

} // namespace
} // namespace tabulari
