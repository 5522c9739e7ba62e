// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/storage/xmlsheet.h"
#include "core/text/tagline.h"
#include "gui/dialogs/dialogparts.h"
#include "platform/fileoperations.h"
#include "testing/editortest.h"

namespace tabulari {
namespace {

using ColumnCommands = EditorTest;

// Drives the editor's column commands (adding, changing, deleting, sorting and choosing) and
// checks what they do to the window, the table in memory and the files on disk. A test first
// writes a table and its catalogue entry, then runs its steps inside the open editor, and often
// reads the stored table back once the window has closed. Answers to dialogs are queued in the
// shared responder before the command that asks for them, in the order of the questions, because a
// command runs its dialogs to the end before it returns. The second argument given to the storing
// helper picks the storage method, which decides whether columns have files of their own and how
// many questions a command asks.
Text Status(int all, int shown)
{
    return U("Всего строк: ") + std::to_string(all) + U("; из них выведено: ") + std::to_string(shown);
}

TEST_F(ColumnCommands, UnderMethod1EachColumnKeepsItsOwnFile)
{
    Store("t", "1", "0", MakeTable({"k", "v"}, {{"a", "1"}, {"b", "2"}}, {"80", "90"}, {"k.txt", "v.txt"}));
    Open(0, [&](EditorWindow& form) {
        responder.AnswerInput({"new", "n.txt", "50"});
        form.AddColumn();
        const auto& add = responder.inputs.back();
        EXPECT_EQ(add.caption, "Tabulari: t");
        EXPECT_EQ(add.prompts, (TextList{U("Введите название столбца для добавления его в базу данных:"),
                                         U("Введите имя файла для сохранения данных этого столбца:"),
                                         U("Введите значение ширины этого столбца:")}));
        EXPECT_EQ(add.defaults.at(0), "");
        EXPECT_EQ(add.defaults.at(1).size(), std::string("yyyy mm dd - hh nn ss.txt").size());
        EXPECT_EQ(add.defaults.at(2), "200");
        ASSERT_EQ(form.Controls().fieldEdits.size(), 3u);
        EXPECT_EQ(form.Controls().fieldEdits[2]->width(), 50);
        EXPECT_EQ(LinesOf("n.txt"), TextList(2));

        // The changed column's cells go to its new file; the old file stays.
        Choose(1);
        responder.AnswerInput({"vv", "w.txt", "abc"});
        form.ChangeColumn();
        EXPECT_EQ(responder.inputs.back().prompts.at(0),
                  U("Введите новое название столбца \"v\" для изменения его в базе данных:"));
        EXPECT_EQ(responder.inputs.back().defaults, (TextList{"v", "v.txt", "90"}));
        EXPECT_EQ(LinesOf("w.txt"), (TextList{"1", "2"}));
        EXPECT_TRUE(Exists("v.txt"));

        // Deleting a column asks twice; "Да" to the file removes it.
        Choose(0);
        responder.AnswerMessage(MessageAnswer::First);
        responder.AnswerMessage(MessageAnswer::First);
        form.DeleteColumn();
        ASSERT_EQ(responder.messages.size(), 2u);
        EXPECT_EQ(responder.messages[0].text,
                  U("Вы действительно хотите удалить из базы данных \"t\" столбец \"k\"?"));
        EXPECT_EQ(responder.messages[0].buttons, (TextList{U("Да"), U("Нет")}));
        EXPECT_EQ(responder.messages[0].kind, MessageKind::Question);
        EXPECT_EQ(responder.messages[1].text, U("Вы хотите удалить из базы данных \"t\" файл \"k.txt\"?"));
        EXPECT_FALSE(Exists("k.txt"));
        EXPECT_EQ(form.Controls().fieldLabels.size(), 2u);
    });
    const Table stored = OnDisk(0);
    EXPECT_EQ(stored.columnNames, (TextList{"vv", "new"}));
    EXPECT_EQ(stored.columnFiles, (TextList{"w.txt", "n.txt"}));
    EXPECT_EQ(stored.columnWidths, (TextList{"16", "50"}));
    EXPECT_EQ(RowsOf(stored), (std::vector<TextList>{{"1", ""}, {"2", ""}}));
}

TEST_F(ColumnCommands, UnderMethod1AnEmptyFileNameGetsATimeStampedOne)
{
    Store("t", "1", "0", MakeTable({"k"}, {{"a"}}, {}, {"k.txt"}));
    Open(0, [&](EditorWindow& form) {
        responder.AnswerInput({"new", "", ""});
        form.AddColumn();
        const Text file = Opened().table.columnFiles.at(1);
        EXPECT_EQ(file.size(), std::string("yyyy mm dd - hh nn ss.txt").size()) << file;
        EXPECT_TRUE(Exists(file));
        EXPECT_EQ(Opened().table.columnWidths.at(1), "200");
    });
}

TEST_F(ColumnCommands, AColumnFileOutsideTheProgramFolderIsRefusedAndAskedAgain)
{
    Store("t", "1", "0", MakeTable({"k"}, {{"a"}}, {}, {"k.txt"}));
    Open(0, [&](EditorWindow& form) {
        responder.AnswerInput({"new", "../out.txt", "40"});
        responder.AnswerInput({"new", "/tmp/out.txt", "40"});
        responder.AnswerInput({"new", "in.txt", "40"});
        form.AddColumn();
        ASSERT_EQ(responder.infos.size(), 2u);
        EXPECT_NE(responder.infos[0].text.find("../out.txt"), Text::npos);
        // Asked again with what was typed.
        EXPECT_EQ(responder.inputs.at(1).defaults, (TextList{"new", "../out.txt", "40"}));
        EXPECT_EQ(Opened().table.columnFiles.at(1), "in.txt");
        EXPECT_TRUE(Exists("in.txt"));

        // Cancelled after a refusal: nothing changes.
        responder.AnswerInput({"other", "../x.txt", "40"});
        responder.CancelInput();
        form.AddColumn();
        EXPECT_EQ(Opened().table.columnCount, 2);
    });
    EXPECT_FALSE(QFile::exists(ToQString(folder + "/../out.txt")));
}

TEST_F(ColumnCommands, AColumnFileThatHoldsSomethingElseIsRefused)
{
    Store("t", "1", "0", MakeTable({"k", "v"}, {{"a", "1"}}, {}, {"k.txt", "v.txt"}));
    Open(0, [&](EditorWindow& form) {
        const TextList catalogue = LinesOf("Tabulari.txt");
        responder.AnswerInput({"new", "tabulari.TXT", "40"});
        responder.AnswerInput({"new", "t.txt", "40"});
        responder.AnswerInput({"new", "V.txt", "40"});
        responder.CancelInput();
        form.AddColumn();
        ASSERT_EQ(responder.infos.size(), 3u);
        EXPECT_EQ(responder.infos[0].text,
                  U("В файле \"tabulari.TXT\" хранится каталог баз данных!\rВведите другое имя файла."));
        EXPECT_EQ(responder.infos[1].text,
                  U("В файле \"t.txt\" хранится сама база данных!\rВведите другое имя файла."));
        EXPECT_EQ(responder.infos[2].text,
                  U("В файле \"V.txt\" хранится столбец \"v\"!\rВведите другое имя файла."));
        EXPECT_EQ(Opened().table.columnCount, 2);
        EXPECT_EQ(LinesOf("Tabulari.txt"), catalogue);

        // A column keeps its own file when it is changed.
        Choose(1);
        responder.AnswerInput({"vv", "v.txt", "40"});
        form.ChangeColumn();
        EXPECT_TRUE(responder.infos.size() == 3u);
        EXPECT_EQ(Opened().table.columnNames.at(1), "vv");
    });
}

TEST_F(ColumnCommands, UnderMethod2TheDialogHasNoFileFieldAndAddingShowsEveryRow)
{
    Store("t", "2", "0", MakeTable({"k"}, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}}));
    Open(0, [&](EditorWindow& form) {
        form.Controls().fieldEdits[0]->setText("a");
        form.FindRows();
        EXPECT_EQ(form.StatusText(), Status(5, 1));

        responder.AnswerInput({"new", "7"});
        form.AddColumn();
        EXPECT_EQ(responder.inputs.back().prompts.size(), 2u);
        EXPECT_EQ(responder.inputs.back().defaults, (TextList{"", "200"}));
        EXPECT_EQ(form.StatusText(), Status(5, 5));
        EXPECT_EQ(Opened().table.columnWidths.at(1), "16");
        EXPECT_EQ(Opened().table.cells.at(1), TextList(5));

        // One question only: the columns have no files of their own.
        Choose(0);
        responder.AnswerMessage(MessageAnswer::First);
        form.DeleteColumn();
        EXPECT_EQ(responder.messages.size(), 1u);
    });
    const Table stored = OnDisk(0);
    EXPECT_EQ(stored.columnNames, (TextList{"new"}));
    EXPECT_EQ(stored.rowCount, 5);
    EXPECT_EQ(LinesOf("t.txt").size(), 6u);
}

