// Pieces of reading an XML Spreadsheet that the line reader and the byte reader share: tag names as they
// are compared, attributes, a cell's text and the counters the file moves.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "text/text.h"

namespace tabulari {

// The name the readers compare: small letters, without the "ss:" prefix ("/ss:Row" is "/row"). Held in
// place, as every tag of a sheet gets one.
class ComparedName
{
public:
    // Made for every tag read, so kept inline.
    explicit ComparedName(std::string_view raw)
    {
        // Longer than any name the readers look for: some other tag.
        if (raw.size() > kLongest) {
            chars_[0] = '-';
            size_ = 1;
            return;
        }
        size_ = raw.size();
        for (std::size_t i = 0; i < size_; ++i) {
            const char c = raw[i];
            // The names looked for are ASCII: other letters are lowered only to be told apart from them.
            chars_[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : (c & 0x80) ? LowerChar(c) : c;
        }
        const std::size_t start = size_ > 0 && chars_[0] == '/' ? 1 : 0;
        if (size_ >= start + 3 && chars_[start] == 's' && chars_[start + 1] == 's' && chars_[start + 2] == ':') {
            std::copy(chars_.begin() + start + 3, chars_.begin() + size_, chars_.begin() + start);
            size_ -= 3;
        }
    }
    bool operator==(std::string_view name) const { return std::string_view(chars_.data(), size_) == name; }

private:
    static constexpr std::size_t kLongest = 16;
    std::array<char, kLongest> chars_{};
    std::size_t size_ = 0;
};

// The name of a start tag's text: after "<" up to the first blank or ">".
std::string_view RawNameOf(std::string_view tagText);

// Whether a tag's text ends with "/>".
bool ClosesItself(std::string_view tagText);

// The attribute's value in a start tag's text, references decoded, on one line; empty when it is not there.
Text AttributeOf(std::string_view tagText, const char* attribute);

// A Data start tag that declares the rich text namespace: its content holds markup.
bool DeclaresHtml(const Text& startTag);

// A Data element's content as the program's text: references decoded, from UTF-8, and without inner
// markup when it is rich text; anywhere else "<" and ">" are the cell's own text, as a writer that does not
// escape them leaves them. Characters the code page cannot hold are counted in `replaced`.
Text PlainText(std::string_view content, bool richText, std::size_t& replaced);

// Row and column counters move by numbers read from the file; they stop far outside any table.
long long Moved(long long counter, long long by);

} // namespace tabulari
