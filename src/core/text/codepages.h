// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The single-byte code pages users' files come in: the Cyrillic ones, and a few Western ones a workbook may
// declare beyond those the XML parser knows itself (UTF-8, UTF-16, ISO-8859-1, US-ASCII).
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tabulari {

// Each byte's character; 0 for a byte the code page leaves undefined.
using ByteEncoding = std::array<char32_t, 256>;

// The code page of a name as an XML declaration gives it (windows-1251, cp1251, KOI8-R, ISO-8859-5, CP866,
// IBM866, ...), compared blind to ASCII case; nothing for a name not known here.
std::optional<ByteEncoding> SingleByteEncoding(std::string_view name);

} // namespace tabulari
