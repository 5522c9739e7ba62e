// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The messages that refuse a text the program cannot keep in its files, as the tests expect them.
#pragma once

namespace tabulari {

inline constexpr const char* kLineBreak =
    "Текст \"%s\" содержит перевод строки!%sТакой текст нельзя сохранить. Введите или "
    "выберите другой.";
inline constexpr const char* kBothQuotes =
    "Текст \"%s\" содержит и кавычки (\"), и апостроф (')!%sТакой текст нельзя "
    "сохранить в списке баз данных. Введите или выберите другой.";
inline constexpr const char* kRecordOpening =
    "Текст \"%s\" содержит \"<Запись\"!%sТак в файле базы данных начинаются строки "
    "таблицы, поэтому такой текст нельзя сохранить в описании столбца. Введите "
    "другой.";

} // namespace tabulari
