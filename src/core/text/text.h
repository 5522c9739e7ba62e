// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Small operations on integers and Windows-1251 texts, with the program's own letter case.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tabulari {

// Every text inside the program: 8-bit Windows-1251 bytes.
using Text = std::string;

inline int MaxOf(std::initializer_list<int> values)
{
    return std::max(values);
}
inline int MinOf(std::initializer_list<int> values)
{
    return std::min(values);
}

template <typename T, typename U> bool IsOneOf(const T& value, std::initializer_list<U> candidates)
{
    return std::find(candidates.begin(), candidates.end(), value) != candidates.end();
}

// Digits of the text wherever they stand, negative when it starts with "-"; low 32 bits of the number.
std::int32_t NumberOf(const Text& text);

// Case of Latin A-Z and Cyrillic А-Я only; Ё/ё and every other byte have none.
bool HasUpper(const Text& text);
Text Lower(const Text& text);
Text Upper(const Text& text);
char LowerChar(char c);

// Removes spaces (0x20 only) at both ends.
Text TrimSpaces(const Text& text);

Text ReplaceText(const Text& text, const Text& searched, const Text& replacement, bool keepFindCase,
                 bool keepReplaceCase);

// Index (0-based) of `lowerNeedle`, given in small letters, in `text` at or after `from`, blind to case;
// npos when absent. Searches in place: it costs only the text it walks.
std::size_t FindBlindToCase(std::string_view text, std::string_view lowerNeedle, std::size_t from = 0);
// Whether `text` begins with `lowerPrefix`, given in small letters, blind to case.
bool StartsBlindToCase(std::string_view text, std::string_view lowerPrefix);

// Position (1-based) of needle in haystack at or after `from` (0 counts as 1), 0 when absent or when
// needle is empty; the platform's Pos.
std::size_t PosOf(const Text& needle, const Text& haystack, std::size_t from = 1);

} // namespace tabulari
