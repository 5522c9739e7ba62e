// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/xmlsheet.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "core/storage/csvtable.h"
#include "core/storage/xmlparts.h"
#include "core/text/cp1251.h"
#include "testing/cyrillic.h"
#include "testing/tabletestutil.h"
#include "testpaths.h"

namespace tabulari {
namespace {

// Reads a worksheet in load mode; `choice` answers the worksheet chooser, `asked` gets what it was shown.
Table Read(const PackedLines& lines, int choice = -1, TextList* asked = nullptr)
{
    Table table;
    ReadXmlSheet(table, lines, false, [&](const TextList& names) {
        if (asked)
            *asked = names;
        return choice;
    });
    ShowAllRows(table);
    return table;
}

// A workbook with one worksheet around the given lines of its table.
TextList Sheet(const TextList& tableLines)
{
    TextList lines = {"<?xml version=\"1.0\"?>", "<Workbook>", "<Worksheet ss:Name=\"S\">", "<Table>"};
    lines.insert(lines.end(), tableLines.begin(), tableLines.end());
    lines.insert(lines.end(), {"</Table>", "</Worksheet>", "</Workbook>"});
    return lines;
}

TEST(XmlSheetLines, WritesTheWorkbookLineByLine)
{
    const Table table = MakeTable({"a", "b"}, {{W("Тула"), ""}}, {"200", "12.5"});
    const TextList expected = {
        "<?xml version=\"1.0\"?>",
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"",
        " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"",
        " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">",
        "<Worksheet ss:Name=\"\xD0\x93\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB4\">",
        "<Table>",
        "<Column ss:Width=\"200\"/>",
        "<Column ss:Width=\"12.5\"/>",
        "<Row>",
        "<Cell>",
        "<Data ss:Type=\"String\">\xD0\xA2\xD1\x83\xD0\xBB\xD0\xB0</Data>",
        "</Cell>",
        "<Cell>",
        "<Data ss:Type=\"String\"></Data>",
        "</Cell>",
        "</Row>",
        "</Table>",
        "</Worksheet>",
        "</Workbook>",
    };
    EXPECT_EQ(XmlSheetLines(table, W("Город")), expected);
}

TEST(XmlSheetLines, EscapesMarkupCharactersInTextsAndTheSheetName)
{
    const Table table = MakeTable({"a"}, {{"A&B <c> \"d\" 'e'"}});
    const TextList lines = XmlSheetLines(table, "R&D \"x\"").Unpacked();
    EXPECT_EQ(lines[4], "<Worksheet ss:Name=\"R&amp;D &quot;x&quot;\">");
    EXPECT_EQ(lines[9], "<Data ss:Type=\"String\">A&amp;B &lt;c&gt; &quot;d&quot; 'e'</Data>");
    const Table read = Read(lines);
    EXPECT_EQ(read.cells[0][0], "A&B <c> \"d\" 'e'");
    EXPECT_EQ(WorksheetNames(lines), TextList{"R&D \"x\""});
}

TEST(XmlSheet, ReadsBackCellsAndWidthsWithNumberedNames)
{
    Text everyByte;
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            everyByte += static_cast<char>(b);
    }
    const Table table =
        MakeTable({W("Город"), "b", "c"},
                  {{W("Тула"), "", "x"}, {"", "", ""}, {everyByte, "</Data>", " lead and trail "}},
                  {"200", "66.75", ""});
    const Table read = Read(XmlSheetLines(table, "s"));
    ExpectSameCells(read, table);
    EXPECT_EQ(read.columnNames, (TextList{"#1", "#2", "#3"}));
    EXPECT_EQ(read.columnWidths, (TextList{"200", "66", "48"}));
    EXPECT_EQ(read.columnFiles, (TextList{"", "", ""}));
}

TEST(XmlSheet, PlacesCellsAndRowsByIndexAndMerge)
{
    const Table read = Read(Sheet({
        "<Row><Cell><Data>a</Data></Cell><Cell ss:Index=\"3\"><Data>c</Data></Cell></Row>",
        "<Row ss:Index=\"4\"><Cell "
        "ss:MergeAcross=\"2\"><Data>m</Data></Cell><Cell><Data>d</Data></Cell></Row>",
        "<Row><Cell ss:MergeAcross=\"1\"/><Cell><Data>after merge</Data></Cell></Row>",
        "<Row ss:Height=\"5\"/>",
        "<Row/>",
        "<Row><Cell ss:StyleID=\"s\"/><Cell/><Cell><Data>third</Data></Cell></Row>",
        "<Row><Cell><Data ss:Type=\"Number\">4.50</Data></Cell></Row>",
        "<Row><Cell/></Row>",
        "<Row></Row>",
    }));
    const std::vector<TextList> rows = {
        {"a", "", "c", ""}, {},      {}, {"m", "", "", "d"}, {"", "", "after merge"}, {}, {},
        {"", "", "third"},  {"4.50"}};
    // The rows without data at the end add nothing.
    ExpectSameCells(read, MakeTable(TextList(4), rows));
}

TEST(XmlSheet, ColumnsTakeIndexAndWholeWidths)
{
    const Table read =
        Read(Sheet({"<Column ss:Width=\"66.75\"/>", "<Column/>", "<Column ss:Index=\"5\" ss:Width=\"30\"/>",
                    "<Column ss:Span=\"3\" ss:Width=\"7\"/>"}));
    // A Column with a width adds its column even without data; ss:Span gives as many more the same width.
    EXPECT_EQ(read.columnCount, 9);
    EXPECT_EQ(read.rowCount, 0);
    EXPECT_EQ(read.columnWidths, (TextList{"66", "48", "48", "48", "30", "7", "7", "7", "7"}));
}

TEST(XmlSheet, ReadsTheTagsOfOtherSpreadsheetPrograms)
{
    const TextList lines = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ss:Workbook xmlns:ss=\"urn:x\"><ss:Worksheet ss:Name=\"A "
        "&amp; B\">"
        "<ss:Table><ss:Column ss:Width=\"20\"/><ss:Row><ss:Cell><ss:Data ss:Type=\"String\">Rock &amp; roll "
        "&lt;3"
        "&#x41;&#1041;&#8470;</ss:Data></ss:Cell><ss:Cell><ss:Data ss:Type=\"String\" "
        "xmlns=\"http://www.w3.org/TR/REC-html40\">"
        "<B>bold</B> and <Font "
        "html:Color=\"#FF0000\">red</Font></ss:Data></ss:Cell></ss:Row></ss:Table></ss:Worksheet>"
        "</ss:Workbook>"};
    const Table read = Read(lines);
    ExpectSameCells(read, MakeTable({"", ""}, {{"Rock & roll <3A" + W("Б") + "\xB9", "bold and red"}}));
    EXPECT_EQ(read.columnWidths[0], "20");
    EXPECT_EQ(WorksheetNames(lines), TextList{"A & B"});
}