TEST_F(ColumnCommands, UnderMethod3NamesComeBackAsNumbers)
{
    Store("t", "3", "0", MakeTable({"#1"}, {{"a"}, {"b"}}, {"60"}));
    Open(0, [&](EditorWindow& form) {
        responder.AnswerInput({"typed", "", "70"});
        form.AddColumn();
        EXPECT_EQ(Opened().table.columnNames, (TextList{"#1", "#2"}));
        EXPECT_EQ(Opened().table.columnFiles.at(1), "");
        EXPECT_EQ(form.Controls().fieldLabels.at(1)->text(), "#2");

        // Deleting asks about the (empty) file too; "Нет" keeps every file.
        Choose(0);
        responder.AnswerMessage(MessageAnswer::First);
        responder.AnswerMessage(MessageAnswer::Second);
        form.DeleteColumn();
        EXPECT_EQ(responder.messages.at(1).text, U("Вы хотите удалить из базы данных \"t\" файл \"\"?"));
    });
    const Table stored = OnDisk(0);
    EXPECT_EQ(stored.columnWidths, (TextList{"70"}));
    EXPECT_EQ(RowsOf(stored), (std::vector<TextList>{{""}, {""}}));
    EXPECT_NE(LinesOf("t.xml").at(4).find("Name=\"t\""), Text::npos);
}

