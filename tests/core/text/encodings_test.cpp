// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/encodings.h"

#include <iconv.h>

#include <gtest/gtest.h>

#include "core/text/cp1251.h"

namespace tabulari {
namespace {

// The code point the C library's iconv gives for one byte of `codePage`; 0 when it has none.
char32_t IconvCodePoint(const char* codePage, unsigned char byte)
{
    const iconv_t conversion = iconv_open("UTF-32LE", codePage);
    if (conversion == reinterpret_cast<iconv_t>(-1))
        return 0;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* inAt = in;
    char* outAt = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = 4;
    const std::size_t done = iconv(conversion, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(conversion);
    if (done == static_cast<std::size_t>(-1) || outLeft != 0)
        return 0;
    return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
}

TEST(Encodings, CodePagesAreTheCLibrarysOnes)
{
    for (const auto& [encoding, name] : {std::pair{TextEncoding::Koi8R, "KOI8-R"},
                                         {TextEncoding::Cp866, "CP866"},
                                         {TextEncoding::Windows1251, "CP1251"}}) {
        ASSERT_NE(IconvCodePoint(name, 0xC1), 0U) << "iconv has no " << name;
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t expected = IconvCodePoint(name, static_cast<unsigned char>(byte));
            // iconv leaves 0x98 of Windows-1251 undefined; the program pairs it with U+0098.
            if (expected == 0 && byte != 0)
                continue;
            EXPECT_EQ(UnicodeOfByte(encoding, static_cast<unsigned char>(byte)), expected)
                << name << " byte " << byte;
        }
    }
}

TEST(Encodings, DecodeIntoWindows1251CountingWhatItCannotHold)
{
    const struct {
        TextEncoding encoding;
        std::string bytes;
        Text text;
        std::size_t replaced;
    } cases[] = {
        {TextEncoding::Utf8, "\xEF\xBB\xBF\xD0\x90\xD0\xB1", "\xC0\xE1", 0},
        // Chinese and an emoji: one "?" each; bytes that are no UTF-8 pass.
        {TextEncoding::Utf8, "a\xE4\xB8\xAD\xF0\x9F\x98\x80\xFF", "a??\xFF", 2},
        {TextEncoding::Utf16Le, std::string("\xFF\xFE\x10\x04\x41\x00\x16\x21", 8),
         "\xC0"
         "A\xB9",
         0},
        {TextEncoding::Utf16Be, std::string("\xFE\xFF\x04\x10\x22\x12", 6), "\xC0\x96", 0},
        // A pair of surrogates stands for one character; a lone one, and an odd last byte, for "?".
        {TextEncoding::Utf16Le,
         std::string("\x3D\xD8\x00\xDE"
                     "A\x00\x00\xDC\x41",
                     9),
         "?A??", 3},
        {TextEncoding::Utf16Le, std::string("\x3D\xD8", 2), "?", 1},
        {TextEncoding::Koi8R, "\xF4\xD5\xCC\xC1\xB3\xA3\x80", "\xD2\xF3\xEB\xE0\xA8\xB8?", 1},
        {TextEncoding::Cp866, "\x92\xE3\xAB\xA0\xF0\xF1\xFC\xB0", "\xD2\xF3\xEB\xE0\xA8\xB8\xB9?", 1},
        {TextEncoding::Windows1251, "\xD2\xF3\x98", "\xD2\xF3\x98", 0},
    };
    for (const auto& c : cases) {
        std::size_t replaced = 0;
        EXPECT_EQ(DecodeText(c.bytes, c.encoding, replaced), c.text)
            << EncodingName(c.encoding) << " " << c.bytes;
        EXPECT_EQ(replaced, c.replaced) << EncodingName(c.encoding) << " " << c.bytes;
    }
}

// A file is read in blocks: a character cut by a block's end reads as if it were whole.
TEST(Encodings, PiecesReadAsTheWhole)
{
    const std::pair<TextEncoding, std::string> texts[] = {
        {TextEncoding::Utf8, "\xEF\xBB\xBF\xD0\x90-\xE2\x80\x93\xE4\xB8\xAD\xF0\x9F\x98\x80z\xD0"},
        {TextEncoding::Utf16Le, std::string("\xFF\xFE\x10\x04\x3D\xD8\x00\xDE\x41\x00\x16", 11)},
        {TextEncoding::Utf16Be, std::string("\xFE\xFF\x04\x10\xD8\x3D\xDE\x00\x00\x41", 10)},
        {TextEncoding::Koi8R, "\xF4\xD5\xCC\xC1\x80"},
    };
    for (const auto& [encoding, bytes] : texts) {
        std::size_t wholeReplaced = 0;
        const Text whole = DecodeText(bytes, encoding, wholeReplaced);
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            for (std::size_t second = cut; second <= bytes.size(); ++second) {
                TextDecoder decoder(encoding);
                Text text;
                decoder.Decode(std::string_view(bytes).substr(0, cut), text);
                decoder.Decode(std::string_view(bytes).substr(cut, second - cut), text);
                decoder.Decode(std::string_view(bytes).substr(second), text);
                decoder.Finish(text);
                EXPECT_EQ(text, whole) << EncodingName(encoding) << " cut at " << cut << " and " << second;
                EXPECT_EQ(decoder.Replaced(), wholeReplaced) << EncodingName(encoding) << " cut at " << cut;
            }
        }
    }
}

// The byte form of UTF-8 text in a code page, as iconv makes it.
std::string InCodePage(const std::string& utf8, const char* codePage)
{
    const iconv_t conversion = iconv_open(codePage, "UTF-8");
    std::string out(utf8.size() * 2 + 4, '\0');
    char* inAt = const_cast<char*>(utf8.data());
    char* outAt = out.data();
    std::size_t inLeft = utf8.size();
    std::size_t outLeft = out.size();
    iconv(conversion, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(conversion);
    out.resize(out.size() - outLeft);
    return out;
}

TEST(Encodings, DetectsTheEncodingOfRussianText)
{
    const std::string sentences[] = {
        "Фамилия;Имя;Город\r\nИванов;Пётр;Москва\r\nСмирнова;Ольга;Тула\r\n",
        "Счет на оплату, поставщик ООО \"Ромашка\", сумма 1200 рублей",
        "Дата;Сумма;Назначение платежа\n01.02.2024;100,50;Оплата по договору за январь\n",
    };
    for (const std::string& utf8 : sentences) {
        EXPECT_EQ(DetectEncoding(utf8, false), TextEncoding::Utf8) << utf8;
        EXPECT_EQ(DetectEncoding("\xEF\xBB\xBF" + utf8, false), TextEncoding::Utf8) << utf8;
        EXPECT_EQ(DetectEncoding(InCodePage(utf8, "CP1251"), false), TextEncoding::Windows1251) << utf8;
        EXPECT_EQ(DetectEncoding(InCodePage(utf8, "KOI8-R"), false), TextEncoding::Koi8R) << utf8;
        EXPECT_EQ(DetectEncoding(InCodePage(utf8, "CP866"), false), TextEncoding::Cp866) << utf8;
        EXPECT_EQ(DetectEncoding("\xFF\xFE" + InCodePage(utf8, "UTF-16LE"), false), TextEncoding::Utf16Le);
        EXPECT_EQ(DetectEncoding("\xFE\xFF" + InCodePage(utf8, "UTF-16BE"), false), TextEncoding::Utf16Be);
        // The first bytes of a longer file may end inside a character.
        const std::string head = utf8.substr(0, utf8.find("\xD0\xB0") + 1);
        EXPECT_EQ(DetectEncoding(head, true), TextEncoding::Utf8) << head;
        EXPECT_NE(DetectEncoding(head, false), TextEncoding::Utf8) << head;
    }
    EXPECT_EQ(DetectEncoding("plain,ascii\n", false), TextEncoding::Utf8);
    EXPECT_EQ(DetectEncoding("", false), TextEncoding::Utf8);
}

TEST(Encodings, NamesAsPeopleWriteThem)
{
    const std::pair<const char*, std::optional<TextEncoding>> names[] = {
        {"UTF-8", TextEncoding::Utf8},
        {"utf8", TextEncoding::Utf8},
        {"utf-16le", TextEncoding::Utf16Le},
        {"UTF_16BE", TextEncoding::Utf16Be},
        {"windows-1251", TextEncoding::Windows1251},
        {"CP1251", TextEncoding::Windows1251},
        {"1251", TextEncoding::Windows1251},
        {"koi8-r", TextEncoding::Koi8R},
        {"IBM866", TextEncoding::Cp866},
        {"cp866", TextEncoding::Cp866},
        {"latin1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, encoding] : names)
        EXPECT_EQ(EncodingNamed(name), encoding) << name;
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be,
                                        TextEncoding::Windows1251, TextEncoding::Koi8R, TextEncoding::Cp866})
        EXPECT_EQ(EncodingNamed(EncodingName(encoding)), encoding);
}

} // namespace
} // namespace tabulari
