// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/xmlparts.h"

#include <algorithm>
#include <utility>

#include "core/text/cp1251.h"

namespace tabulari {

namespace {

void AppendUtf8(std::string& text, char32_t codePoint)
{
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The code point of a character reference's text after "&#" ("65" or "x41"), or 0 when it is none.
char32_t ReferencedCodePoint(std::string_view digits)
{
    const bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
    if (hex)
        digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 8)
        return 0;
    char32_t codePoint = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        codePoint = codePoint * (hex ? 16 : 10) + digit;
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint > 0x10FFFF || surrogate ? 0 : codePoint;
}

// Appends what the reference `name` (between "&" and ";") stands for; false when it is no reference.
bool AppendReference(std::string& text, std::string_view name)
{
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, c] : kEntities) {
        if (name == entity) {
            text += c;
            return true;
        }
    }
    if (name.empty() || name[0] != '#')
        return false;
    const char32_t codePoint = ReferencedCodePoint(name.substr(1));
    if (codePoint == 0)
        return false;
    AppendUtf8(text, codePoint);
    return true;
}

// References decoded. A line break given as one ("&#10;", as spreadsheet programs write breaks within a cell)
// becomes a space, like a line end in the document itself: the table files hold a cell, a row or a column's
// header on one line.
Text DecodedOnOneLine(std::string_view text)
{
    Text decoded = DecodeXmlText(text);
    std::replace_if(
        decoded.begin(), decoded.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return decoded;
}

// Text inside the element without inner markup: rich text reads as its plain text.
std::string WithoutMarkup(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t open = text.find('<', from);
        plain.append(text.substr(from, open - from));
        if (open == std::string_view::npos)
            break;
        const std::size_t close = text.find('>', open);
        if (close == std::string_view::npos) {
            plain.append(text.substr(open));
            break;
        }
        from = close + 1;
    }
    return plain;
}

// Content between comments and CDATA sections: references decoded, markup removed from rich text.
std::string MarkedText(std::string_view text, bool richText)
{
    std::string plain =
        richText && text.find('<') != std::string_view::npos ? WithoutMarkup(text) : Text(text);
    return plain.find('&') != Text::npos ? DecodedOnOneLine(plain) : plain;
}

// The namespace in which spreadsheet programs write rich text: a Data element that declares it holds markup.
constexpr std::string_view kHtmlNamespace = "http://www.w3.org/TR/REC-html40";

constexpr long long kFarAway = 1LL << 40;

// A name as written beside one asked for in small ASCII letters.
bool SameName(std::string_view name, std::string_view lowerName)
{
    if (name.size() != lowerName.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != lowerName[i])
            return false;
    }
    return true;
}

// An attribute's value, references decoded where it has any.
bool SameValue(std::string_view value, std::string_view lowerValue)
{
    return value.find('&') == std::string_view::npos ? SameName(value, lowerValue)
                                                     : SameName(DecodedOnOneLine(value), lowerValue);
}

// Calls `take(name, value)` for each attribute of a start tag's text in order, the value as written, until
// `take` returns false.
template <typename Take> void ForEachAttribute(std::string_view text, Take take)
{
    std::size_t at = 1;
    while (at < text.size() && !EndsName(text[at]))
        ++at;
    const auto skipBlanks = [&] {
        while (at < text.size() && IsXmlBlank(text[at]))
            ++at;
    };
    for (;;) {
        while (at < text.size() && (IsXmlBlank(text[at]) || text[at] == '/'))
            ++at;
        if (at >= text.size() || text[at] == '>')
            return;
        const std::size_t nameStart = at;
        while (at < text.size() && !IsXmlBlank(text[at]) && text[at] != '=' && text[at] != '>' &&
               text[at] != '/')
            ++at;
        const std::string_view name = text.substr(nameStart, at - nameStart);
        skipBlanks();
        if (at >= text.size() || text[at] != '=')
            continue;
        ++at;
        skipBlanks();
        std::size_t valueStart = at;
        std::size_t valueEnd = at;
        if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
            valueStart = at + 1;
            valueEnd = std::min(text.find(text[at], valueStart), text.size());
            at = std::min(valueEnd + 1, text.size());
        } else {
            // An unquoted value, as a careless writer leaves it, goes to a blank or the tag's end.
            while (at < text.size() && !IsXmlBlank(text[at]) && text[at] != '>')
                ++at;
            valueEnd = at;
        }
        if (!take(name, text.substr(valueStart, valueEnd - valueStart)))
            return;
    }
}

// Whether the tag may hold the attribute, looked for blind to ASCII case: most start tags of a worksheet
// have no attributes at all, and most others not the one asked for.
bool MayHold(std::string_view tagText, std::string_view name)
{
    const auto sameBlindToCase = [](char inTag, char inName) {
        const char small = inName >= 'A' && inName <= 'Z' ? static_cast<char>(inName + 32) : inName;
        return inTag == small || (small >= 'a' && small <= 'z' && inTag == small - 32);
    };
    return tagText.find('=') != std::string_view::npos &&
           std::search(tagText.begin(), tagText.end(), name.begin(), name.end(), sameBlindToCase) !=
               tagText.end();
}

} // namespace

std::string DecodeXmlText(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', amp + 1)) {
        // References are short; looking no further keeps a long text of "&" linear.
        const std::size_t semicolon = text.substr(amp + 1, 12).find(';');
        if (semicolon == std::string_view::npos)
            continue;
        decoded.append(text.substr(from, amp - from));
        if (AppendReference(decoded, text.substr(amp + 1, semicolon))) {
            from = amp + semicolon + 2;
            amp = from - 1;
        } else {
            from = amp;
        }
    }
    decoded.append(text.substr(from));
    return decoded;
}

