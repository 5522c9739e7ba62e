// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's column commands: add, change, delete and sort, and the dialogs they share.
#include <string>
#include <utility>
#include <vector>

#include "core/editor/filters.h"
#include "core/editor/rows.h"
#include "core/storage/tablefile.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/messages.h"
#include "gui/dialogs/textrefusal.h"
#include "gui/editor/columnchooser.h"
#include "gui/editor/editorwindow.h"
#include "gui/editor/openentry.h"
#include "gui/editor/opentable.h"
#include "gui/widgets/longwork.h"
#include "platform/fileoperations.h"
#include "platform/filereading.h"
#include "platform/program.h"
#include "platform/tablestore.h"

namespace tabulari {
namespace {

Text NewColumnFile()
{
    return FileTimeStamp() + ".txt";
}

// Whether the column dialog asks for a column's file name, and deleting a column offers to delete that
// file: under method 2 the names are the writer's to give.
bool AsksColumnFile(StorageMethod method)
{
    switch (method) {
    case StorageMethod::ColumnFiles:
    case StorageMethod::Workbook:
        return true;
    case StorageMethod::TagLines:
        return false;
    }
    return true;
}

// Whether a column's name, file name and width are kept in a header line that must give them back: a
// workbook keeps neither names nor file names.
bool KeepsHeaderLines(StorageMethod method)
{
    switch (method) {
    case StorageMethod::ColumnFiles:
    case StorageMethod::TagLines:
        return true;
    case StorageMethod::Workbook:
        return false;
    }
    return true;
}

// The fields to ask again, holding what was typed in them.
void KeepTyped(InputFields& fields, const TextList& answers)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i].defaultText = GetLine(answers, static_cast<long>(i));
}

} // namespace

int EditorWindow::ChooseColumn(bool allowNone)
{
    TextList items;
    if (allowNone)
        items.push_back(FromUtf8("<Никакой столбец>"));
    const Table& table = open_->table;
    items.insert(items.end(), table.columnNames.begin(), table.columnNames.begin() + table.columnCount);
    const int chosen = chooser_.Choose(FromUtf8("Выберите столбец:"), items);
    return allowNone ? chosen - 1 : chosen;
}

ColumnAnswer EditorWindow::ColumnDialog(const Text& namePrompt, const Text& filePrompt,
                                        const Text& widthPrompt, const Text& fallbackWidth,
                                        const Text& defaultName, const Text& defaultFile,
                                        const Text& defaultWidth, int column)
{
    const StorageMethod method = open_->database.method;
    const bool fileAsked = AsksColumnFile(method);
    InputFields fields = {{namePrompt, defaultName},
                          {filePrompt, defaultFile.empty() ? NewColumnFile() : defaultFile},
                          {widthPrompt, defaultWidth}};
    if (!fileAsked)
        fields.erase(fields.begin() + 1);
    TextList& answers = columnAnswers_;
    for (;;) {
        InputDialog(DialogCaption(), fields, answers);
        ColumnAnswer answer{GetLine(answers, 0), GetLine(answers, 1), GetLine(answers, 2)};
        if (!fileAsked) {
            answer.file.clear();
            answer.width = GetLine(answers, 1);
        }
        if (KeepsColumnFiles(method) && answer.file.empty())
            answer.file = NewColumnFile();
        if (answer.width.empty())
            answer.width = fallbackWidth;
        if (NumberOf(answer.width) < 16)
            answer.width = "16";
        // Texts a header line could not give back are asked for again, with what was typed.
        if (!answer.name.empty() && HeaderTextsRefused(answer)) {
            KeepTyped(fields, answers);
            continue;
        }
        if (answer.name.empty() || !KeepsColumnFiles(method))
            return answer;
        // A column file of its own, in the program folder; another name is asked for with what was typed.
        const Text refusal = ColumnFileRefusal(answer.file, column);
        if (!refusal.empty())
            InfoBox("", refusal);
        else if (ColumnFileMayReplace(answer.file, column))
            return answer;
        KeepTyped(fields, answers);
    }
}

