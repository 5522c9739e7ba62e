// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The markup of a workbook's lines, tag by tag, as XML has it: the walk of the line reader.
#pragma once

#include <optional>
#include <string_view>

#include "core/storage/linewindow.h"
#include "core/storage/workbookmarks.h"
#include "core/storage/xmlparts.h"

namespace tabulari {

// A position in the lines: line index and 0-based column.
struct Position {
    std::size_t line = 0;
    std::size_t column = 0;
    auto operator<=>(const Position&) const = default;
};

inline Position After(Position at)
{
    return {at.line, at.column + 1};
}

// Walks the lines of a workbook by position, a line end counting as a blank. Comments, instructions,
// declarations and CDATA sections are passed, markup that is none and where the file ends are noted in
// `marks`. Searches only move forward from where they start and never copy or lower the rest of a line, so
// reading stays linear when the whole document is one line.
class LineTags
{
public:
    struct Tag {
        Position at;
        // Its ">".
        Position end;
        ComparedName name{""};
        bool closesItself = false;
    };

    LineTags(LineWindow& lines, WorkbookMarks& marks) : lines_(lines), marks_(marks) {}

    // The next start or end tag from `from`, valid until the next call; nothing at the end of the file or
    // where the file ends inside markup. Lines before `from` are not looked at again.
    const Tag* Next(Position from);

    // A tag's text from its "<" to its ">", line ends as blanks.
    Text TextOf(const Tag& tag);

    // The content of the Data element whose start tag is `start`, up to its closing tag (whose name may
    // not go on: "</Data" then a blank, "/" or ">"), line ends as blanks; `from` gets the place past the
    // element and `marked` whether the content holds a "<". Nothing where the file ends inside the element.
    // The text stays until the next call; it is not kept unless `keep`.
    std::optional<std::string_view> Content(const Tag& start, Position& from, bool& marked, bool keep);

private:
    std::optional<Position> NextOpening(Position from);
    // Whether the line is the file's last: nothing follows it.
    bool Last(std::size_t line) const { return line + 1 >= lines_.size(); }
    // The tag's ">" outside quoted values, or the "<" before it; nothing where the file ends first.
    std::optional<Position> TagEnd(Position at);
    // The last character of what ends a comment, CDATA section, instruction or declaration.
    std::optional<Position> SkippedEnd(Position at, Opening opening);
    // The same, where what opens at `at` is passed over.
    std::optional<Position> Passed(Position at, Opening opening);
    void NoteText(Position from, std::optional<Position> to);
    void Unread(Position at, bool whole);
    const Tag* Found(Position at, Position end, std::string_view after, bool endTag);

    LineWindow& lines_;
    WorkbookMarks& marks_;
    Tag current_;
    Text content_;
};

} // namespace tabulari
