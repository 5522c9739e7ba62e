// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/xmlsheet.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include <expat.h>
#include <gtest/gtest.h>

#include "core/storage/csvtable.h"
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
    // XML holds no control character but TAB, LF and CR: the others are written as "?".
    Table written = table;
    for (char& c : written.cells[0][2])
        c = static_cast<unsigned char>(c) < 0x20 && c != '\t' ? '?' : c;
    ExpectSameCells(read, written);
    EXPECT_EQ(XmlUnwritableCharacters(table), 28u);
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

// Every workbook written is well-formed XML, whatever its cells, widths and sheet name hold: an XML
// parser of its own reads it to the end.
TEST(XmlSheetLines, WritesWellFormedXmlWhateverTheCellsHold)
{
    Text everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);
    const Table table =
        MakeTable({"a", "b"}, {{everyByte, "]]> <!-- & \"'"}, {"", "\x01"}}, {"<&\x02>", "12"});
    std::string bytes;
    for (const Text& line : XmlSheetLines(table, "s\x03<&\"").Unpacked())
        bytes += line + "\r\n";
    XML_Parser parser = XML_ParserCreateNS(nullptr, '|');
    const XML_Status status = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
    EXPECT_EQ(status, XML_STATUS_OK) << XML_ErrorString(XML_GetErrorCode(parser)) << " at line "
                                     << XML_GetCurrentLineNumber(parser);
    XML_ParserFree(parser);
    EXPECT_EQ(XmlUnwritableCharacters(table, "s\x03<&\""), 28u + 1 + 1 + 1);
}