TEST_F(ColumnCommands, DeletingTheOnlyColumnLeavesNoRows)
{
    Store("t", "2", "0", MakeTable({"k"}, {{"a"}, {"b"}}));
    Open(0, [&](EditorWindow& form) {
        Choose(0);
        responder.AnswerMessage(MessageAnswer::First);
        form.DeleteColumn();
        EXPECT_EQ(Opened().table.rowCount, 0);
        EXPECT_FALSE(form.Controls().grid->isVisible());
        EXPECT_TRUE(form.Controls().fieldEdits.empty());
    });
    EXPECT_EQ(OnDisk(0).columnCount, 0);
}

TEST_F(ColumnCommands, AnswersOtherThanYesAndCancelledDialogsChangeNothing)
{
    Store("t", "1", "0", MakeTable({"k"}, {{"a"}}, {}, {"k.txt"}));
    Open(0, [&](EditorWindow& form) {
        const TextList before = LinesOf("t.txt");
        responder.CancelInput();
        form.AddColumn();
        responder.AnswerInput({"", "x.txt", "20"});
        form.AddColumn();
        Choose(-1);
        form.ChangeColumn();
        Choose(0);
        responder.AnswerMessage(MessageAnswer::Second);
        form.DeleteColumn();
        Choose(-1);
        form.SortByColumn();
        EXPECT_EQ(LinesOf("t.txt"), before);
        EXPECT_TRUE(Exists("k.txt"));
        EXPECT_EQ(Opened().database.sortColumn, "0");
    });
}

