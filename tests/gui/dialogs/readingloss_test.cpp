// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the windows say of a CSV file's reading, before anything is written.
#include "gui/dialogs/readingloss.h"

#include <gtest/gtest.h>

#include "core/text/cp1251.h"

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

} // namespace
} // namespace tabulari
