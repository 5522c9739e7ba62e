// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/wildcard.h"

#include <array>

namespace tabulari {

// The match is defined as a rewriting of the text into the shape of the pattern, left to right, without
// backtracking. It is walked here directly over both texts, without copying either: a star jumps to the
// first occurrence of the literal run after it, "?" takes one character (or none past the end), and any
// other character must be there.

namespace {

bool IsWildcard(char c)
{
    return c == '*' || c == '?';
}

// The pattern as the match sees it: "*" when empty, and a star added at each end that has no wildcard.
class Shape
{
public:
    explicit Shape(std::string_view pattern)
        : body_(pattern), lead_(pattern.empty() || !IsWildcard(pattern.front())),
          trail_(!pattern.empty() && !IsWildcard(pattern.back()))
    {
    }

    std::size_t size() const { return body_.size() + lead_ + trail_; }
    char operator[](std::size_t index) const
    {
        if (lead_ && index == 0)
            return '*';
        index -= lead_;
        return index < body_.size() ? body_[index] : '*';
    }
    // Literal characters always lie in the written pattern.
    std::string_view Literals(std::size_t from, std::size_t to) const
    {
        return body_.substr(from - lead_, to - from);
    }
    // The end of the literal run after the star at `star`: the next wildcard, since the shape ends with one.
    std::size_t RunEnd(std::size_t star) const
    {
        std::size_t next = star + 1;
        while (!IsWildcard((*this)[next]))
            ++next;
        return next;
    }

private:
    std::string_view body_;
    std::size_t lead_;
    std::size_t trail_;
};

// LowerChar of every byte, looked up.
const std::array<char, 256>& Folding()
{
    static const std::array<char, 256> folding = [] {
        std::array<char, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[c] = LowerChar(static_cast<char>(c));
        return table;
    }();
    return folding;
}

char Fold(char c)
{
    return Folding()[static_cast<unsigned char>(c)];
}

bool SameLetter(char a, char b)
{
    return Fold(a) == Fold(b);
}

} // namespace

WildcardPattern::WildcardPattern(const Text& pattern) : pattern_(pattern)
{
    const Shape shape(pattern_);
    for (std::size_t i = 0; i + 1 < shape.size(); ++i) {
        if (shape[i] != '*')
            continue;
        Run run;
        for (const char c : shape.Literals(i + 1, shape.RunEnd(i)))
            run.folded += Fold(c);
        // Knuth, Morris and Pratt: after a mismatch the search goes on from the longest border matched.
        run.border.assign(run.folded.size() + 1, 0);
        for (std::size_t k = 1, matched = 0; k < run.folded.size(); ++k) {
            while (matched > 0 && run.folded[k] != run.folded[matched])
                matched = run.border[matched];
            if (run.folded[k] == run.folded[matched])
                ++matched;
            run.border[k + 1] = matched;
        }
        runs_.push_back(std::move(run));
    }
}

std::size_t WildcardPattern::FindRun(const Run& run, std::string_view text, std::size_t from) const
{
    const std::string_view wanted = run.folded;
    const char first = wanted.front();
    const std::array<char, 256>& folding = Folding();
    std::size_t matched = 0;
    for (std::size_t at = from; at < text.size(); ++at) {
        const char c = folding[static_cast<unsigned char>(text[at])];
        if (matched == 0) {
            // Most characters begin nothing: passed over without the table.
            if (c != first)
                continue;
            matched = 1;
        } else {
            while (matched > 0 && c != wanted[matched])
                matched = run.border[matched];
            if (c == wanted[matched])
                ++matched;
        }
        if (matched == wanted.size())
            return at + 1 - wanted.size();
    }
    return std::string_view::npos;
}

bool WildcardPattern::Matches(std::string_view text) const
{
    const Shape shape(pattern_);
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t star = 0;
    while (i < shape.size()) {
        const char c = shape[i];
        if (c == '*') {
            if (i + 1 == shape.size())
                return true;
            const std::size_t next = shape.RunEnd(i);
            const Run& run = runs_[star++];
            if (next == i + 1) {
                j = text.size();
            } else {
                const auto found = FindRun(run, text, j);
                if (found == std::string_view::npos)
                    return false;
                j = found + run.folded.size();
            }
            i = next;
        } else if (c == '?') {
            j = std::min(j + 1, text.size());
            ++i;
        } else {
            if (j == text.size() || !SameLetter(text[j], c))
                return false;
            ++j;
            ++i;
        }
    }
    return j == text.size();
}

bool MatchPattern(const Text& pattern, const Text& text)
{
    return WildcardPattern(pattern).Matches(text);
}

std::size_t NextWildcard(const Text& pattern, std::size_t position)
{
    const auto found = pattern.find_first_of("*?", position);
    return found == Text::npos ? position : found + 1;
}

} // namespace tabulari
