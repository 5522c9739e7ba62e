// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/encodings.h"

#include <array>
#include <cstring>

#include "core/text/codepages.h"
#include "core/text/cp1251.h"

namespace tabulari {

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;

// How often each small letter а to я comes in Russian text, in thousandths.
constexpr std::array<int, 32> kLetterFrequency = {
    80, 16, 45, 17, 30, 85, 9, 16, 74, 12, 35, 44, 32, 67, 110, 28, // а to п
    47, 55, 63, 26, 3,  10, 5, 14, 7,  4,  1,  19, 17, 3,  6,   20, // р to я
};

bool Utf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

bool SingleByte(TextEncoding encoding)
{
    return encoding == TextEncoding::Windows1251 || encoding == TextEncoding::Koi8R ||
           encoding == TextEncoding::Cp866;
}

// Lower case ASCII without "-", "_" and spaces: the form names are compared in.
std::string Folded(std::string_view name)
{
    std::string folded;
    for (const char c : name) {
        if (c == '-' || c == '_' || c == ' ')
            continue;
        folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length a UTF-8 lead byte announces; 0 for a byte that leads no well-formed sequence.
std::size_t AnnouncedLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Whether the bytes are well-formed UTF-8; a sequence cut by their end counts as well-formed when `cut`.
bool WellFormedUtf8(std::string_view text, bool cut)
{
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = WellFormedUtf8Length(text.substr(i), cut);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// How much the bytes read in `encoding` look like Russian text: each small letter adds how often it comes,
// each capital a quarter of that, every other character of the upper half takes off.
long RussianScore(std::string_view bytes, TextEncoding encoding)
{
    long score = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            continue;
        const char32_t cp = UnicodeOfByte(encoding, byte);
        if (cp >= 0x0430 && cp <= 0x044F)
            score += kLetterFrequency[cp - 0x0430];
        else if (cp >= 0x0410 && cp <= 0x042F)
            score += kLetterFrequency[cp - 0x0410] / 4;
        else if (cp != 0x0401 && cp != 0x0451)
            score -= 20;
    }
    return score;
}

} // namespace

std::string_view EncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf16Le:
        return "UTF-16LE";
    case TextEncoding::Utf16Be:
        return "UTF-16BE";
    case TextEncoding::Windows1251:
        return "Windows-1251";
    case TextEncoding::Koi8R:
        return "KOI8-R";
    case TextEncoding::Cp866:
        return "CP866";
    }
    return "";
}

std::optional<TextEncoding> EncodingNamed(std::string_view name)
{
    static const std::pair<const char*, TextEncoding> kNames[] = {
        {"utf8", TextEncoding::Utf8},          {"utf16le", TextEncoding::Utf16Le},
        {"utf16be", TextEncoding::Utf16Be},    {"windows1251", TextEncoding::Windows1251},
        {"cp1251", TextEncoding::Windows1251}, {"1251", TextEncoding::Windows1251},
        {"koi8r", TextEncoding::Koi8R},        {"koi8", TextEncoding::Koi8R},
        {"cp866", TextEncoding::Cp866},        {"ibm866", TextEncoding::Cp866},
        {"866", TextEncoding::Cp866},
    };
    const std::string folded = Folded(name);
    for (const auto& [known, encoding] : kNames) {
        if (folded == known)
            return encoding;
    }
    return std::nullopt;
}

std::optional<ByteOrderMark> ByteOrderMarkOf(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return ByteOrderMark{TextEncoding::Utf8, 3};
    if (bytes.starts_with("\xFF\xFE"))
        return ByteOrderMark{TextEncoding::Utf16Le, 2};
    if (bytes.starts_with("\xFE\xFF"))
        return ByteOrderMark{TextEncoding::Utf16Be, 2};
    return std::nullopt;
}

TextEncoding DetectEncoding(std::string_view firstBytes, bool cut)
{
    if (const std::optional<ByteOrderMark> mark = ByteOrderMarkOf(firstBytes))
        return mark->encoding;
    if (WellFormedUtf8(firstBytes, cut))
        return TextEncoding::Utf8;
    TextEncoding best = TextEncoding::Windows1251;
    long bestScore = RussianScore(firstBytes, best);
    for (const TextEncoding other : {TextEncoding::Koi8R, TextEncoding::Cp866}) {
        if (const long score = RussianScore(firstBytes, other); score > bestScore) {
            best = other;
            bestScore = score;
        }
    }
    return best;
}

