// Tag openings and attributes found by walking a line once, for readers of long files. They give the
// answers of TagPos and ReadAttr (support/tagline.h) without lowering or copying the rest of the line.
#pragma once

#include <algorithm>
#include <string_view>

#include "support/text.h"

namespace tabulari {

// Index of the first "<name " or "<name>" at or after `from`, the name blind to case; npos when absent.
// `lowerName` is given in small letters.
std::size_t FindTagOpening(std::string_view line, std::string_view lowerName, std::size_t from = 0);

// True when `text` equals `lowerName` blind to case.
bool SameName(std::string_view text, std::string_view lowerName);

struct AttributeView {
    std::string_view name;   // as written, spaces before "=" included
    std::string_view value;  // what ReadAttr gives when asked for this name
    char quote = ' ';
};

namespace tagwalk_detail {

inline char QuoteAt(std::string_view text, std::size_t index)
{
    if (index < text.size() && (text[index] == '"' || text[index] == '\''))
        return text[index];
    return ' ';
}

// The value of an attribute whose text after "=" is `afterEquals`, as ReadAttr reads a matched one.
inline std::string_view MatchedValue(std::string_view afterEquals, char quote)
{
    std::string_view rest = quote == ' ' ? afterEquals : afterEquals.substr(1);
    const std::size_t end = rest.find(quote);
    if (end != std::string_view::npos)
        return rest.substr(0, end);
    // No closing quote (or no space after an unquoted value): the value stops at ">" or "/>".
    const std::size_t close = std::min(rest.find('>'), rest.find("/>"));
    return rest.substr(0, close);
}

}  // namespace tagwalk_detail

// Walks the attributes of `rest` (the line after "<" and the tag name) in the order ReadAttr tries them.
// `visit(AttributeView)` returns false to stop; the walk also stops where ReadAttr would give up.
template <typename Visit>
void ForEachAttribute(std::string_view rest, Visit&& visit)
{
    using namespace tagwalk_detail;
    for (;;) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos)
            return;
        rest.remove_prefix(start);
        const std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos)
            return;
        const char quote = QuoteAt(rest, equals + 1);
        const std::string_view afterEquals = rest.substr(equals + 1);
        if (!visit(AttributeView{rest.substr(0, equals), MatchedValue(afterEquals, quote), quote}))
            return;
        // Skip this attribute as ReadAttr does when the name is not the one asked for.
        rest = quote == ' ' ? afterEquals : afterEquals.substr(1);
        const std::size_t close = rest.find(quote);
        if (close == std::string_view::npos)
            return;
        rest.remove_prefix(close + 1);
        if (rest.empty())
            return;
    }
}

}  // namespace tabulari
