// Test texts written in UTF-8 source, turned into the program's Windows-1251 bytes as the program would.
#pragma once

#include "core/text/cp1251.h"

namespace tabulari {

inline Text U(const char* utf8)
{
    return FromUtf8(utf8);
}

} // namespace tabulari
