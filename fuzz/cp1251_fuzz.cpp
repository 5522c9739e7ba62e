// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target: Windows-1251 <-> UTF-8. Any 1251 text survives the round trip through UTF-8, the UTF-8
// written is well formed, and any bytes read as UTF-8 give a text no longer than they are.
#include "core/text/cp1251.h"
#include "fuzz/fuzzinput.h"

namespace tabulari {
namespace {

// Shortest forms only, no surrogates, nothing above U+10FFFF.
bool WellFormedUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = bytes[i];
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC2 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace
} // namespace tabulari

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tabulari;
    const Text text(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = ToUtf8(text);
    FUZZ_CHECK(WellFormedUtf8(utf8));
    FUZZ_CHECK(FromUtf8(utf8) == text);
    const Text read = FromUtf8(text);
    FUZZ_CHECK(read.size() <= text.size());
    FUZZ_CHECK(FromUtf8(ToUtf8(read)) == read);
    return 0;
}
