// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The encodings text files from other programs come in, decoded into the program's Windows-1251: UTF-8,
// UTF-16 with its byte-order mark, and the three Cyrillic code pages.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/text/text.h"

namespace tabulari {

enum class TextEncoding {
    Utf8,
    Utf16Le,
    Utf16Be,
    Windows1251,
    Koi8R,
    Cp866,
};

// "UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1251", "KOI8-R", "CP866".
std::string_view EncodingName(TextEncoding encoding);
// The encoding a name gives, blind to case and to "-" and "_": the names above and "utf8", "cp1251", "1251",
// "koi8r", "ibm866", "866", "utf16le" and the like; nothing for another name.
std::optional<TextEncoding> EncodingNamed(std::string_view name);

// The encoding a byte-order mark at the start of `bytes` names, and the mark's length; nothing without one.
struct ByteOrderMark {
    TextEncoding encoding;
    std::size_t size;
};
std::optional<ByteOrderMark> ByteOrderMarkOf(std::string_view bytes);

// The encoding the first bytes of a file are most likely in: the one its byte-order mark names; else UTF-8
// when they are well-formed UTF-8 (a character cut by their end counts as well-formed when `cut`); else the
// Cyrillic code page whose letters read most like Russian text (how often each letter comes, capitals
// after small letters rarely, box drawing characters hardly ever).
TextEncoding DetectEncoding(std::string_view firstBytes, bool cut);

// The code point a byte of a single-byte code page stands for (the same as ASCII below 0x80).
char32_t UnicodeOfByte(TextEncoding encoding, unsigned char byte);

// Decodes a file piece by piece into Windows-1251 text: a character that the code page cannot hold becomes
// one "?" and is counted, a byte-order mark (U+FEFF) is dropped wherever it stands, and a character cut by
// the end of a piece waits for the next one. UTF-8 reads as FromUtf8Replacing reads it: bytes that are not
// well-formed pass unchanged. In UTF-16 an unpaired surrogate, and an odd last byte, read as "?".
class TextDecoder
{
public:
    explicit TextDecoder(TextEncoding encoding);

    // Appends the text of `bytes` to `out`.
    void Decode(std::string_view bytes, Text& out);
    // Appends what a cut character left at the end of the file.
    void Finish(Text& out);
    std::size_t Replaced() const { return replaced_; }

private:
    void DecodeUtf8(std::string_view bytes, Text& out);
    void DecodeUtf16(std::string_view bytes, Text& out);
    void DecodeSingleByte(std::string_view bytes, Text& out);
    void PutCodePoint(char32_t codePoint, Text& out);

    TextEncoding encoding_;
    std::size_t replaced_ = 0;
    // The bytes of a character the last piece cut.
    Text carry_;
    // A UTF-16 high surrogate waiting for its low half, 0 when none.
    char32_t highSurrogate_ = 0;
    // The Windows-1251 byte of each byte of a single-byte code page, -1 where it has none.
    short bytes1251_[256] = {};
};

// The whole of `bytes` decoded, and the characters read as "?" added to `replaced`.
Text DecodeText(std::string_view bytes, TextEncoding encoding, std::size_t& replaced);

} // namespace tabulari
