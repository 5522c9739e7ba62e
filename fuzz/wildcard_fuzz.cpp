// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target: MatchPattern against the rewriting it stands for, step by step: the text is rewritten
// into the shape of the pattern, and the two must then be equal.
// Input: pattern, a line feed, then the text.
#include "core/text/wildcard.h"
#include "fuzz/fuzzinput.h"

namespace tabulari {
namespace {

bool IsWildcard(char c)
{
    return c == '*' || c == '?';
}

// 1-based positions; deleting beyond the end does nothing, inserting beyond the end appends.
void DeleteAt(Text& text, std::size_t position, std::size_t count)
{
    if (position >= 1 && position <= text.size())
        text.erase(position - 1, count);
}

void InsertAt(Text& text, char c, std::size_t position)
{
    const std::size_t at = std::min(position - 1, text.size());
    text = text.substr(0, at) + c + text.substr(at);
}

std::size_t NextWildcardOf(const Text& pattern, std::size_t i)
{
    const std::size_t star = pattern.find('*', i);
    const std::size_t question = pattern.find('?', i);
    const std::size_t first = std::min(star, question);
    return first == Text::npos ? i : first + 1;
}

bool RewritingMatch(Text pattern, Text text)
{
    pattern = Lower(pattern);
    text = Lower(text);
    if (pattern.empty())
        pattern = "*";
    if (!IsWildcard(pattern.front()))
        pattern = '*' + pattern;
    if (!IsWildcard(pattern.back()))
        pattern += '*';
    for (std::size_t i = 1; i <= pattern.size(); ++i) {
        if (pattern[i - 1] == '*') {
            const std::size_t n = NextWildcardOf(pattern, i);
            const Text run = n > i + 1 ? pattern.substr(i, n - i - 1) : Text();
            std::size_t e = text.size() + 1;
            if (!run.empty()) {
                const std::size_t found = i - 1 <= text.size() ? text.find(run, i - 1) : Text::npos;
                e = found == Text::npos ? i - 1 : found + 1;
            }
            if (e > i)
                DeleteAt(text, i, e - i);
            InsertAt(text, '*', i);
            if (i >= pattern.size())
                break;
            i = n - 1;
        }
        if (pattern[i - 1] == '?') {
            DeleteAt(text, i, 1);
            InsertAt(text, '?', i);
        }
    }
    return text == pattern;
}

} // namespace
} // namespace tabulari

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = tabulari::fuzz::SplitInput(data, size, 2);
    FUZZ_CHECK(tabulari::MatchPattern(parts[0], parts[1]) == tabulari::RewritingMatch(parts[0], parts[1]));
    return 0;
}
