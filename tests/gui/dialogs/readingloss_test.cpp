// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the windows say of a CSV file's reading, before anything is written.
#include "gui/dialogs/readingloss.h"

#include <gtest/gtest.h>

#include "core/text/cp1251.h"
#include "testing/fullreading.h"

namespace tabulari {
namespace {

TEST(ReadingLoss, TellsWhatACsvReadingChanged)
{
    TableReading reading;
    reading.zeroCharacters = 2;
    reading.cutQuote = true;
    reading.lineBreaks = 3;
    reading.replaced = 1;
    EXPECT_EQ(ToUtf8(LostPartsText(reading, false)),
              "\rсимволов, которых нет в кодировке Windows-1251 (они прочитаны как \"?\"): 1;"
              "\rнулевых символов: 2 (они пропущены);"
              "\rделения конца файла на поля: файл кончается внутри поля в кавычках (текст до конца файла "
              "прочитан как это поле);"
              "\rпереводов строки внутри ячеек: 3 (они прочитаны как пробелы).");
    EXPECT_EQ(LongerRowsText(reading), "");
    reading.longerRows = 4;
    reading.firstLongerRow = 7;
    EXPECT_EQ(ToUtf8(LongerRowsText(reading)),
              "Строк, в которых полей больше, чем в первой строке: 4 (первая из них, строка 7); для лишних "
              "полей добавлены столбцы.");
}

// Every part in the one order of the account, each with its own numbers; the other worksheets only when
// asked.
TEST(ReadingLoss, TellsEveryPartOfAReadingInOrder)
{
    const TableReading reading = FullReading();
    const Text all = LostPartsText(reading, true);
    EXPECT_EQ(
        ToUtf8(all),
        "\rстрок, которые не являются строками таблицы: 2 (первая из них, строка 5: \"stray\");"
        "\rнулевых байтов: 3 (текст после каждого из них до конца его блока не прочитан);"
        "\rпоследней записи, которая оборвана на середине;"
        "\rфайлов столбцов, которые не удалось прочитать: 4 (первый из них: \"c1.txt\");"
        "\rфайлов столбцов, которые не найдены: 5 (первый из них: \"c2.txt\");"
        "\rстолбцов файла, которых нет в таблице: 6 (столбцы берутся по порядку);"
        "\rвсего, что в нем есть: это не книга XML Spreadsheet (в нем нет элементов Workbook и Worksheet);"
        "\rвсего, что в нем есть: его кодировка \"koi8\" программе неизвестна;"
        "\rоборванного конца файла: файл кончается внутри текста ячейки;"
        "\rтого, что идет со строки 13, столбца 14: дальше это не XML (junk);"
        "\rразметки, которую не удалось прочитать: 12 (первая: \"<x>\");"
        "\rдругих листов: 2;"
        "\rсимволов, которых нет в кодировке Windows-1251 (они прочитаны как \"?\"): 7;"
        "\rформул: 8 (останутся только их значения);"
        "\rобъединений ячеек: 9;"
        "\rтипов ячеек (чисел, дат): 10 (останется только текст);"
        "\rстилей оформления: 11;"
        "\rнулевых символов: 18 (они пропущены);"
        "\rделения конца файла на поля: файл кончается внутри поля в кавычках (текст до конца файла прочитан "
        "как это поле);"
        "\rпереводов строки внутри ячеек: 15 (они прочитаны как пробелы);"
        "\rячеек, на место которых ss:Index поставил другие: 16;"
        "\rуправляющих символов, которых не может быть в XML: 17 (они будут записаны как \"?\").");
    const Text otherSheets = "\r" + FromUtf8("других листов: 2;");
    Text withoutThem = all;
    withoutThem.erase(withoutThem.find(otherSheets), otherSheets.size());
    EXPECT_EQ(LostPartsText(reading, false), withoutThem);
    EXPECT_EQ(LostPartsText(TableReading{}, true), "");
}

} // namespace
} // namespace tabulari
