/*
 * Reads and patches attribute values in one line of tag text by scanning it from left to right.
 * TagPos gives the 1-based place of the opening tag, FindAttr walks the attributes from there, and
 * the reading functions and SetAttr all rest on what it finds. A missing tag or attribute reads as
 * an empty value with a space as its quote, and SetAttr then returns the line unchanged.
 */
#include "support/tagline.h"

#include <optional>

namespace tabulari {

namespace {

constexpr auto NotFound = std::string_view::npos;

char QuoteAt(std::string_view text, std::size_t index)
{
    if (index < text.size() && (text[index] == '"' || text[index] == '\''))
        return text[index];
    return ' ';
}

void DropLeadingSpaces(std::string_view& text)
{
    // On a text of spaces alone the search gives npos, which min cuts down to the whole length.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
}

// An unquoted value without a closing space ends at the first ">" or "/>".
std::string_view UpToTagEnd(std::string_view text)
{
    const auto end = text.find('>');
    if (end == NotFound)
        return text;
    // For "5/>" the ">" is at 2 with "/" before it, so "5" is left.
    return text.substr(0, end > 0 && text[end - 1] == '/' ? end - 1 : end);
}

// The attribute as ReadAttr finds it; nothing when the line does not hold it.
std::optional<AttrValue> FindAttr(const Text& line, const Text& tagName, const Text& attrName)
{
    const Text tag = Lower(tagName);
    const Text name = Lower(attrName);
    const std::size_t tagPos = TagPos(tag, line);
    if (tagPos == 0)
        return std::nullopt;
    // The 1-based position plus the name's length is the 0-based offset just after the name: 1 + 2
    // = 3 in "<ab x=1>".
    std::string_view rest = std::string_view(line).substr(tagPos + tag.size());
    for (;;) {
        DropLeadingSpaces(rest);
        const auto equals = rest.find('=');
        if (equals == NotFound)
            return std::nullopt;
        if (equals == name.size() && StartsBlindToCase(rest, name))
            break;
        const char quote = QuoteAt(rest, equals + 1);
        // Another attribute's value is stepped over up to its own quote, so an "=" inside a quoted
        // value is not taken for an attribute.
        rest.remove_prefix(equals + 1 + (quote == ' ' ? 0 : 1));
        const auto close = rest.find(quote);
        if (close == NotFound)
            return std::nullopt;
        rest.remove_prefix(close + 1);
        if (rest.empty())
            return std::nullopt;
    }
    rest.remove_prefix(name.size() + 1);
    AttrValue found;
    found.quote = QuoteAt(rest, 0);
    if (found.quote != ' ')
        rest.remove_prefix(1);
    const auto close = rest.find(found.quote);
    found.value = Text(close == NotFound ? UpToTagEnd(rest) : rest.substr(0, close));
    return found;
}

} // namespace

std::size_t TagPosFrom(std::string_view tagName, std::string_view line, std::size_t from)
{
    const Text opening = "<" + Lower(Text(tagName));
    for (auto at = FindBlindToCase(line, opening, from == 0 ? 0 : from - 1); at != NotFound;
         at = FindBlindToCase(line, opening, at + 1)) {
        // The name must end here, or "<ab" would also be found in "<abc ".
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
    return FindAttr(line, tagName, attrName).value_or(AttrValue());
}

Text GetAttr(const Text& line, const Text& tagName, const Text& attrName)
{
    return ReadAttr(line, tagName, attrName).value;
}

Text SetAttr(const Text& line, const Text& tagName, const Text& attrName, const Text& value)
{
    const std::optional<AttrValue> old = FindAttr(line, tagName, attrName);
    if (!old)
        return line;
    const Text oldQuote = old->quote == ' ' ? Text() : Text(1, old->quote);
    const Text searched = Lower(" " + attrName + "=" + oldQuote + old->value + oldQuote);
    // Single quotes are used only for a value that holds a double quote and no single one.
    const char quote = value.find('"') != Text::npos && value.find('\'') == Text::npos ? '\'' : '"';
    const Text newValue = "=" + Text(1, quote) + value + Text(1, quote);

    // Every occurrence is replaced, as the line's own text is searched blind to case.
    Text result;
    std::size_t copied = 0;
    for (auto at = FindBlindToCase(line, searched); at != NotFound;
         at = FindBlindToCase(line, searched, copied)) {
        result.append(line, copied, at - copied);
        // The space and the name are copied from the line, which keeps the name's own letter case.
        result.append(line, at, 1 + attrName.size());
        result += newValue;
        copied = at + searched.size();
    }
    result.append(line, copied);
    return result;
}

} // namespace tabulari