bool EditorWindow::HeaderTextsRefused(const ColumnAnswer& answer) const
{
    if (!KeepsHeaderLines(open_->database.method))
        return false;
    return TextRefused(answer.name, KeptIn::TableHeader) || TextRefused(answer.file, KeptIn::TableHeader) ||
           TextRefused(answer.width, KeptIn::TableHeader);
}

Text EditorWindow::ColumnFileRefusal(const Text& file, int column) const
{
    const WriteCheck check =
        open_->Guard().CheckColumnFile(open_->table, column, file, open_->database.tablePath);
    if (!check.Refused())
        return {};
    if (check.refusal == WriteRefusal::OutsideFolder)
        return FormatText(
            FromUtf8("Имя файла \"%s\" не годится для столбца!%sФайлы столбцов хранятся в папке "
                     "программы: введите имя без диска, без начального \"\\\" или \"/\" и без "
                     "выхода из папки через \"..\"."),
            {file, "\r"});
    return RefusalText(check) + "\r" + FromUtf8("Введите другое имя файла.");
}

bool EditorWindow::ColumnFileMayReplace(const Text& file, int column) const
{
    const Text own = column >= 0 ? ColumnFilePath(open_->table.columnFiles[column]) : Text();
    const Text path = ColumnFilePath(file);
    if (!ReplacesAnotherFile(path, own))
        return true;
    return MessageDialog(DialogCaption(), ReplaceQuestion(file), FromUtf8("Да"), FromUtf8("Нет"), "",
                         MessageKind::Question) == MessageAnswer::First;
}

void EditorWindow::AddColumn()
{
    const ColumnAnswer answer =
        ColumnDialog(FromUtf8("Введите название столбца для добавления его в базу данных:"),
                     FromUtf8("Введите имя файла для сохранения данных этого столбца:"),
                     FromUtf8("Введите значение ширины этого столбца:"), "200", "", "", "200");
    if (answer.name.empty())
        return;
    // Only a file that this add makes goes again when the add is undone: one that was there (replaced after
    // "Да") was never this table's to remove.
    const bool fileMade = KeepsColumnFiles(open_->database.method) && !FileFound(ColumnFilePath(answer.file));
    tabulari::AddColumn(open_->table, answer.name, answer.file, answer.width);
    Commit(TableChange::ColumnAdded(open_->table, fileMade), AfterWrite::Fields);
}

void EditorWindow::ChangeColumn()
{
    Table& table = open_->table;
    const int column = table.columnCount > 0 ? ChooseColumn(false) : -1;
    if (column < 0 || column >= table.columnCount)
        return;
    const ColumnAnswer answer = ColumnDialog(
        FormatText(FromUtf8("Введите новое название столбца \"%s\" для изменения его в базе данных:"),
                   {table.columnNames[column]}),
        FromUtf8("Введите новое имя файла для сохранения данных этого столбца:"),
        FromUtf8("Введите новое значение ширины этого столбца:"), "200", table.columnNames[column],
        table.columnFiles[column], table.columnWidths[column], column);
    if (answer.name.empty())
        return;
    ColumnHeads before = HeadsOf(table);
    table.columnNames[column] = answer.name;
    table.columnFiles[column] = answer.file;
    table.columnWidths[column] = answer.width;
    Commit(TableChange::ColumnChanged(std::move(before)), AfterWrite::Fields);
}

