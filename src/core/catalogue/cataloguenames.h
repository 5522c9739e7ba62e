// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows-1251 names of the catalogue line, <База_данных файл="..." PIN="..." способ="..." сорт="...">:
// the catalogue module reads and writes them, and everything else asks it by these names.
#pragma once

#include <string_view>

namespace tabulari::cataloguenames {

inline constexpr std::string_view kTag = "\xC1\xE0\xE7\xE0_\xE4\xE0\xED\xED\xFB\xF5"; // База_данных
inline constexpr std::string_view kFile = "\xF4\xE0\xE9\xEB";                         // файл
inline constexpr std::string_view kPin = "PIN";
inline constexpr std::string_view kMethod = "\xF1\xEF\xEE\xF1\xEE\xE1"; // способ
inline constexpr std::string_view kSort = "\xF1\xEE\xF0\xF2";           // сорт

} // namespace tabulari::cataloguenames
