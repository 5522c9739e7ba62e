// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/catalogue/scramble.h"

#include <array>

namespace tabulari {
namespace {

constexpr std::size_t kSetSize = 126;

// The members of the set in their order: 0-9, A-Z, a-z, А-Я, а-я.
constexpr std::array<unsigned char, kSetSize> kSetMembers = [] {
    std::array<unsigned char, kSetSize> members{};
    std::size_t i = 0;
    for (int c = '0'; c <= '9'; ++c)
        members[i++] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        members[i++] = static_cast<unsigned char>(c);
    for (int c = 'a'; c <= 'z'; ++c)
        members[i++] = static_cast<unsigned char>(c);
    for (int c = 0xC0; c <= 0xFF; ++c)
        members[i++] = static_cast<unsigned char>(c);
    return members;
}();

// The image of each member, in the order of kSetMembers. Stored catalogues depend on these values:
// never change them.
constexpr std::array<unsigned char, kSetSize> kImages = {
    0xDE, 0x71, 0xE5, 0x69, 0xC4, 0x61, 0xD7, 0xEF, 0xE3, 0xD6,                   // 0-9
    0x34, 0x39, 0xD9, 0x68, 0x76, 0x56, 0x5A, 0x31, 0x44, 0xEA, 0x4F, 0x42, 0xF6, // A-M
    0xF9, 0xE4, 0x57, 0xD4, 0xFA, 0xCC, 0xFC, 0xDD, 0x52, 0xC6, 0xE8, 0x37, 0xCF, // N-Z
    0xF4, 0xD5, 0xEB, 0xDF, 0x55, 0xE0, 0x72, 0xEE, 0xF7, 0x4B, 0x65, 0xE9, 0xE2, // a-m
    0x48, 0xC1, 0xC2, 0x54, 0xC0, 0x78, 0xD2, 0x67, 0xF1, 0x32, 0x7A, 0xF5, 0xEC, // n-z
    0x4D, 0xD0, 0xD8, 0xC5, 0x64, 0x35, 0x36, 0xDC, 0x46, 0xCB, 0xC3, 0xC9, 0x49, // А-М
    0xD3, 0x45, 0x73, 0xF0, 0x4A, 0xDA, 0x79, 0xFF, 0x6A, 0xCE, 0x38, 0x6D, 0x6F, // Н-Ъ
    0x51, 0xCA, 0x66, 0xDB, 0x30, 0xD1,                                           // Ы-Я
    0xFD, 0x41, 0x6B, 0xC8, 0x75, 0x33, 0x59, 0x58, 0xED, 0xFE, 0xF3, 0xC7, 0xF2, // а-м
    0x4E, 0x77, 0xFB, 0x70, 0x6E, 0x74, 0x53, 0xF8, 0x63, 0x62, 0xE7, 0xE6, 0x43, // н-ъ
    0x4C, 0xE1, 0x6C, 0x47, 0x50, 0xCD,                                           // ы-я
};

using ByteMap = std::array<unsigned char, 256>;

// Byte to byte, with 0 for bytes outside the set (0 itself is never a member).
constexpr ByteMap MakeMap(bool forward)
{
    ByteMap map{};
    for (std::size_t i = 0; i < kSetSize; ++i) {
        if (forward)
            map[kSetMembers[i]] = kImages[i];
        else
            map[kImages[i]] = kSetMembers[i];
    }
    return map;
}

constexpr ByteMap kForward = MakeMap(true);
constexpr ByteMap kBackward = MakeMap(false);

} // namespace

bool InScrambleSet(char c)
{
    return kForward[static_cast<unsigned char>(c)] != 0;
}

Text Scramble(int /*mode*/, const Text& text, bool forward)
{
    const ByteMap& map = forward ? kForward : kBackward;
    Text result(text.size(), ' ');
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (unsigned char image = map[static_cast<unsigned char>(text[i])])
            result[i] = static_cast<char>(image);
    }
    return result;
}

bool PasswordTypable(const Text& password)
{
    if (!password.empty() && (password.front() == ' ' || password.back() == ' '))
        return false;
    for (char c : password) {
        if (c != ' ' && !InScrambleSet(c))
            return false;
    }
    return true;
}

} // namespace tabulari
