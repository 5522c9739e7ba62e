// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/csvreading.h"

#include <algorithm>

namespace tabulari {

namespace {

// The cells a table may fill: as many as its file has bytes, and never fewer than a worksheet may fill
// (17 x 1 048 576). The fuzz target allows far less.
#if defined(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
constexpr long long kCellFloor = 1LL << 16;
#else
constexpr long long kCellFloor = 17LL << 20;
#endif

// How much of a file in memory is read between two progress reports.
constexpr std::size_t kBytesPerReport = 1 << 20;

// The index of the first character at or after `from` that `ends` marks; the text's size when none.
std::size_t RunEnd(std::string_view text, std::size_t from, const bool (&ends)[256])
{
    while (from < text.size() && !ends[static_cast<unsigned char>(text[from])])
        ++from;
    return from;
}

} // namespace

Text CsvColumnName(int column)
{
    return "#" + std::to_string(column + 1);
}

CsvReader::CsvReader(Table& table, const CsvChoices& choices)
    : table_(table), choices_(choices), decoder_(choices.encoding)
{
    ClearTable(table_);
    for (const char c : {choices.separator, '\r', '\n', '\0'})
        endsPlain_[static_cast<unsigned char>(c)] = true;
    for (const char c : {'"', '\r', '\n', '\0'})
        endsQuoted_[static_cast<unsigned char>(c)] = true;
}

void CsvReader::Feed(std::string_view bytes)
{
    bytesFed_ += bytes.size();
    if (reading_.tooLarge)
        return;
    decoded_.clear();
    decoder_.Decode(bytes, decoded_);
    Parse(decoded_);
}

TableReading CsvReader::Finish()
{
    decoded_.clear();
    decoder_.Finish(decoded_);
    Parse(decoded_);
    if (!reading_.tooLarge)
        EndLastRecord();
    if (!headerTaken_ && choices_.header && !reading_.tooLarge)
        TakeHeader();
    if (reading_.tooLarge)
        ClearTable(table_);
    reading_.replaced += decoder_.Replaced();
    // Rows came one at a time; the room the columns grew by beyond them goes.
    for (TextList& cells : table_.cells)
        cells.shrink_to_fit();
    table_.shown.shrink_to_fit();
    return reading_;
}

void CsvReader::EndLastRecord()
{
    switch (state_) {
    case State::Quoted:
    case State::QuotedAfterCr:
        reading_.cutQuote = true;
        EndRecord();
        break;
    case State::AfterCr:
        break;
    default:
        if (recordStarted_)
            EndRecord();
    }
}

void CsvReader::Parse(std::string_view text)
{
    const char separator = choices_.separator;
    std::size_t i = 0;
    while (i < text.size() && !reading_.tooLarge) {
        const char c = text[i];
        switch (state_) {
        case State::FieldStart:
            recordStarted_ = true;
            if (c == '"') {
                state_ = State::Quoted;
                ++i;
                break;
            }
            state_ = State::Unquoted;
            [[fallthrough]];
        case State::Unquoted: {
            const std::size_t end = RunEnd(text, i, endsPlain_);
            field_.append(text.substr(i, end - i));
            i = end;
            if (i == text.size())
                break;
            const char stop = text[i++];
            if (stop == '\0') {
                ++reading_.zeroCharacters;
            } else if (stop == separator) {
                EndField();
                state_ = State::FieldStart;
            } else {
                EndRecord();
                state_ = stop == '\r' ? State::AfterCr : State::FieldStart;
            }
            break;
        }
        case State::QuotedAfterCr:
            state_ = State::Quoted;
            if (c == '\n') {
                ++i;
                break;
            }
            [[fallthrough]];
        case State::Quoted: {
            const std::size_t end = RunEnd(text, i, endsQuoted_);
            field_.append(text.substr(i, end - i));
            i = end;
            if (i == text.size())
                break;
            const char stop = text[i++];
            if (stop == '"') {
                state_ = State::QuoteInQuoted;
            } else if (stop == '\0') {
                ++reading_.zeroCharacters;
            } else {
                field_ += ' ';
                ++reading_.lineBreaks;
                if (stop == '\r')
                    state_ = State::QuotedAfterCr;
            }
            break;
        }
        case State::QuoteInQuoted:
            if (c == '"') {
                field_ += '"';
                state_ = State::Quoted;
                ++i;
            } else if (c == separator) {
                EndField();
                state_ = State::FieldStart;
                ++i;
            } else if (c == '\r' || c == '\n') {
                EndRecord();
                state_ = c == '\r' ? State::AfterCr : State::FieldStart;
                ++i;
            } else {
                BackToWritten();
                state_ = State::Unquoted;
            }
            break;
        case State::AfterCr:
            state_ = State::FieldStart;
            if (c == '\n')
                ++i;
            break;
        }
    }
}

void CsvReader::BackToWritten()
{
    Text written = "\"";
    for (const char c : field_) {
        if (c == '"')
            written += '"';
        written += c;
    }
    written += '"';
    field_ = std::move(written);
}

void CsvReader::EndField()
{
    fields_.push_back(std::move(field_));
    field_.clear();
    // A row of more fields than its file may fill is refused before it is whole.
    if (!WithinBudget(0, static_cast<long long>(fields_.size())))
        RefuseTable(table_.rowCount + 1LL, static_cast<long long>(fields_.size()));
}

void CsvReader::RefuseTable(long long rows, long long columns)
{
    reading_.tooLarge = true;
    reading_.rows = rows;
    reading_.columns = columns;
    fields_.clear();
}

void CsvReader::TakeHeader()
{
    headerTaken_ = true;
    const int columns = static_cast<int>(fields_.size());
    GrowColumns(table_, columns);
    for (int column = 0; column < columns; ++column) {
        table_.columnNames[column] = std::move(fields_[column]);
        table_.columnWidths[column] = kCsvColumnWidth;
    }
    fields_.clear();
}

bool CsvReader::WithinBudget(long long rows, long long columns) const
{
    // Every field of a row that is there costs a byte at least (its separator or line end); only the cells
    // that fill short rows cost none.
    const long long budget = std::max(static_cast<long long>(bytesFed_), kCellFloor);
    return rows <= INT32_MAX && columns <= INT32_MAX && columns * rows <= budget && columns <= budget;
}

void CsvReader::EndRecord()
{
    EndField();
    if (reading_.tooLarge)
        return;
    recordStarted_ = false;
    if (++records_ == 1)
        firstRowFields_ = fields_.size();
    else if (fields_.size() > firstRowFields_ && reading_.longerRows++ == 0)
        reading_.firstLongerRow = records_;
    if (!headerTaken_ && choices_.header) {
        TakeHeader();
        return;
    }
    headerTaken_ = true;
    const long long rows = table_.rowCount + 1LL;
    const long long columns = std::max<long long>(table_.columnCount, static_cast<long long>(fields_.size()));
    if (!WithinBudget(rows, columns)) {
        RefuseTable(rows, columns);
        return;
    }
    const int fields = static_cast<int>(fields_.size());
    if (fields > table_.columnCount) {
        const int before = table_.columnCount;
        GrowColumns(table_, fields);
        for (int column = before; column < fields; ++column) {
            table_.columnNames[column] = CsvColumnName(column);
            table_.columnWidths[column] = kCsvColumnWidth;
        }
    }
    for (int column = 0; column < table_.columnCount; ++column) {
        if (column < fields)
            table_.cells[column].push_back(std::move(fields_[column]));
        else
            table_.cells[column].emplace_back();
    }
    table_.shown.push_back(1);
    ++table_.rowCount;
    fields_.clear();
}

TableReading ReadCsv(Table& table, std::string_view bytes, const CsvChoices& choices,
                     const WorkProgress& progress)
{
    CsvReader reader(table, choices);
    for (std::size_t at = 0; at < bytes.size(); at += kBytesPerReport) {
        reader.Feed(bytes.substr(at, kBytesPerReport));
        if (progress && !progress(static_cast<std::int64_t>(std::min(bytes.size(), at + kBytesPerReport)),
                                  static_cast<std::int64_t>(bytes.size()))) {
            TableReading reading = reader.Finish();
            reading.stopped = true;
            return reading;
        }
    }
    return reader.Finish();
}

Table CsvPreview(std::string_view firstBytes, bool cut, const CsvChoices& choices, int rows)
{
    Table table;
    CsvReader reader(table, choices);
    reader.Feed(firstBytes);
    reader.Finish();
    // The last row the bytes hold may go on after them.
    const int whole = cut && table.rowCount > 0 ? table.rowCount - 1 : table.rowCount;
    ShrinkRows(table, std::min(whole, rows));
    return table;
}

} // namespace tabulari
