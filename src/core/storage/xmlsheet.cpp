// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/xmlsheet.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/storage/bytesheet.h"
#include "core/storage/bytesource.h"
#include "core/storage/linebuilders.h"
#include "core/storage/linebytes.h"
#include "core/storage/sheetcells.h"
#include "core/storage/workbookparser.h"
#include "core/text/cp1251.h"

namespace tabulari {

namespace {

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

// Whether a byte is a character XML 1.0 cannot hold: a control character other than TAB, LF and CR.
constexpr bool XmlCannotHold(unsigned char byte)
{
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

// The bytes the entities of the markup characters in `text` add; `ascii` whether it is all ASCII,
// `unwritable` whether it holds a character XML cannot hold.
std::size_t EscapedExtra(std::string_view text, bool& ascii, bool& unwritable)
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
    unsigned char low = 0xFF;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        extra += kExtra[byte];
        bits |= byte;
        low = std::min(low, byte);
    }
    ascii = bits < 0x80;
    unwritable = low < 0x20 && std::any_of(text.begin(), text.end(), [](char c) {
                     return XmlCannotHold(static_cast<unsigned char>(c));
                 });
    return extra;
}

// `before`, the text escaped (and in UTF-8 when `utf8` is set) and `after`, appended to `line`: a workbook
// has such a line for every cell. A character XML cannot hold is written as "?".
void AppendEnclosed(Text& line, std::string_view before, const Text& text, std::string_view after, bool utf8)
{
    bool ascii = true;
    bool unwritable = false;
    const std::size_t extra = EscapedExtra(text, ascii, unwritable);
    if (unwritable) {
        Text written = text;
        std::replace_if(
            written.begin(), written.end(),
            [](char c) { return XmlCannotHold(static_cast<unsigned char>(c)); }, '?');
        AppendEnclosed(line, before, written, after, utf8);
        return;
    }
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

// An attribute's value enclosed as AppendEnclosed encloses a cell's text, and its blanks other than spaces
// written as references: a reader turns a TAB or a line end written as it is into a space.
void AppendAttribute(Text& line, std::string_view before, const Text& text, std::string_view after, bool utf8)
{
    Text written;
    AppendEnclosed(written, "", text, "", utf8);
    line += before;
    for (const char c : written) {
        if (c == '\t')
            line += "&#9;";
        else if (c == '\n')
            line += "&#10;";
        else if (c == '\r')
            line += "&#13;";
        else
            line += c;
    }
    line += after;
}

} // namespace

std::size_t XmlUnwritableCharacters(const Table& table, const Text& sheetName)
{
    const auto count = [](const Text& text) {
        return static_cast<std::size_t>(std::count_if(
            text.begin(), text.end(), [](char c) { return XmlCannotHold(static_cast<unsigned char>(c)); }));
    };
    std::size_t unwritable = count(sheetName);
    for (int column = 0; column < table.columnCount; ++column) {
        unwritable += count(table.columnWidths[column]);
        for (int row = 0; row < table.rowCount; ++row)
            unwritable += count(table.cells[column][row]);
    }
    return unwritable;
}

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
    AppendAttribute(out.Next(), "<Worksheet ss:Name=\"", sheetName, "\">", true);
    out.Add("<Table>");
    for (int column = 0; column < table.columnCount; ++column)
        AppendAttribute(out.Next(), "<Column ss:Width=\"", table.columnWidths[column], "\"/>", true);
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

namespace {

// Feeds the parser the lines' bytes; false where `progress` stopped it.
bool FeedLines(WorkbookParser& parser, const PackedLines& lines, const WorkProgress& progress)
{
    LinesAsBytes bytes(lines);
    const ByteSource source = bytes.Source();
    const auto whole = static_cast<std::int64_t>(lines.ByteCount());
    std::int64_t given = 0;
    std::string block(1 << 16, '\0');
    for (;;) {
        if (progress && !progress(given, whole))
            return false;
        const std::size_t got = source(block.data(), block.size());
        given += static_cast<std::int64_t>(got);
        if (got == 0) {
            parser.Feed({}, true);
            return true;
        }
        if (!parser.Feed(std::string_view(block.data(), got), false))
            return true;
    }
}

// Reads the worksheet numbered `sheet`, or the one `chooseSheet` picks once the names are known: a pass
// over the file reads the first, and a second the one chosen where that is another.
TableReading ReadSheet(Table& table, const PackedLines& lines, bool append, int sheet,
                       const ChooseSheet& chooseSheet, const WorkProgress& progress, bool namespaces = true)
{
    SheetCells cells(table, append, lines.ByteCount(), lines.ByteCount());
    WorkbookParser parser(&cells, sheet, namespaces);
    if (!FeedLines(parser, lines, progress)) {
        TableReading stopped;
        stopped.stopped = true;
        return stopped;
    }
    if (parser.UnboundPrefix() && namespaces) {
        cells.Abandon();
        return ReadSheet(table, lines, append, sheet, chooseSheet, progress, false);
    }
    if (chooseSheet && parser.Names().size() >= 2) {
        const int chosen = std::max(0, chooseSheet(parser.Names()));
        if (chosen != sheet) {
            cells.Abandon();
            return ReadSheet(table, lines, append, chosen, {}, progress, namespaces);
        }
    }
    TableReading reading = cells.Finish();
    parser.Into(reading);
    return reading;
}

} // namespace

std::size_t CountWorksheets(const PackedLines& lines, TextList* names)
{
    for (const bool namespaces : {true, false}) {
        WorkbookParser parser(nullptr, 0, namespaces);
        FeedLines(parser, lines, {});
        if (parser.UnboundPrefix())
            continue;
        if (names != nullptr)
            *names = parser.Names();
        return parser.Worksheets();
    }
    return 0;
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
    return ReadSheet(table, lines, append, 0, chooseSheet, {});
}

TableReading ReadXmlSheet(Table& table, const PackedLines& lines, bool append, const ChooseSheet& chooseSheet,
                          const WorkProgress& progress)
{
    // A large workbook's lines are read in parts on several threads, where that reads them alike.
    const bool empty = table.rowCount == 0 && table.columnCount == 0;
    if (const int parts = PartsToReadIn(LinesByteSize(lines)); !append && empty && parts > 1) {
        if (std::optional<TableReading> reading = ReadXmlSheetLinesInParts(table, lines, parts, progress))
            return *reading;
    }
    return ReadSheet(table, lines, append, 0, chooseSheet, progress);
}

} // namespace tabulari
