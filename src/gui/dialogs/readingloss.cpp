// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/readingloss.h"

#include <string>

#include "core/storage/readingparts.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/messages.h"

namespace tabulari {
namespace {

using Kind = ReadingPart::Kind;

// Puts what a TableReading failed to keep into Russian words and asks the user whether to go on.
// LostPartsText collects the losses through AddPart and AddCount, one line each. AcceptLoss and
// AcceptPartialImport wrap that list in a question and return true on "Да", or at once when there
// is nothing to ask about. Each pattern must begin with "%s" for the line break and end in ";",
// because the last ";" is turned into a full stop.
void AddPart(Text& parts, const char* utf8Pattern, const TextList& arguments)
{
    // The line break goes first to fill the pattern's leading "%s"; the caller's arguments follow
    // in order. A count of 3 with "%sдругих листов: %s;" adds a line break and "других листов:
    // 3;".
    TextList all = {"\r"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    parts += FormatText(FromUtf8(utf8Pattern), all);
}

// Returns a pattern for AddPart whose one "%s" is the line break, so it goes with an empty
// argument list. None gives an empty pattern, and LostPartsText does not ask for it.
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

// One part of what a write would not keep, in the words of the windows; the rows longer than the first are
// told apart (LongerRowsText).
void AddLostPart(Text& parts, const ReadingPart& part)
{
    const Text count = std::to_string(part.count);
    switch (part.kind) {
    case Kind::StrayLines:
        AddPart(parts,
                "%sстрок, которые не являются строками таблицы: %s (первая из них, строка %s: \"%s\");",
                {count, std::to_string(part.number), part.first});
        return;
    case Kind::ZeroBytes:
        AddPart(parts, "%sнулевых байтов: %s (текст после каждого из них до конца его блока не прочитан);",
                {count});
        return;
    case Kind::CutRecord:
        AddPart(parts, "%sпоследней записи, которая оборвана на середине;", {});
        return;
    case Kind::UnreadFiles:
        AddPart(parts, "%sфайлов столбцов, которые не удалось прочитать: %s (первый из них: \"%s\");",
                {count, part.first});
        return;
    case Kind::MissingFiles:
        AddPart(parts, "%sфайлов столбцов, которые не найдены: %s (первый из них: \"%s\");",
                {count, part.first});
        return;
    case Kind::ColumnsNotTaken:
        AddPart(parts, "%sстолбцов файла, которых нет в таблице: %s (столбцы берутся по порядку);", {count});
        return;
    case Kind::NotWorkbook:
        AddPart(parts,
                "%sвсего, что в нем есть: это не книга XML Spreadsheet (в нем нет элементов Workbook и "
                "Worksheet);",
                {});
        return;
    case Kind::UnknownEncoding:
        AddPart(parts, "%sвсего, что в нем есть: его кодировка \"%s\" программе неизвестна;", {part.first});
        return;
    case Kind::Cut:
        AddPart(parts, CutText(part.cut), {});
        return;
    case Kind::XmlError:
        AddPart(parts, "%sтого, что идет со строки %s, столбца %s: дальше это не XML (%s);",
                {std::to_string(part.number), std::to_string(part.column), part.first});
        return;
    case Kind::UnreadTags:
        AddPart(parts, "%sразметки, которую не удалось прочитать: %s (первая: \"%s\");", {count, part.first});
        return;
    case Kind::OtherSheets:
        AddPart(parts, "%sдругих листов: %s;", {count});
        return;
    case Kind::Replaced:
        AddPart(parts, "%sсимволов, которых нет в кодировке Windows-1251 (они прочитаны как \"?\"): %s;",
                {count});
        return;
    case Kind::Formulas:
        AddPart(parts, "%sформул: %s (останутся только их значения);", {count});
        return;
    case Kind::Merges:
        AddPart(parts, "%sобъединений ячеек: %s;", {count});
        return;
    case Kind::NumberFormats:
        AddPart(parts, "%sтипов ячеек (чисел, дат): %s (останется только текст);", {count});
        return;
    case Kind::Styles:
        AddPart(parts, "%sстилей оформления: %s;", {count});
        return;
    case Kind::ZeroCharacters:
        AddPart(parts, "%sнулевых символов: %s (они пропущены);", {count});
        return;
    case Kind::CutQuote:
        AddPart(parts,
                "%sделения конца файла на поля: файл кончается внутри поля в кавычках (текст до конца файла "
                "прочитан как это поле);",
                {});
        return;
    case Kind::LineBreaks:
        AddPart(parts, "%sпереводов строки внутри ячеек: %s (они прочитаны как пробелы);", {count});
        return;
    case Kind::Overwritten:
        AddPart(parts, "%sячеек, на место которых ss:Index поставил другие: %s;", {count});
        return;
    case Kind::Unwritable:
        AddPart(parts,
                "%sуправляющих символов, которых не может быть в XML: %s (они будут записаны как \"?\");",
                {count});
        return;
    case Kind::LongerRows:
        return;
    }
}

// Asks `question` with "Да" and "Нет"; only "Да" lets the caller go on.
bool AskYes(const Text& question)
{
    return MessageDialog("", question, FromUtf8("Да"), FromUtf8("Нет"), "", MessageKind::Question) ==
           MessageAnswer::First;
}

} // namespace

// Only builds the sentence; showing it is left to the caller.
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
    for (const ReadingPart& part : ReadingParts(reading)) {
        if (otherSheets || part.kind != ReadingPart::Kind::OtherSheets)
            AddLostPart(parts, part);
    }
    if (!parts.empty())
        parts.back() = '.';
    return parts;
}

Text LongerRowsText(const TableReading& reading)
{
    for (const ReadingPart& part : ReadingParts(reading)) {
        if (part.kind == ReadingPart::Kind::LongerRows)
            return FormatText(
                FromUtf8("Строк, в которых полей больше, чем в первой строке: %s (первая из них, "
                         "строка %s); для лишних полей добавлены столбцы."),
                {std::to_string(part.count), std::to_string(part.number)});
    }
    return {};
}

bool AcceptLoss(const Text& file, const TableReading& reading)
{
    if (!reading.Lossy())
        return true;
    // The three places take the file name, the list and a line break before "Продолжить?". The
    // list needs no break before it, since each of its lines brings one.
    const Text question =
        FromUtf8("Файл \"%s\" будет перезаписан при первом изменении базы данных, и в нем не "
                 "останется:%s%sПродолжить?");
    return AskYes(FormatText(question, {file, LostPartsText(reading, true), "\r"}));
}

bool AcceptPartialImport(const Text& file, const TableReading& reading)
{
    const Text parts = LostPartsText(reading, false);
    // Tests the text and not Lossy(), because this list leaves out other sheets: a file with that
    // loss alone is imported without a question.
    if (parts.empty())
        return true;
    const Text question = FromUtf8("Файл \"%s\" прочитан не полностью, и в таблицу не попадет:%s%sДобавить "
                                   "прочитанные строки?");
    // Any answer but "Да", closing the box included, returns false.
    return AskYes(FormatText(question, {file, parts, "\r"}));
}

} // namespace tabulari
