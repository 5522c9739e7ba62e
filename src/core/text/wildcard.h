// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Wildcard patterns with "*" and "?", as the editor's find uses them.
#pragma once

#include <string_view>
#include <vector>

#include "core/text/text.h"

namespace tabulari {

// A pattern prepared once to be matched against many texts, as MatchPattern matches it. The literal run
// after each star is looked for by a search whose time grows with the text and the run added, never with
// their product: a long pattern against a long cell of a repeated letter takes no longer than a short one.
class WildcardPattern
{
public:
    explicit WildcardPattern(const Text& pattern);
    bool Matches(std::string_view text) const;

private:
    // A literal run in small letters, with the length of its longest proper border at each prefix.
    struct Run {
        Text folded;
        std::vector<std::size_t> border;
    };
    std::size_t FindRun(const Run& run, std::string_view text, std::size_t from) const;

    Text pattern_;
    // For each star of the pattern as the match sees it, the run that follows it (or none).
    std::vector<Run> runs_;
};

bool MatchPattern(const Text& pattern, const Text& text);
std::size_t NextWildcard(const Text& pattern, std::size_t position);

} // namespace tabulari
