// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/cp1251.h"

#include <array>
#include <cstring>

namespace tabulari {

namespace {

// Code points of the bytes 0x80 to 0xBF; 0x98, undefined in the code page, is paired with U+0098.
constexpr std::array<char32_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

constexpr char32_t kMinusSign = 0x2212;
constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr unsigned char kEnDashByte = 0x96;

constexpr char32_t CodePointOf(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte < 0xC0)
        return kUpperHalf[byte - 0x80];
    return 0x0410 + (byte - 0xC0); // А to я in code page order
}

// Byte for a code point below kLowLimit, and for kHighBase up to kHighBase + kHighSize; 0 means none
// (no code point at or above 0x80 maps to byte 0).
constexpr char32_t kLowLimit = 0x0500;
constexpr char32_t kHighBase = 0x2000;
constexpr char32_t kHighSize = 0x0130;

struct ReverseTable {
    std::array<unsigned char, kLowLimit> low{};
    std::array<unsigned char, kHighSize> high{};
};

constexpr ReverseTable MakeReverseTable()
{
    ReverseTable table;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char32_t cp = CodePointOf(static_cast<unsigned char>(byte));
        if (cp < kLowLimit)
            table.low[cp] = static_cast<unsigned char>(byte);
        else
            table.high[cp - kHighBase] = static_cast<unsigned char>(byte);
    }
    return table;
}

constexpr ReverseTable kReverse = MakeReverseTable();

// UTF-8 form of every byte: up to three bytes and their count.
struct Utf8Form {
    std::array<char, 3> bytes{};
    unsigned char size = 0;
};

constexpr std::array<Utf8Form, 256> MakeForms()
{
    std::array<Utf8Form, 256> forms{};
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t cp = CodePointOf(static_cast<unsigned char>(byte));
        Utf8Form& form = forms[byte];
        if (cp < 0x80) {
            form.bytes = {static_cast<char>(cp), 0, 0};
            form.size = 1;
        } else if (cp < 0x800) {
            form.bytes = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0};
            form.size = 2;
        } else {
            form.bytes = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (cp & 0x3F))};
            form.size = 3;
        }
    }
    return forms;
}

constexpr std::array<Utf8Form, 256> kForms = MakeForms();

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The byte of every two-byte sequence, indexed by the low bits of its two bytes; -1 for none.
constexpr std::array<std::array<short, 64>, 32> MakeTwoByteTable()
{
    std::array<std::array<short, 64>, 32> table{};
    for (auto& row : table)
        row.fill(-1);
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const Utf8Form& form = kForms[byte];
        if (form.size == 2)
            table[form.bytes[0] & 0x1F][form.bytes[1] & 0x3F] = static_cast<short>(byte);
    }
    return table;
}

constexpr auto kTwoByte = MakeTwoByteTable();

} // namespace

char32_t UnicodeOf1251(unsigned char byte)
{
    return CodePointOf(byte);
}

int ByteOf1251(char32_t codePoint)
{
    if (codePoint < 0x80)
        return static_cast<int>(codePoint);
    if (codePoint < kLowLimit)
        return kReverse.low[codePoint] != 0 ? kReverse.low[codePoint] : -1;
    if (codePoint >= kHighBase && codePoint < kHighBase + kHighSize) {
        const unsigned char byte = kReverse.high[codePoint - kHighBase];
        return byte != 0 ? byte : -1;
    }
    return -1;
}

Text ToUtf8(const Text& text)
{
    Text result;
    AppendUtf8Text(result, text);
    return result;
}

std::size_t Utf8Size(std::string_view text)
{
    std::size_t size = 0;
    for (const char c : text)
        size += kForms[static_cast<unsigned char>(c)].size;
    return size;
}

void AppendUtf8Text(Text& out, std::string_view text)
{
    // Sized first and written through a pointer: this runs over whole workbooks, whose lines are kept
    // (tableLines), so they get no spare room.
    const std::size_t start = out.size();
    const std::size_t size = Utf8Size(text);
    if (size == text.size()) {
        out += text; // ASCII only: its own UTF-8 form
        return;
    }
    // Every form is copied whole, four bytes with its count, and the next one starts where its bytes end:
    // no branch on the length. The last copy needs three bytes past the text, taken off again after.
    static_assert(sizeof(Utf8Form) == 4);
    out.resize(start + size + 3);
    char* at = out.data() + start;
    for (const char c : text) {
        const Utf8Form& form = kForms[static_cast<unsigned char>(c)];
        std::memcpy(at, &form, sizeof form);
        at += form.size;
    }
    out.resize(start + size);
}

std::size_t WellFormedUtf8Length(std::string_view bytes, bool cutCounts)
{
    if (bytes.empty())
        return 0;
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char lead = at[0];
    if (lead < 0x80)
        return 1;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size())
            return cutCounts ? bytes.size() : 0;
        const bool follows = i == 1 ? at[1] >= low && at[1] <= high : IsContinuation(at[i]);
        if (!follows)
            return 0;
    }
    return length;
}

namespace {

// Decodes into `out`, which has room for utf8.size() bytes; returns the end of what it wrote. With
// `replaced`, a well-formed character outside the code page becomes "?" and is counted.
char* DecodeUtf8(std::string_view utf8, char* out, std::size_t* replaced)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            *out++ = static_cast<char>(lead);
            ++i;
            continue;
        }
        // Only shortest forms are recognised: the sequences must be exactly those ToUtf8 writes.
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && IsContinuation(bytes[i + 1])) {
            const int byte = kTwoByte[lead & 0x1F][bytes[i + 1] & 0x3F];
            if (byte >= 0) {
                *out++ = static_cast<char>(byte);
                i += 2;
                continue;
            }
        } else if (lead >= 0xE0 && lead <= 0xEF && i + 2 < size && IsContinuation(bytes[i + 1]) &&
                   IsContinuation(bytes[i + 2])) {
            const char32_t cp =
                (char32_t(lead & 0x0F) << 12) | (char32_t(bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F);
            if (cp == kByteOrderMark) {
                i += 3;
                continue;
            }
            const int byte = cp == kMinusSign ? kEnDashByte : (cp >= 0x800 ? ByteOf1251(cp) : -1);
            if (byte >= 0) {
                *out++ = static_cast<char>(byte);
                i += 3;
                continue;
            }
        }
        if (replaced != nullptr) {
            if (const std::size_t length = WellFormedUtf8Length(utf8.substr(i)); length > 0) {
                *out++ = '?';
                ++*replaced;
                i += length;
                continue;
            }
        }
        *out++ = static_cast<char>(lead);
        ++i;
    }
    return out;
}

Text Decoded(std::string_view utf8, std::size_t* replaced)
{
    // A short text (a cell, mostly) is decoded on the stack and kept at its exact size, so that one
    // of Cyrillic letters, twice as long in UTF-8, takes no more room than it needs.
    constexpr std::size_t kShort = 64;
    if (utf8.size() <= kShort) {
        char decoded[kShort];
        return Text(decoded, DecodeUtf8(utf8, decoded, replaced));
    }
    Text result(utf8.size(), '\0');
    result.resize(static_cast<std::size_t>(DecodeUtf8(utf8, result.data(), replaced) - result.data()));
    return result;
}

} // namespace

Text FromUtf8(std::string_view utf8)
{
    return Decoded(utf8, nullptr);
}

Text FromUtf8Replacing(std::string_view utf8, std::size_t& replaced)
{
    return Decoded(utf8, &replaced);
}

} // namespace tabulari
