// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pieces of reading an XML Spreadsheet that the line reader and the byte reader share: tag names as they
// are compared, references, attributes, a cell's text and the counters the file moves.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "core/text/text.h"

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
            chars_[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a')
                        : (c & 0x80)         ? LowerChar(c)
                                             : c;
        }
        const std::size_t start = size_ > 0 && chars_[0] == '/' ? 1 : 0;
        if (size_ >= start + 3 && chars_[start] == 's' && chars_[start + 1] == 's' &&
            chars_[start + 2] == ':') {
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

// A blank as XML has them: space, TAB, CR and LF.
inline bool IsXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether a byte may begin an element's name: a letter, "_", ":" or a byte of a character beyond ASCII.
inline bool BeginsName(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return static_cast<unsigned>((byte | 0x20) - 'a') < 26U || c == '_' || c == ':' || byte >= 0x80;
}

// Whether a byte ends a tag's name: a blank (or any other control character, which no name holds), "/",
// ">" or the "<" of the next tag.
inline bool EndsName(char c)
{
    return static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '>' || c == '<';
}

// Whether `bytes`, from a "<" on, begin a Data element's closing tag: "</Data" or "</ss:Data" in any case,
// its name ending there or with `bytes`. At least ten bytes are given where the text has them.
inline bool ClosesData(std::string_view bytes)
{
    const auto nameAt = [&](std::size_t at, std::string_view lower) {
        if (bytes.size() < at + lower.size())
            return false;
        for (std::size_t i = 0; i < lower.size(); ++i) {
            if ((bytes[at + i] | 0x20) != lower[i])
                return false;
        }
        const std::size_t end = at + lower.size();
        return end == bytes.size() || EndsName(bytes[end]);
    };
    if (bytes.size() < 2 || bytes[0] != '<' || bytes[1] != '/')
        return false;
    return nameAt(2, "data") || (bytes.size() > 4 && (bytes[2] | 0x20) == 's' && (bytes[3] | 0x20) == 's' &&
                                 bytes[4] == ':' && nameAt(5, "data"));
}

// What a "<" opens, told by the bytes after it. `Partial`: too few bytes to tell, which at the end of the
// file means the file ends inside it and before a line end means it is no markup.
enum class Opening { StartTag, EndTag, Comment, CData, Declaration, Instruction, None, Partial };
Opening OpeningOf(std::string_view after);
// The text that ends a comment, a CDATA section or an instruction, and how far after the "<" its search
// starts; a document type declaration ends at a ">" outside its brackets (DeclarationEnd).
std::string_view EndOf(Opening opening);
std::size_t OpeningLength(Opening opening);
// Where the declaration in `text` (from after "<!DOCTYPE") ends with `depth` brackets open before it: the
// ">" that ends it, or npos with `depth` the brackets open at the end of `text`.
std::size_t DeclarationEnd(std::string_view text, int& depth);

// The most bytes of unreadable markup a verdict shows.
constexpr std::size_t kShownMarkup = 40;
// Unreadable markup as the verdict shows it, from `raw`, its first bytes (at least twice kShownMarkup where
// the file has them): up to its first ">" or the next "<" unless `whole`, line ends as blanks, at most
// kShownMarkup bytes, no blanks at the end, in the program's code page.
Text ShownMarkup(std::string_view raw, bool whole);

// XML text with the predefined entities and character references decoded; anything that is not a
// well-formed reference stays as written.
std::string DecodeXmlText(std::string_view text);

// The attribute's value in a start tag's text, references decoded, on one line; empty when it is not there.
// Attribute names are compared blind to ASCII case; blanks of any kind may stand around "=".
Text AttributeOf(std::string_view tagText, const char* attribute);

// What a Cell start tag says of its place and of what a table of text does not keep.
struct CellAttributes {
    Text index;
    long long mergeAcross = 0;
    // A formula, and a merge across or down.
    bool formula = false;
    bool merged = false;
};
CellAttributes CellAttributesOf(std::string_view tagText);

// Whether a Data start tag holds text: no ss:Type, or the type String. Numbers, dates, truth values and
// errors are read as the text written for them.
bool HoldsText(std::string_view tagText);

// A Data start tag that declares the rich text namespace: its content holds markup.
bool DeclaresHtml(std::string_view startTag);

// A Data element's content as the program's text: references decoded, from UTF-8, comments dropped, CDATA
// sections as they stand, and without inner markup when it is rich text; anywhere else "<" and ">" are the
// cell's own text, as a writer that does not escape them leaves them. Characters the code page cannot hold
// are counted in `replaced`.
Text PlainText(std::string_view content, bool richText, std::size_t& replaced);

// Row and column counters move by numbers read from the file; they stop far outside any table.
long long Moved(long long counter, long long by);

} // namespace tabulari
