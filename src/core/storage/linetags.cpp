// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/linetags.h"

#include <algorithm>

namespace tabulari {

namespace {

using Cut = TableReading::Cut;

// The bytes that end a tag's scan: its end, the next tag, and the quotes of a value.
constexpr std::string_view kTagStops = "<>\"'";

} // namespace

// Only the first line is searched from `from.column`, later ones from 0. A column one past the
// line's end, as After gives for a tag that closes its line, finds nothing there and the search
// goes on.
std::optional<Position> LineTags::NextOpening(Position from)
{
    for (std::size_t start = from.line, line = start, column = from.column; line < lines_.size();
         ++line, column = 0) {
        const std::size_t at = lines_.Searching(start, line).find('<', column);
        if (at != Text::npos)
            return Position{line, at};
    }
    return std::nullopt;
}

// Takes each "<" in turn until one opens a complete start or end tag. Lines before `from` are
// released first, so views into them must not be used after the call.
const LineTags::Tag* LineTags::Next(Position from)
{
    lines_.ReleaseBefore(from.line);
    for (;;) {
        const std::optional<Position> at = NextOpening(from);
        // Once content is marked, the text between tags need not be scanned any more.
        if (!marks_.HasContent())
            NoteText(from, at);
        if (!at)
            return nullptr;
        // This view outlasts the searches below: they start at this line, and Searching keeps the
        // block of the line a search starts at.
        const std::string_view after = lines_[at->line].substr(at->column + 1);
        Opening opening = OpeningOf(after);
        if (opening == Opening::Partial) {
            if (Last(at->line)) {
                marks_.Cut(Cut::InTag);
                return nullptr;
            }
            // A line end follows.
            opening = Opening::None;
        }
        const bool tag = opening == Opening::StartTag || opening == Opening::EndTag;
        // Where nothing opens, the "<" serves as its own end, so an empty `end` means only that
        // the file ran out.
        const std::optional<Position> end = tag                        ? TagEnd(*at)
                                            : opening == Opening::None ? *at
                                                                       : Passed(*at, opening);
        if (!end) {
            marks_.Cut(Cut::InTag);
            return nullptr;
        }
        // TagEnd also stops at a "<". In "<a <b>" it gives column 3: the first "<" is noted as
        // unread, the walk resumes at column 1 and the next round finds "<b>".
        if (tag && lines_[end->line][end->column] == '>')
            return Found(*at, *end, after, opening == Opening::EndTag);
        // Markup that is none is passed from its "<" on: a tag cut by the next "<" leaves that one whole.
        const bool none = tag || opening == Opening::None;
        if (none)
            Unread(*at, false);
        from = After(none ? *at : *end);
    }
}

// A comment, CDATA section, instruction or declaration that never ends is unread markup too.
std::optional<Position> LineTags::Passed(Position at, Opening opening)
{
    // A CDATA section or declaration counts as content once its end is found; a comment or
    // instruction does not.
    const std::optional<Position> end = SkippedEnd(at, opening);
    if (!end)
        Unread(at, true);
    else if (opening == Opening::CData || opening == Opening::Declaration)
        marks_.Content();
    return end;
}

const LineTags::Tag* LineTags::Found(Position at, Position end, std::string_view after, bool endTag)
{
    // An end tag keeps its "/" in the name: "</Data>" gives "/Data". Starting at 1 keeps that "/"
    // from being tested as the name's end.
    std::size_t stop = endTag ? 1 : 0;
    while (stop < after.size() && !EndsName(after[stop]))
        ++stop;
    current_.at = at;
    current_.end = end;
    current_.name = ComparedName(after.substr(0, stop));
    // A ">" at column 0 has a line end before it, not a "/"; the test also keeps the index from
    // wrapping below zero.
    current_.closesItself = end.column > 0 && lines_[end.line][end.column - 1] == '/';
    marks_.Tag(current_.name, current_.closesItself);
    return &current_;
}

// The open quote is carried over line ends. In `<a b="x>y">` the ">" at column 7 is inside quotes
// and passed; the one at 10 ends the tag.
std::optional<Position> LineTags::TagEnd(Position at)
{
    char quote = 0;
    for (std::size_t start = at.line, line = start, column = at.column + 1; line < lines_.size();
         ++line, column = 0) {
        const std::string_view chars = lines_.Searching(start, line);
        for (std::size_t i = chars.find_first_of(kTagStops, column); i != Text::npos;
             i = chars.find_first_of(kTagStops, i + 1)) {
            const char c = chars[i];
            // A "<" stops the scan even inside quotes, so a quote left open does not swallow the
            // tags after it.
            if (c == '<' || (quote == 0 && c == '>'))
                return Position{line, i};
            if (quote == 0 && c != '>')
                quote = c;
            else if (c == quote)
                quote = 0;
        }
    }
    return std::nullopt;
}

// Each line is searched by itself, while `depth` is carried from line to line because a
// declaration may span several.
std::optional<Position> LineTags::SkippedEnd(Position at, Opening opening)
{
    const std::string_view end = EndOf(opening);
    int depth = 0;
    for (std::size_t start = at.line, line = start, column = at.column + OpeningLength(opening);
         line < lines_.size(); ++line, column = 0) {
        const std::string_view chars = lines_.Searching(start, line).substr(column);
        const std::size_t found =
            opening == Opening::Declaration ? DeclarationEnd(chars, depth) : chars.find(end);
        // `found` counts from `column`. find gives the first character of the end, so a
        // three-character end adds 2 to reach its last; DeclarationEnd's result needs nothing
        // added.
        if (found != Text::npos)
            return Position{line, column + found + (opening == Opening::Declaration ? 0 : end.size() - 1)};
    }
    return std::nullopt;
}

// Only text before the first markup that is content can make a file without it something.
void LineTags::NoteText(Position from, std::optional<Position> to)
{
    // With no further "<", the stop lies past the last line and the rest of the file is looked at.
    const Position stop = to.value_or(Position{lines_.size(), 0});
    for (std::size_t line = from.line; line < lines_.size() && line <= stop.line; ++line) {
        std::string_view chars = lines_.Searching(from.line, line);
        // The tail is cut first, while `stop.column` still counts from the line's start.
        chars = chars.substr(0, line == stop.line ? stop.column : chars.size());
        chars = chars.substr(std::min(line == from.line ? from.column : 0, chars.size()));
        if (std::any_of(chars.begin(), chars.end(), [](char c) { return !IsXmlBlank(c); })) {
            marks_.Content();
            return;
        }
    }
}

void LineTags::Unread(Position at, bool whole)
{
    // Only the first such markup is copied to be shown; later ones are noted without text.
    if (marks_.HasUnread()) {
        marks_.Unread({});
        return;
    }
    Text raw;
    for (std::size_t line = at.line, column = at.column;
         line < lines_.size() && raw.size() < 2 * kShownMarkup; ++line, column = 0) {
        const std::string_view chars = lines_[line].substr(column);
        raw.append(chars.substr(0, 2 * kShownMarkup - raw.size()));
        if (raw.size() < 2 * kShownMarkup && !lines_.Continues(line + 1))
            raw += ' ';
    }
    marks_.Unread(ShownMarkup(raw, whole));
}

Text LineTags::TextOf(const Tag& tag)
{
    Text text;
    for (std::size_t start = tag.at.line, line = start, column = tag.at.column; line <= tag.end.line;
         ++line, column = 0) {
        const std::string_view chars = lines_.Searching(start, line);
        if (line == tag.end.line) {
            // The ">" is included: from column 4 to an end at 9, this takes 6 characters.
            text.append(chars.substr(column, tag.end.column + 1 - column));
            break;
        }
        text.append(chars.substr(column));
        // A long line read in segments goes on without a line end.
        if (!lines_.Continues(line + 1))
            text += ' ';
    }
    return text;
}

// Content that ends on the line it began on is returned as a view into the window, whatever `keep`
// says. Content over several lines is gathered in `content_`, which stays empty without `keep`.
std::optional<std::string_view> LineTags::Content(const Tag& start, Position& from, bool& marked, bool keep)
{
    marked = false;
    content_.clear();
    const Position begin = After(start.end);
    // Where the file ends inside the element, nothing after it is read.
    from = {lines_.size(), 0};
    for (std::size_t line = begin.line, column = begin.column; line < lines_.size(); ++line, column = 0) {
        const std::string_view chars = lines_.Searching(begin.line, line);
        for (std::size_t at = chars.find('<', column); at != Text::npos; at = chars.find('<', at + 1)) {
            if (!ClosesData(chars.substr(at))) {
                marked = true;
                continue;
            }
            const std::optional<Position> end = TagEnd({line, at});
            if (!end) {
                marks_.Cut(Cut::InTag);
                return std::nullopt;
            }
            // A closing tag cut by a "<" still ends the content; resuming just after its own "<"
            // lets Next find the one that cut it.
            if (lines_[end->line][end->column] == '>') {
                from = After(*end);
            } else {
                Unread({line, at}, false);
                from = {line, at + 1};
            }
            // Most cells lie on one line: their text is not copied.
            if (line == begin.line)
                return lines_[line].substr(column, at - column);
            // Past the first line the content starts at column 0, so all before the "<" belongs to
            // it.
            if (keep)
                content_.append(lines_[line].substr(0, at));
            return std::string_view(content_);
        }
        if (keep) {
            content_.append(chars.substr(column));
            if (!lines_.Continues(line + 1))
                content_ += ' ';
        }
    }
    marks_.Cut(Cut::InCell);
    return std::nullopt;
}

} // namespace tabulari
