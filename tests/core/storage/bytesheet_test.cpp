// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/bytesheet.h"

#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "core/storage/linebuilders.h"
#include "core/text/cp1251.h"
#include "testing/cyrillic.h"
#include "testing/tabletestutil.h"
#include "testpaths.h"

namespace tabulari {
namespace {

// What the line reader reads from the file's bytes, split into lines as a file is read.
struct LineRead {
    Table table;
    TableReading reading;
};

LineRead ReadThroughLines(const std::string& bytes)
{
    PackedLines lines;
    lines.SetPacking(true);
    LineSplitter splitter(lines);
    splitter.Feed(bytes);
    splitter.Finish();
    LineRead read;
    read.reading = ReadXmlSheetLineByLine(read.table, lines, false, {});
    return read;
}

// The bytes handed over `block` bytes at a time, so that tags and cells are cut between reads.
std::optional<TableReading> ReadInBlocks(Table& table, const std::string& bytes, std::size_t block)
{
    std::size_t at = 0;
    const ByteSource source = [&](char* into, std::size_t room) {
        const std::size_t got = bytes.copy(into, std::min(room, block), at);
        at += got;
        return got;
    };
    return ReadXmlSheetBytes(table, source, bytes.size());
}

void ExpectSameReading(const Table& table, const TableReading& reading, const LineRead& expected,
                       const std::string& bytes)
{
    EXPECT_EQ(table.columnCount, expected.table.columnCount) << bytes;
    EXPECT_EQ(table.rowCount, expected.table.rowCount) << bytes;
    EXPECT_EQ(table.cells, expected.table.cells) << bytes;
    EXPECT_EQ(table.columnNames, expected.table.columnNames) << bytes;
    EXPECT_EQ(table.columnWidths, expected.table.columnWidths) << bytes;
    EXPECT_EQ(reading.sheets, expected.reading.sheets) << bytes;
    EXPECT_EQ(reading.sheetFound, expected.reading.sheetFound) << bytes;
    EXPECT_EQ(reading.replaced, expected.reading.replaced) << bytes;
    EXPECT_EQ(reading.tooLarge, expected.reading.tooLarge) << bytes;
    EXPECT_EQ(reading.rows, expected.reading.rows) << bytes;
    EXPECT_EQ(reading.columns, expected.reading.columns) << bytes;
    EXPECT_EQ(reading.notWorkbook, expected.reading.notWorkbook) << bytes;
    EXPECT_EQ(reading.cut, expected.reading.cut) << bytes;
    EXPECT_EQ(reading.formulas, expected.reading.formulas) << bytes;
    EXPECT_EQ(reading.merges, expected.reading.merges) << bytes;
    EXPECT_EQ(reading.numberFormats, expected.reading.numberFormats) << bytes;
    EXPECT_EQ(reading.styles, expected.reading.styles) << bytes;
    EXPECT_EQ(reading.unreadTags, expected.reading.unreadTags) << bytes;
    EXPECT_EQ(reading.firstUnreadTag, expected.reading.firstUnreadTag) << bytes;
    EXPECT_EQ(reading.xmlError, expected.reading.xmlError) << bytes;
    EXPECT_EQ(reading.xmlErrorLine, expected.reading.xmlErrorLine) << bytes;
    EXPECT_EQ(reading.xmlErrorColumn, expected.reading.xmlErrorColumn) << bytes;
}

// Reads the bytes in one pass, whole, in blocks of several sizes and in parts on several threads: each
// read either refuses the file or gives what the line reader gives. Returns whether the one pass read it.
bool ExpectSameAsLines(const std::string& bytes)
{
    const LineRead expected = ReadThroughLines(bytes);
    bool accepted = false;
    for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, bytes.size() + 1}) {
        Table table;
        const std::optional<TableReading> reading = ReadInBlocks(table, bytes, block);
        if (block == 1)
            accepted = reading.has_value();
        EXPECT_EQ(reading.has_value(), accepted) << "block " << block << "\n" << bytes;
        if (reading) {
            ExpectSameReading(table, *reading, expected, bytes);
        } else {
            EXPECT_EQ(table.columnCount, 0);
            EXPECT_EQ(table.rowCount, 0);
        }
    }
    for (const int parts : {2, 3, 5}) {
        Table table;
        const std::optional<TableReading> reading = ReadXmlSheetBytesInParts(table, bytes, parts);
        EXPECT_EQ(reading.has_value(), accepted) << parts << " parts\n" << bytes;
        if (reading)
            ExpectSameReading(table, *reading, expected, bytes);
        else
            EXPECT_EQ(table.columnCount, 0);
    }
    // The file's lines read in parts: the line reader's table and verdict, or nothing and the table left.
    PackedLines fileLines;
    LineSplitter lineSplitter(fileLines);
    lineSplitter.Feed(bytes);
    lineSplitter.Finish();
    for (const int parts : {2, 3, 5}) {
        Table table;
        if (const std::optional<TableReading> reading = ReadXmlSheetLinesInParts(table, fileLines, parts)) {
            ExpectSameReading(table, *reading, expected, bytes);
        } else {
            EXPECT_EQ(table.columnCount, 0) << bytes;
            EXPECT_EQ(table.rowCount, 0) << bytes;
        }
    }
    // Imported into a table: the same rows added, or the same refusal.
    const Table base = MakeTable({"x", "y"}, {{"1", "2"}}, {"5", ""});
    Table byLines = base;
    PackedLines lines;
    LineSplitter splitter(lines);
    splitter.Feed(bytes);
    splitter.Finish();
    const TableReading linesReading = ReadXmlSheetLineByLine(byLines, lines, true, {});
    Table inOnePass = base;
    const std::optional<TableReading> reading = ReadXmlSheetBytes(inOnePass, bytes, true);
    EXPECT_EQ(reading.has_value(), accepted) << bytes;
    if (reading) {
        EXPECT_EQ(inOnePass.rowCount, byLines.rowCount) << bytes;
        EXPECT_EQ(inOnePass.cells, byLines.cells) << bytes;
        EXPECT_EQ(inOnePass.columnWidths, byLines.columnWidths) << bytes;
        EXPECT_EQ(reading->tooLarge, linesReading.tooLarge) << bytes;
        EXPECT_EQ(reading->replaced, linesReading.replaced) << bytes;
    } else {
        EXPECT_EQ(inOnePass.cells, base.cells) << bytes;
        EXPECT_EQ(inOnePass.columnWidths, base.columnWidths) << bytes;
    }
    return accepted;
}

