// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows-1251 <-> Unicode: the one code page table of the program.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/text/text.h"

namespace tabulari {

// Unicode code point of a Windows-1251 byte (0x98 maps to U+0098).
char32_t UnicodeOf1251(unsigned char byte);
// The byte for a code point, or -1 when the code page has none.
int ByteOf1251(char32_t codePoint);

Text ToUtf8(const Text& text);
// The length of ToUtf8(text), and ToUtf8(text) appended to `out`: for long texts built in place.
std::size_t Utf8Size(std::string_view text);
void AppendUtf8Text(Text& out, std::string_view text);
Text FromUtf8(std::string_view utf8);
// The length of the well-formed UTF-8 sequence that `bytes` start with (shortest forms, no surrogates,
// nothing past U+10FFFF; 1 for ASCII), or 0 where none does. With `cutCounts`, a sequence that the bytes'
// end cuts short, well-formed as far as it goes, counts as the bytes there are.
std::size_t WellFormedUtf8Length(std::string_view bytes, bool cutCounts = false);
// FromUtf8 as a workbook is read: a well-formed UTF-8 character that the code page cannot hold becomes
// one "?", counted in `replaced`, instead of passing as two to four other characters. Bytes that are not
// well-formed UTF-8 still pass unchanged, and the characters of the code page read as FromUtf8 reads them.
Text FromUtf8Replacing(std::string_view utf8, std::size_t& replaced);
// The same for a whole string, a literal or a braced list of bytes.
inline Text FromUtf8(const std::string& utf8)
{
    return FromUtf8(std::string_view(utf8));
}
inline Text FromUtf8(const char* utf8)
{
    return FromUtf8(std::string_view(utf8));
}

} // namespace tabulari
