// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/tablefile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/storage/linebuilders.h"
#include "core/storage/linewindow.h"
#include "core/storage/tablenames.h"
#include "core/storage/taglinecheck.h"
#include "core/storage/xmlsheet.h"
#include "core/text/paths.h"
#include "core/text/tagline.h"

namespace tabulari {

namespace {

using namespace tablenames;

struct AttributeView {
    std::string_view name;  // as written, spaces before "=" included
    std::string_view value; // what ReadAttr gives when asked for this name
    char quote = ' ';
};

char QuoteAt(std::string_view text, std::size_t index)
{
    if (index < text.size() && (text[index] == '"' || text[index] == '\''))
        return text[index];
    return ' ';
}

// The value of an attribute whose text after "=" is `afterEquals`, as ReadAttr reads a matched one.
std::string_view MatchedValue(std::string_view afterEquals, char quote)
{
    std::string_view rest = quote == ' ' ? afterEquals : afterEquals.substr(1);
    const std::size_t end = rest.find(quote);
    if (end != std::string_view::npos)
        return rest.substr(0, end);
    // No closing quote (or no space after an unquoted value): the value stops at ">" or "/>".
    const std::size_t close = std::min(rest.find('>'), rest.find("/>"));
    return rest.substr(0, close);
}

// Walks the attributes of `rest` (the line after "<" and the tag name) in the order ReadAttr tries them.
// `visit(AttributeView)` returns false to stop; the walk also stops where ReadAttr would give up.
template <typename Visit> void ForEachAttribute(std::string_view rest, Visit&& visit)
{
    for (;;) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos)
            return;
        rest.remove_prefix(start);
        const std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos)
            return;
        const char quote = QuoteAt(rest, equals + 1);
        const std::string_view afterEquals = rest.substr(equals + 1);
        if (!visit(AttributeView{rest.substr(0, equals), MatchedValue(afterEquals, quote), quote}))
            return;
        // Skip this attribute as ReadAttr does when the name is not the one asked for.
        rest = quote == ' ' ? afterEquals : afterEquals.substr(1);
        const std::size_t close = rest.find(quote);
        if (close == std::string_view::npos)
            return;
        rest.remove_prefix(close + 1);
        if (rest.empty())
            return;
    }
}

bool HoldsEntity(std::string_view value)
{
    return value.find("&amp;") != std::string_view::npos || value.find("&apos;") != std::string_view::npos;
}

// A value without a double quote is written between double quotes as it stands. One with a double quote
// goes between apostrophes, as it stands too when it holds no apostrophe and no "&amp;" or "&apos;";
// otherwise with "&" and "'" written as those entities, which then tell the reader to decode it.
void AppendAttribute(Text& line, std::string_view name, std::string_view value)
{
    line += ' ';
    line += name;
    line += '=';
    if (value.find('"') == std::string_view::npos) {
        line += '"';
        line += value;
        line += '"';
        return;
    }
    line += '\'';
    if (value.find('\'') == std::string_view::npos && !HoldsEntity(value)) {
        line += value;
    } else {
        for (char c : value) {
            if (c == '&')
                line += "&amp;";
            else if (c == '\'')
                line += "&apos;";
            else
                line += c;
        }
    }
    line += '\'';
}

// The text of a value as AppendAttribute wrote it.
Text AttributeText(std::string_view value, char quote)
{
    if (quote != '\'' || !HoldsEntity(value))
        return Text(value);
    Text text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value.substr(i, 5) == "&amp;") {
            text += '&';
            i += 4;
        } else if (value.substr(i, 6) == "&apos;") {
            text += '\'';
            i += 5;
        } else {
            text += value[i];
        }
    }
    return text;
}

Text HeaderAttribute(const Text& line, std::string_view attribute)
{
    const AttrValue attr = ReadAttr(line, Text(kFieldTag), Text(attribute));
    return AttributeText(attr.value, attr.quote);
}

std::size_t FirstRecordLine(const PackedLines& lines)
{
    LineWindow window(lines);
    for (std::size_t i = 0; i < window.size(); ++i) {
        if (window[i].find(kRecordOpening) != Text::npos)
            return i;
        window.ReleaseBefore(i);
    }
    return lines.size();
}

