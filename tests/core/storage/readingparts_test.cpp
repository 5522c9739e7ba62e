// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/readingparts.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "testing/fullreading.h"

namespace tabulari {
namespace {

using Kind = ReadingPart::Kind;
using Account = ReadingPart::Account;

// Each field a reading can meet, alone: the one part it makes, and the account that part is told in agrees
// with what ReadWhole and Lossy say of the reading.
TEST(ReadingParts, EachFieldMakesOnePartInTheAccountItsVerdictSays)
{
    struct Case {
        Kind kind;
        std::function<void(TableReading&)> set;
    };
    const Case cases[] = {
        {Kind::StrayLines, [](TableReading& r) { r.strayLines = 1; }},
        {Kind::ZeroBytes, [](TableReading& r) { r.zeroBytes = 1; }},
        {Kind::CutRecord, [](TableReading& r) { r.cutRecord = true; }},
        {Kind::UnreadFiles, [](TableReading& r) { r.unreadFiles = 1; }},
        {Kind::MissingFiles, [](TableReading& r) { r.missingFiles = 1; }},
        {Kind::ColumnsNotTaken, [](TableReading& r) { r.columnsNotTaken = 1; }},
        {Kind::NotWorkbook, [](TableReading& r) { r.notWorkbook = true; }},
        {Kind::UnknownEncoding, [](TableReading& r) { r.unknownEncoding = "koi8"; }},
        {Kind::Cut, [](TableReading& r) { r.cut = TableReading::Cut::BeforeEnd; }},
        {Kind::XmlError, [](TableReading& r) { r.xmlError = "junk"; }},
        {Kind::UnreadTags, [](TableReading& r) { r.unreadTags = 1; }},
        {Kind::OtherSheets, [](TableReading& r) { r.sheets = 2; }},
        {Kind::Replaced, [](TableReading& r) { r.replaced = 1; }},
        {Kind::Formulas, [](TableReading& r) { r.formulas = 1; }},
        {Kind::Merges, [](TableReading& r) { r.merges = 1; }},
        {Kind::NumberFormats, [](TableReading& r) { r.numberFormats = 1; }},
        {Kind::Styles, [](TableReading& r) { r.styles = 1; }},
        {Kind::ZeroCharacters, [](TableReading& r) { r.zeroCharacters = 1; }},
        {Kind::CutQuote, [](TableReading& r) { r.cutQuote = true; }},
        {Kind::LineBreaks, [](TableReading& r) { r.lineBreaks = 1; }},
        {Kind::Overwritten, [](TableReading& r) { r.overwritten = 1; }},
        {Kind::Unwritable, [](TableReading& r) { r.unwritable = 1; }},
        {Kind::LongerRows, [](TableReading& r) { r.longerRows = 1; }},
    };
    EXPECT_TRUE(ReadingParts(TableReading{}).empty());
    for (const Case& c : cases) {
        TableReading reading;
        c.set(reading);
        const std::vector<ReadingPart> parts = ReadingParts(reading);
        ASSERT_EQ(parts.size(), 1u) << static_cast<int>(c.kind);
        EXPECT_EQ(parts[0].kind, c.kind);
        EXPECT_EQ(parts[0].Of() == Account::Unread, !reading.ReadWhole()) << static_cast<int>(c.kind);
        EXPECT_EQ(parts[0].Of() == Account::Reshaped, !reading.Lossy()) << static_cast<int>(c.kind);
    }
}

TEST(ReadingParts, APartCarriesItsCountAndWhatItNamesFirst)
{
    const std::vector<ReadingPart> parts = ReadingParts(FullReading());
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts.front().kind, Kind::StrayLines);
    EXPECT_EQ(parts.front().count, 2u);
    EXPECT_EQ(parts.front().first, "stray");
    EXPECT_EQ(parts.front().number, 5);
    const auto xml = std::find_if(parts.begin(), parts.end(),
                                  [](const ReadingPart& p) { return p.kind == Kind::XmlError; });
    ASSERT_NE(xml, parts.end());
    EXPECT_EQ(xml->first, "junk");
    EXPECT_EQ(xml->number, 13);
    EXPECT_EQ(xml->column, 14);
    EXPECT_EQ(parts.back().kind, Kind::LongerRows);
    EXPECT_EQ(parts.back().count, 19u);
    EXPECT_EQ(parts.back().number, 20);
}

} // namespace
} // namespace tabulari