TEST(DecodeXmlText, DecodesReferencesAndKeepsAnythingElse)
{
    EXPECT_EQ(DecodeXmlText("&lt;&gt;&amp;&quot;&apos;"), "<>&\"'");
    EXPECT_EQ(DecodeXmlText("&#65;&#x42;&#X43;&#1040;"), "ABC\xD0\x90");
    EXPECT_EQ(DecodeXmlText("&amp;amp;"), "&amp;");
    for (const char* kept : {"A & B", "&", "&;", "&nbsp;", "&#;", "&#x;", "&#0;", "&#xD800;", "&#x110000;",
                             "&#12a;", "&amp", "a&#65"})
        EXPECT_EQ(DecodeXmlText(kept), kept);
    EXPECT_EQ(EscapeXmlText("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c'");
}

TEST(XmlSheet, ReadsATagWhoseNameEndsItsLine)
{
    // A tag name that is the last thing on its line, its attributes on the next.
    const Table lineEnd = Read(Sheet({"<Row><Cell><Data>1</Data></Cell></Row>", "<Row", "ss:Index=\"3\">",
                                      "<Cell><Data>3</Data></Cell></Row>"}));
    ExpectSameCells(lineEnd, MakeTable({""}, {{"1"}, {""}, {"3"}}));
    // A start tag may run over several lines.
    const Table multi = Read(Sheet(
        {"<Row ss:Index=\"2\"", " ss:Height=\"3\"><Cell ss:Index=\"2\"", "><Data>x</Data></Cell></Row>"}));
    ExpectSameCells(multi, MakeTable({"", ""}, {{"", ""}, {"", "x"}}));
}

TEST(XmlSheet, AWorksheetWithoutWorkbookOffersNoChoice)
{
    TextList asked = {"untouched"};
    const Table read = Read(
        TextList{
            "<Worksheet ss:Name=\"a\"><Table><Row><Cell><Data>1</Data></Cell></Row></Table></Worksheet>",
            "<Worksheet ss:Name=\"b\"><Table><Row><Cell><Data>2</Data></Cell></Row></Table></Worksheet>"},
        1, &asked);
    EXPECT_EQ(asked, TextList{"untouched"});
    EXPECT_EQ(read.cells[0][0], "1");
    // Without Worksheet or Table there is nothing to read.
    EXPECT_EQ(Read(TextList{"<Workbook><Table><Row><Cell><Data>1</Data></Cell></Row></Table></Workbook>"})
                  .columnCount,
              0);
    EXPECT_EQ(
        Read(
            TextList{"<Workbook><Worksheet ss:Name=\"x\"><Row><Cell><Data>1</Data></Cell></Row></Worksheet>"})
            .rowCount,
        0);
}

TextList TwoSheets(const Text& secondName)
{
    return {"<Workbook>",
            "<Worksheet ss:Name=\"" + ToUtf8(W("Первый")) +
                "\"><Table><Row><Cell><Data>1</Data></Cell></Row></Table></Worksheet>",
            "<Worksheet" + secondName + "><Table><Row><Cell><Data>2</Data></Cell></Row></Table></Worksheet>",
            "<Worksheet ss:Name=\"third\"><Table><Row><Cell><Data>3</Data></Cell></Row></Table></Worksheet>",
            "</Workbook>"};
}

TEST(XmlSheet, TwoOrMoreNamedWorksheetsAskWhichOne)
{
    TextList asked;
    EXPECT_EQ(Read(TwoSheets(" ss:Name=\"b\""), 1, &asked).cells[0][0], "2");
    EXPECT_EQ(asked, (TextList{W("Первый"), "b", "third"}));
    EXPECT_EQ(Read(TwoSheets(" ss:Name=\"b\""), 2).cells[0][0], "3");
    // Cancel reads the first; a number past the last worksheet reads nothing.
    EXPECT_EQ(Read(TwoSheets(" ss:Name=\"b\""), -1).cells[0][0], "1");
    EXPECT_EQ(Read(TwoSheets(" ss:Name=\"b\""), 3).columnCount, 0);
    // The names stop after the first empty one.
    EXPECT_EQ(WorksheetNames(TwoSheets("")), (TextList{W("Первый"), ""}));
    EXPECT_EQ(WorksheetNames(TwoSheets(" ss:Name=\"\"")), (TextList{W("Первый"), ""}));
}

TEST(XmlSheet, AppendModeKeepsTheColumnsAndRenamesThem)
{
    Table table = MakeTable({"Name", "Phone"}, {{"a", "1"}}, {"200", "120"});
    table.shown = {false};
    const TextList lines = Sheet(
        {"<Column ss:Index=\"2\" ss:Width=\"99.9\"/>", "<Column ss:Index=\"4\" ss:Width=\"5\"/>",
         "<Row><Cell><Data>b</Data></Cell><Cell><Data>2</Data></Cell><Cell><Data>dropped</Data></Cell></Row>",
         "<Row><Cell ss:Index=\"3\"><Data>dropped, but the row counts</Data></Cell></Row>"});
    ReadXmlSheet(table, lines, true, {});
    ShowAllRows(table);
    ExpectSameCells(table, MakeTable({"", ""}, {{"a", "1"}, {"b", "2"}, {"", ""}}));
    EXPECT_EQ(table.columnNames, (TextList{"#1", "#2"}));
    EXPECT_EQ(table.columnWidths, (TextList{"200", "99"}));
}

// A row placed before the sheet's first (ss:Index 0 or below) is outside the sheet: imported into a
// table, it never writes over the table's own rows.
TEST(XmlSheet, ARowBeforeTheSheetsFirstIsDropped)
{
    for (const char* index : {"0", "-0", "-3"}) {
        Table table = MakeTable({"a", "b"}, {{"own", "row"}});
        const TextList lines =
            Sheet({"<Row ss:Index=\"" + Text(index) + "\"><Cell><Data>before</Data></Cell></Row>",
                   "<Row ss:Index=\"1\"><Cell><Data>first</Data></Cell></Row>"});
        ReadXmlSheetLineByLine(table, lines, true, {});
        ShowAllRows(table);
        ExpectSameCells(table, MakeTable({"", ""}, {{"own", "row"}, {"first", ""}}));
        Table inOnePass = MakeTable({"a", "b"}, {{"own", "row"}});
        ReadXmlSheet(inOnePass, lines, true, {});
        ShowAllRows(inOnePass);
        ExpectSameCells(inOnePass, table);
    }
}

TEST(XmlSheet, AFarAwayIndexCannotExhaustMemory)
{
    // One cell two billion rows down and one far to the right: a dense table of that size cannot exist,
    // so the sheet is refused whole, its size told; nothing of it is read.
    Table read;
    const TableReading reading = ReadXmlSheet(
        read,
        Sheet({"<Row><Cell><Data>near</Data></Cell></Row>",
               "<Row ss:Index=\"2000000000\"><Cell ss:Index=\"2000000000\"><Data>far</Data></Cell></Row>",
               "<Row ss:Index=\"3\"><Cell ss:Index=\"20000\"><Data>far right</Data></Cell></Row>",
               "<Row ss:Index=\"30000\"><Cell ss:Index=\"20000\" ss:MergeAcross=\"2000000000\"/>"
               "<Cell><Data>x</Data></Cell></Row>"}),
        false, {});
    EXPECT_TRUE(reading.tooLarge);
    EXPECT_EQ(read.columnCount, 0);
    EXPECT_EQ(read.rowCount, 0);
    EXPECT_EQ(reading.rows, 2000000000LL);
    EXPECT_EQ(reading.columns, 2000020001LL);
}

// Sheets that place cells far apart, as spreadsheet programs allow: read whole, every cell, or refused
// whole with the sheet's size; never a part of them.
TEST(XmlSheet, ReadsSixteenColumnsOfTheFullHeightWhole)
{
    Table tall;
    const TableReading reading = ReadXmlSheet(
        tall,
        Sheet({"<Row><Cell><Data>first</Data></Cell><Cell ss:Index=\"16\"><Data>P1</Data></Cell></Row>",
               "<Row ss:Index=\"1048576\"><Cell ss:Index=\"16\"><Data>last</Data></Cell></Row>"}),
        false, {});
    EXPECT_FALSE(reading.tooLarge);
    ASSERT_EQ(tall.columnCount, 16);
    ASSERT_EQ(tall.rowCount, 1048576);
    EXPECT_EQ(tall.cells[0][0], "first");
    EXPECT_EQ(tall.cells[15][0], "P1");
    EXPECT_EQ(tall.cells[15][1048575], "last");
}

TEST(XmlSheet, ReadsARowAMillionDownAfterSeventeenColumns)
{
    TextList rows = {"<Row>"};
    for (int c = 1; c <= 17; ++c)
        rows[0] += "<Cell><Data>c" + std::to_string(c) + "</Data></Cell>";
    rows[0] += "</Row>";
    rows.push_back("<Row ss:Index=\"1000000\"><Cell><Data>row 1000000</Data></Cell>"
                   "<Cell ss:Index=\"17\"><Data>Q</Data></Cell></Row>");
    Table wide;
    EXPECT_FALSE(ReadXmlSheet(wide, Sheet(rows), false, {}).tooLarge);
    ASSERT_EQ(wide.rowCount, 1000000);
    EXPECT_EQ(wide.cells[0][999999], "row 1000000");
    EXPECT_EQ(wide.cells[16][999999], "Q");
    EXPECT_EQ(wide.cells[16][0], "c17");
}

// 3 000 rows and one cell in the last column of a spreadsheet, on the first row or the last.
TextList RowsAndOneCellInTheLastColumn(bool farFirst)
{
    TextList rows;
    for (int r = 1; r <= 3000; ++r) {
        const bool far = r == (farFirst ? 1 : 3000);
        rows.push_back("<Row><Cell><Data>" + std::to_string(r) + "</Data></Cell>" +
                       (far ? "<Cell ss:Index=\"16384\"><Data>XFD</Data></Cell>" : "") + "</Row>");
    }
    return Sheet(rows);
}

TEST(XmlSheet, RefusesASheetTooLargeWholeAndTellsItsSize)
{
    for (const bool farFirst : {true, false}) {
        Table read;
        const TableReading reading = ReadXmlSheet(read, RowsAndOneCellInTheLastColumn(farFirst), false, {});
        EXPECT_TRUE(reading.tooLarge) << farFirst;
        EXPECT_EQ(reading.rows, 3000) << farFirst;
        EXPECT_EQ(reading.columns, 16384) << farFirst;
        EXPECT_EQ(read.columnCount, 0) << farFirst;
        EXPECT_EQ(read.rowCount, 0) << farFirst;
    }
    // Imported into a table, a sheet too large adds nothing and leaves the table's widths.
    Table table = MakeTable({"a"}, {{"own"}}, {"200"});
    const TableReading appended =
        ReadXmlSheet(table,
                     Sheet({"<Column ss:Width=\"5\"/>", "<Row><Cell><Data>1</Data></Cell></Row>",
                            "<Row ss:Index=\"20000000\"><Cell><Data>far</Data></Cell></Row>"}),
                     true, {});
    EXPECT_TRUE(appended.tooLarge);
    EXPECT_EQ(appended.rows, 20000000);
    ExpectSameCells(table, MakeTable({"a"}, {{"own"}}));
    EXPECT_EQ(table.columnWidths, TextList{"200"});
}

// What the first write of a workbook's table would not keep: the other worksheets and the characters read
// as "?". The program's own workbook holds none of it.
TEST(XmlSheet, CountsWhatTheFirstWriteWouldLose)
{
    Text everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte += b == '\r' || b == '\n' ? ' ' : static_cast<char>(b);
    Table own;
    const TableReading ownReading =
        ReadXmlSheet(own, XmlSheetLines(MakeTable({"a"}, {{everyByte}}), W("Лист")), false, {});
    EXPECT_EQ(ownReading.sheets, 1u);
    EXPECT_TRUE(ownReading.sheetFound);
    EXPECT_EQ(ownReading.replaced, 0u);
    EXPECT_FALSE(ownReading.Lossy());
    EXPECT_EQ(own.cells[0][0], everyByte);

    struct Case {
        TextList lines;
        int choice;
        std::size_t sheets;
        std::size_t others;
    };
    const Case cases[] = {
        {TwoSheets(" ss:Name=\"b\""), 1, 3, 2},
        {TwoSheets(" ss:Name=\"b\""), -1, 3, 2},
        {TwoSheets(" ss:Name=\"b\""), 7, 3, 3}, // no such worksheet: none is kept
        {TwoSheets(""), 0, 3, 2},               // the names stop at the unnamed one; the count does not
        {{"<Worksheet ss:Name=\"a\"><Table></Table></Worksheet>",
          "<ss:Worksheet><Table></Table></ss:Worksheet>"},
         0,
         2,
         1},
    };
    for (const Case& c : cases) {
        Table table;
        const TableReading reading =
            ReadXmlSheet(table, c.lines, false, [&](const TextList&) { return c.choice; });
        EXPECT_EQ(reading.sheets, c.sheets) << c.lines[1];
        EXPECT_EQ(reading.OtherSheets(), c.others) << c.lines[1];
        EXPECT_TRUE(reading.Lossy());
    }

    Table replaced;
    const TableReading replacedReading = ReadXmlSheet(
        replaced,
        Sheet(
            {"<Row><Cell><Data>M\xC3\xBCller</Data></Cell><Cell><Data>\xE4\xB8\xAD\xE6\x96\x87 &#233;</Data>"
             "</Cell><Cell><Data>\xD0\xA2\xD1\x83\xD0\xBB\xD0\xB0 \xE2\x84\x96</Data></Cell></Row>"}),
        false, {});
    ShowAllRows(replaced);
    ExpectSameCells(replaced, MakeTable(TextList(3), {{"M?ller", "?? ?", W("Тула") + " \xB9"}}));
    EXPECT_EQ(replacedReading.replaced, 4u);
    EXPECT_EQ(replacedReading.OtherSheets(), 0u);
    EXPECT_TRUE(replacedReading.Lossy());

    // A worksheet's name shows "?" for such a character too; names are not written back, so not counted.
    EXPECT_EQ(WorksheetNames(TwoSheets(" ss:Name=\"caf\xC3\xA9\"")),
              (TextList{W("Первый"), "caf?", "third"}));
}

// Markup is removed only from rich text, a Data element in the HTML namespace; elsewhere "<" and ">" are
// the cell's text, as a writer that does not escape them leaves them.
TEST(XmlSheet, RemovesMarkupOnlyFromRichText)
{
    const Table read = Read(Sheet({
        "<Row><Cell><Data ss:Type=\"String\">a<b>c</Data></Cell><Cell><Data>1 < 2 > 0</Data></Cell></Row>",
        "<Row><Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\"><B>bold</B> &amp; "
        "<Font html:Color=\"#FF0000\">red</Font></ss:Data></Cell>"
        "<Cell><Data xmlns=\"urn:other\">x<I>y</I></Data></Cell></Row>",
        "<Row><Cell><Data ss:Type=\"String\"",
        " xmlns=\"http://www.w3.org/TR/REC-html40\"><I>over</I>",
        "<U>lines</U></Data></Cell></Row>",
    }));
    ExpectSameCells(
        read,
        MakeTable(TextList(2), {{"a<b>c", "1 < 2 > 0"}, {"bold & red", "x<I>y</I>"}, {"over lines", ""}}));
    // As the writer of old wrote such texts, without escaping: read back unchanged.
    const Table unescaped =
        Read(Sheet({"<Row><Cell>", "<Data ss:Type=\"String\">a<b>c 1 < 2 > 0</Data>", "</Cell>", "</Row>"}));
    EXPECT_EQ(unescaped.cells[0][0], "a<b>c 1 < 2 > 0");
}

// The fixture a desktop spreadsheet program saved: its dumps are what that program exports as CSV.
TEST(XmlSheet, ReadsTheFixtureWorkbook)
{
    std::ifstream file(TABULARI_FIXTURES_DIR "/two-sheets.xml", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const TextList lines = SplitLines(bytes.str());
    for (int sheet : {0, 1}) {
        std::ifstream expected(TABULARI_FIXTURES_DIR "/two-sheets-" + std::to_string(sheet) + ".csv",
                               std::ios::binary);
        std::stringstream csv;
        csv << expected.rdbuf();
        EXPECT_EQ(CsvOfTable(Read(lines, sheet), false), csv.str()) << "sheet " << sheet;
    }
    EXPECT_EQ(WorksheetNames(lines), (TextList{W("Города"), W("Второй лист")}));
}

// The reading as plainly as it can be written: the whole document as one text, cut into its tags first
// (each Data element's content taken with its start tag), then the steps over that list. A line end is a
// blank. The readers walk the lines or the bytes instead, a piece at a time.
class ReferenceReader
{
public:
    explicit ReferenceReader(const TextList& lines)
    {
        for (const Text& line : lines)
            text_ += line + "\n";
        Cut();
    }

    Table Read(int choice)
    {
        TextList names;
        bool workbook = false;
        for (const Tag& tag : tags_) {
            workbook = workbook || tag.name == "workbook";
            if (workbook && tag.name == "worksheet" && (names.empty() || !names.back().empty()))
                names.push_back(FromUtf8(AttributeOf(tag.text, "ss:Name")));
        }
        const int sheet = names.size() >= 2 && choice != -1 ? choice : 0;
        int worksheet = 0;
        std::size_t at = 0;
        while (at < tags_.size() && !(tags_[at].name == "worksheet" && worksheet++ == sheet))
            ++at;
        while (at < tags_.size() && tags_[at].name != "table")
            ++at;
        if (at < tags_.size() && !tags_[at].closes)
            Columns(at + 1);
        for (int c = 0; c < table_.columnCount; ++c) {
            table_.columnNames[c] = "#" + std::to_string(c + 1);
            if (table_.columnWidths[c].empty())
                table_.columnWidths[c] = "48";
        }
        ShowAllRows(table_);
        return table_;
    }

private:
    struct Tag {
        // Small letters, no "ss:", "/" first for an end tag.
        Text name;
        Text text;
        bool closes = false;
        // A Data element's content; none where the file ends inside it.
        std::optional<Text> content;
    };

    static bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static Text Name(std::string_view text)
    {
        const bool end = text[1] == '/';
        Text name;
        for (std::size_t i = end ? 2 : 1;
             i < text.size() && !Blank(text[i]) && text[i] != '/' && text[i] != '>'; ++i)
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        if (name.starts_with("ss:"))
            name.erase(0, 3);
        return (end ? "/" : "") + name;
    }

    static Text Blanked(std::string_view text)
    {
        Text blanked(text);
        std::replace(blanked.begin(), blanked.end(), '\n', ' ');
        return blanked;
    }

    // The ">" that ends the tag from `from` on outside quotes, or the "<" before it; npos at the end.
    std::size_t TagEnd(std::size_t from) const
    {
        char quote = 0;
        for (std::size_t i = from; i < text_.size(); ++i) {
            const char c = text_[i];
            if (c == '<' || (quote == 0 && c == '>'))
                return i;
            if (c == '"' || c == '\'')
                quote = quote == 0 ? c : quote == c ? 0 : quote;
        }
        return Text::npos;
    }

    bool ClosesData(std::size_t at) const
    {
        for (const std::string_view closing : {"</data", "</ss:data"}) {
            const std::size_t end = at + closing.size();
            if (end <= text_.size() && Lower(text_.substr(at, closing.size())) == closing)
                return end == text_.size() || Blank(text_[end]) || text_[end] == '/' || text_[end] == '>' ||
                       text_[end] == '<';
        }
        return false;
    }

    // The place past the content and closing tag of the Data element whose content starts at `from`;
    // npos where the file ends inside it.
    std::size_t Content(std::size_t from, Tag& data) const
    {
        std::size_t close = text_.find('<', from);
        while (close != Text::npos && !ClosesData(close))
            close = text_.find('<', close + 1);
        const std::size_t end = close == Text::npos ? Text::npos : TagEnd(close + 2);
        if (end == Text::npos)
            return Text::npos;
        data.content = Blanked(text_.substr(from, close - from));
        return text_[end] == '>' ? end + 1 : close + 1;
    }

    void Cut()
    {
        static const std::pair<std::string_view, std::string_view> kPassed[] = {
            {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
        for (std::size_t at = text_.find('<'); at != Text::npos; at = text_.find('<', at)) {
            const std::string_view rest = std::string_view(text_).substr(at);
            bool passed = false;
            for (const auto& [open, close] : kPassed) {
                if (rest.starts_with(open)) {
                    const std::size_t end = text_.find(close, at + open.size());
                    at = end == Text::npos ? Text::npos : end + close.size();
                    passed = true;
                    break;
                }
            }
            if (passed) {
                if (at == Text::npos)
                    return;
                continue;
            }
            const bool named =
                rest.size() > 1 &&
                (IsNameStart(rest[1]) || (rest[1] == '/' && rest.size() > 2 && IsNameStart(rest[2])));
            const std::size_t end = named ? TagEnd(at + 1) : at;
            if (end == Text::npos)
                return;
            if (!named || text_[end] == '<') {
                ++at;
                continue;
            }
            Tag tag{Name(rest), Blanked(rest.substr(0, end - at + 1)), text_[end - 1] == '/', {}};
            at = end + 1;
            if (tag.name == "data" && !tag.closes)
                at = Content(at, tag);
            tags_.push_back(tag);
        }
    }

    static bool IsNameStart(char c)
    {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':' || (c & 0x80) != 0;
    }

    void Columns(std::size_t at)
    {
        long long c = -1;
        for (; at < tags_.size(); ++at) {
            const Tag& tag = tags_[at];
            if (tag.name == "row")
                return Rows(at);
            if (tag.name == "/table")
                return;
            if (tag.name == "column") {
                const Text index = AttributeOf(tag.text, "ss:Index");
                c = index.empty() ? c + 1 : NumberOf(index) - 1;
                const long long last = c + std::max(0, NumberOf(AttributeOf(tag.text, "ss:Span")));
                const Text width = AttributeOf(tag.text, "ss:Width");
                for (; !width.empty() && c <= last; ++c)
                    SetColumnWidth(c, width.substr(0, width.find('.')));
                c = last;
            }
        }
    }

    void Rows(std::size_t at)
    {
        long long r = -1, c = -1, m = 0;
        int step = 1;
        bool comment = false;
        for (; at < tags_.size(); ++at) {
            const Tag& tag = tags_[at];
            const Text& name = tag.name;
            if (step == 1) {
                if (name == "row") {
                    const Text index = AttributeOf(tag.text, "ss:Index");
                    r = index.empty() ? r + 1 : NumberOf(index) - 1;
                    c = -1;
                    step = tag.closes ? 1 : 2;
                } else if (name == "/table") {
                    return;
                }
            } else if (name == "/row") {
                step = 1;
            } else if (step == 2) {
                if (name == "cell") {
                    const Text index = AttributeOf(tag.text, "ss:Index");
                    c = index.empty() ? c + 1 : NumberOf(index) - 1;
                    m = NumberOf(AttributeOf(tag.text, "ss:MergeAcross"));
                    comment = false;
                    if (tag.closes)
                        c += m;
                    else
                        step = 3;
                }
            } else if (name == "data" && !comment) {
                if (tag.closes || tag.content) {
                    std::size_t replaced = 0;
                    SetCell(c, r, PlainText(tag.content.value_or(""), DeclaresHtml(tag.text), replaced));
                }
                c += m;
                step = 2;
            } else if (name == "comment" || name == "/comment") {
                comment = name == "comment" && !tag.closes;
            } else if (name == "/cell") {
                c += m;
                step = 2;
            }
        }
    }

    void SetCell(long long c, long long row, const Text& text)
    {
        GrowColumns(table_, std::max<int>(table_.columnCount, static_cast<int>(c + 1)));
        GrowRows(table_, std::max<int>(table_.rowCount, static_cast<int>(row + 1)));
        if (c >= 0 && c < table_.columnCount && row >= 0 && row < table_.rowCount)
            table_.cells[c][row] = text;
    }

    void SetColumnWidth(long long c, const Text& width)
    {
        GrowColumns(table_, std::max<int>(table_.columnCount, static_cast<int>(c + 1)));
        if (c >= 0 && c < table_.columnCount)
            table_.columnWidths[c] = width;
    }

    Text text_;
    std::vector<Tag> tags_;
    Table table_;
};

// The pieces the reader looks for, to build random workbooks from; "\n" is a line break.
std::vector<Text> WorkbookPieces()
{
    return {"<Workbook>",
            "<Worksheet ss:Name=\"a\">",
            "<Worksheet ss:Name='b'>",
            "<Worksheet>",
            "<Table>",
            "<Table x=\"1\">",
            "<Column ss:Width=\"30.5\"/>",
            "<Column ss:Index=\"3\"/>",
            "<Column>",
            "<Row>",
            "<Row ss:Index=\"4\">",
            "<Row/>",
            "<Row ss:Height=\"1\"/>",
            "<ROW>",
            "<Row\n ss:Index=\"2\">",
            "<Cell>",
            "<Cell ss:Index=\"2\">",
            "<Cell ss:MergeAcross=\"1\">",
            "<Cell ss:MergeAcross=\"-1\">",
            "<Cell/>",
            "<Cell ss:StyleID=\"s\"/>",
            "<Cell\n>",
            "<Data ss:Type=\"String\">x</Data>",
            "<Data>\xD0\x90 b</Data>",
            "<data>y</DATA>",
            "<Data>two\nlines</Data>",
            "<Data/>",
            "<Data x=\"1\"/>",
            "<Data>a</Datax>",
            "<Data a=\">\">y</Data>",
            "</Cell>",
            "</Row>",
            "</Table>",
            "</Worksheet>",
            "<x:Options/>",
            "text",
            " ",
            ">",
            "<Row",
            "<Cell",
            "\n",
            "\t",
            "<Row\t ss:Index=\"2\">",
            "<Cell ss:Index = \"3\">",
            "<Cell\nss:MergeAcross='1'/>",
            "<!-- <Cell><Data>c</Data></Cell> -->",
            "<!--",
            "-->",
            "<?pi <Row>?>",
            "<![CDATA[<Cell>]]>",
            "<Data><![CDATA[a<b]]></Data>",
            "<Column ss:Span=\"2\" ss:Width=\"9\"/>",
            "<Column ss:Index=\"2\" ss:Span=\"1\"/>",
            "<Comment><Data>n</Data></Comment>",
            "< Row>",
            "<Data>a</Data >",
            "<Data>b</Data <",
            "<Table/>",
            "\""};
}

// Random workbooks from the pieces the reader looks for, with line breaks between pieces and inside tags,
// read by the program's way and through the lines.
TEST(XmlSheet, ReadsWhatThePlainReaderReads)
{
    const std::vector<Text> pieces = WorkbookPieces();
    std::mt19937 random(11);
    for (int i = 0; i < 4000; ++i) {
        // Most documents start as a workbook does, so that their rows are read.
        Text document = random() % 4 == 0 ? "" : "<Workbook><Worksheet ss:Name=\"s\"><Table>";
        const int count = 5 + static_cast<int>(random() % 40);
        for (int k = 0; k < count; ++k)
            document += pieces[random() % pieces.size()] + (random() % 4 == 0 ? "\n" : "");
        TextList lines;
        std::stringstream split(document);
        for (Text line; std::getline(split, line);)
            lines.push_back(line);
        const int choice = static_cast<int>(random() % 3) - 1;
        const Table expected = ReferenceReader(lines).Read(choice);
        Table byLines;
        ReadXmlSheetLineByLine(byLines, lines, false, [&](const TextList&) { return choice; });
        ShowAllRows(byLines);
        for (const Table& actual : {Read(lines, choice), byLines}) {
            SCOPED_TRACE(document);
            ExpectSameCells(actual, expected);
            ASSERT_EQ(actual.columnWidths, expected.columnWidths);
        }
    }
}

// A workbook saved as one line of megabytes is read a segment at a time, cut between two tags; a tag, a
// cell's rich text or a text holding "><" that spans a cut reads as it would on one line.
TEST(XmlSheet, ReadsALongOneLineWorkbookInSegmentsAsAWhole)
{
    // Pieces of rows that keep the table growing to the end of the line.
    const std::vector<Text> pieces = {"<Cell>",
                                      "<Cell ss:Index=\"2\">",
                                      "<Cell ss:MergeAcross=\"1\">",
                                      "<Cell/>",
                                      "</Cell>",
                                      "<Row/>",
                                      "<Data ss:Type=\"String\">x</Data>",
                                      "<Data>\xD0\x90 b</Data>",
                                      "<data>y</DATA>",
                                      "<Data/>",
                                      "<Data a=\">\">y</Data>",
                                      "<Data>q></Data>",
                                      "<x:Options/>",
                                      "text",
                                      " "};
    std::mt19937 random(17);
    for (int round = 0; round < 3; ++round) {
        Text document = "<Workbook><Worksheet ss:Name=\"s\"><Table><Row>";
        while (document.size() < 3'000'000) {
            // Mostly rows of cells, so that the table grows as the document does.
            document += random() % 3 == 0
                            ? pieces[random() % pieces.size()]
                            : Text(random() % 8 == 0 ? "</Row><Row>" : "<Cell><Data>c</Data></Cell>");
        }
        const TextList lines = {document};
        const Table expected = ReferenceReader(lines).Read(0);
        const Table actual = Read(lines);
        ASSERT_GT(expected.rowCount, 1000);
        ExpectSameCells(actual, expected);
        ASSERT_EQ(actual.columnWidths, expected.columnWidths);
    }
}

TEST(XmlSheet, RichTextAndReferencesReadTheSameAcrossTheCutsOfALongLine)
{
    const Text row =
        "<Row><Cell><Data xmlns=\"http://www.w3.org/TR/REC-html40\"><B>r</B><I>t</I></Data></Cell>"
        "<Cell><Data>q&gt;</Data></Cell><Cell><Data>&lt;&amp;&gt;</Data></Cell><Cell><Data>q></Data>"
        "</Cell><Cell><Data>1 < 2 > 0</Data></Cell></Row>";
    // Each round shifts the rows against the cuts, so that cuts fall on other places of a row.
    for (int shift = 0; shift < 12; ++shift) {
        Text document = "<Workbook><Worksheet ss:Name=\"s\"><Table>" + Text(5 * shift, ' ');
        const int rows = 4'000'000 / static_cast<int>(row.size());
        for (int r = 0; r < rows; ++r)
            document += row;
        document += "</Table></Worksheet></Workbook>";
        const Table read = Read(TextList{document});
        ASSERT_EQ(read.rowCount, rows);
        for (int r = 0; r < rows; ++r) {
            ASSERT_EQ(read.cells[0][r], "rt") << r;
            ASSERT_EQ(read.cells[1][r], "q>") << r;
            ASSERT_EQ(read.cells[2][r], "<&>") << r;
            ASSERT_EQ(read.cells[3][r], "q>") << r;
            ASSERT_EQ(read.cells[4][r], "1 < 2 > 0") << r;
        }
    }
}

} // namespace
} // namespace tabulari
