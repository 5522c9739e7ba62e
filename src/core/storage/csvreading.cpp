// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/csvreading.h"

#include <algorithm>

namespace tabulari {

namespace {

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
    decoded_.clear();
    decoder_.Decode(bytes, decoded_);
    Parse(decoded_);
}

TableReading CsvReader::Finish()
{
    decoded_.clear();
    decoder_.Finish(decoded_);
    Parse(decoded_);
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
    if (!headerTaken_ && choices_.header)
        TakeHeader();
    reading_.replaced += decoder_.Replaced();
    // Rows came one at a time; the room the columns grew by beyond them goes.
    for (TextList& cells : table_.cells)
        cells.shrink_to_fit();
    table_.shown.shrink_to_fit();
    return reading_;
}

void CsvReader::Parse(std::string_view text)
{
    const char separator = choices_.separator;
    std::size_t i = 0;
    while (i < text.size()) {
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

void CsvReader::EndRecord()
{
    EndField();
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

} // namespace tabulari
