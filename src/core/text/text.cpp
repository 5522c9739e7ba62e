// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/text.h"

#include <string_view>

namespace tabulari {

namespace {

// Each capital in these two ranges lies exactly 32 below its small letter, which lets LowerChar
// and UpperChar convert by adding or subtracting 32. Callers cast to unsigned char first: as a
// signed char, a byte from 0x80 up would be negative and fall outside the ranges.
bool IsCapital(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF);
}
bool IsSmall(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || c >= 0xE0;
}

bool HoldsCapital(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return IsCapital(static_cast<unsigned char>(c)); });
}

char UpperChar(char c)
{
    return IsSmall(static_cast<unsigned char>(c)) ? static_cast<char>(c - 32) : c;
}

// Lengths are compared first, so one index serves both texts and a window cut short at the end of
// a text never equals a longer one.
bool EqualBlindToCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerChar(a[i]) != LowerChar(b[i]))
            return false;
    }
    return true;
}

} // namespace

// Skips whatever is not a digit, so "1 234" gives 1234 and "-1a2" gives -12. A minus counts only
// as the first byte, and a text without digits gives 0.
std::int32_t NumberOf(const Text& text)
{
    const bool negative = text.size() > 1 && text[0] == '-';
    // Unsigned arithmetic wraps modulo 2^64, so the low 32 bits are exact for any number of digits.
    std::uint64_t number = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (negative)
        number = 0 - number;
    // Numbers beyond 32 bits wrap: "4294967297" gives 1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
}

char LowerChar(char c)
{
    return IsCapital(static_cast<unsigned char>(c)) ? static_cast<char>(c + 32) : c;
}

bool HasUpper(const Text& text)
{
    return HoldsCapital(text);
}

Text Lower(const Text& text)
{
    Text result = text;
    for (char& c : result)
        c = LowerChar(c);
    return result;
}

Text Upper(const Text& text)
{
    Text result = text;
    for (char& c : result)
        c = UpperChar(c);
    return result;
}

Text TrimSpaces(const Text& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == Text::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Compares a window as long as the searched text at each position. With keepFindCase the match is
// exact. Without keepReplaceCase the replacement is turned wholly to capitals or small letters:
// after the searched text when keepFindCase is set, otherwise after the window found, where one
// capital is enough for capitals.
Text ReplaceText(const Text& text, const Text& searched, const Text& replacement, bool keepFindCase,
                 bool keepReplaceCase)
{
    if (searched.empty())
        return text;
    const Text upperSearched = Upper(searched);
    const Text lowerSearched = Lower(searched);
    const Text upperReplacement = Upper(replacement);
    const Text lowerReplacement = Lower(replacement);
    const Text& caseOfSearched = HasUpper(searched) ? upperReplacement : lowerReplacement;

    // Inserted text is never searched again, so the scan can walk the original text.
    const std::string_view source = text;
    Text result;
    result.reserve(text.size());
    std::size_t p = 0;
    while (p < source.size()) {
        const std::string_view window = source.substr(p, searched.size());
        const bool windowHasUpper = !(keepFindCase && keepReplaceCase) && HoldsCapital(window);
        bool found = false;
        const Text* inserted = &replacement;
        if (keepFindCase && keepReplaceCase) {
            found = window == searched;
        } else if (!keepFindCase && !keepReplaceCase) {
            found = EqualBlindToCase(window, searched);
            inserted = windowHasUpper ? &upperReplacement : &lowerReplacement;
        } else if (keepFindCase) {
            found = window == searched;
            inserted = &caseOfSearched;
        } else {
            // The window must be wholly in one case: searching "ab" finds "ab" and "AB" but not
            // "Ab", whose capital selects "AB" for the comparison.
            found = window == (windowHasUpper ? upperSearched : lowerSearched);
        }
        if (found) {
            result += *inserted;
            p += window.size();
        } else {
            result += source[p];
            ++p;
        }
    }
    return result;
}

bool StartsBlindToCase(std::string_view text, std::string_view lowerPrefix)
{
    return text.size() >= lowerPrefix.size() &&
           EqualBlindToCase(text.substr(0, lowerPrefix.size()), lowerPrefix);
}

// The needle's first byte filters positions before the full comparison. It must not be a capital:
// that would be taken for a byte without case, looked for directly, and its small form missed.
std::size_t FindBlindToCase(std::string_view text, std::string_view lowerNeedle, std::size_t from)
{
    if (lowerNeedle.empty())
        return from <= text.size() ? from : std::string_view::npos;
    const char first = lowerNeedle[0];
    const bool firstHasCase = UpperChar(first) != first;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (firstHasCase) {
            if (LowerChar(text[i]) != first)
                continue;
        } else {
            // A byte without case can be looked for directly.
            i = text.find(first, i);
            if (i == std::string_view::npos)
                break;
        }
        if (StartsBlindToCase(text.substr(i), lowerNeedle))
            return i;
    }
    return std::string_view::npos;
}

std::size_t PosOf(const Text& needle, const Text& haystack, std::size_t from)
{
    if (needle.empty())
        return 0;
    // Zero is handled apart because 0 - 1 would wrap to the largest size_t. For "b" in "abcb" from
    // 3, the search starts at index 2 and the result is 4.
    const auto found = haystack.find(needle, from == 0 ? 0 : from - 1);
    return found == Text::npos ? 0 : found + 1;
}

} // namespace tabulari