char32_t UnicodeOfByte(TextEncoding encoding, unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    static const ByteEncoding koi8r = *SingleByteEncoding("KOI8-R");
    static const ByteEncoding cp866 = *SingleByteEncoding("CP866");
    switch (encoding) {
    case TextEncoding::Koi8R:
        return koi8r[byte];
    case TextEncoding::Cp866:
        return cp866[byte];
    default:
        return UnicodeOf1251(byte);
    }
}

TextDecoder::TextDecoder(TextEncoding encoding) : encoding_(encoding)
{
    for (int byte = 0; byte < 256; ++byte)
        bytes1251_[byte] =
            static_cast<short>(ByteOf1251(UnicodeOfByte(encoding, static_cast<unsigned char>(byte))));
}

void TextDecoder::Decode(std::string_view bytes, Text& out)
{
    if (SingleByte(encoding_))
        DecodeSingleByte(bytes, out);
    else if (Utf16(encoding_))
        DecodeUtf16(bytes, out);
    else
        DecodeUtf8(bytes, out);
}

void TextDecoder::Finish(Text& out)
{
    if (encoding_ == TextEncoding::Utf8 && !carry_.empty()) {
        out += FromUtf8Replacing(carry_, replaced_);
    } else if (Utf16(encoding_) && (!carry_.empty() || highSurrogate_ != 0)) {
        out += '?';
        ++replaced_;
    }
    carry_.clear();
    highSurrogate_ = 0;
}

// A piece is decoded up to the last character it holds whole; the bytes of one it cuts wait.
void TextDecoder::DecodeUtf8(std::string_view bytes, Text& out)
{
    Text joined;
    if (!carry_.empty()) {
        joined = carry_;
        joined.append(bytes);
        bytes = joined;
        carry_.clear();
    }
    std::size_t whole = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (IsContinuation(byte))
            continue;
        if (AnnouncedLength(byte) > back)
            whole = bytes.size() - back;
        break;
    }
    carry_.assign(bytes.substr(whole));
    out += FromUtf8Replacing(bytes.substr(0, whole), replaced_);
}

void TextDecoder::DecodeUtf16(std::string_view bytes, Text& out)
{
    const bool little = encoding_ == TextEncoding::Utf16Le;
    std::size_t i = 0;
    const auto unitAt = [&](unsigned char first, unsigned char second) -> char32_t {
        return little ? static_cast<char32_t>(first | (second << 8))
                      : static_cast<char32_t>((first << 8) | second);
    };
    const auto take = [&](char32_t unit) {
        if (highSurrogate_ != 0) {
            const char32_t high = highSurrogate_;
            highSurrogate_ = 0;
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                PutCodePoint(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), out);
                return;
            }
            out += '?';
            ++replaced_;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            highSurrogate_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            out += '?';
            ++replaced_;
        } else {
            PutCodePoint(unit, out);
        }
    };
    if (!carry_.empty() && !bytes.empty()) {
        take(unitAt(static_cast<unsigned char>(carry_[0]), static_cast<unsigned char>(bytes[0])));
        carry_.clear();
        i = 1;
    }
    out.reserve(out.size() + bytes.size() / 2);
    for (; i + 1 < bytes.size(); i += 2)
        take(unitAt(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1])));
    if (i < bytes.size())
        carry_.assign(1, bytes[i]);
}

void TextDecoder::DecodeSingleByte(std::string_view bytes, Text& out)
{
    if (encoding_ == TextEncoding::Windows1251) {
        out.append(bytes);
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + bytes.size());
    char* at = out.data() + start;
    std::size_t replaced = 0;
    for (const char c : bytes) {
        const short byte = bytes1251_[static_cast<unsigned char>(c)];
        replaced += byte < 0 ? 1 : 0;
        *at++ = byte < 0 ? '?' : static_cast<char>(byte);
    }
    replaced_ += replaced;
}

void TextDecoder::PutCodePoint(char32_t codePoint, Text& out)
{
    if (codePoint == kByteOrderMark)
        return;
    // As FromUtf8 reads it: the minus sign is the en dash's byte.
    const int byte = codePoint == 0x2212 ? 0x96 : ByteOf1251(codePoint);
    if (byte < 0) {
        out += '?';
        ++replaced_;
        return;
    }
    out += static_cast<char>(byte);
}

Text DecodeText(std::string_view bytes, TextEncoding encoding, std::size_t& replaced)
{
    TextDecoder decoder(encoding);
    Text text;
    decoder.Decode(bytes, text);
    decoder.Finish(text);
    replaced += decoder.Replaced();
    return text;
}

} // namespace tabulari
