// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The row filters that the editor and tabulari-cli share, and the sort by one column. Filters change
// only shown; the sort changes only the order of the rows.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "core/storage/table.h"
#include "core/text/wildcard.h"
#include "core/text/workprogress.h"

namespace tabulari {

// Shows the rows whose every cell matches its column's pattern (MatchPattern); a column without a
// pattern matches every row. Without columns nothing changes. Stopped through `progress`, it changes nothing
// and returns false.
bool FindRows(Table& table, const TextList& patterns, const WorkProgress& progress = {});

// The same match, row by row, for rows that are read rather than held: each pattern prepared once.
class RowFinder
{
public:
    RowFinder(const TextList& patterns, int columnCount);
    bool Matches(const Table& table, int row) const;

private:
    std::vector<std::pair<int, WildcardPattern>> patterns_;
};

// Rows compared so far and rows to compare, as FormatProgress takes them.
using DuplicatesProgress = std::function<void(double part, double whole)>;

// Shows the rows whose text in `column` occurs in another row, byte for byte, and hides the others.
// A run longer than a second reports its progress, at most about once a second. `work` hears of every few
// thousand rows; stopped through it, the rows shown stay as they were and the answer is false.
bool ShowDuplicates(Table& table, int column, const DuplicatesProgress& progress = {},
                    const SteadyNow& now = {}, const WorkProgress& work = {});

// The same duplicates among rows that are read twice rather than held: every row counted first, then
// each row asked about.
class DuplicateCounts
{
public:
    explicit DuplicateCounts(int column) : column_(column) {}
    void Count(const Table& table, int row);
    // Whether the row's text occurs in another row counted.
    bool Repeated(const Table& table, int row) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    int column_;
    std::unordered_map<Text, int, Hash, std::equal_to<>> counts_;
};

// Gives on to `shown` the rows whose text in `column` occurs in another row, as ShowDuplicates shows
// them, for rows that are read rather than held: `give` gives the same rows twice, first to be counted
// (their columns then go on to `shown`), then to be picked.
void GiveDuplicateRows(const std::function<void(const TableRows&)>& give, int column, const TableRows& shown);

// Sorts every row, hidden ones too, ascending by the text in `column`; rows with equal texts keep their
// order. Texts compare byte by byte as unsigned numbers, a text before any longer text it starts. Returns the
// order of the rows it made (ReorderRows), empty when `column` is no column of the table. `progress` hears
// of the comparisons made of about n log2 n; a sort does not stop halfway.
std::vector<int> SortRows(Table& table, int column, const WorkProgress& progress = {});

} // namespace tabulari
