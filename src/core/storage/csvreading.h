// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading a CSV file into a table: RFC 4180 and the way spreadsheet programs write it.
#pragma once

#include <string_view>
#include <vector>

#include "core/storage/csvchoices.h"
#include "core/storage/table.h"
#include "core/storage/tablereading.h"
#include "core/text/workprogress.h"

namespace tabulari {

// Reads a CSV file given piece by piece, as its bytes are read, into a table of its own:
// - fields are split at the separator and rows at CR LF, LF or CR; a last row without a line end counts;
// - a field starting with a quote runs to its closing quote, over separators and line ends, a doubled quote
//   inside standing for one; text after the closing quote makes the field its text as written, quotes and
//   all, as LibreOffice reads it; a quote inside a field that starts otherwise is text;
// - the first row names the columns (with choices.header; otherwise the columns are "#1", "#2", ...);
//   a shorter row is filled with empty cells, a longer one adds columns named "#" and their number;
// - a line break inside a field reads as one space, since a cell holds one line; a zero character is
//   dropped; characters Windows-1251 cannot hold read as "?". Each is counted in the verdict, with a file
//   that ends inside a quoted field (whose text to the end is the field's) and the rows longer than the
//   first.
// A table far larger than its file (a row of many fields, then many short rows filled to its length) is
// refused whole, as a worksheet too large to hold is: the table is left empty and the verdict says
// tooLarge, with the rows and columns read until then.
class CsvReader
{
public:
    CsvReader(Table& table, const CsvChoices& choices);

    void Feed(std::string_view bytes);
    // Ends the file: its last row, and the verdict. Nothing may be fed after it.
    TableReading Finish();
    int Rows() const { return table_.rowCount; }

private:
    enum class State { FieldStart, Unquoted, Quoted, QuotedAfterCr, QuoteInQuoted, AfterCr };

    void Parse(std::string_view text);
    void EndField();
    void EndRecord();
    void EndLastRecord();
    void RefuseTable(long long rows, long long columns);
    void TakeHeader();
    // Whether a table of `rows` by `columns` stays within what a file of the bytes fed so far may fill.
    bool WithinBudget(long long rows, long long columns) const;
    // The field read so far as it stands in the file: its quotes and doubled quotes back.
    void BackToWritten();

    Table& table_;
    CsvChoices choices_;
    TextDecoder decoder_;
    TableReading reading_;
    State state_ = State::FieldStart;
    bool recordStarted_ = false;
    bool headerTaken_ = false;
    std::size_t records_ = 0;
    std::uint64_t bytesFed_ = 0;
    std::size_t firstRowFields_ = 0;
    Text field_;
    std::vector<Text> fields_;
    Text decoded_;
    // Which characters end a run of plain text: in a field without quotes, and in one with them.
    bool endsPlain_[256] = {};
    bool endsQuoted_[256] = {};
};

// The whole file at once, with `progress` told of the bytes read (a stop is told in `stopped`, the table
// then holding the rows read before it).
TableReading ReadCsv(Table& table, std::string_view bytes, const CsvChoices& choices,
                     const WorkProgress& progress = {});

// The first rows of a file as they will be read with `choices`, for showing before the whole file is read:
// the table that its first bytes hold (`cut` when the file goes on after them, the row they cut then left
// out), at most `rows` rows. What the reading met is not told.
Table CsvPreview(std::string_view firstBytes, bool cut, const CsvChoices& choices, int rows);

// The name and width a column gets that the file does not name: "#" and its 1-based number; "200".
Text CsvColumnName(int column);
inline constexpr const char* kCsvColumnWidth = "200";

} // namespace tabulari
