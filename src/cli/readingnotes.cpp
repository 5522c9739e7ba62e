// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/readingnotes.h"

#include "core/text/cp1251.h"

namespace tabulari::cli {
namespace {

std::string Count(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

void NoteCount(std::vector<std::string>& notes, std::size_t count, const char* one, const char* many,
               const std::string& rest)
{
    if (count > 0)
        notes.push_back(Count(count, one, many) + rest);
}

const char* WhereCut(TableReading::Cut cut)
{
    switch (cut) {
    case TableReading::Cut::InTag:
        return "the workbook ends inside a tag";
    case TableReading::Cut::InCell:
        return "the workbook ends inside a cell's text, which was not read";
    case TableReading::Cut::BeforeEnd:
        return "the workbook ends before its closing </Workbook> tag";
    case TableReading::Cut::None:
        break;
    }
    return "";
}

} // namespace

std::vector<std::string> UnreadNotes(const TableReading& reading)
{
    std::vector<std::string> notes;
    if (reading.strayLines > 0)
        notes.push_back(Count(reading.strayLines, "line is", "lines are") +
                        " no header or record line and not read (the first, line " +
                        std::to_string(reading.firstStrayNumber) + ": \"" + ToUtf8(reading.firstStray) +
                        "\")");
    NoteCount(notes, reading.zeroBytes, "zero byte", "zero bytes",
              ": the text after each, to the end of its 61440-byte block, was not read");
    if (reading.cutRecord)
        notes.push_back("the last record is cut short and was not read whole");
    if (reading.unreadFiles > 0)
        notes.push_back(Count(reading.unreadFiles, "column file", "column files") +
                        " could not be read (the first: " + ToUtf8(reading.firstUnreadFile) + ")");
    if (reading.notWorkbook)
        notes.push_back("the file is no workbook: it has no Workbook or no Worksheet element");
    if (!reading.unknownEncoding.empty())
        notes.push_back("the file declares the encoding \"" + ToUtf8(reading.unknownEncoding) +
                        "\", which the reader does not know: nothing was read");
    if (reading.cut != TableReading::Cut::None)
        notes.push_back(WhereCut(reading.cut));
    if (!reading.xmlError.empty())
        notes.push_back("the file is no well-formed XML from line " + std::to_string(reading.xmlErrorLine) +
                        ", column " + std::to_string(reading.xmlErrorColumn) + " on (" +
                        ToUtf8(reading.xmlError) + "): nothing after it was read");
    if (reading.unreadTags > 0)
        notes.push_back(Count(reading.unreadTags, "piece", "pieces") +
                        " of markup could not be read (the first: \"" + ToUtf8(reading.firstUnreadTag) +
                        "\")");
    NoteCount(notes, reading.zeroCharacters, "zero character", "zero characters", " dropped");
    if (reading.cutQuote)
        notes.push_back("the file ends inside a quoted field, whose text to the end was read as that field");
    return notes;
}

std::vector<std::string> UnkeptNotes(const TableReading& reading)
{
    std::vector<std::string> notes;
    NoteCount(notes, reading.OtherSheets(), "other worksheet was", "other worksheets were", " not read");
    NoteCount(notes, reading.replaced, "character", "characters",
              " that Windows-1251 cannot hold read as \"?\"");
    NoteCount(notes, reading.formulas, "formula", "formulas", " read as its result only");
    NoteCount(notes, reading.merges, "merged cell", "merged cells", " read as one cell");
    NoteCount(notes, reading.numberFormats, "cell of a type other than text",
              "cells of a type other than text", " read as text");
    NoteCount(notes, reading.styles, "style", "styles", " not read");
    NoteCount(notes, reading.lineBreaks, "line break inside a cell", "line breaks inside cells",
              reading.lineBreaks == 1 ? " read as a blank" : " read as blanks");
    NoteCount(notes, reading.overwritten, "cell", "cells", " placed over by another through ss:Index");
    NoteCount(notes, reading.unwritable, "control character", "control characters",
              " that XML cannot hold written as \"?\"");
    return notes;
}

std::vector<std::string> ReshapeNotes(const TableReading& reading)
{
    std::vector<std::string> notes;
    if (reading.longerRows > 0)
        notes.push_back(Count(reading.longerRows, "row has", "rows have") +
                        " more fields than the first row and added columns (the first, row " +
                        std::to_string(reading.firstLongerRow) + ")");
    return notes;
}

} // namespace tabulari::cli