TEST_F(ColumnCommands, SortIsStableByBytesAndRecordedInTheCatalogue)
{
    Store("t", "2", "-1",
          MakeTable({"k", "n"}, {{"b", "0"}, {"A", "1"}, {"a", "2"}, {"", "3"}, {"B", "4"}, {"a", "5"}}));
    Open(0, [&](EditorWindow& form) {
        Choose(1);
        form.SortByColumn();
        ASSERT_EQ(responder.modalWindows.size(), 2u);
        const auto* chooser = qobject_cast<ColumnChooser*>(responder.modalWindows[1]);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->Controls().itemList->item(0)->text(), QString::fromUtf8("<Никакой столбец>"));
        const std::vector<TextList> sorted = {{"", "3"},  {"A", "1"}, {"B", "4"},
                                              {"a", "2"}, {"a", "5"}, {"b", "0"}};
        EXPECT_EQ(RowsOf(OnDisk(0)), sorted);
        EXPECT_EQ(GridRows(form), sorted);
        EXPECT_EQ(GetAttr(LinesOf("Tabulari.txt").at(0), U("База_данных"), U("сорт")), "0");

        // No column: the order stays, "-1" is recorded.
        Choose(0);
        form.SortByColumn();
        EXPECT_EQ(RowsOf(OnDisk(0)), sorted);
        EXPECT_EQ(GetAttr(LinesOf("Tabulari.txt").at(0), U("База_данных"), U("сорт")), "-1");
        EXPECT_EQ(Opened().database.sortColumn, "-1");
    });
}

TEST_F(ColumnCommands, AfterASortTheTablesFileMayHaveTheIdentityTheReplacedCatalogueHad)
{
    Store("t", "2", "-1", MakeTable({"k"}, {{"b"}, {"a"}}));
    Open(0, [&](EditorWindow& form) {
        form.Controls().fieldEdits[0]->setText("c");
        form.AddRow();
        // The sort replaces the catalogue by a new file; the file system may then give the old one's number
        // to the next file written, here the table's own.
        ASSERT_EQ(::link(PathOf("Tabulari.txt").c_str(), PathOf("old catalogue").c_str()), 0);
        Choose(1);
        form.SortByColumn();
        ASSERT_EQ(::rename(PathOf("old catalogue").c_str(), PathOf("t.txt").c_str()), 0);
        responder.AnswerMessage(MessageAnswer::Second); // "Записать" over the file changed meanwhile
        form.Controls().fieldEdits[0]->setText("d");
        form.AddRow();
        EXPECT_TRUE(responder.infos.empty());
        EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{"a"}, {"b"}, {"c"}, {"d"}}));
    });
}

TEST_F(ColumnCommands, ASortWhoseCatalogueCannotBeWrittenIsNamedAndKeptInMemory)
{
    Store("t", "2", "-1", MakeTable({"k"}, {{"b"}, {"a"}}));
    Open(0, [&](EditorWindow& form) {
        ASSERT_TRUE(DeleteFile(PathOf("Tabulari.txt")));
        ASSERT_TRUE(QDir(ToQString(folder)).mkdir("Tabulari.txt"));
        Choose(1);
        form.SortByColumn();
        ASSERT_EQ(responder.infos.size(), 1u);
        EXPECT_EQ(responder.infos[0].text,
                  U("Не удалось записать файл \"") + PathOf("Tabulari.txt") + U("\": это папка, а не файл."));
        EXPECT_EQ(GetAttr(program.catalogue.catalogueLines.at(0), U("База_данных"), U("сорт")), "0");
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"a"}, {"b"}}));
    });
}

