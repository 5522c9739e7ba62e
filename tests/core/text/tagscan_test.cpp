// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <random>

#include "core/text/tagscan.h"

namespace tabulari {
namespace {

// Checks the scanner that finds tags in a list of lines and returns their text with start and end
// positions. Lines count from 0 and columns from 1, and a search that finds nothing ends on the
// line number just past the list. Literal cases come first; then plain character-by-character
// versions of the same functions serve as the expected result for random input. The last tests
// walk and scan very long lines. Callers move on by passing an end column plus one as the next
// start, so the end positions matter as much as the text.
TEST(ElementText, TakesTheTextBetweenTagAndClosingTag)
{
    EXPECT_EQ(ElementText("<Data ss:Type=\"String\">abc</Data>", "data"), "abc");
    EXPECT_EQ(ElementText("<row><DATA>abc</data></row>", "Data"), "abc");
    EXPECT_EQ(ElementText("<Data/>", "Data"), "");
    EXPECT_EQ(ElementText("<Data x=\"1\"/>tail", "Data"), "");
    EXPECT_EQ(ElementText("<Data>abc", "Data"), "abc");
    EXPECT_EQ(ElementText("<Data>a<b>c</b></Data>", "Data"), "a<b>c</b>");
    EXPECT_EQ(ElementText("<Data x=\"1", "Data"), "");
    // The first ">" ends the opening tag even inside quotes, so the content starts in the middle
    // of the attribute value.
    EXPECT_EQ(ElementText("<Data x=\"a>b\">c</Data>", "Data"), "b\">c");
    EXPECT_EQ(ElementText("no tag", "Data"), "");
    EXPECT_EQ(ElementText("<Data>", "Data"), "");
    EXPECT_EQ(ElementText("<", "Data"), "");
}

TEST(TagSpan, JoinsATagOverLinesWithSpaces)
{
    const TextList lines{"<Table>", "  <Row ss:Index=\"2\"", "ss:Height=\"12\">", "<Cell/>"};
    const TagSpanResult span = TagSpan(lines, 1, 0, "row");
    EXPECT_EQ(span.text, "<Row ss:Index=\"2\" ss:Height=\"12\">");
    EXPECT_EQ(span.line, 1);
    EXPECT_EQ(span.column, 3);
    EXPECT_EQ(span.endLine, 2);
    // The end column is that of the closing ">" itself, the 15th character of the third line, not
    // the one after it.
    EXPECT_EQ(span.endColumn, 15);
}

TEST(TagSpan, SearchesFromTheColumnOnAndReportsAMissingTag)
{
    const TextList lines{"<a x=1><a y=2>", "<b>"};
    // Starting at column 2 skips the "<" of the first tag, so the search lands on the second, at
    // column 8.
    const TagSpanResult second = TagSpan(lines, 2, 0, "A");
    EXPECT_EQ(second.text, "<a y=2>");
    EXPECT_EQ(second.column, 8);
    EXPECT_EQ(second.endColumn, 14);

    const TagSpanResult missing = TagSpan(lines, 1, 0, "c");
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(missing.line, 2);
    EXPECT_EQ(missing.column, 1);

    // A tag that never closes runs to the end of the list, with one space per line end.
    const TagSpanResult open = TagSpan(TextList{"<a x=\"1", "2"}, 0, -5, "a");
    // The start line of -5 and column of 0 behave like the start of the list.
    EXPECT_EQ(open.text, "<a x=\"1 2 ");
    EXPECT_EQ(open.endLine, 2);
    EXPECT_EQ(open.endColumn, 0);
    // Brackets inside the tag count.
    EXPECT_EQ(TagSpan(TextList{"<a x=\"<b>\">rest"}, 1, 0, "a").text, "<a x=\"<b>\">");
}

TEST(ElementSpan, TakesTheWholeElement)
{
    const TextList lines{"<Row>", "<Cell><Data>a</Data></Cell>", "</Row> <Row />"};
    const TagSpanResult row = ElementSpan(lines, 1, 0, "Row");
    EXPECT_EQ(row.text, "<Row> <Cell><Data>a</Data></Cell> </Row>");
    EXPECT_EQ(row.line, 0);
    EXPECT_EQ(row.column, 1);
    EXPECT_EQ(row.endLine, 2);
    EXPECT_EQ(row.endColumn, 6);

    // Resuming one past the previous end finds the next row. It closes itself, so its span stops
    // at its own tag.
    const TagSpanResult empty = ElementSpan(lines, row.endColumn + 1, row.endLine, "row");
    EXPECT_EQ(empty.text, "<Row />");
    EXPECT_EQ(empty.column, 8);

    // The first closing tag of the name ends the element; without one the content runs to the end.
    EXPECT_EQ(ElementSpan(TextList{"<a><a>x</a></a>"}, 1, 0, "a").text, "<a><a>x</a>");
    const TagSpanResult open = ElementSpan(TextList{"<a>x", "y"}, 1, 0, "a");
    EXPECT_EQ(open.text, "<a>x y ");
    EXPECT_EQ(open.endLine, 2);
    EXPECT_EQ(open.endColumn, 0);
    EXPECT_EQ(ElementSpan(TextList{"<b>"}, 1, 0, "a").text, "");
}

TEST(NextTagName, GivesTheNameAfterTheNextBracket)
{
    const TextList lines{"no tags here", "<?xml version=\"1.0\"?>", "<Row><Cell/></Row>"};
    const TagName xml = NextTagName(lines, 1, 0);
    EXPECT_EQ(xml.name, "?xml");
    EXPECT_EQ(xml.line, 1);
    EXPECT_EQ(xml.column, 1);
    EXPECT_EQ(NextTagName(lines, 1, 2).name, "Row");
    // A name runs up to a space or ">", so the slash of a self-closing tag stays part of it.
    EXPECT_EQ(NextTagName(lines, 2, 2).name, "Cell/");
    const TagName closing = NextTagName(lines, 7, 2);
    EXPECT_EQ(closing.name, "/Row");
    EXPECT_EQ(closing.column, 13);
    const TagName none = NextTagName(lines, 14, 2);
    EXPECT_EQ(none.name, "");
    EXPECT_EQ(none.line, 3);
    EXPECT_EQ(none.column, 1);
    // With no space or ">" after it the name is empty, yet the position is still that of the
    // bracket, as the next check shows. The line number therefore tells this case from finding
    // nothing.
    EXPECT_EQ(NextTagName(TextList{"x <abc"}, 1, 0).name, "");
    EXPECT_EQ(NextTagName(TextList{"x <"}, 1, 0).column, 3);
    EXPECT_EQ(NextTagName(TextList{"<a b>"}, 0, -3).name, "a");
}

// The scanning steps taken one character at a time, on copies, as a yardstick for the in-place scanner.
std::size_t TagPosByTheSteps(const Text& t, const Text& s)
{
    // The tag name must arrive in lower case, since only the line is lowered here.
    const Text lower = Lower(s);
    const std::size_t a = PosOf("<" + t + " ", lower);
    const std::size_t b = PosOf("<" + t + ">", lower);
    // Takes the earlier of the two forms, where 0 means absent. For "<a> <a x>" a is 5 and b is 1,
    // so the result is 1.
    return a != 0 && (b == 0 || b > a) ? a : b;
}

// Gives the tail of a line from a 1-based column. Comparing first keeps substr from throwing when
// the column lies beyond the end, as it may for a start column chosen by the caller.
Text From(const Text& line, long column)
{
    return static_cast<std::size_t>(column - 1) <= line.size()
               ? line.substr(static_cast<std::size_t>(column - 1))
               : Text();
}

// Works in two phases: it looks line by line for the start of the tag, then copies characters
// until the brackets balance.
TagSpanResult TagSpanByTheSteps(const TextList& lines, long startColumn, long startLine, const Text& tagName)
{
    TagSpanResult r;
    const Text t = Lower(tagName);
    const long count = static_cast<long>(lines.size());
    r.column = std::max(startColumn, 1L);
    r.line = startLine;
    for (;;) {
        // Also covers an empty list and a start beyond the end; the text stays empty, which
        // callers take as not found.
        if (r.line >= count) {
            r.line = count;
            r.column = 1;
            return r;
        }
        const std::size_t p = TagPosByTheSteps(t, From(GetLine(lines, r.line), r.column));
        if (p != 0) {
            // The match position counts from the start column, and both are 1-based, hence the
            // minus one: start 2 and match 7 give column 8.
            r.column += static_cast<long>(p) - 1;
            break;
        }
        ++r.line;
        r.column = 1;
    }
    // The copy begins on "<", so the depth is 1 after the first character. For <a x="<b>"> it goes
    // 1, 2, 1, 0 and stops at the last bracket.
    int depth = 0;
    r.endColumn = r.column;
    r.endLine = r.line;
    while (r.endLine < count) {
        const Text line = GetLine(lines, r.endLine);
        if (r.endColumn >= 1 && r.endColumn <= static_cast<long>(line.size())) {
            const char c = line[static_cast<std::size_t>(r.endColumn - 1)];
            r.text += c;
            depth += c == '<' ? 1 : (c == '>' ? -1 : 0);
        } else {
            ++r.endLine;
            // The shared increment below turns this into column 1 of the next line.
            r.endColumn = 0;
            r.text += ' ';
        }
        ++r.endColumn;
        if (depth <= 0)
            break;
    }
    // Takes back the last increment, leaving the column on the closing ">". If the list ran out,
    // it goes from 1 to 0.
    --r.endColumn;
    return r;
}

TagSpanResult ElementSpanByTheSteps(const TextList& lines, long startColumn, long startLine,
                                    const Text& tagName)
{
    const Text t = Lower(tagName);
    const long count = static_cast<long>(lines.size());
    TagSpanResult r = TagSpanByTheSteps(lines, startColumn, startLine, t);
    // A slash just before the final ">" means the tag closes itself, so there is no content to
    // collect.
    if (r.text.empty() || (r.text.size() >= 2 && r.text[r.text.size() - 2] == '/'))
        return r;
    // Moves from the ">" of the opening tag to the first character of the content.
    ++r.endColumn;
    bool atClosing = false;
    while (r.endLine < count) {
        const Text line = GetLine(lines, r.endLine);
        if (r.endColumn >= 1 && r.endColumn <= static_cast<long>(line.size())) {
            // Only the start "</row" is compared, so "</rowx>" stops the copying too. The search
            // below then wants a space or ">" after the name: "<row>a</rowx>b</row>" gives
            // "<row>a</row>".
            if (Lower(line.substr(static_cast<std::size_t>(r.endColumn - 1), t.size() + 2)) == "</" + t) {
                atClosing = true;
                break;
            }
            r.text += line[static_cast<std::size_t>(r.endColumn - 1)];
        } else {
            ++r.endLine;
            r.endColumn = 0;
            r.text += ' ';
        }
        ++r.endColumn;
    }
    // At a closing tag the column must stay on its "<", where the next search starts. After
    // running off the list it is one too far.
    if (!atClosing)
        --r.endColumn;
    const TagSpanResult closing = TagSpanByTheSteps(lines, r.endColumn, r.endLine, "/" + t);
    // Without a closing tag the span keeps the content and end position reached so far.
    if (!closing.text.empty()) {
        r.text += closing.text;
        r.endLine = closing.endLine;
        r.endColumn = closing.endColumn;
    }
    return r;
}

TagName NextTagNameByTheSteps(const TextList& lines, long startColumn, long startLine)
{
    TagName r;
    r.column = std::max(startColumn, 1L);
    r.line = startLine;
    // Each new line restarts at column 1. A start line at or past the end skips the loop and is
    // returned as given, whereas TagSpanByTheSteps sets it back to the list size.
    for (; r.line < static_cast<long>(lines.size()); ++r.line, r.column = 1) {
        const Text part = From(GetLine(lines, r.line), r.column);
        const std::size_t b = PosOf("<", part);
        if (b == 0)
            continue;
        r.column += static_cast<long>(b) - 1;
        const Text after = part.substr(b);
        const std::size_t space = PosOf(" ", after);
        const std::size_t bracket = PosOf(">", after);
        std::size_t end = space;
        // The nearer of space and ">" ends the name; 0 means that character does not occur.
        if (bracket != 0 && (space == 0 || bracket < space))
            end = bracket;
        if (end != 0)
            r.name = after.substr(0, end - 1);
        return r;
    }
    return r;
}

Text ElementTextByTheSteps(const Text& line, const Text& tagName)
{
    const Text t = Lower(tagName);
    const std::size_t p = TagPosByTheSteps(t, line);
    if (p == 0)
        return {};
    Text rest = line.substr(p - 1);
    const std::size_t g = PosOf(">", rest);
    const std::size_t s = PosOf("/>", rest);
    // The tag closes itself when the first "/>" sits right at the first ">". A missing "/>" gives
    // s as 0, which cannot equal g - 1 because the text starts with "<" and g is at least 2.
    if (g == 0 || s == g - 1)
        return {};
    rest = rest.substr(g);
    // Lowering serves the search alone; the returned text is cut from rest and keeps its case.
    const std::size_t close = PosOf("</" + t, Lower(rest));
    return close == 0 ? rest : rest.substr(0, close - 1);
}

// Compares every field, since a wrong end position would derail a caller's next search even when
// the text is right. The last argument describes the input in the failure message.
void ExpectSame(const TagSpanResult& a, const TagSpanResult& b, const std::string& what)
{
    EXPECT_EQ(a.text, b.text) << what;
    EXPECT_EQ(a.line, b.line) << what;
    EXPECT_EQ(a.column, b.column) << what;
    EXPECT_EQ(a.endLine, b.endLine) << what;
    EXPECT_EQ(a.endColumn, b.endColumn) << what;
}

TEST(TagScan, AgreesWithTheStepsOnAnyInput)
{
    std::mt19937 random(5);
    // The pieces include near misses such as "</rowx>", half tags, lone brackets, a non-ASCII byte
    // and a zero byte, so that tags are often broken or split across lines.
    const Text pieces[] = {"<row",   "<ROW",   "<Row>",   "</row>", "</ROW", "</rowx>",
                           "<row/>", "<data>", "</data>", "<",      ">",     "/>",
                           " ",      "x",      "\"",      "\xC0",   "</",    Text(1, '\0')};
    for (int round = 0; round < 20000; ++round) {
        TextList lines(random() % 4);
        for (Text& line : lines) {
            for (int i = random() % 8; i > 0; --i)
                line += pieces[random() % std::size(pieces)];
        }
        const long count = static_cast<long>(lines.size());
        // Runs from -1 to count + 1, so starts before and after the list are covered. The column
        // below may be 0 or lie past the end of its line.
        const long startLine = static_cast<long>(random() % (count + 3)) - 1;
        const long startColumn = static_cast<long>(random() % 12);
        const std::string what = [&] {
            std::string all = "at " + std::to_string(startColumn) + "," + std::to_string(startLine) + ":";
            for (const Text& line : lines)
                all += " [" + line + "]";
            return all;
        }();
        for (const char* tag : {"row", "Data"}) {
            ExpectSame(TagSpan(lines, startColumn, startLine, tag),
                       TagSpanByTheSteps(lines, startColumn, startLine, tag), what);
            ExpectSame(ElementSpan(lines, startColumn, startLine, tag),
                       ElementSpanByTheSteps(lines, startColumn, startLine, tag), what);
            // The list may be empty, and then there is no first line to read.
            if (count > 0) {
                EXPECT_EQ(ElementText(lines[0], tag), ElementTextByTheSteps(lines[0], tag)) << what;
            }
        }
        const TagName name = NextTagName(lines, startColumn, startLine);
        const TagName expected = NextTagNameByTheSteps(lines, startColumn, startLine);
        EXPECT_EQ(name.name, expected.name) << what;
        EXPECT_EQ(name.line, expected.line) << what;
        EXPECT_EQ(name.column, expected.column) << what;
        // Stops at the first differing round, which keeps one fault from filling the log with
        // thousands of repeats.
        if (HasFailure())
            return;
    }
}

TEST(TagScan, WalksEveryRowOfAOneLineDocument)
{
    // A workbook written as one line of a few megabytes, walked tag by tag.
    const int rows = 40000;
    Text document = "<?xml version=\"1.0\"?><Workbook><Worksheet ss:Name=\"S\"><Table>";
    for (int r = 0; r < rows; ++r)
        document += "<Row ss:Index=\"" + std::to_string(r + 1) + "\"><Cell><Data ss:Type=\"String\">v" +
                    std::to_string(r) + " &lt; " + Text(40, 'x') + "</Data></Cell></Row>";
    document += "</Table></Worksheet></Workbook>";
    const TextList lines{document};

    int seen = 0;
    long column = 1;
    for (;;) {
        // All calls work on the same line of several megabytes. Copying the rest of it on each
        // call would move many gigabytes over 40000 rows.
        const TagSpanResult row = ElementSpan(lines, column, 0, "row");
        if (row.text.empty())
            break;
        // The entity comes back as written, because ElementText does not decode it.
        ASSERT_EQ(ElementText(row.text, "data"), "v" + std::to_string(seen) + " &lt; " + Text(40, 'x'));
        // One past the row's own "<", the next tag is its cell.
        ASSERT_EQ(NextTagName(lines, row.column + 1, 0).name, "Cell");
        ++seen;
        // Without this step past the closing tag the search would not advance to the next row.
        column = row.endColumn + 1;
    }
    EXPECT_EQ(seen, rows);
    // After the last row the column stands right at the table's closing tag.
    EXPECT_EQ(NextTagName(lines, column, 0).name, "/Table");
}

TEST(TagScan, SurvivesALongLineOfBrackets)
{
    const TextList lines{Text(1 << 20, '<'), Text(1 << 20, '>') + "<"};
    EXPECT_EQ(TagSpan(lines, 1, 0, "a").text, "");
    EXPECT_EQ(ElementText(lines[0], "a"), "");
    EXPECT_EQ(NextTagName(lines, 1, 0).name, "");
    EXPECT_EQ(NextTagName(lines, 1, 1).column, (1 << 20) + 1);
    const TextList open{"<a " + Text(1 << 20, '<')};
    const TagSpanResult span = ElementSpan(open, 1, 0, "a");
    // The three characters of "<a ", the 2^20 brackets and one space for the line end. The depth
    // only grows, so the span runs to the end of the list.
    EXPECT_EQ(span.text.size(), (1u << 20) + 4);
    EXPECT_EQ(span.endLine, 1);
}

} // namespace
} // namespace tabulari
