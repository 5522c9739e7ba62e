// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows-1251 names of the table files of methods 1 and 2: a header line per column,
// <Поле название="..." файл="..." ширина="...">, and under method 2 a record line per row,
// <Запись поле000="..." поле001="...">. Only the table file module reads and writes them.
#pragma once

#include <string_view>

namespace tabulari::tablenames {

inline constexpr std::string_view kFieldTag = "\xCF\xEE\xEB\xE5";                 // Поле
inline constexpr std::string_view kNameAttr = "\xED\xE0\xE7\xE2\xE0\xED\xE8\xE5"; // название
inline constexpr std::string_view kFileAttr = "\xF4\xE0\xE9\xEB";                 // файл
inline constexpr std::string_view kWidthAttr = "\xF8\xE8\xF0\xE8\xED\xE0";        // ширина
inline constexpr std::string_view kRecordOpening = "<\xC7\xE0\xEF\xE8\xF1\xFC";   // <Запись
// Tags and attribute names are found blind to case, by their small letters.
inline constexpr std::string_view kRecordTagLower = "\xE7\xE0\xEF\xE8\xF1\xFC"; // запись
inline constexpr std::string_view kFieldPrefixLower = "\xEF\xEE\xEB\xE5"; // поле, then the column's number

} // namespace tabulari::tablenames
