// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <random>

#include "core/text/wildcard.h"
#include "testing/cyrillic.h"

namespace tabulari {
namespace {

TEST(MatchPattern, MatchesAsTheFindUsesIt)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // A pattern that does not begin or end with a wildcard may match anywhere on that side, so
    // "abc" is found inside "xxabcyy". A "?" at either end anchors that side: "x?" allows at most
    // one character after the "x". At the end of the text "?" may also stand for nothing. In "*?x"
    // the star has no letters to look for, takes the whole text and leaves nothing for the "x".
    const Case cases[] = {
        {"", "", true},
        {"", "anything", true},
        {"abc", "xxabcyy", true},
        {"abc", "XAbCx", true},
        {"abc", "xyz", false},
        {"ABC", "xxabcyy", true},
        {"ABC", "XAbCx", true},
        {"a*b", "ab", true},
        {"a*b", "axxb", true},
        {"a*b", "ba", false},
        {"a?c", "abc", true},
        {"a?c", "xabcx", true},
        {"?", "", true},
        {"?", "a", true},
        {"?", "ab", false},
        {"??", "", true},
        {"??", "ab", true},
        {"??", "abc", false},
        {"?b*", "abc", true},
        {"?b*", "bbc", true},
        {"?b*", "cab", false},
        {"x?", "axb", true},
        {"x?", "ax", true},
        {"x?", "axbb", false},
        {"*?x", "x", false},
        {"*?x", "", false},
        {"*?x", "axx", false},
        {"*?", "", true},
        {"*?", "abc", true},
        {"ab*ab", "abab", true},
        {"ab*ab", "abxab", true},
        {"ab*ab", "ab", false},
        // No backtracking: the star stops at the first "ab", and the "d" is not two places after it.
        {"ab?d", "abxabcd", false},
        {"ab?d", "xabcd", true},
        {"a", "", false},
        {"*", "", true},
        {"a b", "xa by", true},
        {"a b", "ab", false},
        // Wildcards in the text are plain characters.
        {"a", "*", false},
        {"?", "*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchPattern(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
}

TEST(MatchPattern, FoldsOnlyLatinAndCyrillicLetters)
{
    EXPECT_TRUE(MatchPattern(W("склад"), W("Складской")));
    EXPECT_TRUE(MatchPattern(W("СКЛАД"), W("на складе")));
    EXPECT_FALSE(MatchPattern(W("ё"), W("Ё")));
    // Ё and ё are not folded into each other, but each still matches itself.
    EXPECT_TRUE(MatchPattern(W("ё"), W("ёж")));
}

TEST(MatchPattern, WalksAMegabyteText)
{
    // The text is 2^20 letters long. "*ab*" has to look through all of it without success, and
    // after the last letter becomes "b" the only match lies at the very end.
    Text text(1 << 20, 'a');
    EXPECT_FALSE(MatchPattern("*ab*", text));
    EXPECT_TRUE(MatchPattern("a?a*", text));
    text.back() = 'b';
    EXPECT_TRUE(MatchPattern("ab", text));
    // Two characters follow "ab" here, and the closing "?" covers only one.
    EXPECT_FALSE(MatchPattern("ab?", text + "cc"));
}

// The result is the 1-based position of the first wildcard strictly after the given one. When
// there is none, the given position comes back, even one past the end, as 9 does for "*".
TEST(NextWildcard, GivesThePositionOfTheNextWildcard)
{
    EXPECT_EQ(NextWildcard("*ab?c*", 1), 4u);
    EXPECT_EQ(NextWildcard("*ab?c*", 4), 6u);
    EXPECT_EQ(NextWildcard("*ab?c*", 6), 6u);
    EXPECT_EQ(NextWildcard("*abc", 1), 1u);
    EXPECT_EQ(NextWildcard("**", 1), 2u);
    EXPECT_EQ(NextWildcard("*", 9), 9u);
    EXPECT_EQ(NextWildcard("a*", 0), 2u);
}

// The matching rules as a rewriting of the text, step by step, for comparison.
bool MatchByRewriting(const Text& patternText, const Text& textText)
{
    Text pattern = Lower(patternText);
    Text text = Lower(textText);
    const auto isWild = [](char c) { return c == '*' || c == '?'; };
    if (pattern.empty())
        pattern = "*";
    // With this and the next step the pattern starts and ends with a wildcard: "a*b" becomes
    // "*a*b*" and "a?" becomes "*a?". The loop below relies on the closing one, so that a star
    // before the end has a wildcard after it.
    if (!isWild(pattern.front()))
        pattern.insert(0, "*");
    if (!isWild(pattern.back()))
        pattern += "*";
    // Both ends are 1-based and inclusive. The end is clamped to the text, so a range wholly
    // behind it erases nothing.
    const auto erase = [&](std::size_t from, std::size_t to) {
        to = std::min(to, text.size());
        if (from <= to)
            text.erase(from - 1, to - from + 1);
    };
    // A position behind the end appends without padding, so a text that ran out too early stays
    // shorter than the pattern and fails the final comparison.
    const auto insert = [&](char c, std::size_t at) {
        if (at > text.size())
            text += c;
        else
            text.insert(at - 1, 1, c);
    };
    // The text is turned into the pattern from left to right: what a wildcard covers is replaced
    // by the wildcard itself. For "*a*b*" and "axxb" it goes "*axxb", "*a*b", "*a*b*". Letters are
    // not checked after a "?"; the comparison at the end does that.
    for (std::size_t i = 1; i <= pattern.size(); ++i) {
        if (pattern[i - 1] == '*') {
            const std::size_t n = NextWildcard(pattern, i);
            const Text run = n > i + 1 ? pattern.substr(i, n - i - 1) : Text();
            // A star with no letters after it takes everything to the end of the text, so the end
            // of its stretch starts one past the last character.
            std::size_t e = text.size() + 1;
            if (!run.empty()) {
                const auto found = i - 1 <= text.size() ? text.find(run, i - 1) : Text::npos;
                // A run that is not found gives i - 1, which erases nothing. The star is then
                // inserted before text that does not begin with the run, so the final comparison
                // fails.
                e = found == Text::npos ? i - 1 : found + 1;
            }
            if (e > i)
                erase(i, e - 1);
            insert('*', i);
            // NextWildcard returns i itself for the last star. Without this break i would step
            // back by one and the loop would come to the same star forever.
            if (i >= pattern.size())
                break;
            // This is the last letter of the run, or the star itself when the run is empty, so the
            // "?" check below does not fire and the loop goes on at the next wildcard.
            i = n - 1;
        }
        if (pattern[i - 1] == '?') {
            erase(i, i);
            insert('?', i);
        }
    }
    return text == pattern;
}

TEST(MatchPattern, EqualsTheRewritingOnEveryShortPatternAndText)
{
    // Builds the words length by length, shortest first. Each round appends every letter to the
    // words in [from, to), which are those of the previous length. Indexes are used because
    // push_back may move the vector's storage.
    const auto all = [](const Text& alphabet, std::size_t longest) {
        std::vector<Text> texts{""};
        for (std::size_t from = 0; texts.back().size() < longest;) {
            const std::size_t to = texts.size();
            for (std::size_t k = from; k < to; ++k)
                for (char c : alphabet)
                    texts.push_back(texts[k] + c);
            from = to;
        }
        return texts;
    };
    // Four letters up to length 4 make 1 + 4 + 16 + 64 + 256 = 341 patterns, and five letters up
    // to length 5 make 3906 texts: about 1.3 million pairs.
    const std::vector<Text> patterns = all("aB*?", 4);
    const std::vector<Text> texts = all("abA*?", 5);
    for (const Text& pattern : patterns) {
        for (const Text& text : texts)
            ASSERT_EQ(MatchPattern(pattern, text), MatchByRewriting(pattern, text))
                << pattern << " / " << text;
    }
}

TEST(MatchPattern, EqualsTheRewritingOnLongerRandomInput)
{
    // The fixed seed gives the same sequence in each run, so a failing round can be repeated.
    std::mt19937 random(3);
    // 0xC0 and 0xE0 are one letter in two cases and must match. 0xA8 occurs only in patterns and
    // 0xB8 only in texts, so folding that pair by mistake would show up as a difference.
    const Text patternLetters = "ab*?\xC0\xE0\xA8";
    const Text textLetters = "abAB*?\xC0\xE0\xB8";
    for (int round = 0; round < 200000; ++round) {
        Text pattern;
        Text text;
        for (int i = random() % 10; i > 0; --i)
            pattern += patternLetters[random() % patternLetters.size()];
        for (int i = random() % 16; i > 0; --i)
            text += textLetters[random() % textLetters.size()];
        ASSERT_EQ(MatchPattern(pattern, text), MatchByRewriting(pattern, text)) << pattern << " / " << text;
    }
}

// One prepared pattern against many texts, with runs that nearly match again and again (long runs of
// one letter in either case, borders that overlap): as MatchPattern and as the rewriting.
TEST(WildcardPattern, MatchesEachTextAsTheRewritingDoes)
{
    std::mt19937 random(5);
    const Text letters = "aAb";
    const auto word = [&](std::size_t longest) {
        Text text;
        // Three times out of four the choice is between "a" and "A" only, so "b" comes up about
        // once in twelve letters and the long runs stay mostly unbroken.
        for (std::size_t i = random() % (longest + 1); i > 0; --i)
            text += letters[random() % (random() % 4 == 0 ? 3 : 2)];
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        Text pattern = word(6);
        for (int part = random() % 3; part >= 0; --part)
            pattern += Text(random() % 2 ? "*" : "?") + word(12);
        // Prepared once and used for 100 texts, so anything a call to Matches left behind would
        // disturb the later ones.
        const WildcardPattern prepared(pattern);
        for (int k = 0; k < 100; ++k) {
            const Text text = word(60);
            ASSERT_EQ(prepared.Matches(text), MatchByRewriting(pattern, text)) << pattern << " / " << text;
        }
    }
}

TEST(WildcardPattern, FindsALongRunInALongTextOfOneLetter)
{
    const Text text(1 << 20, 'a');
    const Text run(200, 'A');
    // All possible starts agree for 200 letters and fail at the "b", the costly case for a search
    // that begins afresh at each position.
    EXPECT_FALSE(WildcardPattern(run + "b").Matches(text));
    EXPECT_TRUE(WildcardPattern(run + "b").Matches(text + "B"));
    EXPECT_TRUE(WildcardPattern("*" + run + "?" + run).Matches(text));
    // The part after the "b" needs 200 letters and the text has 199; the next check adds the
    // missing one.
    EXPECT_FALSE(WildcardPattern("*" + run + "b" + run + "*").Matches(text + "b" + Text(199, 'a')));
    EXPECT_TRUE(WildcardPattern("*" + run + "b" + run + "*").Matches(text + "b" + Text(200, 'a')));
}

} // namespace
} // namespace tabulari
