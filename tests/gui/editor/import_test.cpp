// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <fstream>

#include "core/text/format.h"
#include "core/text/tagline.h"
#include "gui/files/fileswindow.h"
#include "testing/editortest.h"
#include "testing/fulldisk.h"

namespace tabulari {
namespace {

using ImportAndSave = EditorTest;

// Builds the status line expected for a total and a shown count, so Status(5, 5) stands for a
// table with all five rows on view.
Text Status(int all, int shown)
{
    return U("Всего строк: ") + std::to_string(all) + U("; из них выведено: ") + std::to_string(shown);
}

// Reads the file attribute from the catalogue's first line, which belongs to "t" because the
// fixture stores no other database. An empty catalogue makes at() throw.
Text FileValue(const TextList& catalogue)
{
    return GetAttr(catalogue.at(0), U("База_данных"), U("файл"));
}

class ImportFixture : public EditorTest
{
protected:
    ImportFixture()
    {
        // The second argument is the storage method: under "1" the main file t.txt describes the
        // columns, while the cells lie in k.txt and v.txt.
        Store("t", "1", "0",
              MakeTable({"k", "v"}, {{"a", "1"}, {"c", "3"}}, {"50", "60"}, {"k.txt", "v.txt"}));
        // Three rows kept in a method 2 file elsewhere.
        OpenDatabase other;
        other.method = StorageMethod::TagLines;
        other.tablePath = PathOf("rows.txt");
        // The column names differ from the stored table's "k" and "v" on purpose: imported cells
        // go in by position, so "b" lands under "k" and "2" under "v".
        Table rows = MakeTable({"x", "y"}, {{"b", "2"}, {"d", "4"}, {"e", "5"}});
        // WriteTable returns the problem as text, and an empty one means success. EXPECT is used
        // because gtest's ASSERT macros cannot return from a constructor.
        EXPECT_TRUE(WriteTable(rows, other, "rows").empty());
    }

    // Both answers must be queued before ImportRows, which asks for the file and the method while
    // it runs. The "2" matches the method rows.txt was written with.
    void Import(EditorWindow& form)
    {
        responder.AnswerOpenFile(PathOf("rows.txt"));
        responder.AnswerInput({"2"});
        form.ImportRows();
    }

