// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Test texts written in UTF-8 source, turned into the program's Windows-1251 bytes as the program would.
#pragma once

#include "core/text/cp1251.h"

namespace tabulari {

inline Text U(const char* utf8)
{
    return FromUtf8(utf8);
}

} // namespace tabulari