TEST(EscapeXmlText, WritesMarkupCharactersAsEntities)
{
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
    // 17 x 1 048 576 cells are the most a sheet may hold: read; one more row is refused.
    for (const int rows : {1048576, 1048577}) {
        Table full;
        const TableReading fullReading =
            ReadXmlSheet(full,
                         Sheet({"<Row><Cell><Data>first</Data></Cell></Row>",
                                "<Row ss:Index=\"" + std::to_string(rows) +
                                    "\"><Cell ss:Index=\"17\"><Data>last</Data></Cell></Row>"}),
                         false, {});
        EXPECT_EQ(fullReading.tooLarge, rows > 1048576) << rows;
        EXPECT_EQ(full.rowCount, rows > 1048576 ? 0 : rows) << rows;
    }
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
    // Control characters but TAB are written as "?", told before the write (XmlUnwritableCharacters).
    for (char& c : everyByte)
        c = static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != ' ' ? '?' : c;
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
        {{"<Workbook><Worksheet ss:Name=\"a\"><Table></Table></Worksheet>",
          "<ss:Worksheet><Table></Table></ss:Worksheet></Workbook>"},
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

// A cell's text is all the text inside its Data element: rich text reads without its markup, in any
// namespace, as XML has it. "<" inside a text is no XML: the reading stops there and says so.
TEST(XmlSheet, ReadsTheTextInsideData)
{
    const Table read = Read(Sheet({
        "<Row><Cell><Data ss:Type=\"String\">a<b>c</b></Data></Cell><Cell><Data>1 &lt; 2 > "
        "0</Data></Cell></Row>",
        "<Row><Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\"><B>bold</B> &amp; "
        "<Font html:Color=\"#FF0000\">red</Font></ss:Data></Cell>"
        "<Cell><Data xmlns=\"urn:other\">x<I>y</I></Data></Cell></Row>",
        "<Row><Cell><Data ss:Type=\"String\"",
        " xmlns=\"http://www.w3.org/TR/REC-html40\"><I>over</I>",
        "<U>lines</U></Data></Cell></Row>",
    }));
    ExpectSameCells(read,
                    MakeTable(TextList(2), {{"ac", "1 < 2 > 0"}, {"bold & red", "xy"}, {"over lines", ""}}));
    // As the writer of old wrote such texts, without escaping: the cells before are read, and the verdict
    // tells where the XML ends.
    Table unescaped;
    const TableReading reading =
        ReadXmlSheet(unescaped,
                     Sheet({"<Row><Cell><Data>before</Data></Cell></Row><Row><Cell>",
                            "<Data ss:Type=\"String\">a<b>c 1 < 2 > 0</Data>", "</Cell>", "</Row>"}),
                     false, {});
    EXPECT_EQ(unescaped.cells[0][0], "before");
    EXPECT_EQ(unescaped.rowCount, 1);
    EXPECT_FALSE(reading.xmlError.empty());
    EXPECT_EQ(reading.xmlErrorLine, 6);
    EXPECT_FALSE(reading.ReadWhole());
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

// A random well-formed workbook and the table it holds, built side by side: rows and cells placed in
// order or by index, cells of every form XML gives them (references, CDATA, comments and instructions
// inside the text, rich text, a cell's comment), markup between the elements, and the spreadsheet's
// elements under any prefix.
struct RandomWorkbook {
    Text document;
    Table table;
};

RandomWorkbook MakeRandomWorkbook(std::mt19937& random, int rowCount, bool lineBreaks = true)
{
    static const std::pair<const char*, const char*> kPrefixes[] = {
        {"", " xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""},
        {"ss:", ""},
        {"s:", " xmlns:s=\"urn:schemas-microsoft-com:office:spreadsheet\" xmlns=\"urn:other\""}};
    // The cell's content as written, and the text it reads as.
    static const std::pair<const char*, const char*> kContents[] = {
        {"<D>x</D>", "x"},
        {"<D ss:Type=\"String\">\xD0\x90 b</D>", "\xC0 b"},
        {"<D/>", ""},
        {"<D><![CDATA[a</Data></Cell></Row>]]></D>", "a</Data></Cell></Row>"},
        {"<D>a<!-- </Data> -->b</D>", "ab"},
        {"<D>a<?pi <Row>?>b</D>", "ab"},
        {"<D>&lt;&amp;&gt;&#1041;&#x41;</D>", "<&>\xC1"
                                              "A"},
        {"<ss:Data xmlns=\"http://www.w3.org/TR/REC-html40\"><B>r</B><Font Face=\"a>b\">t</Font></ss:Data>",
         "rt"},
        {"<Comment xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"><Data>n</Data></Comment><D>c</D>",
         "c"},
        {"<D>q&gt; ></D>", "q> >"}};
    static const char* const kBetween[] = {"", "", " ", "<!-- <Row> -->", "<?x <Cell>?>", "\n", "\r\n\t"};
    const auto& [prefix, declaration] = kPrefixes[random() % 3];
    const Text p = prefix;
    const auto between = [&] {
        return Text(kBetween[random() % (std::size(kBetween) - (lineBreaks ? 0 : 2))]);
    };
    RandomWorkbook book;
    Text& d = book.document;
    d = "<?xml version=\"1.0\"?>" + between() + "<" + p + "Workbook" + declaration +
        " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">" + between() + "<" + p +
        "Worksheet ss:Name=\"s\">" + "<" + p + "Table>" + between();
    long long row = -1;
    for (int r = 0; r < rowCount; ++r) {
        const bool indexed = random() % 4 == 0;
        row += indexed ? 1 + static_cast<long long>(random() % 3) : 1;
        d += "<" + p + "Row" + (indexed ? " ss:Index=\"" + std::to_string(row + 1) + "\"" : "") + ">" +
             between();
        long long column = -1;
        const int cells = static_cast<int>(random() % 5);
        for (int c = 0; c < cells; ++c) {
            const bool cellIndexed = random() % 4 == 0;
            column += cellIndexed ? 1 + static_cast<long long>(random() % 3) : 1;
            const long long merge = random() % 5 == 0 ? 1 : 0;
            d += "<" + p + "Cell" + (cellIndexed ? " ss:Index=\"" + std::to_string(column + 1) + "\"" : "") +
                 (merge > 0 ? " ss:MergeAcross=\"1\"" : "");
            if (random() % 6 == 0) {
                d += "/>";
            } else {
                const auto& [written, text] = kContents[random() % std::size(kContents)];
                Text content = written;
                for (const Text tag : {"<D>", "<D ", "<D/>", "</D>"}) {
                    const std::size_t letter = tag.find('D');
                    const Text named = tag.substr(0, letter) + p + "Data" + tag.substr(letter + 1);
                    for (std::size_t at = content.find(tag); at != Text::npos; at = content.find(tag, at))
                        content.replace(at, tag.size(), named), at += named.size();
                }
                d += ">" + content + between() + "</" + p + "Cell>";
                GrowColumns(book.table, std::max<int>(book.table.columnCount, static_cast<int>(column + 1)));
                GrowRows(book.table, std::max<int>(book.table.rowCount, static_cast<int>(row + 1)));
                book.table.cells[column][row] = text;
            }
            column += merge;
            d += between();
        }
        d += "</" + p + "Row>" + between();
    }
    d += "</" + p + "Table></" + p + "Worksheet>" + between() + "</" + p + "Workbook>" + between();
    return book;
}

TEST(XmlSheet, ReadsRandomWellFormedWorkbooksAsTheyAreBuilt)
{
    std::mt19937 random(11);
    for (int i = 0; i < 2000; ++i) {
        RandomWorkbook book = MakeRandomWorkbook(random, static_cast<int>(random() % 8));
        ShowAllRows(book.table);
        const TextList lines = SplitLines(book.document);
        Table read;
        const TableReading reading = ReadXmlSheet(read, lines, false, {});
        ShowAllRows(read);
        SCOPED_TRACE(book.document);
        EXPECT_TRUE(reading.xmlError.empty()) << reading.xmlError;
        EXPECT_EQ(reading.cut, TableReading::Cut::None);
        EXPECT_EQ(reading.lineBreaks, 0u);
        ASSERT_EQ(read.cells, book.table.cells);
        ASSERT_EQ(read.columnCount, book.table.columnCount);
    }
}

// A workbook saved as one line of megabytes is read a segment at a time, cut between two tags; a tag, a
// cell's rich text or a text holding "><" that spans a cut reads as it would on one line.
TEST(XmlSheet, ReadsALongOneLineWorkbookInSegmentsAsAWhole)
{
    std::mt19937 random(17);
    for (int round = 0; round < 3; ++round) {
        RandomWorkbook book = MakeRandomWorkbook(random, 60000, false);
        ShowAllRows(book.table);
        ASSERT_GT(book.document.size(), 2'000'000u);
        const Table actual = Read(TextList{book.document});
        ASSERT_GT(actual.rowCount, 1000);
        ASSERT_EQ(actual.cells, book.table.cells);
    }
}

TEST(XmlSheet, RichTextAndReferencesReadTheSameAcrossTheCutsOfALongLine)
{
    const Text row =
        "<Row><Cell><Data xmlns=\"http://www.w3.org/TR/REC-html40\"><B>r</B><I>t</I></Data></Cell>"
        "<Cell><Data>q&gt;</Data></Cell><Cell><Data>&lt;&amp;&gt;</Data></Cell><Cell><Data>q></Data>"
        "</Cell><Cell><Data>1 &lt; 2 > 0</Data></Cell></Row>";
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
