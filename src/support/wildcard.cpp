#include "support/wildcard.h"

#include <string_view>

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

private:
    std::string_view body_;
    std::size_t lead_;
    std::size_t trail_;
};

bool SameLetter(char a, char b)
{
    return LowerChar(a) == LowerChar(b);
}

std::size_t FindRun(std::string_view text, std::string_view run, std::size_t from)
{
    for (std::size_t at = from; at + run.size() <= text.size(); ++at) {
        if (std::equal(run.begin(), run.end(), text.begin() + static_cast<std::ptrdiff_t>(at), SameLetter))
            return at;
    }
    return std::string_view::npos;
}

} // namespace

bool MatchPattern(const Text& pattern, const Text& text)
{
    const Shape shape(pattern);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < shape.size()) {
        const char c = shape[i];
        if (c == '*') {
            if (i + 1 == shape.size())
                return true;
            // The shape ends with a wildcard, so another one follows this star.
            std::size_t next = i + 1;
            while (!IsWildcard(shape[next]))
                ++next;
            if (next == i + 1) {
                j = text.size();
            } else {
                const auto found = FindRun(text, shape.Literals(i + 1, next), j);
                if (found == std::string_view::npos)
                    return false;
                j = found + (next - i - 1);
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

std::size_t NextWildcard(const Text& pattern, std::size_t position)
{
    const auto found = pattern.find_first_of("*?", position);
    return found == Text::npos ? position : found + 1;
}

} // namespace tabulari
