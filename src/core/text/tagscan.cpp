// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/tagscan.h"

#include <string_view>

#include "core/text/tagline.h"

namespace tabulari {

// The reader calls these once per tag on documents that may be one line of many megabytes, so every
// search runs in place from its column and never copies or folds the rest of a line.

namespace {

constexpr auto kNotFound = std::string_view::npos;

struct Position {
    long line = 0;
    long column = 1;
};

long LineCount(const TextList& lines)
{
    return static_cast<long>(lines.size());
}

std::string_view LineAt(const TextList& lines, long index)
{
    return lines[static_cast<std::size_t>(index)];
}

// Lines before the first one are empty, so a search starting there starts at column 1 of line 0.
Position StartOf(long startColumn, long startLine)
{
    if (startLine < 0)
        return {0, 1};
    return {startLine, std::max(startColumn, 1L)};
}

bool WithinLine(std::string_view line, long column)
{
    return column >= 1 && static_cast<std::size_t>(column) <= line.size();
}

// Moves the span's end past the lines it has used up, each line break a space in its text; false once past
// the last line.
bool ReachText(const TextList& lines, TagSpanResult& span)
{
    while (span.endLine < LineCount(lines)) {
        if (WithinLine(LineAt(lines, span.endLine), span.endColumn))
            return true;
        ++span.endLine;
        span.endColumn = 1;
        span.text += ' ';
    }
    return false;
}

// Collects from the tag's "<" to its balancing ">", counting every "<" and ">" on the way.
void CollectTag(const TextList& lines, TagSpanResult& span)
{
    int depth = 0;
    span.endLine = span.line;
    span.endColumn = span.column;
    while (ReachText(lines, span)) {
        const std::string_view line = LineAt(lines, span.endLine);
        const std::size_t from = static_cast<std::size_t>(span.endColumn - 1);
        const auto bracket = line.find_first_of("<>", from);
        if (bracket == kNotFound) {
            span.text.append(line.substr(from));
            span.endColumn = static_cast<long>(line.size()) + 1;
            continue;
        }
        span.text.append(line.substr(from, bracket - from + 1));
        depth += line[bracket] == '<' ? 1 : -1;
        span.endColumn = static_cast<long>(bracket) + 2;
        if (depth <= 0)
            break;
    }
    --span.endColumn;
}

// Adds the element's content up to the "<" of the first "</name"; the end position stops on that "<",
// or after the last line when there is none.
void CollectContent(const TextList& lines, const Text& closing, TagSpanResult& span)
{
    ++span.endColumn;
    while (ReachText(lines, span)) {
        const std::string_view line = LineAt(lines, span.endLine);
        const std::size_t from = static_cast<std::size_t>(span.endColumn - 1);
        const auto end = FindBlindToCase(line, closing, from);
        if (end != kNotFound) {
            span.text.append(line.substr(from, end - from));
            span.endColumn = static_cast<long>(end) + 1;
            return;
        }
        span.text.append(line.substr(from));
        span.endColumn = static_cast<long>(line.size()) + 1;
    }
    span.endColumn = 0;
}

} // namespace

Text ElementText(const Text& line, const Text& tagName)
{
    const Text tag = Lower(tagName);
    const std::size_t tagPos = TagPos(tag, line);
    if (tagPos == 0)
        return {};
    const std::string_view rest = std::string_view(line).substr(tagPos - 1);
    const auto tagEnd = rest.find('>');
    // No ">" at all, or the first one closes the tag itself ("/>").
    if (tagEnd == kNotFound || rest[tagEnd - 1] == '/')
        return {};
    const std::string_view content = rest.substr(tagEnd + 1);
    return Text(content.substr(0, FindBlindToCase(content, "</" + tag)));
}

TagSpanResult TagSpan(const TextList& lines, long startColumn, long startLine, const Text& tagName)
{
    const Text tag = Lower(tagName);
    const Position start = StartOf(startColumn, startLine);
    TagSpanResult span;
    span.line = start.line;
    span.column = start.column;
    for (;; ++span.line, span.column = 1) {
        if (span.line >= LineCount(lines)) {
            span.line = LineCount(lines);
            span.column = 1;
            return span;
        }
        const std::size_t found =
            TagPosFrom(tag, LineAt(lines, span.line), static_cast<std::size_t>(span.column));
        if (found != 0) {
            span.column = static_cast<long>(found);
            break;
        }
    }
    CollectTag(lines, span);
    return span;
}

TagSpanResult ElementSpan(const TextList& lines, long startColumn, long startLine, const Text& tagName)
{
    const Text tag = Lower(tagName);
    TagSpanResult span = TagSpan(lines, startColumn, startLine, tag);
    const std::size_t size = span.text.size();
    if (size == 0 || (size >= 2 && span.text[size - 2] == '/'))
        return span;
    CollectContent(lines, "</" + tag, span);
    const TagSpanResult closing = TagSpan(lines, span.endColumn, span.endLine, "/" + tag);
    if (!closing.text.empty()) {
        span.text += closing.text;
        span.endLine = closing.endLine;
        span.endColumn = closing.endColumn;
    }
    return span;
}

TagName NextTagName(const TextList& lines, long startColumn, long startLine)
{
    const Position start = StartOf(startColumn, startLine);
    TagName next;
    for (next.line = start.line, next.column = start.column; next.line < LineCount(lines);
         ++next.line, next.column = 1) {
        const std::string_view line = LineAt(lines, next.line);
        if (!WithinLine(line, next.column))
            continue;
        const auto open = line.find('<', static_cast<std::size_t>(next.column - 1));
        if (open == kNotFound)
            continue;
        next.column = static_cast<long>(open) + 1;
        // The name ends at the first space or ">", whichever comes first.
        const auto end = line.find_first_of(" >", open + 1);
        if (end != kNotFound)
            next.name = Text(line.substr(open + 1, end - open - 1));
        return next;
    }
    return next;
}

} // namespace tabulari