TEST_F(ColumnCommands, TheChooserFitsItsListAndNeedsASelection)
{
    Store("t", "2", "0", MakeTable({"a", "b", "c"}, {{"1", "2", "3"}}));
    Open(0, [&](EditorWindow& form) {
        responder.AnswerModal([](QWidget* window) {
            auto* chooser = test::As<ColumnChooser>(window);
            if (chooser == nullptr)
                return 0;
            EXPECT_EQ(chooser->windowTitle(), "t");
            EXPECT_EQ(chooser->Controls().promptLabel->text(), QString::fromUtf8("Выберите столбец:"));
            EXPECT_EQ(chooser->Controls().itemList->geometry(), QRect(8, 24, 177, 13 * 3 + 4));
            EXPECT_EQ(chooser->Controls().okButton->geometry(), QRect(16, 75, 75, 25));
            EXPECT_EQ(chooser->Controls().cancelButton->geometry(), QRect(104, 75, 75, 25));
            EXPECT_EQ(chooser->size(), QSize(192, 108));
            EXPECT_TRUE(chooser->Controls().okButton->isDefault());
            // "OK" without a selected item keeps the window open.
            chooser->Confirm();
            EXPECT_TRUE(chooser->isVisible());
            chooser->close();
            return 0;
        });
        EXPECT_EQ(form.ChooseColumn(false), -1);
        Choose(-1);
        EXPECT_EQ(form.ChooseColumn(true), -2);
        Choose(3);
        EXPECT_EQ(form.ChooseColumn(true), 2);
    });
}

// Reads the file in binary mode, so its line ends arrive unchanged. A file that cannot be opened
// gives an empty string, which the caller has to check for.
std::string Fixture(const char* name)
{
    std::ifstream file(std::string(TABULARI_FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST_F(ColumnCommands, AWorkbookOfSeveralSheetsAsksWhichToOpen)
{
    const std::string workbook = Fixture("two-sheets.xml");
    ASSERT_FALSE(workbook.empty());
    ASSERT_TRUE(SaveLines(SplitLines(workbook), PathOf("book.xml")));
    AddToCatalogue({"book", "", "3", "0"});
    Table expected;
    ReadXmlSheet(expected, SplitLines(workbook), false, [](const TextList&) { return 1; });
    ASSERT_GT(expected.rowCount, 0);

    responder.AnswerModal([](QWidget* window) {
        auto* chooser = test::As<ColumnChooser>(window);
        if (chooser == nullptr)
            return 0;
        EXPECT_EQ(chooser->Controls().promptLabel->text(),
                  QString::fromUtf8("Выберите лист Excel (базу данных):"));
        // The label stays inside the window, on two lines if need be, and the list below it.
        EXPECT_LE(RightOf(*chooser->Controls().promptLabel), chooser->width() - 8);
        EXPECT_GE(chooser->Controls().promptLabel->width(),
                  chooser->Controls().promptLabel->fontMetrics().horizontalAdvance(
                      QString::fromUtf8("Выберите лист Excel")));
        EXPECT_GE(chooser->Controls().itemList->y(), BottomOf(*chooser->Controls().promptLabel) + 3);
        EXPECT_EQ(chooser->Controls().okButton->y(), BottomOf(*chooser->Controls().itemList) + 8);
        EXPECT_EQ(chooser->height(), BottomOf(*chooser->Controls().okButton) + 8);
        EXPECT_EQ(chooser->width(), 192);
        EXPECT_EQ(chooser->windowTitle(), "book");
        EXPECT_EQ(chooser->Controls().itemList->count(), 2);
        chooser->Controls().itemList->setCurrentRow(1);
        chooser->ItemDoubleClicked();
        return 0;
    });
    // The other worksheet would not survive the first change: "Да" to the question about it.
    responder.AnswerMessage(MessageAnswer::First);
    Open(0, [&](EditorWindow&) { EXPECT_EQ(RowsOf(Opened().table), RowsOf(expected)); });
}

} // namespace
} // namespace tabulari
