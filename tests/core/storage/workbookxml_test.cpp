// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Workbooks read as XML: small workbooks beside what LibreOffice reads from them, and the verdict each
// reading gives, the same from the line reader, the one-pass reader and the reading in parts.
#include <fstream>
#include <sstream>
#include <tuple>

#include <gtest/gtest.h>

#include "core/storage/bytesheet.h"
#include "core/storage/csvtable.h"
#include "core/storage/linebuilders.h"
#include "core/storage/utf16workbook.h"
#include "core/storage/xmlsheet.h"
#include "testing/tabletestutil.h"
#include "testpaths.h"

namespace tabulari {
namespace {

using Cut = TableReading::Cut;

std::string WorkbookFixture(const std::string& name)
{
    std::ifstream in(std::string(TABULARI_FIXTURES_DIR) + "/workbook-xml/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

PackedLines LinesOf(const std::string& bytes)
{
    PackedLines lines;
    LineSplitter splitter(lines);
    splitter.Feed(bytes);
    splitter.Finish();
    return lines;
}

void ExpectSameVerdict(const TableReading& actual, const TableReading& expected, const std::string& what)
{
    EXPECT_EQ(actual.sheets, expected.sheets) << what;
    EXPECT_EQ(actual.sheetFound, expected.sheetFound) << what;
    EXPECT_EQ(actual.replaced, expected.replaced) << what;
    EXPECT_EQ(actual.tooLarge, expected.tooLarge) << what;
    EXPECT_EQ(actual.rows, expected.rows) << what;
    EXPECT_EQ(actual.columns, expected.columns) << what;
    EXPECT_EQ(actual.notWorkbook, expected.notWorkbook) << what;
    EXPECT_EQ(actual.cut, expected.cut) << what;
    EXPECT_EQ(actual.formulas, expected.formulas) << what;
    EXPECT_EQ(actual.merges, expected.merges) << what;
    EXPECT_EQ(actual.numberFormats, expected.numberFormats) << what;
    EXPECT_EQ(actual.styles, expected.styles) << what;
    EXPECT_EQ(actual.unreadTags, expected.unreadTags) << what;
    EXPECT_EQ(actual.firstUnreadTag, expected.firstUnreadTag) << what;
    EXPECT_EQ(actual.unknownEncoding, expected.unknownEncoding) << what;
    EXPECT_EQ(actual.xmlError, expected.xmlError) << what;
    EXPECT_EQ(actual.xmlErrorLine, expected.xmlErrorLine) << what;
    EXPECT_EQ(actual.xmlErrorColumn, expected.xmlErrorColumn) << what;
    EXPECT_EQ(actual.lineBreaks, expected.lineBreaks) << what;
    EXPECT_EQ(actual.overwritten, expected.overwritten) << what;
}

struct Reading {
    Table table;
    TableReading verdict;
};

// The first worksheet read through the file's lines; the one-pass reader, whole and in parts, reads it the
// same wherever it reads it.
Reading ReadEveryWay(const std::string& bytes, const std::string& what)
{
    Reading byLines;
    // A UTF-16 workbook's lines are held in UTF-8, as the program loads them.
    const std::string text = BeginsAsUtf16(bytes) ? Utf16AsUtf8(bytes).value_or(bytes) : bytes;
    byLines.verdict = ReadXmlSheetLineByLine(byLines.table, LinesOf(text), false, {});
    Table inOnePass;
    ShowAllRows(byLines.table);
    if (const std::optional<TableReading> verdict = ReadXmlSheetBytes(inOnePass, bytes)) {
        ShowAllRows(inOnePass);
        ExpectSameCells(inOnePass, byLines.table);
        EXPECT_EQ(inOnePass.columnWidths, byLines.table.columnWidths) << what;
        ExpectSameVerdict(*verdict, byLines.verdict, what + " in one pass");
    }
    for (const int parts : {2, 3}) {
        Table inParts;
        if (const std::optional<TableReading> verdict = ReadXmlSheetBytesInParts(inParts, bytes, parts)) {
            ShowAllRows(inParts);
            ExpectSameCells(inParts, byLines.table);
            ExpectSameVerdict(*verdict, byLines.verdict, what + " in parts");
        }
    }
    return byLines;
}

// The rows as LibreOffice exports them to CSV: no header, and an empty sheet as one empty line.
std::string RowsAsCsv(const Table& table)
{
    const std::string csv = CsvOfTable(table, false);
    const std::string rows = csv.substr(csv.find('\n') + 1);
    return rows.empty() ? "\n" : rows;
}

struct Case {
    const char* name;
    // The rows expected where they are not what LibreOffice exports (its <name>.csv), and why.
    const char* rows = nullptr;
    std::size_t sheets = 1;
    bool notWorkbook = false;
    Cut cut = Cut::None;
    std::size_t formulas = 0;
    std::size_t merges = 0;
    std::size_t numberFormats = 0;
    std::size_t styles = 0;
    std::size_t unreadTags = 0;
    const char* firstUnreadTag = "";
    // Where the file is no well-formed XML: line and column.
    long long xmlErrorLine = 0;
    long long xmlErrorColumn = 0;
};

// Each workbook beside the rows LibreOffice 7.4 exports from it (tests/fixtures/README.md).
TEST(WorkbookXml, ReadsWhatLibreOfficeReads)
{
    const Case cases[] = {
        // Any blank between a name and what follows it, a line end too.
        {.name = "worksheet-tab", .sheets = 2},
        {.name = "row-line-end"},
        {.name = "cell-tab"},
        {.name = "cell-line-end"},
        {.name = "data-line-end"},
        {.name = "attribute-blanks"},
        // What is not an element.
        {.name = "comment-holds-cell"},
        {.name = "instruction"},
        {.name = "cdata"},
        // LibreOffice reads nothing of a workbook with a document type declaration.
        {.name = "doctype", .rows = "a\n"},
        // Elements that close themselves count as their open-and-close forms.
        {.name = "first-row-self-closed"},
        {.name = "cell-self-closed"},
        {.name = "prefixed-self-closed"},
        {.name = "data-self-closed"},
        {.name = "row-span"},
        // A cell's comment is not its text.
        {.name = "cell-comment"},
        // What a table of text does not keep.
        {.name = "formula-merge", .formulas = 1, .merges = 2, .numberFormats = 1},
        {.name = "styles", .styles = 2},
        {.name = "good", .numberFormats = 1},
        // No workbook, or nothing at all.
        {.name = "empty", .sheets = 0},
        {.name = "declaration-only", .rows = "\n", .sheets = 0},
        {.name = "config", .rows = "\n", .sheets = 0, .notWorkbook = true},
        {.name = "worksheet-without-workbook", .rows = "a\n", .notWorkbook = true},
        // Cut short: LibreOffice reads nothing where the file ends inside markup; the cells that are whole
        // are read, and the verdict tells.
        {.name = "cut-in-tag", .rows = "a,b\n", .cut = Cut::InTag},
        {.name = "cut-in-cell", .rows = "a,b\n", .cut = Cut::InCell},
        {.name = "cut-in-end-tag", .rows = "a,b\n25,zz\nc,d\n", .cut = Cut::InTag, .numberFormats = 1},
        {.name = "cut-after-table", .cut = Cut::BeforeEnd, .numberFormats = 1},
        {.name = "cut-before-end", .cut = Cut::BeforeEnd, .numberFormats = 1},
        // Markup that is none: LibreOffice reads nothing of such a file. Nothing after it is read, and the
        // verdict says where it is.
        {.name = "unreadable-markup", .rows = "a\n", .xmlErrorLine = 7, .xmlErrorColumn = 2},
        {.name = "unclosed-comment", .rows = "a\n", .cut = Cut::InTag},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        const Reading read = ReadEveryWay(WorkbookFixture(name + ".xml"), name);
        const std::string rows = c.rows != nullptr ? std::string(c.rows) : WorkbookFixture(name + ".csv");
        EXPECT_EQ(RowsAsCsv(read.table), rows) << name;
        EXPECT_EQ(read.verdict.sheets, c.sheets) << name;
        EXPECT_EQ(read.verdict.notWorkbook, c.notWorkbook) << name;
        EXPECT_EQ(read.verdict.cut, c.cut) << name;
        EXPECT_EQ(read.verdict.formulas, c.formulas) << name;
        EXPECT_EQ(read.verdict.merges, c.merges) << name;
        EXPECT_EQ(read.verdict.numberFormats, c.numberFormats) << name;
        EXPECT_EQ(read.verdict.styles, c.styles) << name;
        EXPECT_EQ(read.verdict.unreadTags, c.unreadTags) << name;
        EXPECT_EQ(read.verdict.firstUnreadTag, c.firstUnreadTag) << name;
        EXPECT_EQ(read.verdict.xmlErrorLine, c.xmlErrorLine) << name;
        EXPECT_EQ(read.verdict.xmlErrorColumn, c.xmlErrorColumn) << name;
        EXPECT_EQ(read.verdict.xmlError.empty(), c.xmlErrorLine == 0) << name;
    }
}

// Workbooks, each aimed at one rule of XML or of the spreadsheet's namespace, beside what LibreOffice 7.4
// exports from them; where it reads another table, the rows XML gives, and why.
TEST(WorkbookXml, ReadsEachRuleOfXmlAsXmlHasIt)
{
    struct Rule {
        const char* name;
        const char* rows = nullptr;
        std::size_t lineBreaks = 0;
        std::size_t overwritten = 0;
        std::size_t replaced = 0;
        std::size_t unreadTags = 0;
        const char* firstUnreadTag = "";
        const char* unknownEncoding = "";
    };
    const Rule rules[] = {
        // "</Data" inside a CDATA section or a comment ends no cell.
        {.name = "cdata-holds-end-tag"},
        {.name = "comment-in-data"},
        // Elements and attributes by the namespace their prefix is bound to.
        {.name = "prefix-other"},
        {.name = "prefix-mixed"},
        {.name = "index-other-prefix"},
        // LibreOffice reads nothing of a workbook with an instruction in a cell, or with a document type
        // declaration; XML drops the one and expands the entities the other declares.
        {.name = "instruction-in-cell", .rows = "ab\n"},
        {.name = "internal-entity", .rows = "ООО Ромашка & Ж\n"},
        {.name = "font-attribute-gt"},
        // LibreOffice keeps line breaks (and drops a lone CR); a table's cell holds none: each is read as a
        // blank and told.
        {.name = "line-breaks", .rows = "a b,c d,e f,g h\n", .lineBreaks = 4},
        // A cell placed by index over another replaces it, as in LibreOffice, and is told.
        {.name = "index-backward", .overwritten = 3},
        // "1e1" is no index: LibreOffice puts the cell in the first column; here it stays in its place, told.
        {.name = "index-not-a-number",
         .rows = "a,b\n",
         .unreadTags = 1,
         .firstUnreadTag = "ss:Index=\"1e1\""},
        // The declared encoding: LibreOffice 7.4 reads windows-1251 and UTF-16 big-endian as declared, and
        // the others as if they were UTF-8 (or not at all).
        {.name = "encoding-windows-1251"},
        {.name = "encoding-koi8-r", .rows = "\"Привет, Ёж\"\n"},
        {.name = "encoding-iso-8859-1", .rows = "caf? na?ve\n", .replaced = 2},
        {.name = "encoding-iso-8859-5", .rows = "Москва\n"},
        {.name = "encoding-cp866", .rows = "Дом №1\n"},
        {.name = "utf16-be"},
        {.name = "utf16-le", .rows = "Юникод ЛЁША\n"},
        // An encoding the reader does not know is told by name; LibreOffice takes it for UTF-8.
        {.name = "encoding-unknown", .rows = "\n", .unknownEncoding = "x-tabulari-unknown"},
    };
    for (const Rule& rule : rules) {
        const std::string name = rule.name;
        const Reading read = ReadEveryWay(WorkbookFixture(name + ".xml"), name);
        const std::string rows =
            rule.rows != nullptr ? std::string(rule.rows) : WorkbookFixture(name + ".csv");
        EXPECT_EQ(RowsAsCsv(read.table), rows) << name;
        EXPECT_EQ(read.verdict.lineBreaks, rule.lineBreaks) << name;
        EXPECT_EQ(read.verdict.overwritten, rule.overwritten) << name;
        EXPECT_EQ(read.verdict.replaced, rule.replaced) << name;
        EXPECT_EQ(read.verdict.unreadTags, rule.unreadTags) << name;
        EXPECT_EQ(read.verdict.firstUnreadTag, rule.firstUnreadTag) << name;
        EXPECT_EQ(read.verdict.unknownEncoding, rule.unknownEncoding) << name;
        EXPECT_TRUE(read.verdict.xmlError.empty()) << name << ": " << read.verdict.xmlError;
        EXPECT_FALSE(read.verdict.notWorkbook) << name;
        EXPECT_EQ(read.verdict.cut, Cut::None) << name;
        // What a write would change is asked about before it.
        const bool changed = rule.lineBreaks + rule.overwritten + rule.replaced + rule.unreadTags > 0 ||
                             *rule.unknownEncoding != '\0';
        EXPECT_EQ(read.verdict.Lossy(), changed) << name;
    }
}

// Column widths as LibreOffice gives them (its flat document's column styles): a Column without ss:Index
// follows the one before, and ss:Span gives as many more columns the same width.
TEST(WorkbookXml, ColumnsMoveAndSpanAsLibreOfficeReadsThem)
{
    const std::pair<const char*, TextList> cases[] = {
        {"columns", {"48", "30", "64", "64", "64", "10", "48", "48", "20", "20", "40"}},
        {"column-span", {"48", "48", "48", "10"}},
    };
    for (const auto& [name, widths] : cases) {
        const Reading read = ReadEveryWay(WorkbookFixture(std::string(name) + ".xml"), name);
        EXPECT_EQ(read.table.columnWidths, widths) << name;
    }
}

// A workbook the program writes reads with every field of the verdict clear, and so does a missing file.
TEST(WorkbookXml, TheProgramsOwnWorkbookReadsWhole)
{
    const Table table = MakeTable({"a", "b"}, {{"1 < 2", "R&D"}, {"", "x"}}, {"30", "40"});
    std::string bytes;
    for (const Text& line : XmlSheetLines(table, "S").Unpacked())
        bytes += line + "\r\n";
    const Reading read = ReadEveryWay(bytes, "own");
    ExpectSameCells(read.table, table);
    TableReading whole;
    whole.sheets = 1;
    whole.sheetFound = true;
    whole.rows = 2;
    whole.columns = 2;
    ExpectSameVerdict(read.verdict, whole, "own");
    EXPECT_FALSE(read.verdict.Lossy());
    EXPECT_FALSE(ReadEveryWay("", "empty").verdict.Lossy());
}

// A head -c of a good workbook, cut at every byte: what is whole is read, what is cut is never taken as a
// cell, and the verdict says where the file ends.
TEST(WorkbookXml, AWorkbookCutAnywhereSaysWhere)
{
    const std::string good = WorkbookFixture("good.xml");
    const Reading whole = ReadEveryWay(good, "good");
    const std::size_t tableEnd = good.find("</Table>");
    // Up to the last ">": without it the file ends inside "</Workbook".
    for (std::size_t size = good.find("<Table>"); size <= good.rfind('>'); ++size) {
        const std::string cut = good.substr(0, size);
        const Reading read = ReadEveryWay(cut, cut);
        EXPECT_NE(read.verdict.cut, Cut::None) << cut;
        EXPECT_FALSE(read.verdict.ReadWhole()) << cut;
        // Every cell read is the good file's cell, or empty where it was not reached; none is a part of one.
        for (int c = 0; c < read.table.columnCount; ++c) {
            for (int r = 0; r < read.table.rowCount; ++r) {
                const Text& cell = read.table.cells[c][r];
                EXPECT_TRUE(cell.empty() || cell == whole.table.cells[c][r]) << cut;
            }
        }
        if (size > tableEnd) {
            EXPECT_EQ(read.table.cells, whole.table.cells) << cut;
        }
        // Inside a cell's text till its closing tag's name is whole.
        const std::size_t data = cut.rfind("<Data");
        const std::size_t dataEnd = cut.rfind("</Data");
        const bool inCell = data != std::string::npos && cut.find('>', data) != std::string::npos &&
                            (dataEnd == std::string::npos || dataEnd < data);
        const bool inMarkup = cut.find('>', cut.rfind('<')) == std::string::npos;
        EXPECT_EQ(read.verdict.cut, inCell ? Cut::InCell : inMarkup ? Cut::InTag : Cut::BeforeEnd) << cut;
    }
    // A Workbook that closes itself has its end.
    EXPECT_EQ(ReadEveryWay("<Workbook/>", "closed").verdict.cut, Cut::None);
}

// Markup that is none is where the XML ends: the rows before it are read, nothing after, and the verdict
// says where it stands (a hand-made reader once passed such markup and read on; XML does not).
TEST(WorkbookXml, StopsAtMarkupThatIsNone)
{
    const std::string row = "<Row><Cell><Data>a</Data></Cell></Row>\n";
    // Each with the line and column (from 1) of the first character that is no XML, as the parser tells it.
    const std::tuple<std::string, long long, long long> cases[] = {
        {"< Row>", 3, 2},
        {"<>", 3, 2},
        {"<1x>", 3, 2},
        {"</ Row>", 3, 3},
        {"<\n", 3, 2},
        {"<!x>", 3, 3},
        {"a < b", 3, 4},
        {"<Row ss:Index=\"2\"<Cell>", 3, 18},
        {"<Row a=\"1\nss:Index=\"2\">", 4, 11},
        {"<Row></Cell>", 3, 8},
    };
    for (const auto& [markup, line, column] : cases) {
        const std::string bytes = "<Workbook><Worksheet><Table>\n" + row + markup + "\n" + row +
                                  "</Table></Worksheet></Workbook>\n";
        const Reading read = ReadEveryWay(bytes, markup);
        EXPECT_FALSE(read.verdict.xmlError.empty()) << markup;
        EXPECT_EQ(read.verdict.xmlErrorLine, line) << markup;
        EXPECT_EQ(read.verdict.xmlErrorColumn, column) << markup;
        EXPECT_EQ(read.table.rowCount, 1) << markup;
        EXPECT_EQ(read.verdict.cut, Cut::None) << markup;
        EXPECT_FALSE(read.verdict.ReadWhole()) << markup;
    }
    // A "<" that the file ends with, its last line end after it or not, is where the file is cut.
    for (const char* end : {"<", "<\n", "<\r\n", "<!", "<!\r", "<!-"}) {
        const Reading read = ReadEveryWay(
            "<Workbook><Worksheet><Table></Table></Worksheet></Workbook>" + std::string(end), end);
        EXPECT_EQ(read.verdict.cut, Cut::InTag) << end;
        EXPECT_TRUE(read.verdict.xmlError.empty()) << end;
    }
}

// Nothing is loaded from outside the file: an entity declared outside it is told and left out; entities
// that grow without bound stop the reading, which says so.
TEST(WorkbookXml, LoadsNothingFromOutsideAndNoEntityBomb)
{
    const std::string sheet =
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet><Table>"
        "<Row><Cell><Data>";
    const std::string end = "</Data></Cell></Row></Table></Worksheet></Workbook>";
    const Reading outside = ReadEveryWay("<!DOCTYPE Workbook [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>" +
                                             sheet + "a&x;b" + end,
                                         "outside");
    EXPECT_EQ(outside.table.cells, (std::vector<TextList>{{"ab"}}));
    EXPECT_EQ(outside.verdict.unreadTags, 1u);
    EXPECT_EQ(outside.verdict.firstUnreadTag, "&x;");
    std::string bomb = "<!DOCTYPE Workbook [<!ENTITY l0 \"lol\">";
    for (int level = 1; level < 10; ++level) {
        bomb += "<!ENTITY l" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            bomb += "&l" + std::to_string(level - 1) + ";";
        bomb += "\">";
    }
    const Reading laughs = ReadEveryWay(bomb + "]>" + sheet + "&l9;" + end, "laughs");
    EXPECT_EQ(laughs.table.rowCount, 0);
    EXPECT_FALSE(laughs.verdict.xmlError.empty());
    EXPECT_FALSE(laughs.verdict.ReadWhole());
}

// An ss:Index that is no positive whole number ("1e1" is not 11) is read as if it were not there, and told;
// the first is shown, at most 40 bytes of it, and all are counted.
TEST(WorkbookXml, TellsIndexesThatAreNoNumbers)
{
    const std::string bytes =
        "<Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet><Table>"
        "<Row><Cell><Data>a</Data></Cell><Cell ss:Index=\"1e1\"><Data>b</Data></Cell></Row>"
        "<Row ss:Index=\" 3\"><Cell ss:Index=\"0\"><Data>c</Data></Cell>"
        "<Cell ss:Index=\"+4\"><Data>d</Data></Cell><Cell ss:Index=\"4\"><Data>e</Data></Cell></Row>"
        "<Row><Cell ss:Index=\"1234567890123456789012345678901234567890x\"/></Row>"
        "</Table></Worksheet></Workbook>";
    const Reading read = ReadEveryWay(bytes, "indexes");
    ExpectSameCells(read.table, MakeTable(TextList(4), {{"a", "b", "", ""}, {"c", "d", "", "e"}}));
    EXPECT_EQ(read.verdict.unreadTags, 5u);
    EXPECT_EQ(read.verdict.firstUnreadTag, "ss:Index=\"1e1\"");
    EXPECT_FALSE(read.verdict.ReadWhole());
}

// A sheet refused as too large stays refused whatever follows the cell that was too far: cells that fit
// after it do not bring back the part of the sheet before it.
TEST(WorkbookXml, ACellTooFarAwayRefusesTheSheetWhateverFollows)
{
    const std::string near = "<Row ss:Index=\"1\"><Cell><Data>near</Data></Cell></Row>\n";
    const std::string cases[] = {
        "<Row ss:Index=\"2000000000\"><Cell><Data>far</Data></Cell></Row>\n" + near,
        "<Row><Cell ss:Index=\"2000000000\"><Data>far</Data></Cell></Row>\n" + near,
        "<Row><Cell ss:Index=\"5000\"><Data>wide</Data></Cell></Row>\n<Row ss:Index=\"20000\"><Cell><Data>"
        "far</Data></Cell></Row>\n" +
            near,
    };
    for (const std::string& table : cases) {
        const std::string bytes =
            "<Workbook><Worksheet><Table>\n" + table + "</Table></Worksheet></Workbook>\n";
        const Reading read = ReadEveryWay(bytes, table);
        EXPECT_TRUE(read.verdict.tooLarge) << table;
        EXPECT_EQ(read.table.columnCount, 0) << table;
        EXPECT_EQ(read.table.rowCount, 0) << table;
        Table viaProgram;
        EXPECT_TRUE(ReadXmlSheet(viaProgram, LinesOf(bytes), false, {}).tooLarge) << table;
        EXPECT_EQ(viaProgram.rowCount, 0) << table;
    }
}

} // namespace
} // namespace tabulari
