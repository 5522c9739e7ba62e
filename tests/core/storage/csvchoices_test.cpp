// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/csvchoices.h"

#include <gtest/gtest.h>

namespace tabulari {
namespace {

TEST(CsvChoices, FindsTheSeparatorThatSplitsTheRowsAlike)
{
    const struct {
        const char* csv;
        bool cut;
        char separator;
    } cases[] = {
        {"a,b,c\n1,2,3\n", false, ','},
        // A bank statement: commas in the amounts, semicolons between the fields.
        {"Дата;Сумма;Назначение\n01.02.2024;100,50;Оплата\n02.02.2024;7,00;Возврат, частично\n", false, ';'},
        {"a\tb\n1,5\t2\n", false, '\t'},
        {"a|b|c\n1|2|3\n", false, '|'},
        // Separators inside quotes do not count.
        {"\"a;b\",c\n\"1;2;3\",4\n", false, ','},
        // A cut last row is left out.
        {"a;b\n1;2\n3,4,5,6,7", true, ';'},
        // One column: the default.
        {"name\nx\n", false, ','},
        {"", false, ','},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectSeparator(c.csv, c.cut), c.separator) << c.csv;
}

TEST(CsvChoices, TakesTheFirstRowForNamesUnlessItHoldsNumbers)
{
    const struct {
        const char* csv;
        bool header;
    } cases[] = {
        {"Фамилия,Город\nИванов,Тула\n", true},
        {"Phone,Year 2024\n123,4\n", true},
        {"Иванов,12\n", false},
        {"01.02.2024,x\n", false},
        {"\"-7,5\",x\n", false},
        {"a,,b\n", true},
        {"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectHeader(c.csv, ','), c.header) << c.csv;
}

TEST(CsvChoices, DetectsAllThreeAndKeepsWhatIsGiven)
{
    // Windows-1251 with semicolons: Город;Сумма, then a row.
    const std::string cp1251 = "\xC3\xEE\xF0\xEE\xE4;\xD1\xF3\xEC\xEC\xE0\r\n\xD2\xF3\xEB\xE0;1,5\r\n";
    const CsvChoices found = DetectCsvChoices(cp1251, false);
    EXPECT_EQ(found.encoding, TextEncoding::Windows1251);
    EXPECT_EQ(found.separator, ';');
    EXPECT_TRUE(found.header);

    const CsvChoices given = DetectCsvChoices(cp1251, false, TextEncoding::Koi8R, ',');
    EXPECT_EQ(given.encoding, TextEncoding::Koi8R);
    EXPECT_EQ(given.separator, ',');
    // In UTF-16 the separator is looked for in the decoded text.
    const std::string utf16("\xFF\xFE"
                            "a\0;\0b\0\n\0"
                            "1\0;\0x\0\n\0",
                            18);
    const CsvChoices wide = DetectCsvChoices(utf16, false);
    EXPECT_EQ(wide.encoding, TextEncoding::Utf16Le);
    EXPECT_EQ(wide.separator, ';');
}

TEST(CsvChoices, SeparatorsThatCanBeUsed)
{
    for (const char c : {',', ';', '\t', '|', ' ', '\xB9'})
        EXPECT_TRUE(UsableSeparator(c)) << c;
    for (const char c : {'"', '\r', '\n', '\0'})
        EXPECT_FALSE(UsableSeparator(c)) << int(c);
}

} // namespace
} // namespace tabulari
