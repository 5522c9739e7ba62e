// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading and patching attributes of the tag lines the catalogue and storage methods 1 and 2 write.
#pragma once

#include "core/text/text.h"

namespace tabulari {

struct AttrValue {
    Text value;
    char quote = ' '; // '"' or '\'' for a quoted value, ' ' for unquoted or not found
};

// Position (1-based) of "<name " or "<name>" in the line, blind to case; 0 when absent.
std::size_t TagPos(const Text& tagName, const Text& line);
// TagPos counting from the 1-based position `from` of the line on, without copying the line; the result
// is still a position in the whole line.
std::size_t TagPosFrom(std::string_view tagName, std::string_view line, std::size_t from);
AttrValue ReadAttr(const Text& line, const Text& tagName, const Text& attrName);
Text GetAttr(const Text& line, const Text& tagName, const Text& attrName);
// Replaces the value of the attribute that ReadAttr finds, at its place; the rest of the line, the name
// included, stays as it was, and the value is written as given, quoted by QuotedValue. A line without the
// attribute, or whose value lacks its closing quote, comes back unchanged.
Text SetAttr(const Text& line, const Text& tagName, const Text& attrName, const Text& value);

// A value as the program quotes it in the lines it writes: in double quotes, or in apostrophes when it
// holds a double quote and no apostrophe.
Text QuotedValue(std::string_view value);
// Whether a value so quoted reads back exactly: it holds no line break (which would end the line) and not
// both quote characters (one of them must be left to close it).
bool ValueQuotable(std::string_view value);

} // namespace tabulari
