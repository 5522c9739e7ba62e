// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/editmask.h"

#include <gtest/gtest.h>

namespace tabulari {
namespace {

TEST(EditMask, MapsMaskedEditSyntaxOntoQtInputMasks)
{
    const struct {
        Text editMask;
        Text qtMask;
    } cases[] = {
        {"", ""},     // free text
        {"9", "0;_"}, // at most one digit
        {"0", "9;_"}, // exactly one digit
        {"!99/99/0000;1;_", "00/00/9999;_"},
        {"LlAaCc#", "AaNnXx#;_"},
        {">LL<ll", ">AA<aa;_"},
        {"<>L", "!A;_"},
        {"\\9\\\\X", "\\9\\\\\\X;_"}, // escaped and Qt-special literals stand for themselves
        {"999;0;*", "000;*"},         // the blank character the mask names
        {"0_0", "9 9;_"},
        {"!", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QtInputMask(c.editMask), c.qtMask) << c.editMask;
    }
}

} // namespace
} // namespace tabulari
