// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/storedtext.h"

#include <gtest/gtest.h>

#include "core/text/cp1251.h"

namespace tabulari {
namespace {

TEST(StoredTextFault, RefusesWhatItsLineCouldNotGiveBack)
{
    struct Case {
        Text text;
        TextFault catalogue;
        TextFault header;
    };
    const Case cases[] = {
        {FromUtf8("Склад"), TextFault::None, TextFault::None},
        {"a\"b", TextFault::None, TextFault::None},
        {"it's", TextFault::None, TextFault::None},
        // Table files write both quote characters with entities; the catalogue cannot.
        {"a'b\"c", TextFault::BothQuotes, TextFault::None},
        {"a\nb", TextFault::LineBreak, TextFault::LineBreak},
        {"a\rb", TextFault::LineBreak, TextFault::LineBreak},
        {"'\"\n", TextFault::LineBreak, TextFault::LineBreak},
        {FromUtf8("x<Запись"), TextFault::None, TextFault::RecordOpening},
        // The reader's record test is exact: other letters are a text like any other.
        {FromUtf8("<запись>"), TextFault::None, TextFault::None},
        {"a\tb", TextFault::None, TextFault::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredTextFault(c.text, KeptIn::Catalogue), c.catalogue) << c.text;
        EXPECT_EQ(StoredTextFault(c.text, KeptIn::TableHeader), c.header) << c.text;
    }
}

} // namespace
} // namespace tabulari
