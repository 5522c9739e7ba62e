// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/xmlsheet.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/storage/bytesheet.h"
#include "core/storage/linebuilders.h"
#include "core/storage/linetags.h"
#include "core/storage/linewindow.h"
#include "core/storage/sheetcells.h"
#include "core/storage/sheetsteps.h"
#include "core/storage/workbookmarks.h"
#include "core/storage/xmlparts.h"
#include "core/text/cp1251.h"
#include "core/text/tagline.h"

namespace tabulari {

namespace {

// Reads one worksheet, the steps of the method 3 reader over the workbook's lines.
class SheetReader
{
public:
    SheetReader(Table& table, const PackedLines& lines, bool append)
        : lines_(lines), window_(lines, true), tags_(window_, marks_),
          cells_(table, append, lines.ByteCount(), window_.size())
    {
    }

    TableReading Read(const ChooseSheet& chooseSheet)
    {
        WorkbookSteps(*this, cells_).Read(Position{}, ChosenSheet(chooseSheet));
        TableReading reading = cells_.Finish();
        marks_.Into(reading);
        return reading;
    }

    // The walk over the lines that the steps of reading take.
    using Place = Position;
    using Tag = LineTags::Tag;

    const Tag* NextTag(Position from) { return tags_.Next(from); }
    static Position After(const Tag& tag) { return tabulari::After(tag.end); }
    Text TagText(const Tag& tag) { return tags_.TextOf(tag); }

    std::optional<Text> DataText(const Tag& tag, Position& from)
    {
        if (tag.closesItself)
            return Text();
        bool marked = false;
        const std::optional<std::string_view> content = tags_.Content(tag, from, marked, true);
        if (!content)
            return std::nullopt;
        std::size_t& replaced = cells_.Reading().replaced;
        if (!marked)
            return PlainText(*content, false, replaced);
        // Kept first: reading the start tag again may let go of the line the content lies in.
        const std::string kept(*content);
        return PlainText(kept, DeclaresHtml(tags_.TextOf(tag)), replaced);
    }

    void SkipData(const Tag& tag, Position& from)
    {
        bool marked = false;
        if (!tag.closesItself)
            tags_.Content(tag, from, marked, false);
    }

    static bool RowsReadElsewhere(const Tag&, long long) { return false; }

    void RowBegins(const Tag& tag) { cells_.MakeRoomAhead(tag.at.line); }

private:
    // Without a chooser the first is read: the names are not looked for.
    int ChosenSheet(const ChooseSheet& chooseSheet)
    {
        if (!chooseSheet)
            return 0;
        const TextList names = WorksheetNames(lines_);
        const int index = names.size() < 2 ? 0 : chooseSheet(names);
        return index == -1 ? 0 : index;
    }

    const PackedLines& lines_;
    LineWindow window_;
    WorkbookMarks marks_;
    LineTags tags_;
    SheetCells cells_;
};

// The entity that stands for a markup character in a workbook's text; empty for any other character.
std::string_view EntityOf(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return {};
    }
}

void AppendEscaped(Text& line, std::string_view text)
{
    // The text between markup characters is appended a run at a time, not a character at a time.
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view entity = EntityOf(text[at]);
        if (entity.empty())
            continue;
        line.append(text.substr(from, at - from));
        line.append(entity);
        from = at + 1;
    }
    line.append(text.substr(from));
}

// The bytes the entities of the markup characters in `text` add.
std::size_t EscapedExtra(std::string_view text, bool& ascii)
{
    static constexpr auto kExtra = [] {
        std::array<unsigned char, 256> extra{};
        extra['&'] = 4;
        extra['<'] = 3;
        extra['>'] = 3;
        extra['"'] = 5;
        return extra;
    }();
    std::size_t extra = 0;
    unsigned char bits = 0;
    for (char c : text) {
        extra += kExtra[static_cast<unsigned char>(c)];
        bits |= static_cast<unsigned char>(c);
    }
    ascii = bits < 0x80;
    return extra;
}

// `before`, the text escaped (and in UTF-8 when `utf8` is set) and `after`, appended to `line`: a workbook
// has such a line for every cell.
void AppendEnclosed(Text& line, std::string_view before, const Text& text, std::string_view after, bool utf8)
{
    bool ascii = true;
    const std::size_t extra = EscapedExtra(text, ascii);
    // ASCII text is its own UTF-8 form.
    utf8 = utf8 && !ascii;
    // The line is reused from one cell to the next, so room for the text's own bytes is enough: the UTF-8
    // form's longer length would cost a further pass over the text.
    line.reserve(line.size() + before.size() + text.size() + extra + after.size());
    line += before;
    // Markup characters are ASCII, the same in both code pages.
    if (extra > 0)
        AppendEscaped(line, utf8 ? ToUtf8(text) : text);
    else if (utf8)
        AppendUtf8Text(line, text);
    else
        line += text;
    line += after;
}

// The lines as the bytes of a file, each ended by a line feed, for the one-pass reader: splitting them
// into lines again gives the same lines, a long line's segments joined as they were.
class LinesAsBytes
{
public:
    explicit LinesAsBytes(const PackedLines& lines) : window_(lines, true) {}

