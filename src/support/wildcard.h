// Wildcard patterns with "*" and "?", as the editor's find uses them.
#pragma once

#include "support/text.h"

namespace tabulari {

bool MatchPattern(const Text& pattern, const Text& text);
std::size_t NextWildcard(const Text& pattern, std::size_t position);

}  // namespace tabulari
