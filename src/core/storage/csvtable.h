// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A table as CSV text for tools: RFC 4180 quoting, "\n" line ends, UTF-8.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/storage/table.h"

namespace tabulari {

// The column names, then one line per row; only the shown rows when `shownOnly`.
std::string CsvOfTable(const Table& table, bool shownOnly);

// The same text given to `write` piece by piece, whole lines of about 64 KB each, made on two threads a
// block of rows at a time: a large table is never held a second time as text.
void WriteCsv(const Table& table, bool shownOnly, const std::function<void(std::string_view)>& write);

// The same text row by row, for rows given as they are read: the column names, then each row added.
class CsvWriter
{
public:
    using Write = std::function<void(std::string_view)>;
    explicit CsvWriter(Write write);
    void Columns(const Table& table);
    void Row(const Table& table, int row);
    // Writes what is left; nothing is written after it.
    void Finish();

private:
    void Flush();

    Write write_;
    std::string piece_;
};

} // namespace tabulari