    const std::vector<TextList> before = {{"a", "1"}, {"c", "3"}};
    // Imported rows follow the stored ones in file order, so "b" comes after "c" and is not sorted
    // in between.
    const std::vector<TextList> imported = {{"a", "1"}, {"c", "3"}, {"b", "2"}, {"d", "4"}, {"e", "5"}};
};

TEST_F(ImportFixture, ImportedRowsWaitAndCancelRestoresTheStoredOnes)
{
    Open(0, [&](EditorWindow& form) {
        const TextList main = LinesOf("t.txt");
        Import(form);
        const auto& question = responder.inputs.back();
        EXPECT_EQ(question.caption, "Tabulari");
        EXPECT_EQ(question.prompts, TextList{U("Способ сохранения файла (1, 2 или 4 — CSV):")});
        EXPECT_EQ(question.defaults, TextList{"1"});
        EXPECT_EQ(question.masks, TextList{"9"});
        EXPECT_EQ(Opened().database.method, StorageMethod::ColumnFiles);

        EXPECT_EQ(RowsOf(Opened().table), imported);
        EXPECT_EQ(form.StatusText(), Status(5, 5));
        EXPECT_FALSE(form.Controls().addRowButton->isVisible());
        EXPECT_FALSE(form.Controls().addColumnButton->isVisible());
        EXPECT_TRUE(form.Controls().saveButton->isVisible());
        EXPECT_TRUE(form.Controls().cancelImportButton->isVisible());
        // Nothing on disk changes before a save.
        EXPECT_EQ(LinesOf("t.txt"), main);
        EXPECT_EQ(LinesOf("k.txt"), (TextList{"a", "c"}));

        // Cancelling the save-as dialog stays in import mode.
        responder.AnswerSaveFile("");
        form.SaveImportAs();
        EXPECT_TRUE(form.Controls().saveButton->isVisible());
        EXPECT_EQ(Opened().table.rowCount, 5);

        // The column files are read again: rows changed there since the opening come back as stored.
        ASSERT_TRUE(SaveLines({"A", "C"}, PathOf("k.txt")));
        form.CancelImport();
        EXPECT_EQ(RowsOf(Opened().table), (std::vector<TextList>{{"A", "1"}, {"C", "3"}}));
        EXPECT_EQ(form.StatusText(), Status(2, 2));
        EXPECT_TRUE(form.Controls().addRowButton->isVisible());
        EXPECT_FALSE(form.Controls().saveButton->isVisible());
    });
}

TEST_F(ImportFixture, SaveWritesTheImportedRows)
{
    Open(0, [&](EditorWindow& form) {
        Import(form);
        form.SaveImport();
        EXPECT_TRUE(form.Controls().addRowButton->isVisible());
        EXPECT_EQ(form.StatusText(), Status(5, 5));
    });
    EXPECT_EQ(RowsOf(OnDisk(0)), imported);
    EXPECT_EQ(LinesOf("v.txt"), (TextList{"1", "3", "2", "4", "5"}));
}

TEST_F(ImportFixture, AMethodAnswerOtherThanOneOrTwoKeepsTheTablesOwn)
{
    Open(0, [&](EditorWindow& form) {
        responder.AnswerOpenFile(PathOf("rows.txt"));
        responder.AnswerInput({"7"});
        form.ImportRows();
        // Read as method 1: the header names column files that are not beside it and the record lines are
        // not read, so no row comes, which is told; nothing waits to be saved.
        ASSERT_EQ(responder.infos.size(), 1u);
        EXPECT_EQ(responder.infos[0].text.rfind(FormatText(U("В файле \"%s\" не прочитано ни одной строки "
                                                             "таблицы.\rНе прочитано:"),
                                                           {PathOf("rows.txt")}),
                                                0),
                  0u);
        EXPECT_NE(responder.infos[0].text.find(U("строк, которые не являются строками таблицы: 3")),
                  Text::npos);
        EXPECT_NE(responder.infos[0].text.find(U("файлов столбцов, которые не найдены: 2")), Text::npos);
        EXPECT_EQ(Opened().database.method, StorageMethod::ColumnFiles);
        EXPECT_FALSE(form.Controls().saveButton->isVisible());
        EXPECT_EQ(RowsOf(Opened().table), before);
    });
}

TEST_F(ImportFixture, SaveAsIntoTheProgramFolderStoresTheBareName)
{
    Open(0, [&](EditorWindow& form) {
        Import(form);
        responder.AnswerSaveFile(PathOf("new.txt"));
        form.SaveImportAs();
        EXPECT_EQ(Opened().database.tablePath, PathOf("new.txt"));
        EXPECT_EQ(forms->catalogueWindow.Controls().databaseList->item(0)->text(), "new");
        EXPECT_EQ(forms->catalogueWindow.SelectedIndex(), 0);
        // The caption keeps the old name for the rest of this opening.
        EXPECT_EQ(form.windowTitle(), "t");
        EXPECT_TRUE(form.Controls().addRowButton->isVisible());
    });
    const TextList catalogue = LinesOf("Tabulari.txt");
    EXPECT_EQ(FileValue(catalogue), "new");
    EXPECT_EQ(GetAttr(catalogue.at(0), U("База_данных"), U("способ")), "1");
    // The old main file keeps the old rows; the column files hold the new ones.
    EXPECT_EQ(LinesOf("t.txt"), LinesOf("new.txt"));
    EXPECT_EQ(LinesOf("k.txt"), (TextList{"a", "c", "b", "d", "e"}));
    // The database now opens from new.txt.
    Open(0, [&](EditorWindow& form) {
        EXPECT_EQ(form.StatusText(), Status(5, 5));
        EXPECT_EQ(Opened().database.tablePath, PathOf("new.txt"));
    });
}

TEST_F(ImportFixture, SaveAsIntoASubFolderStoresARelativePath)
{
    ASSERT_TRUE(QDir(ToQString(folder)).mkdir("sub"));
    Open(0, [&](EditorWindow& form) {
        Import(form);
        responder.AnswerSaveFile(PathOf("sub/new.txt"));
        form.SaveImportAs();
        EXPECT_EQ(forms->catalogueWindow.Controls().databaseList->item(0)->text(), "new");
    });
    EXPECT_EQ(FileValue(LinesOf("Tabulari.txt")), "./sub/new.txt");
    EXPECT_TRUE(Exists("sub/new.txt"));
    Open(0, [&](EditorWindow& form) {
        EXPECT_EQ(form.StatusText(), Status(5, 5));
        EXPECT_EQ(Opened().database.tablePath, PathOf("sub/new.txt"));
    });
}

TEST_F(ImportFixture, SaveAsUnderAnotherExtensionStaysReachable)
{
    Open(0, [&](EditorWindow& form) {
        Import(form);
        responder.AnswerSaveFile(PathOf("new.dat"));
        form.SaveImportAs();
    });
    // A bare "new" would lead to new.txt, which was never written. The name keeps its extension, as a
    // registered file's does, so that a later rename keeps it too.
    EXPECT_EQ(FileValue(LinesOf("Tabulari.txt")), "new.dat");
    Open(0, [&](EditorWindow& form) { EXPECT_EQ(form.StatusText(), Status(5, 5)); });
}

TEST_F(ImportFixture, SaveAsOntoTheCatalogueOrAColumnFileIsRefused)
{
    Open(0, [&](EditorWindow& form) {
        const TextList catalogue = LinesOf("Tabulari.txt");
        Import(form);
        responder.AnswerSaveFile(PathOf("Tabulari.txt"));
        form.SaveImportAs();
        responder.AnswerSaveFile(PathOf("V.TXT"));
        form.SaveImportAs();
        ASSERT_EQ(responder.infos.size(), 2u);
        EXPECT_EQ(responder.infos[0].text,
                  U("В файле \"") + PathOf("Tabulari.txt") +
                      U("\" хранится каталог баз данных!\rВыберите другое имя файла."));
        EXPECT_EQ(responder.infos[1].text, U("В файле \"") + PathOf("V.TXT") +
                                               U("\" хранится столбец \"v\"!\rВыберите другое имя файла."));
        EXPECT_EQ(LinesOf("Tabulari.txt"), catalogue);
        EXPECT_EQ(LinesOf("v.txt"), (TextList{"1", "3"}));
        EXPECT_TRUE(form.Controls().saveButton->isVisible());
    });
}

// A file not read whole is asked about, naming what was not read: "Нет" adds none of its rows.
TEST_F(ImportFixture, RowsOfAFileNotReadWholeAreAddedOnlyAfterYes)
{
    std::ofstream(PathOf("rows.txt"), std::ios::app | std::ios::binary) << U("<Запись поле000=\"f");
    for (const MessageAnswer answer : {MessageAnswer::Second, MessageAnswer::First}) {
        Open(0, [&](EditorWindow& form) {
            responder.messages.clear();
            responder.AnswerMessage(answer);
            Import(form);
            ASSERT_EQ(responder.messages.size(), 1u);
            EXPECT_EQ(
                responder.messages[0].text,
                FormatText(U("Файл \"%s\" прочитан не полностью, и в таблицу не попадет:%sпоследней записи, "
                             "которая оборвана на середине.%sДобавить прочитанные строки?"),
                           {PathOf("rows.txt"), "\r", "\r"}));
            if (answer == MessageAnswer::Second) {
                EXPECT_EQ(RowsOf(Opened().table), before);
                EXPECT_EQ(Opened().table.columnNames, (TextList{"k", "v"}));
                EXPECT_TRUE(form.Controls().addRowButton->isVisible());
            } else {
                EXPECT_EQ(Opened().table.rowCount, 6);
                EXPECT_TRUE(form.Controls().saveButton->isVisible());
            }
        });
    }
    EXPECT_EQ(RowsOf(OnDisk(0)), before);
}

// An import that brings no row says why and offers no save, as if rows had come.
TEST_F(ImportFixture, AFileThatGivesNoRowsIsToldAndLeavesTheWindowAsItWas)
{
    OpenDatabase empty;
    empty.method = StorageMethod::TagLines;
    empty.tablePath = PathOf("empty.txt");
    Table noRows = MakeTable({"x", "y"}, {});
    ASSERT_TRUE(WriteTable(noRows, empty, "empty").empty());
    struct Case {
        Text file;
        Text told;
    };
    const Case cases[] = {
        {PathOf("missing.txt"),
         FormatText(U("Не удалось прочитать файл \"%s\": файла нет.\rСтроки не добавлены."),
                    {PathOf("missing.txt")})},
        {PathOf("empty.txt"),
         FormatText(U("В файле \"%s\" не прочитано ни одной строки таблицы.\rСтроки не добавлены."),
                    {PathOf("empty.txt")})},
    };
    Open(0, [&](EditorWindow& form) {
        for (const Case& c : cases) {
            responder.infos.clear();
            responder.AnswerOpenFile(c.file);
            responder.AnswerInput({"2"});
            form.ImportRows();
            ASSERT_EQ(responder.infos.size(), 1u) << ToUtf8(c.file);
            EXPECT_EQ(responder.infos[0].text, c.told);
            EXPECT_EQ(RowsOf(Opened().table), before);
            EXPECT_FALSE(form.Controls().saveButton->isVisible());
            EXPECT_TRUE(form.Controls().addRowButton->isVisible());
        }
    });
}

// Columns are taken by position: those the table does not have are told before anything is added, and "Нет"
// adds nothing.
TEST_F(ImportFixture, ColumnsTheTableDoesNotHaveAreAskedAboutFirst)
{
    OpenDatabase wide;
    wide.method = StorageMethod::TagLines;
    wide.tablePath = PathOf("wide.txt");
    Table five = MakeTable({"a", "b", "c", "d", "e"}, {{"f", "6", "x", "y", "z"}});
    ASSERT_TRUE(WriteTable(five, wide, "wide").empty());
    for (const MessageAnswer answer : {MessageAnswer::Second, MessageAnswer::First}) {
        Open(0, [&](EditorWindow& form) {
            responder.messages.clear();
            responder.AnswerOpenFile(PathOf("wide.txt"));
            responder.AnswerInput({"2"});
            responder.AnswerMessage(answer);
            form.ImportRows();
            ASSERT_EQ(responder.messages.size(), 1u);
            EXPECT_EQ(
                responder.messages[0].text,
                FormatText(U("Файл \"%s\" прочитан не полностью, и в таблицу не попадет:%sстолбцов файла, "
                             "которых нет в таблице: 3 (столбцы берутся по порядку).%sДобавить прочитанные "
                             "строки?"),
                           {PathOf("wide.txt"), "\r", "\r"}));
            if (answer == MessageAnswer::Second) {
                EXPECT_EQ(RowsOf(Opened().table), before);
                EXPECT_TRUE(form.Controls().addRowButton->isVisible());
            } else {
                EXPECT_EQ(RowsOf(Opened().table),
                          (std::vector<TextList>{{"a", "1"}, {"c", "3"}, {"f", "6"}}));
                EXPECT_TRUE(form.Controls().saveButton->isVisible());
            }
        });
    }
    EXPECT_EQ(RowsOf(OnDisk(0)), before);
}

// A method 1 table copied by the files window into another folder and changed there brings the rows its copy
// holds, read beside its main file, never those of the column files of the same names in the program folder;
// column files missing there are named.
TEST_F(ImportFixture, AMethod1TableFromAnotherFolderIsReadFromBesideItsMainFile)
{
    Store("x", "1", "0", MakeTable({"p", "q"}, {{"old", "1"}}, {"50", "60"}, {"x0.txt", "x1.txt"}));
    const Text usb = PathOf("usb");
    ASSERT_TRUE(QDir(ToQString(folder)).mkdir("usb"));
    forms = std::make_unique<ProgramWindows>(program);
    forms->catalogueWindow.Controls().databaseList->setCurrentRow(1);
    responder.AnswerFolder(usb);
    responder.AnswerModal([](QWidget* window) {
        if (auto* files = test::As<FilesWindow>(window))
            files->Controls().copyAllButton->click();
        return 0;
    });
    forms->catalogueWindow.Controls().filesButton->click();
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text.rfind(U("В папку"), 0), 0u);
    ASSERT_TRUE(SaveLines({"new", "newer"}, usb + "/x0.txt"));
    ASSERT_TRUE(SaveLines({"2", "3"}, usb + "/x1.txt"));

