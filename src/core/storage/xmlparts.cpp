#include "storage/xmlparts.h"

#include <algorithm>

#include "storage/xmlsheet.h"
#include "text/cp1251.h"
#include "text/tagline.h"

namespace tabulari {

namespace {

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

// The namespace in which spreadsheet programs write rich text: a Data element that declares it holds markup.
constexpr std::string_view kHtmlNamespace = "http://www.w3.org/TR/REC-html40";

constexpr long long kFarAway = 1LL << 40;

} // namespace

std::string_view RawNameOf(std::string_view tagText)
{
    const std::size_t end = tagText.find_first_of(" >", 1);
    return tagText.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
}

bool ClosesItself(std::string_view tagText)
{
    return tagText.ends_with("/>");
}

Text AttributeOf(std::string_view tagText, const char* attribute)
{
    // Most start tags of a worksheet have no attributes at all, and most others not this one, whose name
    // the tag holds in some letter case when it has it.
    const std::string_view name(attribute);
    // The names asked for are ASCII: a byte of the tag matches a letter of one in either case, and nothing
    // else (no other byte's small form is ASCII).
    const auto sameBlindToCase = [](char inTag, char inName) {
        const char small = inName >= 'A' && inName <= 'Z' ? static_cast<char>(inName + 32) : inName;
        return inTag == small || (small >= 'a' && small <= 'z' && inTag == small - 32);
    };
    if (tagText.find('=') == std::string_view::npos ||
        std::search(tagText.begin(), tagText.end(), name.begin(), name.end(), sameBlindToCase) == tagText.end())
        return {};
    const Text text(tagText);
    return DecodedOnOneLine(GetAttr(text, Text(RawNameOf(text)), attribute));
}

bool DeclaresHtml(const Text& startTag)
{
    return AttributeOf(startTag, "xmlns") == kHtmlNamespace;
}

Text PlainText(std::string_view content, bool richText, std::size_t& replaced)
{
    if (content.find('<') == std::string_view::npos && content.find('&') == std::string_view::npos)
        return FromUtf8Replacing(content, replaced);
    std::string text(content);
    if (richText && text.find('<') != Text::npos)
        text = WithoutMarkup(text);
    if (text.find('&') != Text::npos)
        text = DecodedOnOneLine(text);
    return FromUtf8Replacing(text, replaced);
}

long long Moved(long long counter, long long by)
{
    return std::clamp(counter + by, -kFarAway, kFarAway);
}

} // namespace tabulari