Opening OpeningOf(std::string_view after)
{
    if (after.empty())
        return Opening::Partial;
    if (BeginsName(after[0]))
        return Opening::StartTag;
    if (after[0] == '/')
        return after.size() < 2 ? Opening::Partial : BeginsName(after[1]) ? Opening::EndTag : Opening::None;
    if (after[0] == '?')
        return Opening::Instruction;
    if (after[0] != '!')
        return Opening::None;
    static constexpr std::pair<std::string_view, Opening> kDeclared[] = {
        {"!--", Opening::Comment}, {"![CDATA[", Opening::CData}, {"!DOCTYPE", Opening::Declaration}};
    for (const auto& [text, opening] : kDeclared) {
        if (after.starts_with(text))
            return opening;
        if (text.starts_with(after))
            return Opening::Partial;
    }
    return Opening::None;
}

std::string_view EndOf(Opening opening)
{
    switch (opening) {
    case Opening::Comment:
        return "-->";
    case Opening::CData:
        return "]]>";
    case Opening::Instruction:
        return "?>";
    default:
        return ">";
    }
}

std::size_t OpeningLength(Opening opening)
{
    switch (opening) {
    case Opening::Comment:
        return 4;
    case Opening::CData:
    case Opening::Declaration:
        return 9;
    case Opening::Instruction:
        return 2;
    default:
        return 1;
    }
}

std::size_t DeclarationEnd(std::string_view text, int& depth)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '[')
            ++depth;
        else if (text[at] == ']')
            depth = std::max(depth - 1, 0);
        else if (text[at] == '>' && depth == 0)
            return at;
    }
    return std::string_view::npos;
}

Text ShownMarkup(std::string_view raw, bool whole)
{
    if (!whole) {
        const std::size_t close = raw.find('>');
        const std::size_t next = raw.find('<', 1);
        raw = raw.substr(0, close < next ? close + 1 : next);
    }
    std::string shown;
    for (std::size_t at = 0; at < raw.size() && shown.size() <= kShownMarkup; ++at) {
        const bool crlf = raw[at] == '\r' && at + 1 < raw.size() && raw[at + 1] == '\n';
        at += crlf ? 1 : 0;
        shown += raw[at] == '\r' || raw[at] == '\n' ? ' ' : raw[at];
    }
    if (shown.size() > kShownMarkup) {
        // Not a part of a character.
        std::size_t cut = kShownMarkup;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
            --cut;
        shown.resize(cut);
    }
    while (!shown.empty() && IsXmlBlank(shown.back()))
        shown.pop_back();
    std::size_t unused = 0;
    return FromUtf8Replacing(shown, unused);
}

Text AttributeOf(std::string_view tagText, const char* attribute)
{
    const std::string_view name(attribute);
    if (!MayHold(tagText, name))
        return {};
    Text lowerName(name);
    for (char& c : lowerName)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    Text value;
    ForEachAttribute(tagText, [&](std::string_view found, std::string_view written) {
        if (!SameName(found, lowerName))
            return true;
        value = DecodedOnOneLine(written);
        return false;
    });
    return value;
}

CellAttributes CellAttributesOf(std::string_view tagText)
{
    CellAttributes cell;
    if (tagText.find('=') == std::string_view::npos)
        return cell;
    ForEachAttribute(tagText, [&](std::string_view name, std::string_view value) {
        if (SameName(name, "ss:index")) {
            cell.index = DecodedOnOneLine(value);
        } else if (SameName(name, "ss:mergeacross")) {
            cell.mergeAcross = NumberOf(DecodedOnOneLine(value));
            cell.merged = cell.merged || cell.mergeAcross != 0;
        } else if (SameName(name, "ss:mergedown")) {
            cell.merged = cell.merged || NumberOf(DecodedOnOneLine(value)) != 0;
        } else if (SameName(name, "ss:formula")) {
            cell.formula = true;
        }
        return true;
    });
    return cell;
}

bool HoldsText(std::string_view tagText)
{
    // The forms of nearly every cell: the program's own and other spreadsheet programs'.
    if (tagText == "<Data ss:Type=\"String\">" || tagText == "<ss:Data ss:Type=\"String\">" ||
        tagText.find('=') == std::string_view::npos)
        return true;
    bool text = true;
    ForEachAttribute(tagText, [&](std::string_view name, std::string_view value) {
        if (!SameName(name, "ss:type"))
            return true;
        text = SameValue(value, "string");
        return false;
    });
    return text;
}

bool DeclaresHtml(std::string_view startTag)
{
    return AttributeOf(startTag, "xmlns") == kHtmlNamespace;
}

Text PlainText(std::string_view content, bool richText, std::size_t& replaced)
{
    if (content.find('<') == std::string_view::npos && content.find('&') == std::string_view::npos)
        return FromUtf8Replacing(content, replaced);
    std::string text;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comment = content.find("<!--", from);
        const std::size_t section = content.find("<![CDATA[", from);
        const std::size_t next = std::min(comment, section);
        text += MarkedText(content.substr(from, next - from), richText);
        if (next == std::string_view::npos)
            break;
        const std::size_t start = next + (next == section ? 9 : 4);
        const std::size_t end =
            std::min(content.find(next == section ? "]]>" : "-->", start), content.size());
        if (next == section)
            text.append(content.substr(start, end - start));
        from = std::min(end + 3, content.size());
    }
    return FromUtf8Replacing(text, replaced);
}

long long Moved(long long counter, long long by)
{
    return std::clamp(counter + by, -kFarAway, kFarAway);
}

} // namespace tabulari
