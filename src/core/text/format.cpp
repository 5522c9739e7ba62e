// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/format.h"

namespace tabulari {

// Scans the pattern once and never rescans inserted text, so a "%s" inside an argument stays
// literal. There is no escape: "%%s" gives "%" and then the argument. Surplus arguments are
// ignored.
Text FormatText(const Text& pattern, const TextList& arguments)
{
    Text result;
    result.reserve(pattern.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            if (next < arguments.size())
                result += arguments[next];
            ++next;
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

} // namespace tabulari
