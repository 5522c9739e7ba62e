// The editor's column commands: add, change, delete and sort, and the dialogs they share.
#include <string>

#include "catalogue/application.h"
#include "catalogue/openentry.h"
#include "support/textrefusal.h"
#include "editor/Unit2.h"
#include "editor/Unit3.h"
#include "editor/filters.h"
#include "editor/rows.h"
#include "text/cp1251.h"
#include "storage/tablefile.h"
#include "tablestore.h"
#include "support/dialogs.h"
#include "files.h"
#include "text/format.h"
#include "program.h"

namespace tabulari {
namespace {

constexpr int kYesNoKind = 3;
constexpr int kYes = 1;

Text NewColumnFile()
{
    return FileTimeStamp() + ".txt";
}

} // namespace

int TForm2::ChooseColumn(bool allowNone)
{
    TextList items;
    if (allowNone)
        items.push_back(FromUtf8("<Никакой столбец>"));
    const Table& table = app_.table;
    items.insert(items.end(), table.ColumnNames.begin(), table.ColumnNames.begin() + table.ColumnCount);
    const int chosen = chooser_.Choose(FromUtf8("Выберите столбец:"), items);
    return allowNone ? chosen - 1 : chosen;
}

ColumnAnswer TForm2::ColumnDialog(const Text& namePrompt, const Text& filePrompt, const Text& widthPrompt,
                                  const Text& fallbackWidth, const Text& defaultName, const Text& defaultFile,
                                  const Text& defaultWidth, int column)
{
    const Text& method = app_.database.Method;
    const bool oneFile = method == "2";
    TextList prompts = {namePrompt, filePrompt, widthPrompt};
    TextList defaults = {defaultName, defaultFile.empty() ? NewColumnFile() : defaultFile, defaultWidth};
    if (oneFile) {
        prompts.erase(prompts.begin() + 1);
        defaults.erase(defaults.begin() + 1);
    }
    TextList& answers = app_.DialogAnswers;
    for (;;) {
        InputDialog(DialogCaption(), prompts, defaults, {}, {}, answers);
        ColumnAnswer answer{GetLine(answers, 0), GetLine(answers, 1), GetLine(answers, 2)};
        if (oneFile) {
            answer.file.clear();
            answer.width = GetLine(answers, 1);
        }
        if ((method == "1" || method.empty()) && answer.file.empty())
            answer.file = NewColumnFile();
        if (answer.width.empty())
            answer.width = fallbackWidth;
        if (NumberOf(answer.width) < 16)
            answer.width = "16";
        // Texts a header line could not give back are asked for again, with what was typed.
        if (!answer.name.empty() && HeaderTextsRefused(answer)) {
            defaults = answers;
            continue;
        }
        if (answer.name.empty() || MethodOf(method) != StorageMethod::ColumnFiles)
            return answer;
        // A column file of its own, in the program folder; another name is asked for with what was typed.
        const Text refusal = ColumnFileRefusal(answer.file, column);
        if (!refusal.empty())
            InfoBox("", refusal);
        else if (ColumnFileMayReplace(answer.file, column))
            return answer;
        defaults = answers;
    }
}

bool TForm2::HeaderTextsRefused(const ColumnAnswer& answer) const
{
    // Under method 3 the workbook keeps neither names nor file names.
    if (MethodOf(app_.database.Method) == StorageMethod::XmlSheet)
        return false;
    return TextRefused(answer.name, KeptIn::TableHeader) || TextRefused(answer.file, KeptIn::TableHeader) ||
           TextRefused(answer.width, KeptIn::TableHeader);
}

Text TForm2::ColumnFileRefusal(const Text& file, int column) const
{
    const WriteCheck check = Guard().CheckColumnFile(app_.table, column, file, app_.database.TablePath);
    if (!check)
        return {};
    if (check.refusal == WriteRefusal::OutsideFolder)
        return FormatText(
            FromUtf8("Имя файла \"%s\" не годится для столбца!%sФайлы столбцов хранятся в папке "
                     "программы: введите имя без диска, без начального \"\\\" или \"/\" и без "
                     "выхода из папки через \"..\"."),
            {file, "\r"});
    return RefusalText(check) + "\r" + FromUtf8("Введите другое имя файла.");
}

bool TForm2::ColumnFileMayReplace(const Text& file, int column) const
{
    const Text own = column >= 0 ? ColumnFilePath(app_.table.ColumnFiles[column]) : Text();
    const Text path = ColumnFilePath(file);
    if (!ReplacesAnotherFile(path, own))
        return true;
    return MessageDialog(DialogCaption(), ReplaceQuestion(file), FromUtf8("Да"), FromUtf8("Нет"), "",
                         kYesNoKind) == kYes;
}

void TForm2::Button1Click()
{
    const ColumnAnswer answer =
        ColumnDialog(FromUtf8("Введите название столбца для добавления его в базу данных:"),
                     FromUtf8("Введите имя файла для сохранения данных этого столбца:"),
                     FromUtf8("Введите значение ширины этого столбца:"), "200", "", "", "200");
    if (answer.name.empty())
        return;
    AddColumn(app_.table, answer.name, answer.file, answer.width);
    const TextList unwritten = WriteTable();
    RebuildFields(unwritten.empty());
    TellUnwritten(unwritten);
}

void TForm2::Button2Click()
{
    Table& table = app_.table;
    const int column = table.ColumnCount > 0 ? ChooseColumn(false) : -1;
    if (column < 0 || column >= table.ColumnCount)
        return;
    const ColumnAnswer answer = ColumnDialog(
        FormatText(FromUtf8("Введите новое название столбца \"%s\" для изменения его в базе данных:"),
                   {table.ColumnNames[column]}),
        FromUtf8("Введите новое имя файла для сохранения данных этого столбца:"),
        FromUtf8("Введите новое значение ширины этого столбца:"), "200", table.ColumnNames[column],
        table.ColumnFiles[column], table.ColumnWidths[column], column);
    if (answer.name.empty())
        return;
    table.ColumnNames[column] = answer.name;
    table.ColumnFiles[column] = answer.file;
    table.ColumnWidths[column] = answer.width;
    const TextList unwritten = WriteTable();
    RebuildFields(unwritten.empty());
    TellUnwritten(unwritten);
}

void TForm2::Button3Click()
{
    Table& table = app_.table;
    const int column = table.ColumnCount > 0 ? ChooseColumn(false) : -1;
    if (column < 0 || column >= table.ColumnCount)
        return;
    const Text caption = DialogCaption();
    const Text& file = table.ColumnFiles[column];
    if (MessageDialog(
            caption,
            FormatText(FromUtf8("Вы действительно хотите удалить из базы данных \"%s\" столбец \"%s\"?"),
                       {Caption(), table.ColumnNames[column]}),
            FromUtf8("Да"), FromUtf8("Нет"), "", kYesNoKind) != kYes)
        return;
    if (app_.database.Method != "2" &&
        MessageDialog(
            caption,
            FormatText(FromUtf8("Вы хотите удалить из базы данных \"%s\" файл \"%s\"?"), {Caption(), file}),
            FromUtf8("Да"), FromUtf8("Нет"), "", kYesNoKind) == kYes) {
        // A file that the guard refuses (outside the program folder, the catalogue, another column's or
        // database's file) is never the column's to delete.
        const WriteCheck check = Guard().CheckColumnFile(table, column, file, app_.database.TablePath);
        if (check)
            InfoBox("", RefusalText(check) + "\r" + FromUtf8("Файл не удален."));
        else if (!file.empty())
            DeleteFile(ColumnFilePath(file));
    }
    DeleteColumn(table, column);
    const TextList unwritten = WriteTable();
    RebuildFields(unwritten.empty());
    TellUnwritten(unwritten);
}

void TForm2::Button10Click()
{
    Table& table = app_.table;
    if (table.ColumnCount <= 0)
        return;
    const int column = ChooseColumn(true);
    if (column < -1 || column >= table.ColumnCount)
        return;
    app_.database.SortColumn = std::to_string(column);
    TextList unwritten;
    if (column != -1) {
        SortRows(table, column);
        unwritten = WriteTable();
        ShowRows();
    }
    entry_->RecordSortColumn(app_.database.SortColumn);
    TellUnwritten(unwritten);
}

} // namespace tabulari
