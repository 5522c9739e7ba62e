// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target: the tag scanner walking a document tag by tag.
// Input: a tag name, a line feed, then the document.
#include "core/text/tagscan.h"
#include "fuzz/fuzzinput.h"

namespace tabulari {
namespace {

long Count(const TextList& lines)
{
    return static_cast<long>(lines.size());
}

// A found span starts at its "<" and ends within the list. A tag taken from a single line is that line's
// text; an element need not be, as a closing tag with a longer name ("</ab" for "a") is left out of it.
void CheckSpan(const TextList& lines, const TagSpanResult& span, bool wholeTag)
{
    FUZZ_CHECK(span.line >= 0 && span.line <= Count(lines));
    if (span.text.empty())
        return;
    FUZZ_CHECK(span.line < Count(lines) && span.text[0] == '<');
    FUZZ_CHECK(span.endLine >= span.line && span.endLine <= Count(lines));
    const Text& line = lines[static_cast<std::size_t>(span.line)];
    FUZZ_CHECK(span.column >= 1 && static_cast<std::size_t>(span.column) <= line.size());
    FUZZ_CHECK(line[static_cast<std::size_t>(span.column - 1)] == '<');
    if (wholeTag && span.endLine == span.line) {
        FUZZ_CHECK(span.endColumn >= span.column);
        FUZZ_CHECK(span.text == line.substr(static_cast<std::size_t>(span.column - 1),
                                            static_cast<std::size_t>(span.endColumn - span.column + 1)));
    }
}

void Walk(const TextList& lines, const Text& tag)
{
    for (const Text& line : lines)
        ElementText(line, tag);
    CheckSpan(lines, TagSpan(lines, 1, 0, tag), true);
    CheckSpan(lines, ElementSpan(lines, 1, 0, tag), false);

    // Every tag in turn, the way the workbook reader steps through a document.
    TagName next = NextTagName(lines, 1, 0);
    while (next.line < Count(lines)) {
        const Text& line = lines[static_cast<std::size_t>(next.line)];
        FUZZ_CHECK(next.column >= 1 && line[static_cast<std::size_t>(next.column - 1)] == '<');
        const TagSpanResult tagSpan = TagSpan(lines, next.column, next.line, next.name);
        CheckSpan(lines, tagSpan, true);
        if (!next.name.empty())
            FUZZ_CHECK(tagSpan.line == next.line && tagSpan.column == next.column);
        const TagSpanResult element = ElementSpan(lines, next.column, next.line, next.name);
        CheckSpan(lines, element, false);
        FUZZ_CHECK(element.text.compare(0, tagSpan.text.size(), tagSpan.text) == 0);
        const TagName after = NextTagName(lines, next.column + 1, next.line);
        FUZZ_CHECK(after.line > next.line || (after.line == next.line && after.column > next.column));
        next = after;
    }
}

} // namespace
} // namespace tabulari

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = tabulari::fuzz::SplitInput(data, size, 2);
    tabulari::Walk(tabulari::SplitLines(parts[1]), parts[0]);
    return 0;
}
