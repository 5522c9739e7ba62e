// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/tagline.h"

#include <optional>

namespace tabulari {

namespace {

constexpr auto kNotFound = std::string_view::npos;

char QuoteAt(std::string_view text, std::size_t index)
{
    if (index < text.size() && (text[index] == '"' || text[index] == '\''))
        return text[index];
    return ' ';
}

void DropLeadingSpaces(std::string_view& text)
{
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
}

// An unquoted value without a closing space ends at the first ">" or "/>".
std::string_view UpToTagEnd(std::string_view text)
{
    const auto end = text.find('>');
    if (end == kNotFound)
        return text;
    return text.substr(0, end > 0 && text[end - 1] == '/' ? end - 1 : end);
}

// The attribute as ReadAttr finds it, and where its value is written in the line.
struct FoundAttr {
    AttrValue attr;
    std::size_t valueStart = 0; // the opening quote, or the value's first character when unquoted
    std::size_t valueEnd = 0;   // just after the closing quote, or after the unquoted value
    bool closed = false;        // a quoted value has its closing quote
};

// Nothing when the line does not hold the attribute.
std::optional<FoundAttr> FindAttr(const Text& line, const Text& tagName, const Text& attrName)
{
    const Text tag = Lower(tagName);
    const Text name = Lower(attrName);
    const std::size_t tagPos = TagPos(tag, line);
    if (tagPos == 0)
        return std::nullopt;
    std::string_view rest = std::string_view(line).substr(tagPos + tag.size());
    for (;;) {
        DropLeadingSpaces(rest);
        const auto equals = rest.find('=');
        if (equals == kNotFound)
            return std::nullopt;
        if (equals == name.size() && StartsBlindToCase(rest, name))
            break;
        const char quote = QuoteAt(rest, equals + 1);
        rest.remove_prefix(equals + 1 + (quote == ' ' ? 0 : 1));
        const auto close = rest.find(quote);
        if (close == kNotFound)
            return std::nullopt;
        rest.remove_prefix(close + 1);
        if (rest.empty())
            return std::nullopt;
    }
    rest.remove_prefix(name.size() + 1);
    FoundAttr found;
    found.valueStart = static_cast<std::size_t>(rest.data() - line.data());
    found.attr.quote = QuoteAt(rest, 0);
    const bool quoted = found.attr.quote != ' ';
    if (quoted)
        rest.remove_prefix(1);
    const auto close = rest.find(found.attr.quote);
    found.attr.value = Text(close == kNotFound ? UpToTagEnd(rest) : rest.substr(0, close));
    found.closed = !quoted || close != kNotFound;
    found.valueEnd =
        found.valueStart + (quoted ? 1 : 0) + found.attr.value.size() + (quoted && found.closed ? 1 : 0);
    return found;
}

} // namespace

std::size_t TagPosFrom(std::string_view tagName, std::string_view line, std::size_t from)
{
    const Text opening = "<" + Lower(Text(tagName));
    for (auto at = FindBlindToCase(line, opening, from == 0 ? 0 : from - 1); at != kNotFound;
         at = FindBlindToCase(line, opening, at + 1)) {
        const std::size_t after = at + opening.size();
        if (after < line.size() && (line[after] == ' ' || line[after] == '>'))
            return at + 1;
    }
    return 0;
}

std::size_t TagPos(const Text& tagName, const Text& line)
{
    return TagPosFrom(tagName, line, 1);
}

AttrValue ReadAttr(const Text& line, const Text& tagName, const Text& attrName)
{
    const std::optional<FoundAttr> found = FindAttr(line, tagName, attrName);
    return found ? found->attr : AttrValue();
}

Text GetAttr(const Text& line, const Text& tagName, const Text& attrName)
{
    return ReadAttr(line, tagName, attrName).value;
}

Text QuotedValue(std::string_view value)
{
    const char quote =
        value.find('"') != std::string_view::npos && value.find('\'') == std::string_view::npos ? '\'' : '"';
    Text quoted;
    quoted.reserve(value.size() + 2);
    quoted += quote;
    quoted += value;
    quoted += quote;
    return quoted;
}

bool ValueQuotable(std::string_view value)
{
    const bool bothQuotes =
        value.find('"') != std::string_view::npos && value.find('\'') != std::string_view::npos;
    return !bothQuotes && value.find_first_of("\r\n") == std::string_view::npos;
}

Text SetAttr(const Text& line, const Text& tagName, const Text& attrName, const Text& value)
{
    const std::optional<FoundAttr> old = FindAttr(line, tagName, attrName);
    // Without its closing quote the attribute's end is not known: the line is left as it is.
    if (!old || !old->closed)
        return line;
    // Only the attribute read, at its place: the same text elsewhere in the line (in another value, or in
    // another letter case) is not an attribute of the tag.
    Text result = line.substr(0, old->valueStart);
    result += QuotedValue(value);
    result.append(line, old->valueEnd);
    return result;
}

} // namespace tabulari