// The header lines, one per column, up to the first record line.
TextList HeaderLines(const PackedLines& lines, std::size_t firstRecord)
{
    LineWindow window(lines);
    TextList header;
    header.reserve(firstRecord);
    for (std::size_t i = 0; i < firstRecord; ++i)
        header.emplace_back(window[i]);
    return header;
}

void ReadHeader(Table& table, const TextList& header)
{
    GrowColumns(table, static_cast<int>(header.size()));
    for (std::size_t i = 0; i < header.size(); ++i) {
        table.columnNames[i] = HeaderAttribute(header[i], kNameAttr);
        table.columnFiles[i] = HeaderAttribute(header[i], kFileAttr);
        table.columnWidths[i] = HeaderAttribute(header[i], kWidthAttr);
    }
}

void ReadColumnFiles(Table& table, const TextList& header, int baseRow,
                     const ColumnFileLoader& loadColumnFile, TableReading& reading,
                     const WorkProgress& progress)
{
    for (int column = 0; column < table.columnCount; ++column) {
        if (progress && !progress(column, table.columnCount)) {
            reading.stopped = true;
            return;
        }
        const Text file = HeaderAttribute(GetLine(header, column), kFileAttr);
        if (file.empty() || !ColumnFileStaysHome(file) || !loadColumnFile)
            continue;
        std::optional<TextList> cells = loadColumnFile(file, reading);
        if (!cells || cells->empty())
            continue;
        GrowRows(table, baseRow + static_cast<int>(cells->size()));
        std::move(cells->begin(), cells->end(), table.cells[column].begin() + baseRow);
    }
}

void ReadRecord(Table& table, std::string_view line, int row, std::vector<int>& seenInRow)
{
    const std::size_t opening = TagPosFrom(kRecordTagLower, line, 1);
    if (opening == 0 || table.columnCount == 0)
        return;
    int cellsLeft = table.columnCount;
    const std::string_view rest = line.substr(opening - 1 + kRecordOpening.size());
    ForEachAttribute(rest, [&](const AttributeView& attr) {
        const long column = FieldColumn(attr.name);
        // The first attribute of a name counts, as GetAttr reads it.
        if (column >= 0 && column < table.columnCount && seenInRow[column] != row) {
            seenInRow[column] = row;
            // Assigned in place: a row read again and again keeps its cells' room.
            Text& cell = table.cells[column][row];
            if (attr.quote != '\'' || !HoldsEntity(attr.value))
                cell.assign(attr.value);
            else
                cell = AttributeText(attr.value, attr.quote);
            --cellsLeft;
        }
        return cellsLeft > 0;
    });
}

// The record lines from `firstRecord` on; `fileColumns` is the number of columns the file's header names.
// False when stopped through `progress`.
bool ReadRecords(Table& table, const PackedLines& lines, std::size_t firstRecord, int baseRow,
                 int fileColumns, TagLinesVerdict& verdict, const WorkProgress& progress)
{
    if (firstRecord >= lines.size())
        return true;
    GrowRows(table, baseRow + static_cast<int>(lines.size() - firstRecord));
    std::vector<int> seenInRow(table.columnCount, -1);
    LineWindow window(lines);
    for (std::size_t i = firstRecord; i < window.size(); ++i) {
        ReadRecord(table, window[i], baseRow + static_cast<int>(i - firstRecord), seenInRow);
        verdict.Record(window[i], fileColumns);
        window.ReleaseBefore(i);
        if (progress && i % kRowsPerReport == 0 &&
            !progress(static_cast<std::int64_t>(i), static_cast<std::int64_t>(window.size())))
            return false;
    }
    return true;
}

// The lines after the header that method 1 does not read.
void SkipRecords(const PackedLines& lines, std::size_t firstRecord, TagLinesVerdict& verdict)
{
    LineWindow window(lines);
    for (std::size_t i = firstRecord; i < window.size(); ++i) {
        verdict.Unread(window[i]);
        window.ReleaseBefore(i);
    }
}

