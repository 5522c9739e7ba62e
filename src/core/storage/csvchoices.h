// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How a CSV file is to be read: its encoding, its separator and whether its first row names the columns,
// each found from the file's first bytes and each changeable by the user.
#pragma once

#include <optional>
#include <string_view>

#include "core/text/encodings.h"
#include "core/text/text.h"

namespace tabulari {

struct CsvChoices {
    TextEncoding encoding = TextEncoding::Utf8;
    // One Windows-1251 character; never a quote, CR or LF.
    char separator = ',';
    bool header = true;
};

// The bytes looked at to find the choices: the first this many of the file.
inline constexpr std::size_t kCsvLookBytes = 64 * 1024;

// The choices the first bytes of a file suggest (`cut` when the file goes on after them): the encoding as
// DetectEncoding finds it; of semicolon, comma, TAB and "|" the separator that splits the first rows
// (quotes kept together) into the same number of fields most often, more than one, and of those the one
// giving most fields, the first of them in that order on a tie; comma when none splits them; a first row of
// names unless one of its fields is a number or a date. An encoding or separator given is taken instead of
// being looked for, and the rest is found with it.
CsvChoices DetectCsvChoices(std::string_view firstBytes, bool cut, std::optional<TextEncoding> encoding = {},
                            std::optional<char> separator = {});
// The same two from the first rows as Windows-1251 text.
char DetectSeparator(std::string_view text, bool cut);
bool DetectHeader(std::string_view text, char separator);

// Whether `c` can separate fields: any character but a quote, CR, LF and the zero byte.
bool UsableSeparator(char c);

} // namespace tabulari
