// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/readingparts.h"

#include <utility>

namespace tabulari {
namespace {

using Kind = ReadingPart::Kind;

ReadingPart Part(Kind kind, std::size_t count = 1, Text first = {}, long long number = 0,
                 long long column = 0)
{
    ReadingPart part{};
    part.kind = kind;
    part.count = count;
    part.first = std::move(first);
    part.number = number;
    part.column = column;
    return part;
}

void AddCount(std::vector<ReadingPart>& parts, Kind kind, std::size_t count)
{
    if (count > 0)
        parts.push_back(Part(kind, count));
}

void AddIf(std::vector<ReadingPart>& parts, Kind kind, bool met)
{
    if (met)
        parts.push_back(Part(kind));
}

} // namespace

ReadingPart::Account ReadingPart::Of() const
{
    switch (kind) {
    case Kind::OtherSheets:
    case Kind::Replaced:
    case Kind::Formulas:
    case Kind::Merges:
    case Kind::NumberFormats:
    case Kind::Styles:
    case Kind::LineBreaks:
    case Kind::Overwritten:
    case Kind::Unwritable:
        return Account::Unkept;
    case Kind::LongerRows:
        return Account::Reshaped;
    case Kind::StrayLines:
    case Kind::ZeroBytes:
    case Kind::CutRecord:
    case Kind::UnreadFiles:
    case Kind::MissingFiles:
    case Kind::ColumnsNotTaken:
    case Kind::NotWorkbook:
    case Kind::UnknownEncoding:
    case Kind::Cut:
    case Kind::XmlError:
    case Kind::UnreadTags:
    case Kind::ZeroCharacters:
    case Kind::CutQuote:
        break;
    }
    return Account::Unread;
}

std::vector<ReadingPart> ReadingParts(const TableReading& reading)
{
    std::vector<ReadingPart> parts;
    if (reading.strayLines > 0)
        parts.push_back(Part(Kind::StrayLines, reading.strayLines, reading.firstStray,
                             static_cast<long long>(reading.firstStrayNumber)));
    AddCount(parts, Kind::ZeroBytes, reading.zeroBytes);
    AddIf(parts, Kind::CutRecord, reading.cutRecord);
    if (reading.unreadFiles > 0)
        parts.push_back(Part(Kind::UnreadFiles, reading.unreadFiles, reading.firstUnreadFile));
    if (reading.missingFiles > 0)
        parts.push_back(Part(Kind::MissingFiles, reading.missingFiles, reading.firstMissingFile));
    AddCount(parts, Kind::ColumnsNotTaken, static_cast<std::size_t>(reading.columnsNotTaken));
    AddIf(parts, Kind::NotWorkbook, reading.notWorkbook);
    if (!reading.unknownEncoding.empty())
        parts.push_back(Part(Kind::UnknownEncoding, 1, reading.unknownEncoding));
    if (reading.cut != TableReading::Cut::None) {
        parts.push_back(Part(Kind::Cut));
        parts.back().cut = reading.cut;
    }
    if (!reading.xmlError.empty())
        parts.push_back(
            Part(Kind::XmlError, 1, reading.xmlError, reading.xmlErrorLine, reading.xmlErrorColumn));
    if (reading.unreadTags > 0)
        parts.push_back(Part(Kind::UnreadTags, reading.unreadTags, reading.firstUnreadTag));
    AddCount(parts, Kind::OtherSheets, reading.OtherSheets());
    AddCount(parts, Kind::Replaced, reading.replaced);
    AddCount(parts, Kind::Formulas, reading.formulas);
    AddCount(parts, Kind::Merges, reading.merges);
    AddCount(parts, Kind::NumberFormats, reading.numberFormats);
    AddCount(parts, Kind::Styles, reading.styles);
    AddCount(parts, Kind::ZeroCharacters, reading.zeroCharacters);
    AddIf(parts, Kind::CutQuote, reading.cutQuote);
    AddCount(parts, Kind::LineBreaks, reading.lineBreaks);
    AddCount(parts, Kind::Overwritten, reading.overwritten);
    AddCount(parts, Kind::Unwritable, reading.unwritable);
    if (reading.longerRows > 0)
        parts.push_back(
            Part(Kind::LongerRows, reading.longerRows, {}, static_cast<long long>(reading.firstLongerRow)));
    return parts;
}

} // namespace tabulari
