// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/readingloss.h"

#include <string>

#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/messages.h"

namespace tabulari {
namespace {

void AddPart(Text& parts, const char* utf8Pattern, const TextList& arguments)
{
    TextList all = {"\r"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    parts += FormatText(FromUtf8(utf8Pattern), all);
}

void AddCount(Text& parts, std::size_t count, const char* utf8Pattern)
{
    if (count > 0)
        AddPart(parts, utf8Pattern, {std::to_string(count)});
}

const char* CutText(TableReading::Cut cut)
{
    switch (cut) {
    case TableReading::Cut::InTag:
        return "%sоборванного конца файла: файл кончается внутри тега;";
    case TableReading::Cut::InCell:
        return "%sоборванного конца файла: файл кончается внутри текста ячейки;";
    case TableReading::Cut::BeforeEnd:
        return "%sоборванного конца файла: в нем нет закрывающего тега </Workbook>;";
    case TableReading::Cut::None:
        break;
    }
    return "";
}

// Asks `question` with "Да" and "Нет"; only "Да" lets the caller go on.
bool AskYes(const Text& question)
{
    return MessageDialog("", question, FromUtf8("Да"), FromUtf8("Нет"), "", kQuestionKind) == kFirstButton;
}

} // namespace

Text SheetTooLargeText(const Text& file, const TableReading& reading)
{
    return FormatText(FromUtf8("Лист в файле \"%s\" слишком велик (строк: %s, столбцов: %s), чтобы прочитать "
                               "его целиком."),
                      {file, std::to_string(reading.rows), std::to_string(reading.columns)});
}

Text CsvTooLargeText(const Text& file, const TableReading& reading)
{
    return FormatText(FromUtf8("Таблица в файле CSV \"%s\" слишком велика (строк: %s, столбцов: %s), чтобы "
                               "прочитать ее целиком."),
                      {file, std::to_string(reading.rows), std::to_string(reading.columns)});
}

Text LostPartsText(const TableReading& reading, bool otherSheets)
{
    Text parts;
    if (reading.strayLines > 0)
        AddPart(parts,
                "%sстрок, которые не являются строками таблицы: %s (первая из них, строка %s: \"%s\");",
                {std::to_string(reading.strayLines), std::to_string(reading.firstStrayNumber),
                 reading.firstStray});
    AddCount(parts, reading.zeroBytes,
             "%sнулевых байтов: %s (текст после каждого из них до конца его блока не прочитан);");
    if (reading.cutRecord)
        AddPart(parts, "%sпоследней записи, которая оборвана на середине;", {});
    if (reading.unreadFiles > 0)
        AddPart(parts, "%sфайлов столбцов, которые не удалось прочитать: %s (первый из них: \"%s\");",
                {std::to_string(reading.unreadFiles), reading.firstUnreadFile});
    if (reading.missingFiles > 0)
        AddPart(parts, "%sфайлов столбцов, которые не найдены: %s (первый из них: \"%s\");",
                {std::to_string(reading.missingFiles), reading.firstMissingFile});
    AddCount(parts, static_cast<std::size_t>(reading.columnsNotTaken),
             "%sстолбцов файла, которых нет в таблице: %s (столбцы берутся по порядку);");
    if (reading.notWorkbook)
        AddPart(parts,
                "%sвсего, что в нем есть: это не книга XML Spreadsheet (в нем нет элементов Workbook и "
                "Worksheet);",
                {});
    if (!reading.unknownEncoding.empty())
        AddPart(parts, "%sвсего, что в нем есть: его кодировка \"%s\" программе неизвестна;",
                {reading.unknownEncoding});
    if (reading.cut != TableReading::Cut::None)
        AddPart(parts, CutText(reading.cut), {});
    if (!reading.xmlError.empty())
        AddPart(
            parts, "%sтого, что идет со строки %s, столбца %s: дальше это не XML (%s);",
            {std::to_string(reading.xmlErrorLine), std::to_string(reading.xmlErrorColumn), reading.xmlError});
    if (reading.unreadTags > 0)
        AddPart(parts, "%sразметки, которую не удалось прочитать: %s (первая: \"%s\");",
                {std::to_string(reading.unreadTags), reading.firstUnreadTag});
    if (otherSheets)
        AddCount(parts, reading.OtherSheets(), "%sдругих листов: %s;");
    AddCount(parts, reading.replaced,
             "%sсимволов, которых нет в кодировке Windows-1251 (они прочитаны как \"?\"): %s;");
    AddCount(parts, reading.formulas, "%sформул: %s (останутся только их значения);");
    AddCount(parts, reading.merges, "%sобъединений ячеек: %s;");
    AddCount(parts, reading.numberFormats, "%sтипов ячеек (чисел, дат): %s (останется только текст);");
    AddCount(parts, reading.styles, "%sстилей оформления: %s;");
    AddCount(parts, reading.zeroCharacters, "%sнулевых символов: %s (они пропущены);");
    if (reading.cutQuote)
        AddPart(parts,
                "%sделения конца файла на поля: файл кончается внутри поля в кавычках (текст до конца файла "
                "прочитан как это поле);",
                {});
    AddCount(parts, reading.lineBreaks, "%sпереводов строки внутри ячеек: %s (они прочитаны как пробелы);");
    AddCount(parts, reading.overwritten, "%sячеек, на место которых ss:Index поставил другие: %s;");
    AddCount(parts, reading.unwritable,
             "%sуправляющих символов, которых не может быть в XML: %s (они будут записаны как \"?\");");
    if (!parts.empty())
        parts.back() = '.';
    return parts;
}

Text LongerRowsText(const TableReading& reading)
{
    if (reading.longerRows == 0)
        return {};
    return FormatText(
        FromUtf8("Строк, в которых полей больше, чем в первой строке: %s (первая из них, строка "
                 "%s); для лишних полей добавлены столбцы."),
        {std::to_string(reading.longerRows), std::to_string(reading.firstLongerRow)});
}

bool AcceptLoss(const Text& file, const TableReading& reading)
{
    if (!reading.Lossy())
        return true;
    const Text question =
        FromUtf8("Файл \"%s\" будет перезаписан при первом изменении базы данных, и в нем не "
                 "останется:%s%sПродолжить?");
    return AskYes(FormatText(question, {file, LostPartsText(reading, true), "\r"}));
}

bool AcceptPartialImport(const Text& file, const TableReading& reading)
{
    const Text parts = LostPartsText(reading, false);
    if (parts.empty())
        return true;
    const Text question = FromUtf8("Файл \"%s\" прочитан не полностью, и в таблицу не попадет:%s%sДобавить "
                                   "прочитанные строки?");
    return AskYes(FormatText(question, {file, parts, "\r"}));
}

} // namespace tabulari
