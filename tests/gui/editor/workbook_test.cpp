// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Workbooks from other programs opened in the editor: what the first write would not keep is asked about
// before the editor shows, a sheet too large is refused whole, and changing one row changes nothing else.
#include <fstream>
#include <sstream>

#include <QLineEdit>
#include <QPushButton>

#include "core/text/format.h"
#include "gui/dialogs/dialogparts.h"
#include "testing/editortest.h"

namespace tabulari {
namespace {

std::string FixtureBytes(const char* name)
{
    std::ifstream file(std::string(TABULARI_FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The table with row `row` taken out and `texts` placed last, as "Изменить" places a row without a sort
// column.
Table WithRowChanged(Table table, int row, const TextList& texts)
{
    for (int c = 0; c < table.columnCount; ++c) {
        table.cells[c].erase(table.cells[c].begin() + row);
        table.cells[c].push_back(GetLine(texts, c));
    }
    return table;
}

class WorkbookFromElsewhere : public EditorTest
{
protected:
    // A workbook in the program folder, in the catalogue without a sort column.
    void Register(const Text& name, const std::string& bytes)
    {
        QFile file(ToQString(PathOf(name + ".xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        AddToCatalogue({name, "", "3", "-1"});
    }
    // Presses "Открыть" on entry `index` when the editor is not expected to show.
    void OpenWithoutEditor(long index)
    {
        if (!forms)
            forms = std::make_unique<ProgramWindows>(program);
        forms->catalogueWindow.Controls().databaseList->setCurrentRow(static_cast<int>(index));
        forms->catalogueWindow.OpenDatabase();
    }
    // Changes grid row `row` of the open editor to `texts`, and checks that the file then reads back as
    // the table read at opening with only that row changed, its widths too, in one worksheet.
    void ChangeOneRow(EditorWindow& form, int row, const TextList& texts)
    {
        const Table opened = Opened().table;
        SelectGridRow(form, row);
        for (std::size_t c = 0; c < texts.size(); ++c)
            form.Controls().fieldEdits[c]->setText(ToQString(texts[c]));
        form.ChangeRow();
        ASSERT_TRUE(responder.infos.empty());
        const Table written = OnDisk(0);
        EXPECT_EQ(RowsOf(written), RowsOf(WithRowChanged(opened, row, texts)));
        EXPECT_EQ(written.columnWidths, opened.columnWidths);
        EXPECT_EQ(CountWorksheets(LinesOf("book.xml")), 1u);
    }

    static Text Question(const Text& path, const Text& lost)
    {
        return FormatText(U("Файл \"%s\" будет перезаписан при первом изменении базы данных, и в нем не "
                            "останется:%s%sПродолжить?"),
                          {path, lost, "\r"});
    }
};

// 3 000 rows and, on the first, a cell in the last column of a spreadsheet: 49 million cells.
std::string WideWorkbook()
{
    std::string rows;
    for (int r = 1; r <= 3000; ++r)
        rows += "<Row><Cell><Data>" + std::to_string(r) + "</Data></Cell>" +
                (r == 1 ? "<Cell ss:Index=\"16384\"><Data>XFD</Data></Cell>" : "") + "</Row>";
    return "<Workbook><Worksheet ss:Name=\"s\"><Table>" + rows + "</Table></Worksheet></Workbook>";
}

// The styles a desktop spreadsheet program writes into every workbook of the fixtures.
const char* const kFixtureStyles = "\rстилей оформления: 21.";
const char* const kOneOtherSheet = "\rдругих листов: 1;";

Text ReplacedLine(int count, const char* end = ".")
{
    return U("\rсимволов, которых нет в кодировке Windows-1251 (они прочитаны как \"?\"): ") +
           std::to_string(count) + end;
}

// The two worksheets of a desktop spreadsheet program's workbook: "Нет" opens nothing and writes nothing;
// "Да" opens the chosen sheet, and the first change keeps all of it but the other sheet.
TEST_F(WorkbookFromElsewhere, OtherWorksheetsAreAskedAboutBeforeTheEditorShows)
{
    const std::string workbook = FixtureBytes("two-sheets.xml");
    Register("book", workbook);
    Choose(1);
    responder.AnswerMessage(MessageAnswer::Second);
    OpenWithoutEditor(0);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].caption, ApplicationTitle());
    EXPECT_EQ(responder.messages[0].text,
              Question(PathOf("book.xml"), U(kOneOtherSheet) + U(kFixtureStyles)));
    EXPECT_EQ(responder.messages[0].buttons, (TextList{U("Да"), U("Нет")}));
    EXPECT_EQ(responder.messages[0].kind, MessageKind::Question);
    ASSERT_EQ(responder.modalWindows.size(), 1u); // the worksheet chooser, no editor
    EXPECT_EQ(FileBytes("book.xml"), workbook);
    EXPECT_TRUE(NothingOpen());

    Choose(0);
    responder.AnswerMessage(MessageAnswer::First);
    Open(0, [&](EditorWindow& form) {
        EXPECT_EQ(Opened().table.rowCount, 8);
        EXPECT_EQ(Opened().table.cells[0][3], U("Рога & копыта"));
        ChangeOneRow(form, 1, {U("Тверь"), "1", "2"});
    });
    EXPECT_EQ(responder.messages.size(), 2u);
    // The program's own workbook now: it opens without a question.
    Open(0, [](EditorWindow&) {});
    EXPECT_EQ(responder.messages.size(), 2u);
}

// Characters that Windows-1251 cannot hold, in a workbook a spreadsheet program saved: each is one "?",
// the question counts them, and the first change writes them as "?" and changes nothing else.
TEST_F(WorkbookFromElsewhere, ReplacedCharactersAreCountedInTheQuestion)
{
    const std::string workbook = FixtureBytes("other-scripts.xml");
    Register("book", workbook);
    responder.AnswerMessage(MessageAnswer::Second);
    OpenWithoutEditor(0);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text,
              Question(PathOf("book.xml"), ReplacedLine(14, ";") + U(kFixtureStyles)));
    EXPECT_TRUE(responder.modalWindows.empty());
    EXPECT_EQ(FileBytes("book.xml"), workbook);

    responder.AnswerMessage(MessageAnswer::First);
    Open(0, [&](EditorWindow& form) {
        EXPECT_EQ(RowsOf(Opened().table),
                  (std::vector<TextList>{{"M?ller caf? na?ve", "??", "????????"},
                                         {U("Тула"), "\x88 \xB9 \x97 \xAB\xBB", "? ok"},
                                         {"plain", "x", "y"}}));
        ChangeOneRow(form, 2, {"changed", "x", "y"});
    });
    Open(0, [](EditorWindow&) {});
    EXPECT_EQ(responder.messages.size(), 2u);
}

// What the reading changes is asked about before the editor shows, and "Нет" opens nothing and writes
// nothing: line breaks read as blanks, a cell placed over another, an encoding the program does not know.
TEST_F(WorkbookFromElsewhere, ChangesTheReadingMakesAreAskedAbout)
{
    const std::string head = "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                             "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet "
                             "ss:Name=\"a\"><Table><Row>";
    const std::string tail = "</Row></Table></Worksheet></Workbook>";
    const std::pair<std::string, const char*> cases[] = {
        {head + "<Cell><Data>a&#10;b\r\nc</Data></Cell>" + tail,
         "\rпереводов строки внутри ячеек: 2 (они прочитаны как пробелы)."},
        {head + "<Cell><Data>a</Data></Cell><Cell ss:Index=\"1\"><Data>b</Data></Cell>" + tail,
         "\rячеек, на место которых ss:Index поставил другие: 1."},
        {"<?xml version=\"1.0\" encoding=\"x-none\"?>" + head + tail,
         "\rвсего, что в нем есть: его кодировка \"x-none\" программе неизвестна."},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        Register("book" + std::to_string(i), cases[i].first);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& [bytes, lost] = cases[i];
        const Text name = "book" + std::to_string(i);
        responder.AnswerMessage(MessageAnswer::Second);
        OpenWithoutEditor(static_cast<long>(i));
        ASSERT_EQ(responder.messages.size(), i + 1);
        EXPECT_EQ(responder.messages[i].text, Question(PathOf(name + ".xml"), U(lost)));
        EXPECT_EQ(FileBytes(name + ".xml"), bytes);
        EXPECT_TRUE(responder.modalWindows.empty());
    }
}

// Both at once, in one question.
TEST_F(WorkbookFromElsewhere, OneQuestionNamesOtherSheetsAndReplacedCharacters)
{
    Register("book",
             "<Workbook><Worksheet ss:Name=\"a\"><Table><Row><Cell><Data>caf\xC3\xA9</Data></Cell></Row>"
             "</Table></Worksheet><Worksheet ss:Name=\"b\"><Table></Table></Worksheet></Workbook>");
    Choose(0);
    responder.AnswerMessage(MessageAnswer::First);
    Open(0, [&](EditorWindow& form) { ChangeOneRow(form, 0, {"tea"}); });
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text,
              Question(PathOf("book.xml"), U("\rдругих листов: 1;") + ReplacedLine(1)));
}

// The worksheet written is named after the database, whatever the window's caption says meanwhile.
TEST_F(WorkbookFromElsewhere, TheSheetWrittenIsNamedAfterTheDatabase)
{
    Register(U("Склад"), "<Workbook><Worksheet ss:Name=\"old\"><Table><Row><Cell><Data>a</Data></Cell></Row>"
                         "</Table></Worksheet></Workbook>");
    Open(0, [&](EditorWindow& form) {
        form.setWindowTitle(QStringLiteral("caption"));
        SelectGridRow(form, 0);
        form.Controls().fieldEdits[0]->setText(QStringLiteral("b"));
        form.ChangeRow();
    });
    EXPECT_TRUE(responder.infos.empty());
    EXPECT_EQ(WorksheetNames(LinesOf(U("Склад.xml"))), TextList{U("Склад")});
}

// Rich text reads as its text; escaped "<" and ">" are the cell's own. Of the cells nothing is lost: only
// the spreadsheet program's styles are asked about.
TEST_F(WorkbookFromElsewhere, MarkupStaysTextOutsideRichTextThroughAChange)
{
    Register("book", FixtureBytes("rich-text.xml"));
    responder.AnswerMessage(MessageAnswer::First);
    Register("old",
             "<?xml version=\"1.0\"?>\r\n<Workbook>\r\n<Worksheet ss:Name=\"old\">\r\n<Table>\r\n<Row>\r\n"
             "<Cell>\r\n<Data ss:Type=\"String\">a<b>c</Data>\r\n</Cell>\r\n</Row>\r\n<Row>\r\n<Cell>\r\n"
             "<Data ss:Type=\"String\">1 < 2 > 0</Data>\r\n</Cell>\r\n</Row>\r\n</Table>\r\n</Worksheet>\r\n"
             "</Workbook>\r\n");
    Open(0, [&](EditorWindow& form) {
        EXPECT_EQ(RowsOf(Opened().table), (std::vector<TextList>{{"plain bold and red", "a<b>c"},
                                                                 {"1 < 2 > 0", U("Рога & копыта")}}));
        ChangeOneRow(form, 0, {"plain", "a<b>c"});
    });

    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, Question(PathOf("book.xml"), U("\rстилей оформления: 24.")));

    // As the program's writer of old wrote such texts, without escaping: that is no XML. The reading stops
    // where the XML does, and the question says where.
    responder.AnswerMessage(MessageAnswer::First);
    Open(1, [&](EditorWindow&) { EXPECT_EQ(Opened().table.rowCount, 0); });
    ASSERT_EQ(responder.messages.size(), 2u);
    EXPECT_EQ(responder.messages[1].text,
              Question(PathOf("old.xml"),
                       U("\rтого, что идет со строки 7, столбца 31: дальше это не XML (mismatched tag).")));
}

// A sheet too large to read is refused whole, naming its size: the editor does not show, nothing is
// written. A sheet of 16 columns at the spreadsheet programs' full height opens.
TEST_F(WorkbookFromElsewhere, ASheetTooLargeIsRefusedAndTheFullHeightOpens)
{
    const std::string far = WideWorkbook();
    Register("big", far);
    Register("tall", "<Workbook><Worksheet ss:Name=\"s\"><Table><Row><Cell><Data>first</Data></Cell></Row>"
                     "<Row ss:Index=\"1048576\"><Cell ss:Index=\"16\"><Data>last</Data></Cell></Row>"
                     "</Table></Worksheet></Workbook>");
    OpenWithoutEditor(0);
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text,
              U("Лист в файле \"") + PathOf("big.xml") +
                  U("\" слишком велик (строк: 3000, столбцов: 16384), чтобы прочитать "
                    "его целиком.\rБаза данных \"big\" не открыта."));
    EXPECT_TRUE(responder.modalWindows.empty());
    EXPECT_TRUE(responder.messages.empty());
    EXPECT_EQ(FileBytes("big.xml"), far);
    EXPECT_TRUE(NothingOpen());

    Open(1, [&](EditorWindow& form) {
        EXPECT_EQ(Opened().table.columnCount, 16);
        EXPECT_EQ(Opened().table.rowCount, 1048576);
        EXPECT_EQ(Opened().table.cells[15][1048575], "last");
        EXPECT_EQ(form.Controls().fieldEdits.size(), 16u);
    });
    EXPECT_EQ(responder.infos.size(), 1u);
}

// Imported into an open table, a sheet too large adds nothing, and the editor does not enter import mode.
TEST_F(WorkbookFromElsewhere, ASheetTooLargeIsNotImported)
{
    Store("t", "3", "-1", MakeTable({"#1"}, {{"own"}}, {"60"}));
    Register("tall",
             "<Workbook><Worksheet ss:Name=\"s\"><Table><Row><Cell><Data>1</Data></Cell></Row>"
             "<Row ss:Index=\"20000000\"><Cell><Data>far</Data></Cell></Row></Table></Worksheet></Workbook>");
    Open(0, [&](EditorWindow& form) {
        responder.AnswerOpenFile(PathOf("tall.xml"));
        responder.AnswerInput({"3"});
        form.ImportRows();
        ASSERT_EQ(responder.infos.size(), 1u);
        EXPECT_EQ(responder.infos[0].text, U("Лист в файле \"") + PathOf("tall.xml") +
                                               U("\" слишком велик (строк: 20000000, столбцов: 1), чтобы "
                                                 "прочитать его целиком.\rСтроки не добавлены."));
        EXPECT_EQ(RowsOf(Opened().table), (std::vector<TextList>{{"own"}}));
        EXPECT_EQ(Opened().table.columnWidths, TextList{"60"});
        EXPECT_TRUE(form.Controls().saveButton->isHidden());
    });
}

} // namespace
} // namespace tabulari
