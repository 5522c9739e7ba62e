// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/editmask.h"

#include <string_view>

namespace tabulari {
namespace {

// Characters that mean something in a Qt input mask and must be escaped to stand for themselves.
constexpr std::string_view kQtMaskSpecials = "AaNnXx90Dd#HhBb><![]{}\\";

Text QtLiteral(char c)
{
    if (kQtMaskSpecials.find(c) != std::string_view::npos) {
        return Text{'\\', c};
    }
    return Text(1, c);
}

Text QtMaskChar(char c)
{
    switch (c) {
    case '0':
        return "9";
    case '9':
        return "0";
    case 'L':
        return "A";
    case 'l':
        return "a";
    case 'A':
        return "N";
    case 'a':
        return "n";
    case 'C':
        return "X";
    case 'c':
        return "x";
    case '#':
        return "#";
    case '>':
        return ">";
    case '<':
        return "<";
    case '_':
        return " ";
    case '!':
        return "";
    default:
        return QtLiteral(c);
    }
}

} // namespace

Text QtInputMask(const Text& editMask)
{
    Text mask;
    std::size_t i = 0;
    for (; i < editMask.size() && editMask[i] != ';'; ++i) {
        const char c = editMask[i];
        if (c == '\\' && i + 1 < editMask.size()) {
            mask += QtLiteral(editMask[++i]);
        } else if (c == '<' && i + 1 < editMask.size() && editMask[i + 1] == '>') {
            mask += "!";
            ++i;
        } else {
            mask += QtMaskChar(c);
        }
    }
    if (mask.empty()) {
        return mask;
    }
    // The second field (whether literals are kept) has no Qt counterpart: Qt's text keeps them.
    char blank = '_';
    const std::size_t blankField = editMask.find(';', i + 1);
    if (i < editMask.size() && blankField != Text::npos && blankField + 1 < editMask.size()) {
        blank = editMask[blankField + 1];
    }
    return mask + ';' + blank;
}

} // namespace tabulari
