// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <random>

#include "core/text/tagline.h"
#include "testing/cyrillic.h"

namespace tabulari {
namespace {

const Text CatalogueLine = W("<База_данных файл=\"Склад\" PIN=\"\" способ=\"1\" сорт=\"0\">");

TEST(TagPos, FindsTheFirstOpeningEndedBySpaceOrBracket)
{
    EXPECT_EQ(TagPos("a", "<a x=1>"), 1u);
    EXPECT_EQ(TagPos("a", "xx<a>"), 3u);
    EXPECT_EQ(TagPos("a", "<ab> <a/> <a\t> <A x>"), 16u);
    EXPECT_EQ(TagPos("a", "<a> <a x>"), 1u);
    EXPECT_EQ(TagPos("a", "<a x> <a>"), 1u);
    EXPECT_EQ(TagPos(W("поле"), W("<ПОЛЕ имя=\"x\">")), 1u);
    EXPECT_EQ(TagPos("a", "<a"), 0u);
    EXPECT_EQ(TagPos("a", "<"), 0u);
    EXPECT_EQ(TagPos("a", ""), 0u);
    EXPECT_EQ(TagPosFrom("a", "<a> <a>", 2), 5u);
    EXPECT_EQ(TagPosFrom("a", "<a>", 9), 0u);
}

TEST(GetAttr, ReadsTheCatalogueLine)
{
    const Text tag = W("База_данных");
    EXPECT_EQ(GetAttr(CatalogueLine, tag, W("файл")), W("Склад"));
    EXPECT_EQ(GetAttr(CatalogueLine, tag, "PIN"), "");
    EXPECT_EQ(GetAttr(CatalogueLine, tag, W("способ")), "1");
    EXPECT_EQ(GetAttr(CatalogueLine, tag, W("сорт")), "0");
    EXPECT_EQ(GetAttr(CatalogueLine, tag, W("цвет")), "");
    EXPECT_EQ(GetAttr(CatalogueLine, "other", W("файл")), "");
}

TEST(GetAttr, NamesAreBlindToCaseValuesAreNot)
{
    EXPECT_EQ(GetAttr(CatalogueLine, W("БАЗА_ДАННЫХ"), W("ФАЙЛ")), W("Склад"));
    const Text capitals = W("<БАЗА_ДАННЫХ ФАЙЛ=\"Склад\" СОРТ=\"3\">");
    EXPECT_EQ(GetAttr(capitals, W("база_данных"), W("файл")), W("Склад"));
    EXPECT_EQ(GetAttr(capitals, W("база_данных"), W("сорт")), "3");
    // Yo has no case.
    EXPECT_EQ(GetAttr(W("<т ёж=\"1\">"), W("т"), W("Ёж")), "");
}

TEST(ReadAttr, ReadsEveryKindOfQuoting)
{
    struct Case {
        const char* line;
        const char* attr;
        const char* value;
        char quote;
    };
    const Case cases[] = {
        {"<t a='say \"hi\"'>", "a", "say \"hi\"", '\''},
        {"<t a=\"it's\">", "a", "it's", '"'},
        {"<t a=\"x = <y>\">", "a", "x = <y>", '"'},
        {"<t a=abc>", "a", "abc", ' '},
        {"<t a=abc/>", "a", "abc", ' '},
        {"<t a=ab/c>", "a", "ab/c", ' '},
        {"<t a=abc", "a", "abc", ' '},
        {"<t x=\"1\" a=2 b=\"3\">", "a", "2", ' '},
        {"<t x=\"1\" a=2 b=\"3\">", "b", "3", '"'},
        // An unquoted value runs to the next space, even beyond the tag.
        {"<t a=1> text", "a", "1>", ' '},
        // Spaces before "=" belong to the name, which then does not match.
        {"<t a =1>", "a", "", ' '},
        // The first opening and the first attribute of that name count.
        {"<t a=\"1\"><t a=\"2\">", "a", "1", '"'},
        {"<t a=\"1\" a=\"2\">", "a", "1", '"'},
        // The walk reads on past the tag's ">".
        {"<t x=1> b=\"2\"", "b", "2", '"'},
        // An unclosed quote runs to the tag end.
        {"<t a=\"abc>", "a", "abc", '"'},
        {"<t a=\"abc", "a", "abc", '"'},
        {"<t a=", "a", "", ' '},
        {"<t a=\"\">", "a", "", '"'},
        {"<t x=\"1 a=\"2\">", "a", "", ' '},
        {"<t x=\"unclosed a=\"2\">", "a", "", ' '},
        {"<t x=1", "a", "", ' '},
        {"<tt a=1>", "a", "", ' '},
    };
    for (const auto& c : cases) {
        const AttrValue read = ReadAttr(c.line, "t", c.attr);
        EXPECT_EQ(read.value, c.value) << c.line;
        EXPECT_EQ(read.quote, c.quote) << c.line;
    }
}

TEST(SetAttr, ReplacesOnlyThatValueAsGiven)
{
    const Text tag = W("База_данных");
    EXPECT_EQ(SetAttr(CatalogueLine, tag, W("сорт"), "-1"),
              W("<База_данных файл=\"Склад\" PIN=\"\" способ=\"1\" сорт=\"-1\">"));
    EXPECT_EQ(SetAttr(CatalogueLine, tag, W("файл"), W("Data Новая")),
              W("<База_данных файл=\"Data Новая\" PIN=\"\" способ=\"1\" сорт=\"0\">"));
    EXPECT_EQ(SetAttr(CatalogueLine, tag, "pin", "xY"),
              W("<База_данных файл=\"Склад\" PIN=\"xY\" способ=\"1\" сорт=\"0\">"));
    // The name keeps its case in the line, whatever case the caller uses.
    EXPECT_EQ(SetAttr(W("<т ФАЙЛ=\"abc\">"), W("т"), W("файл"), "Data"), W("<т ФАЙЛ=\"Data\">"));
    EXPECT_EQ(SetAttr(W("<т файл=\"Abc\">"), W("т"), W("ФАЙЛ"), "data"), W("<т файл=\"data\">"));
}

TEST(SetAttr, QuotesWhatReadsBackUnchanged)
{
    EXPECT_EQ(SetAttr("<t a=1 b=2>", "t", "a", "x"), "<t a=\"x\" b=2>");
    EXPECT_EQ(SetAttr("<t a='1'>", "t", "a", "x"), "<t a=\"x\">");
    EXPECT_EQ(SetAttr("<t a=\"1\">", "t", "a", "say \"hi\""), "<t a='say \"hi\"'>");
    EXPECT_EQ(SetAttr("<t a=\"1\">", "t", "a", "it's"), "<t a=\"it's\">");
    for (const Text value : {"", "plain", "say \"hi\"", "it's", "a=b <c>", "\"", "'"}) {
        const Text line = SetAttr("<t a=\"old\" b=\"2\">", "t", "a", value);
        EXPECT_EQ(GetAttr(line, "t", "a"), value) << line;
        EXPECT_EQ(GetAttr(line, "t", "b"), "2") << line;
    }
}

TEST(SetAttr, LeavesALineWithoutTheAttributeUnchanged)
{
    EXPECT_EQ(SetAttr(CatalogueLine, W("База_данных"), W("цвет"), "x"), CatalogueLine);
    EXPECT_EQ(SetAttr("<u a=1>", "t", "a", "x"), "<u a=1>");
    EXPECT_EQ(SetAttr("", "t", "a", "x"), "");
}

TEST(SetAttr, PatchesOnlyTheAttributeItReadsAtItsPlace)
{
    struct Case {
        Text line, tag, attr, value, expected;
    };
    const Case cases[] = {
        // The same text inside another value, and in another letter case elsewhere, is left alone.
        {"<t a=\"1\" b=' a=\"1\"'>", "t", "a", "2", "<t a=\"2\" b=' a=\"1\"'>"},
        {"<t A=\"x\" a=\"X\">", "t", "a", "y", "<t A=\"y\" a=\"X\">"},
        // Kept by the tag-line fuzz target: the value set is the one held, so nothing may change.
        {"<Cell ss:StyleID=\"s1\"><Kell ss:StyleID=\"S1\">", "cell", "SS:STYLEID", "s1",
         "<Cell ss:StyleID=\"s1\"><Kell ss:StyleID=\"S1\">"},
        // A file value that holds the text of the sort attribute keeps it when the sort is set.
        {W("<База_данных файл='a\" сорт=\"0' PIN=\"\" способ=\"1\" сорт=\"0\">"), W("База_данных"), W("сорт"),
         "-1", W("<База_данных файл='a\" сорт=\"0' PIN=\"\" способ=\"1\" сорт=\"-1\">")},
        // An attribute not led by a space is still the one read.
        {"<t b=\"1\"a=\"2\">", "t", "a", "3", "<t b=\"1\"a=\"3\">"},
        // Without its closing quote the attribute's end is unknown: nothing is patched.
        {"<t a=\"1>", "t", "a", "2", "<t a=\"1>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetAttr(c.line, c.tag, c.attr, c.value), c.expected) << c.line;
        if (c.expected != c.line) {
            EXPECT_EQ(GetAttr(c.expected, c.tag, c.attr), c.value) << c.expected;
        }
    }
}

TEST(TagLine, ReadsAMegabyteLine)
{
    const Text value(1 << 20, 'v');
    EXPECT_EQ(GetAttr("<t a=\"" + value, "t", "a"), value);
    EXPECT_EQ(GetAttr("<t a=" + value + "/>", "t", "a"), value);
    EXPECT_EQ(GetAttr("<t b=\"" + value + " a=1", "t", "a"), "");
    EXPECT_EQ(SetAttr("<t a=" + value + " b=2>", "t", "a", "x"), "<t a=\"x\" b=2>");
    EXPECT_EQ(TagPos("t", Text(1 << 20, '<') + "t>"), (1u << 20));
}

// The reading steps taken word for word, on copies, as a yardstick for the in-place reader.
AttrValue ReadAttrByTheSteps(const Text& line, const Text& tagName, const Text& attrName)
{
    AttrValue result;
    const Text t = Lower(tagName);
    const Text n = Lower(attrName);
    const Text lower = Lower(line);
    const std::size_t a = PosOf("<" + t + " ", lower);
    const std::size_t b = PosOf("<" + t + ">", lower);
    const std::size_t p = a != 0 && (b == 0 || b > a) ? a : b;
    if (p == 0)
        return result;
    Text rest = line.substr(p + t.size());
    for (;;) {
        rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
        const std::size_t e = PosOf("=", rest);
        if (e == 0)
            return result;
        if (Lower(rest.substr(0, e - 1)) == n)
            break;
        const char q = e < rest.size() && (rest[e] == '"' || rest[e] == '\'') ? rest[e] : ' ';
        rest.erase(0, q == ' ' ? e : e + 1);
        const std::size_t k = PosOf(Text(1, q), rest);
        if (k == 0)
            return result;
        rest.erase(0, k);
        if (rest.empty())
            return result;
    }
    rest.erase(0, n.size() + 1);
    const char q = !rest.empty() && (rest[0] == '"' || rest[0] == '\'') ? rest[0] : ' ';
    result.quote = q;
    if (q != ' ')
        rest.erase(0, 1);
    const std::size_t k = PosOf(Text(1, q), rest);
    if (k != 0) {
        result.value = rest.substr(0, k - 1);
    } else {
        const std::size_t g = PosOf(">", rest);
        const std::size_t s = PosOf("/>", rest);
        const std::size_t end = g == 0 ? s : (s == 0 ? g : std::min(g, s));
        result.value = end == 0 ? rest : rest.substr(0, end - 1);
    }
    return result;
}

TEST(TagLine, AgreesWithTheStepsOnAnyBytes)
{
    std::mt19937 random(11);
    const Text pieces[] = {"<t", "<T", " ", " ",  "a=", "A=", "b=",   "=",
                           "\"", "'",  ">", "/>", "<",  "v",  "\xC0", Text(1, '\0')};
    for (int round = 0; round < 50000; ++round) {
        Text line = random() % 2 ? "<t " : "";
        for (int i = random() % 12; i > 0; --i)
            line += pieces[random() % std::size(pieces)];
        const AttrValue read = ReadAttr(line, "t", "a");
        const AttrValue expected = ReadAttrByTheSteps(line, "t", "a");
        ASSERT_EQ(read.value, expected.value) << line;
        ASSERT_EQ(read.quote, expected.quote) << line;

        // Where the attribute is there and closed, the patched line reads the new value, the other
        // attribute keeps its value, and the value it held gives the same line back.
        const Text patched = SetAttr(line, "t", "a", "v");
        if (patched != line) {
            ASSERT_EQ(GetAttr(patched, "t", "a"), "v") << line;
            ASSERT_EQ(GetAttr(patched, "t", "b"), GetAttr(line, "t", "b")) << line;
            if (read.quote == '"') {
                ASSERT_EQ(SetAttr(line, "t", "a", read.value), line) << line;
            }
        }
        if (TagPos("t", line) == 0) {
            ASSERT_EQ(SetAttr(line, "t", "a", "v"), line);
        }
    }
}

} // namespace
} // namespace tabulari
