// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target: NumberOf against the number its digits spell, taken modulo 2^32 as a signed integer.
#include "core/text/text.h"
#include "fuzz/fuzzinput.h"

namespace tabulari {
namespace {

// Digits beyond the last 32 do not change the low 32 bits (10^32 is a multiple of 2^32), so 128 bits hold
// every number that matters exactly.
std::int32_t Expected(const Text& text)
{
    const bool negative = text.size() > 1 && text[0] == '-';
    Text digits;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    if (digits.size() > 32)
        digits.erase(0, digits.size() - 32);
    // Unsigned arithmetic wraps, so this keeps exactly the low 32 bits of the whole number.
    std::uint32_t low = 0;
    for (char c : digits)
        low = low * 10u + static_cast<std::uint32_t>(c - '0');
    if (negative)
        low = 0u - low;
    return static_cast<std::int32_t>(low);
}

} // namespace
} // namespace tabulari

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const tabulari::Text text(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(tabulari::NumberOf(text) == tabulari::Expected(text));
    return 0;
}