// The record attribute names, built once per write.
std::vector<Text> FieldNames(int columnCount)
{
    std::vector<Text> names;
    names.reserve(columnCount);
    for (int column = 0; column < columnCount; ++column)
        names.push_back(ColumnFieldName(column));
    return names;
}

// Appends the record line of the row to `line`, with room made for it at once: a table file has one
// such line per row. A value written with entities makes the line grow a little more.
void AppendRecordLine(Text& line, const Table& table, int row, const std::vector<Text>& fieldNames)
{
    std::size_t size = line.size() + kRecordOpening.size() + 1;
    for (int column = 0; column < table.columnCount; ++column)
        size += fieldNames[column].size() + table.cells[column][row].size() + 4;
    line.reserve(size);
    line += kRecordOpening;
    for (int column = 0; column < table.columnCount; ++column)
        AppendAttribute(line, fieldNames[column], table.cells[column][row]);
    line += '>';
}

// The header of methods 1 and 2: load mode takes the columns from it; the rows follow from `firstRecord` on.
TextList TakeHeader(Table& table, const PackedLines& lines, std::size_t firstRecord, bool append,
                    TagLinesVerdict& verdict)
{
    TextList header = HeaderLines(lines, firstRecord);
    for (const Text& line : header)
        verdict.Header(line);
    if (!append)
        ReadHeader(table, header);
    return header;
}

// The lines of methods 1 and 2: one header line per column, and under method 2 one record line per row.
// A column without a file name is given `timeStamp` plus its number and ".txt" first.
void RewriteTagLines(PackedLines& lines, Table& table, const Text& timeStamp, bool withRecords,
                     LineSink* sink, const WorkProgress& progress)
{
    LinePacker out(lines, sink);
    for (int column = 0; column < table.columnCount; ++column) {
        Text& file = table.columnFiles[column];
        if (file.empty())
            file = timeStamp + std::to_string(column) + ".txt";
        out.Add(HeaderLine(table.columnNames[column], file, table.columnWidths[column]));
    }
    if (!withRecords)
        return;
    const std::vector<Text> fieldNames = FieldNames(table.columnCount);
    for (int row = 0; row < table.rowCount; ++row) {
        if (progress && row > 0 && row % kRowsPerReport == 0)
            progress(row, table.rowCount);
        AppendRecordLine(out.Next(), table, row, fieldNames);
    }
}

} // namespace

bool PacksTableLines(StorageMethod method)
{
    switch (method) {
    case StorageMethod::Workbook:
        return true;
    case StorageMethod::ColumnFiles:
    case StorageMethod::TagLines:
        return false;
    }
    return false;
}

Text ColumnFieldName(int column)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", column);
    return Text(kFieldPrefixLower) + digits;
}

Text FileTimeStamp(const LocalDateTime& time)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d %02d %02d - %02d %02d %02d", time.year, time.month, time.day,
                  time.hour, time.minute, time.second);
    return text;
}

