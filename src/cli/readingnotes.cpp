// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/readingnotes.h"

#include <utility>

#include "core/storage/readingparts.h"
#include "core/text/cp1251.h"

namespace tabulari::cli {
namespace {

using Kind = ReadingPart::Kind;

std::string Count(const ReadingPart& part, const char* one, const char* many)
{
    return std::to_string(part.count) + " " + (part.count == 1 ? one : many);
}

const char* WhereCut(TableReading::Cut cut)
{
    // There is no default case, so a compiler that checks switches over enums can point out a
    // value added to Cut. None yields an empty text, which UnreadNotes keeps out of the list by
    // testing for None before it calls.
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

// One part in English; empty for the parts only an import meets, which tabulari-cli never does.
std::string Note(const ReadingPart& part)
{
    const std::string first = ToUtf8(part.first);
    switch (part.kind) {
    case Kind::StrayLines:
        return Count(part, "line is", "lines are") +
               " no header or record line and not read (the first, line " + std::to_string(part.number) +
               ": \"" + first + "\")";
    case Kind::ZeroBytes:
        return Count(part, "zero byte", "zero bytes") +
               ": the text after each, to the end of its 61440-byte block, was not read";
    case Kind::CutRecord:
        return "the last record is cut short and was not read whole";
    case Kind::UnreadFiles:
        return Count(part, "column file", "column files") + " could not be read (the first: " + first + ")";
    case Kind::MissingFiles:
    case Kind::ColumnsNotTaken:
        return {};
    case Kind::NotWorkbook:
        return "the file is no workbook: it has no Workbook or no Worksheet element";
    case Kind::UnknownEncoding:
        return "the file declares the encoding \"" + first +
               "\", which the reader does not know: nothing was read";
    case Kind::Cut:
        return WhereCut(part.cut);
    case Kind::XmlError:
        return "the file is no well-formed XML from line " + std::to_string(part.number) + ", column " +
               std::to_string(part.column) + " on (" + first + "): nothing after it was read";
    case Kind::UnreadTags:
        return Count(part, "piece", "pieces") + " of markup could not be read (the first: \"" + first + "\")";
    case Kind::OtherSheets:
        return Count(part, "other worksheet was", "other worksheets were") + " not read";
    case Kind::Replaced:
        return Count(part, "character", "characters") + " that Windows-1251 cannot hold read as \"?\"";
    case Kind::Formulas:
        return Count(part, "formula", "formulas") + " read as its result only";
    case Kind::Merges:
        return Count(part, "merged cell", "merged cells") + " read as one cell";
    case Kind::NumberFormats:
        return Count(part, "cell of a type other than text", "cells of a type other than text") +
               " read as text";
    case Kind::Styles:
        return Count(part, "style", "styles") + " not read";
    case Kind::ZeroCharacters:
        return Count(part, "zero character", "zero characters") + " dropped";
    case Kind::CutQuote:
        return "the file ends inside a quoted field, whose text to the end was read as that field";
    case Kind::LineBreaks:
        return Count(part, "line break inside a cell", "line breaks inside cells") +
               (part.count == 1 ? " read as a blank" : " read as blanks");
    case Kind::Overwritten:
        return Count(part, "cell", "cells") + " placed over by another through ss:Index";
    case Kind::Unwritable:
        return Count(part, "control character", "control characters") +
               " that XML cannot hold written as \"?\"";
    case Kind::LongerRows:
        return Count(part, "row has", "rows have") +
               " more fields than the first row and added columns (the first, row " +
               std::to_string(part.number) + ")";
    }
    return {};
}

std::vector<std::string> Notes(const TableReading& reading, ReadingPart::Account account)
{
    std::vector<std::string> notes;
    for (const ReadingPart& part : ReadingParts(reading)) {
        if (part.Of() != account)
            continue;
        if (std::string note = Note(part); !note.empty())
            notes.push_back(std::move(note));
    }
    return notes;
}

} // namespace

std::vector<std::string> UnreadNotes(const TableReading& reading)
{
    return Notes(reading, ReadingPart::Account::Unread);
}

std::vector<std::string> UnkeptNotes(const TableReading& reading)
{
    return Notes(reading, ReadingPart::Account::Unkept);
}

std::vector<std::string> ReshapeNotes(const TableReading& reading)
{
    return Notes(reading, ReadingPart::Account::Reshaped);
}

} // namespace tabulari::cli
