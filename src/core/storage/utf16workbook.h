// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A workbook saved in UTF-16 held as the lines of a UTF-8 file: a table file's lines are split at bytes,
// and the zero bytes of UTF-16 would cut them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabulari {

// Whether the bytes begin as a UTF-16 document does: a byte order mark, or "<?" in either byte order.
bool BeginsAsUtf16(std::string_view bytes);

// The UTF-16 document in UTF-8, its XML declaration saying so; nothing when the bytes are not all UTF-16
// (a lone surrogate, an odd last byte), which the XML parser is then left to tell of.
std::optional<std::string> Utf16AsUtf8(std::string_view bytes);

} // namespace tabulari
