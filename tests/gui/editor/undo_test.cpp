// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <fcntl.h>
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <functional>

#include "testing/editortest.h"
#include "testing/fulldisk.h"

namespace tabulari {
namespace {

class UndoTest : public EditorTest, public ::testing::WithParamInterface<const char*>
{
protected:
    // Three columns, so that one can go; under method 1 each keeps its own file.
    void StoreTable()
    {
        // The keys b, a, c are in no order and no sort column is set, so sorting later makes a
        // visible change.
        Store("t", GetParam(), "-1",
              MakeTable({"k", "v", "w"}, {{"b", "2", "x"}, {"a", "1", "y"}, {"c", "3", "z"}},
                        {"50", "60", "70"}, {"k.txt", "v.txt", "w.txt"}));
    }
    // The parameter is a const char*; made a Text, it is compared by its characters.
    bool ColumnFiles() const { return Text(GetParam()) == "1"; }
    // Reads the stored files again and not the table in memory, so a change that reached only the
    // screen does not count.
    Text Disk() const { return Shape(OnDisk(0)); }
};

TEST_P(UndoTest, EveryKindOfChangeUndoesAndRedoesOnDiskBackToTheTableAsOpened)
{
    StoreTable();
    Open(0, [&](EditorWindow& form) {
        std::vector<Text> disk = {Disk()};
        std::vector<Text> names;
        const auto made = [&](const char* name) {
            disk.push_back(Disk());
            names.push_back(U(name));
            ASSERT_NE(disk.back(), disk[disk.size() - 2]) << name;
        };
        Type(form, {"d", "4", "q"});
        form.AddRow();
        made("добавление строки");
        SelectGridRow(form, 0);
        Type(form, {"e", "5", "r"});
        form.ChangeRow();
        made("изменение строки");
        SelectGridRow(form, 1);
        form.DeleteRow();
        made("удаление строки");
        responder.AnswerInput({"n", "n.txt", "40"});
        form.AddColumn();
        made("добавление столбца");
        Choose(0);
        responder.AnswerInput({"kk", "kk.txt", "55"});
        form.ChangeColumn();
        made("изменение столбца");
        // The file "Да" deletes comes back with the column under method 1.
        Choose(1);
        responder.AnswerMessage(MessageAnswer::First);
        if (Text(GetParam()) != "2")
            responder.AnswerMessage(ColumnFiles() ? MessageAnswer::First : MessageAnswer::Second);
        form.DeleteColumn();
        made("удаление столбца");
        if (ColumnFiles()) {
            EXPECT_FALSE(Exists("v.txt"));
        }
        Choose(2);
        form.SortByColumn();
        made("сортировка строк");
        EXPECT_EQ(Opened().database.sortColumn, "1");
        OpenDatabase other;
        other.method = StorageMethod::TagLines;
        other.tablePath = PathOf("rows.txt");
        Table rows = MakeTable({"x", "y", "z"}, {{"f", "s", "6"}, {"g", "t", "7"}});
        ASSERT_TRUE(WriteTable(rows, other, "rows").empty());
        responder.AnswerOpenFile(other.tablePath);
        responder.AnswerInput({"2"});
        form.ImportRows();
        form.SaveImport();
        made("добавление строк из файла");

        for (std::size_t step = names.size(); step > 0; --step) {
            EXPECT_EQ(FromQString(form.Controls().undoButton->toolTip()),
                      U("Отменить: ") + names[step - 1] + " (Ctrl+Z)");
            EXPECT_EQ(form.Controls().undoAction->text(),
                      ToQString(U("Отменить: ") + names[step - 1] + "\tCtrl+Z"));
            form.UndoChange();
            EXPECT_EQ(Disk(), disk[step - 1]) << "undo of " << names[step - 1];
            EXPECT_EQ(form.StatusText().rfind(U("Отменено: ") + names[step - 1] + ". ", 0), 0u)
                << form.StatusText();
            EXPECT_EQ(FromQString(form.Controls().redoButton->toolTip()),
                      U("Вернуть: ") + names[step - 1] + " (Ctrl+Shift+Z)");
        }
        EXPECT_FALSE(form.Controls().undoButton->isEnabled());
        EXPECT_FALSE(form.Controls().undoAction->isEnabled());
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"b", "2", "x"}, {"a", "1", "y"}, {"c", "3", "z"}}));
        // The sort column is the catalogue's again.
        EXPECT_EQ(Opened().database.sortColumn, "-1");
        CatalogueEntry entry;
        ASSERT_TRUE(ReadEntry(LinesOf("Tabulari.txt"), 0, entry));
        EXPECT_EQ(entry.sort, "-1");
        if (ColumnFiles()) {
            EXPECT_EQ(LinesOf("v.txt"), (TextList{"2", "1", "3"}));
        }