void EditorWindow::DeleteColumn()
{
    Table& table = open_->table;
    const int column = table.columnCount > 0 ? ChooseColumn(false) : -1;
    if (column < 0 || column >= table.columnCount)
        return;
    const Text caption = DialogCaption();
    const Text file = table.columnFiles[column];
    if (MessageDialog(
            caption,
            FormatText(FromUtf8("Вы действительно хотите удалить из базы данных \"%s\" столбец \"%s\"?"),
                       {Caption(), table.columnNames[column]}),
            FromUtf8("Да"), FromUtf8("Нет"), "", MessageKind::Question) != MessageAnswer::First)
        return;
    const bool deleteFile =
        AsksColumnFile(open_->database.method) &&
        MessageDialog(
            caption,
            FormatText(FromUtf8("Вы хотите удалить из базы данных \"%s\" файл \"%s\"?"), {Caption(), file}),
            FromUtf8("Да"), FromUtf8("Нет"), "", MessageKind::Question) == MessageAnswer::First;
    // A file that the guard refuses (outside the program folder, the catalogue, another column's or
    // database's file) is never the column's to delete.
    const WriteCheck check =
        deleteFile ? open_->Guard().CheckColumnFile(table, column, file, open_->database.tablePath)
                   : WriteCheck();
    if (check.Refused())
        InfoBox("", RefusalText(check) + "\r" + FromUtf8("Файл не удален."));
    const bool fileGoes = deleteFile && !check.Refused() && !file.empty();
    // The file goes only once the table that no longer names it is written: a write that fails keeps it.
    if (Commit(TableChange::DeleteColumn(table, column, fileGoes), AfterWrite::Fields) ==
            ChangeEnd::Written &&
        fileGoes)
        DeleteColumnFile(file);
}

void EditorWindow::DeleteColumnFile(const Text& file)
{
    const Text path = ColumnFilePath(file);
    if (open_->Guard().CheckColumnFile(open_->table, -1, file, open_->database.tablePath).Refused())
        return;
    if (!DeleteFile(path) && FileFound(path))
        InfoBox("", FormatText(FromUtf8("Не удалось удалить файл \"%s\"!"), {path}));
    // Gone by this program's hand: its coming back before an undo would be another program's doing.
    open_->stamps.Take(path);
}

EditorWindow::ChangeEnd EditorWindow::WriteSort(bool reordersRows, const Text& before,
                                                const std::function<void()>& notWritten)
{
    const Text after = open_->database.sortColumn;
    // A sort by no column changed only the sort column, which the catalogue keeps.
    if (!reordersRows) {
        if (!TableFileGone() && open_->RecordSortColumn(after))
            return ChangeEnd::Written;
        notWritten();
        return ChangeEnd::Unwritten;
    }
    bool forgotten = false;
    const auto forgetFirst = [&] {
        if (NumberOf(before) < 0 || before == after)
            return true;
        forgotten = true;
        return open_->RecordSortColumn("-1");
    };
    const ChangeEnd end = WriteChange(AfterWrite::Order, notWritten, forgetFirst);
    // Read again, the table is the file's and so is the sort column.
    if (end == ChangeEnd::ReadAgain)
        open_->database.sortColumn = before;
    if (end == ChangeEnd::Written)
        open_->RecordSortColumn(after);
    else if (forgotten)
        // The table is as it was: so is its sort column.
        open_->RecordSortColumn(before);
    return end;
}

void EditorWindow::SortByColumn()
{
    Table& table = open_->table;
    if (table.columnCount <= 0)
        return;
    const int column = ChooseColumn(true);
    if (column < -1 || column >= table.columnCount)
        return;
    std::vector<int> order;
    if (column != -1) {
        // A sort does not stop halfway: it is written once it has ended.
        LongWork work(*this, QString::fromUtf8("Сортировка строк..."), false, clock_);
        order = SortRows(table, column, work.Progress());
    }
    Text& sortColumn = open_->database.sortColumn;
    const Text before = std::exchange(sortColumn, std::to_string(column));
    TableChange change = TableChange::RowsSorted(std::move(order), before);
    if (WriteSort(change.ReordersRows(), before, [&] { change.Reverse(table, sortColumn); }) ==
        ChangeEnd::Written)
        open_->history.Record(std::move(change));
    ShowHistory();
}

} // namespace tabulari