std::string Joined(const TextList& lines, const std::string& lineEnd)
{
    std::string text;
    for (const Text& line : lines)
        text += line + lineEnd;
    return text;
}

std::string Workbook(const std::string& table, const std::string& after = "")
{
    return "<?xml version=\"1.0\"?>\n<Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
           "<Worksheet ss:Name=\"S\">\n<Table>\n" +
           table + "</Table>\n</Worksheet>\n" + after + "</Workbook>\n";
}

std::string FixtureBytes(const std::string& name)
{
    std::ifstream in(std::string(TABULARI_FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The program's own workbooks, with either line end, and the forms spreadsheet programs write: read in one
// pass, the same as through lines.
TEST(XmlSheetBytes, ReadsCommonWorkbooksAsTheLineReaderDoes)
{
    const Table table = MakeTable(
        {"a", "b", "c"},
        {{W("Тула"), "R&D <x>", ""}, {"", "\"q\"", W("ёлка") + "\x98"}, {"tab\there", "a  b", "last"}},
        {"200", "12.5", "7"});
    const TextList own = XmlSheetLines(table, W("Лист")).Unpacked();
    const std::string spreadsheet =
        "<?xml version=\"1.0\"?><ss:Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
        "<ss:Styles><ss:Style ss:ID=\"s\"/></ss:Styles><ss:Worksheet ss:Name=\"A\"><ss:Table "
        "ss:ExpandedColumnCount=\"4\">"
        "<ss:Column ss:Width=\"40.5\"/><ss:Column ss:Index=\"3\" ss:Width=\"9\"/>"
        "<ss:Row ss:AutoFitHeight=\"0\"><ss:Cell><ss:Data ss:Type=\"String\">one</ss:Data></ss:Cell>"
        "<ss:Cell ss:Index=\"3\" ss:MergeAcross=\"1\"><ss:Data ss:Type=\"Number\">2</ss:Data></ss:Cell>"
        "<ss:Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\"><B>bold</B> &amp; "
        "plain</ss:Data></ss:Cell></ss:Row><ss:Row ss:Index=\"4\"/><ss:Row><ss:Cell/><ss:Cell>"
        "<ss:Data ss:Type=\"String\">&#10;broken&#x41;</ss:Data></ss:Cell></ss:Row>"
        "</ss:Table><x:WorksheetOptions/></ss:Worksheet></ss:Workbook>";
    for (const std::string& bytes :
         {Joined(own, "\n"), Joined(own, "\r\n"), Joined(own, "\r"), spreadsheet, spreadsheet + "\r\n",
          FixtureBytes("rich-text.xml"), FixtureBytes("other-scripts.xml")})
        EXPECT_TRUE(ExpectSameAsLines(bytes)) << bytes;
}

// What one pass cannot read as the line reader does is left to it: nothing is read, and nothing half.
TEST(XmlSheetBytes, LeavesToTheLineReaderWhatOnePassCannotReadTheSame)
{
    const std::string row = "<Row><Cell><Data>a</Data></Cell></Row>\n";
    const std::vector<std::string> refused = {
        FixtureBytes("two-sheets.xml"),
        Workbook(row, "<Worksheet ss:Name=\"T\"><Table>" + row + "</Table></Worksheet>\n"),
        Workbook(row + std::string("<Row><Cell><Data>x\0y</Data></Cell></Row>\n", 41)),
    };
    for (const std::string& bytes : refused)
        EXPECT_FALSE(ExpectSameAsLines(bytes)) << bytes;
}

// Sheets whose reading ends early, places cells far away or is refused as too large read the same.
TEST(XmlSheetBytes, ReadsOddButPlainSheetsAsTheLineReaderDoes)
{
    const std::vector<std::string> plain = {
        Workbook(""),
        "<Workbook><Table><Row><Cell><Data>before any sheet</Data></Cell></Row></Table></Workbook>",
        "<Workbook><Worksheet>no table</Worksheet></Workbook>",
        Workbook(
            "<Row><Cell><Data>a</Data></Cell>< Row><Cell><Data>after an unnamed tag</Data></Cell></Row>\n"),
        Workbook("<Row><Cell><Data>a</Data></Cell><Cell\n><Data>b</Data></Cell></Row>\n"),
        Workbook(
            "<Column/><Column ss:Index=\"3\"/><Column ss:Width=\"&#51;0\"/>\n<Row/><Row><Cell/><Cell>"
            "<Data/></Cell><Cell><Data ss:Type=\"String\"/></Cell></Row>\n<Row ss:Index=\"0\"><Cell "
            "ss:Index=\"-2\"><Data>neg</Data></Cell></Row>\n<Row><Cell><Data>a</Data></Table></Cell></Row>"
            "<Row><Cell><Data>b</Data></Cell></Row>\n"),
        Workbook(
            "<Row ss:Index=\"2000000000\"><Cell ss:Index=\"2000000000\"><Data>far</Data></Cell></Row>\n"),
        Workbook("<Row><Cell><Data>a</Data></Cell><Cell ss:Index=\"16384\"><Data>XFD</Data></Cell></Row>\n"
                 "<Row ss:Index=\"3000\"><Cell><Data>z</Data></Cell></Row>\n"),
        Workbook("<!-- a comment --><Row><Cell><Data><![CDATA[kept as text]]></Data></Cell></Row>\n"),
        // Tags over several lines, cells of several lines, markup in cells, cells cut short.
        Workbook("<Row ss:Index=\"2\"\n><Cell><Data>a</Data></Cell></Row>\n"),
        Workbook(
            "<Row\r\nss:Index=\"2\"><Cell\tss:Index='3'><Data\nss:Type=\"Number\">1</Data></Cell></Row>\n"),
        Workbook("<Row><Cell><Data>two\nlines</Data><Data>and\r\ntwo</Data></Cell></Row>\n"),
        Workbook("<Row><Cell><Data>1 < 2</Data></Cell></Row>\n"),
        Workbook("<Row><Cell><Data>a</Data></Cell></Row>\n<Row><Cell><Data>unclosed</Cell></Row>\n"),
        Workbook("<Row><Cell><Data>a</DataX></Data></Cell></Row>\n"),
        Workbook("<Row><Cell><Data>a</Data></Cell></Row>\n<Row><Cell><Data>no end"),
        // What XML passes, and markup that is none.
        Workbook("<?pi\n<Row>?><!--\n<Row><Cell><Data>hidden</Data></Cell></Row>--><Row/><Row><Cell><Data>"
                 "<![CDATA[<b>&amp;</b>]]></Data></Cell></Row>\n"),
        "<!DOCTYPE Workbook [<!ENTITY a \"<Row>\">]>" + Workbook("<Row><Cell><Data>a</Data></Cell></Row>\n"),
        Workbook("<Row a=\"x>y\" ss:Index='2'><Cell b='\"<'><Data>q</Data></Cell></Row>\n< Row><1><Row/"),
        Workbook(
            "<Column ss:Span=\"2\" ss:Width=\"5\"/><Column/>\n<Row><Cell ss:Formula=\"=1\" "
            "ss:MergeDown=\"1\"><Data ss:Type=\"Boolean\">1</Data><Comment><Data>n</Data></Comment></Cell>"
            "</Row>\n",
            "<Styles><Style ss:ID=\"a\"/></Styles>"),
        "<config>1</config>",
        "",
        "text",
    };
    for (const std::string& bytes : plain)
        EXPECT_TRUE(ExpectSameAsLines(bytes)) << bytes;
}

std::string Rows(int count, const std::string& cells)
{
    std::string rows;
    for (int row = 0; row < count; ++row)
        rows += "<Row>" + cells + "<Cell><Data>" + std::to_string(row) + "</Data></Cell></Row>\n";
    return rows;
}

// A large sheet is read in parts at once; their rows are joined where reading on in order places them so,
// and read on in order where not: either way as the line reader reads it.
TEST(XmlSheetBytes, ReadsInPartsAsInOrder)
{
    const std::string cells = "<Cell><Data>" + ToUtf8(W("ячейка")) + " &amp; more</Data></Cell><Cell/>";
    const std::string many = Workbook("<Column ss:Width=\"30\"/>\n" + Rows(400, cells));
    for (const int parts : {2, 3, 4}) {
        Table table;
        int joined = 0;
        ASSERT_TRUE(ReadXmlSheetBytesInParts(table, many, parts, &joined));
        EXPECT_EQ(joined, parts - 1);
        EXPECT_EQ(table.rowCount, 400);
        EXPECT_EQ(table.cells[2][399], "399");
    }
    // Read the same, joined or not: rows placed by index in the later part, a row placed back before rows
    // already read, a later part wider than the first, a second worksheet, a too-large sheet.
    const std::string far = "<Row><Cell ss:Index=\"5000000\"><Data>far</Data></Cell></Row>\n";
    const std::string placed = "<Row ss:Index=\"900\"><Cell><Data>i</Data></Cell></Row>\n";
    const std::vector<std::pair<std::string, int>> cases = {
        {Workbook(Rows(300, cells) + placed + Rows(100, cells)), 0},
        {Workbook(Rows(100, cells) + placed + Rows(300, cells)), 1},
        {Workbook(placed + "<Row ss:Index=\"1\"/>\n" + Rows(400, cells)), 0},
        {Workbook(Rows(200, cells) + Rows(200, cells + cells)), 1},
        {Workbook(Rows(400, cells),
                  "<Worksheet ss:Name=\"T\"><Table>" + Rows(2, cells) + "</Table></Worksheet>\n"),
         0},
        {Workbook(Rows(200, cells) + far + Rows(200, cells)), 0},
        // Inside a Styles element never closed, the later part would not count the styles after it.
        {"<Styles>" + Workbook(Rows(200, cells) + "<Style/>" + Rows(200, cells)), 0},
    };
    for (const auto& [bytes, joinedInTwo] : cases) {
        ExpectSameAsLines(bytes);
        Table table;
        int joined = -1;
        ReadXmlSheetBytesInParts(table, bytes, 2, &joined);
        EXPECT_EQ(joined, joinedInTwo) << bytes;
    }
}

// Read in parts, the names are bound by the reader itself: wherever the parser binds them otherwise or finds
// no XML, the file is read as the parser binds it, before a row or after it, in the first part or a later
// one.
TEST(XmlSheetBytes, BindsNamesInPartsAsTheParserDoes)
{
    const std::string cells =
        "<Cell><Data>" + ToUtf8(W("ячейка")) + "</Data></Cell><s:Cell><s:Data>b</s:Data></s:Cell>";
    const auto book = [&](const std::string& odd, bool early) {
        const std::string rows = Rows(150, cells);
        return "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
               "xmlns:s=\"urn:schemas-microsoft-com:office:spreadsheet\" "
               "xmlns:h=\"http://www.w3.org/TR/REC-html40\">\n"
               "<Worksheet s:Name=\"S\">\n<Table>\n" +
               (early ? odd + rows + rows : rows + rows + odd) + "</Table>\n</Worksheet>\n</Workbook>\n";
    };
    const std::string odds[] = {
        "",
        "<Row><Cell s:Index=\"2\" h:Index=\"4\" xml:space=\"preserve\"><s:Data "
        "h:B=\"1\">x</s:Data></Cell></Row>\n",
        "<Row><Cell xmlns=\"\"><Data>none</Data></Cell><Cell "
        "xmlns:t=\"urn:schemas-microsoft-com:office:spreadsheet\">"
        "<t:Data>t</t:Data></Cell></Row>\n",
        "<Row xmlns=\"http://other\"><Cell><Data>other</Data></Cell></Row>\n",
        "<Row><Cell s:Index=\"2\" xmlns:u=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "u:Index=\"3\"/></Row>\n",
        "<Row><?a:b x?><Cell><Data>pi</Data></Cell></Row>\n",
        "<Row><s:1b/></Row>\n",
        "<Row><Cell xmlns:p=\"\"/></Row>\n",
        "<Row><Cell xmlns:=\"x\"/></Row>\n",
        "<Row><q:Cell/></Row>\n",
        "<Row><xmlns:Cell/></Row>\n",
        "<Row><Cell xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"><Data>x</Data></Cell></Row>\n",
        "<Row><Cell xmlns:w=\"http://www.w3.org/2000/xmlns/\"/></Row>\n",
        "<Row><Cell><Data>cut &amp; ",
        "<Row><Cell a:b:c=\"1\"/></Row>\n",
    };
    for (const std::string& odd : odds) {
        for (const bool early : {true, false})
            ExpectSameAsLines(book(odd, early));
    }
}

// A workbook's lines read in parts, as the program reads a large one after loading its lines: each part
// starts at a byte of the lines, a long line's packed pieces included; the progress is heard on the calling
// thread, and a stop there ends every part.
TEST(XmlSheetLines, ReadsLargeWorkbooksLinesInPartsWithProgressAndAStop)
{
    const std::string cells = "<Cell><Data>" + ToUtf8(W("ячейка")) + " &amp; more</Data></Cell><Cell/>";
    std::string oneLine = Workbook(Rows(30000, cells));
    std::erase(oneLine, '\n');
    for (const std::string& bytes : {Workbook(Rows(30000, cells)), oneLine}) {
        PackedLines lines;
        LineSplitter splitter(lines);
        splitter.Feed(bytes);
        splitter.Finish();
        Table expected;
        const TableReading byLines = ReadXmlSheetLineByLine(expected, lines, false, {});
        const std::thread::id caller = std::this_thread::get_id();
        std::int64_t heard = 0;
        bool elsewhere = false;
        const WorkProgress progress = [&](std::int64_t done, std::int64_t whole) {
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            EXPECT_GE(done, heard);
            EXPECT_LE(done, whole);
            heard = done;
            return true;
        };
        Table table;
        int joined = 0;
        const std::optional<TableReading> reading =
            ReadXmlSheetLinesInParts(table, lines, 4, progress, &joined);
        ASSERT_TRUE(reading.has_value());
        EXPECT_EQ(joined, 3);
        EXPECT_FALSE(reading->stopped);
        EXPECT_EQ(table.cells, expected.cells);
        EXPECT_EQ(table.rowCount, 30000);
        EXPECT_EQ(reading->rows, byLines.rows);
        EXPECT_FALSE(elsewhere);
        EXPECT_GT(heard, static_cast<std::int64_t>(lines.ByteCount() / 2));

        int calls = 0;
        Table stopped;
        const std::optional<TableReading> stop = ReadXmlSheetLinesInParts(
            stopped, lines, 4, [&](std::int64_t, std::int64_t) { return ++calls < 3; });
        ASSERT_TRUE(stop.has_value());
        EXPECT_TRUE(stop->stopped);
        EXPECT_EQ(stopped.rowCount, 0);
        EXPECT_EQ(stopped.columnCount, 0);
    }
    // Several worksheets are left to the line reader, which asks which one to read.
    PackedLines two;
    LineSplitter splitter(two);
    splitter.Feed(Workbook(Rows(3000, cells), "<Worksheet ss:Name=\"T\"><Table/></Worksheet>\n"));
    splitter.Finish();
    Table table;
    EXPECT_FALSE(ReadXmlSheetLinesInParts(table, two, 3).has_value());
    EXPECT_EQ(table.rowCount, 0);
}

// Workbooks broken at random places: whatever the one pass reads, it reads as the line reader does.
TEST(XmlSheetBytes, ReadsBrokenWorkbooksAsTheLineReaderDoesOrNotAtAll)
{
    const std::string base = Workbook(
        "<Column ss:Width=\"30\"/>\n<Row ss:Index=\"2\"><Cell ss:MergeAcross=\"1\"><Data>a&amp;b</Data>"
        "</Cell><Cell><Data xmlns=\"http://www.w3.org/TR/REC-html40\"><B>c</B></Data></Cell></Row>\n"
        "<Row><Cell ss:Index=\"4\"><ss:Data>" +
        ToUtf8(W("ж")) + "</ss:Data></Cell><Cell/></Row>\n<Row/>\n");
    const std::vector<std::string> pieces = {"<",
                                             ">",
                                             "/",
                                             " ",
                                             "\n",
                                             "\r\n",
                                             "\"",
                                             "=",
                                             "&",
                                             "<Row>",
                                             "</Row>",
                                             "<Cell>",
                                             "</Cell>",
                                             "<Data>",
                                             "</Data>",
                                             "<Worksheet>",
                                             "</Table>",
                                             "<Row/>",
                                             "ss:Index=\"3\"",
                                             std::string(1, '\0'),
                                             "<!--",
                                             "-->",
                                             "<![CDATA[",
                                             "]]>",
                                             "<?",
                                             "?>",
                                             "\t",
                                             "'",
                                             "<Column ss:Span=\"2\"/>",
                                             "<Data/>"};
    std::mt19937 random(20261215);
    int accepted = 0;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = base;
        for (int change = 0; change < 3; ++change) {
            const std::size_t at = random() % (bytes.size() + 1);
            if (random() % 2)
                bytes.insert(at, pieces[random() % pieces.size()]);
            else
                bytes.erase(at, 1 + random() % 3);
        }
        accepted += ExpectSameAsLines(bytes) ? 1 : 0;
    }
    // The comparison means something only if many of them were read in one pass.
    EXPECT_GT(accepted, 50);
}

} // namespace
} // namespace tabulari