        for (std::size_t step = 1; step <= names.size(); ++step) {
            form.RedoChange();
            EXPECT_EQ(Disk(), disk[step]) << "redo of " << names[step - 1];
            EXPECT_EQ(form.StatusText().rfind(U("Возвращено: ") + names[step - 1], 0), 0u);
        }
        EXPECT_FALSE(form.Controls().redoButton->isEnabled());
        if (ColumnFiles()) {
            EXPECT_FALSE(Exists("v.txt"));
        }
        EXPECT_EQ(Opened().database.sortColumn, "1");
    });
}

TEST_P(UndoTest, AnUndoWhoseWriteFailsTurnsNothingOnScreenAndSaysWhy)
{
    StoreTable();
    Open(0, [&](EditorWindow& form) {
        SelectGridRow(form, 0);
        form.DeleteRow();
        const Text stored = Disk();
        const auto shown = GridRows(form);
        {
            const test::FullDisk full;
            form.UndoChange();
        }
        ASSERT_EQ(responder.infos.size(), 1u);
        EXPECT_NE(responder.infos[0].text.find(U("на диске нет места")), Text::npos);
        EXPECT_EQ(Disk(), stored);
        EXPECT_EQ(GridRows(form), shown);
        EXPECT_EQ(form.StatusText().rfind(U("Не отменено: удаление строки"), 0), 0u);
        // The change is still there to undo once the disk has room.
        EXPECT_TRUE(form.Controls().undoButton->isEnabled());
        EXPECT_FALSE(form.Controls().redoButton->isEnabled());
        form.UndoChange();
        EXPECT_EQ(GridRows(form).size(), 3u);
        EXPECT_EQ(OnDisk(0).rowCount, 3);
    });
}

// Runs each UndoTest once for each storage method, given as its catalogue number.
INSTANTIATE_TEST_SUITE_P(EveryMethod, UndoTest, ::testing::Values("1", "2", "3"));

using UndoKeys = EditorTest;

TEST_F(UndoKeys, CtrlZUndoesTheFieldsTypingFirstThenTheTablesChange)
{
    Store("t", "2", "-1", MakeTable({"k", "v"}, {{"a", "1"}}));
    Open(0, [&](EditorWindow& form) {
        QLineEdit* field = form.Controls().fieldEdits[0];
        field->setFocus();
        QTest::keyClicks(field, "b");
        // Enter presses the default button, "Добавить".
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_EQ(OnDisk(0).rowCount, 2);
        QTest::keyClicks(field, "cd");
        EXPECT_EQ(field->text(), "bcd");

        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(field->text(), "b");
        EXPECT_EQ(OnDisk(0).rowCount, 2);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(field->text(), "b");
        EXPECT_EQ(OnDisk(0).rowCount, 1);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(OnDisk(0).rowCount, 2);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        // From the grid, too; Ctrl+Y redoes.
        form.Controls().grid->setFocus();
        QTest::keyClick(form.Controls().grid, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(OnDisk(0).rowCount, 2);
        QTest::keyClick(form.Controls().grid, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(OnDisk(0).rowCount, 1);
    });
}

TEST_F(UndoKeys, AFileChangedByAnotherProgramIsAskedAboutAndReadingItDropsTheHistory)
{
    Store("t", "2", "-1", MakeTable({"k"}, {{"a"}}));
    Open(0, [&](EditorWindow& form) {
        Type(form, {"b"});
        form.AddRow();
        Table other = MakeTable({"k"}, {{"x"}, {"y"}, {"z"}});
        OpenDatabase database;
        database.method = StorageMethod::TagLines;
        database.tablePath = PathOf("t.txt");
        ASSERT_TRUE(WriteTable(other, database, "t").empty());
        const std::string changed = FileBytes("t.txt");

        responder.AnswerMessage(MessageAnswer::First); // "Прочитать"
        form.UndoChange();
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_NE(responder.messages[0].text.find(U("изменен другой программой")), Text::npos);
        EXPECT_EQ(FileBytes("t.txt"), changed);
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"x"}, {"y"}, {"z"}}));
        EXPECT_FALSE(form.Controls().undoButton->isEnabled());
        EXPECT_FALSE(form.Controls().redoButton->isEnabled());
        // Nothing is left to undo: an undo would take away the other program's rows.
        form.UndoChange();
        form.UndoChange();
        EXPECT_EQ(FileBytes("t.txt"), changed);
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"x"}, {"y"}, {"z"}}));
    });
}

// Another program rewrites the file in place, to the same size, within the same second: the stamp's
// nanoseconds and its change time still tell, and the next write asks.
TEST_F(UndoKeys, AFileRewrittenInPlaceToTheSameSizeIsAskedAbout)
{
    Store("t", "2", "-1", MakeTable({"k"}, {{"a"}}));
    const QByteArray name = QFile::encodeName(ToQString(PathOf("t.txt")));
    const timespec early[2] = {{1700000000, 100000000}, {1700000000, 100000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), early, 0), 0);
    Open(0, [&](EditorWindow& form) {
        std::string bytes = FileBytes("t.txt");
        const std::size_t at = bytes.find("\"a\"");
        ASSERT_NE(at, std::string::npos);
        {
            std::fstream file(name.constData(), std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(at + 1));
            file.put('b');
        }
        const timespec later[2] = {{1700000000, 500000000}, {1700000000, 500000000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), later, 0), 0);
        bytes[at + 1] = 'b';
        ASSERT_EQ(FileBytes("t.txt"), bytes);

        responder.AnswerMessage(MessageAnswer::First); // "Прочитать"
        Type(form, {"c"});
        form.AddRow();
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_NE(responder.messages[0].text.find(U("изменен другой программой")), Text::npos);
        EXPECT_EQ(FileBytes("t.txt"), bytes);
        EXPECT_EQ(GridRows(form), (std::vector<TextList>{{"b"}}));
    });
}