    Open(0, [&](EditorWindow& form) {
        responder.AnswerOpenFile(usb + "/x.txt");
        responder.AnswerInput({"1"});
        form.ImportRows();
        EXPECT_EQ(RowsOf(Opened().table),
                  (std::vector<TextList>{{"a", "1"}, {"c", "3"}, {"new", "2"}, {"newer", "3"}}));
        EXPECT_TRUE(form.Controls().saveButton->isVisible());
        form.CancelImport();

        ASSERT_TRUE(QFile::remove(ToQString(usb + "/x0.txt")));
        ASSERT_TRUE(QFile::remove(ToQString(usb + "/x1.txt")));
        responder.infos.clear();
        responder.AnswerOpenFile(usb + "/x.txt");
        responder.AnswerInput({"1"});
        form.ImportRows();
        ASSERT_EQ(responder.infos.size(), 1u);
        EXPECT_EQ(
            responder.infos[0].text,
            FormatText(U("В файле \"%s\" не прочитано ни одной строки таблицы.\rНе прочитано:\rфайлов "
                         "столбцов, которые не найдены: 2 (первый из них: \"%s\").\rСтроки не добавлены."),
                       {usb + "/x.txt", usb + "/x0.txt"}));
        EXPECT_EQ(RowsOf(Opened().table), before);
        EXPECT_FALSE(form.Controls().saveButton->isVisible());

        // Names that climb out of its folder, or are absolute, are read neither beside it nor anywhere.
        ASSERT_TRUE(SaveLines({HeaderLine("p", "../x0.txt", "50"), HeaderLine("q", PathOf("x1.txt"), "60")},
                              usb + "/out.txt"));
        responder.infos.clear();
        responder.AnswerOpenFile(usb + "/out.txt");
        responder.AnswerInput({"1"});
        form.ImportRows();
        ASSERT_EQ(responder.infos.size(), 1u);
        EXPECT_EQ(responder.infos[0].text,
                  FormatText(U("В файле \"%s\" не прочитано ни одной строки таблицы.\rСтроки не добавлены."),
                             {usb + "/out.txt"}));
        EXPECT_EQ(RowsOf(Opened().table), before);
    });
    // The program folder's files of that name stay the other database's.
    EXPECT_EQ(LinesOf("x0.txt"), TextList{"old"});
}

// The rows that could not be saved are turned back, as an undo turns them: the window shows what the files
// hold, and no later write commits them.
TEST_F(ImportFixture, AFailedSaveIsNamedAndTurnsTheRowsBack)
{
    Open(0, [&](EditorWindow& form) {
        Import(form);
        const std::string keys = FileBytes("k.txt");
        const std::string values = FileBytes("v.txt");
        {
            const test::FullDisk full;
            form.SaveImport();
        }
        // The first column file stops the write; none of the table's files changes.
        ASSERT_EQ(responder.infos.size(), 1u);
        EXPECT_EQ(responder.infos[0].text,
                  U("Не удалось записать файл \"") + PathOf("k.txt") + U("\": на диске нет места."));
        EXPECT_EQ(FileBytes("k.txt"), keys);
        EXPECT_EQ(FileBytes("v.txt"), values);
        EXPECT_EQ(RowsOf(Opened().table), before);
        EXPECT_EQ(GridRows(form), before);
        EXPECT_TRUE(form.Controls().addRowButton->isVisible());
        EXPECT_FALSE(form.Controls().undoButton->isEnabled());
        form.Controls().fieldEdits[0]->setText("f");
        form.Controls().fieldEdits[1]->setText("6");
        form.AddRow();
        EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{"a", "1"}, {"c", "3"}, {"f", "6"}}));
    });
}

} // namespace
} // namespace tabulari