    ByteSource Source()
    {
        return [this](char* into, std::size_t room) { return Fill(into, room); };
    }

private:
    std::size_t Fill(char* into, std::size_t room)
    {
        std::size_t filled = 0;
        while (filled < room && line_ < window_.size()) {
            const std::string_view text = window_[line_];
            if (at_ < text.size()) {
                const std::size_t part = std::min(room - filled, text.size() - at_);
                std::memcpy(into + filled, text.data() + at_, part);
                filled += part;
                at_ += part;
                continue;
            }
            const bool continued = window_.Continues(line_ + 1);
            if (!continued)
                into[filled++] = '\n';
            window_.ReleaseBefore(++line_);
            at_ = 0;
        }
        return filled;
    }

    LineWindow window_;
    std::size_t line_ = 0;
    std::size_t at_ = 0;
};

} // namespace

std::string EscapeXmlText(std::string_view text)
{
    std::string escaped;
    AppendEscaped(escaped, text);
    return escaped;
}

PackedLines XmlSheetLines(const Table& table, const Text& sheetName)
{
    PackedLines lines;
    RewriteXmlSheetLines(lines, table, sheetName);
    return lines;
}

void RewriteXmlSheetLines(PackedLines& lines, const Table& table, const Text& sheetName, LineSink* sink,
                          const WorkProgress& progress)
{
    LinePacker out(lines, sink);
    out.Add("<?xml version=\"1.0\"?>");
    out.Add("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"");
    out.Add(" xmlns:x=\"urn:schemas-microsoft-com:office:excel\"");
    out.Add(" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">");
    AppendEnclosed(out.Next(), "<Worksheet ss:Name=\"", sheetName, "\">", true);
    out.Add("<Table>");
    for (int column = 0; column < table.columnCount; ++column)
        AppendEnclosed(out.Next(), "<Column ss:Width=\"", table.columnWidths[column], "\"/>", false);
    for (int row = 0; row < table.rowCount; ++row) {
        if (progress && row > 0 && row % kRowsPerReport == 0)
            progress(row, table.rowCount);
        out.Add("<Row>");
        for (int column = 0; column < table.columnCount; ++column) {
            out.Add("<Cell>");
            AppendEnclosed(out.Next(), "<Data ss:Type=\"String\">", table.cells[column][row], "</Data>",
                           true);
            out.Add("</Cell>");
        }
        out.Add("</Row>");
    }
    out.Add("</Table>");
    out.Add("</Worksheet>");
    out.Add("</Workbook>");
}

std::size_t CountWorksheets(const PackedLines& lines, TextList* names)
{
    LineWindow window(lines, true);
    WorkbookMarks marks;
    LineTags tags(window, marks);
    // Named are the worksheets after the Workbook start tag, up to the first without a name.
    bool workbook = false;
    bool naming = names != nullptr;
    std::size_t count = 0;
    for (const LineTags::Tag* tag = tags.Next({}); tag;) {
        Position from = After(tag->end);
        if (tag->name == "workbook") {
            workbook = true;
        } else if (tag->name == "worksheet") {
            ++count;
            if (naming && workbook) {
                std::size_t unused = 0;
                names->push_back(FromUtf8Replacing(AttributeOf(tags.TextOf(*tag), "ss:Name"), unused));
                naming = !names->back().empty();
            }
        } else if (tag->name == "data" && !tag->closesItself) {
            bool marked = false;
            tags.Content(*tag, from, marked, false);
        }
        tag = tags.Next(from);
    }
    return count;
}

TextList WorksheetNames(const PackedLines& lines)
{
    TextList names;
    CountWorksheets(lines, &names);
    return names;
}

TableReading ReadXmlSheetLineByLine(Table& table, const PackedLines& lines, bool append,
                                    const ChooseSheet& chooseSheet)
{
    return SheetReader(table, lines, append).Read(chooseSheet);
}

TableReading ReadXmlSheet(Table& table, const PackedLines& lines, bool append, const ChooseSheet& chooseSheet,
                          const WorkProgress& progress)
{
    if (append || (table.columnCount == 0 && table.rowCount == 0)) {
        LinesAsBytes bytes(lines);
        const auto whole = static_cast<std::int64_t>(lines.ByteCount());
        std::int64_t given = 0;
        bool stopped = false;
        // Stopped, the source ends: what was read is not kept.
        const ByteSource source = [&, inner = bytes.Source()](char* into, std::size_t room) -> std::size_t {
            if (stopped || (progress && !progress(given, whole))) {
                stopped = true;
                return 0;
            }
            const std::size_t got = inner(into, room);
            given += static_cast<std::int64_t>(got);
            return got;
        };
        std::optional<TableReading> reading = ReadXmlSheetBytes(table, source, lines.ByteCount(), append);
        if (stopped) {
            TableReading stoppedReading;
            stoppedReading.stopped = true;
            return stoppedReading;
        }
        if (reading)
            return *reading;
    }
    return ReadXmlSheetLineByLine(table, lines, append, chooseSheet);
}

} // namespace tabulari