TEST_F(UndoKeys, SavedImportedRowsUndoAndRedoAndWaitingOnesCannotBeUndone)
{
    Store("t", "1", "-1", MakeTable({"k"}, {{"a"}}, {"50"}, {"k.txt"}));
    OpenDatabase rows;
    rows.method = StorageMethod::TagLines;
    rows.tablePath = PathOf("rows.txt");
    Table imported = MakeTable({"x"}, {{"b"}, {"c"}});
    ASSERT_TRUE(WriteTable(imported, rows, "rows").empty());
    Open(0, [&](EditorWindow& form) {
        Type(form, {"z"});
        form.AddRow();
        responder.AnswerOpenFile(PathOf("rows.txt"));
        responder.AnswerInput({"2"});
        form.ImportRows();
        EXPECT_FALSE(form.Controls().undoButton->isVisible());
        // The rows wait for save: no undo reaches under them.
        form.UndoChange();
        EXPECT_EQ(RowsOf(Opened().table).size(), 4u);
        form.SaveImport();
        EXPECT_EQ(LinesOf("k.txt"), (TextList{"a", "z", "b", "c"}));
        EXPECT_EQ(FromQString(form.Controls().undoButton->toolTip()),
                  U("Отменить: добавление строк из файла (Ctrl+Z)"));
        form.UndoChange();
        EXPECT_EQ(LinesOf("k.txt"), (TextList{"a", "z"}));
        form.UndoChange();
        EXPECT_EQ(LinesOf("k.txt"), (TextList{"a"}));
        form.RedoChange();
        form.RedoChange();
        EXPECT_EQ(LinesOf("k.txt"), (TextList{"a", "z", "b", "c"}));

        // A save that reads the changed file again ends the import too: later changes can be undone.
        responder.AnswerOpenFile(PathOf("rows.txt"));
        responder.AnswerInput({"2"});
        form.ImportRows();
        ASSERT_TRUE(SaveLines({"y"}, PathOf("k.txt")));
        responder.AnswerMessage(MessageAnswer::First); // "Прочитать"
        form.SaveImport();
        EXPECT_TRUE(form.Controls().undoButton->isVisible());
        Type(form, {"w"});
        form.AddRow();
        EXPECT_EQ(LinesOf("k.txt"), (TextList{"y", "w"}));
        form.UndoChange();
        EXPECT_EQ(LinesOf("k.txt"), (TextList{"y"}));
    });
}

// The file an added column made goes when the add is undone, in the same write as the table, and comes back
// with the redo; a file that was there before the add (replaced after "Да") is never removed.
TEST_F(UndoKeys, UndoingAnAddedColumnRemovesTheFileItMadeAndRedoMakesItAgain)
{
    Store("t", "1", "-1", MakeTable({"k"}, {{"a"}, {"b"}}, {"50"}, {"k.txt"}));
    ASSERT_TRUE(SaveLines({"my notes"}, PathOf("notes.txt")));
    const auto leftovers = [&] {
        return QDir(ToQString(folder)).entryList({"*.tabulari-*", "Tabulari.txt.*ing"}, QDir::Files);
    };
    Open(0, [&](EditorWindow& form) {
        responder.AnswerInput({"n", "n.txt", "40"});
        form.AddColumn();
        ASSERT_EQ(LinesOf("n.txt"), (TextList{"", ""}));
        Type(form, {"c", "x"});
        form.AddRow();
        form.UndoChange();
        form.UndoChange();
        EXPECT_FALSE(Exists("n.txt"));
        EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{"a"}, {"b"}}));
        EXPECT_EQ(leftovers(), QStringList());
        form.RedoChange();
        form.RedoChange();
        EXPECT_EQ(LinesOf("n.txt"), (TextList{"", "", "x"}));
        EXPECT_EQ(RowsOf(OnDisk(0)), (std::vector<TextList>{{"a", ""}, {"b", ""}, {"c", "x"}}));

        responder.AnswerInput({"m", "notes.txt", "40"});
        responder.AnswerMessage(MessageAnswer::First); // "Заменить?": "Да"
        form.AddColumn();
        ASSERT_EQ(Opened().table.columnCount, 3);
        form.UndoChange();
        EXPECT_EQ(Opened().table.columnCount, 2);
        EXPECT_TRUE(Exists("notes.txt"));
        EXPECT_TRUE(Exists("n.txt"));
        EXPECT_EQ(leftovers(), QStringList());
    });
}

} // namespace
} // namespace tabulari
