// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/csvreading.h"

#include <gtest/gtest.h>

#include "core/storage/csvtable.h"
#include "core/text/cp1251.h"

namespace tabulari {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The column names, then each row, in UTF-8 for readable failures.
Rows RowsOf(const Table& table)
{
    Rows rows(1);
    for (int column = 0; column < table.columnCount; ++column)
        rows[0].push_back(ToUtf8(table.columnNames[column]));
    for (int row = 0; row < table.rowCount; ++row) {
        rows.emplace_back();
        for (int column = 0; column < table.columnCount; ++column)
            rows.back().push_back(ToUtf8(table.cells[column][row]));
    }
    return rows;
}

struct Verdict {
    std::size_t lineBreaks = 0;
    std::size_t zeroCharacters = 0;
    bool cutQuote = false;
    std::size_t longerRows = 0;
    std::size_t firstLongerRow = 0;
    std::size_t replaced = 0;
};

void ExpectVerdict(const TableReading& reading, const Verdict& verdict, const std::string& what)
{
    EXPECT_EQ(reading.lineBreaks, verdict.lineBreaks) << what;
    EXPECT_EQ(reading.zeroCharacters, verdict.zeroCharacters) << what;
    EXPECT_EQ(reading.cutQuote, verdict.cutQuote) << what;
    EXPECT_EQ(reading.longerRows, verdict.longerRows) << what;
    EXPECT_EQ(reading.firstLongerRow, verdict.firstLongerRow) << what;
    EXPECT_EQ(reading.replaced, verdict.replaced) << what;
}

const CsvChoices kComma{TextEncoding::Utf8, ',', true};

// One rule each, checked against LibreOffice 7.4: each case's bytes opened there as CSV (UTF-8, its
// separator) and saved again give the same cells, except where a case says otherwise. LibreOffice also
// turns texts such as "01.02" into numbers and dates; this reader keeps every field as written.
const struct CsvCase {
    const char* rule;
    std::string utf8;
    CsvChoices choices;
    Rows rows;
    Verdict verdict;
} kCases[] = {
    {"plain rows, LF", "a,b\n1,2\n3,4\n", kComma, {{"a", "b"}, {"1", "2"}, {"3", "4"}}, {}},
    {"CR LF, and a last line without a line end",
     "a,b\r\n1,2\r\n3,4",
     kComma,
     {{"a", "b"}, {"1", "2"}, {"3", "4"}},
     {}},
    {"CR alone ends a row too", "a,b\r1,2\r", kComma, {{"a", "b"}, {"1", "2"}}, {}},
    {"a quoted field holds separators and doubled quotes",
     "a,b\n\"x, \"\"y\"\"\",z\n",
     kComma,
     {{"a", "b"}, {"x, \"y\"", "z"}},
     {}},
    // LibreOffice drops a last row of empty cells.
    {"an empty quoted field and empty fields",
     "a,b,c\n\"\",,\n",
     kComma,
     {{"a", "b", "c"}, {"", "", ""}},
     {}},
    // LibreOffice keeps the line breaks in the cell; a cell here holds one line.
    {"a line break inside quotes reads as a space, CR LF as one",
     "a,b\n\"one\r\ntwo\nthree\",z\n",
     kComma,
     {{"a", "b"}, {"one two three", "z"}},
     {2}},
    {"a quote inside a field without quotes is text",
     "a,b\nx\"y,5\"\n",
     kComma,
     {{"a", "b"}, {"x\"y", "5\""}},
     {}},
    // As LibreOffice reads it: the field as written, quotes and all.
    {"text after a closing quote keeps the field as written",
     "a,b\n\"ab\"cd,e\n",
     kComma,
     {{"a", "b"}, {"\"ab\"cd", "e"}},
     {}},
    // LibreOffice reads an unclosed quote as a quote character and goes on splitting the line.
    {"a file cut inside a quoted field: its text to the end is the field",
     "a,b\n1,\"open\nrest",
     kComma,
     {{"a", "b"}, {"1", "open rest"}},
     {1, 0, true}},
    {"short rows are filled",
     "a,b,c\n1\n1,2\n",
     kComma,
     {{"a", "b", "c"}, {"1", "", ""}, {"1", "2", ""}},
     {}},
    {"a longer row adds columns, told",
     "a,b\n1,2\n1,2,3,4\n5,6,7\n",
     kComma,
     {{"a", "b", "#3", "#4"}, {"1", "2", "", ""}, {"1", "2", "3", "4"}, {"5", "6", "7", ""}},
     {0, 0, false, 2, 3}},
    {"an empty line in the middle is an empty row",
     "a,b\n1,2\n\n3,4\n",
     kComma,
     {{"a", "b"}, {"1", "2"}, {"", ""}, {"3", "4"}},
     {}},
    {"without a header the columns are numbered",
     "1,2\n3,4,5\n",
     {TextEncoding::Utf8, ',', false},
     {{"#1", "#2", "#3"}, {"1", "2", ""}, {"3", "4", "5"}},
     {0, 0, false, 1, 2}},
    {"a byte-order mark is dropped", "\xEF\xBB\xBF\"a\",b\n1,2\n", kComma, {{"a", "b"}, {"1", "2"}}, {}},
    {"zero characters are dropped",
     std::string("a,b\n1\0x,2\n", 10),
     kComma,
     {{"a", "b"}, {"1x", "2"}},
     {0, 1}},
    {"characters Windows-1251 cannot hold read as \"?\"",
     "a,b\n\xE4\xB8\xAD,\xC3\xA9\n",
     kComma,
     {{"a", "b"}, {"?", "?"}},
     {0, 0, false, 0, 0, 2}},
    {"semicolon, and commas inside fields",
     "Дата;Сумма\n01.02;100,50\n",
     {TextEncoding::Utf8, ';', true},
     {{"Дата", "Сумма"}, {"01.02", "100,50"}},
     {}},
    {"TAB", "a\tb\n\"1\t2\"\t3\n", {TextEncoding::Utf8, '\t', true}, {{"a", "b"}, {"1\t2", "3"}}, {}},
    {"another character", "a|b\n1|2\n", {TextEncoding::Utf8, '|', true}, {{"a", "b"}, {"1", "2"}}, {}},
    {"an empty file", "", kComma, {{}}, {}},
    {"the header only", "a,b", kComma, {{"a", "b"}}, {}},
};

TEST(CsvReading, ReadsEachRuleAsSpreadsheetProgramsWriteIt)
{
    for (const CsvCase& c : kCases) {
        Table table;
        const TableReading reading = ReadCsv(table, c.utf8, c.choices);
        EXPECT_EQ(RowsOf(table), c.rows) << c.rule;
        ExpectVerdict(reading, c.verdict, c.rule);
        EXPECT_EQ(table.shown.size(), static_cast<std::size_t>(table.rowCount)) << c.rule;
        for (int column = 0; column < table.columnCount; ++column)
            EXPECT_EQ(table.columnWidths[column], "200") << c.rule;
    }
}

// A file comes in blocks: wherever they are cut, the table and the verdict are the same.
TEST(CsvReading, BlocksCutAnywhereReadAsTheWhole)
{
    for (const CsvCase& c : kCases) {
        Table whole;
        const TableReading wholeReading = ReadCsv(whole, c.utf8, c.choices);
        for (std::size_t cut = 0; cut <= c.utf8.size(); ++cut) {
            Table table;
            CsvReader reader(table, c.choices);
            reader.Feed(std::string_view(c.utf8).substr(0, cut));
            reader.Feed(std::string_view(c.utf8).substr(cut));
            const TableReading reading = reader.Finish();
            EXPECT_EQ(RowsOf(table), RowsOf(whole)) << c.rule << ", cut at " << cut;
            ExpectVerdict(reading,
                          {wholeReading.lineBreaks, wholeReading.zeroCharacters, wholeReading.cutQuote,
                           wholeReading.longerRows, wholeReading.firstLongerRow, wholeReading.replaced},
                          c.rule);
        }
    }
}

// What the command line's dump writes reads back as the same table.
TEST(CsvReading, ReadsBackWhatTheCsvWriterWrites)
{
    Table table;
    ReadCsv(table, "Имя,\"Адрес, дом\",Note\n\"Он \"\"А\"\"\",,x\n,\"a,b\",\n", kComma);
    Table again;
    const TableReading reading = ReadCsv(again, CsvOfTable(table, false), kComma);
    EXPECT_TRUE(reading.ReadWhole());
    EXPECT_FALSE(reading.Lossy());
    EXPECT_EQ(RowsOf(again), RowsOf(table));
}

TEST(CsvReading, TellsWhatItDidInTheVerdict)
{
    const struct {
        std::string utf8;
        bool whole;
        bool lossy;
    } cases[] = {
        {"a\n1\n", true, false},
        {"a\n\"1\n2\"\n", true, true},
        {std::string("a\n1\0\n", 5), false, true},
        {"a\n\"1", false, true},
        {"a\n\xE4\xB8\xAD\n", true, true},
        // Added columns lose nothing.
        {"a\n1,2\n", true, false},
    };
    for (const auto& c : cases) {
        Table table;
        const TableReading reading = ReadCsv(table, c.utf8, kComma);
        EXPECT_EQ(reading.ReadWhole(), c.whole) << c.utf8;
        EXPECT_EQ(reading.Lossy(), c.lossy) << c.utf8;
    }
}

// A row of many fields and then many short rows would fill a table far larger than the file: refused whole.
TEST(CsvReading, RefusesATableFarLargerThanItsFile)
{
    const std::string wide = std::string(999, ',') + "\n";
    Table table;
    const TableReading refused = ReadCsv(table, wide + std::string(20000, '\n') + "x\n", kComma);
    EXPECT_TRUE(refused.tooLarge);
    EXPECT_FALSE(refused.ReadWhole());
    EXPECT_EQ(refused.columns, 1000);
    EXPECT_GT(refused.rows, 17000);
    EXPECT_EQ(table.columnCount, 0);
    EXPECT_EQ(table.rowCount, 0);
    // The same rows filled to their length are as large as the file: read.
    std::string filled = wide;
    for (int row = 0; row < 20000; ++row)
        filled += wide;
    const TableReading read = ReadCsv(table, filled, kComma);
    EXPECT_FALSE(read.tooLarge);
    EXPECT_EQ(table.rowCount, 20000);
}

TEST(CsvReading, PreviewsTheFirstWholeRows)
{
    const std::string csv = "a;b\n1;\"x\ny\"\n2;z\n3;w";
    const CsvChoices semicolon{TextEncoding::Utf8, ';', true};
    EXPECT_EQ(RowsOf(CsvPreview(csv, false, semicolon, 10)),
              (Rows{{"a", "b"}, {"1", "x y"}, {"2", "z"}, {"3", "w"}}));
    EXPECT_EQ(RowsOf(CsvPreview(csv, false, semicolon, 2)), (Rows{{"a", "b"}, {"1", "x y"}, {"2", "z"}}));
    // Bytes cut inside a row: that row is left out, even inside quotes.
    EXPECT_EQ(RowsOf(CsvPreview(csv.substr(0, 17), true, semicolon, 10)),
              (Rows{{"a", "b"}, {"1", "x y"}, {"2", "z"}}));
    EXPECT_EQ(RowsOf(CsvPreview(csv.substr(0, 10), true, semicolon, 10)), (Rows{{"a", "b"}}));
    EXPECT_EQ(RowsOf(CsvPreview(csv, false, {TextEncoding::Utf8, ';', false}, 1)),
              (Rows{{"#1", "#2"}, {"a", "b"}}));
}

TEST(CsvReading, ProgressHearsOfTheBytesAndCanStop)
{
    std::string csv = "a,b\n";
    while (csv.size() < 3 * 1024 * 1024)
        csv += "1234567,abcdefg\n";
    std::vector<std::int64_t> heard;
    Table table;
    const TableReading reading = ReadCsv(table, csv, kComma, [&](std::int64_t done, std::int64_t whole) {
        EXPECT_EQ(whole, static_cast<std::int64_t>(csv.size()));
        heard.push_back(done);
        return heard.size() < 2;
    });
    EXPECT_TRUE(reading.stopped);
    EXPECT_FALSE(reading.ReadWhole());
    ASSERT_EQ(heard.size(), 2U);
    EXPECT_EQ(heard[1], 2 << 20);
    EXPECT_GT(table.rowCount, 0);
    EXPECT_LT(table.rowCount, 3 * 1024 * 1024 / 16);
}

} // namespace
} // namespace tabulari
