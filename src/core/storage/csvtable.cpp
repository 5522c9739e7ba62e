// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/csvtable.h"

#include <algorithm>
#include <future>
#include <vector>

#include "core/text/cp1251.h"

namespace tabulari {

namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;

// Whether the text holds a character that calls for quotes: ASCII, the same in both code pages. Looked for
// in one pass; find_first_of would look each of the four up once for every byte.
bool NeedsQuotes(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

void AppendField(std::string& csv, const Text& text)
{
    if (!NeedsQuotes(text)) {
        AppendUtf8Text(csv, text);
        return;
    }
    csv += '"';
    for (char c : ToUtf8(text)) {
        if (c == '"')
            csv += '"';
        csv += c;
    }
    csv += '"';
}

void AppendLine(std::string& csv, int columnCount, const auto& fieldOf)
{
    for (int column = 0; column < columnCount; ++column) {
        if (column > 0)
            csv += ',';
        AppendField(csv, fieldOf(column));
    }
    csv += '\n';
}

// The CSV lines of rows `from` to `to` (not included), in pieces as CsvWriter gives them.
std::vector<std::string> PiecesOfRows(const Table& table, bool shownOnly, int from, int to)
{
    std::vector<std::string> pieces;
    CsvWriter csv([&](std::string_view piece) { pieces.emplace_back(piece); });
    for (int row = from; row < to; ++row) {
        if (!shownOnly || table.shown[row])
            csv.Row(table, row);
    }
    csv.Finish();
    return pieces;
}

} // namespace

// Rows are made into text a block at a time, the blocks of a round on threads of their own, and written in
// order: no more than a round's blocks are held as text at once.
void WriteCsv(const Table& table, bool shownOnly, const std::function<void(std::string_view)>& write)
{
    constexpr int kBlockRows = 8192;
    constexpr int kBlocksARound = 4;
    CsvWriter columns(write);
    columns.Columns(table);
    columns.Finish();
    const auto writeAll = [&](const std::vector<std::string>& pieces) {
        for (const std::string& piece : pieces)
            write(piece);
    };
    for (int from = 0; from < table.rowCount; from += kBlocksARound * kBlockRows) {
        const int first = std::min(from + kBlockRows, table.rowCount);
        std::vector<std::future<std::vector<std::string>>> others;
        for (int block = first; block < std::min(from + kBlocksARound * kBlockRows, table.rowCount);
             block += kBlockRows)
            others.push_back(std::async(std::launch::async, PiecesOfRows, std::cref(table), shownOnly, block,
                                        std::min(block + kBlockRows, table.rowCount)));
        writeAll(PiecesOfRows(table, shownOnly, from, first));
        for (std::future<std::vector<std::string>>& other : others)
            writeAll(other.get());
    }
}

CsvWriter::CsvWriter(Write write) : write_(std::move(write))
{
    piece_.reserve(kPieceBytes + kPieceBytes / 4);
}

void CsvWriter::Columns(const Table& table)
{
    AppendLine(piece_, table.columnCount,
               [&](int column) -> const Text& { return table.columnNames[column]; });
    Flush();
}

void CsvWriter::Row(const Table& table, int row)
{
    AppendLine(piece_, table.columnCount,
               [&](int column) -> const Text& { return table.cells[column][row]; });
    Flush();
}

void CsvWriter::Finish()
{
    if (!piece_.empty())
        write_(piece_);
    piece_.clear();
}

void CsvWriter::Flush()
{
    if (piece_.size() >= kPieceBytes) {
        write_(piece_);
        piece_.clear();
    }
}

std::string CsvOfTable(const Table& table, bool shownOnly)
{
    std::string csv;
    WriteCsv(table, shownOnly, [&](std::string_view piece) { csv += piece; });
    return csv;
}

} // namespace tabulari