bool ColumnFileStaysHome(const Text& fileName)
{
    if (fileName.empty())
        return true;
    if (IsSeparator(fileName[0]) || IsFullPath(fileName) || (fileName.size() > 1 && fileName[1] == ':'))
        return false;
    int depth = 0;
    std::size_t start = 0;
    while (start <= fileName.size()) {
        std::size_t end = start;
        while (end < fileName.size() && !IsSeparator(fileName[end]))
            ++end;
        const std::string_view part = std::string_view(fileName).substr(start, end - start);
        if (part == "..") {
            if (--depth < 0)
                return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

TextList ColumnFileNames(const PackedLines& lines)
{
    TextList names = HeaderLines(lines, FirstRecordLine(lines));
    for (Text& line : names)
        line = HeaderAttribute(line, kFileAttr);
    return names;
}

bool HoldsRecordOpening(std::string_view text)
{
    return text.find(kRecordOpening) != std::string_view::npos;
}

Text HeaderLine(const Text& name, const Text& file, const Text& width)
{
    Text line = "<" + Text(kFieldTag);
    AppendAttribute(line, kNameAttr, name);
    AppendAttribute(line, kFileAttr, file);
    AppendAttribute(line, kWidthAttr, width);
    line += '>';
    return line;
}

Text RecordLine(const Table& table, int row)
{
    Text line;
    AppendRecordLine(line, table, row, FieldNames(table.columnCount));
    return line;
}

TableReading ReadTableLines(Table& table, const PackedLines& lines, StorageMethod method, bool append,
                            const ColumnFileLoader& loadColumnFile, const ChooseSheet& chooseSheet,
                            const WorkProgress& progress)
{
    if (!append)
        ClearTable(table);
    const int baseRow = table.rowCount;
    TableReading reading;
    TagLinesVerdict verdict;
    // The columns the file has; in append mode those past the table's own are not taken.
    long long fileColumns = 0;
    switch (method) {
    case StorageMethod::ColumnFiles: {
        const std::size_t firstRecord = FirstRecordLine(lines);
        const TextList header = TakeHeader(table, lines, firstRecord, append, verdict);
        SkipRecords(lines, firstRecord, verdict);
        reading = verdict.Finish();
        ReadColumnFiles(table, header, baseRow, loadColumnFile, reading, progress);
        fileColumns = static_cast<long long>(header.size());
        break;
    }
    case StorageMethod::TagLines: {
        const std::size_t firstRecord = FirstRecordLine(lines);
        const TextList header = TakeHeader(table, lines, firstRecord, append, verdict);
        const bool ended = ReadRecords(table, lines, firstRecord, baseRow, static_cast<int>(header.size()),
                                       verdict, progress);
        reading = verdict.Finish();
        reading.stopped = !ended;
        fileColumns = static_cast<long long>(header.size());
        break;
    }
    case StorageMethod::Workbook:
        reading = ReadXmlSheet(table, lines, append, chooseSheet, progress);
        fileColumns = reading.tooLarge ? 0 : reading.columns;
        break;
    }
    if (append)
        reading.columnsNotTaken = std::max(0LL, fileColumns - table.columnCount);
    reading.zeroBytes += lines.SkippedZeroBytes();
    ShowAllRows(table);
    return reading;
}

PackedLines TableFileLines(Table& table, StorageMethod method, const Text& timeStamp, const Text& sheetName,
                           const WorkProgress& progress)
{
    PackedLines lines;
    RewriteTableFileLines(lines, table, method, timeStamp, sheetName, nullptr, progress);
    return lines;
}

void RewriteTableFileLines(PackedLines& lines, Table& table, StorageMethod method, const Text& timeStamp,
                           const Text& sheetName, LineSink* sink, const WorkProgress& progress)
{
    lines.SetPacking(PacksTableLines(method));
    switch (method) {
    case StorageMethod::ColumnFiles:
        RewriteTagLines(lines, table, timeStamp, false, sink, progress);
        break;
    case StorageMethod::TagLines:
        RewriteTagLines(lines, table, timeStamp, true, sink, progress);
        break;
    case StorageMethod::Workbook:
        RewriteXmlSheetLines(lines, table, sheetName, sink, progress);
        break;
    }
}

void TagLineRows::Line(std::string_view line)
{
    if (!inRecords_) {
        if (line.find(kRecordOpening) == std::string_view::npos) {
            header_.emplace_back(line);
            verdict_.Header(line);
            return;
        }
        StartRecords();
    }
    for (TextList& cells : table_.cells)
        cells[0].clear();
    std::fill(seenInRow_.begin(), seenInRow_.end(), -1);
    ReadRecord(table_, line, 0, seenInRow_);
    verdict_.Record(line, table_.columnCount);
    rows_.row(table_, 0);
}

TableReading TagLineRows::Finish()
{
    if (!inRecords_)
        StartRecords();
    return verdict_.Finish();
}

void TagLineRows::StartRecords()
{
    inRecords_ = true;
    ReadHeader(table_, header_);
    seenInRow_.assign(table_.columnCount, -1);
    rows_.columns(table_);
    GrowRows(table_, 1);
}

TableReading GiveTagLineRows(const PackedLines& lines, const TableRows& rows)
{
    TagLineRows reader(rows);
    lines.ForEach([&](std::string_view line) { reader.Line(line); });
    TableReading reading = reader.Finish();
    reading.zeroBytes += lines.SkippedZeroBytes();
    return reading;
}

} // namespace tabulari
