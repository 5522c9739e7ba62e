// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/tablefile.h"

#include <random>

#include <gtest/gtest.h>

#include "core/text/tagline.h"
#include "testing/cyrillic.h"
#include "testing/tabletestutil.h"

namespace tabulari {
namespace {

// Checks writing a table as the lines of its main file and reading such lines back, in the three
// storage methods. The lines come from TableFileLines or are put together by hand, go through
// ReadTableLines, and the cells are compared; a MemoryFolder serves the column files that method 1
// keeps beside the main file. This fixed time makes the generated file names predictable. Later
// tests hold one way of reading to another: record cells to GetAttr, and reading row by row to
// reading the whole file. The last ones check the progress reports.
const LocalDateTime kMorning{2024, 3, 7, 9, 5, 31, 0};

// No file names are given, so a write has to generate them, and the empty second phone shows how
// an empty cell is stored.
Table CityTable()
{
    return MakeTable({W("Город"), W("Телефон")}, {{W("Тула"), "123-45-67"}, {W("Омск"), ""}}, {"200", "120"});
}

TEST(FileTimeStamp, FormatsTheLocalTime)
{
    EXPECT_EQ(FileTimeStamp(kMorning), "2024 03 07 - 09 05 31");
    // The last field, 999 here, leaves no trace in the stamp and does not round the seconds up.
    EXPECT_EQ(FileTimeStamp({1999, 12, 31, 23, 59, 0, 999}), "1999 12 31 - 23 59 00");
}

TEST(ColumnFieldName, PadsToThreeDigits)
{
    EXPECT_EQ(ColumnFieldName(0), W("поле000"));
    EXPECT_EQ(ColumnFieldName(7), W("поле007"));
    EXPECT_EQ(ColumnFieldName(999), W("поле999"));
    // Three digits are the least width, not a limit: 1000 takes four, so no two columns share a
    // field name.
    EXPECT_EQ(ColumnFieldName(1000), W("поле1000"));
}

TEST(TableFileLines, WritesTheTwoColumnExampleByteForByte)
{
    Table table = CityTable();
    const TextList lines =
        TableFileLines(table, StorageMethod::TagLines, FileTimeStamp(kMorning), "").Unpacked();
    // A generated file name is the stamp with the column's number right behind it: second 31 and
    // column 0 give "310.txt", column 1 gives "311.txt".
    const Text expected =
        W("<Поле название=\"Город\" файл=\"2024 03 07 - 09 05 310.txt\" ширина=\"200\">\r\n"
          "<Поле название=\"Телефон\" файл=\"2024 03 07 - 09 05 311.txt\" ширина=\"120\">\r\n"
          "<Запись поле000=\"Тула\" поле001=\"123-45-67\">\r\n"
          "<Запись поле000=\"Омск\" поле001=\"\">\r\n");
    EXPECT_EQ(JoinLines(lines), expected);
    // The new file names stay in the table.
    EXPECT_EQ(table.columnFiles, (TextList{"2024 03 07 - 09 05 310.txt", "2024 03 07 - 09 05 311.txt"}));

    // Method 1: the same header lines; the cells go to the column files.
    Table columns = CityTable();
    // This fresh copy is written with the same stamp, so its generated names equal those in the
    // first two lines above.
    EXPECT_EQ(TableFileLines(columns, StorageMethod::ColumnFiles, FileTimeStamp(kMorning), "").Unpacked(),
              TextList(lines.begin(), lines.begin() + 2));
    // The empty phone still takes a line of its own. The row count is read back from the column
    // files, so a dropped empty line could lose a row.
    EXPECT_EQ(JoinLines(columns.cells[1]), "123-45-67\r\n\r\n");
}

TEST(TableFileLines, KeepsGivenFileNamesAndNamesOnlyEmptyOnes)
{
    Table table = MakeTable({"a", "b", "c"}, {}, {}, {"keep.txt", "", "sub\\c.txt"});
    TableFileLines(table, MethodOf("x"), FileTimeStamp(kMorning), "");
    // The name made for "b" ends in 1, its place among the columns, although it is the first name
    // generated here.
    EXPECT_EQ(table.columnFiles, (TextList{"keep.txt", "2024 03 07 - 09 05 311.txt", "sub\\c.txt"}));
    // Method 3 stores no file names and leaves them alone.
    Table sheet = MakeTable({"a"}, {});
    TableFileLines(sheet, StorageMethod::Workbook, FileTimeStamp(kMorning), "");
    EXPECT_EQ(sheet.columnFiles, TextList{""});
}

TEST(TableFileLines, RewritingOverOldLinesGivesTheSameLines)
{
    // WriteTable rebuilds tableLines over their old content: longer, shorter, or one huge line.
    Table wide = MakeTable({W("Город"), "b", "c"}, {{W("Тула"), "x\"y", "R&D <1>"}, {"", "", W("Омск")}},
                           {"200", "50", "75"}, {"a.txt", "b.txt", "c.txt"});
    const TextList olds[] = {{}, TextList(40, "a long old line that the new one reuses"), {Text(10000, 'w')}};
    for (const StorageMethod method : kEveryMethod) {
        // The columns already have file names, so no write has one to generate and the results can
        // be compared although the stamp is empty.
        const TextList fresh = TableFileLines(wide, method, "", "sheet").Unpacked();
        for (const TextList& old : olds) {
            PackedLines lines = old;
            RewriteTableFileLines(lines, wide, method, "", "sheet");
            EXPECT_EQ(lines.Unpacked(), fresh)
                << "method " << MethodText(method) << ", " << old.size() << " old lines";
        }
    }
}

// Reads `table` back after writing it in `method`, method 1 column files served from memory.
Table RoundTrip(Table table, StorageMethod method)
{
    // The lines must be made before the folder is filled: writing gives unnamed columns their file
    // names in this copy of the table, and the reader asks the loader for the names it finds in
    // the header lines.
    const PackedLines lines = TableFileLines(table, method, "stamp", "sheet");
    MemoryFolder folder;
    folder.Store(table);
    Table read;
    // A leftover row flag, since a reading that does not append has to replace whatever the table
    // held.
    read.shown = {false};
    ReadTableLines(read, lines, method, false, folder.Loader(), {});
    return read;
}

// One table to write and read back; `what` names it in the trace of a failure.
struct RoundTripCase {
    const char* what;
    Table table;
};

std::vector<RoundTripCase> RoundTripCases()
{
    return {
        {"the example", CityTable()},
        {"empty cells and rows", MakeTable({"a", "b", "c"}, {{"", "", ""}, {"x", "", ""}, {"", "", "z"}})},
        {"one column of many rows", MakeTable({"n"}, std::vector<TextList>(300, TextList{W("Ёлка ёж")}))},
        {"markup-like texts", MakeTable({"<a>", "b=c"}, {{"<b>&amp;</b>", "x > y"}, {"'q'", "a=b c=d"}})},
        {"double quotes",
         MakeTable({"say \"hi\"", "q"}, {{"\"", "a\"b'c"}, {"\"&amp;\"", "it's \"x\" &apos;"}},
                   {"1\"0", "2'0"}, {"f\"1.txt", "f2.txt"})},
        {"every byte but line ends", MakeTable({"all"}, {{[] {
                                                   Text all;
                                                   // Bytes 1 to 255 without the two line ends make a
                                                   // cell of 253 bytes, with both quotes, the ampersand
                                                   // and the angle brackets among them. A line end
                                                   // would split the cell over two lines of the file,
                                                   // so it cannot be read back.
                                                   for (int b = 1; b < 256; ++b)
                                                       if (b != '\r' && b != '\n')
                                                           all += static_cast<char>(b);
                                                   return all;
                                               }()}})},
    };
}

TEST(TableFiles, MethodsOneAndTwoReadBackWhatTheyWrote)
{
    // Method 1 takes names and widths from the header lines and cells from the column files;
    // method 2 finds them all in the main file. The same expectations therefore cover two
    // different paths.
    for (const StorageMethod method : {StorageMethod::ColumnFiles, StorageMethod::TagLines}) {
        for (const RoundTripCase& test : RoundTripCases()) {
            SCOPED_TRACE(std::string(test.what) + ", method " + MethodText(method));
            const Table read = RoundTrip(test.table, method);
            ExpectSameCells(read, test.table);
            EXPECT_EQ(read.columnNames, test.table.columnNames);
            EXPECT_EQ(read.columnWidths, test.table.columnWidths);
        }
    }
}

TEST(TableFiles, AValueWithADoubleQuoteIsWrittenBetweenApostrophes)
{
    // GetAttr reads it as it stands; only a value that also needs escaping is escaped.
    EXPECT_EQ(HeaderLine("a\"b", "f", "1"), W("<Поле название='a\"b' файл=\"f\" ширина=\"1\">"));
    EXPECT_EQ(GetAttr(HeaderLine("a\"b", "f", "1"), W("Поле"), W("название")), "a\"b");
    // With both quote characters in the value, apostrophes still enclose it, so only the inner
    // apostrophe has to become an entity; the double quote stays as it is.
    EXPECT_EQ(HeaderLine("a\"b'c", "f", "1"), W("<Поле название='a\"b&apos;c' файл=\"f\" ширина=\"1\">"));
    // Between apostrophes the reader decodes entities, so a literal "&amp;" must be written as
    // "&amp;amp;" to come back unchanged. Between double quotes nothing is decoded, which is why
    // the same text is left alone in the next check.
    EXPECT_EQ(HeaderLine("\"&amp;", "", ""), W("<Поле название='\"&amp;amp;' файл=\"\" ширина=\"\">"));
    // Texts without a double quote stay exactly as they are, apostrophes and entities too.
    EXPECT_EQ(HeaderLine("it's &amp;", "f", "1"),
              W("<Поле название=\"it's &amp;\" файл=\"f\" ширина=\"1\">"));
    // The attribute after a quoted value still reads right.
    const Table table = MakeTable({"a", "b"}, {{"x\"y", "z"}});
    // The kind of quote is chosen for each value by itself: the first goes between apostrophes,
    // the second keeps double quotes.
    EXPECT_EQ(RecordLine(table, 0), W("<Запись поле000='x\"y' поле001=\"z\">"));
}

TEST(ReadTableLines, AnEmptyMainFileIsAnEmptyTableInEveryMethod)
{
    for (const char* method : {"1", "2", "3", ""}) {
        // The table is filled first, to show that a reading without appending drops the old
        // columns and rows even when there is nothing to read.
        Table table = CityTable();
        ReadTableLines(table, {}, MethodOf(method), false, MemoryFolder().Loader(), {});
        EXPECT_EQ(table.columnCount, 0) << method;
        EXPECT_EQ(table.rowCount, 0) << method;
        EXPECT_TRUE(table.cells.empty() && table.shown.empty() && table.columnNames.empty()) << method;
    }
}

TEST(ReadTableLines, MethodOneTakesColumnFilesByTheHeaderNames)
{
    MemoryFolder folder;
    folder.files["a.txt"] = {"1", "2", "3"};
    folder.files["b.txt"] = {"x"};
    const TextList lines = {HeaderLine("A", "a.txt", "50"), "", HeaderLine("B", "b.txt", "60")};
    Table table;
    ReadTableLines(table, lines, StorageMethod::ColumnFiles, false, folder.Loader(), {});
    // The blank header line is a column with no name, file or width, and empty cells.
    EXPECT_EQ(table.columnNames, (TextList{"A", "", "B"}));
    EXPECT_EQ(table.columnFiles, (TextList{"a.txt", "", "b.txt"}));
    EXPECT_EQ(table.columnWidths, (TextList{"50", "", "60"}));
    // The longest column file gives the row count; shorter ones read empty cells.
    ExpectSameCells(table, MakeTable({"", "", ""}, {{"1", "", "x"}, {"2", "", ""}, {"3", "", ""}}));
    // The nameless column is not asked for at all: an empty file name means empty cells without a
    // call to the loader.
    EXPECT_EQ(folder.asked, (TextList{"a.txt", "b.txt"}));
}

TEST(ReadTableLines, ColumnFilesOutsideTheProgramFolderAreNeverAsked)
{
    MemoryFolder folder;
    for (const Text name : {"../secret.txt", "/etc/passwd", "C:\\x.txt", "\\x.txt", "sub/../../x.txt", "c:x"})
        folder.files[name] = {"stolen"};
    // This name climbs only back to where it started, so it is the one that may be loaded.
    folder.files["sub/../in.txt"] = {"home"};
    TextList lines;
    for (const auto& [name, cells] : folder.files)
        lines.push_back(HeaderLine("c", name, "1"));
    Table table;
    ReadTableLines(table, lines, StorageMethod::ColumnFiles, false, folder.Loader(), {});
    // The header lines are made from the folder's own list, so the refused names reach the reader
    // too, and each would have found its file. The loader's record shows that they were stopped
    // before the call, not merely missing.
    EXPECT_EQ(folder.asked, TextList{"sub/../in.txt"});
    EXPECT_EQ(table.rowCount, 1);
}

TEST(ColumnFileStaysHome, RefusesAbsoluteNamesAndClimbingOut)
{
    // A ".." counts only as a whole step of the path, and only if it climbs above the start:
    // "a/../b.txt" goes one down and one up again, while in "..a.txt" the dots are part of the
    // name.
    for (const Text name : {"a.txt", "sub\\a.txt", "sub/./a.txt", "a/../b.txt", "..a.txt", "a..txt", ""})
        EXPECT_TRUE(ColumnFileStaysHome(name)) << name;
    // Either slash separates steps, and a drive letter is refused even with no slash behind it, as
    // in "d:a.txt". "a/../../b.txt" goes one down and two up, ending above the start.
    for (const Text name : {"..", "../a.txt", "..\\a.txt", "a/../../b.txt", "/a.txt", "\\a.txt", "C:\\a.txt",
                            "d:a.txt", "./../a"})
        EXPECT_FALSE(ColumnFileStaysHome(name)) << name;
}

TEST(ReadTableLines, MethodTwoRowsStartAtTheFirstRecordLine)
{
    // The record tag is matched by exact letter case, so the second line still counts as a header
    // and gives a nameless column. From the first real record on, each line is a row whatever it
    // holds: the blank line and the late header line become empty rows, four rows in all.
    const TextList lines = {
        HeaderLine("A", "", ""),
        W("<запись поле000=\"lower-case tag: still a header line\">"),
        W("<Запись ПОЛЕ001=\"b\" поле000=\"a\" поле000=\"second a\">"),
        "",
        HeaderLine("header after records", "", ""),
        W("<Запись поле001=\"b\" поле002=\"beyond the columns\" поле000=\"a\">"),
    };
    Table table;
    ReadTableLines(table, lines, StorageMethod::TagLines, false, {}, {});
    EXPECT_EQ(table.columnNames, (TextList{"A", ""}));
    // Field names, unlike the tag, match in either letter case and in any order. Of two equal
    // fields the first wins, so "second a" is lost, and поле002 has no column to go to.
    ExpectSameCells(table, MakeTable({"", ""}, {{"a", "b"}, {"", ""}, {"", ""}, {"a", "b"}}));
}

TEST(ReadTableLines, ANameHoldingTheRecordTagEndsTheHeader)
{
    // The header ends at the first line with the record tag anywhere in it, even inside a quoted
    // name, so the second line becomes a row: one column and two rows. That is why StoredTextFault
    // refuses such a text for a table header.
    const TextList lines = {HeaderLine("A", "", ""), HeaderLine(W("x<Запись"), "", ""),
                            W("<Запись поле000=\"r\">")};
    Table table;
    ReadTableLines(table, lines, StorageMethod::TagLines, false, {}, {});
    EXPECT_EQ(table.columnCount, 1);
    EXPECT_EQ(table.rowCount, 2);
}

TEST(ReadTableLines, WithoutColumnsMethodTwoCountsRecordsAndMethodOneHasNoRows)
{
    // With no header line the records have no cells to fill; only the row count and the shown
    // flags tell that they were there.
    const TextList records = {W("<Запись>"), W("<Запись>"), W("<Запись>")};
    Table table;
    ReadTableLines(table, records, StorageMethod::TagLines, false, {}, {});
    EXPECT_EQ(table.rowCount, 3);
    EXPECT_EQ(table.shown.size(), 3u);
    Table none;
    // Written in method 1, a table without columns has neither header lines nor column files, so
    // nothing is left to carry its three rows.
    ReadTableLines(none, TableFileLines(table, StorageMethod::ColumnFiles, "", ""),
                   StorageMethod::ColumnFiles, false, {}, {});
    EXPECT_EQ(none.rowCount, 0);
}

TEST(ReadTableLines, ColumnsBeyondAThousandUseLongerNames)
{
    // Column numbers run from 0 to 1001, so the last two columns need four digits. Each gets its
    // own value in its own row, which would expose a mix-up of поле1000 and поле1001 with each
    // other or with поле100.
    TextList names(1002, "c");
    std::vector<TextList> rows(2, TextList(1002));
    rows[0][1000] = "x";
    rows[1][1001] = "y";
    const Table table = MakeTable(names, rows);
    EXPECT_NE(RecordLine(table, 0).find(W("поле1000=\"x\"")), Text::npos);
    ExpectSameCells(RoundTrip(table, StorageMethod::TagLines), table);
}

TEST(ReadTableLines, AnyOtherMethodTextIsMethodOne)
{
    for (const char* method : {"", "0", "4", "1 ", "two"}) {
        const Table table = CityTable();
        const Table read = RoundTrip(table, MethodOf(method));
        ExpectSameCells(read, table);
    }
}

TEST(ReadTableLines, AppendModePutsRowsAfterTheTableByPosition)
{
    Table table = CityTable();
    table.shown = {false, true};
    MemoryFolder folder;
    folder.files["only.txt"] = {W("Тверь"), W("Псков")};
    // One header line for a table of two columns: the second column gets empty cells.
    ReadTableLines(table, TextList{HeaderLine("other name", "only.txt", "9")}, StorageMethod::ColumnFiles,
                   true, folder.Loader(), {});
    // The header line's own name and width are dropped when appending; its first column simply
    // goes under the table's first.
    EXPECT_EQ(table.columnNames, (TextList{W("Город"), W("Телефон")}));
    EXPECT_EQ(table.columnWidths, (TextList{"200", "120"}));
    ExpectSameCells(
        table, MakeTable({"", ""}, {{W("Тула"), "123-45-67"}, {W("Омск"), ""}, {W("Тверь")}, {W("Псков")}}));

    // Method 2: records with more columns than the table give only the table's columns.
    Table two = CityTable();
    // One header line is given, yet поле001 is read: when appending, the table's own two columns
    // decide which fields are taken, not the file's header.
    ReadTableLines(two,
                   TextList{HeaderLine("x", "", ""), W("<Запись поле000=\"1\" поле001=\"2\" поле002=\"3\">")},
                   StorageMethod::TagLines, true, {}, {});
    EXPECT_EQ(two.columnCount, 2);
    ExpectSameCells(two, MakeTable({"", ""}, {{W("Тула"), "123-45-67"}, {W("Омск"), ""}, {"1", "2"}}));
}

// Random tag lines: the record reader walks each line once, and must give exactly what GetAttr gives.
TEST(ReadTableLines, RecordCellsAreWhatGetAttrReads)
{
    // A fixed seed gives the same lines on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // Lone quotes, brackets and equals signs leave values unclosed and run attributes together,
    // while поле0001 is one digit longer than the names looked for. Joined at random, they reach
    // odd forms that no writer here would produce.
    const std::vector<Text> pieces = {W(" поле000="),
                                      W(" ПОЛЕ001="),
                                      W(" поле002="),
                                      W("поле0001="),
                                      " x=",
                                      "=",
                                      "\"",
                                      "'",
                                      " ",
                                      ">",
                                      "/>",
                                      "a",
                                      W("б"),
                                      W("<Запись"),
                                      W("<запись "),
                                      "<"};
    for (int i = 0; i < 20000; ++i) {
        // The line opens with the record tag so that, after three header lines, it is certain to
        // be row 0; without it the line would be one more header.
        Text line = W("<Запись ");
        const int count = static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k)
            line += pieces[random() % pieces.size()];
        Table table;
        ReadTableLines(
            table, TextList{HeaderLine("a", "", ""), HeaderLine("b", "", ""), HeaderLine("c", "", ""), line},
            StorageMethod::TagLines, false, {}, {});
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(table.cells[c][0], GetAttr(line, W("Запись"), ColumnFieldName(c)))
                << line << " column " << c;
    }
}

// The table TagLineRows gives, put together: its columns, then each row as it came.
Table ReadRowByRow(const TextList& lines)
{
    Table read;
    bool columnsGiven = false;
    // The first callback must come once, before the rows, with a table that has columns but no
    // rows; the second then comes for each row. The flag checks both the order and the single
    // call.
    TagLineRows reader({[&](const Table& table) {
                            EXPECT_FALSE(columnsGiven);
                            EXPECT_EQ(table.rowCount, 0);
                            columnsGiven = true;
                            read = table;
                        },
                        [&](const Table& table, int row) {
                            EXPECT_TRUE(columnsGiven);
                            // The rows are counted in `read` itself; `row` only tells where the
                            // cells stand in the table handed over.
                            GrowRows(read, read.rowCount + 1);
                            for (int c = 0; c < read.columnCount; ++c)
                                read.cells[c][read.rowCount - 1] = table.cells[c][row];
                        }});
    for (const Text& line : lines)
        reader.Line(line);
    // Only the end of the file settles the columns when no record came, so without this call a
    // file of header lines, or an empty one, would never give them.
    reader.Finish();
    EXPECT_TRUE(columnsGiven);
    // GrowRows leaves the shown flag of a new row at 0, so the flags are set once the last row is
    // in.
    ShowAllRows(read);
    return read;
}

// Read line by line, a method 2 file gives the table that reading it whole gives; the cells of a row
// never carry over into the next.
TEST(TagLineRows, GiveWhatReadingTheWholeFileGives)
{
    // In the fourth file the last record has only поле001, right after a row that filled both
    // columns: an "a" left over from that row would show up in column 0.
    const std::vector<TextList> files = {
        {},
        {HeaderLine("A", "a.txt", "10"), HeaderLine(W("Б"), "", "")},
        {W("<Запись>"), W("<Запись>")},
        {HeaderLine("A", "", ""), W("<запись поле000=\"header\">"),
         W("<Запись ПОЛЕ001=\"b\" поле000=\"a\" поле000=\"second a\">"), "", HeaderLine("late", "", ""),
         W("<Запись поле001=\"b\" поле002=\"beyond\" поле000=\"a\">"), W("<Запись поле001=\"only b\">")},
        {HeaderLine("A", "", ""), HeaderLine(W("x<Запись"), "", ""), W("<Запись поле000=\"r\">")},
        {HeaderLine("q", "", ""), W("<Запись поле000='say \"&amp;&apos;\"'>"), W("<Запись поле000='\"a'>"),
         W("<Запись поле000=\"&amp;\">")},
    };
    for (const TextList& lines : files) {
        Table whole;
        ReadTableLines(whole, lines, StorageMethod::TagLines, false, {}, {});
        const Table rows = ReadRowByRow(lines);
        EXPECT_EQ(rows.columnNames, whole.columnNames);
        EXPECT_EQ(rows.columnFiles, whole.columnFiles);
        EXPECT_EQ(rows.columnWidths, whole.columnWidths);
        EXPECT_EQ(rows.rowCount, whole.rowCount);
        ExpectSameCells(rows, whole);

        Table fromPacked;
        // The same rows from packed lines, handed over without a Line or Finish call here. The new
        // row is grown first, so back() is its cell in each column.
        GiveTagLineRows(PackedLines(lines), {[&](const Table& table) { fromPacked = table; },
                                             [&](const Table& table, int row) {
                                                 GrowRows(fromPacked, fromPacked.rowCount + 1);
                                                 for (int c = 0; c < table.columnCount; ++c)
                                                     fromPacked.cells[c].back() = table.cells[c][row];
                                             }});
        ShowAllRows(fromPacked);
        ExpectSameCells(fromPacked, whole);
    }
}

// A reading told to stop says so, and one left to run reads the whole table, in every method.
TEST(ReadTableLines, ReportsAsItReadsAndStopsWhenTold)
{
    std::vector<TextList> rows;
    // Three full steps of rows leave room for a second report before the reading is over.
    for (int r = 0; r < 3 * kRowsPerReport; ++r)
        rows.push_back({std::to_string(r), "x"});
    Table table = MakeTable({"n", "v"}, rows, {"40", "50"}, {"n.txt", "v.txt"});
    for (const StorageMethod method : kEveryMethod) {
        SCOPED_TRACE(MethodText(method));
        const PackedLines lines = TableFileLines(table, method, "stamp", "sheet");
        MemoryFolder folder;
        folder.Store(table);
        int reports = 0;
        Table read;
        // The callback returns true for the first report and false for the second. Exactly two
        // reports must be heard, as one more would mean that the reading went on after being told
        // to stop.
        const TableReading stopped = ReadTableLines(read, lines, method, false, folder.Loader(), {},
                                                    [&](std::int64_t done, std::int64_t whole) {
                                                        EXPECT_LE(done, whole);
                                                        return ++reports < 2;
                                                    });
        EXPECT_TRUE(stopped.stopped);
        EXPECT_FALSE(stopped.ReadWhole());
        EXPECT_EQ(reports, 2);

        // The table is used again as the stopped reading left it: a new reading replaces that
        // content, so it needs no clearing in between.
        const TableReading whole = ReadTableLines(read, lines, method, false, folder.Loader(), {},
                                                  [](std::int64_t, std::int64_t) { return true; });
        EXPECT_TRUE(whole.ReadWhole());
        ExpectSameCells(read, table);
    }
}

// A write tells how many rows it has written, and writes the same lines as one that tells nothing.
TEST(RewriteTableFileLines, ReportsTheRowsWrittenOfAFileOfRecords)
{
    std::vector<TextList> rows;
    // The 5 rows past the second full step get no report of their own: a write reports after full
    // steps only and adds no closing report for the rest.
    for (int r = 0; r < 2 * kRowsPerReport + 5; ++r)
        rows.push_back({std::to_string(r)});
    Table table = MakeTable({"n"}, rows, {"40"}, {"n.txt"});
    for (const StorageMethod method : kEveryMethod) {
        SCOPED_TRACE(MethodText(method));
        std::vector<std::int64_t> heard;
        PackedLines lines;
        RewriteTableFileLines(lines, table, method, "stamp", "sheet", nullptr,
                              [&](std::int64_t done, std::int64_t whole) {
                                  EXPECT_EQ(whole, table.rowCount);
                                  heard.push_back(done);
                                  // A write cannot be stopped.
                                  return false;
                              });
        // Method 1 keeps its rows in the column files, which are written whole.
        const std::vector<std::int64_t> rowsHeard =
            method == StorageMethod::ColumnFiles
                ? std::vector<std::int64_t>{}
                : std::vector<std::int64_t>{kRowsPerReport, 2 * kRowsPerReport};
        EXPECT_EQ(heard, rowsHeard);
        // The callback returned false each time, and still the lines must be complete. The column
        // has its file name already, so this second write starts from the same table.
        EXPECT_EQ(lines.Unpacked(), TableFileLines(table, method, "stamp", "sheet").Unpacked());
    }
}

} // namespace
} // namespace tabulari
