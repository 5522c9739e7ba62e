// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Test texts written in UTF-8 source, turned into the program's Windows-1251 bytes (Russian letters only).
#pragma once

#include <stdexcept>

#include "core/text/text.h"

namespace tabulari {

inline Text W(const std::string& utf8)
{
    Text result;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            result += static_cast<char>(byte);
            continue;
        }
        if (i + 1 >= utf8.size() || (byte != 0xD0 && byte != 0xD1))
            throw std::invalid_argument("only Russian letters are expected here");
        const unsigned code = ((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
        if (code == 0x401)
            result += '\xA8';
        else if (code == 0x451)
            result += '\xB8';
        else if (code >= 0x410 && code <= 0x44F)
            result += static_cast<char>(code - 0x410 + 0xC0);
        else
            throw std::invalid_argument("only Russian letters are expected here");
    }
    return result;
}

} // namespace tabulari
