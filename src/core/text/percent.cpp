// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/percent.h"

#include <charconv>
#include <cmath>

namespace tabulari {

namespace {

Text Fixed(double value, int decimals)
{
    // Room for the sign, the 309 integer digits of the largest double, the point and the decimals.
    std::string buffer(static_cast<std::size_t>(decimals) + 320, '\0');
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals)
            .ptr;
    buffer.resize(static_cast<std::size_t>(end - buffer.data()));
    return buffer;
}

} // namespace

// The integer part keeps all its digits, which is never fewer than the field width asks for; the decimals
// fill the rest of the width. Written without the locale, so the decimal separator is always ".".
Text FormatPercent(int width, double value)
{
    if (!std::isfinite(value))
        return Fixed(value, 0) + "%";
    const double whole = std::trunc(value);
    const int length = whole == 0 ? 1 : static_cast<int>(Fixed(whole, 0).size());
    if (width <= length)
        width = length + 1;
    return Fixed(value, width - length - 1) + "%";
}

Text FormatProgress(int width, double part, double whole)
{
    if (whole == 0) {
        part = 0;
        whole = 1;
    }
    return FormatPercent(width, part / whole * 100);
}

} // namespace tabulari
